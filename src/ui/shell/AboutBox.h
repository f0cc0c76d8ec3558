#pragma once

#include <QDialog>

class Dialogs;
class QLabel;
class QPushButton;
class QWidget;

// The version box: the program's name and version, the copyright line, the web page and the mail
// address. Clicking an address opens it on the desktop; the small buttons beside them copy it.
// The two addresses are held by their labels alone, and every action reads them from there.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    // The addresses are handed to the desktop through dialogs.
    explicit AboutBox(Dialogs& dialogs, QWidget* parent = nullptr);

    // Opens the web page, or a new mail message to the address.
    void openWebPage();
    void writeMail();
    // Puts the address of the sender's copiedAddress property on the clipboard: 1 the web page, 2
    // the mail address; any other tag leaves the clipboard as it was.
    void copyAddress(QObject* sender);

    // The controls, by their names.
    QLabel* versionLabel() const { return versionField; }
    QLabel* urlLabel() const { return urlField; }
    QLabel* mailLabel() const { return mailField; }
    QPushButton* urlButton() const { return copyUrlButton; }
    QPushButton* mailButton() const { return copyMailButton; }
    QPushButton* okButton() const { return closeButton; }

private:
    void fillIn();
    void createPanelContents(QWidget* panel);
    QLabel* addLabel(QWidget* panel, const QString& text, QRect place, int pixelSize);
    QLabel* addAddressLabel(QWidget* panel, const QString& text, QRect place,
                            void (AboutBox::*onClick)());
    QPushButton* addCopyButton(QWidget* panel, const QString& caption, int tag, const QString& hint,
                               QRect place);

    Dialogs& dialogs;
    QLabel* productLabel = nullptr;
    QLabel* commentLabel = nullptr;
    QLabel* versionField = nullptr;
    QLabel* urlField = nullptr;
    QLabel* mailField = nullptr;
    QLabel* copyrightField = nullptr;
    QPushButton* copyUrlButton = nullptr;
    QPushButton* copyMailButton = nullptr;
    QPushButton* closeButton = nullptr;
};
