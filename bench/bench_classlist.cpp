// ClassListFile::read of a hostile list, one name of 4 MB ending in a character the roster
// cannot hold, against the least any reading of it does: decoding its bytes as UTF-8 and
// splitting its lines and fields, in the same run.
#include "ratio.h"

#include "core/workbook/ClassListFile.h"

#include <QStringDecoder>

namespace {

const QByteArray& hugeList()
{
    static const QByteArray bytes = [] {
        QByteArray list = QStringLiteral("番号,氏名\r\n1,").toUtf8();
        const QByteArray name = QStringLiteral("山田").toUtf8();
        while (list.size() < ClassListFile::largestFile - 16)
            list += name;
        return list + QStringLiteral("😀\r\n").toUtf8();
    }();
    return bytes;
}

void readHugeField(benchmark::State& state)
{
    const PageHeaders headings = Workbook::defaultHeaders();
    for (auto _ : state) {
        const ClassListFile::Import import = ClassListFile::read(hugeList(), headings);
        if (import.outcome != ClassListFile::Import::Outcome::Unencodable ||
            import.message.size() > 200)
            state.SkipWithError("the list was not refused with a short message");
        benchmark::DoNotOptimize(import);
    }
}

void decodeAndSplit(benchmark::State& state)
{
    for (auto _ : state) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(hugeList());
        qsizetype fields = 0;
        for (const QStringView line : QStringView(text).split(u'\n'))
            fields += line.split(u',').size();
        benchmark::DoNotOptimize(fields);
    }
}

BENCHMARK(readHugeField)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAndSplit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithRatio(argc, argv, "readHugeField", "decodeAndSplit",
                        "class list with a 4 MB field", 10);
}
