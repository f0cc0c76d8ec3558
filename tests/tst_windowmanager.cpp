#include "testsupport.h"

#include "core/settings/SettingsFile.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>
#include <sys/types.h>

namespace {

// Started for this suite by on_x11_display.sh --window-manager.
pid_t windowManager()
{
    return pid_t(qEnvironmentVariableIntValue("TOBIRAKO_TEST_WM_PID"));
}

// Whether the display answers a client other than this test within a second: a window manager
// holds every client up while it has the display grabbed.
bool displayAnswers()
{
    return QProcess::execute(QStringLiteral("timeout"),
                             {QStringLiteral("1"), QStringLiteral("xprop"), QStringLiteral("-root"),
                              QStringLiteral("_NET_SUPPORTING_WM_CHECK")}) == 0;
}

// Holds the window manager up while it lives, as a desktop busy with other work does: the
// window is neither framed nor mapped nor moved meanwhile. It is stopped only at a moment when it
// does not hold the display grabbed, which would hold this test up too.
class BusyWindowManager
{
public:
    BusyWindowManager()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            ::kill(windowManager(), SIGSTOP);
            if (displayAnswers()) {
                stopped = true;
                return;
            }
            ::kill(windowManager(), SIGCONT);
            QTest::qWait(20);
        }
    }
    ~BusyWindowManager() { ::kill(windowManager(), SIGCONT); }
    BusyWindowManager(const BusyWindowManager&) = delete;
    BusyWindowManager& operator=(const BusyWindowManager&) = delete;

    bool stopped = false;
};

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool isFramed(const QWidget& window)
{
    return window.frameGeometry().height() > window.geometry().height();
}

// The window manager's answers to what the program asked arrive within this.
void letTheWindowManagerSettle()
{
    QTest::qWait(400);
}

// As the teacher does it: a double-click on the title bar, which the window manager handles.
bool doubleClickTitleBar(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const int titleMiddle = frame.top() + (window.geometry().top() - frame.top()) / 2;
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(frame.center().x()),
                              QString::number(titleMiddle), QStringLiteral("click"),
                              QStringLiteral("--repeat"), QStringLiteral("2"),
                              QStringLiteral("--delay"), QStringLiteral("80"),
                              QStringLiteral("1")}) == 0;
}

struct FrameRecorded
{
    qint32 left;
    qint32 top;
    qint32 height;
};

FrameRecorded recordedIn(const QString& settingsFile)
{
    const Settings read = readSettings(settingsFile, QStringLiteral("/"));
    return {read.windowLeft, read.windowTop, read.windowHeight};
}

} // namespace

// The main window under a window manager (openbox on a virtual display): the frame that the
// settings record is the one the window manager draws around it.
class TestWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordedFrameAppliedOnceFramed_data();
    void recordedFrameAppliedOnceFramed();
    void maximisingRecordsKeptLeftEdgeAndScreenHeight();
};

void TestWindowManager::initTestCase()
{
    QVERIFY2(windowManager() > 0, "run by on_x11_display.sh --window-manager");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestWindowManager::recordedFrameAppliedOnceFramed_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("heldUpMs");

    QTest::newRow("top left, window manager held up") << 0 << 0 << 800 << 300;
    QTest::newRow("elsewhere, window manager held up") << 200 << 100 << 600 << 300;
    QTest::newRow("elsewhere, window manager at once") << 200 << 100 << 600 << 0;
}

// The start-up message about a missing file keeps the window from being shown at once; whenever
// the window manager gets to framing it, the frame stands where the settings put it, and closing
// records the same frame again.
void TestWindowManager::recordedFrameAppliedOnceFramed()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, heldUpMs);

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
    Settings settings;
    settings.windowLeft = left;
    settings.windowTop = top;
    settings.windowHeight = height;
    settings.rosterFile = dir.filePath(QStringLiteral("ない.dat"));
    QVERIFY(writeSettings(ini, settings));

    ScriptedMain program({ini, dir.path() + u'/'});
    MainWindow& main = program.main;
    const QString notFound = DataFile::notFoundMessage(settings.rosterFile);
    {
        UserFeedback feedback;
        main.start();
        QCOMPARE(UserFeedback::events(), QStringList{QStringLiteral("message: ") + notFound});
    }
    // The message box on the desktop, as the teacher sees it, who presses Enter at once.
    bool pressed = false;
    QTimer enter;
    connect(&enter, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            enter.stop();
            QTest::keyClick(box, Qt::Key_Return);
            pressed = true;
        }
    });
    enter.start(10);
    MessageBoxes::showMessage(nullptr, notFound, MessageBoxes::Placement::ScreenCentre);
    QVERIFY(pressed);
    {
        std::optional<BusyWindowManager> busy;
        if (heldUpMs > 0) {
            busy.emplace();
            QVERIFY(busy->stopped);
        }
        main.show();
        QTest::qWait(heldUpMs);
    }
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(isFramed(main));
    letTheWindowManagerSettle();

    const QRect frame = main.frameGeometry();
    QCOMPARE(frame.topLeft(), QPoint(left, top));
    QCOMPARE(frame.height(), height);

    main.finishClosing();
    const FrameRecorded recorded = recordedIn(ini);
    QCOMPARE(recorded.left, left);
    QCOMPARE(recorded.top, top);
    QCOMPARE(recorded.height, height);
}

// Maximised by the window manager, the window keeps its left edge and width and fills the
// screen's height; the settings record that frame, not one counted with the borders that a
// maximised frame hides. Several times over, since the window manager's order of events varies.
void TestWindowManager::maximisingRecordsKeptLeftEdgeAndScreenHeight()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
    Settings settings;
    settings.windowLeft = 200;
    settings.windowTop = 100;
    settings.windowHeight = 600;
    QVERIFY(writeSettings(ini, settings));

    ScriptedMain program({ini, dir.path() + u'/'});
    MainWindow& main = program.main;
    main.start();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(isFramed(main));
    letTheWindowManagerSettle();
    const QRect normal = main.geometry();
    const QRect normalFrame = main.frameGeometry();
    QCOMPARE(normalFrame.topLeft(), QPoint(200, 100));

    for (int round = 1; round <= 4; ++round) {
        QVERIFY(doubleClickTitleBar(main));
        QTRY_VERIFY(main.frameGeometry().height() > normalFrame.height());
        letTheWindowManagerSettle();
        const QRect filled = main.frameGeometry();
        QVERIFY2(filled == QRect(200, availableArea().top(), normalFrame.width(),
                                 availableArea().height()),
                 qPrintable(QStringLiteral("round %1: %2,%3 %4x%5")
                                .arg(round)
                                .arg(filled.left())
                                .arg(filled.top())
                                .arg(filled.width())
                                .arg(filled.height())));

        main.finishClosing();
        const FrameRecorded recorded = recordedIn(ini);
        QCOMPARE(recorded.left, 200);
        QCOMPARE(recorded.top, availableArea().top());
        QCOMPARE(recorded.height, availableArea().height());

        main.setGeometry(normal);
        QTRY_COMPARE(main.frameGeometry(), normalFrame);
        letTheWindowManagerSettle();
    }
}

QTEST_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
