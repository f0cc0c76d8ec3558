#include "core/printing/PrintGeometry.h"
#include "core/printing/PrintText.h"
#include "core/system/Fonts.h"
#include "recordingdevice.h"

#include <QTest>

namespace {

// A page of 4800 x 6800 dots at 600 dots per inch, the roster's default column widths.
const QSize area600(4800, 6800);
const QList<int> rosterWidths{35, 100, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};

PrintedGrid rosterGrid(int rows = 51)
{
    return {rosterWidths, rows, 1, true};
}

PrintedGrid textGrid()
{
    return {{35, 585}, 51, 1, false};
}

} // namespace

// The printed page's arithmetic: rounding, the job's metrics, the table's rules and bands, where
// the cell texts go and how high they are, and the text routines' placement of a text.
class TestPrintGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }

    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void metrics_data();
    void metrics();

    void rosterTableAt600Dpi();
    void ruleWidths_data();
    void ruleWidths();
    void bandsAreShadedUpToTheRules();
    void widerScreenColumnWidensItOnPaper();
    void tableEndsOnTheSheet_data();
    void tableEndsOnTheSheet();

    void cellPlacement_data();
    void cellPlacement();
    void cellTextLiesWithinItsRow();
    void shrinking_data();
    void shrinking();
    void longNameShrinksToItsColumn();
    void printedTextsOfTheTextPage_data();
    void printedTextsOfTheTextPage();

    void textPositions_data();
    void textPositions();
    void routinesDrawWhereTheyPlace();
    void headingWiderThanTheSheetShrinks();
};

void TestPrintGeometry::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("half down to even") << 2.5 << 2;
    QTest::newRow("half up to even") << 3.5 << 4;
    QTest::newRow("zero and a half") << 0.5 << 0;
    QTest::newRow("negative half") << -0.5 << 0;
    QTest::newRow("negative one and a half") << -1.5 << -2;
    QTest::newRow("negative two and a half") << -2.5 << -2;
    QTest::newRow("just below a half") << 2.4999 << 2;
    QTest::newRow("just above a half") << 2.5001 << 3;
    QTest::newRow("heading height at 600 dpi") << 8 * 600 / 25.4 << 189;
    QTest::newRow("ratio of one column") << 50 * 5.8625 << 293;
}

void TestPrintGeometry::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(Round(value), rounded);
}

void TestPrintGeometry::metrics_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<int>("leftMargin");
    QTest::addColumn<int>("topMargin");
    QTest::newRow("600 dpi") << 600 << 600 << 354 << 378;
    QTest::newRow("300 dpi") << 300 << 300 << 177 << 189;
    QTest::newRow("1200 dpi, PDF") << 1200 << 1200 << 709 << 756;
    // Each margin follows its own direction's resolution.
    QTest::newRow("600 x 1200 dpi") << 600 << 1200 << 354 << 756;
}

void TestPrintGeometry::metrics()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(int, leftMargin);
    QFETCH(int, topMargin);
    const PrintMetrics metrics = PrintMetrics::forResolution(dpiX, dpiY);
    QCOMPARE(metrics.dotsPerMmX, dpiX / 25.4);
    QCOMPARE(metrics.dotsPerMmY, dpiY / 25.4);
    QCOMPARE(metrics.scale, 1.0);
    QCOMPARE(metrics.leftMargin, leftMargin);
    QCOMPARE(metrics.topMargin, topMargin);
}

void TestPrintGeometry::rosterTableAt600Dpi()
{
    const PrintMetrics metrics = PrintMetrics::forResolution(600, 600);
    const TableGeometry table(metrics, area600, rosterGrid());
    QCOMPARE(table.headerHeight(), 236);
    QCOMPARE(table.printWidth(), 4092);
    QCOMPARE(table.gridWidth(), 698);
    QVERIFY(qAbs(table.ratio() - 5.8625) < 0.0001); // 4092 / 698
    QCOMPARE(table.lineWidth(), 6);
    QCOMPARE(table.tableWidth(), 4092);
    QCOMPARE(table.columnWidth(0), 205);
    QCOMPARE(table.columnWidth(1), 586);
    for (int col = 2; col < 13; ++col)
        QCOMPARE(table.columnWidth(col), 293);
    QCOMPARE(table.rowHeight(), 114);
    QCOMPARE(table.tableTop(), 614);
    QCOMPARE(table.fixedWidth(), 205 + 586 + 12);
    QCOMPARE(printFontHeight(metrics, 8), 189);

    // The rules: the first a grid line's room above the table's top, the last one 72 dots above
    // the end of the printable area, in the bottom margin.
    QCOMPARE(table.horizontalRule(0), 608);
    QCOMPARE(table.horizontalRule(1), 728);
    QCOMPARE(table.horizontalRule(51), 6728);
    QCOMPARE(table.tableBottom(), 6728);
    QCOMPARE(table.tableLeft(), 354);
    QCOMPARE(table.tableRight(), 354 + 4092);
    QCOMPARE(table.verticalRule(0), 354);
    QCOMPARE(table.verticalRule(1), 354 + 211);
    QCOMPARE(table.verticalRule(2), 354 + 211 + 592);
    QCOMPARE(table.verticalRule(12), 354 + 211 + 592 + 10 * 299);
    // The last one is moved left by a grid line's room.
    QCOMPARE(table.verticalRule(13), 354 + 211 + 592 + 11 * 299 - 6);

    // The cells' characters: 109 dots high when the text fits.
    const CellTextBox box = table.cellText(2, 5, 2, 8);
    QCOMPARE(printFontHeight(metrics, box.height), 109);
}

void TestPrintGeometry::ruleWidths_data()
{
    QTest::addColumn<bool>("rosterPage");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QList<int>>("widths"); // for rules 0, 1, 2, ... up to the last

    QList<int> rows{10, 5};
    rows.append(QList<int>(49, 1));
    rows.append(10);
    QTest::newRow("roster rows") << true << true << rows;
    QTest::newRow("text page rows") << false << true << rows;
    QList<int> rosterColumns{10, 1, 5};
    rosterColumns.append(QList<int>(10, 1));
    rosterColumns.append(10);
    QTest::newRow("roster columns") << true << false << rosterColumns;
    QTest::newRow("text page columns") << false << false << QList<int>{10, 5, 10};
}

void TestPrintGeometry::ruleWidths()
{
    QFETCH(bool, rosterPage);
    QFETCH(bool, horizontal);
    QFETCH(QList<int>, widths);
    const TableGeometry table(PrintMetrics::forResolution(600, 600), area600,
                              rosterPage ? rosterGrid() : textGrid());
    QList<int> actual;
    const int rules = horizontal ? table.rowCount() : table.columnCount();
    for (int i = 0; i <= rules; ++i)
        actual << (horizontal ? table.horizontalRuleWidth(i) : table.verticalRuleWidth(i));
    QCOMPARE(actual, widths);
}

void TestPrintGeometry::bandsAreShadedUpToTheRules()
{
    const TableGeometry roster(PrintMetrics::forResolution(600, 600), area600, rosterGrid());
    // Right and bottom are the first dots outside, as the rules' lines are.
    QCOMPARE(roster.headerBand(), QRect(354, 614, 4092, 120));
    QCOMPARE(roster.fixedColumnsBand(), QRect(354, 734, 803, 6728 - 734));
    const TableGeometry text(PrintMetrics::forResolution(600, 600), area600, textGrid());
    QCOMPARE(text.fixedColumnsBand().width(), text.columnWidth(0) + text.lineWidth());
    // A paste that added rows lengthens the band down to the last rule.
    const TableGeometry longer(PrintMetrics::forResolution(600, 600), area600, rosterGrid(53));
    QCOMPARE(longer.fixedColumnsBand().bottom() + 1, longer.tableBottom());
}

void TestPrintGeometry::widerScreenColumnWidensItOnPaper()
{
    const PrintMetrics metrics = PrintMetrics::forResolution(600, 600);
    const TableGeometry before(metrics, area600, rosterGrid());
    PrintedGrid wider = rosterGrid();
    wider.colWidths[1] = 200;
    const TableGeometry after(metrics, area600, wider);
    QVERIFY(after.columnWidth(1) > before.columnWidth(1));
    QVERIFY(after.columnWidth(0) < before.columnWidth(0));
    QVERIFY(after.columnWidth(5) < before.columnWidth(5));
    QCOMPARE(after.tableWidth(), before.tableWidth());
}

// The bottom frame (10 dots about its line) ends on the printable area, whatever the paper:
// where the table fits, the rows keep their height; where the rules, which widen with the paper,
// would push it past the end, the rows are lowered just enough. The PDF areas are Qt's at
// 1200 dpi with its margins of 10 points.
void TestPrintGeometry::tableEndsOnTheSheet_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("keptRowHeight"); // 0 where the rows must be lowered

    QTest::newRow("A4 portrait, 600 dpi") << 600 << area600 << 51 << 114;
    QTest::newRow("A4 portrait, PDF") << 1200 << QSize(9583, 13699) << 51 << 230;
    QTest::newRow("A4 landscape, PDF") << 1200 << QSize(13699, 9583) << 51 << 0;
    QTest::newRow("A3 landscape, PDF") << 1200 << QSize(19516, 13699) << 51 << 0;
    QTest::newRow("B4 portrait, PDF") << 1200 << QSize(11483, 16349) << 51 << 282;
    QTest::newRow("53 rows after a paste, A4 portrait") << 600 << area600 << 53 << 0;
}

void TestPrintGeometry::tableEndsOnTheSheet()
{
    QFETCH(int, dpi);
    QFETCH(QSize, area);
    QFETCH(int, rows);
    QFETCH(int, keptRowHeight);
    const PrintMetrics metrics = PrintMetrics::forResolution(dpi, dpi);
    const TableGeometry table(metrics, area, rosterGrid(rows));
    const int frameEnd = table.tableBottom() + table.horizontalRuleWidth(rows) / 2;
    QVERIFY2(frameEnd <= area.height(),
             qPrintable(QStringLiteral("%1 of %2").arg(frameEnd).arg(area.height())));
    if (keptRowHeight > 0) {
        QCOMPARE(table.rowHeight(), keptRowHeight);
    } else {
        // Lowered no further than needed: one dot more a row would overrun the sheet.
        QVERIFY(frameEnd + rows > area.height());
    }
    // The last row's characters lie above the bottom frame.
    const CellTextBox last = table.cellText(1, rows - 1, 4, 8);
    QVERIFY(printTextTop(metrics, last.top) + printFontHeight(metrics, last.height) <=
            table.tableBottom());
}

void TestPrintGeometry::cellPlacement_data()
{
    QTest::addColumn<bool>("rosterPage");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("placement");
    const int left = int(TextPlacement::Left);
    const int center = int(TextPlacement::Center);
    const int right = int(TextPlacement::Right);
    QTest::newRow("roster number") << true << 0 << 7 << center;
    QTest::newRow("roster name") << true << 1 << 7 << center;
    QTest::newRow("roster total") << true << 2 << 7 << right;
    QTest::newRow("roster weight") << true << 12 << 50 << right;
    QTest::newRow("roster heading") << true << 5 << 0 << center;
    QTest::newRow("text page number") << false << 0 << 3 << center;
    QTest::newRow("text page text") << false << 1 << 3 << left;
    QTest::newRow("text page heading") << false << 1 << 0 << center;
}

void TestPrintGeometry::cellPlacement()
{
    QFETCH(bool, rosterPage);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, placement);
    const TableGeometry table(PrintMetrics::forResolution(600, 600), area600,
                              rosterPage ? rosterGrid() : textGrid());
    QCOMPARE(int(table.cellText(col, row, 4, 8).placement), placement);
}

// Every row's characters lie between the rules around it, give or take a grid line's room;
// the columns' extents follow one another from the left margin on.
void TestPrintGeometry::cellTextLiesWithinItsRow()
{
    const PrintMetrics metrics = PrintMetrics::forResolution(600, 600);
    const TableGeometry table(metrics, area600, rosterGrid());
    for (int row = 0; row < 51; ++row) {
        const CellTextBox box = table.cellText(3, row, 2, 8);
        const int top = printTextTop(metrics, box.top);
        const int bottom = top + printFontHeight(metrics, box.height);
        QVERIFY2(top >= table.horizontalRule(row) - table.lineWidth() &&
                     bottom <= table.horizontalRule(row + 1),
                 qPrintable(QString::number(row)));
    }
    for (int col = 0; col < 13; ++col) {
        const CellTextBox box = table.cellText(col, 1, 2, 8);
        QCOMPARE(Round(box.left * metrics.dotsPerMmX) + 354, table.verticalRule(col));
        QCOMPARE(Round((double(box.right) - box.left) * metrics.dotsPerMmX),
                 table.columnWidth(col) + table.lineWidth());
    }
}

void TestPrintGeometry::shrinking_data()
{
    QTest::addColumn<float>("cellHeight");
    QTest::addColumn<double>("extent");
    QTest::addColumn<double>("estimate");
    QTest::addColumn<int>("length");
    QTest::addColumn<float>("height");
    QTest::newRow("20 full-width characters in 10 mm") << 4.6f << 10.0 << 12.0 << 40 << 0.5f;
    QTest::newRow("fits") << 4.6f << 10.0 << 10.0 << 40 << 4.6f;
    QTest::newRow("empty") << 4.6f << 10.0 << 0.0 << 0 << 4.6f;
    QTest::newRow("never above the cell") << 4.6f << 10.0 << 12.0 << 2 << 4.6f;
    QTest::newRow("half-width text") << 4.6f << 25.0 << 30.0 << 13 << float(25.0 / 13 * 2);
}

void TestPrintGeometry::shrinking()
{
    QFETCH(float, cellHeight);
    QFETCH(double, extent);
    QFETCH(double, estimate);
    QFETCH(int, length);
    QFETCH(float, height);
    QCOMPARE(shrunkTextHeight(cellHeight, extent, estimate, length), height);
}

// The name column is 25.06 mm wide at 600 dpi; 20 full-width characters whose "M" is 9 pixels
// on screen would take 9 x 40 x 5.8625 / 23.622 = 89 mm, so they get 25.06 / 40 x 2 mm: 30 dots.
void TestPrintGeometry::longNameShrinksToItsColumn()
{
    const PrintMetrics metrics = PrintMetrics::forResolution(600, 600);
    const TableGeometry table(metrics, area600, rosterGrid());
    QCOMPARE(printFontHeight(metrics, table.cellText(1, 4, 40, 9).height), 30);
    // Four full-width characters fit: 9 x 8 x 5.8625 / 23.622 = 17.9 mm.
    QCOMPARE(printFontHeight(metrics, table.cellText(1, 4, 8, 9).height), 109);
}

void TestPrintGeometry::printedTextsOfTheTextPage_data()
{
    QTest::addColumn<bool>("rosterPage");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("printed");
    QTest::newRow("text page, first row") << false << 0 << 1 << "x"
                                          << "1";
    QTest::newRow("text page, last row") << false << 0 << 50 << ""
                                         << "50";
    QTest::newRow("text page heading") << false << 0 << 0 << "番号"
                                       << "番号";
    QTest::newRow("text page text") << false << 1 << 7 << "九九"
                                    << "九九";
    QTest::newRow("roster number as held") << true << 0 << 3 << "12"
                                           << "12";
    QTest::newRow("roster empty number") << true << 0 << 3 << ""
                                         << "";
}

void TestPrintGeometry::printedTextsOfTheTextPage()
{
    QFETCH(bool, rosterPage);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, cell);
    QFETCH(QString, printed);
    QCOMPARE(printedCellText(rosterPage, col, row, cell), printed);
    QCOMPARE(printHeading(QStringLiteral("テキスト")), QStringLiteral("トビラコ(テキスト)"));
}

void TestPrintGeometry::textPositions_data()
{
    QTest::addColumn<int>("routine"); // 0 title, 1 left, 2 centre, 3 right
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("right");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("x");
    // 10 mm are 236.22 dots at 600 dpi.
    QTest::newRow("title") << 0 << 0.f << 0.f << 1001 << 1899;
    QTest::newRow("title wider than the page") << 0 << 0.f << 0.f << 4901 << -50;
    QTest::newRow("left, 10 dots in") << 1 << 10.f << 0.f << 100 << 354 + 236 + 10;
    QTest::newRow("centre") << 2 << 0.f << 10.f << 100 << 354 + 68;
    QTest::newRow("right, 10 dots in") << 3 << 0.f << 10.f << 100 << 354 + 126;
    QTest::newRow("right, wider than the cell") << 3 << 0.f << 10.f << 300 << 354 - 74;
}

void TestPrintGeometry::textPositions()
{
    QFETCH(int, routine);
    QFETCH(float, left);
    QFETCH(float, right);
    QFETCH(int, textWidth);
    QFETCH(int, x);
    const PrintMetrics metrics = PrintMetrics::forResolution(600, 600);
    switch (routine) {
    case 0:
        QCOMPARE(printTitleLeft(4800, textWidth), x);
        break;
    case 1:
        QCOMPARE(printTextLeftX(metrics, left), x);
        break;
    case 2:
        QCOMPARE(printTextCenterX(metrics, left, right, textWidth), x);
        break;
    default:
        QCOMPARE(printTextRightX(metrics, left, right, textWidth), x);
    }
}

// On a recording printer the routines set the character height, and put the text's top where
// the metrics say, and its left edge where its measured width puts it.
void TestPrintGeometry::routinesDrawWhereTheyPlace()
{
    RecordingDevice device(600, area600);
    QPainter painter(&device);
    PrintCanvas canvas{painter, PrintMetrics::forResolution(600, 600)};
    const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    printTitle(QStringLiteral("ＤＦ中楷書体"), QStringLiteral("トビラコ(1組)"), canvas, 0, 8);
    printRightAligned(face, QStringLiteral("12.5"), canvas, 20, 30, 5, 4);
    printLeftAligned(face, QStringLiteral("あいう"), canvas, 20, 10, 4);
    painter.end();

    QCOMPARE(device.texts.size(), 3);
    const RecordingDevice::Text& title = device.texts.at(0);
    QCOMPARE(title.text, QStringLiteral("トビラコ(1組)"));
    QCOMPARE(title.font.pixelSize(), 189);
    QVERIFY(qAbs(title.top() - 378) <= 0.5); // the baseline lies on a whole dot
    QVERIFY(qAbs(title.baseline.x() + title.width / 2 - 2400) <= 1);

    // A cell from 20 to 30 mm: the right edge 10 dots inside.
    const RecordingDevice::Text& number = device.texts.at(1);
    QCOMPARE(number.font.pixelSize(), Round(4 * 600 / 25.4));
    QVERIFY(qAbs(number.top() - (Round(5 * 600 / 25.4) + 378)) <= 0.5);
    // Within the rounding of the placement and of the measured width.
    QVERIFY(qAbs(number.right() - (354 + 30 * 600 / 25.4 - 10)) <= 1.5);
    const RecordingDevice::Text& text = device.texts.at(2);
    QCOMPARE(text.baseline.x(), qreal(Round(20 * 600 / 25.4 + 10) + 354));
}

// A tab caption of 100 full-width characters: the heading's characters get smaller until it
// fits the sheet's width, centred on it, and no smaller than that needs.
void TestPrintGeometry::headingWiderThanTheSheetShrinks()
{
    RecordingDevice device(600, area600);
    QPainter painter(&device);
    PrintCanvas canvas{painter, PrintMetrics::forResolution(600, 600)};
    const QString heading = printHeading(QString(100, QChar(u'組')));
    printTitle(QStringLiteral("ＤＦ中楷書体"), heading, canvas, 0, 8);
    painter.end();

    QCOMPARE(device.texts.size(), 1);
    const RecordingDevice::Text& title = device.texts.at(0);
    QCOMPARE(title.text, heading);
    QVERIFY2(title.baseline.x() >= 0 && title.right() <= 4800,
             qPrintable(QStringLiteral("%1 to %2").arg(title.baseline.x()).arg(title.right())));
    QVERIFY(title.font.pixelSize() < 189);
    QVERIFY2(title.width > 4800 * 0.95, qPrintable(QString::number(title.width)));
    QVERIFY(qAbs(title.baseline.x() + title.width / 2 - 2400) <= 1);
    QVERIFY(qAbs(title.top() - 378) <= 0.5); // still from the top margin
}

QTEST_MAIN(TestPrintGeometry)
#include "tst_printgeometry.moc"
