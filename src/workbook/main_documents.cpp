// The document: its file name and title, the question asked before it is left, the file
// commands, and the program's start and close around them.
#include "workbook/main.h"

#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/StringGrid.h"
#include "platform/TabStrip.h"
#include "settings/IniFile.h"
#include "shell/WindowPlacement.h"
#include "shell/func.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

const QString dataFilter = QStringLiteral("データファイル(*.dat) (*.dat)");
// Shown as "全てのファイル(*.*)", but matching names without a dot too.
const QString allFilesFilter = QStringLiteral("全てのファイル(*.*) (*)");

QFileDialog* makeFileDialog(QWidget* parent, const QString& title, const QString& folder)
{
    auto* dialog = new QFileDialog(parent, title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters({dataFilter, allFilesFilter});
    dialog->setDefaultSuffix(QStringLiteral("dat"));
    return dialog;
}

QString chosenPath(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

void TfMain::installDocumentDialogs()
{
    runSaveDialog = [this](const QString& folder, const QString& proposedName) {
        std::unique_ptr<QFileDialog> dialog(
            makeFileDialog(this, QStringLiteral("データファイルの保存"), folder));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(proposedName);
        return chosenPath(*dialog);
    };
    runOpenDialog = [this](const QString& folder) {
        std::unique_ptr<QFileDialog> dialog(
            makeFileDialog(this, QStringLiteral("データファイルの読み込み"), folder));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile); // a name that does not exist is accepted
        return chosenPath(*dialog);
    };
    askOverwrite = [this](const QString& fileName) {
        MessageBoxes::ScreenCentredBox box(QMessageBox::Question, QStringLiteral("確認"),
                                           u'"' + fileName +
                                               QStringLiteral("\" を上書き保存しますか？"),
                                           QMessageBox::NoButton, this);
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == yes)
            return Answer::Yes;
        if (box.clickedButton() == no)
            return Answer::No;
        return Answer::Cancel;
    };
}

bool TfMain::isUntitled() const
{
    return DataFileName == DataDir + QStringLiteral("新規.dat");
}

void TfMain::ShowTitle()
{
    setWindowTitle(QStringLiteral("トビラコ  -") + fileNamePart(DataFileName) + u'-');
}

// Brings the page shown into the workbook; a cell that does not convert is shown and the
// command that asked is abandoned.
bool TfMain::transferPage()
{
    // The released title's plain grid is copied back here once title fixing exists.
    try {
        GridToPage();
        return true;
    } catch (const AppError& error) {
        MessageBoxes::showError(this, error.message());
        return false;
    }
}

TfMain::Answer TfMain::AskSave()
{
    if (!transferPage())
        return Answer::Cancel;
    if (isUntitled() || saveNeedsDialog)
        return SaveAs();
    const Answer answer = askOverwrite(fileNamePart(DataFileName));
    // A save that fails never counts as saved: whatever was leaving the document stays.
    if (answer == Answer::Yes && !SaveData(DataFileName))
        return Answer::Cancel;
    return answer;
}

// Yes when written, No when the dialog was cancelled, Cancel when the write failed (the file
// name and title then stay as they were).
TfMain::Answer TfMain::SaveAs()
{
    const QString path = runSaveDialog(DataDir, fileNamePart(DataFileName));
    if (path.isEmpty())
        return Answer::No;
    if (!SaveData(path))
        return Answer::Cancel;
    DataFileName = path;
    DataDir = AddPathDelimiter(folderPart(path));
    saveNeedsDialog = false;
    ShowTitle();
    return Answer::Yes;
}

void TfMain::newfile1Execute()
{
    if (AskSave() == Answer::Cancel)
        return;
    aInitExecute();
    DataFileName = DataDir + QStringLiteral("新規.dat");
    saveNeedsDialog = false;
    ShowTitle();
}

// A file that cannot be read leaves the previous document as it was: workbook, file name and
// page. Nothing half-read can later be saved over the file.
void TfMain::fileopen1Execute()
{
    if (AskSave() == Answer::Cancel)
        return;
    const QString path = runOpenDialog(DataDir);
    if (path.isEmpty())
        return;
    Workbook previous = workbook;
    if (!LoadData(path)) {
        workbook = std::move(previous);
        rebuildTabStrip();
        refreshView();
        return;
    }
    DataFileName = path;
    DataDir = AddPathDelimiter(folderPart(path));
    saveNeedsDialog = false;
    ShowTitle();
    refreshView();
}

void TfMain::save2Execute()
{
    AskSave();
}

void TfMain::saveas2Execute()
{
    if (transferPage())
        SaveAs();
}

void TfMain::closeEvent(QCloseEvent* event)
{
    if (AskSave() == Answer::Cancel) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfMain::ReadSettings()
{
    Settings settings;
    readSettings(settingsPath, untitledDocumentFolder, settings);
    // Left, top and the outer height; a title bar off the screens is brought back onto one.
    recordedPosition = QPoint(settings.WindowLeft, settings.WindowTop);
    move(placedOnScreens(recordedPosition));
    recordedOuterHeight = std::max(settings.WindowHeight, 100);
    resize(width(), recordedOuterHeight - (frameGeometry().height() - height()));
    DataFileName = settings.DataFileName;
    CurrentPage = settings.CurrentPage;
    BoardColor = settings.BoardColor;
    ContinuousNumbering = settings.ContinuousNumbering;
    BoardFont = settings.BoardFont;
    DataDir = settings.DataDir;
}

void TfMain::WriteSettings()
{
    Settings settings;
    settings.WindowLeft = frameGeometry().left();
    settings.WindowTop = frameGeometry().top();
    settings.WindowHeight = frameGeometry().height();
    settings.DataFileName = DataFileName;
    settings.CurrentPage = CurrentPage;
    settings.BoardColor = BoardColor;
    settings.ContinuousNumbering = ContinuousNumbering;
    settings.BoardFont = BoardFont;
    writeSettings(settingsPath, settings); // a failed write is dropped without a message
}

// The position and height recorded are the frame's; before the window manager has framed the
// window they can only be applied to its inside, which would hide the title bar at the top of
// the screen and grow the window by its title at every start. So they are applied again once
// the frame is known.
void TfMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (recordedOuterHeight <= 0)
        return;
    QTimer::singleShot(50, this, [this] {
        const int frameHeight = frameGeometry().height() - height();
        int outerHeight = recordedOuterHeight;
        if (const QScreen* shown = screen())
            outerHeight = std::min(outerHeight, shown->availableGeometry().height());
        resize(width(), std::max(outerHeight - frameHeight, minimumSizeHint().height()));
        move(placedOnScreens(recordedPosition));
        recordedOuterHeight = 0;
    });
}

// With the frame as it is now (before the window manager framed it, the window alone).
QPoint TfMain::placedOnScreens(QPoint framePosition) const
{
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (const QScreen* other : QGuiApplication::screens()) {
        if (other != QGuiApplication::primaryScreen())
            screens << other->availableGeometry();
    }
    const QRect frame = frameGeometry();
    const int titleHeight = std::max(geometry().top() - frame.top(), 1);
    return WindowPlacement::titleBarOnScreen(QRect(framePosition, frame.size()), titleHeight,
                                             screens);
}

void TfMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!(windowState() & Qt::WindowMaximized))
        normalFrameLeft = frameGeometry().left();
}

// Maximised by the window manager, the window would go to the screen's left edge; it keeps its
// own and only fills the screen's height.
void TfMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && WidthFixed &&
        (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, &TfMain::maximiseKeepingLeftEdge);
}

void TfMain::maximiseKeepingLeftEdge()
{
    if (!(windowState() & Qt::WindowMaximized) || !screen())
        return;
    const QRect available = screen()->availableGeometry();
    const int left = normalFrameLeft;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    const QRect frame = WindowPlacement::maximisedKeepingWidth(
        QRect(left, 0, frameGeometry().width(), 0), available);
    resize(width(), frame.height() - (frameGeometry().height() - height()));
    move(frame.topLeft());
    normalFrameLeft = left;
}

void TfMain::FormCreate()
{
    ReadSettings();
    bool workbookReset = false;
    if (!isUntitled()) {
        LoadData(DataFileName);
        workbookReset = lastRead.workbookReset;
        // What a failed read left is shown, but it never goes over the file unasked.
        saveNeedsDialog =
            lastRead.outcome == DataFile::ReadResult::Outcome::Failed && workbookReset;
    } else {
        workbookReset = aInitExecute();
    }
    // Without a reset (dialog cancelled, file missing or unreadable) the default widths apply.
    if (!workbookReset)
        ResetWorkbook();
    ShowTitle();
    refreshView();
    fitWidth();
}

void TfMain::FormClose()
{
    WriteSettings();
}
