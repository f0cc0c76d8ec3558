#pragma once

#include <QString>

// Where the record lives, and its one move from where an earlier version kept it: beside the
// settings file, where a back-up of the settings carried a growing database along and resetting
// the settings deleted it.
namespace Record {

// The folder where the desktop keeps the program's data.
QString standardRecordFolder();

struct RecordMove
{
    // InUse: another program has the old record open; Failed: it could not be copied. Either
    // way the old record is as it was, and the move is tried again at the next start.
    enum class Outcome { NothingToMove, Moved, InUse, Failed };
    Outcome outcome = Outcome::NothingToMove;
    QString detail; // what failed
};

// Moves the record at `oldFile` to `newFile` when there is none there yet. The copy is made by
// SQLite itself while no other program has the old record open, checked, and put in place under
// its name at once; the old file is kept beside itself as "<name>.moved". Programs started at the
// same moment move it once between them.
RecordMove moveRecord(const QString& oldFile, const QString& newFile);

// The name the old record is kept under once moved.
QString movedRecordName(const QString& oldFile);

} // namespace Record
