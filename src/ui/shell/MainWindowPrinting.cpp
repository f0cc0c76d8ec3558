// Printing the page shown, the printer set-up and the preview; the help window and the About box.
#include "ui/shell/MainWindow.h"

#include "core/printing/PrintText.h"
#include "core/system/AppError.h"
#include "core/system/AtomicFile.h"
#include "ui/printing/PagePainter.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/HelpWindow.h"
#include "ui/widgets/TabStrip.h"
#include "ui/workbook/PageView.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <functional>

namespace {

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

QString printTarget(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                         : printer.printerName();
}

// A job that writes a PDF file. While the preview draws its pages, the printer paints into the
// preview instead, whatever output it is set to.
bool printsToPdfFile(QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && printer.paintEngine() &&
           printer.paintEngine()->type() == QPaintEngine::Pdf;
}

// The PDF is made in memory with the printer's paper, margins and resolution, then written as a
// whole: Qt's PDF printer writes its file as it goes and reports no failed write, so a full
// disk would leave an empty or cut-off file without a word. Answers why it failed, or nothing.
QString writePdf(const QPrinter& printer, const std::function<void(QPainter&)>& paint)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        QPainter painter;
        if (!painter.begin(&writer))
            return QStringLiteral("PDF を作れませんでした。");
        paint(painter);
        painter.end();
    }
    return AtomicFile::write(printer.outputFileName(), pdf.data());
}

} // namespace

QPrinter& MainWindow::printer()
{
    if (!chosenPrinter)
        chosenPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *chosenPrinter;
}

void MainWindow::print()
{
    QPrinter& target = printer();
    if (!canPrintOn(target)) {
        dialogs->message(QStringLiteral("印刷に使えるプリンタがありません。\n"
                                        "[ファイル]メニューの[ページ設定]で、プリンタか PDF "
                                        "ファイルへの出力を選んでください。"));
        return;
    }
    printShownPageOrTell(target);
}

void MainWindow::pageSetup()
{
    dialogs->setUpPrinter(printer());
}

// The preview draws with the same routine as the print command, and its print button prints
// with it too.
void MainWindow::printPreview()
{
    dialogs->runPrintPreview(printer(), [this](QPrinter& target) { printShownPageOrTell(target); });
}

void MainWindow::printShownPageOrTell(QPrinter& target)
{
    if (printsToPdfFile(target)) {
        target.setDocName(applicationTitle);
        const QString failure =
            writePdf(target, [this](QPainter& painter) { paintShownPage(painter); });
        if (!failure.isEmpty())
            dialogs->message(QStringLiteral("ファイル「%1」に印刷できませんでした。\n%2")
                                 .arg(target.outputFileName(), failure));
        return;
    }
    if (!printShownPage(target))
        dialogs->error(QStringLiteral("\"%1\" に印刷できません").arg(printTarget(target)));
}

bool MainWindow::printShownPage(QPrinter& target)
{
    target.setDocName(applicationTitle);
    QPainter painter;
    if (!painter.begin(&target))
        return false;
    paintShownPage(painter);
    painter.end();
    return true;
}

void MainWindow::paintShownPage(QPainter& painter)
{
    const QPaintDevice& device = *painter.device();
    PrintCanvas canvas{painter,
                       PrintMetrics::forResolution(device.logicalDpiX(), device.logicalDpiY())};
    const int tab = pages->tabs().currentIndex();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    printTitle(headingFace, printHeading(pages->tabs().tabText(tab)), canvas, headingTopMm,
               headingHeightMm);
    printPageTable(canvas, tab - 1);
}

void MainWindow::printPageTable(PrintCanvas& canvas, int page)
{
    pages->copyBackReleasedTitle(); // only while a roster page is shown released
    paintTable(canvas, pages->grid(), page >= 0);
}

void MainWindow::showHelp()
{
    using Outcome = HelpFile::ReadResult::Outcome;
    const QString& file = places.helpFile;
    Outcome outcome = Outcome::NotFound;
    if (QFileInfo::exists(file)) {
        if (!help)
            help = new HelpWindow(this);
        outcome = help->openFile(file);
    }
    if (outcome == Outcome::NotFound) {
        dialogs->message(QStringLiteral("ヘルプファイルが見つかりません。\n%1").arg(file));
        return;
    }
    if (outcome == Outcome::Unreadable) {
        dialogs->message(QStringLiteral("ヘルプファイルを読めません。\n%1").arg(file));
        return;
    }
    help->showContents();
    help->show();
    help->raise();
    help->activateWindow();
}

void MainWindow::showAbout()
{
    AboutBox box(*dialogs, this);
    dialogs->runAboutBox(box);
}
