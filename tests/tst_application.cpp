#include "testsupport.h"

#include "BuildInfo.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/ProgramStyle.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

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
    void overflowButtonsKeepTheirPictures_data();
    void overflowButtonsKeepTheirPictures();
    void startUpLoadsNoImagePlugIn();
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

// The desktop matches the running program to its menu entry by this name; its windows carry
// the program's icon, in the sizes a window manager shows, whether it is installed or not.
void TestApplication::desktopEntryNamed()
{
    prepareApplication(*qApp);
    const QList<QSize> iconSizes = QApplication::windowIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 64})
        QVERIFY2(iconSizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    const QString entry = QGuiApplication::desktopFileName();
    QCOMPARE(entry, QLatin1String(BuildInfo::applicationId));
    QVERIFY2(QFile::exists(QStringLiteral(PACKAGING_DIR "/") + entry + QStringLiteral(".desktop")),
             qPrintable(entry));
}

void TestApplication::overflowButtonsKeepTheirPictures_data()
{
    QTest::addColumn<int>("picture");
    QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("any other") << int(QStyle::SP_MessageBoxWarning);
}

// The program's style reads the overflow buttons' pictures late, but they are the desktop's.
void TestApplication::overflowButtonsKeepTheirPictures()
{
    QFETCH(int, picture);
    const auto standard = QStyle::StandardPixmap(picture);
    ProgramStyle style;
    const QIcon shown = style.standardIcon(standard, nullptr, nullptr);
    const QIcon desktops = style.baseStyle()->standardIcon(standard);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.actualSize(QSize(16, 16)), desktops.actualSize(QSize(16, 16)));
    QCOMPARE(shown.pixmap(16).toImage(), desktops.pixmap(16).toImage());
}

bool imagePlugInLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// The main window, its menus and tool bar shown, reads its pictures with Qt's own PNG reader:
// loading the image plug-ins (GIF, ICO, JPEG and its library) took a millisecond of start-up.
// It is run alone as well, since a test before it may have loaded them.
void TestApplication::startUpLoadsNoImagePlugIn()
{
    if (imagePlugInLoaded())
        QSKIP("an earlier test has loaded the image plug-ins");
    prepareApplication(*qApp);
    QTemporaryDir folder;
    ScriptedMain program({folder.filePath(QStringLiteral("tobirako.ini")), folder.path() + u'/'});
    program.dialogs.confirmTabNames(QStringList{QStringLiteral("1組")});
    program.main.start();
    program.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QVERIFY(!program.main.findChild<QToolBar*>()->actions().isEmpty());
    QVERIFY(!imagePlugInLoaded());
}

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
