#include "ui/widgets/TabStrip.h"

#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionTab>
#include <QTest>

#include <cstdlib>

// The tab strip shows every tab at once, wrapping onto rows, and lets the page view refuse a
// change of tab.
class TestTabStrip : public QObject
{
    Q_OBJECT

private slots:
    void everyTabVisibleOnWrappedRows();
    void changingHandlerMayRefuse();
    void paintedAsTheStyleDrawsEachTab_data();
    void paintedAsTheStyleDrawsEachTab();
};

void TestTabStrip::everyTabVisibleOnWrappedRows()
{
    TabStrip strip;
    strip.addTab(QStringLiteral("テキスト"));
    for (int i = 1; i <= 30; ++i)
        strip.addTab(QStringLiteral("%1年%2組").arg((i + 2) / 3).arg(i));
    strip.resize(400, strip.heightForWidth(400));

    int rows = 0;
    int lastTop = -1;
    for (int i = 0; i < strip.count(); ++i) {
        const QRect rect = strip.tabRect(i);
        QVERIFY2(rect.left() >= 0 && rect.right() < 400, qPrintable(QString::number(i)));
        QVERIFY(rect.bottom() < strip.height());
        if (rect.top() != lastTop) {
            ++rows;
            lastTop = rect.top();
        }
        if (i > 0)
            QVERIFY(!rect.intersects(strip.tabRect(i - 1)));
    }
    QVERIFY(rows > 2);
    QVERIFY(strip.heightForWidth(200) > strip.heightForWidth(400));
    QCOMPARE(strip.heightForWidth(100000), strip.tabRect(0).height());
}

void TestTabStrip::changingHandlerMayRefuse()
{
    TabStrip strip;
    for (const char* name : {"テキスト", "1組", "2組"})
        strip.addTab(QString::fromUtf8(name));
    strip.resize(strip.sizeHint());
    strip.setCurrentIndex(0);
    QSignalSpy changed(&strip, &TabStrip::currentChanged);

    bool allow = false;
    int asked = 0;
    strip.setChangingHandler([&](bool& allowChange) {
        ++asked;
        allowChange = allow;
    });
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(2).center());
    QCOMPARE(asked, 1);
    QCOMPARE(strip.currentIndex(), 0);
    QCOMPARE(changed.count(), 0);

    allow = true;
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(2).center());
    QCOMPARE(strip.currentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 2);

    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(2).center()); // the same tab
    QCOMPARE(asked, 2);
    QCOMPARE(changed.count(), 1);
}

namespace {

// Counts the tab shapes the style draws.
class ShapeCounter : public QProxyStyle
{
public:
    mutable int shapes = 0;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        shapes += element == CE_TabBarTabShape;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The same picture, but for the rounding of a shape's antialiased edges laid over the strip
// rather than drawn onto it: no channel of any pixel more than one step apart.
bool alike(const QImage& painted, const QImage& drawn)
{
    if (painted.size() != drawn.size())
        return false;
    const QImage first = painted.convertToFormat(QImage::Format_ARGB32);
    const QImage second = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                std::abs(qBlue(a) - qBlue(b)) > 1 || std::abs(qAlpha(a) - qAlpha(b)) > 1) {
                qWarning("pixel %d,%d: %08x against %08x", x, y, a, b);
                return false;
            }
        }
    }
    return true;
}

} // namespace

void TestTabStrip::paintedAsTheStyleDrawsEachTab_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("the first selected") << 0 << true;
    QTest::newRow("one on the second row selected") << 9 << true;
    QTest::newRow("none selected") << -1 << true;
    QTest::newRow("disabled") << 3 << false;
}

// The strip keeps the shapes of its unselected tabs, drawn once for each size (painting each
// of fifty took a good part of start-up), and looks as if the style drew every tab.
void TestTabStrip::paintedAsTheStyleDrawsEachTab()
{
    QFETCH(int, selected);
    QFETCH(bool, enabled);
    TabStrip strip;
    ShapeCounter style;
    strip.setStyle(&style);
    strip.addTab(QStringLiteral("テキスト"));
    for (int i = 1; i <= 25; ++i)
        strip.addTab(QStringLiteral("%1組").arg(i));
    strip.resize(330, strip.heightForWidth(330));
    strip.setCurrentIndex(selected);
    strip.setEnabled(enabled);
    const QImage painted = strip.grab().toImage();
    // Three sizes of tab ("テキスト", "1組", "10組"), and the selected tab each time.
    const int selectedShapes = selected >= 0 ? 1 : 0;
    QVERIFY(style.shapes <= 3 + selectedShapes);
    style.shapes = 0;
    strip.grab();
    QCOMPARE(style.shapes, selectedShapes);

    QImage drawn(painted.size(), painted.format());
    drawn.setDevicePixelRatio(painted.devicePixelRatio());
    drawn.fill(strip.palette().window().color());
    QPainter painter(&drawn);
    for (int i = 0; i < strip.count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(&strip);
        option.rect = strip.tabRect(i);
        option.text = strip.tabText(i);
        option.shape = QTabBar::RoundedNorth;
        option.position = QStyleOptionTab::Middle;
        option.state.setFlag(QStyle::State_Selected, i == selected);
        option.state.setFlag(QStyle::State_HasFocus, false);
        strip.style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, &strip);
    }
    painter.end();
    QVERIFY(alike(painted, drawn));
    QVERIFY(alike(strip.grab().toImage(), drawn));
}

QTEST_MAIN(TestTabStrip)
#include "tst_tabstrip.moc"
