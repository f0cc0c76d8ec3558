#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The program's files are Shift-JIS in the Windows code page 932 mapping. Texts live in memory
// as QString and become bytes only at the file boundary, through these functions. They give
// exactly what Qt's converter for "Shift_JIS" gives, but copy runs of ASCII themselves.
namespace ShiftJis {

// Whether a byte or a UTF-16 unit stands for itself in code page 932: ASCII, except the three
// control codes the converter exchanges (0x1A, 0x1C and 0x7F shift round).
constexpr bool passesThrough(unsigned unit)
{
    return unit < 0x80 && unit != 0x1A && unit != 0x1C && unit != 0x7F;
}

QString decode(QByteArrayView bytes);

// The text when every byte decodes (the NEC-selected and IBM extension codes among them), or
// nothing when some byte does not, which decode() would keep as an escape.
std::optional<QString> decodeCleanly(QByteArrayView bytes);

// The character code page 932 holds in place of one it cannot hold: the same sign as other
// Japanese encodings map it (U+301C WAVE DASH is code page 932's U+FF5E FULLWIDTH TILDE, for
// one). Any other character comes back as it is.
QChar codePage932Form(QChar character);

// Encodes text; characters that code page 932 cannot hold come out as a substitute, so callers
// that must not write a mangled text check with firstUnencodable() first.
QByteArray encode(QStringView text);

// Encodes text only when code page 932 holds every character of it.
std::optional<QByteArray> encodeExactly(QStringView text);

// The same into bytes[at] on, growing bytes as needed, for writers that build a file piece by
// piece: returns where the text's bytes end, or -1 (and bytes past `at` hold no meaning) when
// code page 932 cannot hold some character. An escaped byte is checked against what follows it
// in the text only, so a piece must end where the file holds a byte that no double-byte code
// ends in, such as a comma, a quote or a line end.
qsizetype encodeExactlyInto(QByteArray& bytes, qsizetype at, QStringView text);

// The index of the first character that code page 932 cannot hold, or -1 when it holds all.
qsizetype firstUnencodable(QStringView text);

// The whole character (both halves of a surrogate pair) that starts at index.
QString characterAt(QStringView text, qsizetype index);

} // namespace ShiftJis
