/*
 * Feeds byte strings to ClassListFile::read and page rows to ClassListFile::exportPage, and
 * compares what comes back in full: outcome, message, encoding, notes and cells. Most slots are
 * driven by tables, where Qt Test runs the slot once for each row that its _data partner adds. The
 * import is judged against a set of page headings, so the same bytes can be understood differently
 * by different pages. The round-trip slots join the two directions, passing an export straight
 * back to the reader. No state is shared between slots, so they can run in any order or alone.
 */
#include "testfiles.h"

#include "core/text/ShiftJis.h"
#include "core/workbook/ClassListFile.h"

#include <QStringEncoder>
#include <QTest>

using ClassListFile::Import;

// readsBackWhatItWrites keeps whole sets of headings in its table, and a table column's type has
// to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(PageHeaders)

namespace {

// The page's headings, with a value heading of its own.
PageHeaders headings()
{
    PageHeaders page = Workbook::defaultHeaders();
    // Index 3 is the first value column, behind number, name and total. With this heading set, a
    // list column called 発表 is read as value 1.
    page[3] = QStringLiteral("発表");
    return page;
}

// The number, name, first value and first weight of a page row as read.
QString rowOf(const Import& import, int row)
{
    // value() gives an empty list for a row that does not exist, so a missing row reads as "|||"
    // while an emptied one reads as "|||1". The reference keeps the returned temporary alive until
    // the function ends.
    const QStringList& cells = import.pageRows.value(row);
    return QStringList{cells.value(NumberColumn), cells.value(NameColumn), cells.value(3),
                       cells.value(4)}
        .join(u'|');
}

// The text ends at its first zero character, so the cases that need zeros inside spell out their
// bytes instead.
QByteArray utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

QByteArray fixture(const char* name)
{
    // The slash is joined to TEST_DATA_DIR by the preprocessor, so the build has to define that
    // name as a string literal.
    return readFile(QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name));
}

// A page row of the given number and name, every value empty and every weight 1, but for the
// cells given.
QStringList pageRow(const QString& number, const QString& name, const QMap<int, QString>& cells)
{
    // Creates all the cells as empty strings at once, so that each index below can be assigned.
    // The total is left empty too.
    QStringList row(RosterColumns);
    row[NumberColumn] = number;
    row[NameColumn] = name;
    // The default weights go in before the given cells, so that a given weight wins:
    // {weightColumn(1), "2"} replaces the "1" set here.
    for (int k = 1; k <= ValueCount; ++k)
        row[weightColumn(k)] = QStringLiteral("1");
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell)
        row[cell.key()] = cell.value();
    return row;
}

} // namespace

// Class lists read into a page, and a page written out for a spreadsheet.
class TestClassList : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void emptiesTheRowsAfterTheList();
    void exportsAPage();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();
    void tellsWhatItUnderstood_data();
    void tellsWhatItUnderstood();
    void writesFormulasAsText_data();
    void writesFormulasAsText();
};

// The values streamed into a row must follow the order of the columns added here, and QFETCH finds
// them by these names. Expected rows are written in the form rowOf produces, so a list without
// values or weights gives "1|青木||1", the weight being filled in as 1.
void TestClassList::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("headingRow");
    QTest::addColumn<QStringList>("rows"); // number|name|value 1|weight 1, rows 0 on

    QTest::newRow("UTF-8, headings") << utf8(u"番号,氏名\r\n1,青木\r\n2,伊藤\r\n") << "UTF-8"
                                     << true << QStringList{"1|青木||1", "2|伊藤||1"};
    // The mark is reported in the encoding's name but must not stick to the first heading, or 番号
    // would no longer be recognised.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + utf8(u"番号,氏名\n1,青木\n") << "UTF-8 (BOM)" << true
        << QStringList{"1|青木||1"};
    QTest::newRow("Shift-JIS")
        << ShiftJis::encode(u"番号,氏名\r\n1,山田　太郎\r\n2,鈴木\r\n3,渡辺\r\n4,佐藤\r\n")
        << "Shift-JIS" << true
        << QStringList{"1|山田　太郎||1", "2|鈴木||1", "3|渡辺||1", "4|佐藤||1"};
    // With TAB as the separator a comma is ordinary text: 青木, 花子 stays one name instead of pushing
    // 花子 into the next column.
    QTest::newRow("TAB separated") << utf8(u"番号\t氏名\t発表\n7\t青木, 花子\t3\n") << "UTF-8"
                                   << true << QStringList{"7|青木, 花子|3|1"};
    // Inside quotes a doubled quote stands for one, and commas and line ends belong to the field.
    // The second student therefore spans two lines of the file and still counts as one row.
    QTest::newRow("quoted fields")
        << utf8(u"番号,氏名,発表\r\n1,\"青木 \"\"はな\"\"\",\"2\"\r\n2,\"伊藤,\r\n二郎\",\r\n")
        << "UTF-8" << true << QStringList{"1|青木 \"はな\"|2|1", "2|伊藤,\r\n二郎||1"};
    // By position, the third field goes to value 1 and passes over the page's total column. The
    // blank line at the end adds no student.
    QTest::newRow("no headings: by position") << utf8(u"1,青木,5\n2,伊藤,\n\n") << "UTF-8" << false
                                              << QStringList{"1|青木|5|1", "2|伊藤||1"};
    // 出席番号 and 名前 are accepted for number and name, ふりがな is ignored, and the weight is taken
    // although the list has no value column.
    QTest::newRow("headings by name, in any order, with other columns")
        << utf8(u"ふりがな,名前,出席番号,重み\nあおき,青木,12,0.5\n") << "UTF-8" << true
        << QStringList{"12|青木||0.5"};
    // The exported row is number, name, total 3, value 2 and weight 1.5. The value and the weight
    // must come back from behind the total, not be shifted by it.
    QTest::newRow("the page's own export")
        << ClassListFile::exportPage(headings(), {{"1", "青木", "3", "2", "1.5"}}) << "UTF-8 (BOM)"
        << true << QStringList{"1|青木|2|1.5"};
    QTest::newRow("last line without a line end, blanks around numbers")
        << utf8(u"番号,氏名\n 3 ,上田") << "UTF-8" << true << QStringList{"3|上田||1"};
    QTest::newRow("the export of a page whose value headings are blank")
        << fixture("classlist_default_page.csv") << "UTF-8 (BOM)" << true
        << QStringList{"1|青木|3|2", "2|伊藤||1"};
    QTest::newRow("one column of names under its heading")
        << utf8(u"氏名\n青木\n伊藤\n") << "UTF-8" << true << QStringList{"|青木||1", "|伊藤||1"};
    // The leading comma keeps the name in second place, so a list read by position can leave the
    // number empty.
    QTest::newRow("no headings, no numbers")
        << utf8(u",青木\n,伊藤\n") << "UTF-8" << false << QStringList{"|青木||1", "|伊藤||1"};
    QTest::newRow("code page 932 with NEC-selected and IBM codes, no headings to guess from")
        << fixture("classlist_cp932.csv") << "Shift-JIS" << true
        << QStringList{"1|髙橋　一郎||1", "2|山﨑　花子||1", "3|德永　健||1", "4|佐藤　①||1"};
    // 髙 is given by hand as the two bytes EE E0 and 橋 comes from the encoder. With so few bytes
    // and no headings, the encoding has to be settled from these two characters.
    QTest::newRow("a short code page 932 list without headings")
        << QByteArray("1,\xEE\xE0") + ShiftJis::encode(u"橋") << "Shift-JIS" << false
        << QStringList{"1|髙橋||1"};
    QTest::newRow("EUC-JP") << QByteArray("\xC8\xD6\xB9\xE6,\xBB\xE1\xCC\xBE\n"
                                          "1,\xC0\xC4\xCC\xDA\xA1\xA1\xB2\xD6\xBB\xD2\n"
                                          "2,\xB0\xCB\xC6\xA3\xA1\xA1\xC6\xF3\xCF\xBA\n")
                            << "EUC-JP" << true
                            << QStringList{"1|青木　花子||1", "2|伊藤　二郎||1"};
    // Bytes A1 to DF are half-width katakana in code page 932, so a successful decode does not
    // prove Shift-JIS. The reader has to prefer EUC-JP here.
    QTest::newRow("EUC-JP that also decodes as code page 932")
        << QByteArray("1,\xB0\xCB\xC6\xA3\xA1\xA1\xC6\xF3\xCF\xBA\n"
                      "2,\xC0\xC4\xCC\xDA\xA1\xA1\xB2\xD6\xBB\xD2\n")
        << "EUC-JP" << false << QStringList{"1|伊藤　二郎||1", "2|青木　花子||1"};
    // The opposite case: real half-width katakana must not be taken for EUC-JP. ﾌﾘｶﾞﾅ is no name
    // heading, so the students have a number and an empty name.
    QTest::newRow("half-width katakana in code page 932")
        << ShiftJis::encode(u"番号,ﾌﾘｶﾞﾅ\n1,ｱｵｷ ﾊﾅｺ\n2,ｲﾄｳ ｼﾞﾛｳ\n") << "Shift-JIS" << true
        << QStringList{"1|||1", "2|||1"};
    QTest::newRow("a spreadsheet's Unicode text: UTF-16 with a byte-order mark, TABs")
        << fixture("classlist_unicode_text.txt") << "UTF-16 (BOM)" << true
        << QStringList{"1|青木|3|1", "2|伊藤 二郎||1"};
    // The encoder writes the byte-order mark itself. The reported name is "UTF-16 (BOM)" and does
    // not mention the byte order.
    QTest::newRow("UTF-16, big-endian")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)
                          .encode(u"番号\t氏名\n5\t上田\n"))
        << "UTF-16 (BOM)" << true << QStringList{"5|上田||1"};
    QTest::newRow("a title line, Ｎｏ．, family and given names, full-width digits")
        << fixture("classlist_teacher.csv") << "Shift-JIS" << true
        << QStringList{"1|青木 花子||1", "2|伊藤 二郎||1"};
    // A family name without a given name must not gain a trailing blank, and the full-width １２ is
    // stored as the plain digits 12.
    QTest::newRow("No., only a family name, a full-width value")
        << utf8(u"No.,姓,発表\n1,青木,１２\n") << "UTF-8" << true << QStringList{"1|青木|12|1"};
    // The name goes in with U+301C and comes out with U+FF5E, the character that code page 932
    // uses for the same sign.
    QTest::newRow("a wave dash in its code page 932 form")
        << utf8(u"番号,氏名\n1,青木〜はな\n") << "UTF-8" << true << QStringList{"1|青木～はな||1"};
}

void TestClassList::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(bool, headingRow);
    QFETCH(QStringList, rows);

    const Import import = ClassListFile::read(bytes, headings());
    // Checked first, so that a refused list fails with the reader's own message instead of a
    // puzzling cell difference.
    QVERIFY2(import.ready(), qPrintable(import.message));
    QCOMPARE(import.encoding, encoding);
    QCOMPARE(import.headingRow, headingRow);
    QCOMPARE(import.students, rows.size());
    // However short the list, the import covers the whole page, which is how students left from
    // before get overwritten.
    QCOMPARE(import.pageRows.size(), RosterRows);
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(rowOf(import, row), rows[row]);
    // The first row after the list must be present and emptied, with its weight back at 1. This
    // needs lists shorter than the page, as all in the table are.
    QCOMPARE(rowOf(import, int(rows.size())), QStringLiteral("|||1"));
}

// Messages are compared word for word, including the line number, which counts from 1 and includes
// the heading line. The outcome is stored as an int, so the enum needs no meta-type of its own.
void TestClassList::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");

    QByteArray many = utf8(u"番号,氏名\n");
    // 51 students are one more than a page holds, the smallest list that must be refused.
    for (int row = 1; row <= 51; ++row)
        many += QByteArray::number(row) + ",name\n";
    QTest::newRow("51 students") << many << int(Import::Outcome::TooManyRows)
                                 << "生徒の行が 51 行あります。1 ページに入るのは 50 人までなので、"
                                    "読み込みませんでした。";
    QTest::newRow("a number that is no whole number")
        << utf8(u"番号,氏名\n1,青木\n2.5,伊藤\n") << int(Import::Outcome::NotANumber)
        << "3 行目の「番号」の列の「2.5」は整数ではありません。";
    // Without headings there is no column name to quote, so the message gives just the line and
    // the field.
    QTest::newRow("a value that is no number, no headings")
        << utf8(u"1,青木,たくさん\n") << int(Import::Outcome::NotANumber)
        << "1 行目の「たくさん」は整数ではありません。";
    // Weights may be fractions such as 0.5, so this message asks for a number where those for
    // numbers and values ask for a whole number.
    QTest::newRow("a weight that is no number")
        << utf8(u"氏名,重み\n青木,重い\n") << int(Import::Outcome::NotANumber)
        << "2 行目の「重み」の列の「重い」は数ではありません。";
    QTest::newRow("a character the file cannot hold")
        << utf8(u"番号,氏名\n1,青木😀\n") << int(Import::Outcome::Unencodable)
        << "2 行目の「青木😀」には、名簿のファイルに保存できない文字「😀」があります。";
    QTest::newRow("empty file") << QByteArray() << int(Import::Outcome::Empty)
                                << "ファイルに名簿がありません。";
    // A line of blanks and separators counts as blank, so this gets the same message as an empty
    // file. A file with headings alone has the same outcome but a message of its own.
    QTest::newRow("blank lines only")
        << QByteArray("\r\n\r\n , \r\n") << int(Import::Outcome::Empty)
        << "ファイルに名簿がありません。";
    QTest::newRow("headings only") << utf8(u"番号,氏名\r\n") << int(Import::Outcome::Empty)
                                   << "ファイルに生徒の行がありません。";
    // The length is passed because the data holds zero bytes. Without it QByteArray would stop at
    // the first zero and keep four bytes.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0", 8)
                            << int(Import::Outcome::NotText)
                            << "テキストのファイルではありません。";
    const QString unknownEncoding =
        "文字コードが UTF-8、UTF-16、Shift-JIS、EUC-JP のどれでもないため、読み込めません。";
    // E3 81 begins a three-byte sequence whose last byte is missing. The byte-order mark does not
    // excuse the error.
    QTest::newRow("broken UTF-8 after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xE3\x81") << int(Import::Outcome::NotText) << unknownEncoding;
    // In little-endian order 00 DC is the unit DC00, a low surrogate with no high surrogate before
    // it.
    QTest::newRow("broken UTF-16 after a byte-order mark")
        << QByteArray("\xFF\xFE\x31\x00\x00\xDC", 6) << int(Import::Outcome::NotText)
        << unknownEncoding;
    QTest::newRow("UTF-16 cut short")
        << QByteArray("\xFF\xFE\x31") << int(Import::Outcome::NotText) << unknownEncoding;
    // This decodes without error, yet a zero character marks it as no text, so it gets the message
    // for binary data and not the one about encodings.
    QTest::newRow("UTF-16 holding a zero character")
        << QByteArray("\xFF\xFE\x31\x00\x00\x00", 6) << int(Import::Outcome::NotText)
        << "テキストのファイルではありません。";
    // 82 cannot start a UTF-8 character, and 20 cannot be the second byte of a Shift-JIS or EUC-JP
    // pair.
    QTest::newRow("bytes no encoding decodes")
        << QByteArray("1,\x82\x20\x81\n") << int(Import::Outcome::NotText) << unknownEncoding;
    const QString brokenQuotes = "%1 行目の「\"」が対になっていないため、読み込めません。";
    QTest::newRow("a quote never closed")
        << utf8(u"番号,氏名\n1,\"山田太郎\n2,鈴木\n3,佐藤\n") << int(Import::Outcome::BrokenQuotes)
        << brokenQuotes.arg(2);
    QTest::newRow("a quote never closed before a quoted field")
        << utf8(u"番号,氏名\n\n1,青木\n2,\"山田太郎\n3,\"鈴木\"\n")
        << int(Import::Outcome::BrokenQuotes) << brokenQuotes.arg(4);
    QTest::newRow("a quote within a field")
        << utf8(u"番号,氏名\r\n1,青木\r\n2,山田\"太郎\r\n") << int(Import::Outcome::BrokenQuotes)
        << brokenQuotes.arg(3);
    // 九 is a letter to the number reader, not a digit. Messages quote 40 UTF-16 units of a field
    // and then an ellipsis, which keeps them fit for a message box.
    const QString huge(100000, u'九');
    QTest::newRow("a field of megabytes, elided")
        << (utf8(u"番号,氏名\n") + huge.toUtf8() + ",青木\n") << int(Import::Outcome::NotANumber)
        << "2 行目の「番号」の列の「" + huge.left(40) + "…」は整数ではありません。";
    // 😀 takes two UTF-16 units, so 38 more make up the 40 that are quoted.
    QTest::newRow("a name of megabytes the file cannot hold, elided")
        << (utf8(u"番号,氏名\n1,😀") + huge.toUtf8() + "\n") << int(Import::Outcome::Unencodable)
        << "2 行目の「😀" + huge.left(38) +
               "…」には、名簿のファイルに保存できない文字「😀」があります。";
    // 発表 and 重み are recognised as headings, but a row under them could not be tied to a student.
    QTest::newRow("headings without a number or a name")
        << utf8(u"発表,重み\n3,1\n") << int(Import::Outcome::NoStudentColumn)
        << "見出しに「番号」も「氏名」もありません。";
}

void TestClassList::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QString, message);

    const Import import = ClassListFile::read(bytes, headings());
    QCOMPARE(int(import.outcome), outcome);
    QCOMPARE(import.message, message);
    // A refusal hands over no rows, not even the good ones before the faulty line, so a list
    // cannot be applied in part.
    QVERIFY(import.pageRows.isEmpty());
}

// A list replaces the page's students: rows after it are emptied, their weights back at 1.
void TestClassList::emptiesTheRowsAfterTheList()
{
    const Import import = ClassListFile::read(utf8(u"番号,氏名\n1,青木\n"), headings());
    QVERIFY(import.ready());
    for (int row = 1; row < RosterRows; ++row) {
        const QStringList& cells = import.pageRows[row];
        for (int col = 0; col < RosterColumns; ++col) {
            // Behind the total in column 2 come pairs of value and weight: 3 is a value, 4 a
            // weight, 5 a value. The first condition is needed because column 0 also lies an even
            // distance from 2.
            const bool weight = col > TotalColumn && (col - TotalColumn) % 2 == 0;
            QCOMPARE(cells[col], weight ? QStringLiteral("1") : QString());
        }
    }
    // The columns are listed in the file's order, each with the page column it feeds.
    QCOMPARE(import.columns,
             (QList<ClassListFile::Column>{{"番号", NumberColumn}, {"氏名", NameColumn}}));
}

// UTF-8 with a byte-order mark, CR LF, quotes only where a field needs them; rows without a
// number and a name are left out.
void TestClassList::exportsAPage()
{
    PageHeaders page = Workbook::defaultHeaders();
    page[3] = QStringLiteral("発表, 質問");
    // The second row has nothing but default weights and must vanish from the export. The third
    // lacks a number but has a name, so it stays and starts with a comma.
    const QList<QStringList> rows{
        {"1", "青木 \"はな\"", "2", "2", "1", "", "1", "", "1", "", "1", "", "1"},
        {"", "", "", "", "1", "", "1", "", "1", "", "1", "", "1"},
        {"", "伊藤", "", "", "1", "", "1", "", "1", "", "1", "", "1"}};
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") +
        utf8(u"番号,氏　　名,合計,\"発表, 質問\",重み,,重み,,重み,,重み,,重み\r\n"
             u"1,\"青木 \"\"はな\"\"\",2,2,1,,1,,1,,1,,1\r\n"
             u",伊藤,,,1,,1,,1,,1,,1\r\n");
    QCOMPARE(ClassListFile::exportPage(page, rows), expected);
}

// Whatever the page's headings (blank ones too, as on a new page, or the same one twice), its
// export reads back whole: every number, name, value and weight where it was.
void TestClassList::readsBackWhatItWrites_data()
{
    QTest::addColumn<PageHeaders>("written");
    QTest::addColumn<PageHeaders>("readInto");

    // Two value columns share one heading, so the reader cannot tell them apart by name and must
    // still put each value back in its own place.
    PageHeaders twice = Workbook::defaultHeaders();
    twice[valueColumn(1)] = twice[valueColumn(2)] = QStringLiteral("発表");
    // Adds a name heading and a blank weight heading that the reader has no general reason to
    // recognise.
    PageHeaders renamed = twice;
    renamed[NameColumn] = QStringLiteral("生徒");
    renamed[weightColumn(3)] = QString();
    QTest::newRow("blank value headings")
        << Workbook::defaultHeaders() << Workbook::defaultHeaders();
    QTest::newRow("a heading twice") << twice << twice;
    QTest::newRow("into a page of other headings") << twice << Workbook::defaultHeaders();
    QTest::newRow("headings of the teacher's own") << renamed << renamed;
}

void TestClassList::readsBackWhatItWrites()
{
    QFETCH(PageHeaders, written);
    QFETCH(PageHeaders, readInto);

    // The rows cover a negative value, a fractional weight, a name that is written behind an
    // apostrophe, and a student without a number. Totals are empty here and are expected empty
    // after reading.
    const QList<QStringList> rows{
        pageRow("1", "青木",
                {{valueColumn(1), "3"}, {weightColumn(1), "2"}, {valueColumn(5), "-4"}}),
        pageRow("2", "=伊藤", {{valueColumn(2), "1"}, {weightColumn(3), "0.5"}}),
        pageRow("", "上田", {{weightColumn(5), "1.5"}})};
    const Import import = ClassListFile::read(ClassListFile::exportPage(written, rows), readInto);
    QVERIFY2(import.ready(), qPrintable(import.message));
    QCOMPARE(import.students, rows.size());
    QCOMPARE(import.pageRows.mid(0, rows.size()), rows);
    // No column of the export may be left without a place on the page. The failing column's
    // heading is printed.
    for (const ClassListFile::Column& column : import.columns)
        QVERIFY2(column.pageColumn >= 0, qPrintable(column.heading));
}

void TestClassList::tellsWhatItUnderstood_data()
{
    // headingLine is the heading's line in the file counted from 1, or 0 when the list has none.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("headingLine");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("nothing but the list") << utf8(u"番号,氏名\n1,青木\n") << 1 << QStringList();
    QTest::newRow("a teacher's list")
        << fixture("classlist_teacher.csv") << 2
        << QStringList{"1 行目は表題として読み飛ばしました: 令和7年度 1年1組 名簿",
                       "「姓」と「名」の列を空白でつないで氏名にしました。",
                       "全角の数字を数として読みました。"};
    QTest::newRow("two title lines, no headings")
        << utf8(u"1年1組\n\n担任 山田\n1,青木〜はな\n") << 0
        << QStringList{"1 行目は表題として読み飛ばしました: 1年1組",
                       "3 行目は表題として読み飛ばしました: 担任 山田",
                       "「〜」を「～」として読みました。"};
    QTest::newRow("the program's own export of a default page")
        << fixture("classlist_default_page.csv") << 1 << QStringList();
}

void TestClassList::tellsWhatItUnderstood()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, headingLine);
    QFETCH(QStringList, notes);

    const Import import = ClassListFile::read(bytes, Workbook::defaultHeaders());
    QVERIFY2(import.ready(), qPrintable(import.message));
    QCOMPARE(import.headingLine, headingLine);
    QCOMPARE(import.notes, notes);
}

// A field that a spreadsheet would take for a formula is written behind an apostrophe, which
// it shows as text, and read back without it; a number stays a number.
void TestClassList::writesFormulasAsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");

    // Two rules meet here: the apostrophe goes in front first, then the whole field is quoted and
    // its inner quotes are doubled.
    QTest::newRow("=") << "=HYPERLINK(\"x\")"
                       << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("+") << "+81 3"
                       << "'+81 3";
    QTest::newRow("-") << "-青木"
                       << "'-青木";
    QTest::newRow("@") << "@SUM(A1)"
                       << "'@SUM(A1)";
    // A second apostrophe is added, because reading takes one off: '=1 is written as ''=1 and
    // comes back as '=1.
    QTest::newRow("an apostrophe before =") << "'=1"
                                            << "''=1";
    // No formula sign follows the apostrophe, so none is added and reading must leave this one in
    // place.
    QTest::newRow("an apostrophe of the name's own") << "'青木"
                                                     << "'青木";
    QTest::newRow("a negative number") << "-4"
                                       << "-4";
    QTest::newRow("a plain name") << "青木"
                                  << "青木";
}

void TestClassList::writesFormulasAsText()
{
    QFETCH(QString, name);
    QFETCH(QString, written);

    const QByteArray bytes =
        ClassListFile::exportPage(Workbook::defaultHeaders(), {pageRow("1", name, {})});
    // The student's row starts after the first line feed, which holds as long as no default
    // heading contains one.
    const QByteArray row = bytes.mid(bytes.indexOf('\n') + 1);
    // After the name come the empty total and value 1, then weight 1, then four more pairs of an
    // empty value and a weight of 1.
    QCOMPARE(QString::fromUtf8(row), "1," + written + ",,,1,,1,,1,,1,,1\r\n");
    const Import import = ClassListFile::read(bytes, Workbook::defaultHeaders());
    QVERIFY2(import.ready(), qPrintable(import.message));
    QCOMPARE(import.pageRows[0][NameColumn], name);
}

// The reader and writer need no window, so a core application is enough. The .moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestClassList)
#include "tst_classlist.moc"
