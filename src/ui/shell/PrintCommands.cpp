// Printing the page shown, the printer set-up and the preview.
#include "ui/shell/PrintCommands.h"

#include "core/printing/PrintText.h"
#include "core/system/AppError.h"
#include "core/system/AtomicFile.h"
#include "ui/printing/PagePainter.h"
#include "ui/widgets/Dialogs.h"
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

PrintCommands::PrintCommands(PageView& pages, Dialogs& dialogs, QObject* parent)
    : QObject(parent), pages(pages), dialogs(dialogs)
{}

PrintCommands::~PrintCommands() = default;

QPrinter& PrintCommands::printer()
{
    if (!chosenPrinter)
        chosenPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *chosenPrinter;
}

void PrintCommands::print()
{
    QPrinter& target = printer();
    if (!canPrintOn(target)) {
        dialogs.message(QStringLiteral("印刷に使えるプリンタがありません。\n"
                                       "[ファイル]メニューの[ページ設定]で、プリンタか PDF "
                                       "ファイルへの出力を選んでください。"));
        return;
    }
    printShownPageOrTell(target);
}

void PrintCommands::pageSetup()
{
    dialogs.setUpPrinter(printer());
}

// The preview draws with the same routine as the print command, and its print button prints
// with it too.
void PrintCommands::printPreview()
{
    dialogs.runPrintPreview(printer(), [this](QPrinter& target) { printShownPageOrTell(target); });
}

void PrintCommands::printShownPageOrTell(QPrinter& target)
{
    if (printsToPdfFile(target)) {
        target.setDocName(applicationTitle);
        const QString failure =
            writePdf(target, [this](QPainter& painter) { paintShownPage(painter); });
        if (!failure.isEmpty())
            dialogs.message(QStringLiteral("ファイル「%1」に印刷できませんでした。\n%2")
                                .arg(target.outputFileName(), failure));
        return;
    }
    if (!printShownPage(target))
        dialogs.error(QStringLiteral("\"%1\" に印刷できません").arg(printTarget(target)));
}

bool PrintCommands::printShownPage(QPrinter& target)
{
    target.setDocName(applicationTitle);
    QPainter painter;
    if (!painter.begin(&target))
        return false;
    paintShownPage(painter);
    painter.end();
    return true;
}

void PrintCommands::paintShownPage(QPainter& painter)
{
    const QPaintDevice& device = *painter.device();
    PrintCanvas canvas{painter,
                       PrintMetrics::forResolution(device.logicalDpiX(), device.logicalDpiY())};
    const int tab = pages.tabs().currentIndex();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    printTitle(headingFace, printHeading(pages.tabs().tabText(tab)), canvas, headingTopMm,
               headingHeightMm);
    printPageTable(canvas, tab - 1);
}

void PrintCommands::printPageTable(PrintCanvas& canvas, int page)
{
    pages.copyBackReleasedTitle(); // only while a roster page is shown released
    paintTable(canvas, pages.grid(), page >= 0);
}
