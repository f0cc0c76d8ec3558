// The document commands, the question before the document is left, and the read at start-up.
#include "ui/shell/DocumentCommands.h"

#include "core/settings/RosterPrefetch.h"
#include "core/system/AtomicFile.h"
#include "core/system/Paths.h"
#include "core/workbook/ClassListFile.h"
#include "core/workbook/Document.h"
#include "ui/editing/EditHistory.h"
#include "ui/history/ClassRecord.h"
#include "ui/workbook/PageView.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using Answer = Dialogs::Answer;

DocumentCommands::DocumentCommands(Document& document, PageView& pages, EditHistory& edits,
                                   ClassRecord& record, Dialogs& dialogs, QObject* parent)
    : QObject(parent), doc(document), pages(pages), edits(edits), record(record), dialogs(dialogs)
{}

void DocumentCommands::updateTitle()
{
    emit titleChanged(doc.title());
}

// The reader's messages speak of the file, so they stand in the middle of the screen.
bool DocumentCommands::tellRead(const DataFile::ReadResult& result, const QString& fileName)
{
    switch (result.outcome) {
    case DataFile::ReadResult::Outcome::Ok:
        return true;
    case DataFile::ReadResult::Outcome::NotFound:
        dialogs.message(DataFile::notFoundMessage(fileName), MessageBoxes::Placement::ScreenCentre);
        return false;
    case DataFile::ReadResult::Outcome::Failed:
        dialogs.beep();
        dialogs.message(DataFile::failureMessage(fileName, result.stage),
                        MessageBoxes::Placement::ScreenCentre);
        return false;
    case DataFile::ReadResult::Outcome::TooLarge:
        dialogs.beep();
        dialogs.message(DataFile::tooLargeMessage(fileName), MessageBoxes::Placement::ScreenCentre);
        return false;
    }
    return false;
}

bool DocumentCommands::saveFile(const QString& fileName)
{
    const DataFile::WriteResult result = doc.save(fileName);
    if (!result.ok)
        dialogs.message(result.message);
    return result.ok;
}

// Leaving the document (closing, new, open) asks about an untitled one too, so that the teacher
// can leave it without a file; once the save dialog is open, cancelling it keeps the document
// and abandons the command that asked.
Answer DocumentCommands::maybeSave(Leaving leaving)
{
    if (!pages.storePage())
        return Answer::Cancel;
    const bool leavingDocument = leaving == Leaving::Document;
    if (doc.isUntitled() || doc.saveNeedsDialog()) {
        if (leavingDocument) {
            const Answer answer = dialogs.askSaveUntitled(fileNamePart(doc.fileName()));
            if (answer != Answer::Yes)
                return answer;
        }
        const Answer saved = saveThroughDialog();
        return saved == Answer::No && leavingDocument ? Answer::Cancel : saved;
    }
    const Answer answer = dialogs.askOverwrite(fileNamePart(doc.fileName()));
    if (answer != Answer::Yes)
        return answer;
    return saveOverOwnFile();
}

// A file that someone else wrote since it was read or saved here is not written over unasked.
// A save that fails never counts as saved: whatever was leaving the document stays.
Answer DocumentCommands::saveOverOwnFile()
{
    if (doc.changedOnDisk()) {
        switch (dialogs.askChangedOnDisk(fileNamePart(doc.fileName()))) {
        case Dialogs::ChangedFileAnswer::Overwrite:
            break;
        case Dialogs::ChangedFileAnswer::SaveElsewhere:
            return saveThroughDialog() == Answer::Yes ? Answer::Yes : Answer::Cancel;
        case Dialogs::ChangedFileAnswer::Cancel:
            return Answer::Cancel;
        }
    }
    return saveFile(doc.fileName()) ? Answer::Yes : Answer::Cancel;
}

// Yes when written, No when the dialog was cancelled, Cancel when the write failed (the file
// name and title then stay as they were). An existing file is replaced only when the teacher
// says so; otherwise the dialog opens again.
Answer DocumentCommands::saveThroughDialog()
{
    const QString path = chooseFileToWrite(
        [this](const QString& folder, const QString& proposed) {
            return dialogs.saveFileName(folder, proposed);
        },
        doc.folder(), fileNamePart(doc.fileName()));
    if (path.isEmpty())
        return Answer::No;
    const QString formerRecordName = doc.recordName();
    const DataFile::WriteResult result = doc.saveAs(path);
    if (!result.ok) {
        dialogs.message(result.message);
        return Answer::Cancel;
    }
    record.followSavedAs(formerRecordName);
    updateTitle();
    return Answer::Yes;
}

// An existing file is replaced only when the teacher says so; otherwise the dialog opens again
// where it was. Empty when the dialog was cancelled.
QString DocumentCommands::chooseFileToWrite(const FileChooser& choose, QString folder,
                                            QString proposed)
{
    for (;;) {
        const QString path = choose(folder, proposed);
        if (path.isEmpty() || !QFileInfo::exists(path))
            return path;
        if (dialogs.confirm(QStringLiteral("\"%1\" は既に存在します。\n置き換えますか？")
                                .arg(fileNamePart(path))))
            return path;
        folder = folderPart(path);
        proposed = fileNamePart(path);
    }
}

void DocumentCommands::newDocument()
{
    if (maybeSave(Leaving::Document) == Answer::Cancel)
        return;
    askTabNamesForNewWorkbook();
    edits.clear();
    doc.makeUntitled();
    record.reloadMarks(); // the new document's own record, empty
    updateTitle();
}

// A file that cannot be read leaves the previous document as it was: workbook, file name and
// page.
void DocumentCommands::openDocument()
{
    if (maybeSave(Leaving::Document) == Answer::Cancel)
        return;
    const QString path = dialogs.openFileName(doc.folder());
    if (path.isEmpty())
        return;
    if (!tellRead(doc.open(path), path))
        return;
    record.takeOverFormerPlace();
    updateTitle();
    showReplacedWorkbook(pages.currentPage());
}

void DocumentCommands::showReplacedWorkbook(int page)
{
    pages.rebuildTabs();
    pages.showPage(page);
    edits.clear();
}

void DocumentCommands::save()
{
    maybeSave(Leaving::Staying);
}

void DocumentCommands::saveAs()
{
    if (pages.storePage())
        saveThroughDialog();
}

void DocumentCommands::readAtStart(const QString& rosterFile, RosterPrefetch* prefetch, int page)
{
    bool workbookReset = false;
    if (!rosterFile.isEmpty() && openGivenFile(rosterFile)) {
        workbookReset = true;
    } else if (!doc.isUntitled()) {
        // What a failed read left is shown, but it never goes over the file unasked.
        const QString path = doc.fileName();
        std::optional<Document::Read> read = prefetch ? prefetch->take(path) : std::nullopt;
        const DataFile::ReadResult result = read ? doc.adopt(std::move(*read)) : doc.load(path);
        tellRead(result, path);
        workbookReset = result.workbookReset;
    } else {
        workbookReset = askTabNamesForNewWorkbook();
    }
    // Without a reset (dialog cancelled, file missing or unreadable) the default widths apply.
    if (!workbookReset)
        doc.workbook().resetTables();
    updateTitle();
    showReplacedWorkbook(page);
}

// The file becomes the document as the open command makes it, or leaves the recorded one as it
// was. Its name is recorded at the close, so a relative one is made whole first.
bool DocumentCommands::openGivenFile(const QString& rosterFile)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(rosterFile));
    if (!tellRead(doc.open(path), path))
        return false;
    record.takeOverFormerPlace();
    return true;
}

bool DocumentCommands::editTabNames()
{
    // The page shown is stored first: it is kept, and its students are counted.
    if (!pages.storePage())
        return false;
    Workbook& workbook = doc.workbook();
    QList<NamedPage> list = numberedPages(workbook.tabNames);
    if (!dialogs.editTabNames(
            list, [this](const QList<NamedPage>& edited) { return mayDropPages(edited); }))
        return false;
    const int shown = pages.currentPage();
    const Workbook before = workbook;
    workbook.rearrangePages(list);
    // The record follows each page by what it stood for in the dialog, not by its name.
    const QList<Record::PageMove> moved = record.followEditedPages(before.tabNames, list);
    pages.rebuildTabs();
    // On the text page the grid keeps what it shows: the text page is not touched.
    if (shown >= 0) {
        const auto moved = std::find_if(list.cbegin(), list.cend(), [shown](const NamedPage& page) {
            return page.formerPage == shown;
        });
        pages.showPage(moved != list.cend() ? int(moved - list.cbegin()) : shown);
    }
    edits.recordWorkbookChange(
        QStringLiteral("初期設定"), before, shown, pages.currentPage(),
        [this, moved] { record.moveRecord(Record::RecordDatabase::movesBack(moved)); },
        [this, moved] { record.moveRecord(moved); });
    return true;
}

bool DocumentCommands::mayDropPages(const QList<NamedPage>& edited)
{
    const Workbook& workbook = doc.workbook();
    const QList<int> dropped = workbook.droppedPagesWithStudents(edited);
    if (dropped.isEmpty())
        return true;
    QString question = QStringLiteral("次のページを削除すると、入力されている生徒が失われます。\n");
    for (const int page : dropped)
        question += QStringLiteral("\n「%1」 %2 人")
                        .arg(workbook.tabNames[page])
                        .arg(workbook.studentCount(page));
    question += QStringLiteral("\n\n削除してよろしいですか？");
    return dialogs.confirm(question);
}

bool DocumentCommands::askTabNamesForNewWorkbook()
{
    Workbook& workbook = doc.workbook();
    QList<NamedPage> list = numberedPages(workbook.tabNames);
    if (!dialogs.editTabNames(list, {}))
        return false;
    workbook.tabNames.clear();
    for (const NamedPage& page : list)
        workbook.tabNames.append(page.name);
    workbook.resetTables();
    pages.rebuildTabs();
    // On the text page the grid keeps what it shows: the reset does not touch the text page.
    if (pages.showsRosterPage())
        pages.showPage(pages.currentPage());
    return true;
}

// Nothing changes until the teacher has seen the list as it will land and taken it.
void DocumentCommands::importClassList()
{
    if (!pages.showsRosterPage())
        return;
    const QString path = dialogs.openClassListName(doc.folder());
    if (path.isEmpty())
        return;
    const PageHeaders headings = pages.shownHeadings();
    const ClassListFile::Import import = ClassListFile::readFile(path, headings);
    if (!import.ready()) {
        dialogs.message(import.message);
        return;
    }
    if (dialogs.confirmClassList(import, headings, fileNamePart(path)))
        edits.recordPageChange(QStringLiteral("CSV から読み込み"),
                               [&] { pages.replaceStudentRows(import.pageRows); });
}

void DocumentCommands::exportClassList()
{
    if (!pages.showsRosterPage())
        return;
    const QString pageName = doc.workbook().tabNames.value(pages.currentPage());
    const QString path = chooseFileToWrite(
        [this](const QString& folder, const QString& proposed) {
            return dialogs.saveClassListName(folder, proposed);
        },
        doc.folder(), pageName + QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = ClassListFile::exportPage(pages.shownHeadings(), pages.shownRows());
    const QString failure = AtomicFile::write(path, bytes);
    if (!failure.isEmpty())
        dialogs.message(
            QStringLiteral("\"%1\" に書き出せませんでした。\n%2").arg(fileNamePart(path), failure));
}
