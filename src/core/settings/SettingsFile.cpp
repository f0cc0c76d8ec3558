/*
 * Reads and writes the program's settings as sections of key=value lines in Shift-JIS, and works
 * out where the settings file, the untitled roster and the help file live. A ProfileFile holds
 * each line twice, as bytes and as decoded text: lookups go by the text and saving by the bytes,
 * so a line that is not rewritten keeps its content. Writing the settings therefore loads the
 * existing file first, replaces the keys it knows and saves the whole. The rules for locations
 * take every fact as an argument; the functions at the end gather those facts from the running
 * program and pass them in.
 */
#include "core/settings/SettingsFile.h"

#include "core/system/AtomicFile.h"
#include "core/system/Paths.h"
#include "core/text/Conversions.h"
#include "core/text/ShiftJis.h"
#include "core/workbook/Document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

namespace {

bool isBlank(QChar c)
{
    // A full-width space is not a blank here: it stays part of the name or value it stands in.
    return c == u' ' || c == u'\t';
}

// The result is a view into the caller's text and lives no longer than that text. A line of
// nothing but blanks gives an empty view: the first loop runs begin up to end, and the second then
// has nothing to do.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Names fold only ASCII letters: a full-width letter or a kanji must match exactly.
QChar foldAscii(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

// The name of a section header line, or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView trimmed = trimBlanks(line);
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const QStringView inside = trimmed.mid(1);
    const qsizetype close = inside.indexOf(u']');
    // A header without its closing bracket still counts, so "[Font" names Font, and whatever
    // follows the first "]" is ignored.
    return trimBlanks(close < 0 ? inside : inside.left(close));
}

// A header wins over a key: "[a=b]" opens a section although it holds an equals sign. There is no
// comment syntax either; ";Left=5" is simply a key named ";Left". keyName and keyValue expect a
// line that passed this test, since without a "=" keyValue would answer the whole line.
bool isKeyLine(QStringView line)
{
    return !sectionName(line) && line.contains(u'=');
}

QStringView keyName(QStringView line)
{
    return trimBlanks(line.left(line.indexOf(u'=')));
}

QStringView keyValue(QStringView line)
{
    // The first "=" divides the line, so "Name=a=b" has the value "a=b".
    return trimBlanks(line.mid(line.indexOf(u'=') + 1));
}

// Shortens what a reader gets, counted in UTF-16 units; the line in the file keeps its full
// length. canHold refuses longer values, so one written through writeString comes back uncut.
QStringView cutToReadLength(QStringView value)
{
    if (value.size() <= ProfileFile::maxValueLength)
        return value;
    qsizetype length = ProfileFile::maxValueLength;
    // Never keep half of a surrogate pair.
    if (value[length - 1].isHighSurrogate())
        --length;
    return value.left(length);
}

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool consistsOf(QStringView text, bool (*isAllowed)(QChar))
{
    // all_of is true for an empty range, so without the first test a lone "$" or "-" would pass as
    // a number.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAllowed);
}

std::optional<qint32> parseHexadecimal(QStringView digits)
{
    if (!consistsOf(digits, isHexDigit))
        return std::nullopt;
    // Leading zeros do not make a number bigger.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    // The "$" marks the digits as hexadecimal for tryStrToInt, which also decides whether they fit
    // 32 bits. With the zeros gone "0x000000001F" arrives as "$1F", while "000" keeps its last
    // digit and arrives as "$0".
    return Conversions::tryStrToInt(QString(u'$' + digits.toString()));
}

// Values come trimmed, so no blanks precede the sign.
std::optional<qint32> parseDecimal(QStringView text)
{
    const bool hasSign = text.startsWith(u'+') || text.startsWith(u'-');
    // The check skips the sign, but the text handed on below still has it. Blanks after the sign
    // or letters behind the digits make the whole text no number.
    if (!consistsOf(text.mid(hasSign ? 1 : 0), isDecimalDigit))
        return std::nullopt;
    return Conversions::tryStrToInt(text);
}

// Accepts "0x1F", "$1F" and "31" for the same number. A bare "0x" falls through to the decimal
// branch and fails there on the "x", and a sign is understood before decimal digits only.
std::optional<qint32> parseProfileInteger(QStringView text)
{
    if ((text.startsWith(u"0x") || text.startsWith(u"0X")) && text.size() > 2)
        return parseHexadecimal(text.mid(2));
    if (text.startsWith(u'$'))
        return parseHexadecimal(text.mid(1));
    return parseDecimal(text);
}

} // namespace

// ---- ProfileFile ----------------------------------------------------------------------------

// Only a regular file of a profile's size is read: a named pipe would wait for a writer for good
// and a device would give bytes without end. Anything else is unreadable, and so never written.
ProfileFile::LoadResult ProfileFile::load(const QString& path)
{
    // Cleared before any check, so that a missing or unreadable file leaves an empty profile whose
    // readers all answer their defaults. readSettings counts on this when it ignores the result.
    lines.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return LoadResult::Missing;
    if (!info.isFile() || info.size() > maxFileSize)
        return LoadResult::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    // A file that grew since it was looked at is read no further than a profile can be.
    const QByteArray bytes = file.read(maxFileSize + 1);
    // The one byte asked for beyond the limit tells a file of exactly the greatest size from a
    // bigger one. The error is asked for as well, since a failed read could otherwise pass for a
    // short file and later be written over.
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileSize)
        return LoadResult::Unreadable;
    *this = fromBytes(bytes);
    return LoadResult::Loaded;
}

ProfileFile ProfileFile::fromBytes(const QByteArray& bytes)
{
    ProfileFile file;
    // Splitting gives at least one piece even when there are no bytes, so last() has something to
    // answer. "a\r\nb\r\n" gives "a\r", "b\r" and an empty piece, which become the two lines a and
    // b.
    QList<QByteArray> pieces = bytes.split('\n');
    if (pieces.last().isEmpty())
        pieces.removeLast(); // the end of the last line, not a line of its own
    file.lines.reserve(pieces.size());
    for (QByteArray& piece : pieces) {
        if (piece.endsWith('\r'))
            piece.chop(1);
        // The bytes are kept as they came, because decoding and encoding again need not give back
        // a byte that Shift-JIS does not know.
        file.lines.append({piece, ShiftJis::decode(piece)});
    }
    return file;
}

// Every line ends in CR LF, also a last one that had no line end and those of a file that used LF
// alone.
QByteArray ProfileFile::toBytes() const
{
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.bytes + "\r\n";
    return bytes;
}

bool ProfileFile::save(const QString& path) const
{
    // AtomicFile::write answers a text, and an empty one stands for success.
    return AtomicFile::write(path, toBytes()).isEmpty();
}

// The default is for a missing key only; a key with nothing after its "=" gives an empty string.
// writeChosenString depends on that difference.
QString ProfileFile::readString(QStringView section, QStringView key,
                                const QString& defaultValue) const
{
    const qsizetype index = findKey(section, key);
    if (index < 0)
        return defaultValue;
    return cutToReadLength(keyValue(lines[index].text)).toString();
}

// A value that is no number as a whole gives the default too: "12abc" is not read as 12.
qint32 ProfileFile::readInteger(QStringView section, QStringView key, qint32 defaultValue) const
{
    const qsizetype index = findKey(section, key);
    if (index < 0)
        return defaultValue;
    const QStringView value = cutToReadLength(keyValue(lines[index].text));
    return parseProfileInteger(value).value_or(defaultValue);
}

// Any number but zero is true. A word such as "yes" is no number and leaves the default.
bool ProfileFile::readBool(QStringView section, QStringView key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QColor ProfileFile::readColor(QStringView section, QStringView key,
                              const QColor& defaultValue) const
{
    // The default makes the same trip through an integer as a stored colour, so it comes back
    // without any transparency. With red in the low byte, 255 is pure red and 16711680 pure blue.
    return colorFromRgbInteger(readInteger(section, key, rgbIntegerFromColor(defaultValue)));
}

// Tells whether a value would be read back exactly as written: a longer one would be cut, a line
// break would split the line, blanks at the ends would be trimmed, and a character outside
// Shift-JIS would be lost. An empty value can be held.
bool ProfileFile::canHold(QStringView value)
{
    if (value.size() > maxValueLength)
        return false;
    if (value.contains(u'\n') || value.contains(u'\r'))
        return false;
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())))
        return false;
    return ShiftJis::firstUnencodable(value) < 0;
}

// Replaces the key's line, or adds it to its section, or adds the section too. A value that cannot
// be held leaves the file as it was and gives false. Only the value is checked; section and key go
// in as given.
bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!canHold(value))
        return false;
    const Line keyLine = makeLine(key + u'=' + value);

    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        // The first match is replaced, the same line the readers find; a repeated key further down
        // stays. The whole line is new, so the key takes the caller's spelling and any blanks
        // around the "=" go.
        lines[existing] = keyLine;
        return true;
    }

    const qsizetype header = findSection(section);
    if (header >= 0) {
        // After the section's last key, so that blank lines before the next section stay there.
        qsizetype insertAt = header + 1;
        const qsizetype end = sectionEnd(header);
        // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4,
        // insertAt ends at 3 and the blank line moves down to 4. A section without keys gets the
        // line right below its header.
        for (qsizetype i = header + 1; i < end; ++i) {
            if (isKeyLine(lines[i].text))
                insertAt = i + 1;
        }
        lines.insert(insertAt, keyLine);
        return true;
    }

    // A new section goes to the end of the file, set off by one blank line unless the file is
    // empty or already ends in one.
    if (!lines.isEmpty() && !trimBlanks(lines.last().text).isEmpty())
        lines.append(makeLine(QString()));
    lines.append(makeLine(u'[' + section + u']'));
    lines.append(keyLine);
    return true;
}

void ProfileFile::writeInteger(const QString& section, const QString& key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::writeColor(const QString& section, const QString& key, const QColor& value)
{
    writeInteger(section, key, rgbIntegerFromColor(value));
}

// Bytes and text must stay in step, since lookups use one and saving the other. The text should
// therefore be one that Shift-JIS can hold.
ProfileFile::Line ProfileFile::makeLine(const QString& text)
{
    return {ShiftJis::encode(text), text};
}

// The first section of a name is the one that counts for reading and writing; a second one with
// the same name is kept but not looked into.
qsizetype ProfileFile::findSection(QStringView section) const
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// The index just past the section's last line, blank lines included: that of the next header, or
// the number of lines for the last section.
qsizetype ProfileFile::sectionEnd(qsizetype headerIndex) const
{
    for (qsizetype i = headerIndex + 1; i < lines.size(); ++i) {
        if (sectionName(lines[i].text))
            return i;
    }
    return lines.size();
}

// -1 stands for a missing section as well as a missing key, so writeString asks findSection again
// to tell the two apart.
qsizetype ProfileFile::findKey(QStringView section, QStringView key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (isKeyLine(lines[i].text) && sameName(keyName(lines[i].text), key))
            return i;
    }
    return -1;
}

// ---- The settings ---------------------------------------------------------------------------

namespace {

const QString windowSection = QStringLiteral("Window");
const QString dataSection = QStringLiteral("Data");
const QString tabSection = QStringLiteral("Tab");
const QString fontSection = QStringLiteral("Font");
const QString boardSection = QStringLiteral("Board");
const QString drawSection = QStringLiteral("Draw");

const QString leftKey = QStringLiteral("Left");
const QString topKey = QStringLiteral("Top");
const QString heightKey = QStringLiteral("Height");
const QString fileNameKey = QStringLiteral("FileName");
const QString pageKey = QStringLiteral("Page");
// The board's colour, kept in the Font section beside the text's Color.
const QString backKey = QStringLiteral("Back");
// Outside ASCII, so no folding of case applies: the file must spell it exactly so.
const QString continuousKey = QStringLiteral("連続");
const QString colorKey = QStringLiteral("Color");
const QString nameKey = QStringLiteral("Name");
const QString sizeKey = QStringLiteral("Size");
const QString boldKey = QStringLiteral("Bold");
const QString italicKey = QStringLiteral("Italic");
const QString underKey = QStringLiteral("Under");
const QString strikeKey = QStringLiteral("Strike");
const QString screenKey = QStringLiteral("Screen");
const QString roundKey = QStringLiteral("Round");

// A setting that only an option the teacher chose writes: a file that never had it stays as
// it was while the option keeps its default.
void writeChosenString(ProfileFile& file, const QString& section, const QString& key,
                       const QString& value)
{
    // A value no settings file is expected to hold, which tells a missing key from an empty one. A
    // key that is there gets written even when the choice is now empty; otherwise the old choice
    // would come back at the next start.
    const QString absent = QStringLiteral("\x01");
    if (!value.isEmpty() || file.readString(section, key, absent) != absent)
        file.writeString(section, key, value);
}

void readBoardFont(const ProfileFile& file, BoardFont& boardFont)
{
    const BoardFont defaultBoardFont = BoardFont::defaults();
    const QFont& defaultFont = defaultBoardFont.font;
    boardFont.color = file.readColor(fontSection, colorKey, defaultBoardFont.color);
    boardFont.font.setFamily(file.readString(fontSection, nameKey, defaultFont.family()));
    // A size of zero or below is no point size; the font would refuse it and keep any size.
    const qint32 size = file.readInteger(fontSection, sizeKey, defaultFont.pointSize());
    boardFont.font.setPointSize(size > 0 ? size : defaultFont.pointSize());

    boardFont.font.setBold(file.readBool(fontSection, boldKey, false));
    boardFont.font.setItalic(file.readBool(fontSection, italicKey, false));
    boardFont.font.setUnderline(file.readBool(fontSection, underKey, false));
    boardFont.font.setStrikeOut(file.readBool(fontSection, strikeKey, false));
}

void writeBoardFont(ProfileFile& file, const BoardFont& boardFont)
{
    file.writeColor(fontSection, colorKey, boardFont.color);
    file.writeString(fontSection, nameKey, boardFont.font.family());
    // A font sized in pixels answers -1 here, which readBoardFont turns into the default size.
    file.writeInteger(fontSection, sizeKey, boardFont.font.pointSize());
    file.writeBool(fontSection, boldKey, boardFont.font.bold());
    file.writeBool(fontSection, italicKey, boardFont.font.italic());
    file.writeBool(fontSection, underKey, boardFont.font.underline());
    file.writeBool(fontSection, strikeKey, boardFont.font.strikeOut());
}

// RFC 3986's characters of a path segment, besides letters and digits, that stand for themselves
// in a URL, and the separator.
bool standsForItselfInUrl(char32_t c)
{
    // "%" is not among them: in a path it becomes "%25", or percentDecoded would take it for the
    // start of an escape. The cast to QChar relies on the caller passing ASCII only.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"-._~!$&'()*+,;=:@/").contains(QChar(c));
}

// Takes one whole character, a single unit or a surrogate pair. The first half of a pair lies
// above ASCII, so pairs go to the Shift-JIS test. Spaces are encoded even where Shift-JIS has
// them, as with the full-width one.
bool keptInFileUrl(QStringView character)
{
    const char32_t c = character.front().unicode();
    if (c < 0x80)
        return standsForItselfInUrl(c);
    return ShiftJis::firstUnencodable(character) < 0 && !character.front().isSpace();
}

void appendPercentEncoded(QString& value, QStringView character)
{
    const QByteArray bytes = character.toUtf8();
    // The cast to quint8 matters where char is signed: a byte such as 0xC3 would be negative and
    // not come out as two digits. "é" becomes "%C3%A9", and a line feed is padded to "%0A".
    for (const char byte : bytes)
        value += u'%' + QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
}

const QString fileUrlStart = QStringLiteral("file://");

// The text after "file://" as the bytes of UTF-8 it spells, nothing when it spells no UTF-8 or a
// "%" is not followed by two hexadecimal digits.
std::optional<QString> percentDecoded(QStringView encoded)
{
    // Bytes are gathered first and decoded together at the end, because one character may be
    // spread over several escapes.
    QByteArray bytes;
    qsizetype plainStart = 0;
    auto takePlain = [&](qsizetype end) {
        bytes += encoded.mid(plainStart, end - plainStart).toUtf8();
    };
    // In "a%20b" the "%" at 1 first takes over the plain "a", then adds the byte 0x20; i moves to
    // 3 and plainStart to 4, and the call after the loop takes the "b".
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != u'%')
            continue;
        takePlain(i);
        if (i + 2 >= encoded.size() || !isHexDigit(encoded[i + 1]) || !isHexDigit(encoded[i + 2]))
            return std::nullopt;
        bytes += char(encoded.mid(i + 1, 2).toUInt(nullptr, 16));
        i += 2;
        plainStart = i + 1;
    }
    takePlain(encoded.size());
    // Stateless makes a sequence broken off at the end an error; otherwise the decoder would wait
    // for the rest in a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// Every character kept as itself when Shift-JIS holds it, else percent-encoded.
QString asFileUrl(QStringView path)
{
    QString value = fileUrlStart;
    for (qsizetype i = 0; i < path.size();) {
        // A surrogate pair is taken as one character, since its halves have no UTF-8 of their own.
        // A lone surrogate goes on by itself and does not survive the encoding, which
        // fileNameToRecord notices when it reads the value back.
        const qsizetype length =
            path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QStringView character = path.mid(i, length);
        if (keptInFileUrl(character))
            value += character;
        else
            appendPercentEncoded(value, character);
        i += length;
    }
    return value;
}

} // namespace

std::optional<QString> fileNameToRecord(const QString& path)
{
    if (ProfileFile::canHold(path) && !path.startsWith(fileUrlStart))
        return path;
    const QString value = asFileUrl(path);
    // Too long for a value, or a text that is no whole characters (a lone surrogate stands for a
    // byte that a settings file held and that Shift-JIS did not decode): UTF-8 cannot spell it.
    if (!ProfileFile::canHold(value) || fileNameFromRecord(value) != path)
        return std::nullopt;
    return value;
}

QString fileNameFromRecord(const QString& value)
{
    if (!value.startsWith(fileUrlStart))
        return value;
    // A value that looks like a URL but does not decode is taken as a path just as it stands.
    return percentDecoded(QStringView(value).mid(fileUrlStart.size())).value_or(value);
}

QString fileNameNotRecordedMessage(const QString& path)
{
    const QString reason = asFileUrl(path).size() > ProfileFile::maxValueLength
                               ? QStringLiteral("場所の名前が長すぎて")
                               : QStringLiteral("場所の名前を");
    // Both texts go in with one call of arg, so a "%2" within the file's name is not taken for the
    // second place.
    return QStringLiteral("%1 は、%2記録できないため、次回の起動時には開かれません。")
        .arg(fileNamePart(path), reason);
}

QString untitledFileName(const QString& folder)
{
    return withTrailingSlash(folder) + Document::untitledName;
}

// RosterPrefetch also calls this on a thread of its own, so nothing added here may depend on
// running on the main thread.
Settings readSettings(const QString& path, const QString& defaultFolder)
{
    // An unreadable file reads as a missing one: every setting takes its default.
    const Settings defaults;
    Settings settings;
    ProfileFile file;
    file.load(path);

    settings.windowLeft = file.readInteger(windowSection, leftKey, defaults.windowLeft);
    settings.windowTop = file.readInteger(windowSection, topKey, defaults.windowTop);
    settings.windowHeight = file.readInteger(windowSection, heightKey, defaults.windowHeight);
    settings.rosterFile = fileNameFromRecord(file.readString(dataSection, fileNameKey, QString()));
    settings.shownPage = file.readInteger(tabSection, pageKey, defaults.shownPage);
    settings.boardColor = file.readColor(fontSection, backKey, defaults.boardColor);
    settings.continuousNumbering =
        file.readBool(dataSection, continuousKey, defaults.continuousNumbering);
    readBoardFont(file, settings.boardFont);
    settings.boardScreen = file.readString(boardSection, screenKey, QString());
    settings.roundsWithoutRepeats = file.readBool(drawSection, roundKey, false);

    // An empty name stands for the untitled roster, be it that the key is missing or that
    // writeSettings stored nothing because the path could not be recorded.
    if (settings.rosterFile.isEmpty())
        settings.rosterFile = untitledFileName(defaultFolder);
    settings.rosterFolder = withTrailingSlash(folderPart(settings.rosterFile));
    return settings;
}

// Lays the settings over what the file already holds, so keys and sections unknown here are
// carried along. When the file does not exist yet, the one at startingFrom serves as the base,
// which brings its other content to the new place.
bool writeSettings(const QString& path, const Settings& settings, const QString& startingFrom)
{
    ProfileFile file;
    // Writing over a file that could not be read would lose whatever else it holds.
    const ProfileFile::LoadResult loaded = file.load(path);
    if (loaded == ProfileFile::LoadResult::Unreadable)
        return false;
    // One that cannot be read leaves an empty start.
    if (loaded == ProfileFile::LoadResult::Missing && !startingFrom.isEmpty() &&
        startingFrom != path)
        file.load(startingFrom);

    file.writeInteger(windowSection, leftKey, settings.windowLeft);
    file.writeInteger(windowSection, topKey, settings.windowTop);
    file.writeInteger(windowSection, heightKey, settings.windowHeight);
    file.writeString(dataSection, fileNameKey,
                     fileNameToRecord(settings.rosterFile).value_or(QString()));
    file.writeInteger(tabSection, pageKey, settings.shownPage);
    file.writeColor(fontSection, backKey, settings.boardColor);
    file.writeBool(dataSection, continuousKey, settings.continuousNumbering);
    writeBoardFont(file, settings.boardFont);
    writeChosenString(file, boardSection, screenKey, settings.boardScreen);
    // Written once chosen, so that a file that never had the option stays as it was.
    if (settings.roundsWithoutRepeats || file.readInteger(drawSection, roundKey, -1) != -1)
        file.writeBool(drawSection, roundKey, settings.roundsWithoutRepeats);

    // At the first save the folder may not exist yet. A path without a folder needs none made.
    const QString folder = folderPart(path);
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    return file.save(path);
}

// ---- Where the files live -------------------------------------------------------------------

namespace SettingsLocation {

bool isFolderWritable(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Making a file gives the real answer, where permission bits alone would say nothing of a
    // volume mounted read-only. Qt replaces the X's so that the name meets no existing file.
    QTemporaryFile probe(withTrailingSlash(folder) + QStringLiteral(".tobirako-probe-XXXXXX"));
    return probe.open(); // removed again when the probe goes
}

QString installedDataFolderFor(const QString& executablePath)
{
    const QString binFolder = QFileInfo(executablePath).absolutePath();
    // For "/opt/t/bin/prog" this is "/opt/t/share/tobirako"; cleanPath resolves the ".." in the
    // text alone, whether or not the folder exists.
    return QDir::cleanPath(binFolder + QStringLiteral("/../share/tobirako"));
}

bool isSystemPath(const QString& executablePath)
{
    const QString path = QDir::cleanPath(QFileInfo(executablePath).absoluteFilePath());
    // The closing slashes keep a folder such as "/usrdata" from matching, while "/usr/local" is
    // covered by the first entry.
    for (const QLatin1String folder :
         {QLatin1String("/usr/"), QLatin1String("/bin/"), QLatin1String("/sbin/")}) {
        if (path.startsWith(folder))
            return true;
    }
    return false;
}

bool isBuildFolder(const QString& executablePath)
{
    // CMake leaves this file at the top of a build folder; only the program's own folder is looked
    // at, not those above it.
    return QFileInfo::exists(QFileInfo(executablePath).absolutePath() +
                             QStringLiteral("/CMakeCache.txt"));
}

bool keepsFilesBeside(const QString& executablePath, bool executableFolderWritable,
                      bool installedDataFolderExists, bool inBuildFolder)
{
    return executableFolderWritable && !installedDataFolderExists && !inBuildFolder &&
           !isSystemPath(executablePath);
}

// The file is named after the program in either place: "prog" gives "prog.ini", beside it or in
// the configuration folder.
QString settingsPathFor(const QString& executablePath, bool besideExecutable,
                        const QString& configFolder)
{
    const QString besideIt = withExtension(executablePath, QStringLiteral(".ini"));
    if (besideExecutable)
        return besideIt;
    return withTrailingSlash(configFolder) + fileNamePart(besideIt);
}

// The file beside the program serves until the first save has made the other one. With neither
// there, the answer is the path to write, which then reads as missing.
QString settingsFileToRead(const QString& written, bool writtenExists, const QString& beside,
                           bool besideExists)
{
    return !writtenExists && besideExists ? beside : written;
}

QString untitledFolderFor(const QString& executablePath, bool besideExecutable,
                          const QString& documentsFolder)
{
    if (besideExecutable)
        return folderPart(executablePath);
    return withTrailingSlash(documentsFolder);
}

QString helpFileFor(const QString& executablePath, bool installed)
{
    const QString besideIt = withExtension(executablePath, QStringLiteral(".hlp"));
    if (!installed)
        return besideIt;
    return withTrailingSlash(installedDataFolderFor(executablePath)) + fileNamePart(besideIt);
}

} // namespace SettingsLocation

namespace {

QString executablePath()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Without a known program path the bare name remains, enough to name the settings and help
    // files after.
    return path.isEmpty() ? QCoreApplication::applicationName() : path;
}

bool isInstalled()
{
    // Looked up at the first call and kept for the rest of the run, so a data folder that appears
    // later changes nothing.
    static const bool installed =
        QFileInfo(SettingsLocation::installedDataFolderFor(executablePath())).isDir();
    return installed;
}

// Probed once: both the settings file and the untitled document ask. The folder is probed (a
// file made there and removed) only where its answer still counts.
bool besideExecutable()
{
    static const bool beside = [] {
        const QString executable = executablePath();
        // The true stands in for the folder being writable, which the probe after the "&&"
        // settles. The order matters: an installed program, a build folder or a system path ends
        // the test before any file is made.
        return SettingsLocation::keepsFilesBeside(executable, true, isInstalled(),
                                                  SettingsLocation::isBuildFolder(executable)) &&
               SettingsLocation::isFolderWritable(folderPart(executable));
    }();
    return beside;
}

} // namespace

QString settingsPath()
{
    // Qt forms this folder from the application's and organisation's names, so both have to be set
    // before the first call.
    return SettingsLocation::settingsPathFor(
        executablePath(), besideExecutable(),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

// Beside a program whose folder the user cannot write, or that is installed, a settings file may
// still have been put there.
QString settingsPathToRead()
{
    const QString written = settingsPath();
    // The empty configuration folder is not used, as true asks for the path beside the program.
    // Where the settings are kept there anyway, both paths are the same.
    const QString beside = SettingsLocation::settingsPathFor(executablePath(), true, QString());
    return SettingsLocation::settingsFileToRead(written, QFileInfo::exists(written), beside,
                                                QFileInfo::exists(beside));
}

QString untitledFolder()
{
    // Qt names the usual place without promising that it exists, hence the test below and the home
    // folder in its stead.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The save dialog opens in this folder, so it has to exist.
    if (!QFileInfo(documents).isDir())
        documents = QDir::homePath();
    return SettingsLocation::untitledFolderFor(executablePath(), besideExecutable(), documents);
}

QString helpFilePath()
{
    // Whether the program is installed decides here, not whether its folder can be written: the
    // help file is only read.
    return SettingsLocation::helpFileFor(executablePath(), isInstalled());
}
