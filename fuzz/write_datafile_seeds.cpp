// Writes the data-file seeds of the fuzz corpus: small workbooks built here, each written by
// DataFile::encode, so that the fuzzer starts from files the program itself writes.
// Usage: write_datafile_seeds <folder>

#include "testfiles.h"

#include "core/workbook/DataFile.h"

#include <QDir>

#include <cstdio>

namespace {

Workbook onePageClass()
{
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    TStudent& first = workbook.Students[0][0];
    first.Number = 1;
    first.Name = QStringLiteral("青木 花子");
    first.Total = 12.5f;
    first.Values[1] = 3;
    first.Weights[1] = 0.5f;
    TStudent& second = workbook.Students[0][1];
    second.Number = 2;
    second.Name = QStringLiteral("伊藤, \"はる\"");
    second.Total = -1.0f;
    second.Values[5] = 2147483647;
    second.Weights[5] = 1e-7f;
    workbook.TextCells[0] = QStringLiteral("教科書 12 ページ, 問 3");
    workbook.TextCells[1] = QStringLiteral("ひとこと");
    return workbook;
}

Workbook twoPagesWithHeadings()
{
    Workbook workbook = workbookWithPages({QStringLiteral("A組"), QStringLiteral("特別 \"B\"")});
    workbook.Headers[1][3] = QStringLiteral("小テスト");
    workbook.Headers[1][4] = QString();
    workbook.ColWidths[1] = 120;
    workbook.Students[1][49].Number = 50;
    workbook.Students[1][49].Name = QStringLiteral("最後");
    workbook.Students[1][49].Total = 3.40282e38f;
    return workbook;
}

bool writeSeed(const QDir& folder, const QString& name, const Workbook& workbook)
{
    QByteArray bytes;
    if (!DataFile::encode(workbook, bytes).ok)
        return false;
    return writeFile(folder.filePath(name), bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool written =
        writeSeed(folder, QStringLiteral("empty_workbook.dat"), workbookWithPages({})) &&
        writeSeed(folder, QStringLiteral("one_page.dat"), onePageClass()) &&
        writeSeed(folder, QStringLiteral("two_pages.dat"), twoPagesWithHeadings());
    if (!written) {
        std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
