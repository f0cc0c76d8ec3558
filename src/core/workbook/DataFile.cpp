#include "core/workbook/DataFile.h"
#include "core/workbook/DataFile_p.h"

#include "core/system/AppError.h"
#include "core/system/Memory.h"
#include "core/system/RegularFile.h"
#include "core/text/Conversions.h"
#include "core/text/PlainNumbers.h"
#include "core/text/ShiftJis.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <type_traits>
#include <vector>

// Reading the data file; writing it is in DataFileWriting.cpp.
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

// The same over the file's bytes, for a file that needs no cleaning (see splitsAsBytes).
class ByteLineReader
{
public:
    explicit ByteLineReader(QByteArrayView bytes) : bytes(bytes) {}

    bool atEnd() const { return position >= bytes.size(); }

    QByteArrayView next()
    {
        if (atEnd())
            return {};
        const char* const begin = bytes.data() + position;
        const auto* found =
            static_cast<const char*>(std::memchr(begin, '\n', size_t(bytes.size() - position)));
        const char* const end = found ? found : bytes.data() + bytes.size();
        QByteArrayView line(begin, end);
        position = end - bytes.data() + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }

private:
    QByteArrayView bytes;
    qsizetype position = 0;
};

// Splits a line of comma text into views of it; a quoted field holding a doubled quote is
// unquoted into storage of its own. Char is char16_t for text and char for the file's bytes:
// every character the rule looks at (blanks, comma, quote) is ASCII, which Shift-JIS keeps as
// it is and never uses as the second byte of a double-byte code.
template <typename Char, typename View, typename Storage> class Splitter
{
public:
    void split(View line);

    qsizetype size() const { return count; }
    View operator[](qsizetype i) const { return fields[size_t(i)]; }

private:
    // Room for every field a line can hold (one more than its characters) is made before the
    // line is split; the views of the lines before stay there, to be overwritten. A line of a
    // file is split in a few instructions a field, which a list's checks would double.
    void append(View field) { fields[size_t(count++)] = field; }

    static bool isBlank(Char c)
    {
        const auto unit = std::make_unsigned_t<Char>(c);
        return unit >= 1 && unit <= 32;
    }

    // Whether an unquoted field ends at c: a blank or a comma.
    static bool endsField(Char c) { return isBlank(c) || c == Char(','); }

    std::vector<View> fields;
    qsizetype count = 0;
    std::deque<Storage> unquoted;
};

using FieldSplitter = Splitter<char16_t, QStringView, QString>;
using ByteFieldSplitter = Splitter<char, QByteArrayView, QByteArray>;

// A file is read as bytes, without decoding it whole first, when every line splits the same
// as bytes and as text: no NUL (read as a blank), no CR inside a line (dropped) and none of the
// three control codes the converter exchanges (decoded, 0x1C is no blank and 0x7F is one). Files
// this program writes are always like that; any other takes the general route. The byte
// splitter relies on this: it looks for no NUL.
bool splitsAsBytes(QByteArrayView bytes)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    auto isOdd = [end](const unsigned char& at) {
        const unsigned c = at;
        return c == 0 || (c < 0x80 && !ShiftJis::passesThrough(c)) ||
               (c == '\r' && &at + 1 < end && (&at)[1] != '\n');
    };
    // Eight bytes at a time: only a word holding a control code or 0x7F (in a file, a word with
    // a line end) is looked at byte by byte.
    constexpr quint64 ones = 0x0101010101010101u;
    constexpr quint64 highs = 0x8080808080808080u;
    const unsigned char* p = begin;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        const quint64 below32 = (word - 0x20 * ones) & ~word & highs;
        const quint64 is7F = ((word ^ 0x7F * ones) - ones) & ~(word ^ 0x7F * ones) & highs;
        if ((below32 | is7F) && std::any_of(p, p + 8, isOdd))
            return false;
    }
    return std::none_of(p, end, isOdd);
}

// Hands over a conversion's value, if it gave one. The reader's number routines answer with a
// flag and the value apart: an optional float passed through memory costs more than the read.
template <typename Number> bool given(const std::optional<Number>& converted, Number& value)
{
    if (!converted)
        return false;
    value = *converted;
    return true;
}

// The texts of a file for the reader, and each field as the page needs it. TextSource follows
// the general rule: the file decoded whole, NULs read as blanks, lines and fields split as
// text. ByteSource splits the bytes and decodes only the fields that hold text; numbers are read
// from their bytes. For a file that splitsAsBytes, both give the same workbook.
class TextSource
{
public:
    explicit TextSource(QString text) : lines(std::move(text)) {}

    bool atEnd() const { return lines.atEnd(); }
    QString nextLine() { return lines.next().toString(); }
    void nextFields() { fields.split(lines.next()); }
    qsizetype fieldCount() const { return fields.size(); }
    QString text(qsizetype i) const { return fields[i].toString(); }
    bool integer(qsizetype i, qint32& value)
    {
        return given(Conversions::tryStrToInt(fields[i]), value);
    }
    bool single(qsizetype i, float& value)
    {
        return given(Conversions::tryStrToSingle(fields[i]), value);
    }
    template <typename StudentAt> void nextRow(StudentAt studentAt);

private:
    LineReader lines;
    FieldSplitter fields;
};

// Hands a conversion a field of the file as text: ASCII widened on the stack, anything else
// decoded.
template <typename Convert> auto asText(QByteArrayView field, Convert convert)
{
    constexpr qsizetype shortField = 32;
    if (field.size() <= shortField &&
        std::all_of(field.begin(), field.end(), [](char c) { return quint8(c) < 0x80; })) {
        char16_t widened[shortField];
        std::copy(field.begin(), field.end(), widened);
        return convert(QStringView(widened, field.size()));
    }
    return convert(ShiftJis::decode(field));
}

// A field of up to 24 bytes held in four words, which are equal exactly when the bytes are:
// its first eight bytes, the next eight, its last eight (these three overlapping in a short
// field, or a field under eight bytes packed in the first alone), and its length.
struct SingleKey
{
    std::array<quint64, 4> words{0, 0, 0, ~quint64(0)}; // a length no field has

    static std::optional<SingleKey> of(QByteArrayView field)
    {
        const qsizetype n = field.size();
        if (n > 24)
            return std::nullopt;
        SingleKey key;
        key.words[3] = quint64(n);
        if (n < 8) {
            for (const char c : field)
                key.words[0] = key.words[0] << 8 | quint8(c);
            return key;
        }
        std::memcpy(&key.words[0], field.data(), 8);
        std::memcpy(&key.words[1], field.data() + std::min<qsizetype>(8, n - 8), 8);
        std::memcpy(&key.words[2], field.data() + n - 8, 8);
        return key;
    }

    friend bool operator==(const SingleKey&, const SingleKey&) = default;
};

class ByteSource
{
public:
    explicit ByteSource(QByteArrayView bytes) : lines(bytes) {}

    bool atEnd() const { return lines.atEnd(); }
    QString nextLine() { return ShiftJis::decode(lines.next()); }
    void nextFields() { fields.split(lines.next()); }
    qsizetype fieldCount() const { return fields.size(); }
    QString text(qsizetype i) const { return ShiftJis::decode(fields[i]); }
    bool integer(qsizetype i, qint32& value);
    bool single(qsizetype i, float& value) { return singleOf(fields[i], value); }
    template <typename StudentAt> void nextRow(StudentAt studentAt);

private:
    // A row line's fields, read in one pass.
    struct PlainRow
    {
        qint32 number;
        QByteArrayView name;
        float total;
        std::array<qint32, ValueCount> values;
        std::array<float, ValueCount> weights;
    };

    bool singleOf(QByteArrayView field, float& value);
    bool readPlainRow(QByteArrayView line, PlainRow& row);

    // A file repeats a few decimals (weights, the totals they give) thousands of times, most of
    // them the 15 digits of a single that the quick route does not take; each is converted once.
    // That takes a fifth off reading and writing a file (16.5 against 20.2 ms for 1,000 pages).
    struct RememberedSingle
    {
        SingleKey key;
        float value = 0;
    };
    static constexpr int rememberedBits = 6;

    ByteLineReader lines;
    ByteFieldSplitter fields;
    std::array<RememberedSingle, 1 << rememberedBits> remembered;
};

bool ByteSource::integer(qsizetype i, qint32& value)
{
    const QByteArrayView field = fields[i];
    if (given(Conversions::Plain::integer(field.begin(), field.end()), value))
        return true;
    return given(asText(field, [](QStringView text) { return Conversions::tryStrToInt(text); }),
                 value);
}

bool ByteSource::singleOf(QByteArrayView field, float& value)
{
    // The quick route takes at most nine digits, a point and a sign.
    constexpr qsizetype longestShort = 11;
    if (field.size() <= longestShort &&
        given(Conversions::Plain::decimal(field.begin(), field.end()), value))
        return true;
    const auto convert = [](QStringView text) {
        return Conversions::tryStrToSingle(text);
    };
    const std::optional<SingleKey> key = SingleKey::of(field);
    if (!key)
        return given(asText(field, convert), value);
    const quint64 hash = (key->words[0] * 0x9E3779B97F4A7C15u) ^
                         (key->words[1] * 0xC2B2AE3D27D4EB4Fu) ^
                         (key->words[2] * 0x165667B19E3779F9u) ^ key->words[3];
    RememberedSingle& slot = remembered[hash >> (64 - rememberedBits)]; // the best-mixed bits
    if (slot.key == *key) {
        value = slot.value;
        return true;
    }
    if (!given(asText(field, convert), value))
        return false;
    slot = {*key, value};
    return true;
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

template <typename Source> qint32 toInteger(Source& source, qsizetype i)
{
    qint32 value;
    if (source.integer(i, value))
        return value;
    throw AppError::notAnInteger(source.text(i));
}

template <typename Source> float toSingle(Source& source, qsizetype i)
{
    float value;
    if (source.single(i, value))
        return value;
    throw AppError::notADecimal(source.text(i));
}

template <typename Source> void readRow(Source& fields, Student& student)
{
    student.number = toInteger(fields, 0);
    student.name = fields.text(1);
    student.total = toSingle(fields, 2);
    for (int k = 1; k <= ValueCount; ++k)
        student.values[k] = toInteger(fields, k + 2);
    for (int k = 1; k <= ValueCount; ++k)
        student.weights[k] = toSingle(fields, k + 7);
}

template <typename StudentAt> void TextSource::nextRow(StudentAt studentAt)
{
    nextFields();
    if (fieldCount() >= RosterColumns)
        readRow(*this, studentAt());
}

// A row line as this program writes it, with a comma alone between fields, is read in one pass;
// any other line (blanks between fields, a doubled quote, a field too few, a number the
// conversions do not take) is split and read by the rule.
template <typename StudentAt> void ByteSource::nextRow(StudentAt studentAt)
{
    const QByteArrayView line = lines.next();
    if (PlainRow row; readPlainRow(line, row)) {
        Student& student = studentAt();
        student.number = row.number;
        student.name = ShiftJis::decode(row.name);
        student.total = row.total;
        for (int k = 1; k <= ValueCount; ++k) {
            student.values[k] = row.values[size_t(k - 1)];
            student.weights[k] = row.weights[size_t(k - 1)];
        }
        return;
    }
    fields.split(line);
    if (fieldCount() >= RosterColumns)
        readRow(*this, studentAt());
}

// The number, the quoted name, the total, five values and five weights. False leaves the line to
// the rule, which may fail part-way, and the student as it was.
bool ByteSource::readPlainRow(QByteArrayView line, PlainRow& row)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    // A number field runs to the next comma. The rule would split it further at a blank, or
    // unquote it, but no conversion takes a field that holds a blank inside or a quote, and
    // blanks around a number leave its value as it is.
    auto numberField = [&] {
        const char* const start = p;
        while (p < end && *p != ',')
            ++p;
        return QByteArrayView(start, p);
    };
    auto integer = [&](qint32& value) {
        const QByteArrayView field = numberField();
        return given(Conversions::Plain::integer(field.begin(), field.end()), value);
    };
    auto single = [&](float& value) {
        return singleOf(numberField(), value);
    };
    auto comma = [&] {
        return p < end && *p++ == ',';
    };

    if (!integer(row.number) || !comma() || p == end || *p != '"')
        return false;
    const char* const nameStart = ++p;
    const auto* closing = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
    if (!closing)
        return false;
    row.name = QByteArrayView(nameStart, closing);
    p = closing + 1;
    if (!comma() || !single(row.total))
        return false;
    for (qint32& value : row.values) {
        if (!comma() || !integer(value))
            return false;
    }
    for (float& weight : row.weights) {
        if (!comma() || !single(weight))
            return false;
    }
    return true; // fields after these are not read, by the rule either
}

template <typename Source> void readSections(Source& lines, Workbook& workbook, QString& stage)
{
    for (int section = -1; !lines.atEnd(); ++section) {
        if (section >= 0) {
            stage = headersStage(section);
            lines.nextFields();
            const int n = int(std::min<qsizetype>(lines.fieldCount(), RosterColumns));
            if (n > 0 && section >= workbook.pageCount())
                throw AppError::rangeCheck();
            for (int i = 0; i < n; ++i)
                workbook.headers[section][i] = lines.text(i);
        }
        stage = rowsStage(section);
        for (int row = 1; row <= RosterRows; ++row) {
            if (section == -1) {
                // Text lines are written as they are, without quotes, so they are read whole:
                // split, a text would lose its blanks at either end, its quotes and its commas.
                workbook.texts[row - 1] = lines.nextLine();
                continue;
            }
            lines.nextRow([&]() -> Student& { return workbook.students[section][row - 1]; });
        }
    }
}

template <typename Source> ReadResult parseFrom(Source& lines, Workbook& workbook)
{
    ReadResult result;
    try {
        result.stage = tabNamesStage();
        lines.nextFields();
        QStringList names;
        names.reserve(lines.fieldCount());
        for (qsizetype i = 0; i < lines.fieldCount(); ++i)
            names.append(lines.text(i));
        // A page count the machine cannot hold is refused before anything is built.
        if (!Memory::canAllocate(Workbook::bytesFor(names.size())))
            throw AppError::outOfMemory();
        workbook.tabNames = names;
        workbook.resetTables();
        result.workbookReset = true;

        result.stage = widthsStage();
        lines.nextFields();
        for (qsizetype i = 0; i < lines.fieldCount(); ++i) {
            const qint32 width = toInteger(lines, i);
            if (width < 0 || width > MaxColumnWidth)
                throw AppError::rangeCheck();
            workbook.columnWidths[int(std::min<qsizetype>(i, RosterColumns))] = width;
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

template <typename Char, typename View, typename Storage>
void Splitter<Char, View, Storage>::split(View line)
{
    count = 0;
    if (fields.size() <= size_t(line.size()))
        fields.resize(size_t(line.size()) + 1);
    if (!unquoted.empty())
        unquoted.clear();
    const auto* const begin = reinterpret_cast<const Char*>(line.data());
    const Char* end = begin + line.size();
    // A NUL ends the line, as it ends the text the rule was written for. Bytes hold none.
    if constexpr (std::is_same_v<Char, char16_t>)
        end = std::find(begin, end, Char(0));
    auto skipBlanks = [&](const Char* p) {
        while (p < end && isBlank(*p))
            ++p;
        return p;
    };

    const Char* p = skipBlanks(begin);
    while (p < end) {
        if (*p == Char('"')) {
            const Char* start = ++p;
            bool doubled = false;
            for (; p < end; ++p) {
                if (*p != Char('"'))
                    continue;
                if (p + 1 < end && p[1] == Char('"')) {
                    doubled = true;
                    ++p;
                    continue;
                }
                break;
            }
            const View field(start, p);
            if (doubled) {
                Storage& kept = unquoted.emplace_back();
                kept.reserve(field.size());
                for (const Char* q = start; q < p; ++q) {
                    kept += *q;
                    if (*q == Char('"'))
                        ++q; // every quote inside is doubled
                }
                append(kept);
            } else {
                append(field);
            }
            if (p < end)
                ++p; // the closing quote
        } else {
            const Char* start = p;
            while (p < end && !endsField(*p))
                ++p;
            append(View(start, p));
        }
        p = skipBlanks(p);
        if (p < end && *p == Char(',')) {
            if (p + 1 >= end)
                append(View());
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

ReadResult parseExact(const QByteArray& bytes, Workbook& workbook)
{
    // A NUL would end the field it stands in and lose the rest of the row: it is read as a blank.
    QString text = ShiftJis::decode(bytes);
    text.replace(QChar(u'\0'), QChar(u' '));
    TextSource source(std::move(text));
    return parseFrom(source, workbook);
}

// The route over the bytes reads a file in about half the time of the general rule (11.6 against
// 20.9 ms for 1,000 pages).
ReadResult parse(const QByteArray& bytes, Workbook& workbook)
{
    if (!splitsAsBytes(bytes))
        return parseExact(bytes, workbook);
    ByteSource source(bytes);
    return parseFrom(source, workbook);
}

namespace {
ReadMoments readMoments;
}

void setReadMoments(ReadMoments moments)
{
    readMoments = std::move(moments);
}

// Only regular files: a named pipe or a device would wait, or give bytes without end. A file is
// read whole, so one the memory cannot hold several times over is refused before it is read.
ReadResult read(const QString& fileName, Workbook& workbook, FileStamp* stamp)
{
    if (readMoments.beforeOpening)
        readMoments.beforeOpening();
    QFile file;
    bool missing = false;
    if (!RegularFile::open(file, fileName, &missing))
        return {missing ? ReadResult::Outcome::NotFound : ReadResult::Outcome::Failed, {}, false};
    if (!Memory::canAllocate(file.size() * memoryPerFileByte))
        return {ReadResult::Outcome::TooLarge, {}, false};
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return {ReadResult::Outcome::TooLarge, {}, false};
    }
    if (file.error() != QFileDevice::NoError)
        return {ReadResult::Outcome::Failed, {}, false};
    if (readMoments.afterReading)
        readMoments.afterReading();
    if (stamp)
        *stamp = FileStamp::ofBytesRead(bytes, file);
    return parse(bytes, workbook);
}

QString notFoundMessage(const QString& fileName)
{
    return fileName + QStringLiteral(" が見つかりません。");
}

QString tooLargeMessage(const QString& fileName)
{
    return QStringLiteral("%1 は大きすぎて読み込めません。").arg(fileName);
}

QString failureMessage(const QString& fileName, const QString& stage)
{
    // A file that fails before any step (not a regular file, not readable) is named instead.
    if (stage.isEmpty())
        return QStringLiteral("%1 の読み込みでエラーを起こしました。").arg(fileName);
    // The step alone tells the teacher neither which file it was nor what is wrong with it.
    return stage + QStringLiteral("でエラーを起こしました。\n") +
           QStringLiteral("%1 は、トビラコの名簿のファイルとして読み込めませんでした。").arg(fileName);
}

} // namespace DataFile
