// Reading and writing a 1,000-page data file (51,052 lines) against a bare Shift-JIS decode and
// encode of the same bytes by Qt's converter itself (not the program's ShiftJis functions, which
// copy ASCII past it): with the files, against a baseline that reads and writes them the same
// way, and in memory, against the bare conversions alone. The reading alone is shown too, and the
// baseline's decode and encode apart, to show that it costs what the two cost together.
#include "ratio.h"

#include "core/workbook/DataFile_p.h"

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

// The encoder's result is converted only when it is assigned: kept as it comes, it would never
// encode at all.
void bareCodec(benchmark::State& state)
{
    const QByteArray bytes = sourceBytes();
    for (auto _ : state) {
        QStringDecoder decoder("Shift_JIS");
        const QString text = decoder.decode(bytes);
        QStringEncoder encoder("Shift_JIS");
        const QByteArray encoded = encoder.encode(text);
        benchmark::DoNotOptimize(encoded);
    }
}

// The same with the files the program reads and writes: the bytes read whole, and written
// atomically through a QSaveFile, whose commit waits for the disk as the program's save does.
void bareCodecWithFiles(benchmark::State& state)
{
    for (auto _ : state) {
        QFile in(files().source);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("the source did not open");
        QStringDecoder decoder("Shift_JIS");
        const QString text = decoder.decode(in.readAll());
        QStringEncoder encoder("Shift_JIS");
        const QByteArray encoded = encoder.encode(text);
        QSaveFile out(files().target);
        if (!out.open(QIODevice::WriteOnly) || out.write(encoded) != encoded.size() ||
            !out.commit())
            state.SkipWithError("the target was not written");
    }
}

void bareDecode(benchmark::State& state)
{
    const QByteArray bytes = sourceBytes();
    for (auto _ : state) {
        QStringDecoder decoder("Shift_JIS");
        const QString text = decoder.decode(bytes);
        benchmark::DoNotOptimize(text);
    }
}

void bareEncode(benchmark::State& state)
{
    QStringDecoder decoder("Shift_JIS");
    const QString text = decoder.decode(sourceBytes());
    for (auto _ : state) {
        QStringEncoder encoder("Shift_JIS");
        const QByteArray encoded = encoder.encode(text);
        benchmark::DoNotOptimize(encoded);
    }
}

} // namespace

BENCHMARK(loadAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(readAndWriteInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(readInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(bareCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(bareCodecWithFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(bareDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(bareEncode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Memory::keepLargeBlocks();
    return runAndReport(argc, argv, [](const RatioReporter& times) {
        const double baseline = times.time("bareCodec");
        std::printf("\nThe baseline, %.2f ms, against its decode and encode apart: %.2f ms\n",
                    baseline, times.time("bareDecode") + times.time("bareEncode"));
        reportFigure("Reading and saving a file, 1,000 pages", times.time("loadAndSave"),
                     times.time("bareCodecWithFiles"), "ms", 2.0);
        reportFigure("The same in memory, without files", times.time("readAndWriteInMemory"),
                     baseline, "ms", 2.0);
    });
}
