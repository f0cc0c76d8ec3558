#include "workbook/DataFile.h"

#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/Conversions.h"
#include "platform/Memory.h"
#include "platform/NumberFormat.h"
#include "platform/ShiftJis.h"

#include <QFile>
#include <QFileInfo>

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <deque>

namespace DataFile {

namespace {

// Hands out the file's lines one at a time. A line ends at LF or CR LF; a CR on its own is
// dropped. Reading past the end gives empty lines. A line stays valid until the next one is read.
class LineReader
{
public:
    explicit LineReader(QString text) : text(std::move(text)) {}

    bool atEnd() const { return position >= text.size(); }

    QStringView next()
    {
        if (atEnd())
            return {};
        qsizetype end = text.indexOf(u'\n', position);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(position, end - position);
        position = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1); // the usual CR LF: no copy needed
        if (!line.contains(u'\r'))
            return line;
        cleaned = line.toString();
        cleaned.remove(u'\r');
        return cleaned;
    }

private:
    QString text;
    QString cleaned;
    qsizetype position = 0;
};

// The fields of one line, as views into the line where possible; a quoted field holding a
// doubled quote is unquoted into storage of its own.
class FieldSplitter
{
public:
    void split(QStringView line);

    qsizetype size() const { return fields.size(); }
    QStringView operator[](qsizetype i) const { return fields[i]; }

private:
    QVarLengthArray<QStringView, RosterColumns + 3> fields;
    std::deque<QString> unquoted;
};

qint32 toInteger(QStringView field)
{
    if (const auto value = Conversions::tryStrToInt(field))
        return *value;
    throw AppError::notAnInteger(field.toString());
}

float toSingle(QStringView field)
{
    if (const auto value = Conversions::tryStrToSingle(field))
        return *value;
    throw AppError::notADecimal(field.toString());
}

QString tabNamesStage()
{
    return QStringLiteral("タブ名の読み込み");
}
QString widthsStage()
{
    return QStringLiteral("セル幅の読み込み");
}
QString headersStage(int section)
{
    return QString::number(section) + QStringLiteral("ページのヘッダーの読み込み");
}
QString rowsStage(int section)
{
    return QString::number(section) + QStringLiteral("ページのデータの読み込み");
}

void readRow(const FieldSplitter& fields, TStudent& student)
{
    student.Number = toInteger(fields[0]);
    student.Name = fields[1].toString();
    student.Total = toSingle(fields[2]);
    for (int k = 1; k <= ValueCount; ++k)
        student.Values[k] = toInteger(fields[k + 2]);
    for (int k = 1; k <= ValueCount; ++k)
        student.Weights[k] = toSingle(fields[k + 7]);
}

void readSections(LineReader& lines, Workbook& workbook, QString& stage)
{
    FieldSplitter fields;
    for (int section = -1; !lines.atEnd(); ++section) {
        if (section >= 0) {
            stage = headersStage(section);
            fields.split(lines.next());
            const int n = int(std::min<qsizetype>(fields.size(), RosterColumns));
            if (n > 0 && section >= workbook.pageCount())
                throw AppError::rangeCheck();
            for (int i = 0; i < n; ++i)
                workbook.Headers[section][i] = fields[i].toString();
        }
        stage = rowsStage(section);
        for (int row = 1; row <= RosterRows; ++row) {
            const QStringView line = lines.next();
            if (section == -1) {
                // Text lines are written as they are, without quotes, so they are read whole:
                // split, a text would lose its blanks at either end, its quotes and its commas.
                workbook.TextCells[row - 1] = line.toString();
                continue;
            }
            fields.split(line);
            if (fields.size() >= RosterColumns) {
                readRow(fields, workbook.Students[section][row - 1]);
            }
        }
    }
}

// Builds the file's text in one buffer, numbers written straight into it, and encodes it to
// Shift-JIS in one go: a call of the encoder per cell would cost more than all the rest.
class FileWriter
{
public:
    explicit FileWriter(qsizetype expectedSize) { buffer.resize(expectedSize); }

    void ascii(char c) { *room(1) = char16_t(c), ++used; }
    void lineEnd() { ascii('\r'), ascii('\n'); }

    void integer(qint32 value)
    {
        char digits[16];
        appendAscii(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    void decimal(float value)
    {
        char digits[NumberFormat::generalBufferSize];
        appendAscii(digits, digits + NumberFormat::fileAscii(digits, value));
    }

    // Line breaks become blanks.
    void text(QStringView text) { copy(text, false); }

    // A double quote inside is doubled, which the reader takes back as one.
    void quoted(QStringView text)
    {
        ascii('"');
        copy(text, true);
        ascii('"');
    }

    // The file's bytes, or nothing when Shift-JIS cannot hold some character.
    std::optional<QByteArray> encoded()
    {
        buffer.truncate(used);
        return ShiftJis::encodeExactly(buffer);
    }

private:
    // Space for at least n more characters, at the end of what is written.
    char16_t* room(qsizetype n)
    {
        if (used + n > buffer.size())
            buffer.resize(std::max(buffer.size() * 2, used + n));
        return reinterpret_cast<char16_t*>(buffer.data()) + used;
    }

    void appendAscii(const char* begin, const char* end)
    {
        std::copy(begin, end, room(end - begin));
        used += end - begin;
    }

    // One pass over the text, characters that need care handled as they come: a line break
    // inside a cell would split the record and shift every later line of the file.
    void copy(QStringView text, bool doubleQuotes)
    {
        // Room for the worst case, every character doubled or widened.
        char16_t* out = room(2 * text.size());
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        while (p < end) {
            const char16_t c = *p++;
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && p < end && *p == u'\n')
                    ++p; // CR LF is one break
                *out++ = u' ';
            } else {
                if (c == u'"' && doubleQuotes)
                    *out++ = u'"';
                *out++ = c;
            }
        }
        used = out - reinterpret_cast<char16_t*>(buffer.data());
    }

    QString buffer;
    qsizetype used = 0;
};

void writeWorkbook(FileWriter& out, const Workbook& workbook)
{
    for (qsizetype i = 0; i < workbook.TabNames.size(); ++i) {
        if (i > 0)
            out.ascii(',');
        out.quoted(workbook.TabNames[i]);
    }
    out.lineEnd();
    for (int column = 0; column < RosterColumns; ++column) {
        if (column > 0)
            out.ascii(',');
        out.integer(workbook.ColWidths[column]);
    }
    out.lineEnd();
    for (const QString& text : workbook.TextCells) {
        out.text(text);
        out.lineEnd();
    }

    for (qsizetype page = 0; page < workbook.pageCount(); ++page) {
        for (int column = 0; column < RosterColumns; ++column) {
            if (column > 0)
                out.ascii(',');
            out.quoted(workbook.Headers[page][column]);
        }
        out.lineEnd();
        for (const TStudent& student : workbook.Students[page]) {
            out.integer(student.Number);
            out.ascii(',');
            out.quoted(student.Name);
            out.ascii(',');
            out.decimal(student.Total);
            for (int k = 1; k <= ValueCount; ++k) {
                out.ascii(',');
                out.integer(student.Values[k]);
            }
            for (int k = 1; k <= ValueCount; ++k) {
                out.ascii(',');
                out.decimal(student.Weights[k]);
            }
            out.lineEnd();
        }
    }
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
                return refusal(
                    QStringLiteral("「%1」ページの見出し行の%2列目").arg(pageName).arg(column + 1),
                    heading, i);
        }
        for (int row = 1; row <= RosterRows; ++row) {
            const QString& name = workbook.Students[page][row - 1].Name;
            if (const qsizetype i = ShiftJis::firstUnencodable(name); i >= 0)
                return refusal(
                    QStringLiteral("「%1」ページの%2行目の2列目（氏名）").arg(pageName).arg(row),
                    name, i);
        }
    }
    return QStringLiteral("Shift-JISで保存できない文字があるため、保存を中止しました。");
}

void FieldSplitter::split(QStringView line)
{
    fields.clear();
    unquoted.clear();
    const char16_t* const begin = line.utf16();
    const char16_t* end = begin + line.size();
    // A NUL ends the line, as it ends the text the rule was written for.
    end = std::find(begin, end, u'\0');
    auto isBlank = [](char16_t c) {
        return c >= 1 && c <= 32;
    };
    auto skipBlanks = [&](const char16_t* p) {
        while (p < end && isBlank(*p))
            ++p;
        return p;
    };

    const char16_t* p = skipBlanks(begin);
    while (p < end) {
        if (*p == u'"') {
            const char16_t* start = ++p;
            bool doubled = false;
            for (; p < end; ++p) {
                if (*p != u'"')
                    continue;
                if (p + 1 < end && p[1] == u'"') {
                    doubled = true;
                    ++p;
                    continue;
                }
                break;
            }
            const QStringView field(start, p);
            if (doubled) {
                unquoted.push_back(
                    field.toString().replace(QStringLiteral("\"\""), QStringLiteral("\"")));
                fields.append(unquoted.back());
            } else {
                fields.append(field);
            }
            if (p < end)
                ++p; // the closing quote
        } else {
            const char16_t* start = p;
            while (p < end && !isBlank(*p) && *p != u',')
                ++p;
            fields.append(QStringView(start, p));
        }
        p = skipBlanks(p);
        if (p < end && *p == u',') {
            if (p + 1 >= end)
                fields.append(QStringView());
            p = skipBlanks(p + 1);
        }
    }
}

} // namespace

QStringList splitCommaText(QStringView line)
{
    FieldSplitter splitter;
    splitter.split(line);
    QStringList fields;
    for (qsizetype i = 0; i < splitter.size(); ++i)
        fields.append(splitter[i].toString());
    return fields;
}

// A NUL would end the field it stands in and lose the rest of the row: it is read as a blank.
QString decodedText(const QByteArray& bytes)
{
    QString text = ShiftJis::decode(bytes);
    text.replace(QChar(u'\0'), QChar(u' '));
    return text;
}

ReadResult parse(const QByteArray& bytes, Workbook& workbook)
{
    ReadResult result;
    LineReader lines(decodedText(bytes));
    try {
        result.stage = tabNamesStage();
        const QStringList names = splitCommaText(lines.next());
        // A page count the machine cannot hold is refused before anything is built.
        if (!Memory::canAllocate(Workbook::bytesFor(names.size())))
            throw AppError::outOfMemory();
        workbook.TabNames = names;
        workbook.resetTables();
        result.workbookReset = true;

        result.stage = widthsStage();
        const QStringList widths = splitCommaText(lines.next());
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const qint32 width = Conversions::strToInt(widths[i]);
            if (width < 0 || width > MaxColumnWidth)
                throw AppError::rangeCheck();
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

// Only regular files: a named pipe or a device would wait, or give bytes without end. A file is
// read whole, so one the memory cannot hold several times over is refused before it is opened.
ReadResult read(const QString& fileName, Workbook& workbook)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {ReadResult::Outcome::NotFound, {}, false};
    if (!info.isFile())
        return {ReadResult::Outcome::Failed, {}, false};
    if (!Memory::canAllocate(info.size() * memoryPerFileByte))
        return {ReadResult::Outcome::TooLarge, {}, false};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadResult::Outcome::Failed, {}, false};
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return {ReadResult::Outcome::TooLarge, {}, false};
    }
    if (file.error() != QFileDevice::NoError)
        return {ReadResult::Outcome::Failed, {}, false};
    return parse(bytes, workbook);
}

WriteResult encode(const Workbook& workbook, QByteArray& bytes)
{
    FileWriter out(1024 + workbook.pageCount() * 51 * 64);
    writeWorkbook(out, workbook);
    std::optional<QByteArray> encoded = out.encoded();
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

    const QString failure = AtomicFile::write(fileName, bytes);
    if (failure.isEmpty())
        return {};
    return {false,
            QStringLiteral(
                "ファイル「%1」に保存できませんでした。元のファイルは変更されていません。\n%2")
                .arg(QFileInfo(fileName).fileName(), failure)};
}

QString notFoundMessage(const QString& fileName)
{
    return fileName + QStringLiteral(" が見つかりません。");
}

QString tooLargeMessage(const QString& fileName)
{
    return QStringLiteral("%1 は大きすぎて読み込めません。").arg(fileName);
}

QString failureMessage(const QString& stage)
{
    return stage + QStringLiteral("でエラーを起こしました。");
}

} // namespace DataFile
