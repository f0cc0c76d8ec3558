#pragma once

#include "testfiles.h"
#include "ui/widgets/MessageBoxes.h"

#include <QStringList>

// Records what the program would have shown or sounded, in order, instead of opening modal
// boxes: "beep", "message: <text>" and "error: <text>".
class UserFeedback
{
public:
    UserFeedback()
    {
        events().clear();
        MessageBoxes::setHook([](const MessageBoxes::Shown& shown) {
            const bool error = shown.kind == MessageBoxes::Shown::Kind::Error;
            events().append((error ? QStringLiteral("error: ") : QStringLiteral("message: ")) +
                            shown.text);
        });
    }
    ~UserFeedback() { MessageBoxes::setHook(nullptr); }
    UserFeedback(const UserFeedback&) = delete;
    UserFeedback& operator=(const UserFeedback&) = delete;

    static QStringList& events()
    {
        static QStringList recorded;
        return recorded;
    }
};

#include "ui/shell/DesktopDialogs.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/TabStrip.h"
#include "ui/workbook/PageView.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

// The main window's dialogs, answered by the test: each one does what its function says, and
// by default is cancelled. Messages and beeps are recorded with UserFeedback's; what would be
// handed to the desktop is recorded here, and the desktop is said to take it.
class ScriptedDialogs : public Dialogs
{
public:
    std::function<bool(QStringList& names)> runTabNameDialog = [](QStringList&) {
        return false;
    };
    // The tab-name dialog confirmed with these names.
    void confirmTabNames(const QStringList& confirmed)
    {
        runTabNameDialog = [confirmed](QStringList& names) {
            names = confirmed;
            return true;
        };
    }
    std::function<QString(const QString& folder, const QString& proposedName)> runSaveDialog =
        [](const QString&, const QString&) {
            return QString();
        };
    std::function<QString(const QString& folder)> runOpenDialog = [](const QString&) {
        return QString();
    };
    // Class lists: the files chosen, and the preview, taken by default.
    std::function<QString(const QString& folder)> runClassListOpen = [](const QString&) {
        return QString();
    };
    std::function<QString(const QString& folder, const QString& proposedName)> runClassListSave =
        [](const QString&, const QString&) {
            return QString();
        };
    std::function<bool(const ClassListFile::Import& import)> classListPreview =
        [](const ClassListFile::Import&) {
            return true;
        };
    std::function<Answer(const QString& fileName)> askOverwriteAnswer = [](const QString&) {
        return Answer::Cancel;
    };
    // Leaving an untitled document: left unsaved, by default.
    std::function<Answer(const QString& fileName)> askSaveUntitledAnswer = [](const QString&) {
        return Answer::No;
    };
    std::function<ChangedFileAnswer(const QString& fileName)> changedOnDiskAnswer =
        [](const QString&) {
            return ChangedFileAnswer::Cancel;
        };
    // A question with はい and いいえ: はい by default. Every question is recorded.
    std::function<bool(const QString& question)> confirmAnswer = [](const QString&) {
        return true;
    };
    QStringList questions;
    // The tab-name dialog by its pages, when a test needs to say which page each name stands
    // for; by default the names of runTabNameDialog stand for the pages of the same name.
    std::function<bool(QList<NamedPage>& pages, const PageListCheck& check)> runTabPagesDialog;
    std::function<void(BoardWindow& board)> boardRun = [](BoardWindow&) {
    };
    std::function<bool(bool& continuous, NumberingRules::NumberRuns& runs)> numbering =
        [](bool&, NumberingRules::NumberRuns&) {
            return false;
        };
    std::function<void(QPrinter& printer)> printerSetUp = [](QPrinter&) {
    };
    std::function<void(QPrinter& printer, const std::function<void(QPrinter&)>& paint)> previewRun =
        [](QPrinter&, const std::function<void(QPrinter&)>&) {
        };
    std::function<void(AboutBox& box)> aboutBoxRun = [](AboutBox&) {
    };
    QPoint numberingAt;
    std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> colorChoice =
        [](QWidget*, const QColor&) {
            return std::optional<QColor>();
        };
    std::function<std::optional<BoardFont>(QWidget* parent, const BoardFont& initial)>
        fontChoice = [](QWidget*, const BoardFont&) {
            return std::optional<BoardFont>();
        };
    QList<QUrl> handedToDesktop;
    // The board's pauses, each with its length; unless set, the board waits as on the desktop.
    std::function<void(int ms)> pause;

    QString saveFileName(const QString& folder, const QString& proposedName) override
    {
        return runSaveDialog(folder, proposedName);
    }
    QString openFileName(const QString& folder) override { return runOpenDialog(folder); }
    QString openClassListName(const QString& folder) override { return runClassListOpen(folder); }
    QString saveClassListName(const QString& folder, const QString& proposedName) override
    {
        return runClassListSave(folder, proposedName);
    }
    bool confirmClassList(const ClassListFile::Import& import, const PageHeaders&,
                          const QString&) override
    {
        return classListPreview(import);
    }
    Answer askOverwrite(const QString& fileName) override { return askOverwriteAnswer(fileName); }
    Answer askSaveUntitled(const QString& fileName) override
    {
        return askSaveUntitledAnswer(fileName);
    }
    ChangedFileAnswer askChangedOnDisk(const QString& fileName) override
    {
        return changedOnDiskAnswer(fileName);
    }
    bool confirm(const QString& question) override
    {
        questions.append(question);
        return confirmAnswer(question);
    }
    bool editTabNames(QList<NamedPage>& pages, const PageListCheck& check) override
    {
        if (runTabPagesDialog)
            return runTabPagesDialog(pages, check);
        QStringList names;
        for (const NamedPage& page : pages)
            names.append(page.name);
        if (!runTabNameDialog(names))
            return false;
        // Each name stands for the first page of that name not taken yet, as if the teacher had
        // left it in the list.
        QList<NamedPage> edited;
        QList<NamedPage> unused = pages;
        for (const QString& name : names) {
            const auto same = std::find_if(unused.begin(), unused.end(),
                                           [&](const NamedPage& p) { return p.name == name; });
            edited.append({name, same != unused.end() ? same->formerPage : -1});
            if (same != unused.end())
                unused.erase(same);
        }
        if (check && !check(edited))
            return false;
        pages = edited;
        return true;
    }
    void runBoard(BoardWindow& board) override { boardRun(board); }
    bool askNumberRuns(const QPoint& topLeft, bool& continuous,
                       NumberingRules::NumberRuns& runs) override
    {
        numberingAt = topLeft;
        return numbering(continuous, runs);
    }
    void setUpPrinter(QPrinter& printer) override { printerSetUp(printer); }
    void runPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override
    {
        previewRun(printer, paint);
    }
    void runAboutBox(AboutBox& box) override { aboutBoxRun(box); }
    void message(const QString& text, MessageBoxes::Placement) override
    {
        UserFeedback::events().append(QStringLiteral("message: ") + text);
    }
    void error(const QString& message) override
    {
        UserFeedback::events().append(QStringLiteral("error: ") + AppError(message).standardText());
    }
    void beep() override { UserFeedback::events().append(QStringLiteral("beep")); }
    bool openOnDesktop(const QUrl& url) override
    {
        handedToDesktop.append(url);
        return true;
    }
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override
    {
        return colorChoice(parent, initial);
    }
    std::optional<BoardFont> chooseFont(QWidget* parent,
                                              const BoardFont& initial) override
    {
        return fontChoice(parent, initial);
    }
    void pauseHoldingInput(int ms, const QDeadlineTimer& ends) override
    {
        if (pause)
            pause(ms);
        else
            DesktopDialogs::holdInputUntil(ends);
    }
};

// A main window over scripted dialogs; settings and untitled documents where the test says.
// The record of calls and absences is the test's own, in a folder of its own unless the test
// names one, so that no run finds another's marks.
struct ScriptedMain
{
    explicit ScriptedMain(MainWindow::Places places = MainWindow::Places::standard())
        : dialogs(*new ScriptedDialogs),
          main(std::unique_ptr<Dialogs>(&dialogs), withOwnRecord(std::move(places)))
    {}

    MainWindow::Places withOwnRecord(MainWindow::Places places)
    {
        if (places.recordFolder.isEmpty())
            places.recordFolder = recordFolder.path();
        return places;
    }

    StringGrid& grid() { return main.pageView().grid(); }
    TabStrip& tabs() { return main.pageView().tabs(); }
    Workbook& book() { return main.document().workbook(); }
    int currentPage() const { return main.pageView().currentPage(); }

    // Clicks a tab the way the teacher does, so that the page view may refuse the change.
    void clickTab(int index)
    {
        QTest::mouseClick(&tabs(), Qt::LeftButton, {}, tabs().tabRect(index).center());
    }

    QTemporaryDir recordFolder; // made before the window, which is given its path
    ScriptedDialogs& dialogs;
    MainWindow main;
};
