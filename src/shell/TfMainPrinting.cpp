// Printing the page shown, the printer set-up and the preview; the help window and the About box.
#include "shell/TfMain.h"

#include "platform/AppError.h"
#include "platform/TabStrip.h"
#include "printing/PagePainter.h"
#include "printing/PrintFunc.h"
#include "shell/HelpWindow.h"
#include "shell/about.h"
#include "workbook/PageView.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace {

// The heading's typeface, and below it the heading's position and height in millimetres;
// PrintMetrics carries the device's resolution for converting them.
const QString headingFace = QStringLiteral("ＤＦ中楷書体");
constexpr float headingTopMm = 0;
constexpr float headingHeightMm = 8;

// A PDF printer needs a file to print to; a real one must exist.
bool canPrintOn(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

// Names the destination for the error message: the file for PDF output, otherwise the printer.
QString printTarget(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                         : printer.printerName();
}

} // namespace

// Created on first use and then kept, so what the user picks in the page set-up still holds for
// later prints and previews.
QPrinter& TfMain::printer()
{
    if (!chosenPrinter)
        chosenPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *chosenPrinter;
}

void TfMain::print2Execute()
{
    QPrinter& target = printer();
    // Checked before any painting starts, so the user is told where to choose a printer instead of
    // getting a failed job.
    if (!canPrintOn(target)) {
        dialogs->message(QStringLiteral("印刷に使えるプリンタがありません。\n"
                                        "[ファイル]メニューの[ページ設定]で、プリンタか PDF "
                                        "ファイルへの出力を選んでください。"));
        return;
    }
    printShownPageOrTell(target);
}

void TfMain::PageSet1Execute()
{
    dialogs->setUpPrinter(printer());
}

// The preview draws with the same routine as the print command, and its print button prints
// with it too.
void TfMain::preview1Execute()
{
    dialogs->runPrintPreview(printer(), [this](QPrinter& target) { printShownPageOrTell(target); });
}

void TfMain::printShownPageOrTell(QPrinter& target)
{
    if (!printShownPage(target))
        dialogs->error(QStringLiteral("\"%1\" に印刷できません").arg(printTarget(target)));
}

// Returns false when painting cannot begin on the target, for example because the PDF file cannot
// be opened for writing.
bool TfMain::printShownPage(QPrinter& target)
{
    // Must precede begin, which starts the job under this name.
    target.setDocName(applicationTitle);
    QPainter painter;
    if (!painter.begin(&target))
        return false;
    paintShownPage(painter);
    painter.end();
    return true;
}

void TfMain::paintShownPage(QPainter& painter)
{
    const QPaintDevice& device = *painter.device();
    // The resolution comes from the device being painted on, so the same routine serves printers
    // and the preview alike.
    PrintCanvas canvas{painter,
                       PrintMetrics::forResolution(device.logicalDpiX(), device.logicalDpiY())};
    const int tab = pages->tabs().currentIndex();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    PrintTitle(headingFace, printHeading(pages->tabs().tabText(tab)), canvas, headingTopMm,
               headingHeightMm);
    // Pages are numbered from the second tab: tab 1 is page 0, and the first tab gives -1, which
    // PrintPage passes on to paintTable as false.
    PrintPage(canvas, tab - 1);
}

void TfMain::PrintPage(PrintCanvas& canvas, int page)
{
    pages->copyBackReleasedTitle(); // only while a roster page is shown released
    paintTable(canvas, pages->grid(), page >= 0);
}

void TfMain::aHelpExecute()
{
    const QString& file = places.helpFile;
    if (!QFileInfo(file).isFile()) {
        dialogs->message(QStringLiteral("ヘルプファイルが見つかりません。\n%1").arg(file));
        return;
    }
    // The window is built once and reused; as its parent, the main window deletes it.
    if (!help)
        help = new HelpWindow(this);
    if (!help->openFile(file)) {
        dialogs->message(QStringLiteral("ヘルプファイルを読めません。\n%1").arg(file));
        return;
    }
    help->showContents();
    help->show();
    // An open help window may lie behind others, where show alone would not bring it forward.
    help->raise();
    help->activateWindow();
}

void TfMain::versionExecute()
{
    TAboutBox box(this);
    dialogs->runAboutBox(box);
}
