#pragma once

// The main window as the teacher meets it, for the benchmarks that drive it through its keys and
// commands: a roster file of one page of 40 students, recorded in the settings, opened at
// start-up, the window shown and active and its roster grid focused.

#include "core/settings/SettingsFile.h"
#include "core/workbook/DataFile.h"
#include "ui/shell/DesktopDialogs.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The desktop's dialogs, except that a message is kept instead of shown, so that nothing waits
// for a click.
class QuietMessages : public DesktopDialogs
{
public:
    QuietMessages() : DesktopDialogs(nullptr) {}
    void message(const QString& text, MessageBoxes::Placement) override { told.append(text); }
    void error(const QString& text) override { told.append(text); }

    QStringList told;
};

class RosterWindow
{
public:
    static constexpr int students = 40;
    // The first value of each student on opening; the other values are empty.
    static int firstValueOf(int student) { return student % 5; }

    RosterWindow()
    {
        Workbook workbook;
        workbook.tabNames.append(QStringLiteral("1組"));
        workbook.resetTables();
        for (int row = 0; row < students; ++row) {
            Student& student = workbook.students[0][row];
            student.number = row + 1;
            student.name = QStringLiteral("生徒%1").arg(row + 1);
            student.values[1] = firstValueOf(row);
            student.weights[1] = 0.5f;
        }
        const QString data = dir.filePath(QStringLiteral("class.dat"));
        DataFile::write(data, workbook);
        Settings recorded;
        recorded.rosterFile = data;
        recorded.shownPage = 0;
        MainWindow::Places places{dir.filePath(QStringLiteral("tobirako.ini")), dir.path() + u'/'};
        places.recordFolder = dir.path();
        writeSettings(places.settingsFile, recorded);

        messages = new QuietMessages;
        window = std::make_unique<MainWindow>(std::unique_ptr<Dialogs>(messages), places);
        window->start();
        window->show();
        window->activateWindow();
        opened = QTest::qWaitForWindowActive(window.get()) &&
                 window->document().workbook().pageCount() == 1;
        if (QWidget* grid = window->findChild<QWidget*>(QStringLiteral("rosterGrid")))
            grid->setFocus();
        else
            opened = false;
        QApplication::processEvents();
    }

    bool isOpen() const { return opened; }
    MainWindow& main() { return *window; }
    QAction& command(const char* name) { return *window->command(QString::fromLatin1(name)); }
    const QStringList& told() const { return messages->told; }
    void clearTold() { messages->told.clear(); }

    // Keys go where the teacher's keyboard sends them: to the widget with the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

private:
    QTemporaryDir dir;
    QuietMessages* messages = nullptr; // owned by the window
    std::unique_ptr<MainWindow> window;
    bool opened = false;
};
