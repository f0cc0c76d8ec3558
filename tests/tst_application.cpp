#include "testsupport.h"

#include "BuildInfo.h"
#include "ui/shell/Application.h"
#include "ui/widgets/DeferredIcon.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <new>

namespace {

// Stands for a command that meets a failure it does not check for itself.
class FailingCommand : public QObject
{
public:
    std::function<void()> failure;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            failure();
        return QObject::event(event);
    }
};

} // namespace

// The application object ends a failing command with the standard error box and goes on.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void failuresEndTheCommandNotTheProgram_data();
    void failuresEndTheCommandNotTheProgram();
    void desktopEntryNamed();
    void deferredIconDrawsAsTheStyles_data();
    void deferredIconDrawsAsTheStyles();
};

void TestApplication::failuresEndTheCommandNotTheProgram_data()
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("memory exhausted")
        << std::function<void()>([] { throw std::bad_alloc(); }) << "error: メモリが足りません.";
    QTest::newRow("not a number") << std::function<void()>([] {
        throw AppError::notADecimal(QStringLiteral("x"));
    }) << "error: 'x' は浮動小数点数ではありません.";
}

void TestApplication::failuresEndTheCommandNotTheProgram()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, shown);
    UserFeedback feedback;
    FailingCommand command;
    command.failure = failure;
    QEvent sent(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&command, &sent), false);
    QCoreApplication::postEvent(&command, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(feedback.events(), (QStringList{shown, shown}));
}

// The desktop matches the running program to its menu entry by this name.
void TestApplication::desktopEntryNamed()
{
    prepareApplication(*qApp);
    const QString entry = QGuiApplication::desktopFileName();
    QCOMPARE(entry, QLatin1String(BuildInfo::applicationId));
    QVERIFY2(QFile::exists(QStringLiteral(PACKAGING_DIR "/") + entry + QStringLiteral(".desktop")),
             qPrintable(entry));
}

void TestApplication::deferredIconDrawsAsTheStyles_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::newRow("toolbar") << 24 << 1.0 << QIcon::Normal;
    QTest::newRow("toolbar, disabled") << 24 << 1.0 << QIcon::Disabled;
    QTest::newRow("toolbar, under the mouse") << 24 << 1.0 << QIcon::Active;
    QTest::newRow("menu") << 16 << 1.0 << QIcon::Normal;
    QTest::newRow("menu, disabled") << 16 << 1.0 << QIcon::Disabled;
    QTest::newRow("large") << 48 << 1.0 << QIcon::Normal;
    QTest::newRow("toolbar, double density") << 24 << 2.0 << QIcon::Normal;
}

// The same pixmaps and the same painting as the style's own icon, whatever was asked before.
void TestApplication::deferredIconDrawsAsTheStyles()
{
    QFETCH(int, extent);
    QFETCH(qreal, scale);
    QFETCH(QIcon::Mode, mode);
    const QSize size(extent, extent);
    const QIcon standard = qApp->style()->standardIcon(QStyle::SP_DialogSaveButton);
    const QIcon deferred = deferredStandardIcon(QStyle::SP_DialogSaveButton);
    // Another size and mode first: what is kept for one must not answer for another.
    deferred.pixmap(QSize(32, 32), QIcon::Selected);

    for (int twice = 0; twice < 2; ++twice) {
        QCOMPARE(deferred.pixmap(size, scale, mode).toImage(),
                 standard.pixmap(size, scale, mode).toImage());
        QCOMPARE(deferred.actualSize(size, mode), standard.actualSize(size, mode));
    }

    const auto painted = [&](const QIcon& icon) {
        QImage image(QSize(extent + 10, extent + 6) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(3, 1, extent + 4, extent + 4), Qt::AlignCenter, mode);
        return image;
    };
    QCOMPARE(painted(deferred), painted(standard));
}

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
