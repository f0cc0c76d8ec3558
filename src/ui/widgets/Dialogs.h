#pragma once

#include "core/editing/NumberingRules.h"
#include "core/settings/BoardFont.h"
#include "core/workbook/ClassListFile.h"
#include "core/workbook/Workbook.h"
#include "ui/widgets/MessageBoxes.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QPoint>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QUrl;
class QWidget;
class AboutBox;
class BoardWindow;

// The modal dialogs and boxes that the main window and its parts open, and everything else that
// reaches out of the program or waits on the teacher: the beep, the desktop's web browser and
// mail client, and the board's pauses. The desktop's are the real ones; tests hand the window a
// scripted double, so that nothing waits for a click, sounds or leaves the program.
class Dialogs
{
public:
    enum class Answer { Yes, No, Cancel };
    // What to do with a file that changed on disk since the program read or wrote it.
    enum class ChangedFileAnswer { Overwrite, SaveElsewhere, Cancel };
    // Asked when the tab-name dialog is confirmed; false keeps it open.
    using PageListCheck = std::function<bool(const QList<NamedPage>& pages)>;

    virtual ~Dialogs() = default;

    // The chosen path, or an empty text when the dialog was cancelled.
    virtual QString saveFileName(const QString& folder, const QString& proposedName) = 0;
    virtual QString openFileName(const QString& folder) = 0;
    // The same for class lists (CSV).
    virtual QString openClassListName(const QString& folder) = 0;
    virtual QString saveClassListName(const QString& folder, const QString& proposedName) = 0;
    // Shows a class list as it will land on the page; true when the teacher takes it.
    virtual bool confirmClassList(const ClassListFile::Import& import, const PageHeaders& headings,
                                  const QString& fileName) = 0;
    // The question before a titled document is left: save over the file?
    virtual Answer askOverwrite(const QString& fileName) = 0;
    // The question before an untitled document (or one whose file could not be read) is left:
    // save it?
    virtual Answer askSaveUntitled(const QString& fileName) = 0;
    // The file was changed on disk by someone else since it was read or written here.
    virtual ChangedFileAnswer askChangedOnDisk(const QString& fileName) = 0;
    // A question with はい and いいえ; いいえ is the default. True on はい.
    virtual bool confirm(const QString& question) = 0;
    // The tab-name dialog: true on OK, with the names as confirmed, each with the page it stood
    // for. check, when given, is asked before the dialog closes with OK.
    virtual bool editTabNames(QList<NamedPage>& pages, const PageListCheck& check) = 0;
    // Runs the board modally.
    virtual void runBoard(BoardWindow& board) = 0;
    // The numbering dialog at topLeft, opening in the mode last confirmed: true on OK, with the
    // runs to write and the mode chosen.
    virtual bool askNumberRuns(const QPoint& topLeft, bool& continuous,
                               NumberingRules::NumberRuns& runs) = 0;

    // The printer set-up: which printer (a PDF file too), the paper and its orientation, kept in
    // printer when confirmed.
    virtual void setUpPrinter(QPrinter& printer) = 0;
    // The print preview of printer's pages; paint draws them, for the preview and again when it
    // is printed from there.
    virtual void runPrintPreview(QPrinter& printer,
                                 const std::function<void(QPrinter& target)>& paint) = 0;
    // Runs the About box modally.
    virtual void runAboutBox(AboutBox& box) = 0;

    // A plain message with the application title and OK, and the standard error box.
    virtual void
    message(const QString& text,
            MessageBoxes::Placement placement = MessageBoxes::Placement::OverParent) = 0;
    virtual void error(const QString& message) = 0;

    // The desktop's message sound.
    virtual void beep() = 0;
    // Hands a web page or a new mail message to the desktop: true when the desktop took it.
    virtual bool openOnDesktop(const QUrl& url) = 0;

    // The colour dialog and the board's font dialog over parent, opening on initial: the choice,
    // or nothing when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<BoardFont> chooseFont(QWidget* parent,
                                                      const BoardFont& initial) = 0;

    // The board's pause of ms milliseconds, over at `ends` at the latest (a roulette step ends
    // when the steps so far add up, whatever painting took): painting and timers run, the
    // teacher's input waits.
    virtual void pauseHoldingInput(int ms, const QDeadlineTimer& ends) = 0;
};
