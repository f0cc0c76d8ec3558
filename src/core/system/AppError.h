#pragma once

#include <QString>

#include <exception>

// The failures a command does not check for itself: a text that is not a number, an index
// outside a table, an integer overflow, memory exhausted. Thrown where they happen, caught by
// the command's handler, which shows the standard error box and abandons the command.
class AppError : public std::exception
{
public:
    explicit AppError(QString message);

    const QString& message() const { return text; }
    const char* what() const noexcept override { return utf8.constData(); }

    static AppError notAnInteger(const QString& cellText);
    static AppError notADecimal(const QString& cellText);
    static AppError rangeCheck();
    static AppError intOverflow();
    static AppError outOfMemory();

    // What the standard error box says: the message with "." appended unless it already ends
    // in a character at or below ".".
    QString standardText() const;

private:
    QString text;
    QByteArray utf8;
};

// The name the running program goes by: window titles and the captions of its boxes.
inline const QString applicationTitle = QStringLiteral("トビラコ");
