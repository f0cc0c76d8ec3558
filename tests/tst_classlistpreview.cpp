/*
 * Reads small lists made in memory and checks what the import preview says about them and how wide
 * it wants to be. The wording of the columns is tested through ClassListPreview::columnLines,
 * which needs no dialog, while the width and the labels are tested on a real dialog that is never
 * shown. Each import goes through the real reader first, so a change in how lists are understood
 * shows here as well.
 */
#include "core/text/ShiftJis.h"
#include "core/workbook/ClassListFile.h"
#include "ui/workbook/ClassListPreview.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

using ClassListFile::Import;

namespace {

// A list of one student under the given headings, the number and the name first.
QByteArray listWithHeadings(const QStringList& more)
{
    const QStringList headings = QStringList{"番号", "氏名"} + more;
    QStringList row{"1", "青木"};
    // The student's row is filled up with empty fields to the width of the headings, so each extra
    // heading has a cell beneath it.
    while (row.size() < headings.size())
        row.append(QString());
    return (headings.join(u',') + u'\n' + row.join(u',') + u'\n').toUtf8();
}

QStringList numbered(const QString& stem, int count)
{
    // Counting starts at 1: numbered("備考", 2) gives 備考1 and 備考2.
    QStringList headings;
    for (int i = 1; i <= count; ++i)
        headings.append(stem + QString::number(i));
    return headings;
}

Import imported(const QByteArray& bytes)
{
    // The default page has blank value headings, so the extra columns of a list are not matched to
    // it by name.
    return ClassListFile::read(bytes, Workbook::defaultHeaders());
}

} // namespace

// The preview of a class list: what it says, and that it fits a projector's screen.
class TestClassListPreview : public QObject
{
    Q_OBJECT

private slots:
    void namesTheColumns_data();
    void namesTheColumns();
    void fitsAProjectorScreen_data();
    void fitsAProjectorScreen();
    void tellsWhatWasUnderstood();
};

void TestClassListPreview::namesTheColumns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // Blank headings leave nothing after the arrow, yet every value and weight is listed. The
    // total comes last because it is worked out again and not read.
    QTest::newRow("the export of a page whose value headings are blank")
        << ClassListFile::exportPage(Workbook::defaultHeaders(), {{"1", "青木"}})
        << QStringList{"番号 ← 番号",
                       "氏 名 ← 氏　　名",
                       "値1 ← ",
                       "重み1 ← 重み",
                       "値2 ← ",
                       "重み2 ← 重み",
                       "値3 ← ",
                       "重み3 ← 重み",
                       "値4 ← ",
                       "重み4 ← 重み",
                       "値5 ← ",
                       "重み5 ← 重み",
                       "合計: 値と重みから計算し直します"};
    // Columns without a heading are gathered into one count at the end. The heading of a single
    // blank is among them, which makes three.
    QTest::newRow("blank headings counted once")
        << listWithHeadings({"", "ふりがな", "", " "})
        << QStringList{"番号 ← 番号", "氏 名 ← 氏名", "使わない列: ふりがな、見出しのない列 3 列"};
    // Ten unused columns are named and the others counted, 10000 - 10 = 9990, so the line stays
    // short however wide the list is.
    QTest::newRow("thousands of columns")
        << listWithHeadings(numbered("備考", 10000))
        << QStringList{"番号 ← 番号", "氏 名 ← 氏名",
                       "使わない列: 備考1、備考2、備考3、備考4、備考5、備考6、備考7、備考8、備考9、"
                       "備考10、ほか 9990 列"};
    // The family name is put first whatever the order of the columns in the file.
    QTest::newRow("family and given names, given first")
        << QString("番号,名,姓\n1,花子,青木\n").toUtf8()
        << QStringList{"番号 ← 番号", "氏 名 ← 姓 + 名"};
}

void TestClassListPreview::namesTheColumns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    const Import import = imported(bytes);
    QVERIFY2(import.ready(), qPrintable(import.message));
    QCOMPARE(ClassListPreview::columnLines(import, Workbook::defaultHeaders()), lines);
}

// However many columns, however long a heading, name or file name, the dialog can be as narrow
// as a 1024-pixel screen.
void TestClassListPreview::fitsAProjectorScreen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");

    // A million characters, three bytes each in UTF-8. Laid out on one line without being
    // shortened, they would make the dialog far wider than any screen.
    const QString huge(1000000, u'欄');
    QTest::newRow("20 unused columns") << listWithHeadings(numbered("ふりがな", 20)) << "1組.csv";
    QTest::newRow("10,000 unused columns")
        << listWithHeadings(numbered("備考", 10000)) << "1組.csv";
    QTest::newRow("a heading of megabytes") << listWithHeadings({huge}) << "1組.csv";
    QTest::newRow("a name of megabytes") << ("番号,氏名\n1," + huge.toUtf8() + "\n") << "1組.csv";
    // No extra columns here, so the file name is the one thing that can stretch the dialog.
    QTest::newRow("a long file name") << listWithHeadings({}) << QString(300, u'組') + ".csv";
}

void TestClassListPreview::fitsAProjectorScreen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);

    const Import import = imported(bytes);
    QVERIFY2(import.ready(), qPrintable(import.message));
    ClassListPreview preview(import, Workbook::defaultHeaders(), fileName);
    // The minimum tells how narrow the dialog can be made, the size hint below how wide it would
    // like to open. Both have to fit, and the actual width is printed on failure.
    QVERIFY2(preview.minimumSizeHint().width() <= 1024,
             qPrintable(QString::number(preview.minimumSizeHint().width())));
    QVERIFY2(preview.sizeHint().width() <= 1024,
             qPrintable(QString::number(preview.sizeHint().width())));
}

// The encoding taken, the heading row found and what was read otherwise than it stands.
void TestClassListPreview::tellsWhatWasUnderstood()
{
    // Three things here are read otherwise than they stand: the title line, the family and given
    // names in two columns, and the full-width １.
    const Import import = imported(ShiftJis::encode(u"1年1組\r\nＮｏ．,姓,名\r\n１,青木,花子\r\n"));
    QVERIFY2(import.ready(), qPrintable(import.message));
    ClassListPreview preview(import, Workbook::defaultHeaders(), "1組.csv");
    // The labels are found by object name, so renaming them in the dialog breaks this test even if
    // the text is right.
    const auto* summary = preview.findChild<QLabel*>("summary");
    QVERIFY(summary);
    QCOMPARE(summary->text(), "1組.csv\n文字コード: Shift-JIS、カンマ区切り、2 行目は見出し。"
                              "1 人分の行があります。\n"
                              "このページの生徒が、この名簿で置き換わります。");
    const auto* understood = preview.findChild<QLabel*>("understood");
    QVERIFY(understood);
    QCOMPARE(understood->text(), import.notes.join(u'\n'));
    // The comparison above would also hold if both sides were empty, so the number of notes is
    // checked too.
    QCOMPARE(import.notes.size(), 3);
}

// The dialog is a widget, so a full QApplication is needed here.
QTEST_MAIN(TestClassListPreview)
#include "tst_classlistpreview.moc"
