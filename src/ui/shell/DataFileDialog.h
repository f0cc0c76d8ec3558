#pragma once

#include <QFileDialog>

// The open and save dialogs of the program's files: Qt's own dialog (the same on every desktop),
// with the kind of file's filter (the roster files, or class lists) and its extension added to a
// name typed without one.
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

private:
    QString typedPath; // a name typed with a double quote, taken whole
};
