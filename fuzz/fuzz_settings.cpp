// The settings file on any bytes: the profile reader (what each key reads as), the profile
// writer (a written value reads back exactly and leaves every other line as it was) and the
// whole settings, read, written and read again.
//
// Input: the file's bytes, then optionally a NUL, one byte choosing the section and key to write
// and the value to write, as UTF-8 (so that it may hold what Shift-JIS cannot).

#include "FuzzCheck.h"

#include "core/settings/SettingsFile.h"
#include "core/text/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Name
{
    const char16_t* section;
    const char16_t* key;
};

// The names the program reads, a key of no setting, and a section it does not know.
constexpr std::array names{
    Name{u"Window", u"Left"},  Name{u"Window", u"Height"}, Name{u"Data", u"FileName"},
    Name{u"Data", u"連続"},    Name{u"Tab", u"Page"},      Name{u"Font", u"Back"},
    Name{u"Font", u"Name"},    Name{u"Font", u"Size"},     Name{u"Font", u"Bold"},
    Name{u"Window", u"Other"}, Name{u"会議", u"Key"},
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The bytes a profile is written back as: every line ended by CR LF, a CR before an LF being
// part of the line end, no line after a last line end.
QByteArray normalized(const QByteArray& bytes)
{
    QByteArray result;
    qsizetype lineStart = 0;
    while (lineStart < bytes.size()) {
        qsizetype lineEnd = bytes.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = bytes.size();
        QByteArray line = bytes.mid(lineStart, lineEnd - lineStart);
        if (line.endsWith('\r'))
            line.chop(1);
        result += line + "\r\n";
        lineStart = lineEnd + 1;
    }
    return result;
}

// What a profile integer is, worked out with the C library: decimal with an optional sign
// within 32 bits, or unsigned hexadecimal after "0x", "0X" or "$" naming a 32-bit pattern
// (leading zeros allowed).
std::optional<qint32> referenceProfileInteger(QStringView text)
{
    const std::string ascii = text.toString().toStdString();
    auto allOf = [](const std::string& digits, bool (*allowed)(char)) {
        if (digits.empty())
            return false;
        for (char c : digits) {
            if (!allowed(c))
                return false;
        }
        return true;
    };
    auto hexDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    auto decimalDigit = [](char c) {
        return c >= '0' && c <= '9';
    };

    std::string hex;
    if ((ascii.starts_with("0x") || ascii.starts_with("0X")) && ascii.size() > 2)
        hex = ascii.substr(2);
    else if (ascii.starts_with('$'))
        hex = ascii.substr(1);
    else {
        const std::size_t digitsStart = ascii.starts_with('+') || ascii.starts_with('-') ? 1 : 0;
        if (!allOf(ascii.substr(digitsStart), decimalDigit))
            return std::nullopt;
        errno = 0;
        const long long value = std::strtoll(ascii.c_str(), nullptr, 10);
        if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return qint32(value);
    }
    if (!allOf(hex, hexDigit))
        return std::nullopt;
    errno = 0;
    const unsigned long long value = std::strtoull(hex.c_str(), nullptr, 16);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return std::nullopt;
    return qint32(quint32(value));
}

void checkReading(const ProfileFile& file)
{
    for (const Name& name : names) {
        const QString section = QString::fromUtf16(name.section);
        const QString key = QString::fromUtf16(name.key);
        const QString value = file.readString(section, key, QStringLiteral("a"));
        const bool missing =
            value == u"a" && file.readString(section, key, QStringLiteral("b")) == u"b";
        const std::optional<qint32> expected =
            missing ? std::nullopt : referenceProfileInteger(value);
        for (const qint32 defaultValue : {7, -9}) {
            const qint32 integer = file.readInteger(section, key, defaultValue);
            FUZZ_CHECK(integer == expected.value_or(defaultValue), value, integer);
        }
        FUZZ_CHECK(file.readBool(section, key, true) == (expected.value_or(1) != 0), value);
        FUZZ_CHECK(file.readColor(section, key, Qt::black) ==
                       colorFromRgbInteger(expected.value_or(0)),
                   value);
        if (missing)
            continue;
        FUZZ_CHECK(value.size() <= ProfileFile::maxValueLength, value.size());
        FUZZ_CHECK(!value.contains(u'\n'), value);
        FUZZ_CHECK(value.isEmpty() || (!isBlank(value.front()) && !isBlank(value.back())), value);
    }
}

// Writing one key changes that key's line (or adds it, and its section when missing) and no
// other line; the key then reads as written.
void checkWriting(const ProfileFile& original, std::uint8_t choice, const QString& value)
{
    const Name& name = names[choice % names.size()];
    QString section = QString::fromUtf16(name.section);
    QString key = QString::fromUtf16(name.key);
    if (choice & 0x80) {
        // Names match whatever the case of their ASCII letters.
        section = section.toUpper();
        key = key.toUpper();
    }

    ProfileFile file = original;
    const bool written = file.writeString(section, key, value);
    FUZZ_CHECK(written == ProfileFile::canHold(value), value);
    const QList<QByteArray> before = original.toBytes().split('\n');
    const QList<QByteArray> after = file.toBytes().split('\n');
    if (!written) {
        FUZZ_CHECK(before == after);
        return;
    }
    FUZZ_CHECK(file.readString(section, key, QStringLiteral("?")) == value, value,
               file.readString(section, key, QStringLiteral("?")));

    // Apart from one region, the lines before and after are the same: the region held at most
    // one line (the key's old line) and now holds the key's line, after at most a blank line
    // and the section's header.
    qsizetype common = 0;
    while (common < before.size() && common < after.size() && before[common] == after[common])
        ++common;
    qsizetype commonEnd = 0;
    while (commonEnd < before.size() - common && commonEnd < after.size() - common &&
           before[before.size() - 1 - commonEnd] == after[after.size() - 1 - commonEnd])
        ++commonEnd;
    const qsizetype removed = before.size() - common - commonEnd;
    const qsizetype added = after.size() - common - commonEnd;
    FUZZ_CHECK(removed <= 1 && added <= 3, removed, added);
    const QByteArray keyLine = ShiftJis::encode(QString(key + u'=' + value)) + '\r';
    FUZZ_CHECK(added == 0 || after[common + added - 1] == keyLine, after.mid(common, added));
}

// The settings, read from a file, written to it and read again, come back the same; only a
// file name that cannot be recorded even as a file URL is written empty and so reads as the
// untitled document.
void checkSettingsRoundTrip(const QByteArray& bytes)
{
    static QTemporaryDir folder(QDir("/dev/shm").exists()
                                    ? QStringLiteral("/dev/shm/tobirako-XXXXXX")
                                    : QDir::tempPath() + "/tobirako-XXXXXX");
    FUZZ_CHECK(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    const QString untitledFolder = QStringLiteral("/home/teacher/");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }

    const Settings first = readSettings(path, untitledFolder);
    FUZZ_CHECK(!first.rosterFile.isEmpty());
    FUZZ_CHECK(first.rosterFolder.endsWith(u'/'), first.rosterFolder);
    FUZZ_CHECK(first.boardFont.font.pointSize() > 0, first.boardFont.font.pointSize());

    FUZZ_CHECK(writeSettings(path, first));
    const Settings second = readSettings(path, untitledFolder);
    Settings expected = first;
    if (!fileNameToRecord(first.rosterFile)) {
        expected.rosterFile = untitledFileName(untitledFolder);
        expected.rosterFolder = untitledFolder;
    }
    FUZZ_CHECK(second.windowLeft == expected.windowLeft);
    FUZZ_CHECK(second.windowTop == expected.windowTop);
    FUZZ_CHECK(second.windowHeight == expected.windowHeight);
    FUZZ_CHECK(second.rosterFile == expected.rosterFile, first.rosterFile, second.rosterFile);
    FUZZ_CHECK(second.rosterFolder == expected.rosterFolder);
    FUZZ_CHECK(second.shownPage == expected.shownPage);
    FUZZ_CHECK(second.boardColor == expected.boardColor);
    FUZZ_CHECK(second.continuousNumbering == expected.continuousNumbering);
    FUZZ_CHECK(second.boardFont.color == expected.boardFont.color);
    FUZZ_CHECK(second.boardFont.font == expected.boardFont.font, expected.boardFont.font.toString(),
               second.boardFont.font.toString());
    FUZZ_CHECK(second == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray bytes = nul < 0 ? input : input.left(nul);

    const ProfileFile file = ProfileFile::fromBytes(bytes);
    FUZZ_CHECK(file.toBytes() == normalized(bytes));
    FUZZ_CHECK(ProfileFile::fromBytes(file.toBytes()).toBytes() == file.toBytes());
    checkReading(file);
    if (nul >= 0 && nul + 1 < input.size())
        checkWriting(file, std::uint8_t(input[nul + 1]), QString::fromUtf8(input.mid(nul + 2)));
    checkSettingsRoundTrip(bytes);
    return 0;
}
