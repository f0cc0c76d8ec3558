#pragma once

#include <QFileDialog>

// The open and save dialogs of the program's files: Qt's own dialog (the same on every desktop),
// with the kind of file's filter (the roster files, or class lists) and its extension added to a
// name typed without one.
//
// The dialog lists a folder from the names and the file system's facts alone, never opening a
// file: on Linux, closing any handle of a file drops every lock the process holds on it, and the
// record of calls is a database that several running copies share by such locks. The record's
// own files are not listed either, so that nobody opens or overwrites them as a roster.
//
// A name typed with a double quote in it is the one name it is. Qt's dialog reads quotes as a
// list of names ("a" "b"), so that q"uo'te.dat would choose uo'te.dat, another file.
class DataFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    enum class Kind { Roster, ClassList };

    DataFileDialog(QWidget* parent, const QString& title, const QString& folder, AcceptMode mode,
                   Kind kind = Kind::Roster);

    // The file chosen, after the dialog was accepted.
    QString chosenFile() const;

    void accept() override;

    // Whether a file name is one of the record's files: the database and SQLite's files beside it.
    static bool isRecordFile(const QString& fileName);

private:
    bool refusesRecordFile(const QStringList& chosen);

    QString typedPath; // a name typed with a double quote, taken whole
};
