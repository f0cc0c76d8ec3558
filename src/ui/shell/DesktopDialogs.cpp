/*
 * Runs modal dialogs and turns what the user did in them into plain values. A typical method
 * builds its dialog on the stack with the window as parent, sets it up, blocks in exec() and reads
 * the result before the dialog is destroyed. Cancelling comes back as an empty string, false, an
 * empty optional or a Cancel answer, and the methods with in-out arguments write to them only
 * after acceptance. Decisions about files stay with the caller: DocumentCommands, for example,
 * checks whether a chosen path exists and asks confirm() about it.
 */
#include "ui/shell/DesktopDialogs.h"

#include "ui/editing/NumberingDialog.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/settings/TabNamesDialog.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/DataFileDialog.h"
#include "ui/widgets/Beep.h"
#include "ui/workbook/ClassListPreview.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

// はい, いいえ and キャンセル; Esc or closing the box answers Cancel. In the middle of the
// screen, like the reader's messages: it speaks of the file.
Dialogs::Answer askYesNoCancel(QWidget* window, const QString& question)
{
    MessageBoxes::ScreenCentredBox box(QMessageBox::Question, QStringLiteral("確認"), question,
                                       QMessageBox::NoButton, window);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons are told apart by pointer, which stays valid while the box is in scope. Whatever
    // is neither yes nor no falls through to Cancel, so an unexpected way of closing the box does
    // not count as consent.
    if (box.clickedButton() == yes)
        return Dialogs::Answer::Yes;
    if (box.clickedButton() == no)
        return Dialogs::Answer::No;
    return Dialogs::Answer::Cancel;
}

} // namespace

// Replacing an existing file is asked by the main window, which asks again each time.
QString DesktopDialogs::saveFileName(const QString& folder, const QString& proposedName)
{
    DataFileDialog dialog(window, QStringLiteral("データファイルの保存"), folder,
                          QFileDialog::AcceptSave);
    // Without this the user would be asked twice about the same file, once by the file dialog and
    // once by the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFile() : QString();
}

QString DesktopDialogs::openFileName(const QString& folder)
{
    DataFileDialog dialog(window, QStringLiteral("データファイルの読み込み"), folder,
                          QFileDialog::AcceptOpen);
    // A missing file is reported after the dialog has closed: DocumentCommands gets NotFound from
    // the read and shows its own message.
    dialog.setFileMode(QFileDialog::AnyFile); // a name that does not exist is accepted
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFile() : QString();
}

Dialogs::Answer DesktopDialogs::askOverwrite(const QString& fileName)
{
    return askYesNoCancel(window, u'"' + fileName + QStringLiteral("\" を上書き保存しますか？"));
}

Dialogs::Answer DesktopDialogs::askSaveUntitled(const QString& fileName)
{
    return askYesNoCancel(window, u'"' + fileName + QStringLiteral("\" を保存しますか？"));
}

Dialogs::ChangedFileAnswer DesktopDialogs::askChangedOnDisk(const QString& fileName)
{
    MessageBoxes::ScreenCentredBox box(
        QMessageBox::Warning, QStringLiteral("確認"),
        QStringLiteral("\"%1\" は、読み込んだ後か保存した後に、ほかのプログラムで書き換えられ"
                       "ています。\n上書きすると、そちらの変更は失われます。")
            .arg(fileName),
        QMessageBox::NoButton, window);
    QPushButton* overwrite = box.addButton(QStringLiteral("上書き(&O)"), QMessageBox::AcceptRole);
    // Both writing buttons carry AcceptRole, so the role could not tell them apart; the pointer
    // comparisons after exec() do.
    QPushButton* elsewhere =
        box.addButton(QStringLiteral("名前をつけて保存(&A)..."), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    // Enter picks the choice that leaves the other program's changes in place.
    box.setDefaultButton(elsewhere);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedFileAnswer::Overwrite;
    if (box.clickedButton() == elsewhere)
        return ChangedFileAnswer::SaveElsewhere;
    return ChangedFileAnswer::Cancel;
}

bool DesktopDialogs::confirm(const QString& question)
{
    MessageBoxes::ScreenCentredBox box(QMessageBox::Question, QStringLiteral("確認"), question,
                                       QMessageBox::NoButton, window);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    // No is both the default and the escape button, so Enter, Esc and closing the box all give
    // false. DocumentCommands relies on this answer before it replaces a file or drops pages with
    // students.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool DesktopDialogs::editTabNames(QList<NamedPage>& pages, const PageListCheck& check)
{
    TabNamesDialog dialog(pages, window);
    // The check may be empty: DocumentCommands passes {} for a new workbook, and a real function
    // when existing pages could be dropped.
    dialog.setConfirmation(check);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    pages = dialog.pages();
    return true;
}

void DesktopDialogs::runBoard(BoardWindow& board)
{
    board.exec();
}

// The value of continuous goes in as the dialog's starting choice and comes back as the user's,
// while runs is only written.
bool DesktopDialogs::askNumberRuns(const QPoint& topLeft, bool& continuous,
                                   NumberingRules::NumberRuns& runs)
{
    NumberingDialog dialog(continuous, topLeft, window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    runs = dialog.runs();
    continuous = dialog.continuousChosen();
    return true;
}

QString DesktopDialogs::openClassListName(const QString& folder)
{
    DataFileDialog dialog(window, QStringLiteral("CSV から読み込み"), folder,
                          QFileDialog::AcceptOpen, DataFileDialog::Kind::ClassList);
    // The dialog takes only a file that exists, where openFileName() leaves a missing one to the
    // caller.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFile() : QString();
}

// Replacing an existing file is asked by the main window, as for the roster file.
QString DesktopDialogs::saveClassListName(const QString& folder, const QString& proposedName)
{
    DataFileDialog dialog(window, QStringLiteral("CSV に書き出す"), folder, QFileDialog::AcceptSave,
                          DataFileDialog::Kind::ClassList);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFile() : QString();
}

bool DesktopDialogs::confirmClassList(const ClassListFile::Import& import,
                                      const PageHeaders& headings, const QString& fileName)
{
    ClassListPreview preview(import, headings, fileName, window);
    // True only says that the previewed list was accepted; the caller then changes the page from
    // the same import.
    return preview.exec() == QDialog::Accepted;
}

// Qt's print dialog is the set-up: it offers the printers, printing to a PDF file, and under its
// properties the paper and the orientation. Nothing is printed from it; the print command prints,
// so its confirming button reads OK rather than offering to print.
void DesktopDialogs::setUpPrinter(QPrinter& printer)
{
    // The dialog works on the caller's printer, so accepted settings are still there when that
    // printer is used later.
    QPrintDialog dialog(&printer, window);
    dialog.setWindowTitle(QStringLiteral("ページ設定"));
    // setOptions() replaces the whole set, so options left out here, such as a page range, are
    // switched off.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    for (const QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        // button() gives null for a box without an OK button, which is then left alone.
        if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok))
            confirm->setText(QStringLiteral("OK"));
    }
    dialog.exec();
}

void DesktopDialogs::runPrintPreview(QPrinter& printer,
                                     const std::function<void(QPrinter& target)>& paint)
{
    QPrintPreviewDialog dialog(&printer, window);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    // The preview emits paintRequested whenever it needs its pages, so paint can run more than
    // once and has to draw the whole output each time. Capturing it by reference holds because the
    // connection ends with the dialog, before this method returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

void DesktopDialogs::runAboutBox(AboutBox& box)
{
    box.exec();
}

void DesktopDialogs::message(const QString& text, MessageBoxes::Placement placement)
{
    MessageBoxes::showMessage(window, text, placement);
}

void DesktopDialogs::error(const QString& message)
{
    MessageBoxes::showError(window, message);
}

void DesktopDialogs::beep()
{
    Beep::play();
}

bool DesktopDialogs::openOnDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

std::optional<QColor> DesktopDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent, QStringLiteral("色の設定"));
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<BoardFont> DesktopDialogs::chooseFont(QWidget* parent,
                                                          const BoardFont& initial)
{
    BoardFontDialog dialog(*this, initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

// The first argument is ignored: the wait ends at the deadline, so time used up before the call is
// taken off it. With a deadline set 300 ms ahead and 40 ms already spent, the wait is about 260
// ms.
void DesktopDialogs::pauseHoldingInput(int, const QDeadlineTimer& ends)
{
    holdInputUntil(ends);
}

void DesktopDialogs::holdInputUntil(const QDeadlineTimer& ends)
{
    QEventLoop loop;
    QTimer timer;
    // Qt's default coarse timer may be off by about 5 percent, or 50 ms in a wait of 1000 ms.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Once the deadline has passed remainingTime() is 0, so the timer fires as soon as the loop
    // runs and the wait ends almost at once.
    timer.start(int(ends.remainingTime()));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
