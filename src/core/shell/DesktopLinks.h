#pragma once

#include <QString>

#include <functional>

class QUrl;

// The About box hands its web page and mail message to the desktop.

// The mail message's text: the mailto head ("mailto:" + address + "?") completed with a carbon
// copy and a body of one space each and the subject, every field ending in "&".
QString mailText(const QString& head);
// The same as the URL handed to the desktop: UTF-8, percent-encoded, as mail clients read it.
QUrl mailUrl(const QString& head);

// The web page handler's command line without the placeholder for the address: the first quoted
// "%1" with the character in front of it, or else the first bare %1 with the character in front
// of it. A placeholder at the very start stays.
QString withoutPlaceholder(const QString& commandLine);
// The command line that opens url with a handler whose command line holds the placeholder: the
// placeholder removed, the url appended after one space, unquoted.
QString fallbackCommandLine(const QString& handlerCommand, const QString& url);
// A desktop entry's Exec value as a command line with the placeholder: its first field code for
// a file or URL (%u, %U, %f, %F) becomes "%1", the other field codes are dropped, and "%%" is a
// percent sign.
QString execAsCommandLine(const QString& exec);
// The Exec value of a desktop entry file's [Desktop Entry] group, empty when there is none.
QString desktopEntryExec(const QString& desktopFileText);

// Hands a URL to the desktop's handler for it, answering whether the desktop took it.
using DesktopOpener = std::function<bool(const QUrl& url)>;

// Opens the web page with the desktop's URL handler; failing that, with the desktop's default
// program for web pages, started without a shell. Nothing is reported either way.
void openUrl(const QString& url, const DesktopOpener& openOnDesktop);
// Opens a new mail message (mailText) in the desktop's mail client. Nothing is reported.
void sendMail(const QString& head, const DesktopOpener& openOnDesktop);
