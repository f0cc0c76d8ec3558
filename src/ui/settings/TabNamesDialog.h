#pragma once

#include "core/workbook/Workbook.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;

// The tab-name dialog: the teacher adds and removes page names; OK hands the list back. Each
// name remembers the page it stood for when the dialog opened (names added here stand for
// none), so that the pages can follow the list.
class TabNamesDialog : public QDialog
{
    Q_OBJECT

public:
    // Asked on OK with the list about to be confirmed; false keeps the dialog open.
    using Confirmation = std::function<bool(const QList<NamedPage>& pages)>;

    explicit TabNamesDialog(const QList<NamedPage>& pages, QWidget* parent = nullptr);

    // The working list as it stands (what OK confirms).
    QStringList names() const;
    QList<NamedPage> pages() const;
    void setConfirmation(Confirmation confirmation) { confirm = std::move(confirmation); }

    QListWidget* nameList = nullptr;
    QLineEdit* nameEdit = nullptr;

    // "<<"; a blank name or one the list holds is refused with a message.
    void addName();
    void deleteSelectedNames();
    // OK, and Enter outside the buttons: a name still in the name box that the list does not
    // hold yet, and that is not blank, is added at the end first.
    void acceptNames();

private:
    Confirmation confirm;
};
