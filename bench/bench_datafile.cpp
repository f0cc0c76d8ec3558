// loadFile + saveFile of a 1,000-page workbook (51,052 lines), files and all, against a bare
// Shift-JIS decode and encode of the same bytes in memory by Qt's converter itself (not the
// program's ShiftJis functions, which copy ASCII past it). The reading and writing are also
// measured in memory, as the baseline is, and the reading alone.
#include "ratio.h"

#include "datafileinternals.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

Workbook generatedWorkbook()
{
    Workbook workbook;
    for (int page = 0; page < 1000; ++page)
        workbook.tabNames.append(QStringLiteral("%1年%2組").arg(page / 10 + 1).arg(page % 10 + 1));
    workbook.resetTables();
    for (int row = 0; row < TextRows; ++row)
        workbook.texts[row] = QStringLiteral("今日の問題その%1").arg(row + 1);
    for (int page = 0; page < 1000; ++page) {
        workbook.headers[page][3] = QStringLiteral("発表");
        workbook.headers[page][5] = QStringLiteral("宿題");
        for (int row = 0; row < RosterRows; ++row) {
            Student& student = workbook.students[page][row];
            student.number = row + 1;
            student.name = QStringLiteral("生徒%1の名前").arg(row + 1);
            student.values[1] = row % 7;
            student.values[2] = row % 3;
            student.weights[2] = row % 2 ? 0.5f : 0.3f;
            student.total =
                float(student.values[1]) + float(student.values[2]) * student.weights[2];
        }
    }
    return workbook;
}

struct Files
{
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source.dat"));
    QString target = dir.filePath(QStringLiteral("target.dat"));

    Files()
    {
        QSaveFile file(source);
        QByteArray bytes;
        DataFile::encode(generatedWorkbook(), bytes);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
};

Files& files()
{
    static Files instance;
    return instance;
}

void loadAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        Workbook workbook;
        const auto read = DataFile::read(files().source, workbook);
        const auto written = DataFile::write(files().target, workbook);
        if (read.outcome != DataFile::ReadResult::Outcome::Ok || !written.ok)
            state.SkipWithError("the data file did not round-trip");
    }
}

QByteArray sourceBytes()
{
    QFile in(files().source);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

// The same work without the files, to show where the time goes: the baseline has none.
void readAndWriteInMemory(benchmark::State& state)
{
    const QByteArray bytes = sourceBytes();
    for (auto _ : state) {
        Workbook workbook;
        QByteArray written;
        if (DataFile::parse(bytes, workbook).outcome != DataFile::ReadResult::Outcome::Ok ||
            !DataFile::encode(workbook, written).ok)
            state.SkipWithError("the data file did not round-trip");
        benchmark::DoNotOptimize(written);
    }
}

void readInMemory(benchmark::State& state)
{
    const QByteArray bytes = sourceBytes();
    for (auto _ : state) {
        Workbook workbook;
        if (DataFile::parse(bytes, workbook).outcome != DataFile::ReadResult::Outcome::Ok)
            state.SkipWithError("the data file did not read");
        benchmark::DoNotOptimize(workbook);
    }
}

void bareCodec(benchmark::State& state)
{
    const QByteArray bytes = sourceBytes();
    for (auto _ : state) {
        QStringDecoder decoder("Shift_JIS");
        const QString text = decoder.decode(bytes);
        QStringEncoder encoder("Shift_JIS");
        benchmark::DoNotOptimize(encoder.encode(text));
    }
}

} // namespace

BENCHMARK(loadAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(readAndWriteInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(readInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(bareCodec)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Memory::keepLargeBlocks();
    return runAndReport(argc, argv, [](const RatioReporter& times) {
        const double baseline = times.time("bareCodec");
        reportFigure("loadFile + saveFile, 1,000 pages", times.time("loadAndSave"), baseline, "ms",
                     2.0);
        reportFigure("The same in memory, without files", times.time("readAndWriteInMemory"),
                     baseline, "ms", 2.0);
    });
}
