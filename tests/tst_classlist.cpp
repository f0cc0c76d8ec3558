#include "testfiles.h"

#include "core/text/ShiftJis.h"
#include "core/workbook/ClassListFile.h"

#include <QTest>

using ClassListFile::Import;

namespace {

// The page's headings, with a value heading of its own.
PageHeaders headings()
{
    PageHeaders page = Workbook::defaultHeaders();
    page[3] = QStringLiteral("発表");
    return page;
}

// The number, name, first value and first weight of a page row as read.
QString rowOf(const Import& import, int row)
{
    const QStringList& cells = import.pageRows.value(row);
    return QStringList{cells.value(NumberColumn), cells.value(NameColumn), cells.value(3),
                       cells.value(4)}
        .join(u'|');
}

QByteArray utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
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
};

void TestClassList::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("headingRow");
    QTest::addColumn<QStringList>("rows"); // number|name|value 1|weight 1, rows 0 on

    QTest::newRow("UTF-8, headings") << utf8(u"番号,氏名\r\n1,青木\r\n2,伊藤\r\n") << "UTF-8"
                                     << true << QStringList{"1|青木||1", "2|伊藤||1"};
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + utf8(u"番号,氏名\n1,青木\n") << "UTF-8 (BOM)" << true
        << QStringList{"1|青木||1"};
    QTest::newRow("Shift-JIS")
        << ShiftJis::encode(u"番号,氏名\r\n1,山田　太郎\r\n2,鈴木\r\n3,渡辺\r\n4,佐藤\r\n")
        << "Shift-JIS" << true
        << QStringList{"1|山田　太郎||1", "2|鈴木||1", "3|渡辺||1", "4|佐藤||1"};
    QTest::newRow("TAB separated") << utf8(u"番号\t氏名\t発表\n7\t青木, 花子\t3\n") << "UTF-8"
                                   << true << QStringList{"7|青木, 花子|3|1"};
    QTest::newRow("quoted fields")
        << utf8(u"番号,氏名,発表\r\n1,\"青木 \"\"はな\"\"\",\"2\"\r\n2,\"伊藤,\r\n二郎\",\r\n")
        << "UTF-8" << true << QStringList{"1|青木 \"はな\"|2|1", "2|伊藤,\r\n二郎||1"};
    QTest::newRow("no headings: by position") << utf8(u"1,青木,5\n2,伊藤,\n\n") << "UTF-8" << false
                                              << QStringList{"1|青木|5|1", "2|伊藤||1"};
    QTest::newRow("headings by name, in any order, with other columns")
        << utf8(u"ふりがな,名前,出席番号,重み\nあおき,青木,12,0.5\n") << "UTF-8" << true
        << QStringList{"12|青木||0.5"};
    QTest::newRow("the page's own export")
        << ClassListFile::exportPage(headings(), {{"1", "青木", "3", "2", "1.5"}}) << "UTF-8 (BOM)"
        << true << QStringList{"1|青木|2|1.5"};
    QTest::newRow("last line without a line end, blanks around numbers")
        << utf8(u"番号,氏名\n 3 ,上田") << "UTF-8" << true << QStringList{"3|上田||1"};
}

void TestClassList::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(bool, headingRow);
    QFETCH(QStringList, rows);

    const Import import = ClassListFile::read(bytes, headings());
    QVERIFY2(import.ready(), qPrintable(import.message));
    QCOMPARE(import.encoding, encoding);
    QCOMPARE(import.headingRow, headingRow);
    QCOMPARE(import.students, rows.size());
    QCOMPARE(import.pageRows.size(), RosterRows);
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(rowOf(import, row), rows[row]);
    QCOMPARE(rowOf(import, int(rows.size())), QStringLiteral("|||1"));
}

void TestClassList::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");

    QByteArray many = utf8(u"番号,氏名\n");
    for (int row = 1; row <= 51; ++row)
        many += QByteArray::number(row) + ",name\n";
    QTest::newRow("51 students") << many << int(Import::Outcome::TooManyRows)
                                 << "生徒の行が 51 行あります。1 ページに入るのは 50 人までなので、"
                                    "読み込みませんでした。";
    QTest::newRow("a number that is no whole number")
        << utf8(u"番号,氏名\n1,青木\n2.5,伊藤\n") << int(Import::Outcome::NotANumber)
        << "3 行目の「番号」の列の「2.5」は整数ではありません。";
    QTest::newRow("a value that is no number, no headings")
        << utf8(u"1,青木,たくさん\n") << int(Import::Outcome::NotANumber)
        << "1 行目の「たくさん」は整数ではありません。";
    QTest::newRow("a weight that is no number")
        << utf8(u"氏名,重み\n青木,重い\n") << int(Import::Outcome::NotANumber)
        << "2 行目の「重み」の列の「重い」は数ではありません。";
    QTest::newRow("a character the file cannot hold")
        << utf8(u"番号,氏名\n1,青木😀\n") << int(Import::Outcome::Unencodable)
        << "2 行目の「青木😀」には、名簿のファイルに保存できない文字「😀」があります。";
    QTest::newRow("empty file") << QByteArray() << int(Import::Outcome::Empty)
                                << "ファイルに名簿がありません。";
    QTest::newRow("blank lines only")
        << QByteArray("\r\n\r\n , \r\n") << int(Import::Outcome::Empty)
        << "ファイルに名簿がありません。";
    QTest::newRow("headings only") << utf8(u"番号,氏名\r\n") << int(Import::Outcome::Empty)
                                   << "ファイルに生徒の行がありません。";
    QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0", 8)
                            << int(Import::Outcome::NotText)
                            << "テキストのファイルではありません。";
    QTest::newRow("broken UTF-8 after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xE3\x81") << int(Import::Outcome::NotText)
        << "文字コードが UTF-8 でも Shift-JIS でもないため、読み込めません。";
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
            const bool weight = col > TotalColumn && (col - TotalColumn) % 2 == 0;
            QCOMPARE(cells[col], weight ? QStringLiteral("1") : QString());
        }
    }
    QCOMPARE(import.columns,
             (QList<ClassListFile::Column>{{"番号", NumberColumn}, {"氏名", NameColumn}}));
}

// UTF-8 with a byte-order mark, CR LF, quotes only where a field needs them; rows without a
// number and a name are left out.
void TestClassList::exportsAPage()
{
    PageHeaders page = Workbook::defaultHeaders();
    page[3] = QStringLiteral("発表, 質問");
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

QTEST_GUILESS_MAIN(TestClassList)
#include "tst_classlist.moc"
