#include "core/shell/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CommandLine {

namespace {

// The options every Qt program with windows takes (the manual page lists them under
// --help-all): the application object reads them, on Linux those of X11 too.
constexpr const char* qtOptionsWithValue[] = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "qwindowicon",
                                              "qwindowtitle",
                                              "session",
                                              "style",
                                              "stylesheet",
                                              "display",
                                              "geometry",
                                              "title",
                                              "name",
                                              "visual",
                                              "ncols",
                                              "cmap",
                                              "fn",
                                              "font",
                                              "bg",
                                              "background",
                                              "fg",
                                              "foreground",
                                              "btn",
                                              "button",
                                              "im",
                                              "inputstyle"};
constexpr const char* qtOptionsAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option's name without its one or two dashes and without an "=value"; empty when the
// argument is no option.
QByteArray optionName(const char* argument)
{
    if (argument[0] != '-' || argument[1] == '\0')
        return {};
    QByteArray name(argument + (argument[1] == '-' ? 2 : 1));
    const qsizetype equals = name.indexOf('=');
    return equals < 0 ? name : name.left(equals);
}

// How many arguments a Qt option at `argument` takes up: 0 when it is none of Qt's.
int qtOptionLength(const char* argument, bool valueFollows)
{
    const QByteArray name = optionName(argument);
    if (name.isEmpty())
        return 0;
    for (const char* option : qtOptionsAlone) {
        if (name == option)
            return 1;
    }
    if (name.startsWith("qmljsdebugger"))
        return 1;
    for (const char* option : qtOptionsWithValue) {
        if (name == option)
            return std::strchr(argument, '=') || !valueFollows ? 1 : 2;
    }
    return 0;
}

} // namespace

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    bool filesOnly = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || filesOnly) {
            left.append(argument);
            continue;
        }
        if (argument == u"--")
            filesOnly = true;
        const QByteArray bytes = argument.toLocal8Bit();
        const int length = qtOptionLength(bytes.constData(), i + 1 < arguments.size());
        if (length == 0)
            left.append(argument);
        i += qMax(0, length - 1);
    }
    return left;
}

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
        if (!filesOnly) {
            const int qtOption = qtOptionLength(argument, i + 1 < argc);
            if (qtOption > 0) {
                i += qtOption - 1;
                continue;
            }
            // A lone "-" is a file's name for the parser too.
            if (argument[0] == '-' && argument[1] != '\0')
                return true;
        }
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
    // Answers --help and --version, and refuses an unknown option. Qt's own options are Qt's:
    // the application object with windows has taken them out already, the one without had none
    // to take.
    parser.process(withoutQtOptions(app.arguments()));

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
