// LoadData + SaveData of a 1,000-page workbook (51,052 lines), files and all, against a bare
// Shift-JIS decode and encode of the same bytes in memory by Qt's converter itself (not the
// program's ShiftJis functions, which copy ASCII past it).
#include "ratio.h"

#include "workbook/DataFile.h"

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
        workbook.TabNames.append(QStringLiteral("%1年%2組").arg(page / 10 + 1).arg(page % 10 + 1));
    workbook.resetTables();
    for (int row = 0; row < TextRows; ++row)
        workbook.TextCells[row] = QStringLiteral("今日の問題その%1").arg(row + 1);
    for (int page = 0; page < 1000; ++page) {
        workbook.Headers[page][3] = QStringLiteral("発表");
        workbook.Headers[page][5] = QStringLiteral("宿題");
        for (int row = 0; row < RosterRows; ++row) {
            TStudent& student = workbook.Students[page][row];
            student.Number = row + 1;
            student.Name = QStringLiteral("生徒%1の名前").arg(row + 1);
            student.Values[1] = row % 7;
            student.Values[2] = row % 3;
            student.Weights[2] = row % 2 ? 0.5f : 0.3f;
            student.Total =
                float(student.Values[1]) + float(student.Values[2]) * student.Weights[2];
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

void bareCodec(benchmark::State& state)
{
    QFile in(files().source);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        QStringDecoder decoder("Shift_JIS");
        const QString text = decoder.decode(bytes);
        QStringEncoder encoder("Shift_JIS");
        benchmark::DoNotOptimize(encoder.encode(text));
    }
}

} // namespace

BENCHMARK(loadAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(bareCodec)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWithRatio(argc, argv, "loadAndSave", "bareCodec", "LoadData + SaveData, 1,000 pages",
                        2.0);
}
