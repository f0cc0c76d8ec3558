/*
 * Hands URLs and mail drafts to the desktop through an opener that the caller passes in. When the
 * opener reports failure for a URL, the command of the default web page program is looked up, its
 * field codes are reduced to one "%1", that placeholder is cut out and the URL goes at the end.
 * The result is started as a detached process. Mail has no such second way. The text helpers keep
 * no state and touch neither files nor processes.
 */
#include "core/shell/DesktopLinks.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The desktop's default program for web pages: the desktop entry that xdg-mime names for
// text/html, and its Exec line. Empty when there is none or it cannot be asked.
QString defaultWebPageCommand()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // Blocks the caller for up to five seconds; a program that cannot be started also ends up
    // here, as the wait then returns false.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return {};
    const QString entryName = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (entryName.isEmpty())
        return {};
    const QString entryPath =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName);
    QFile entry(entryPath);
    if (entryPath.isEmpty() || !entry.open(QIODevice::ReadOnly))
        return {};
    return execAsCommandLine(desktopEntryExec(QString::fromUtf8(entry.readAll())));
}

void startWithoutShell(const QString& commandLine)
{
    // Splitting honours double quotes, so a quoted program path with blanks stays one argument.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}

} // namespace

QString mailText(const QString& head)
{
    // Nothing is put between `head` and "cc=", so `head` must already end with the separator.
    return head + QStringLiteral("cc= &") + QStringLiteral("subject=『トビラコ』について&") +
           QStringLiteral("body= &");
}

QUrl mailUrl(const QString& head)
{
    return QUrl(mailText(head), QUrl::TolerantMode);
}

QString withoutPlaceholder(const QString& commandLine)
{
    QString command = commandLine;
    const QString quoted = QStringLiteral("\"%1\"");
    const QString bare = QStringLiteral("%1");
    // The quoted form is looked for first, so that no empty pair of quotes stays behind: in
    // `viewer "%1"` the match is at 7, and removing 5 characters from 6 leaves `viewer`.
    const qsizetype quotedAt = command.indexOf(quoted);
    const qsizetype at = quotedAt >= 0 ? quotedAt : command.indexOf(bare);
    const qsizetype length = quotedAt >= 0 ? quoted.size() : bare.size();
    if (at > 0) // with the character in front of it, usually the blank
        command.remove(at - 1, length + 1);
    return command;
}

QString fallbackCommandLine(const QString& handlerCommand, const QString& url)
{
    return withoutPlaceholder(handlerCommand) + u' ' + url;
}

QString execAsCommandLine(const QString& exec)
{
    static const QString urlCodes = QStringLiteral("uUfF");
    QString command;
    bool placeholderWritten = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec.at(i) != u'%' || i + 1 == exec.size()) {
            command += exec.at(i);
            continue;
        }
        // Steps over the code letter too, so codes with no branch below vanish: "viewer %i %U"
        // becomes "viewer  %1".
        const QChar code = exec.at(++i);
        if (code == u'%') {
            command += u'%';
        } else if (urlCodes.contains(code) && !placeholderWritten) {
            command += QStringLiteral("%1");
            placeholderWritten = true;
        }
    }
    return command;
}

QString desktopEntryExec(const QString& desktopFileText)
{
    bool inEntry = false;
    const QStringList lines = desktopFileText.split(u'\n');
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        // Any other group header switches matching off again, so the Exec line of an action group
        // is not taken for the program's own.
        if (line.startsWith(u'['))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5).trimmed();
    }
    return {};
}

void openUrl(const QString& url, const DesktopOpener& openOnDesktop)
{
    if (openOnDesktop(QUrl(url, QUrl::TolerantMode)))
        return;
    const QString handler = defaultWebPageCommand();
    if (handler.isEmpty())
        return;
    startWithoutShell(fallbackCommandLine(handler, url));
}

void sendMail(const QString& head, const DesktopOpener& openOnDesktop)
{
    openOnDesktop(mailUrl(head));
}
