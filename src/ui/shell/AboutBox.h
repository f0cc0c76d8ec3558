#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// The version box: the program's name and version, the copyright line, the web page and the mail
// address. Clicking an address opens it on the desktop; the small buttons beside them copy it.
// The two addresses are held by their labels alone, and every action reads them from there.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Opens the web page, or a new mail message to the address.
    void UrlClick();
    void MailClick();
    // Puts the address of the sender's Tag on the clipboard: 1 the web page, 2 the mail address;
    // any other tag leaves the clipboard as it was.
    void ButtonClick(QObject* sender);

    // The controls, by their names.
    QLabel* versionLabel() const { return Version; }
    QLabel* urlLabel() const { return Url; }
    QLabel* mailLabel() const { return Mail; }
    QPushButton* urlButton() const { return Button1; }
    QPushButton* mailButton() const { return Button2; }
    QPushButton* okButton() const { return OKButton; }

private:
    void FormCreate();
    void createPanelContents(QWidget* panel);
    QLabel* addLabel(QWidget* panel, const QString& text, QRect place, int pixelSize);
    QLabel* addAddressLabel(QWidget* panel, const QString& text, QRect place,
                            void (TAboutBox::*onClick)());
    QPushButton* addCopyButton(QWidget* panel, const QString& caption, int tag, const QString& hint,
                               QRect place);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Version = nullptr;
    QLabel* Url = nullptr;
    QLabel* Mail = nullptr;
    QLabel* Copyright = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* OKButton = nullptr;
};
