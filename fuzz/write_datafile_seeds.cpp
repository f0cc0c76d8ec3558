// Writes the data-file seeds of the fuzz corpus: small workbooks built here, each written by
// DataFile::encode, so that the fuzzer starts from files the program itself writes.
// Usage: write_datafile_seeds <folder>

#include "core/workbook/DataFile_p.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The names go in before resetTables because the builders below index the tables by page straight
// away, students[1] for the second name, so a table must stand ready for each name by then.
Workbook workbookWithPages(const QStringList& names)
{
    Workbook workbook;
    workbook.tabNames = names;
    workbook.resetTables();
    return workbook;
}

Workbook onePageClass()
{
    Workbook workbook = workbookWithPages({QStringLiteral("1組")});
    Student& first = workbook.students[0][0];
    first.number = 1;
    first.name = QStringLiteral("青木 花子");
    first.total = 12.5f;
    first.values[1] = 3;
    first.weights[1] = 0.5f;
    Student& second = workbook.students[0][1];
    second.number = 2;
    // A comma and double quotes inside a name, then a negative total, the largest signed 32-bit
    // integer and a very small weight: values at the edges of what a cell can hold.
    second.name = QStringLiteral("伊藤, \"はる\"");
    second.total = -1.0f;
    second.values[5] = 2147483647;
    second.weights[5] = 1e-7f;
    workbook.texts[0] = QStringLiteral("教科書 12 ページ, 問 3");
    workbook.texts[1] = QStringLiteral("ひとこと");
    return workbook;
}

Workbook twoPagesWithHeadings()
{
    Workbook workbook = workbookWithPages({QStringLiteral("A組"), QStringLiteral("特別 \"B\"")});
    workbook.headers[1][3] = QStringLiteral("小テスト");
    workbook.headers[1][4] = QString();
    workbook.columnWidths[1] = 120;
    // Rows count from 0, so index 49 is the fiftieth row and carries number 50.
    workbook.students[1][49].number = 50;
    workbook.students[1][49].name = QStringLiteral("最後");
    // Just below the largest float, about 3.4028235e38; one more in the last digit written here
    // would no longer fit.
    workbook.students[1][49].total = 3.40282e38f;
    return workbook;
}

// False when the workbook is refused by encode, the file cannot be opened, or fewer bytes are
// accepted than were encoded. An existing file of that name is overwritten.
bool writeSeed(const QDir& folder, const QString& name, const Workbook& workbook)
{
    QByteArray bytes;
    if (!DataFile::encode(workbook, bytes).ok)
        return false;
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The chain stops at the first failure, and seeds written before it stay in the folder.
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
