#pragma once

#include "core/workbook/Document.h"

#include <QString>

#include <future>
#include <optional>

// The roster file the settings record, read on a thread of its own from the moment the program
// starts. Building the main window waits on Qt's font database for most of start-up, so the
// read is done by the time the window shows the roster. The window takes the read only for the
// file it reads at start-up itself; for any other file it reads as before. Destroyed with a read
// not taken, it waits for that read to end.
class RosterPrefetch
{
public:
    // Starts reading the file the settings file records, the settings read as the window
    // reads them; a settings file that records none reads nothing.
    RosterPrefetch(const QString& settingsFile, const QString& untitledFolder);

    // The read of `path`, waited for, when that is the file being read; taken once.
    std::optional<Document::Read> take(const QString& path);

private:
    std::future<Document::Read> reading; // from std::async: its destructor waits
};
