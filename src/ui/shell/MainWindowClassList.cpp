// Class lists: a CSV file's students read into the page shown, and the page written out for a
// spreadsheet.
#include "ui/shell/MainWindow.h"

#include "core/system/AtomicFile.h"
#include "core/system/Paths.h"
#include "core/workbook/ClassListFile.h"
#include "ui/editing/EditHistory.h"
#include "ui/widgets/Icons.h"
#include "ui/workbook/PageView.h"

#include <QAction>

// Sets up the import and export commands and carries them out. Both handlers give up unless a
// roster page is shown, and again when no path is chosen. Import reads the file against the page's
// headings, asks for confirmation and replaces the rows as one recorded page change; export turns
// the page into bytes and writes them.
void MainWindow::createClassListActions()
{
    importClassListAction = new QAction(Icons::command(QStringLiteral("import-class-list")),
                                        QStringLiteral("CSV から読み込み(&I)..."), this);
    importClassListAction->setObjectName(QStringLiteral("importClassList"));
    importClassListAction->setStatusTip(
        QStringLiteral("表示中のページの生徒を CSV ファイルの名簿で置き換える"));
    exportClassListAction = new QAction(Icons::command(QStringLiteral("export-class-list")),
                                        QStringLiteral("CSV に書き出す(&E)..."), this);
    exportClassListAction->setObjectName(QStringLiteral("exportClassList"));
    exportClassListAction->setStatusTip(QStringLiteral("表示中のページを CSV ファイルに書き出す"));
    for (QAction* action : {importClassListAction, exportClassListAction}) {
        // Copies the status tip, so both tips must be set before this loop.
        action->setToolTip(action->statusTip());
        addAction(action);
    }
    connect(importClassListAction, &QAction::triggered, this, &MainWindow::importClassList);
    connect(exportClassListAction, &QAction::triggered, this, &MainWindow::exportClassList);
}

// Nothing changes until the teacher has seen the list as it will land and taken it.
void MainWindow::importClassList()
{
    if (!pages->showsRosterPage())
        return;
    const QString path = dialogs->openClassListName(doc.folder());
    if (path.isEmpty())
        return;
    const PageHeaders headings = pages->shownHeadings();
    const ClassListFile::Import import = ClassListFile::readFile(path, headings);
    // An unusable list ends here with the reader's message, before any question or recorded step.
    if (!import.ready()) {
        dialogs->message(import.message);
        return;
    }
    // The step holds the import by reference, so it must run before this function returns.
    if (dialogs->confirmClassList(import, headings, fileNamePart(path)))
        edits->recordPageChange(QStringLiteral("CSV から読み込み"),
                                [&] { pages->replaceStudentRows(import.pageRows); });
}

void MainWindow::exportClassList()
{
    if (!pages->showsRosterPage())
        return;
    // With no tab name at that index, value() gives an empty string and the proposal is just
    // ".csv"; a tab "1A" gives "1A.csv".
    const QString pageName = doc.workbook().tabNames.value(pages->currentPage());
    // An existing file comes back only once its replacement is confirmed, so the write below need
    // not ask.
    const QString path = chooseFileToWrite(
        [this](const QString& folder, const QString& proposed) {
            return dialogs->saveClassListName(folder, proposed);
        },
        doc.folder(), pageName + QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = ClassListFile::exportPage(pages->shownHeadings(), pages->shownRows());
    const QString failure = AtomicFile::write(path, bytes);
    // Empty means written. One arg() call fills both places, so a "%2" inside the file name stays
    // as it is.
    if (!failure.isEmpty())
        dialogs->message(
            QStringLiteral("\"%1\" に書き出せませんでした。\n%2").arg(fileNamePart(path), failure));
}
