#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// How much memory the machine can still give. Large allocations (a ticket list, a workbook of
// many pages, a whole file) are checked against it first: beyond it they would only push the
// desktop into swap or wake the out-of-memory killer.
namespace Memory {

// The bytes available now (MemAvailable), if the system tells.
std::optional<qint64> availableFromSystem();

// What the program goes by: the system's figure, unless a test has set a probe.
using Probe = std::function<std::optional<qint64>()>;
std::optional<qint64> available();
void setProbe(Probe probe); // nullptr goes back to the system's figure

// Whether `bytes` can be had; true when the system does not tell.
bool canAllocate(qint64 bytes);

// Large blocks (a data file's bytes, its tables) come from the heap and stay with the program
// once freed, instead of being mapped afresh at every open and save and faulted in page by
// page. The C library's own threshold for that moves with the sizes freed before, which made
// the time of a save swing by half with nothing changed in it. Called once, at start-up.
void keepLargeBlocks();

} // namespace Memory
