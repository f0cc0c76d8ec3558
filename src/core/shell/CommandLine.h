#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The program's command line: "tobirako [file]", "tobirako --help", "tobirako --version".
namespace CommandLine {

// Whether the command line is answered with a text alone: any option but Qt's own (the program
// has none but the help and the version, so any other is refused), or more than one file. That is
// answered before any window is thought of, so that it also works where there is no display.
bool needsNoWindow(int argc, const char* const* argv);

// The arguments less Qt's own options (-platform offscreen, -style=fusion, -reverse, ...) and
// their values; the first, the program, stays.
QStringList withoutQtOptions(const QStringList& arguments);

// Reads the application's command line. --help and --version print their text on standard
// output and end the program with 0; an option the program does not know, or a second file, is
// named on standard error and ends it with 1. Otherwise: the roster file named, as it was
// written (relative to the working folder, maybe), or empty when none is.
QString process(const QCoreApplication& app);

} // namespace CommandLine
