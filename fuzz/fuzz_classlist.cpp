// Class lists from any bytes: a list is either refused with a message, or gives exactly the
// page's 50 rows of 13 cells, no more students than rows, every cell one the data file can hold,
// and numbers and values that convert as the page converts them.

#include "FuzzCheck.h"

#include "core/text/Conversions.h"
#include "core/text/ShiftJis.h"
#include "core/workbook/ClassListFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PageHeaders headings = Workbook::defaultHeaders();
    headings[3] = QStringLiteral("発表");
    const ClassListFile::Import import = ClassListFile::read(bytes, headings);
    if (!import.ready()) {
        FUZZ_CHECK(!import.message.isEmpty());
        FUZZ_CHECK(import.pageRows.isEmpty());
        return 0;
    }
    FUZZ_CHECK(import.message.isEmpty());
    FUZZ_CHECK(import.pageRows.size() == RosterRows, import.pageRows.size());
    FUZZ_CHECK(import.students >= 1 && import.students <= RosterRows, import.students);
    for (const QStringList& cells : import.pageRows) {
        FUZZ_CHECK(cells.size() == RosterColumns, cells.size());
        FUZZ_CHECK(cells[TotalColumn].isEmpty());
        for (const QString& cell : cells)
            FUZZ_CHECK(ShiftJis::firstUnencodable(cell) < 0, cell);
        const QString& number = cells[NumberColumn];
        FUZZ_CHECK(number.isEmpty() || Conversions::tryStrToInt(number).has_value(), number);
        for (int k = 1; k <= ValueCount; ++k) {
            const QString& value = cells[valueColumn(k)];
            FUZZ_CHECK(value.isEmpty() || Conversions::tryStrToInt(value).has_value(), value);
            FUZZ_CHECK(Conversions::tryStrToSingle(cells[weightColumn(k)]).has_value(),
                       cells[weightColumn(k)]);
        }
    }
    return 0;
}
