#include "core/settings/RosterPrefetch.h"

#include "core/settings/SettingsFile.h"

RosterPrefetch::RosterPrefetch(const QString& settingsFile, const QString& untitledFolder)
    : reading(std::async(std::launch::async, [settingsFile, untitledFolder] {
          const QString recorded = readSettings(settingsFile, untitledFolder).rosterFile;
          return recorded.isEmpty() ? Document::Read{} : Document::readApart(recorded);
      }))
{}

// A read that failed for want of memory or anything else is not taken: the window reads the
// file itself and meets the failure where it always has.
std::optional<Document::Read> RosterPrefetch::take(const QString& path)
{
    if (!reading.valid())
        return std::nullopt;
    try {
        Document::Read read = reading.get();
        if (read.path.isEmpty() || read.path != path)
            return std::nullopt;
        return read;
    } catch (...) {
        return std::nullopt;
    }
}
