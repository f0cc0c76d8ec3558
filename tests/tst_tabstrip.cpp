#include "ui/widgets/TabStrip.h"

#include <QSignalSpy>
#include <QTest>

// The tab strip shows every tab at once, wrapping onto rows, and lets the page view refuse a
// change of tab.
class TestTabStrip : public QObject
{
    Q_OBJECT

private slots:
    void everyTabVisibleOnWrappedRows();
    void changingHandlerMayRefuse();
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

QTEST_MAIN(TestTabStrip)
#include "tst_tabstrip.moc"
