#include "core/shell/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CommandLine {

bool needsNoWindow(int argc, const char* const* argv)
{
    int files = 0;
    bool filesOnly = false; // after "--", every argument is a file, whatever its name
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!filesOnly && std::strcmp(argument, "--") == 0) {
            filesOnly = true;
            continue;
        }
        // A lone "-" is a file's name for the parser too.
        if (!filesOnly && argument[0] == '-' && argument[1] != '\0')
            return true;
        ++files;
    }
    return files > 1;
}

// The texts stay in English, as the manual page's first language: the parser's own are
// translated only in part.
QString process(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Call on students in class by a weighted random draw."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("A roster file (*.dat) to open in place of the one open at the last close."),
        QStringLiteral("[file]"));
    parser.process(app); // answers --help and --version, and refuses an unknown option

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        const QString refusal = QStringLiteral("%1: Only one file can be opened, not also '%2'.\n")
                                    .arg(QCoreApplication::applicationName(), files.at(1));
        std::fputs(qPrintable(refusal), stderr);
        std::exit(EXIT_FAILURE);
    }
    return files.value(0);
}

} // namespace CommandLine
