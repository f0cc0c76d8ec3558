#include "workbook/DataFile.h"

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/NumberFormat.h"
#include "platform/ShiftJis.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace DataFile {

namespace {

bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// Hands out the file's lines one at a time. A line ends at LF or CR LF; a CR on its own is
// dropped. Reading past the end gives empty lines.
class LineReader
{
public:
    explicit LineReader(QString text) : text(std::move(text)) {}

    bool atEnd() const { return position >= text.size(); }

    QString next()
    {
        if (atEnd())
            return {};
        qsizetype end = text.indexOf(u'\n', position);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(position, end - position);
        position = end + 1;
        if (!line.contains(u'\r'))
            return line.toString();
        QString cleaned = line.toString();
        cleaned.remove(u'\r');
        return cleaned;
    }

private:
    QString text;
    qsizetype position = 0;
};

QString tabNamesStage() { return QStringLiteral("タブ名の読み込み"); }
QString widthsStage() { return QStringLiteral("セル幅の読み込み"); }
QString headersStage(int section)
{
    return QString::number(section) + QStringLiteral("ページのヘッダーの読み込み");
}
QString rowsStage(int section)
{
    return QString::number(section) + QStringLiteral("ページのデータの読み込み");
}

void readRow(const QStringList& fields, TStudent& student)
{
    student.Number = Conversions::strToInt(fields[0]);
    student.Name = fields[1];
    student.Total = Conversions::strToSingle(fields[2]);
    for (int k = 1; k <= ValueCount; ++k)
        student.Values[k] = Conversions::strToInt(fields[k + 2]);
    for (int k = 1; k <= ValueCount; ++k)
        student.Weights[k] = Conversions::strToSingle(fields[k + 7]);
}

void readSections(LineReader& lines, Workbook& workbook, QString& stage)
{
    for (int section = -1; !lines.atEnd(); ++section) {
        if (section >= 0) {
            stage = headersStage(section);
            const QStringList fields = splitCommaText(lines.next());
            const int n = int(std::min<qsizetype>(fields.size(), RosterColumns));
            if (n > 0 && section >= workbook.pageCount())
                throw AppError::rangeCheck();
            for (int i = 0; i < n; ++i)
                workbook.Headers[section][i] = fields[i];
        }
        stage = rowsStage(section);
        for (int row = 1; row <= RosterRows; ++row) {
            const QString line = lines.next();
            const QStringList fields = splitCommaText(line);
            if (section == -1) {
                // A text line that is not exactly one field is taken whole, so that texts with
                // blanks or commas read back as they were written.
                workbook.TextCells[row - 1] = fields.size() == 1 ? fields[0] : line;
            } else if (fields.size() >= RosterColumns) {
                readRow(fields, workbook.Students[section][row - 1]);
            }
        }
    }
}

void appendQuoted(QString& out, const QString& text)
{
    out += u'"';
    for (QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// A line break inside a cell would split the record and shift every later line of the file.
QString withoutLineBreaks(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    return flat;
}

void appendQuotedCell(QString& out, const QString& text) { appendQuoted(out, withoutLineBreaks(text)); }

const QString lineEnd = QStringLiteral("\r\n");

QString workbookText(const Workbook& workbook)
{
    QString out;
    out.reserve(64 + workbook.pageCount() * 51 * 60);
    for (qsizetype i = 0; i < workbook.TabNames.size(); ++i) {
        if (i > 0)
            out += u',';
        appendQuotedCell(out, workbook.TabNames[i]);
    }
    out += lineEnd;
    for (int column = 0; column < RosterColumns; ++column) {
        if (column > 0)
            out += u',';
        out += QString::number(workbook.ColWidths[column]);
    }
    out += lineEnd;
    for (const QString& text : workbook.TextCells)
        out += withoutLineBreaks(text) + lineEnd;

    for (qsizetype page = 0; page < workbook.pageCount(); ++page) {
        for (int column = 0; column < RosterColumns; ++column) {
            if (column > 0)
                out += u',';
            appendQuotedCell(out, workbook.Headers[page][column]);
        }
        out += lineEnd;
        for (const TStudent& student : workbook.Students[page]) {
            out += QString::number(student.Number);
            out += u',';
            appendQuotedCell(out, student.Name);
            out += u',';
            out += NumberFormat::file(student.Total);
            for (int k = 1; k <= ValueCount; ++k) {
                out += u',';
                out += QString::number(student.Values[k]);
            }
            for (int k = 1; k <= ValueCount; ++k) {
                out += u',';
                out += NumberFormat::file(student.Weights[k]);
            }
            out += lineEnd;
        }
    }
    return out;
}

QString refusal(const QString& where, const QString& text, qsizetype index)
{
    return QStringLiteral("%1にある文字「%2」はShift-JISで保存できないため、保存を中止しました。"
                          "ファイルは変更されていません。")
        .arg(where, ShiftJis::characterAt(text, index));
}

// Names the first cell holding a character Shift-JIS cannot hold, for the message.
QString findUnencodable(const Workbook& workbook)
{
    for (const QString& name : workbook.TabNames) {
        if (const qsizetype i = ShiftJis::firstUnencodable(name); i >= 0)
            return refusal(QStringLiteral("タブ名「%1」").arg(name), name, i);
    }
    for (int row = 1; row <= TextRows; ++row) {
        const QString& text = workbook.TextCells[row - 1];
        if (const qsizetype i = ShiftJis::firstUnencodable(text); i >= 0)
            return refusal(QStringLiteral("テキストページの%1行目").arg(row), text, i);
    }
    for (qsizetype page = 0; page < workbook.pageCount(); ++page) {
        const QString pageName = workbook.TabNames.value(page);
        for (int column = 0; column < RosterColumns; ++column) {
            const QString& heading = workbook.Headers[page][column];
            if (const qsizetype i = ShiftJis::firstUnencodable(heading); i >= 0)
                return refusal(QStringLiteral("「%1」ページの見出し行の%2列目").arg(pageName).arg(column + 1),
                               heading, i);
        }
        for (int row = 1; row <= RosterRows; ++row) {
            const QString& name = workbook.Students[page][row - 1].Name;
            if (const qsizetype i = ShiftJis::firstUnencodable(name); i >= 0)
                return refusal(QStringLiteral("「%1」ページの%2行目の2列目（氏名）").arg(pageName).arg(row),
                               name, i);
        }
    }
    return QStringLiteral("Shift-JISで保存できない文字があるため、保存を中止しました。");
}

} // namespace

QStringList splitCommaText(QStringView line)
{
    QStringList fields;
    const qsizetype size = line.size();
    // A NUL ends the line, as it ends the text the rule was written for.
    qsizetype end = line.indexOf(QChar(u'\0'));
    if (end < 0)
        end = size;

    qsizetype p = 0;
    while (p < end && isBlank(line[p]))
        ++p;
    while (p < end) {
        if (line[p] == u'"') {
            QString field;
            ++p;
            while (p < end) {
                if (line[p] == u'"') {
                    if (p + 1 < end && line[p + 1] == u'"') {
                        field += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
            fields.append(field);
        } else {
            const qsizetype start = p;
            while (p < end && !isBlank(line[p]) && line[p] != u',' && line[p] != u'\0')
                ++p;
            fields.append(line.mid(start, p - start).toString());
        }
        while (p < end && isBlank(line[p]))
            ++p;
        if (p < end && line[p] == u',') {
            if (p + 1 >= end)
                fields.append(QString());
            ++p;
            while (p < end && isBlank(line[p]))
                ++p;
        }
    }
    return fields;
}

ReadResult parse(const QByteArray& bytes, Workbook& workbook)
{
    ReadResult result;
    LineReader lines(ShiftJis::decode(bytes));
    try {
        result.stage = tabNamesStage();
        const QStringList names = splitCommaText(lines.next());
        workbook.TabNames = names;
        workbook.resetTables();
        result.workbookReset = true;

        result.stage = widthsStage();
        const QStringList widths = splitCommaText(lines.next());
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const qint32 width = Conversions::strToInt(widths[i]);
            workbook.ColWidths[int(std::min<qsizetype>(i, RosterColumns))] = width;
        }

        readSections(lines, workbook, result.stage);
    } catch (const AppError&) {
        result.outcome = ReadResult::Outcome::Failed;
        return result;
    } catch (const std::bad_alloc&) {
        result.outcome = ReadResult::Outcome::Failed;
        return result;
    }
    result.stage.clear();
    return result;
}

ReadResult read(const QString& fileName, Workbook& workbook)
{
    if (!QFileInfo::exists(fileName))
        return {ReadResult::Outcome::NotFound, {}, false};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadResult::Outcome::Failed, {}, false};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadResult::Outcome::Failed, {}, false};
    return parse(bytes, workbook);
}

WriteResult encode(const Workbook& workbook, QByteArray& bytes)
{
    std::optional<QByteArray> encoded = ShiftJis::encodeExactly(workbookText(workbook));
    if (!encoded)
        return {false, findUnencodable(workbook)};
    bytes = std::move(*encoded);
    return {};
}

WriteResult write(const QString& fileName, const Workbook& workbook)
{
    QByteArray bytes;
    if (WriteResult refused = encode(workbook, bytes); !refused.ok)
        return refused;

    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return {false, QStringLiteral("ファイル「%1」に保存できませんでした。元のファイルは変更されていません。\n%2")
                       .arg(QFileInfo(fileName).fileName(), file.errorString())};
}

QString notFoundMessage(const QString& fileName)
{
    return fileName + QStringLiteral(" が見つかりません。");
}

QString failureMessage(const QString& stage)
{
    return stage + QStringLiteral("でエラーを起こしました。");
}

} // namespace DataFile
