#pragma once

#include <QString>

namespace Record {

// What is wrong with the record of calls and absences. The draw never depends on it: the
// teacher is told, and the program goes on; calls wait in memory while the fault may pass.
struct Fault
{
    enum class Kind {
        None,
        CannotOpen,     // cannot be created or opened: no folder, no permission, no driver
        NotAFile,       // a folder, a FIFO, a device stands at its name; left as it is
        ReadOnly,       // can be read but not written
        Locked,         // another running program held it past the wait
        Full,           // the disk or the file's own limit is full
        NewerVersion,   // written by a newer version of the program; left as it is
        SetAside,       // corrupt or no database of ours: kept under keptAs; a new one follows
        CannotSetAside, // corrupt, and it could not be kept under another name
        Failed,         // anything else the database reported
    };

    // What became of the work of the operation that met it.
    enum class Effect {
        NotRecorded,   // this change (an absence, a round's start) is not in the record
        Kept,          // calls and take backs wait in memory until the record takes them
        NotRead,       // nothing was read; the record is opened again at the next need
        LostAtClosing, // the program ends with calls and take backs never written
    };

    Kind kind = Kind::None;
    QString file;   // the database
    QString detail; // what the database or the system said
    QString keptAs; // SetAside: where the old file is now
    Effect effect = Effect::NotRecorded;
    int unwritten = 0; // calls and take backs waiting in memory

    bool isFault() const { return kind != Kind::None; }
    // Whether it stays for the rest of the run (a lock may pass, a full disk may be emptied).
    bool isLasting() const;
};

// The message for the teacher: the file, what is wrong, and what happens now.
QString faultMessage(const Fault& fault);

} // namespace Record
