#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

// The tab-name dialog: the teacher adds and removes page names; OK hands the list back.
class TfInit : public QDialog
{
    Q_OBJECT

public:
    explicit TfInit(const QStringList& tabNames, QWidget* parent = nullptr);

    // The working list as it stands (what OK confirms).
    QStringList names() const;

    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;

    void Button1Click();
    void BitBtn3Click();
};
