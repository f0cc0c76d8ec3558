// The data-file reader on any bytes. It must read as the general rule reads (the file decoded
// whole, then split). Whatever workbook a read leaves, whole or cut short by a broken line, is
// one the teacher may go on to save; so each must be written and read back to the very same
// workbook, and the file written from that must be the same bytes again.

#include "FuzzCheck.h"

#include "core/text/ShiftJis.h"
#include "core/workbook/DataFile_p.h"

#include <cstddef>
#include <cstdint>

namespace {

// The first difference, so that a broken round trip names the cell rather than the workbook.
QString firstDifference(const Workbook& a, const Workbook& b)
{
    if (a.tabNames != b.tabNames)
        return QStringLiteral("page names %1 / %2")
            .arg(a.tabNames.join(u'|'), b.tabNames.join(u'|'));
    for (int row = 0; row < TextRows; ++row) {
        if (a.texts[row] != b.texts[row])
            return QStringLiteral("text row %1: [%2] / [%3]")
                .arg(row)
                .arg(a.texts[row], b.texts[row]);
    }
    if (!(a.columnWidths == b.columnWidths))
        return QStringLiteral("column widths");
    for (qsizetype page = 0; page < std::min(a.pageCount(), b.pageCount()); ++page) {
        for (int column = 0; column < RosterColumns; ++column) {
            if (a.headers[page][column] != b.headers[page][column])
                return QStringLiteral("page %1 heading %2: [%3] / [%4]")
                    .arg(page)
                    .arg(column)
                    .arg(a.headers[page][column], b.headers[page][column]);
        }
        for (int row = 0; row < RosterRows; ++row) {
            const Student& x = a.students[page][row];
            const Student& y = b.students[page][row];
            if (!(x == y))
                return QStringLiteral("page %1 row %2: [%3] %4 %5 / [%6] %7 %8")
                    .arg(page)
                    .arg(row)
                    .arg(x.name)
                    .arg(x.number)
                    .arg(double(x.total), 0, 'g', 17)
                    .arg(y.name)
                    .arg(y.number)
                    .arg(double(y.total), 0, 'g', 17);
        }
    }
    return QStringLiteral("page count %1 / %2").arg(a.pageCount()).arg(b.pageCount());
}

// A refused save must have a cell that Shift-JIS cannot hold behind it.
bool holdsUnencodableText(const Workbook& workbook)
{
    auto unencodable = [](const QString& text) {
        return ShiftJis::firstUnencodable(text) >= 0;
    };
    for (const QString& name : workbook.tabNames) {
        if (unencodable(name))
            return true;
    }
    for (const QString& text : workbook.texts) {
        if (unencodable(text))
            return true;
    }
    for (const PageHeaders& headers : workbook.headers) {
        for (const QString& heading : headers) {
            if (unencodable(heading))
                return true;
        }
    }
    for (const RosterPage& page : workbook.students) {
        for (const Student& student : page) {
            if (unencodable(student.name))
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Not copied: a read past the end of the input lands outside the fuzzer's buffer.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    Workbook first;
    const DataFile::ReadResult firstRead = DataFile::parse(bytes, first);
    FUZZ_CHECK(firstRead.workbookReset ||
               firstRead.outcome == DataFile::ReadResult::Outcome::Failed);
    FUZZ_CHECK((firstRead.outcome == DataFile::ReadResult::Outcome::Ok) ==
                   firstRead.stage.isEmpty(),
               firstRead.stage);
    FUZZ_CHECK(first.headers.size() == first.pageCount());
    FUZZ_CHECK(first.tabNames.size() == first.pageCount());

    // A file the reader splits as bytes reads as the general rule reads it, failures included.
    Workbook general;
    const DataFile::ReadResult generalRead = DataFile::parseExact(bytes, general);
    FUZZ_CHECK(generalRead.outcome == firstRead.outcome && generalRead.stage == firstRead.stage &&
                   generalRead.workbookReset == firstRead.workbookReset,
               generalRead.stage, firstRead.stage);
    FUZZ_CHECK(first == general, firstDifference(first, general));

    QByteArray written;
    const DataFile::WriteResult write = DataFile::encode(first, written);
    if (!write.ok) {
        FUZZ_CHECK(!write.message.isEmpty());
        FUZZ_CHECK(holdsUnencodableText(first), write.message);
        return 0;
    }

    Workbook second;
    const DataFile::ReadResult secondRead = DataFile::parse(written, second);
    FUZZ_CHECK(secondRead.outcome == DataFile::ReadResult::Outcome::Ok, secondRead.stage);
    FUZZ_CHECK(first == second, firstDifference(first, second));

    QByteArray rewritten;
    FUZZ_CHECK(DataFile::encode(second, rewritten).ok);
    FUZZ_CHECK(rewritten == written);
    return 0;
}
