// The document commands, the question before the document is left, and the program's start
// and close around them; the frame's own behaviour.
#include "ui/shell/MainWindow.h"

#include "core/settings/RosterPrefetch.h"
#include "core/settings/SettingsFile.h"
#include "core/shell/WindowPlacement.h"
#include "core/system/Paths.h"
#include "ui/editing/EditHistory.h"
#include "ui/history/ClassRecord.h"
#include "ui/workbook/PageView.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using Answer = Dialogs::Answer;
using WindowPlacement::RecordedFrame;

void MainWindow::updateTitle()
{
    setWindowTitle(doc.title());
}

// The reader's messages speak of the file, so they stand in the middle of the screen.
bool MainWindow::tellRead(const DataFile::ReadResult& result, const QString& fileName)
{
    switch (result.outcome) {
    case DataFile::ReadResult::Outcome::Ok:
        return true;
    case DataFile::ReadResult::Outcome::NotFound:
        dialogs->message(DataFile::notFoundMessage(fileName),
                         MessageBoxes::Placement::ScreenCentre);
        return false;
    case DataFile::ReadResult::Outcome::Failed:
        dialogs->beep();
        dialogs->message(DataFile::failureMessage(fileName, result.stage),
                         MessageBoxes::Placement::ScreenCentre);
        return false;
    case DataFile::ReadResult::Outcome::TooLarge:
        dialogs->beep();
        dialogs->message(DataFile::tooLargeMessage(fileName),
                         MessageBoxes::Placement::ScreenCentre);
        return false;
    }
    return false;
}

bool MainWindow::saveFile(const QString& fileName)
{
    const DataFile::WriteResult result = doc.save(fileName);
    if (!result.ok)
        dialogs->message(result.message);
    return result.ok;
}

// Leaving the document (closing, new, open) asks about an untitled one too, so that the teacher
// can leave it without a file; once the save dialog is open, cancelling it keeps the document
// and abandons the command that asked.
Answer MainWindow::maybeSave(Leaving leaving)
{
    if (!pages->storePage())
        return Answer::Cancel;
    const bool leavingDocument = leaving == Leaving::Document;
    if (doc.isUntitled() || doc.saveNeedsDialog()) {
        if (leavingDocument) {
            const Answer answer = dialogs->askSaveUntitled(fileNamePart(doc.fileName()));
            if (answer != Answer::Yes)
                return answer;
        }
        const Answer saved = saveThroughDialog();
        return saved == Answer::No && leavingDocument ? Answer::Cancel : saved;
    }
    const Answer answer = dialogs->askOverwrite(fileNamePart(doc.fileName()));
    if (answer != Answer::Yes)
        return answer;
    return saveOverOwnFile();
}

// A file that someone else wrote since it was read or saved here is not written over unasked.
// A save that fails never counts as saved: whatever was leaving the document stays.
Answer MainWindow::saveOverOwnFile()
{
    if (doc.changedOnDisk()) {
        switch (dialogs->askChangedOnDisk(fileNamePart(doc.fileName()))) {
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
Answer MainWindow::saveThroughDialog()
{
    const QString path = chooseFileToWrite(
        [this](const QString& folder, const QString& proposed) {
            return dialogs->saveFileName(folder, proposed);
        },
        doc.folder(), fileNamePart(doc.fileName()));
    if (path.isEmpty())
        return Answer::No;
    const QString formerRecordName = doc.recordName();
    const DataFile::WriteResult result = doc.saveAs(path);
    if (!result.ok) {
        dialogs->message(result.message);
        return Answer::Cancel;
    }
    record->followSavedAs(formerRecordName);
    updateTitle();
    return Answer::Yes;
}

// An existing file is replaced only when the teacher says so; otherwise the dialog opens again
// where it was. Empty when the dialog was cancelled.
QString MainWindow::chooseFileToWrite(const FileChooser& choose, QString folder, QString proposed)
{
    for (;;) {
        const QString path = choose(folder, proposed);
        if (path.isEmpty() || !QFileInfo::exists(path))
            return path;
        if (dialogs->confirm(QStringLiteral("\"%1\" は既に存在します。\n置き換えますか？")
                                 .arg(fileNamePart(path))))
            return path;
        folder = folderPart(path);
        proposed = fileNamePart(path);
    }
}

void MainWindow::newDocument()
{
    if (maybeSave(Leaving::Document) == Answer::Cancel)
        return;
    askTabNamesForNewWorkbook();
    edits->clear();
    doc.makeUntitled();
    record->reloadMarks(); // the new document's own record, empty
    updateTitle();
}

// A file that cannot be read leaves the previous document as it was: workbook, file name and
// page.
void MainWindow::openDocument()
{
    if (maybeSave(Leaving::Document) == Answer::Cancel)
        return;
    const QString path = dialogs->openFileName(doc.folder());
    if (path.isEmpty())
        return;
    if (!tellRead(doc.open(path), path))
        return;
    record->takeOverFormerPlace();
    updateTitle();
    showReplacedWorkbook(pages->currentPage());
}

void MainWindow::showReplacedWorkbook(int page)
{
    pages->rebuildTabs();
    pages->showPage(page);
    edits->clear();
}

void MainWindow::save()
{
    maybeSave(Leaving::Staying);
}

void MainWindow::saveAs()
{
    if (pages->storePage())
        saveThroughDialog();
}

void MainWindow::startDraw()
{
    nominationCommand->start();
}

void MainWindow::chooseBoardAppearance()
{
    nominationCommand->chooseFontAndColour();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave(Leaving::Document) == Answer::Cancel) {
        event->ignore();
        return;
    }
    finishClosing();
    event->accept();
}

void MainWindow::loadSettings()
{
    const Settings settings = readSettings(places.settingsSource(), places.untitledFolder);
    // Left, top and the outer height, first brought within what a screen can show: a title bar
    // off the screens is brought back onto one, and no window is taller than its screen.
    const RecordedFrame frame = WindowPlacement::clampedToScreens(
        {settings.windowLeft, settings.windowTop, settings.windowHeight}, screenAreas());
    recordedPosition = QPoint(frame.left, frame.top);
    move(placedOnScreens(recordedPosition));
    recordedOuterHeight = frame.height;
    resize(width(), recordedOuterHeight - (frameGeometry().height() - height()));
    doc.setRecordedName(settings.rosterFile, settings.rosterFolder);
    recordedPage = std::max(settings.shownPage, -1);
    look.boardColor = settings.boardColor;
    numberingContinuous = settings.continuousNumbering;
    look.boardFont = settings.boardFont;
    look.screenName = settings.boardScreen;
    roundsAction->setChecked(settings.roundsWithoutRepeats);
}

void MainWindow::storeSettings()
{
    // The next start would not open the file: the teacher hears it now, not then.
    if (!doc.isUntitled() && !fileNameToRecord(doc.fileName()))
        dialogs->message(fileNameNotRecordedMessage(doc.fileName()));
    Settings settings;
    const RecordedFrame frame = frameToRecord();
    settings.windowLeft = frame.left;
    settings.windowTop = frame.top;
    settings.windowHeight = frame.height;
    settings.rosterFile = doc.fileName();
    settings.shownPage = pages->currentPage();
    settings.boardColor = look.boardColor;
    settings.continuousNumbering = numberingContinuous;
    settings.boardFont = look.boardFont;
    settings.boardScreen = look.screenName;
    settings.roundsWithoutRepeats = roundsAction->isChecked();
    // A failed write is dropped without a message.
    writeSettings(places.settingsFile, settings, places.settingsSource());
}

// The frame as the settings keep it. Filling the screen's height is recorded as what it is (the
// kept left edge, the screen's top and height) as long as the window stands as filled; any other
// window as its frame, counted with the margins of the frame it was given when first framed.
RecordedFrame MainWindow::frameToRecord() const
{
    if (filledGeometry.isValid() && geometry() == filledGeometry && screen()) {
        const QRect available = screen()->availableGeometry();
        return {normalFrameLeft, available.top(), available.height()};
    }
    const QRect frame = geometry().marginsAdded(normalMargins());
    return {frame.left(), frame.top(), frame.height()};
}

// Until the window has been framed, the margins it has now (none, without a window manager).
QMargins MainWindow::normalMargins() const
{
    return normalFrameMargins.value_or(frameMarginsNow());
}

QMargins MainWindow::frameMarginsNow() const
{
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// The position and height recorded are the frame's. Before the window manager has framed the
// window they can only be applied to its inside, which would hide the title bar at the top of
// the screen and grow the window by its title at every start. So they are applied again once the
// window is first exposed: the window manager maps a window only after framing it, however long
// that takes (a busy desktop, or one held up by a message shown at start-up).
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (recordedOuterHeight > 0 && windowHandle())
        windowHandle()->installEventFilter(this);
}

// The height is put right at once, before the window paints what it was exposed for, so that it
// is not painted a second time at its final height; the position follows when the exposure has
// been handled.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        resize(width(), recordedInsideHeight(frameMarginsNow()));
        QMetaObject::invokeMethod(this, &MainWindow::applyRecordedFrame, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// What the inside needs for the recorded frame height with these margins, on the screen shown.
int MainWindow::recordedInsideHeight(const QMargins& margins) const
{
    int outerHeight = recordedOuterHeight;
    if (const QScreen* shown = screen())
        outerHeight = std::min(outerHeight, shown->availableGeometry().height());
    return std::max(outerHeight - margins.top() - margins.bottom(), minimumSizeHint().height());
}

void MainWindow::applyRecordedFrame()
{
    if (recordedOuterHeight <= 0)
        return;
    // A frame's margins stay as they are while the window is neither maximised nor full screen;
    // a maximised frame hides its borders, so the margins seen then would misplace the window.
    const QMargins margins = frameMarginsNow();
    normalFrameMargins = margins;
    const int insideHeight = recordedInsideHeight(margins);
    const QPoint framePosition = placedOnScreens(recordedPosition);
    setGeometry(
        QRect(framePosition + QPoint(margins.left(), margins.top()), QSize(width(), insideHeight)));
    normalFrameLeft = framePosition.x();
    recordedOuterHeight = 0;
}

// With the frame as it is now (before the window manager framed it, the window alone).
QPoint MainWindow::placedOnScreens(QPoint framePosition) const
{
    const QRect frame = frameGeometry();
    const int titleHeight = std::max(geometry().top() - frame.top(), 1);
    return WindowPlacement::titleBarOnScreen(QRect(framePosition, frame.size()), titleHeight,
                                             screenAreas());
}

// The screens' available areas, the primary one first.
QList<QRect> MainWindow::screenAreas()
{
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (const QScreen* other : QGuiApplication::screens()) {
        if (other != QGuiApplication::primaryScreen())
            screens << other->availableGeometry();
    }
    return screens;
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!(windowState() & Qt::WindowMaximized))
        normalFrameLeft = geometry().left() - normalMargins().left();
}

// Maximised by the window manager, the window would go to the screen's left edge; it keeps its
// own and only fills the screen's height.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && widthLocked &&
        (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, &MainWindow::maximiseKeepingLeftEdge);
}

// Placed by the inside with the margins of the normal frame, which the window manager gives the
// window back as it stops maximising it.
void MainWindow::maximiseKeepingLeftEdge()
{
    if (!(windowState() & Qt::WindowMaximized) || !screen())
        return;
    const QRect available = screen()->availableGeometry();
    const int left = normalFrameLeft;
    const QMargins margins = normalMargins();
    setWindowState(windowState() & ~Qt::WindowMaximized);
    const QRect frame(left, available.top(), width() + margins.left() + margins.right(),
                      available.height());
    filledGeometry = frame.marginsRemoved(margins);
    setGeometry(filledGeometry);
    normalFrameLeft = left;
}

void MainWindow::start(const QString& rosterFile, RosterPrefetch* prefetch)
{
    loadSettings();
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
    showReplacedWorkbook(recordedPage);
    fitWidth();
}

// The file becomes the document as the open command makes it, or leaves the recorded one as it
// was. Its name is recorded at the close, so a relative one is made whole first.
bool MainWindow::openGivenFile(const QString& rosterFile)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(rosterFile));
    if (!tellRead(doc.open(path), path))
        return false;
    record->takeOverFormerPlace();
    return true;
}

void MainWindow::finishClosing()
{
    record->finish();
    storeSettings();
}
