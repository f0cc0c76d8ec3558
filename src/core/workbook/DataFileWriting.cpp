#include "core/workbook/DataFile.h"
#include "core/workbook/DataFile_p.h"

#include "core/system/AtomicFile.h"
#include "core/text/NumberFormat.h"
#include "core/text/ShiftJis.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>

// Writing the data file; reading it is in DataFile.cpp.
namespace DataFile {

namespace {

// The decimals of a file are a few values written over and over; each is formatted once.
class SingleFormats
{
public:
    static constexpr int bufferSize = NumberFormat::generalBufferSize;

    // A view of a buffer of bufferSize bytes, valid until the next call.
    QByteArrayView of(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Short values differ in their top bits only: a multiplicative hash mixes those down.
        Formatted& slot = formatted[(bits * 2654435761u) >> (32 - formattedBits)];
        if (slot.length < 0 || slot.bits != bits) {
            slot.bits = bits;
            slot.length = NumberFormat::fileAscii(slot.text, value);
        }
        return {slot.text, slot.length};
    }

private:
    struct Formatted
    {
        quint32 bits = 0;
        int length = -1;
        char text[bufferSize];
    };
    static constexpr int formattedBits = 6;
    std::array<Formatted, 1 << formattedBits> formatted;
};

// Builds the file's bytes in a buffer that is handed on whenever it fills, so that a large file
// is never held whole: numbers and ASCII texts are written straight into it, and only a text
// beyond ASCII goes through the encoder (a table look-up a character).
class FileWriter
{
public:
    using Sink = std::function<void(QByteArrayView)>;

    explicit FileWriter(Sink sink) : sink(std::move(sink)) { resize(chunkSize); }

    void ascii(char c) { *room(1) = c, ++used; }
    void lineEnd() { ascii('\r'), ascii('\n'); }

    void integer(qint32 value)
    {
        char* const out = room(16);
        used = std::to_chars(out, out + 16, value).ptr - buffer;
    }

    // The formatted text is copied with its whole buffer: a copy of a known size is a few
    // moves, where one of the text's own length is a call.
    void decimal(float value)
    {
        const QByteArrayView text = decimals.of(value);
        std::memcpy(room(SingleFormats::bufferSize), text.data(), SingleFormats::bufferSize);
        used += text.size();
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

    // Hands on the last bytes; false when Shift-JIS could not hold some character, and the
    // bytes handed on are not the file.
    bool finish()
    {
        flush();
        return exact;
    }

private:
    static constexpr qsizetype chunkSize = 64 * 1024;

    // Space for at least n more bytes, at the end of what is written.
    char* room(qsizetype n)
    {
        if (used + n > capacity) {
            flush();
            if (n > capacity)
                resize(n);
        }
        return buffer + used;
    }

    void flush()
    {
        if (used > 0)
            sink(QByteArrayView(buffer, used));
        used = 0;
    }

    // The buffer's address is kept apart: asking the array for it checks for sharing each time.
    void resize(qsizetype size)
    {
        bytes.resize(size);
        buffer = bytes.data();
        capacity = bytes.size();
    }

    static bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

    // A line break inside a cell would split the record and shift every later line of the
    // file, so it becomes a blank (CR LF one blank); quotes are doubled inside quoted texts.
    template <typename Out> static void transform(QStringView text, bool doubleQuotes, Out put)
    {
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        while (p < end) {
            const char16_t c = *p++;
            if (isLineBreak(c)) {
                if (c == u'\r' && p < end && *p == u'\n')
                    ++p;
                put(u' ');
            } else {
                if (c == u'"' && doubleQuotes)
                    put(u'"');
                put(c);
            }
        }
    }

    // ASCII, which Shift-JIS keeps as it is, is written byte for byte; a text with anything
    // else is encoded whole, after its line breaks and quotes are dealt with if it has any.
    void copy(QStringView text, bool doubleQuotes)
    {
        bool plain = true;
        bool changed = false;
        for (const QChar c : text) {
            plain = plain && ShiftJis::passesThrough(c.unicode());
            changed = changed || isLineBreak(c.unicode()) || (doubleQuotes && c == u'"');
        }
        if (plain) {
            char* out = room(2 * text.size()); // every character doubled at worst
            transform(text, doubleQuotes, [&out](char16_t c) { *out++ = char(c); });
            used = out - buffer;
            return;
        }
        if (!changed) {
            encodeInto(text);
            return;
        }
        transformed.resize(2 * text.size());
        auto* out = reinterpret_cast<char16_t*>(transformed.data());
        transform(text, doubleQuotes, [&out](char16_t c) { *out++ = c; });
        transformed.truncate(out - reinterpret_cast<const char16_t*>(transformed.constData()));
        encodeInto(transformed);
    }

    void encodeInto(QStringView text)
    {
        const qsizetype end = ShiftJis::encodeExactlyInto(bytes, used, text);
        buffer = bytes.data(); // the encoder may have grown it
        capacity = bytes.size();
        if (end < 0)
            exact = false;
        else
            used = end;
    }

    Sink sink;
    QByteArray bytes;
    char* buffer = nullptr;
    qsizetype capacity = 0;
    qsizetype used = 0;
    bool exact = true;
    QString transformed;
    SingleFormats decimals;
};

void writeWorkbook(FileWriter& out, const Workbook& workbook)
{
    for (qsizetype i = 0; i < workbook.tabNames.size(); ++i) {
        if (i > 0)
            out.ascii(',');
        out.quoted(workbook.tabNames[i]);
    }
    out.lineEnd();
    for (int column = 0; column < RosterColumns; ++column) {
        if (column > 0)
            out.ascii(',');
        out.integer(workbook.columnWidths[column]);
    }
    out.lineEnd();
    for (const QString& text : workbook.texts) {
        out.text(text);
        out.lineEnd();
    }

    for (qsizetype page = 0; page < workbook.pageCount(); ++page) {
        for (int column = 0; column < RosterColumns; ++column) {
            if (column > 0)
                out.ascii(',');
            out.quoted(workbook.headers[page][column]);
        }
        out.lineEnd();
        for (const Student& student : workbook.students[page]) {
            out.integer(student.number);
            out.ascii(',');
            out.quoted(student.name);
            out.ascii(',');
            out.decimal(student.total);
            for (int k = 1; k <= ValueCount; ++k) {
                out.ascii(',');
                out.integer(student.values[k]);
            }
            for (int k = 1; k <= ValueCount; ++k) {
                out.ascii(',');
                out.decimal(student.weights[k]);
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
    for (const QString& name : workbook.tabNames) {
        if (const qsizetype i = ShiftJis::firstUnencodable(name); i >= 0)
            return refusal(QStringLiteral("タブ名「%1」").arg(name), name, i);
    }
    for (int row = 1; row <= TextRows; ++row) {
        const QString& text = workbook.texts[row - 1];
        if (const qsizetype i = ShiftJis::firstUnencodable(text); i >= 0)
            return refusal(QStringLiteral("テキストページの%1行目").arg(row), text, i);
    }
    for (qsizetype page = 0; page < workbook.pageCount(); ++page) {
        const QString pageName = workbook.tabNames.value(page);
        for (int column = 0; column < RosterColumns; ++column) {
            const QString& heading = workbook.headers[page][column];
            if (const qsizetype i = ShiftJis::firstUnencodable(heading); i >= 0)
                return refusal(
                    QStringLiteral("「%1」ページの見出し行の%2列目").arg(pageName).arg(column + 1),
                    heading, i);
        }
        for (int row = 1; row <= RosterRows; ++row) {
            const QString& name = workbook.students[page][row - 1].name;
            if (const qsizetype i = ShiftJis::firstUnencodable(name); i >= 0)
                return refusal(
                    QStringLiteral("「%1」ページの%2行目の2列目（氏名）").arg(pageName).arg(row),
                    name, i);
        }
    }
    return QStringLiteral("Shift-JISで保存できない文字があるため、保存を中止しました。");
}

} // namespace

WriteResult encode(const Workbook& workbook, QByteArray& bytes)
{
    QByteArray encoded;
    FileWriter out([&encoded](QByteArrayView piece) { encoded.append(piece); });
    writeWorkbook(out, workbook);
    if (!out.finish())
        return {false, findUnencodable(workbook)};
    bytes = std::move(encoded);
    return {};
}

// The file is written as it is built. A text Shift-JIS cannot hold is told before any failure of
// the disk, as when the whole file was built first; either way the old file stays as it was.
WriteResult write(const QString& fileName, const Workbook& workbook)
{
    AtomicFile::Writer file(fileName);
    QString failure = file.open();
    FileWriter out([&](QByteArrayView piece) {
        if (failure.isEmpty())
            failure = file.append(piece);
    });
    writeWorkbook(out, workbook);
    if (!out.finish())
        return {false, findUnencodable(workbook)};
    if (failure.isEmpty())
        failure = file.commit();
    if (failure.isEmpty())
        return {};
    return {false,
            QStringLiteral(
                "ファイル「%1」に保存できませんでした。元のファイルは変更されていません。\n%2")
                .arg(QFileInfo(fileName).fileName(), failure)};
}

} // namespace DataFile
