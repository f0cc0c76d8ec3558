#include "ui/editing/GridClipboard.h"
#include "ui/widgets/StringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

namespace {

// xclip stands for the other program: a spreadsheet puts UTF-8 text on the clipboard, TAB between
// cells and LF after every line, and reads what we put there the same way.
bool putWithXclip(const QByteArray& text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!xclip.waitForStarted())
        return false;
    xclip.write(text);
    xclip.closeWriteChannel();
    return xclip.waitForFinished() && xclip.exitCode() == 0;
}

// Our event loop must keep running meanwhile: it is this program that answers xclip's request.
QByteArray readWithXclip()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!xclip.waitForStarted())
        return {};
    for (int waited = 0; xclip.state() != QProcess::NotRunning && waited < 10000; waited += 20)
        QTest::qWait(20);
    return xclip.readAllStandardOutput();
}

} // namespace

// The clipboard between the grid and another program on a real X display.
class TestX11Clipboard : public QObject
{
    Q_OBJECT

private slots:
    void blockComesInFromAnotherProgram();
    void blockGoesOutToAnotherProgram();
};

void TestX11Clipboard::blockComesInFromAnotherProgram()
{
    StringGrid grid;
    grid.setColCount(6);
    grid.setRowCount(6);
    grid.setCol(1);
    grid.setRow(1);
    QVERIFY(putWithXclip(QStringLiteral("青木\t2\t0.5\n伊藤\t\t3\n").toUtf8()));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("青木\t2\t0.5\n伊藤\t\t3\n"));
    GridClipboard::paste(grid);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("青木"));
    QCOMPARE(grid.cell(2, 1), QStringLiteral("2"));
    QCOMPARE(grid.cell(3, 1), QStringLiteral("0.5"));
    QCOMPARE(grid.cell(1, 2), QStringLiteral("伊藤"));
    QCOMPARE(grid.cell(2, 2), QString());
    QCOMPARE(grid.cell(3, 2), QStringLiteral("3"));
    QCOMPARE(grid.cell(1, 3), QString());
}

void TestX11Clipboard::blockGoesOutToAnotherProgram()
{
    StringGrid grid;
    grid.setColCount(6);
    grid.setRowCount(6);
    grid.setRangeSelect(true);
    grid.setCell(1, 1, QStringLiteral("青木"));
    grid.setCell(2, 1, QStringLiteral("2"));
    grid.setCell(1, 2, QStringLiteral("伊藤"));
    grid.setSelection(QRect(QPoint(1, 1), QPoint(2, 2)));
    GridClipboard::copy(grid);
    QCOMPARE(readWithXclip(), QStringLiteral("青木\t2\r\n伊藤\t\r\n").toUtf8());
}

QTEST_MAIN(TestX11Clipboard)
#include "tst_x11clipboard.moc"
