#include "testsupport.h"

#include "core/system/Fonts.h"
#include "recordingdevice.h"
#include "ui/editing/EditingCommands.h"
#include "ui/shell/DesktopDialogs.h"
#include "ui/shell/PrintCommands.h"
#include "ui/widgets/StringGrid.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QSize area600(4800, 6800);

// A main window with one roster page "1組", showing `page` (-1 the text page).
struct Window : ScriptedMain
{
    explicit Window(int page = 0)
    {
        book().tabNames = QStringList{QStringLiteral("1組")};
        book().resetTables();
        main.pageView().rebuildTabs();
        main.pageView().showPage(page);
    }

    // The page shown, as a printer gets it: by default one of 600 dpi with a 4800 x 6800 dot
    // printable area.
    std::unique_ptr<RecordingDevice> printed(int dotsPerInch = 600, QSize area = area600)
    {
        auto device = std::make_unique<RecordingDevice>(dotsPerInch, area);
        QPainter painter(device.get());
        main.printing().paintShownPage(painter);
        return device;
    }
};

QList<RecordingDevice::Line> rules(const RecordingDevice& device, bool horizontal)
{
    QList<RecordingDevice::Line> found;
    for (const RecordingDevice::Line& line : device.lines) {
        if ((line.line.y1() == line.line.y2()) == horizontal)
            found << line;
    }
    return found;
}

qreal centreOf(const RecordingDevice::Text& text)
{
    return text.baseline.x() + text.width / 2;
}

// The text of a PDF as pdftotext reads it, as a search or a copy in a PDF viewer finds it.
QString pdfText(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

bool startsAPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-" && file.size() > 1000;
}

} // namespace

// The printed page, on a recording printer of 600 dots per inch, and the print, set-up and
// preview commands with a PDF file for printer.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }

    void rosterPageAt600Dpi();
    void rosterCellTexts();
    void textPagePrintsRunningNumbers();
    void longNameShrinks();
    void wideSheetKeepsEveryStudent();
    void releasedTitleIsCopiedBackFirst();
    void textPageAfterReleasingCopiesNothing();

    void printWithoutPrinterOnlyTells();
    void setUpChoiceLastsForTheRun();
    void setUpConfirmsWithOk();
    void previewPaintsAndPrintsLikeThePrintCommand();
    void previewOfAPdfPrinterWritesNoFile();
    void unwritableFileIsReported();
    void pdfOnAFullDiskLeavesNoFile();
    void pdfTextReadsBackAsPrinted();
};

void TestPrinting::rosterPageAt600Dpi()
{
    Window window;
    const auto device = window.printed();

    const RecordingDevice::Text* heading = device->text(QStringLiteral("トビラコ(1組)"));
    QVERIFY(heading);
    QCOMPARE(heading->font.pixelSize(), 189);
    QVERIFY(qAbs(heading->top() - 378) <= 0.5);
    QVERIFY(qAbs(centreOf(*heading) - 2400) <= 1);

    // The shading first, in the fixed cells' shade: the header row, then the fixed columns.
    QCOMPARE(device->fills.size(), 2);
    QCOMPARE(device->fills.at(0).rect, QRectF(354, 614, 4092, 120));
    QCOMPARE(device->fills.at(1).rect, QRectF(354, 734, 803, 6728 - 734));
    for (const RecordingDevice::Fill& fill : device->fills) {
        QCOMPARE(fill.color, window.grid().fixedColor());
        QVERIFY(fill.order < 2);
    }

    const QList<RecordingDevice::Line> rows = rules(*device, true);
    QCOMPARE(rows.size(), 52);
    QList<qreal> widths;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).line, QLineF(354, 608 + 120 * i, 4446, 608 + 120 * i));
        QCOMPARE(rows.at(i).color, QColor(Qt::black));
        widths << rows.at(i).width;
    }
    QCOMPARE(widths.first(), 10.0);
    QCOMPARE(widths.at(1), 5.0);
    QCOMPARE(widths.count(1.0), 49);
    QCOMPARE(widths.last(), 10.0);
    QCOMPARE(rows.last().line.y1(), 6728.0);

    const QList<RecordingDevice::Line> columns = rules(*device, false);
    QList<qreal> xs;
    widths.clear();
    for (const RecordingDevice::Line& line : columns) {
        QCOMPARE(line.line.y1(), 608.0);
        QCOMPARE(line.line.y2(), 6728.0);
        xs << line.line.x1();
        widths << line.width;
    }
    QCOMPARE(xs, (QList<qreal>{354, 565, 1157, 1456, 1755, 2054, 2353, 2652, 2951, 3250, 3549, 3848,
                               4147, 4440}));
    QCOMPARE(widths, (QList<qreal>{10, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10}));
}

// Headings and the fixed columns centred, the other columns 10 dots from their right rule; the
// characters 109 dots high in every row.
void TestPrinting::rosterCellTexts()
{
    Window window;
    StringGrid& grid = window.grid();
    grid.setCell(0, 1, QStringLiteral("1"));
    grid.setCell(1, 1, QStringLiteral("青木"));
    grid.setCell(3, 1, QStringLiteral("25"));
    grid.setCell(4, 1, QStringLiteral("0.5")); // a total of 12.5
    grid.setCell(12, 50, QStringLiteral("3"));
    const auto device = window.printed();

    const RecordingDevice::Text* numberHeading = device->text(QStringLiteral("番号"));
    QVERIFY(numberHeading);
    QVERIFY(qAbs(centreOf(*numberHeading) - (354 + 565) / 2.0) <= 1.5);
    QCOMPARE(numberHeading->font.families(), Fonts::printFamilies(grid.font().family()));
    const RecordingDevice::Text* totalHeading = device->text(QStringLiteral("合計"));
    QVERIFY(totalHeading);
    QCOMPARE(totalHeading->font.pixelSize(), 109);
    QVERIFY(qAbs(centreOf(*totalHeading) - (1157 + 1456) / 2.0) <= 1.5);

    const RecordingDevice::Text* name = device->text(QStringLiteral("青木"));
    QVERIFY(name);
    QVERIFY(qAbs(centreOf(*name) - (565 + 1157) / 2.0) <= 1.5);
    const RecordingDevice::Text* total = device->text(QStringLiteral("12.5"));
    QVERIFY(total);
    QVERIFY(qAbs(total->right() - (1456 - 10)) <= 1.5);
    QCOMPARE(total->font.pixelSize(), 109);
    // Row 1 lies between the rules at 728 and 848.
    QVERIFY(total->top() >= 728 - 6 && total->top() + 109 <= 848);
    // The last column's rule is drawn 6 dots further left than its cells reach.
    const RecordingDevice::Text* weight = device->text(QStringLiteral("3"));
    QVERIFY(weight);
    QVERIFY(qAbs(weight->right() - (4440 + 6 - 10)) <= 1.5);
    QVERIFY(weight->top() >= 608 + 50 * 120 - 6 && weight->top() + 109 <= 6728);
}

void TestPrinting::textPagePrintsRunningNumbers()
{
    Window window(-1);
    StringGrid& grid = window.grid();
    grid.setCell(0, 3, QStringLiteral("x"));
    grid.setCell(1, 1, QStringLiteral("おはよう"));
    const auto device = window.printed();

    QVERIFY(device->text(QStringLiteral("トビラコ(テキスト)")));
    QVERIFY(!device->text(QStringLiteral("x")));
    const QList<RecordingDevice::Line> columns = rules(*device, false);
    QCOMPARE(columns.size(), 3);
    QCOMPARE(columns.at(1).width, 5.0);
    const qreal numberColumnCentre = (354 + columns.at(1).line.x1()) / 2;
    for (int row = 1; row <= 50; ++row) {
        const RecordingDevice::Text* number = device->text(QString::number(row));
        QVERIFY2(number, qPrintable(QString::number(row)));
        QVERIFY(qAbs(centreOf(*number) - numberColumnCentre) <= 1.5);
        QVERIFY(number->top() >= 608 + row * 120 - 6 &&
                number->top() + number->font.pixelSize() <= 608 + (row + 1) * 120);
    }
    const RecordingDevice::Text* text = device->text(QStringLiteral("おはよう"));
    QVERIFY(text);
    QVERIFY(qAbs(text->baseline.x() - (columns.at(1).line.x1() + 10)) <= 1);
    QCOMPARE(device->fills.at(1).rect.width(), columns.at(1).line.x1() - 354);
}

// The name column is 592 dots with its rule's room: 20 full-width characters shrink to 592 / 40
// x 2 = 29.6 dots.
void TestPrinting::longNameShrinks()
{
    Window window;
    const QString longName = QStringLiteral("あいうえおかきくけこさしすせそたちつてと");
    window.grid().setCell(1, 2, longName);
    window.grid().setCell(1, 3, QStringLiteral("伊藤"));
    const auto device = window.printed();
    const RecordingDevice::Text* name = device->text(longName);
    QVERIFY(name);
    QCOMPARE(name->font.pixelSize(), 30);
    // Centred vertically in its row, from 848 to 968.
    QVERIFY(qAbs(name->top() + 15 - (848 - 6 + 60)) <= 2);
    QCOMPARE(device->text(QStringLiteral("伊藤"))->font.pixelSize(), 109);
}

// A3 across, as a PDF at 1200 dpi: all 50 students and the bottom frame lie on the sheet.
void TestPrinting::wideSheetKeepsEveryStudent()
{
    const QSize a3Landscape(19516, 13699);
    Window window;
    for (int row = 1; row <= 50; ++row)
        window.grid().setCell(1, row, QStringLiteral("生徒%1").arg(row));
    const auto device = window.printed(1200, a3Landscape);

    const QList<RecordingDevice::Line> rows = rules(*device, true);
    QCOMPARE(rows.size(), 52);
    const RecordingDevice::Line& frame = rows.last();
    QVERIFY2(frame.line.y1() + frame.width / 2 <= a3Landscape.height(),
             qPrintable(QString::number(frame.line.y1())));
    for (int row = 1; row <= 50; ++row) {
        const RecordingDevice::Text* name = device->text(QStringLiteral("生徒%1").arg(row));
        QVERIFY2(name, qPrintable(QString::number(row)));
        QVERIFY2(name->top() + name->font.pixelSize() <= frame.line.y1(),
                 qPrintable(QString::number(row)));
    }
}

// Edits typed in the released title's plain grid are printed and stay in the roster grid; the
// workbook still holds what it held.
void TestPrinting::releasedTitleIsCopiedBackFirst()
{
    Window window;
    window.main.editing().toggleTitleFixing();
    QVERIFY(window.main.pageView().titleReleased());
    window.main.pageView().plainGrid()->setCell(1, 3, QStringLiteral("新しい名前"));
    window.main.pageView().plainGrid()->setCell(2, 0, QStringLiteral("得点"));

    const auto device = window.printed();
    QVERIFY(device->text(QStringLiteral("新しい名前")));
    QVERIFY(device->text(QStringLiteral("得点")));
    QCOMPARE(window.grid().cell(1, 3), QStringLiteral("新しい名前"));
    QVERIFY(window.main.pageView().titleReleased());
    // The plain grid stays the one on screen.
    QCOMPARE(&window.main.pageView().visibleGrid(), window.main.pageView().plainGrid());
    QCOMPARE(window.book().students[0][2].name, QString());
}

// Released on the roster page, then the text page: its plain grid still holds the roster, and
// none of it may reach the text page.
void TestPrinting::textPageAfterReleasingCopiesNothing()
{
    Window window;
    window.grid().setCell(1, 1, QStringLiteral("青木"));
    window.main.editing().toggleTitleFixing();
    window.clickTab(0);
    QCOMPARE(window.currentPage(), -1);
    window.grid().setCell(1, 1, QStringLiteral("おはよう"));
    window.main.pageView().plainGrid()->setCell(1, 1, QStringLiteral("青木"));

    const auto device = window.printed();
    QVERIFY(device->text(QStringLiteral("おはよう")));
    QVERIFY(!device->text(QStringLiteral("青木")));
    QCOMPARE(window.grid().cell(1, 1), QStringLiteral("おはよう"));
}

void TestPrinting::printWithoutPrinterOnlyTells()
{
    UserFeedback feedback;
    Window window;
    QPrinter& printer = window.main.printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    window.main.printing().print();
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY(feedback.events().first().startsWith(
        QStringLiteral("message: 印刷に使えるプリンタがありません。")));
    QVERIFY(feedback.events().first().contains(QStringLiteral("[ページ設定]")));
    QVERIFY(printer.docName().isEmpty()); // no job was begun
}

void TestPrinting::setUpChoiceLastsForTheRun()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("名簿.pdf"));
    Window window;
    QList<QPrinter*> setUp;
    window.dialogs.printerSetUp = [&](QPrinter& printer) {
        setUp << &printer;
        if (setUp.size() == 1) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        }
    };
    window.main.printing().pageSetup();
    window.main.printing().pageSetup(); // the second set-up sees the first one's choice
    QCOMPARE(setUp.size(), 2);
    QCOMPARE(setUp.at(0), setUp.at(1));
    QCOMPARE(setUp.at(1)->outputFileName(), pdf);

    window.main.printing().print();
    QVERIFY(feedback.events().isEmpty());
    QVERIFY(startsAPdf(pdf));
    QCOMPARE(window.main.printing().printer().docName(), QStringLiteral("トビラコ"));
}

// The set-up prints nothing, so its confirming button does not offer to print.
void TestPrinting::setUpConfirmsWithOk()
{
    QWidget window;
    DesktopDialogs dialogs(&window);
    QPrinter printer(QPrinter::HighResolution);
    QString title;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text();
        }
        dialog->reject();
    });
    dialogs.setUpPrinter(printer);
    QCOMPARE(title, QStringLiteral("ページ設定"));
    QVERIFY2(buttons.contains(QStringLiteral("OK")), qPrintable(buttons.join(u' ')));
    for (const QString& text : buttons)
        QVERIFY2(!text.contains(QStringLiteral("印刷")) && !text.contains(QStringLiteral("Print")),
                 qPrintable(text));
}

void TestPrinting::previewPaintsAndPrintsLikeThePrintCommand()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("preview.pdf"));
    Window window;
    bool previewed = false;
    window.dialogs.previewRun = [&](QPrinter& printer,
                                    const std::function<void(QPrinter&)>& paint) {
        previewed = &printer == &window.main.printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paint(printer); // the preview's print button
    };
    window.main.printing().printPreview();
    QVERIFY(previewed);
    QVERIFY(startsAPdf(pdf));
    QVERIFY(feedback.events().isEmpty());
}

// The preview draws its page from the printer set to a PDF file without writing that file.
void TestPrinting::previewOfAPdfPrinterWritesNoFile()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("preview.pdf"));
    Window window;
    QPrinter& printer = window.main.printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    int pages = 0;
    window.dialogs.previewRun = [&](QPrinter& target, const std::function<void(QPrinter&)>& paint) {
        QPrintPreviewWidget preview(&target);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [&paint](QPrinter* shown) { paint(*shown); });
        preview.updatePreview();
        pages = preview.pageCount();
    };
    window.main.printing().printPreview();
    QCOMPARE(pages, 1);
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(feedback.events().isEmpty());
}

void TestPrinting::unwritableFileIsReported()
{
    UserFeedback feedback;
    Window window;
    QPrinter& printer = window.main.printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QStringLiteral("/nonexistent-folder/名簿.pdf");
    printer.setOutputFileName(pdf);
    window.main.printing().print();
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY2(feedback.events().first().startsWith(
                 QStringLiteral("message: ファイル「%1」に印刷できませんでした。\n").arg(pdf)),
             qPrintable(feedback.events().first()));
}

// A full disk: the teacher is told which file could not be written and why; no empty or cut-off
// PDF is left behind, and a PDF printed before under that name stays as it was.
void TestPrinting::pdfOnAFullDiskLeavesNoFile()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("名簿.pdf"));
    Window window;
    QPrinter& printer = window.main.printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    {
        FileSizeLimit fullDisk(1000);
        window.main.printing().print();
    }
    QCOMPARE(feedback.events().size(), 1);
    const QString told = feedback.events().first();
    QVERIFY2(
        told.startsWith(QStringLiteral("message: ファイル「%1」に印刷できませんでした。").arg(pdf)),
        qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("大きすぎて")), qPrintable(told));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    const QByteArray earlier = "%PDF- printed before";
    QVERIFY(writeFile(pdf, earlier));
    {
        FileSizeLimit fullDisk(1000);
        window.main.printing().print();
    }
    QCOMPARE(feedback.events().size(), 2);
    QCOMPARE(readFile(pdf), earlier);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("名簿.pdf")});

    window.main.printing().print(); // with room again
    QCOMPARE(feedback.events().size(), 2);
    QVERIFY(startsAPdf(pdf));
}

// Searching the printed PDF for a name, or copying it, finds the characters printed: among them
// those that some CJK faces also map from the radicals' code points (氏 from U+2F52, 木, 田,
// 青, 文, 示).
void TestPrinting::pdfTextReadsBackAsPrinted()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("名簿.pdf"));
    Window window;
    const QStringList names{QStringLiteral("青木文示"), QStringLiteral("田中氏子"),
                            QStringLiteral("森山一郎")};
    for (int row = 1; row <= names.size(); ++row)
        window.grid().setCell(1, row, names.at(row - 1));
    window.grid().setCell(3, 0, QStringLiteral("発表"));
    QPrinter& printer = window.main.printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    window.main.printing().print();
    QVERIFY(feedback.events().isEmpty());

    const QString text = pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    for (const QString& printed :
         names + QStringList{QStringLiteral("トビラコ(1組)"), QStringLiteral("氏"),
                             QStringLiteral("発表"), QStringLiteral("合計")})
        QVERIFY2(text.contains(printed), qPrintable(printed + QStringLiteral(" in ") + text));
    for (const QChar c : text) {
        // The Kangxi radicals and the CJK radicals supplement.
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                 qPrintable(QString::number(c.unicode(), 16)));
    }
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
