/*
 * Exercises the roster file format from both sides: workbooks are encoded or written and read
 * back, and hand-built byte files are fed to the reader to see what it accepts, where it stops and
 * what it leaves behind. A file is a line of page names, a line of column widths, 50 text lines
 * and then, for each page, a heading line with 50 rows of 13 fields. Small helpers build those
 * parts so that a test need spell out just the line it is about. Tests marked with _data run once
 * per row of their table, and the slots share one temporary folder.
 */
#include "testfiles.h"

#include "core/system/AtomicFile.h"
#include "core/system/Memory.h"
#include "core/text/NumberFormat.h"
#include "core/text/ShiftJis.h"
#include "core/workbook/DataFile_p.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Expected bytes come from the same encoder the program uses, so comparisons made through this
// helper check the layout of a file and not the Shift-JIS table itself.
QByteArray sjis(const QString& text)
{
    return ShiftJis::encode(text);
}

// The 13 default widths as they are written: 35, 100 and eleven times 50. Tests put this line in
// files whose subject lies further down, so that the width stage passes.
const QString widthLine = QStringLiteral("35,100,50,50,50,50,50,50,50,50,50,50,50");

// Line ends of LF alone, in contrast to fileOf(), for files that mix the two kinds.
QString emptyLines(int count)
{
    return QString(count, u'\n');
}

// A file of the given lines, CR LF each, in Shift-JIS.
QByteArray fileOf(const QStringList& lines)
{
    // The last line gets its CR LF too. Cases that need a file without it, or with half of it,
    // chop two bytes or one from the result.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return sjis(text);
}

// The reader finds the first heading by position, after two lines and 50 texts. Any other count
// than the default shifts what follows, so a caller that passes 49 has to supply one text line of
// its own.
QStringList textSection(int lines = TextRows)
{
    QStringList section;
    for (int i = 0; i < lines; ++i)
        section << QString();
    return section;
}

// Thirteen fields: number, name, total, five values and five weights. The total here is -1,
// whereas a default student is written with 0, so these rows are input for the reader and not what
// the encoder gives for an untouched page.
QStringList emptyRows(int count = RosterRows)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("-1,\"\",-1,-1,-1,-1,-1,-1,1,1,1,1,1");
    return rows;
}

// Thirteen headings as the encoder quotes them. Indexes 3, 5, 7, 9 and 11 are empty and 4, 6, 8,
// 10 and 12 hold the word for weight; tests that look at heading 4 or 5 rely on this.
const QString defaultHeadingLine =
    QStringLiteral("\"番号\",\"氏　　名\",\"合計\",\"\",\"重み\",\"\",\"重み\",\"\",\"重み\",\"\","
                   "\"重み\",\"\",\"重み\"");

} // namespace

// The roster data file: the bytes written, what reads back, and what a broken file leaves.
class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void resetGivesDefaults();
    void resetDiscardsEveryOldRoster();
    void tablesStartEmpty();

    void splitting_data();
    void splitting();

    void examplesWrittenByteForByte();
    void emptyWorkbookIsFiftyTwoLines();
    void roundTripOfSeveralPages();
    void textsWithBlanksAndCommasReadBack();
    void quotesAndLineBreaksDoNotBreakTheFile();

    void lineEndings();
    void tolerantReading_data();
    void tolerantReading();
    void failingStages_data();
    void failingStages();
    void failedReadKeepsWhatWasReadBefore();
    void garbageNeverBreaksTheWorkbook();
    void missingFileChangesNothing();
    void unreadableFileFailsBeforeAnyStage();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void fileBeyondTheMemoryIsRefusedUnread();
    void pageCountBeyondTheMemoryIsRefused();
    void nulInsideARowIsABlank();
    void undecodableBytesSurviveASave();
    void textCellsReadBackExactly();
    void fullDiskIsToldInPlainWords();

    void unencodableTextRefusesTheSave();
    void failedWriteLeavesOldFileIntact();

    void largeFileWrittenInPieces_data();
    void largeFileWrittenInPieces();
    void readingAsBytesMatchesTheGeneralRule_data();
    void readingAsBytesMatchesTheGeneralRule();
    void everyDecimalWrittenInItsOwnForm();

private:
    // Lives as long as the test object, so a file left by one slot is still there for the next. A
    // slot that reuses a name has to overwrite or remove the old file first.
    QTemporaryDir dir;
};

// Pins the defaults that the reader falls back on for what a file leaves out. Values and weights
// are addressed from 1 to ValueCount, and -1 stands in an unfilled number or value while the total
// starts at 0.
void TestDataFile::resetGivesDefaults()
{
    Workbook workbook = workbookWithPages({});
    QCOMPARE(workbook.pageCount(), 0);
    QCOMPARE(workbook.columnWidths[0], 35);
    QCOMPARE(workbook.columnWidths[1], 100);
    for (int column = 2; column < RosterColumns; ++column)
        QCOMPARE(workbook.columnWidths[column], 50);

    // Assigning the names does not build the rosters; resetTables() makes one for each name, which
    // is why it must run before students[0] is touched.
    workbook.tabNames = QStringList{QStringLiteral("1組")};
    workbook.resetTables();
    const Student& student = workbook.students[0][49];
    QCOMPARE(student.number, -1);
    QCOMPARE(student.name, QString());
    QCOMPARE(student.total, 0.0f);
    for (int k = 1; k <= ValueCount; ++k) {
        QCOMPARE(student.values[k], -1);
        QCOMPARE(student.weights[k], 1.0f);
    }
    QCOMPARE(workbook.headers[0], Workbook::defaultHeaders());
    QCOMPARE(workbook.headers[0][1], QStringLiteral("氏　　名"));
    QCOMPARE(workbook.headers[0][11], QString());
    QCOMPARE(workbook.headers[0][12], QStringLiteral("重み"));
}

// A reset does not carry a roster over by its name: the first page is called the same before and
// after, yet its student, its heading and the widths return to the defaults. The texts do not
// belong to a page and stay.
void TestDataFile::resetDiscardsEveryOldRoster()
{
    Workbook workbook = workbookWithPages({QStringLiteral("1組"), QStringLiteral("2組")});
    workbook.students[0][0].name = QStringLiteral("生徒A");
    workbook.students[0][0].number = 3;
    workbook.headers[0][3] = QStringLiteral("発表");
    workbook.columnWidths[1] = 140;
    workbook.texts[0] = QStringLiteral("問題");

    // The page count after the reset comes from this list, so two pages become three.
    workbook.tabNames =
        QStringList{QStringLiteral("1組"), QStringLiteral("3組"), QStringLiteral("4組")};
    workbook.resetTables();
    QCOMPARE(workbook.pageCount(), 3);
    QCOMPARE(workbook.students[0][0], Student());
    QCOMPARE(workbook.headers[0][3], QString());
    QCOMPARE(workbook.columnWidths[1], 100);
    QCOMPARE(workbook.texts[0], QStringLiteral("問題"));
}

// A workbook that was never reset has widths of 0 and not the defaults, so code that needs 35, 100
// and 50 must call resetTables() first.
void TestDataFile::tablesStartEmpty()
{
    const Workbook workbook;
    QCOMPARE(workbook.pageCount(), 0);
    for (int column = 0; column < RosterColumns; ++column)
        QCOMPARE(workbook.columnWidths[column], 0);
    // Access is checked and throws AppError instead of reading past the end. The indexes tried are
    // the first ones outside: page 0 of none, width 13 after 0 to 12, text 50 after 0 to 49.
    QVERIFY_THROWS_EXCEPTION(AppError, workbook.students[0]);
    QVERIFY_THROWS_EXCEPTION(AppError, workbook.columnWidths[13]);
    QVERIFY_THROWS_EXCEPTION(AppError, workbook.texts[50]);
}

// Each row is one rule of the splitter. A blank separates fields as a comma does, but blanks next
// to a comma add no field of their own.
void TestDataFile::splitting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    // An empty line has no fields at all, not one empty field; the reader can therefore tell a
    // blank line from a line with an empty name.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blanks only") << "  \t " << QStringList();
    QTest::newRow("plain") << "35,100,50" << QStringList{"35", "100", "50"};
    QTest::newRow("quoted") << "\"1組\",\"2組\"" << QStringList{"1組", "2組"};
    QTest::newRow("two commas enclose an empty field") << "a,,b" << QStringList{"a", "", "b"};
    // The comma promises another field, so "a," gives two. A roster row that ends in a comma thus
    // has 14 fields instead of 13.
    QTest::newRow("trailing comma adds an empty field") << "a," << QStringList{"a", ""};
    QTest::newRow("blank splits words") << "hello world" << QStringList{"hello", "world"};
    QTest::newRow("blanks around fields") << "  a , b  " << QStringList{"a", "b"};
    QTest::newRow("quoted keeps blanks and commas") << "\"a, b\",c" << QStringList{"a, b", "c"};
    // Inside the outer quotes stands say ""hi"", and each doubled quote yields one, which gives
    // say "hi".
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    QTest::newRow("unterminated quote takes the rest") << "\"abc,def" << QStringList{"abc,def"};
    // The closing quote ends the field even without a comma after it, so cd starts a second field.
    QTest::newRow("text after a quoted field") << "\"ab\"cd" << QStringList{"ab", "cd"};
    QTest::newRow("full-width space is not a blank") << "生徒　A" << QStringList{"生徒　A"};
    // The splitter itself stops at a NUL and drops the rest. In a whole file a NUL is turned into
    // a blank before this rule could apply, as nulInsideARowIsABlank() shows.
    QTest::newRow("NUL ends the line")
        << QStringLiteral("a,b") + QChar(0) + QStringLiteral(",c") << QStringList{"a", "b"};
}

void TestDataFile::splitting()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(DataFile::splitCommaText(line), fields);
}

// Compares literal lines, because a round trip alone would not notice a change made to the writer
// and the reader alike.
void TestDataFile::examplesWrittenByteForByte()
{
    Workbook workbook = workbookWithPages({QStringLiteral("1組"), QStringLiteral("2組")});
    Student& student = workbook.students[0][0];
    student.number = 3;
    student.name = QStringLiteral("生徒A");
    student.total = 12.5f;
    student.values[1] = 10;
    student.values[2] = 5;
    student.weights[2] = 0.5f;
    // Sets the second row apart from the untouched third one: a total of -1 is written as -1 and
    // the default total as 0.
    workbook.students[0][1].total = -1.0f;

    QByteArray bytes;
    QVERIFY(DataFile::encode(workbook, bytes).ok);
    const QList<QByteArray> lines = bytes.split('\n');
    // Names, widths and 50 texts make 52 lines, and two pages of a heading and 50 rows make 102
    // more. With the empty piece after the last LF the split gives 155.
    QCOMPARE(lines.size(), 52 + 51 * 2 + 1); // the last line end leaves an empty piece
    // Splitting at LF leaves the CR on each piece, so the expected lines end in one.
    QCOMPARE(lines[0], sjis(QStringLiteral("\"1組\",\"2組\"\r")));
    QCOMPARE(lines[1], (widthLine + u'\r').toLatin1());
    QCOMPARE(lines[52], sjis(defaultHeadingLine + u'\r'));
    // After the number, the name and the total come values 1 to 5 and then weights 1 to 5. The
    // values 10 and 5 are followed by three unset -1, and the 0.5 stands second among the weights
    // because weights[2] was set.
    QCOMPARE(lines[53], sjis(QStringLiteral("3,\"生徒A\",12.5,10,5,-1,-1,-1,1,0.5,1,1,1\r")));
    QCOMPARE(lines[54], QByteArray("-1,\"\",-1,-1,-1,-1,-1,-1,1,1,1,1,1\r"));
    QCOMPARE(lines[55], QByteArray("-1,\"\",0,-1,-1,-1,-1,-1,1,1,1,1,1\r"));
    QVERIFY(lines.last().isEmpty());
}

// Without pages the file still has its names line, which is blank, the width line and 50 text
// lines, so 2 + 50 = 52. Reading it back must give no page, not one page with an empty name.
void TestDataFile::emptyWorkbookIsFiftyTwoLines()
{
    QByteArray bytes;
    QVERIFY(DataFile::encode(workbookWithPages({}), bytes).ok);
    QCOMPARE(bytes, fileOf(QStringList{QString(), widthLine} + textSection()));

    Workbook read;
    QCOMPARE(DataFile::parse(bytes, read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.pageCount(), 0);
}

void TestDataFile::roundTripOfSeveralPages()
{
    Workbook workbook = workbookWithPages(
        {QStringLiteral("1年1組"), QStringLiteral("2組"), QStringLiteral("選択A")});
    workbook.columnWidths[1] = 120;
    workbook.columnWidths[12] = 64;
    workbook.texts[0] = QStringLiteral("今日のめあて");
    workbook.texts[49] = QStringLiteral("最後");
    workbook.headers[1][3] = QStringLiteral("発表");
    workbook.headers[2][0] = QStringLiteral("No.");
    // Weights such as 0.3 have no exact binary form. Single precision holds 0.300000011920929, and
    // the file has to carry enough digits for the very same float to come back.
    const float weights[] = {0.3f, 1.0f, 0.5f, 2.25f, 1e-5f};
    for (int page = 0; page < 3; ++page) {
        // Steps of seven from 0 reach row 49, so the first and the last row are both filled, with
        // untouched rows between them.
        for (int row = 0; row < RosterRows; row += 7) {
            Student& student = workbook.students[page][row];
            student.number = row + 1;
            student.name = QStringLiteral("山田　太郎%1").arg(row);
            student.total = 1234.5678f / float(row + 1);
            for (int k = 1; k <= ValueCount; ++k) {
                // The first row gives -3 in all five values, so negative numbers other than the
                // unset -1 make the trip as well.
                student.values[k] = row * k - 3;
                student.weights[k] = weights[k - 1] * float(page + 1);
            }
        }
    }

    const QString path = dir.filePath(QStringLiteral("round.dat"));
    QVERIFY(DataFile::write(path, workbook).ok);
    QVERIFY(readFile(path).contains("0.300000011920929"));
    QCOMPARE(readFile(path).count('\n'), 52 + 51 * 3);

    Workbook read;
    // Left over from another document. The comparison of the texts below holds only if the read
    // empties cells for which the file has a blank line.
    read.texts[10] = QStringLiteral("前の文書");
    QCOMPARE(DataFile::read(path, read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.tabNames, workbook.tabNames);
    QCOMPARE(read.columnWidths, workbook.columnWidths);
    QCOMPARE(read.headers, workbook.headers);
    QCOMPARE(read.students, workbook.students);
    QCOMPARE(read.texts, workbook.texts);
}

// A text line is one cell and must not go through the comma splitter, which would cut it at blanks
// and commas.
void TestDataFile::textsWithBlanksAndCommasReadBack()
{
    Workbook workbook = workbookWithPages({});
    workbook.texts[0] = QStringLiteral("教科書 12 ページ, 問 3");
    // Fourteen fields if it were split, more than the 13 of a roster row; it must still come back
    // as one text.
    workbook.texts[1] = QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l,m,n");
    workbook.texts[2] = QStringLiteral("ひとこと");
    QByteArray bytes;
    QVERIFY(DataFile::encode(workbook, bytes).ok);

    Workbook read;
    read.texts[3] = QStringLiteral("前の文書の文");
    QCOMPARE(DataFile::parse(bytes, read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.texts, workbook.texts);
}

// A line break inside a cell would shift every line after it, so the encoder writes a blank in its
// place. Quotes come back unchanged, but line breaks are lost for good.
void TestDataFile::quotesAndLineBreaksDoNotBreakTheFile()
{
    Workbook workbook = workbookWithPages({QStringLiteral("\"特別\"組")});
    workbook.students[0][0].name = QStringLiteral("名前\"あだ名\"");
    workbook.students[0][1].name = QStringLiteral("二行\r\nの名前");
    workbook.students[0][2].number = 7;
    // The lone CR after a, the lone CR after b, the CR LF pair after it and the LF after c give
    // one blank each, so the name reads back as a, one blank, b, two blanks, c, one blank and the
    // quote.
    workbook.students[0][3].name = QStringLiteral("a\rb\r\r\nc\n\"");
    workbook.headers[0][3] = QStringLiteral("\"A\"");
    workbook.texts[0] = QStringLiteral("一行目\n二行目");

    QByteArray bytes;
    QVERIFY(DataFile::encode(workbook, bytes).ok);
    // Exactly the line ends of the layout, 103 for one page. One more would mean that a break from
    // a cell had reached the file.
    QCOMPARE(bytes.count('\n'), 52 + 51);

    Workbook read;
    QCOMPARE(DataFile::parse(bytes, read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.tabNames, workbook.tabNames);
    QCOMPARE(read.students[0][0].name, QStringLiteral("名前\"あだ名\""));
    QCOMPARE(read.students[0][1].name, QStringLiteral("二行 の名前"));
    QCOMPARE(read.students[0][2].number, 7);
    QCOMPARE(read.students[0][3].name, QStringLiteral("a b  c \""));
    QCOMPARE(read.headers[0][3], QStringLiteral("\"A\""));
    QCOMPARE(read.texts[0], QStringLiteral("一行目 二行目"));
}

void TestDataFile::lineEndings()
{
    // LF alone, CR LF, and a lone CR (dropped) in one file.
    QString text = QStringLiteral("\"1組\"\n") + widthLine + QStringLiteral("\r\n");
    text += QStringLiteral("a\rb\n");
    // The line with the lone CR is the first text; 49 empty ones complete the 50, so the heading
    // comes where the reader expects it.
    text += emptyLines(TextRows - 1);
    text += defaultHeadingLine + QStringLiteral("\n");
    text += QStringLiteral("5,\"生徒\",2,2,-1,-1,-1,-1,1,1,1,1,1\r\n");
    Workbook read;
    QCOMPARE(DataFile::parse(sjis(text), read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.texts[0], QStringLiteral("ab"));
    QCOMPARE(read.students[0][0].number, 5);
    QCOMPARE(read.students[0][0].name, QStringLiteral("生徒"));

    // A line far longer than any buffer reads whole.
    const QString longText(100000, u'あ');
    Workbook longRead;
    // The two blank lines take the places of names and widths, which makes the long line the first
    // text. Each of its characters takes two bytes in Shift-JIS, so it is 200,000 bytes long.
    QCOMPARE(DataFile::parse(sjis(QStringLiteral("\n\n") + longText + u'\n'), longRead).outcome,
             DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(longRead.texts[0], longText);
}

// Files that end early or have lines of odd length are still read without error: whatever a file
// does not give keeps its default. The columns hold what is expected of the first page.
void TestDataFile::tolerantReading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<QString>("heading4");
    QTest::addColumn<int>("firstNumber");

    // Even an empty file resets the workbook, so the width is 35 and not 0. With no page the
    // heading and number columns are not looked at.
    QTest::newRow("empty file") << QByteArray() << 0 << 35 << QString() << -1;
    QTest::newRow("names only") << sjis(QStringLiteral("\"1組\",\"2組\"")) << 2 << 35 << "重み"
                                << -1;
    QTest::newRow("short width line keeps the other defaults")
        << fileOf({QStringLiteral("\"1組\""), QStringLiteral("40,120")}) << 1 << 40 << "重み" << -1;
    // The row has three of its 13 fields and is skipped whole, so even the number 3, which could
    // be read, is not stored.
    QTest::newRow("short row passed over")
        << fileOf(QStringList{QStringLiteral("\"1組\""), widthLine} + textSection() +
                  QStringList{defaultHeadingLine, QStringLiteral("3,\"生徒\",1")})
        << 1 << 35 << "重み" << -1;
    QTest::newRow("row with 14 fields uses 13")
        << fileOf(QStringList{QStringLiteral("\"1組\""), widthLine} + textSection() +
                  QStringList{defaultHeadingLine,
                              QStringLiteral("3,\"生徒\",1,-1,-1,-1,-1,-1,1,1,1,1,1,extra")})
        << 1 << 35 << "重み" << 3;
    // The fifth field lands at index 4 in place of the default heading, and index 5 stays empty.
    QTest::newRow("heading of five fields")
        << fileOf(QStringList{QStringLiteral("\"1組\""), widthLine} + textSection() +
                  QStringList{QStringLiteral("\"a\",\"b\",\"c\",\"d\",\"e\"")})
        << 1 << 35 << "e" << -1;
    // Three names but one section: pages two and three exist with default contents, which the
    // check of the last page's row 49 confirms.
    QTest::newRow("fewer sections than pages")
        << fileOf(QStringList{QStringLiteral("\"1組\",\"2組\",\"3組\""), widthLine} +
                  textSection() +
                  QStringList{defaultHeadingLine,
                              QStringLiteral("9,\"生徒\",1,-1,-1,-1,-1,-1,1,1,1,1,1")})
        << 3 << 35 << "重み" << 9;
    // These lines follow the only page's 50 rows, where a second page's heading would stand. Being
    // blank they are no error, unlike a real heading in that place.
    QTest::newRow("blank lines after the last section")
        << fileOf(QStringList{QStringLiteral("\"1組\""), widthLine} + textSection() +
                  QStringList{defaultHeadingLine} + emptyRows() + QStringList{QString(), QString()})
        << 1 << 35 << "重み" << -1;
}

void TestDataFile::tolerantReading()
{
    QFETCH(QByteArray, file);
    QFETCH(int, pages);
    QFETCH(int, firstWidth);
    QFETCH(QString, heading4);
    QFETCH(int, firstNumber);

    Workbook read;
    const DataFile::ReadResult result = DataFile::parse(file, read);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.pageCount(), pages);
    QCOMPARE(read.columnWidths[0], firstWidth);
    // No case gives a thirteenth width, or gives it other than 50, so it must have the default
    // throughout.
    QCOMPARE(read.columnWidths[12], 50);
    if (pages > 0) {
        QCOMPARE(read.headers[0][4], heading4);
        QCOMPARE(read.headers[0][5], QString());
        QCOMPARE(read.students[0][0].number, firstNumber);
        QCOMPARE(read.students[pages - 1][49].number, -1);
        QCOMPARE(read.students[pages - 1][49].name, QString());
    }
}

// Each file breaks one stage of the read, and the message must name that stage. Page numbers in
// these messages count from 0.
void TestDataFile::failingStages_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QStringList start =
        QStringList{QStringLiteral("\"1組\",\"2組\""), widthLine} + textSection();
    QTest::newRow("width that is not a number")
        << fileOf({QStringLiteral("\"1組\""), QStringLiteral("35,abc")})
        << "セル幅の読み込みでエラーを起こしました。";
    // A line with too few widths is accepted, but a width beyond the thirteenth has no column to
    // go to and fails the read.
    QTest::newRow("fourteenth width")
        << fileOf({QStringLiteral("\"1組\""), widthLine + QStringLiteral(",50")})
        << "セル幅の読み込みでエラーを起こしました。";
    QTest::newRow("bad number on the first page")
        << fileOf(start + QStringList{defaultHeadingLine,
                                      QStringLiteral("x,\"生徒\",1,-1,-1,-1,-1,-1,1,1,1,1,1")})
        << "0ページのデータの読み込みでエラーを起こしました。";
    // The first page is complete with its 50 rows, so the next heading and row belong to page
    // index 1, the number in the message.
    QTest::newRow("bad weight on the second page")
        << fileOf(start + QStringList{defaultHeadingLine} + emptyRows() +
                  QStringList{defaultHeadingLine,
                              QStringLiteral("1,\"生徒\",1,-1,-1,-1,-1,-1,1,1,1,1,heavy")})
        << "1ページのデータの読み込みでエラーを起こしました。";
    // Two names give page indexes 0 and 1; the third heading would be for index 2.
    QTest::newRow("heading of a page beyond the last")
        << fileOf(start + QStringList{defaultHeadingLine} + emptyRows() +
                  QStringList{defaultHeadingLine} + emptyRows() + QStringList{defaultHeadingLine})
        << "2ページのヘッダーの読み込みでエラーを起こしました。";
    // The blank names line gives no pages. The third blank line and 49 more are the texts, and the
    // blank heading is let through, so the failure comes with the full row, as data of page 0.
    QTest::newRow("full row of a page beyond the last")
        << fileOf(QStringList{QString(), widthLine, QString()} + textSection(TextRows - 1) +
                  QStringList{QString()} + emptyRows(1))
        << "0ページのデータの読み込みでエラーを起こしました。";
    // The number fits a 32-bit integer, so it is turned down as a width and not because it cannot
    // be converted.
    QTest::newRow("width near the integer limit")
        << fileOf({QStringLiteral("\"1組\""), QStringLiteral("35,2147483647")})
        << "セル幅の読み込みでエラーを起こしました。";
    QTest::newRow("negative width") << fileOf({QStringLiteral("\"1組\""), QStringLiteral("35,-5")})
                                    << "セル幅の読み込みでエラーを起こしました。";
    // Single precision ends near 3.4E38. The total has to fail here instead of being stored as
    // infinity.
    QTest::newRow("total beyond single precision")
        << fileOf(start + QStringList{defaultHeadingLine,
                                      QStringLiteral("1,\"生徒\",1E39,-1,-1,-1,-1,-1,1,1,1,1,1")})
        << "0ページのデータの読み込みでエラーを起こしました。";
}

void TestDataFile::failingStages()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    Workbook read;
    const DataFile::ReadResult result = DataFile::parse(file, read);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::Failed);
    // A failure at a known stage gives two lines, the stage and then the file. A file that could
    // not be opened gets a single line, as unreadableFileFailsBeforeAnyStage() checks.
    QCOMPARE(DataFile::failureMessage(QStringLiteral("/home/先生/x.dat"), result.stage),
             message + QStringLiteral("\n/home/先生/x.dat は、トビラコの名簿のファイルとして"
                                      "読み込めませんでした。"));
}

// A failing read is not rolled back once the tables are rebuilt: the workbook then holds the new
// file up to the point of failure and nothing of the old document.
void TestDataFile::failedReadKeepsWhatWasReadBefore()
{
    const QStringList lines =
        QStringList{QStringLiteral("\"1組\",\"2組\""), QStringLiteral("36,101")} + textSection() +
        QStringList{defaultHeadingLine, QStringLiteral("4,\"先の生徒\",1,-1,-1,-1,-1,-1,1,1,1,1,1"),
                    QStringLiteral("5,\"途中\",1,bad,-1,-1,-1,-1,1,1,1,1,1")};
    Workbook read = workbookWithPages({QStringLiteral("古い組")});
    read.students[0][0].name = QStringLiteral("古い生徒");
    QCOMPARE(DataFile::parse(fileOf(lines), read).outcome, DataFile::ReadResult::Outcome::Failed);
    QCOMPARE(read.tabNames, (QStringList{QStringLiteral("1組"), QStringLiteral("2組")}));
    QCOMPARE(read.columnWidths[0], 36);
    QCOMPARE(read.columnWidths[2], 50);
    QCOMPARE(read.students[0][0].name, QStringLiteral("先の生徒"));
    QCOMPARE(read.students[0][1].number, 5); // the failing row is partly stored
    QCOMPARE(read.students[1][0], Student());
}

void TestDataFile::garbageNeverBreaksTheWorkbook()
{
    // Random mixtures of the characters that matter to the reader, and of arbitrary bytes:
    // every read ends as read or failed, with the tables matching the page names.
    const QByteArray alphabet =
        QByteArray("\",,, \r\n\n0123456789-$.Ee") + sjis(QStringLiteral("組あ"));
    // A fixed seed gives the same 300 files on each run, so a failure can be repeated.
    QRandomGenerator random(1215);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int length = random.bounded(1, 6000);
        // One round in three draws from all 256 byte values. The others draw single bytes from the
        // alphabet, in which commas stand three times and two-byte characters can come apart.
        const bool arbitrary = round % 3 == 0;
        for (int i = 0; i < length; ++i)
            bytes.append(arbitrary ? char(random.bounded(256))
                                   : alphabet[random.bounded(int(alphabet.size()))]);
        Workbook workbook;
        const DataFile::ReadResult result = DataFile::parse(bytes, workbook);
        QVERIFY(result.outcome != DataFile::ReadResult::Outcome::NotFound);
        // Names, students and headings must agree in number whether the read succeeded or not,
        // because code that walks the names indexes the other two with the same page.
        QCOMPARE(workbook.pageCount(), workbook.tabNames.size());
        QCOMPARE(workbook.headers.size(), workbook.tabNames.size());
    }
}

void TestDataFile::missingFileChangesNothing()
{
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    workbook.students[0][0].name = QStringLiteral("残る");
    const QString path = dir.filePath(QStringLiteral("none.dat"));
    const DataFile::ReadResult result = DataFile::read(path, workbook);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::NotFound);
    // Tells the caller that the document in memory is still the old one and was not emptied for a
    // new one.
    QVERIFY(!result.workbookReset);
    QCOMPARE(workbook.students[0][0].name, QStringLiteral("残る"));
    QCOMPARE(DataFile::notFoundMessage(path), path + QStringLiteral(" が見つかりません。"));
}

void TestDataFile::unreadableFileFailsBeforeAnyStage()
{
    // A folder exists under the name but cannot be read as a file.
    const QString path = dir.filePath(QStringLiteral("folder.dat"));
    // Opening a folder as a file fails whatever the user's permissions are, which a file without
    // read permission would not do for root.
    QVERIFY(QDir().mkpath(path));
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    const DataFile::ReadResult result = DataFile::read(path, workbook);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::Failed);
    QCOMPARE(DataFile::failureMessage(path, result.stage),
             path + QStringLiteral(" の読み込みでエラーを起こしました。"));
    QCOMPARE(workbook.tabNames, QStringList{QStringLiteral("1組")});
}

// A text that Shift-JIS cannot hold fails the whole save instead of being replaced by some other
// character. The file on disk stays as it was, and the message tells where the character is.
void TestDataFile::unencodableTextRefusesTheSave()
{
    const QString path = dir.filePath(QStringLiteral("emoji.dat"));
    const QByteArray old = "old contents";
    QVERIFY(writeFile(path, old));

    Workbook workbook = workbookWithPages({QStringLiteral("1組"), QStringLiteral("2組")});
    workbook.students[1][4].name = QStringLiteral("えがお😀さん");
    const DataFile::WriteResult result = DataFile::write(path, workbook);
    QVERIFY(!result.ok);
    // Messages count rows from 1, so index 4 is the fifth row; the page is given by its name.
    QVERIFY2(result.message.contains(QStringLiteral("「2組」ページの5行目")),
             qPrintable(result.message));
    QVERIFY(result.message.contains(QStringLiteral("😀")));
    QCOMPARE(readFile(path), old);

    // The name has to be cleared first, or the save would still fail because of it and the text
    // would not be what is reported.
    workbook.students[1][4].name.clear();
    workbook.texts[2] = QStringLiteral("🎉");
    const DataFile::WriteResult text = DataFile::write(path, workbook);
    QVERIFY(!text.ok);
    QVERIFY(text.message.contains(QStringLiteral("テキストページの3行目")));
    QCOMPARE(readFile(path), old);
}

void TestDataFile::failedWriteLeavesOldFileIntact()
{
    const QString path = dir.filePath(QStringLiteral("full.dat"));
    const QByteArray old = "old contents";
    QVERIFY(writeFile(path, old));

    // Declared outside the block so that it outlives the limit, and the checks below run with the
    // limit lifted.
    DataFile::WriteResult result;
    {
        // Fifty default rows of 34 bytes, line ends included, make 1700 bytes, so the file is
        // larger than the 1000 allowed here.
        FileSizeLimit fullDisk(1000);
        result = DataFile::write(path, workbookWithPages({QStringLiteral("1組")}));
    }

    QVERIFY(!result.ok);
    QVERIFY(result.message.contains(QStringLiteral("full.dat")));
    QCOMPARE(readFile(path), old);
    // The pattern would also match a temporary file named after the target, so a failed write must
    // have cleaned up after itself.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("full.dat*")}, QDir::Files),
             QStringList{QStringLiteral("full.dat")});

    // A folder that does not exist.
    QVERIFY(!DataFile::write(dir.filePath(QStringLiteral("no/such/folder.dat")), Workbook()).ok);
}

// Nothing that is not a regular file is opened: a named pipe would wait for a writer for good, a
// device would give bytes without end.
void TestDataFile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("link to a named pipe") << "link";
}

void TestDataFile::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QString path = kind;
    // The device row gives its own path and needs no preparation. The other two kinds are labels,
    // and both build a pipe.
    if (kind != QLatin1String("/dev/zero")) {
        const QString fifo = dir.filePath(QStringLiteral("pipe.dat"));
        // The folder is shared by the rows, and mkfifo() fails on a name that exists. When there
        // is nothing to remove, the result is simply ignored.
        QFile::remove(fifo);
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        path = fifo;
        if (kind == QLatin1String("link")) {
            path = dir.filePath(QStringLiteral("link.dat"));
            QFile::remove(path);
            // The link itself looks harmless; the check has to follow it to the pipe it points to,
            // or the read would hang there.
            QVERIFY(QFile::link(fifo, path));
        }
    }
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    const DataFile::ReadResult result = DataFile::read(path, workbook);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::Failed);
    QCOMPARE(DataFile::failureMessage(path, result.stage),
             path + QStringLiteral(" の読み込みでエラーを起こしました。"));
    QCOMPARE(workbook.tabNames, QStringList{QStringLiteral("1組")});
}

// A file is read whole: one larger than the memory could hold is refused before it is opened.
void TestDataFile::fileBeyondTheMemoryIsRefusedUnread()
{
    const QString path = dir.filePath(QStringLiteral("huge.dat"));
    QFile huge(path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(qint64(4) << 30)); // sparse: takes no disk
    huge.close();
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    // The probe reports 1 GiB, a quarter of the file's size, so the outcome does not depend on the
    // memory of the machine that runs the test.
    Memory::setProbe([] { return std::optional<qint64>(qint64(1) << 30); });
    const DataFile::ReadResult result = DataFile::read(path, workbook);
    // The probe is shared by the whole process. It is taken back before the comparisons, because a
    // failing QCOMPARE returns at once and would leave it set for the tests that follow.
    Memory::setProbe(nullptr);
    QFile::remove(path);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::TooLarge);
    QVERIFY(!result.workbookReset);
    QCOMPARE(workbook.tabNames, QStringList{QStringLiteral("1組")});
    QVERIFY(DataFile::tooLargeMessage(path).contains(path));
}

// A first line that names more pages than the machine can build is refused before the tables
// are built.
void TestDataFile::pageCountBeyondTheMemoryIsRefused()
{
    QStringList names;
    for (int page = 0; page < 10000; ++page)
        names << QStringLiteral("\"%1\"").arg(page);
    // The file is nothing but the names line, so its own size is small; what is costly is the ten
    // thousand pages it asks for.
    const QByteArray file = fileOf({names.join(u',')});
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    // 10 MiB over 10,000 pages is about 1048 bytes a page, or 20 for each of 50 students, while a
    // total and five weights alone take 24.
    Memory::setProbe([] { return std::optional<qint64>(qint64(10) << 20); });
    const DataFile::ReadResult result = DataFile::parse(file, workbook);
    Memory::setProbe(nullptr);
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::Failed);
    QCOMPARE(DataFile::failureMessage(QStringLiteral("x.dat"), result.stage),
             QStringLiteral("タブ名の読み込みでエラーを起こしました。\n"
                            "x.dat は、トビラコの名簿のファイルとして読み込めませんでした。"));
    // The refusal comes before the reset, so unlike a failure further down the file it leaves the
    // old document whole.
    QVERIFY(!result.workbookReset);
    QCOMPARE(workbook.tabNames, QStringList{QStringLiteral("1組")});

    // With the memory there, ten thousand pages are read.
    QCOMPARE(DataFile::parse(file, workbook).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(workbook.pageCount(), 10000);
}

void TestDataFile::nulInsideARowIsABlank()
{
    QByteArray file = fileOf(
        QStringList{QStringLiteral("\"1組\""), widthLine} + textSection() +
        QStringList{defaultHeadingLine, QStringLiteral("3,\"生徒X\",1,-1,-1,-1,-1,-1,1,1,1,1,1")});
    // The file is built with an X as placeholder, which then becomes the NUL. The array is made by
    // count because a literal would be taken as an empty string.
    file.replace(sjis(QStringLiteral("X")), QByteArray(1, '\0'));
    Workbook read;
    QCOMPARE(DataFile::parse(file, read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.students[0][0].number, 3);
    // The blank stands inside the quotes and so stays part of the name, and the fields after it
    // are read normally.
    QCOMPARE(read.students[0][0].name, QStringLiteral("生徒 "));
}

// A byte that does not decode (here a lone first byte before the line end) is written back as
// it was read, and the file can still be saved.
void TestDataFile::undecodableBytesSurviveASave()
{
    Workbook book = workbookWithPages({QStringLiteral("1組")});
    book.students[0][0].number = 3;
    book.students[0][0].name = QStringLiteral("NAME");
    book.texts[0] = QStringLiteral("TEXT");
    QByteArray bytes;
    QVERIFY(DataFile::encode(book, bytes).ok);
    // The next byte is the closing quote, which cannot be the second half of a two-byte character.
    // The reader must not swallow it with the 0x81, or the name would run on into the total.
    bytes.replace("NAME", "abc\x81");
    bytes.replace("TEXT", "\x82");
    Workbook read;
    QCOMPARE(DataFile::parse(bytes, read).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(read.students[0][0].number, 3);
    QByteArray written;
    QVERIFY(DataFile::encode(read, written).ok);
    // Comparing whole files shows that the odd bytes are kept and also that nothing around them
    // has moved.
    QCOMPARE(written, bytes);
}

// Whatever a text cell holds at its ends comes back: blanks, quotes, control characters.
void TestDataFile::textCellsReadBackExactly()
{
    // Blanks at either end, quotes that look like a quoted field, a control character and a tab:
    // each would be changed if text lines were trimmed, unquoted or split like roster rows.
    const QStringList texts{QStringLiteral(" a"),       QStringLiteral("a "),
                            QStringLiteral("\"x\""),    QStringLiteral("\"a\",\"b\""),
                            QStringLiteral("末尾\x1a"), QStringLiteral("\t字下げ")};
    Workbook book = workbookWithPages({QStringLiteral("1組")});
    for (int i = 0; i < texts.size(); ++i)
        book.texts[i] = texts[i];
    QByteArray bytes;
    QVERIFY(DataFile::encode(book, bytes).ok);
    Workbook read;
    QCOMPARE(DataFile::parse(bytes, read).outcome, DataFile::ReadResult::Outcome::Ok);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(read.texts[i], texts[i]);
}

void TestDataFile::fullDiskIsToldInPlainWords()
{
    const QString path = dir.filePath(QStringLiteral("full.dat"));
    DataFile::WriteResult result;
    {
        FileSizeLimit fullDisk(100);
        result = DataFile::write(path, workbookWithPages({QStringLiteral("1組")}));
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QStringLiteral("full.dat")), qPrintable(result.message));
    // The word searched for means unknown. It would show that the system's vague wording had
    // reached the user instead of the program's own reason.
    QVERIFY2(!result.message.contains(QStringLiteral("未知")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QStringLiteral("大きすぎて")), qPrintable(result.message));
    // A full disk cannot easily be produced here, so the mapping is asked directly: ENOSPC gets a
    // sentence of the program's own, while EACCES passes the given text through.
    QCOMPARE(AtomicFile::reasonFor(ENOSPC, QStringLiteral("未知のエラー")),
             QStringLiteral("ディスクに空きがありません。"));
    QCOMPARE(AtomicFile::reasonFor(EACCES, QStringLiteral("許可がありません")),
             QStringLiteral("許可がありません"));
}

// A file far larger than the pieces it is written in comes out whole; a character Shift-JIS
// cannot hold on its last page, found after many pieces were written, still leaves the old
// file as it was and nothing beside it.
void TestDataFile::largeFileWrittenInPieces_data()
{
    QTest::addColumn<bool>("holdable");
    QTest::newRow("every character held") << true;
    QTest::newRow("the last name not held") << false;
}

void TestDataFile::largeFileWrittenInPieces()
{
    QFETCH(bool, holdable);
    // A folder of its own, so that the listing below, hidden files included, must show exactly one
    // name.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.dat"));
    const QByteArray old = "old contents";
    QVERIFY(writeFile(path, old));

    QStringList names;
    for (int page = 0; page < 100; ++page)
        names << QStringLiteral("%1組").arg(page + 1);
    Workbook workbook = workbookWithPages(names);
    for (RosterPage& page : workbook.students) {
        for (int row = 0; row < RosterRows; ++row)
            page[row].name = QStringLiteral("生徒の名前%1").arg(row);
    }
    if (!holdable)
        workbook.students[99][49].name = QStringLiteral("えがお😀さん");

    const DataFile::WriteResult result = DataFile::write(path, workbook);
    QCOMPARE(result.ok, holdable);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"large.dat"});
    if (!holdable) {
        QVERIFY(result.message.contains(QStringLiteral("「100組」ページの50行目")));
        QCOMPARE(readFile(path), old);
        return;
    }
    QByteArray whole;
    QVERIFY(DataFile::encode(workbook, whole).ok);
    // Guards the premise of the test. The rows alone take about 229,000 bytes, 100 pages of 2,290
    // each, against the 196,608 asked for; with shorter names the file could shrink to too few
    // pieces.
    QVERIFY(whole.size() > 3 * 64 * 1024);
    QCOMPARE(readFile(path), whole);
}

// Files that are read as bytes, and files with what only the general rule reads right (a NUL,
// a lone CR, the control codes the converter exchanges): every one must read as the general
// rule reads it, failures and what they leave included.
void TestDataFile::readingAsBytesMatchesTheGeneralRule_data()
{
    QTest::addColumn<QByteArray>("file");

    const QStringList start =
        QStringList{QStringLiteral("\"1組\",\"2組\""), widthLine} + textSection();
    auto rowsFile = [&start](const QStringList& rows) {
        return fileOf(start + QStringList{defaultHeadingLine} + rows);
    };
    // Puts raw bytes in place of a complete row. They could not go through fileOf(), which encodes
    // text and so cannot give a lone first byte on purpose.
    auto withBytes = [&rowsFile](const QByteArray& row) {
        return rowsFile({QStringLiteral("1,\"X\",1,-1,-1,-1,-1,-1,1,1,1,1,1")})
            .replace("1,\"X\",1,-1,-1,-1,-1,-1,1,1,1,1,1", row);
    };

    Workbook written = workbookWithPages({QStringLiteral("1組"), QStringLiteral("ｶﾀｶﾅ\"組\"")});
    written.headers[1][3] = QStringLiteral("発表, \"回数\"");
    written.texts[4] = QStringLiteral("  今日の問題, \"その1\"  ");
    for (int row = 0; row < RosterRows; ++row) {
        // Odd and even rows go to different pages, so each page alternates between filled rows and
        // default ones, and the set value and weight wander through all five places.
        Student& student = written.students[row % 2][row];
        student.number = row + 1;
        // Every third name, from row 0 on, is a number within quotes, which the file holds with
        // the quotes doubled.
        student.name =
            row % 3 ? QStringLiteral("生徒 %1").arg(row) : QStringLiteral("\"%1\"").arg(row);
        student.values[row % 5 + 1] = row * 1000 - 7;
        student.weights[row % 5 + 1] = float(row) / 7.0f;
        student.total = float(row) * 0.3f;
    }
    QByteArray writtenFile;
    QVERIFY(DataFile::encode(written, writtenFile).ok);
    QTest::newRow("a file the program wrote") << writtenFile;

    // Signs, leading zeros, two ways to write hexadecimal, both ends of the 32-bit range and a
    // decimal just below the limit of single precision. The test asks that both readers take them
    // alike.
    QTest::newRow("numbers in every form the conversions take")
        << rowsFile({QStringLiteral("$1F,\"a\",1E3,0x10,+3,-0,0000000001,2147483647,.5,-.5,1e-3,"
                                    "0.1000000000000000055511151231257827,1"),
                     QStringLiteral("-2147483648,\"b\",\"5\",1,1,1,1,1,3.40282e38,1,1,1,1")});
    QTest::newRow("blanks and tabs around fields")
        << rowsFile({QStringLiteral(" 3 ,\t\"名前\" ,1 , -1,-1,-1,-1,-1,1,1,1,1,1 ")});
    // Both rows have a fourteenth, empty field, once from a trailing comma and once from an empty
    // pair of quotes.
    QTest::newRow("unquoted names, empty and trailing fields")
        << rowsFile({QStringLiteral("4,ｶﾀｶﾅ,1,-1,-1,-1,-1,-1,1,1,1,1,1,"),
                     QStringLiteral("5,,1,-1,-1,-1,-1,-1,1,1,1,1,1,\"\"")});
    QTest::newRow("a full-width digit stops the read")
        << rowsFile({QStringLiteral("３,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1")});
    // One more than 2147483647, which the row of number forms above uses as a valid value.
    QTest::newRow("an integer past 32 bits stops the read")
        << rowsFile({QStringLiteral("2147483648,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1")});
    QTest::newRow("a lone first byte before a comma and a quote")
        << withBytes(QByteArrayLiteral("1,\"ab\x81\",1\x81,-1,-1,-1,-1,-1,1,1,1,1,1"));
    QTest::newRow("no line end after the last line")
        << rowsFile({QStringLiteral("6,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1")}).chopped(2);
    // Only the final LF is cut off, so the CR of the heading line is the last byte of the file.
    QTest::newRow("a CR ending the file") << rowsFile({}).chopped(1);
    // The literal macro takes its length from the array, so the bytes after the NUL are kept;
    // building the array from a plain char pointer would end it there.
    QTest::newRow("a NUL in a name")
        << withBytes(QByteArrayLiteral("1,\"a\0b\",1,-1,-1,-1,-1,-1,1,1,1,1,1"));
    QTest::newRow("a NUL between fields")
        << withBytes(QByteArrayLiteral("1\0,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1"));
    QTest::newRow("a CR inside a line")
        << withBytes(QByteArrayLiteral("1\r2,\"a\r\",1,-1,-1,-1,-1,-1,1,1,1,1,1"));
    // A shortcut that took all bytes up to 0x20 as blanks and no others would be wrong twice: this
    // code above that range counts as one, and 0x1A below it does not.
    QTest::newRow("0x7F, read as a blank")
        << withBytes(QByteArrayLiteral("1\x7F,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1"));
    QTest::newRow("0x1A, read as no blank")
        << withBytes(QByteArrayLiteral("1,\x1A\x1C\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1"));

    // Rows a step away from the written form, which are split by the rule instead.
    QTest::newRow("rows nearly as written") << rowsFile(
        {QStringLiteral("7,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1,"),
         QStringLiteral("8,\"a\"b,1,-1,-1,-1,-1,-1,1,1,1,1,1"),
         QStringLiteral("9,\"a\"\"b\",1,-1,-1,-1,-1,-1,1,1,1,1,1"),
         QStringLiteral("10,\"a,b\",1,-1,-1,-1,-1,-1,1,1,1,1"),
         QStringLiteral("1234567890,\"a\",1.5e1,-1,-1,-1,-1,-1,1,1,1,1,1"),
         QStringLiteral("12,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1 "),
         QStringLiteral("13,\"a\",1,-1,-1,-1,-1,-\t1,1,1,1,1,1"),
         QStringLiteral("14,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,\"1\""), QStringLiteral("15,\"a")});
    QTest::newRow("an empty total stops the read")
        << rowsFile({QStringLiteral("7,\"a\",,-1,-1,-1,-1,-1,1,1,1,1,1")});
    QTest::newRow("a word for a weight stops the read")
        << rowsFile({QStringLiteral("7,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,x")});
    // A roster line past the last page fails, and only a line that is one: a section without a
    // page is read up to its first whole row.
    QStringList beyondTheLastPage = QStringList{QStringLiteral("\"1組\""), widthLine} +
                                    textSection() + QStringList{defaultHeadingLine};
    for (int row = 1; row <= RosterRows; ++row)
        beyondTheLastPage << QStringLiteral("%1,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1").arg(row);
    // The single page is used up by its 50 rows. The blank line then stands for a heading, and the
    // row after it has 12 fields, so it is passed over.
    beyondTheLastPage << QString() << QStringLiteral("1,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1");
    QTest::newRow("a row short of a field past the last page") << fileOf(beyondTheLastPage);
    // Added only after the previous case has taken its bytes, so the two files differ in just this
    // line of 13 fields, the one that makes the read fail.
    beyondTheLastPage << QStringLiteral("2,\"a\",1,-1,-1,-1,-1,-1,1,1,1,1,1");
    QTest::newRow("a whole row past the last page") << fileOf(beyondTheLastPage);
}

void TestDataFile::readingAsBytesMatchesTheGeneralRule()
{
    QFETCH(QByteArray, file);
    Workbook asBytes;
    Workbook general;
    const DataFile::ReadResult fast = DataFile::parse(file, asBytes);
    // parseExact() is the yardstick. Each reader fills a workbook of its own, so what a failed
    // read leaves behind can be compared as well as the outcome and the stage.
    const DataFile::ReadResult exact = DataFile::parseExact(file, general);
    QCOMPARE(fast.outcome, exact.outcome);
    QCOMPARE(fast.stage, exact.stage);
    QCOMPARE(fast.workbookReset, exact.workbookReset);
    QCOMPARE(asBytes.tabNames, general.tabNames);
    QCOMPARE(asBytes.columnWidths, general.columnWidths);
    QCOMPARE(asBytes.texts, general.texts);
    QCOMPARE(asBytes.headers, general.headers);
    // Students are compared one by one, so that a difference is reported with its page, row and
    // names. The page counts are known to agree from the names compared above.
    for (qsizetype page = 0; page < general.pageCount(); ++page) {
        for (int row = 0; row < RosterRows; ++row) {
            const Student& a = asBytes.students[page][row];
            const Student& b = general.students[page][row];
            QVERIFY2(a == b, qPrintable(QStringLiteral("page %1 row %2: %3 / %4")
                                            .arg(page)
                                            .arg(row)
                                            .arg(a.name, b.name)));
        }
    }
}

// Decimals are formatted once each and remembered: many values, more than are remembered at a
// time and repeated out of order, must each come out in their own form and read back.
void TestDataFile::everyDecimalWrittenInItsOwnForm()
{
    QRandomGenerator random(20261216);
    QList<float> values;
    for (int i = 0; i < 300; ++i) {
        const quint32 bits = random.generate();
        float value;
        // Copies the random bits into the float, which reaches values of any magnitude and sign
        // that ordinary random decimals would hardly give.
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaN are replaced, since a NaN is not equal even to itself and would spoil
        // the comparison at the end. The other two values of each round are exact eighths and
        // seven numbers that keep returning.
        values << (std::isfinite(value) ? value : float(i)) << float(i) / 8 << float(i % 7) * 0.3f;
    }
    // 300 rounds of three give 900 values. A page takes 50 rows of six decimals, 300 in all, so
    // 900 / 300 + 1 = 4 pages have 1200 places.
    const int pages = int(values.size() / (RosterRows * (ValueCount + 1))) + 1;
    QStringList names;
    for (int page = 0; page < pages; ++page)
        names << QString::number(page);
    Workbook book = workbookWithPages(names);
    qsizetype next = 0;
    for (int page = 0; page < pages; ++page) {
        for (Student& student : book.students[page]) {
            // The remainder starts the list again after 900 values, so the last 300 places repeat
            // the first ones long after they were formatted.
            student.total = values[next++ % values.size()];
            for (int k = 1; k <= ValueCount; ++k)
                student.weights[k] = values[next++ % values.size()];
        }
    }
    QByteArray bytes;
    QVERIFY(DataFile::encode(book, bytes).ok);

    const QList<QByteArray> lines = bytes.split('\n');
    for (int page = 0; page < pages; ++page) {
        for (int row = 0; row < RosterRows; ++row) {
            const Student& student = book.students[page][row];
            const QList<QByteArray> fields =
                lines[2 + TextRows + page * (RosterRows + 1) + 1 + row].trimmed().split(',');
            QCOMPARE(QString::fromLatin1(fields[2]), NumberFormat::file(student.total));
            // The weights are the last five fields, indexes 8 to 12, behind number, name, total
            // and five values. Each is compared with a fresh call of the formatter, so a
            // remembered text used for the wrong value would show.
            for (int k = 1; k <= ValueCount; ++k)
                QCOMPARE(QString::fromLatin1(fields[7 + k]),
                         NumberFormat::file(student.weights[k]));
        }
    }
    Workbook read;
    QCOMPARE(DataFile::parse(bytes, read).outcome, DataFile::ReadResult::Outcome::Ok);
    // The texts were right; this shows in addition that they carry enough digits for each float to
    // come back exactly.
    QVERIFY(read.students == book.students);
}

QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
