#include "testsupport.h"

#include "BuildInfo.h"
#include "ui/shell/Application.h"

#include <QApplication>
#include <QFile>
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

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
