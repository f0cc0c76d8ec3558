#pragma once

#include "core/workbook/DataFile.h"
#include "core/workbook/Workbook.h"
#include "ui/widgets/Dialogs.h"

#include <QObject>

#include <functional>

class ClassRecord;
class Document;
class EditHistory;
class PageView;
class RosterPrefetch;

// The main window's part that looks after the document as a whole: new, open, save and save as,
// the question before it is left, the read at start-up, the set-up of its pages and its class
// lists. The window's title follows it through titleChanged().
class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    DocumentCommands(Document& document, PageView& pages, EditHistory& edits, ClassRecord& record,
                     Dialogs& dialogs, QObject* parent = nullptr);

    void newDocument();
    void openDocument();
    void save();
    void saveAs();

    // Start-up's read: a roster file given (on the command line) is opened in place of the
    // recorded one, as the open command opens it, a relative path from the working folder; one
    // that cannot be read is told, and the recorded document opens instead. The recorded one is
    // taken from `prefetch` where that has read it. Then `page` is shown.
    void readAtStart(const QString& rosterFile, RosterPrefetch* prefetch, int page);

    // Writes the document's file, telling the teacher when it could not be written.
    bool saveFile(const QString& fileName);
    // The question before the document is left (closing, new, open) or saved (Staying), and
    // the save dialog. maybeSave stores the page shown first; Cancel means the command that
    // asked is abandoned.
    enum class Leaving { Document, Staying };
    Dialogs::Answer maybeSave(Leaving leaving);
    Dialogs::Answer saveThroughDialog();

    // The tab-name setup: the pages follow the confirmed list, keeping their rosters; pages
    // with students are dropped only when the teacher confirms it. True when confirmed.
    bool editTabNames();

    // Class lists: the page shown replaced by a CSV file's students, or written out as CSV.
    void importClassList();
    void exportClassList();

    // A save dialog asked until the teacher has chosen a file to write, a file that exists only
    // when they said to replace it.
    using FileChooser = std::function<QString(const QString& folder, const QString& proposed)>;
    QString chooseFileToWrite(const FileChooser& choose, QString folder, QString proposed);

signals:
    void titleChanged(const QString& title);

private:
    void updateTitle();
    bool tellRead(const DataFile::ReadResult& result, const QString& fileName);
    bool openGivenFile(const QString& rosterFile);
    Dialogs::Answer saveOverOwnFile();
    // The tab names of a new workbook, every roster page at its defaults: true when confirmed.
    bool askTabNamesForNewWorkbook();
    // Asks before the pages an edited list leaves out take their students with them.
    bool mayDropPages(const QList<NamedPage>& pages);
    // The workbook was replaced: new tabs, and the page shown before where it still exists.
    void showReplacedWorkbook(int page);

    Document& doc;
    PageView& pages;
    EditHistory& edits;
    ClassRecord& record;
    Dialogs& dialogs;
};
