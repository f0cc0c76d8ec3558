#pragma once

#include <QString>

namespace History {

// What is wrong with the record of calls and absences. The draw never depends on it: the
// teacher is told, and the program goes on without recording.
struct Fault
{
    enum class Kind {
        None,
        CannotOpen,     // cannot be created or opened: no folder, no permission, no driver
        NotAFile,       // a folder, a FIFO, a device stands at its name; left as it is
        ReadOnly,       // can be read but not written
        Locked,         // another running program held it past the wait
        NewerVersion,   // written by a newer version of the program; left as it is
        SetAside,       // corrupt or no database of ours: kept under keptAs; a new one follows
        CannotSetAside, // corrupt, and it could not be kept under another name
        Failed,         // anything else the database reported
    };

    Kind kind = Kind::None;
    QString file;   // the database
    QString detail; // what the database or the system said
    QString keptAs; // SetAside: where the old file is now

    bool isFault() const { return kind != Kind::None; }
    // Whether it stays for the rest of the run (a lock may pass, a full disk may be emptied).
    bool isLasting() const;
};

// The message for the teacher: the file, what is wrong, and what happens now.
QString faultMessage(const Fault& fault);

} // namespace History
