#pragma once

#include "core/settings/BoardFont.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// An INI profile file kept in memory: Shift-JIS text of section lines ("[Name]") and key lines
// ("Key=value"). Section and key names match without regard to the case of ASCII letters; a
// value is the text after the first "=" with the blanks around it removed. Writing a key replaces
// its line in place and leaves every other line byte for byte as it was, so keys, sections and
// comments that this program does not know survive a save.
class ProfileFile
{
public:
    enum class LoadResult { Loaded, Missing, Unreadable };

    // Far beyond what the program writes (well under a kilobyte), with room for what else a
    // teacher keeps in the file.
    static constexpr qint64 maxFileSize = 1 << 20;

    // A missing file reads as an empty one. What is not a regular file (a named pipe, a device,
    // a folder), or is larger than a profile can be, is unreadable.
    LoadResult load(const QString& path);
    static ProfileFile fromBytes(const QByteArray& bytes);

    // Lines end in CR LF.
    QByteArray toBytes() const;
    // Replaces the file atomically: when anything fails, the old file stays whole.
    bool save(const QString& path) const;

    static constexpr qsizetype maxValueLength = 2047;

    // The value, or the default when the section or the key is missing.
    QString readString(QStringView section, QStringView key, const QString& defaultValue) const;
    // Decimal with leading blanks and a sign, or hexadecimal after "0x"/"0X" or "$"; any other
    // text, and a number beyond 32 bits, gives the default.
    qint32 readInteger(QStringView section, QStringView key, qint32 defaultValue) const;
    // An integer, non-zero meaning true; a text that is not an integer gives the default.
    bool readBool(QStringView section, QStringView key, bool defaultValue) const;
    // An integer with red in the low byte.
    QColor readColor(QStringView section, QStringView key, const QColor& defaultValue) const;

    // Whether a value reads back exactly as written: Shift-JIS must hold it, it must fit the
    // read length, and it must not hold a line break or begin or end with a blank.
    static bool canHold(QStringView value);

    // Writes nothing and returns false for a value that would not read back as written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint32 value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeColor(const QString& section, const QString& key, const QColor& value);

private:
    struct Line
    {
        QByteArray bytes; // as read, without its line end: unknown lines are written back as is
        QString text;
    };
    QList<Line> lines;

    static Line makeLine(const QString& text);
    qsizetype findSection(QStringView section) const;
    qsizetype sectionEnd(qsizetype headerIndex) const;
    qsizetype findKey(QStringView section, QStringView key) const;
};

// Everything the program keeps between runs.
struct Settings
{
    qint32 windowLeft = 0;
    qint32 windowTop = 0;
    qint32 windowHeight = 400; // the outer height
    QString rosterFile;
    QString rosterFolder;  // the folder of rosterFile, ending in "/"; set on reading
    qint32 shownPage = -1; // -1: the text page
    QColor boardColor = Qt::white;
    bool continuousNumbering = false;
    BoardFont boardFont = BoardFont::defaults();
    QString boardScreen; // the name of the screen the board covers; empty: the primary one
    bool roundsWithoutRepeats = false; // nobody is called twice until everyone has been

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The file name as the settings file keeps it: as it is when the file can hold it as it is; else
// (a letter outside Shift-JIS, a line break, a blank at an end, or a name that begins like the
// other form) as a file URL, "file://" and the path with every character that the file cannot
// hold, and every one that a URL does not take as itself, percent-encoded in UTF-8. Nothing when
// even that is longer than a value can be.
std::optional<QString> fileNameToRecord(const QString& path);
// The file name that a recorded value stands for: the path of a file URL, any other value as it is.
QString fileNameFromRecord(const QString& value);

// What the teacher is told at close about a file name that cannot be recorded.
QString fileNameNotRecordedMessage(const QString& path);

// The untitled document's file name in a folder.
QString untitledFileName(const QString& folder);

// Every setting, each from its key or else its key's default (the font's styles too, each on its
// own). An empty file name becomes the untitled document in `defaultFolder`; rosterFolder follows
// the file name.
Settings readSettings(const QString& path, const QString& defaultFolder);

// Writes every setting into the file, keeping whatever else it holds; a file not there yet
// starts as a copy of `startingFrom` (the file the settings were read from, when that was
// another). Returns false, with the old file left as it was, when the file cannot be read or
// written. A file name that cannot be recorded even as a file URL is written empty (the next
// start is untitled rather than pointing at a wrong file); a face name the file cannot hold keeps
// the one the file has.
bool writeSettings(const QString& path, const Settings& settings,
                   const QString& startingFrom = QString());

// Where the settings file, the untitled document and the help live. A program that is not
// installed keeps its files beside the executable when that folder is writable, so that it can be
// carried on a stick; an installed one keeps them in the user's folders, even when run by a user
// who can write its folder (root can write /usr/bin).
namespace SettingsLocation {

// Probes by creating and removing a file: permission bits alone do not tell on every file system.
bool isFolderWritable(const QString& folder);

// The installed program's shared files: <prefix>/share/tobirako for an executable in
// <prefix>/bin. The folder exists only when the program was installed.
QString installedDataFolderFor(const QString& executablePath);

// Whether the executable lies in a folder of the system (under /usr, /bin or /sbin), where a
// program is installed, never carried.
bool isSystemPath(const QString& executablePath);

// Whether the executable is the one a build of the source tree made, in the build folder
// (which holds CMake's cache): a folder that `rm -rf build` or `git clean` empties.
bool isBuildFolder(const QString& executablePath);

// Whether the files live beside the executable: its folder is writable, it is not in a folder
// of the system, there is no installed data folder beside its folder, and it is no build folder
// (a program run from its build keeps the teacher's files where the installed one does).
bool keepsFilesBeside(const QString& executablePath, bool executableFolderWritable,
                      bool installedDataFolderExists, bool inBuildFolder = false);

QString settingsPathFor(const QString& executablePath, bool besideExecutable,
                        const QString& configFolder);
// The file the settings are read from at start-up: the one this program writes (`written`) once
// it has written it; before that, the one beside the executable (`beside`) when there is one, so
// that a program handed out in a folder the user cannot write starts with the settings it came
// with, and keeps the teacher's own from then on.
QString settingsFileToRead(const QString& written, bool writtenExists, const QString& beside,
                           bool besideExists);
QString untitledFolderFor(const QString& executablePath, bool besideExecutable,
                          const QString& documentsFolder);
// The help: the executable's path with ".hlp" beside a program that is not installed, the same
// name in the installed data folder otherwise.
QString helpFileFor(const QString& executablePath, bool installed);

} // namespace SettingsLocation

// The settings file of this run: the executable's name with ".ini" in place of its extension.
QString settingsPath();
// The settings file read at the start of this run.
QString settingsPathToRead();
// The folder, ending in "/", of an untitled document.
QString untitledFolder();
// The help file of this run.
QString helpFilePath();
