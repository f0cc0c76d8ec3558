/*
 * Puts the program's questions and messages on the screen as modal dialogs over the main window.
 * Each method builds its dialog, runs it until it closes and turns the outcome into a plain
 * result, so callers handle paths, answers and flags rather than widgets. Where a caller's
 * variable receives a result, it is written only after the dialog was accepted. The two file
 * choosers share one set-up and one way of reading the path.
 */
#include "shell/Dialogs.h"

#include "editing/Numbering.h"
#include "nomination/board.h"
#include "settings/init.h"
#include "shell/about.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>

namespace {

// The pattern appears twice because HideNameFilterDetails strips the last pair of brackets from
// the display; the first pair stays visible as part of the name.
const QString dataFilter = QStringLiteral("データファイル(*.dat) (*.dat)");
// Shown as "全てのファイル(*.*)", but matching names without a dot too.
const QString allFilesFilter = QStringLiteral("全てのファイル(*.*) (*)");

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const QString& title,
                                            const QString& folder)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters({dataFilter, allFilesFilter});
    // Completes a typed name that has no dot: "marks" becomes "marks.dat", while "marks.txt" stays
    // as it is.
    dialog->setDefaultSuffix(QStringLiteral("dat"));
    return dialog;
}

// An empty string means that nothing was chosen, so callers must test for it before using the
// path.
QString chosenPath(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString DesktopDialogs::saveFileName(const QString& folder, const QString& proposedName)
{
    const auto dialog = makeFileDialog(window, QStringLiteral("データファイルの保存"), folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own overwrite question is off; askOverwrite puts it instead, with Cancel as a
    // third answer.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(proposedName);
    return chosenPath(*dialog);
}

QString DesktopDialogs::openFileName(const QString& folder)
{
    const auto dialog = makeFileDialog(window, QStringLiteral("データファイルの読み込み"), folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile); // a name that does not exist is accepted
    return chosenPath(*dialog);
}

// In the middle of the screen, like the reader's messages: it speaks of the file.
Dialogs::Answer DesktopDialogs::askOverwrite(const QString& fileName)
{
    MessageBoxes::ScreenCentredBox box(QMessageBox::Question, QStringLiteral("確認"),
                                       u'"' + fileName +
                                           QStringLiteral("\" を上書き保存しますか？"),
                                       QMessageBox::NoButton, window);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and closing the window count as Cancel, whereas Enter takes the default, Yes.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

// The dialog edits its own list. On Cancel the caller's names stay untouched and the result is
// false.
bool DesktopDialogs::editTabNames(QStringList& names)
{
    TfInit dialog(names, window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    names = dialog.names();
    return true;
}

// The dialog's result code is dropped; whatever the user did remains in the board, which belongs
// to the caller.
void DesktopDialogs::runBoard(TfBoard& board)
{
    board.exec();
}

// Here continuous works both ways: it sets the dialog's initial choice and receives the final one.
// After Cancel neither it nor runs has changed.
bool DesktopDialogs::askNumberRuns(const QPoint& topLeft, bool& continuous,
                                   NumberingRules::NumberRuns& runs)
{
    TfNumbering dialog(continuous, topLeft, window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    runs = dialog.runs();
    continuous = dialog.continuousChosen();
    return true;
}

// Qt's print dialog is the set-up: it offers the printers, printing to a PDF file, and under its
// properties the paper and the orientation. Nothing is printed from it; the print command prints,
// so its confirming button reads OK rather than offering to print.
void DesktopDialogs::setUpPrinter(QPrinter& printer)
{
    // The dialog works on the caller's printer, so the accepted settings end up there and nothing
    // needs to be returned.
    QPrintDialog dialog(&printer, window);
    dialog.setWindowTitle(QStringLiteral("ページ設定"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    for (const QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        // A button box without an OK button yields null here and is passed over.
        if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok))
            confirm->setText(QStringLiteral("OK"));
    }
    dialog.exec();
}

// The preview calls paint whenever it needs the pages again, not just once. Capturing paint by
// reference is enough because exec does not return before the dialog has closed.
void DesktopDialogs::runPrintPreview(QPrinter& printer,
                                     const std::function<void(QPrinter& target)>& paint)
{
    QPrintPreviewDialog dialog(&printer, window);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

void DesktopDialogs::runAboutBox(TAboutBox& box)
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
