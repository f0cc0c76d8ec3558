#include "ui/settings/TabNamesDialog.h"

#include "ui/widgets/Icons.h"
#include "ui/widgets/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

TabNamesDialog::TabNamesDialog(const QList<NamedPage>& pages, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("初期設定"));
    setFixedSize(291, 158);
    move(562, 322);

    auto* label = new QLabel(QStringLiteral("タブ名"), this);
    label->setGeometry(8, 6, 120, 16);

    nameList = new QListWidget(this);
    nameList->setGeometry(8, 24, 121, 93);
    nameList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const NamedPage& page : pages) {
        auto* item = new QListWidgetItem(page.name, nameList);
        if (page.formerPage >= 0)
            item->setData(Qt::UserRole, page.formerPage);
    }

    auto* addButton = new QPushButton(QStringLiteral("<<"), this);
    addButton->setGeometry(136, 24, 33, 25);
    // The caption has no letter to underline and no room for one; the key is told on hover.
    addButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    addButton->setToolTip(QStringLiteral("名前を追加 (Alt+A)"));
    addButton->setAccessibleName(QStringLiteral("名前を追加"));
    connect(addButton, &QPushButton::clicked, this, &TabNamesDialog::addName);

    nameEdit = new QLineEdit(this);
    nameEdit->setGeometry(176, 24, 105, 25);
    QFont editFont = nameEdit->font();
    editFont.setPixelSize(16);
    nameEdit->setFont(editFont);
    // Typing a class name is what the dialog is for: the name box has the cursor at once.
    nameEdit->setFocus();

    auto* deleteButton =
        new QPushButton(Icons::command(QStringLiteral("delete")), QStringLiteral("削除(&D)"), this);
    deleteButton->setGeometry(136, 58, 75, 25);
    connect(deleteButton, &QPushButton::clicked, this, &TabNamesDialog::deleteSelectedNames);

    auto* okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                     QStringLiteral("OK"), this);
    okButton->setGeometry(50, 125, 84, 25);
    // Enter presses the focused button; elsewhere (the name field included) it is OK.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TabNamesDialog::acceptNames);

    auto* cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                         QStringLiteral("キャンセル"), this);
    cancelButton->setGeometry(150, 125, 92, 25);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TabNamesDialog::names() const
{
    QStringList result;
    for (int i = 0; i < nameList->count(); ++i)
        result.append(nameList->item(i)->text());
    return result;
}

QList<NamedPage> TabNamesDialog::pages() const
{
    QList<NamedPage> result;
    for (int i = 0; i < nameList->count(); ++i) {
        const QListWidgetItem* item = nameList->item(i);
        const QVariant page = item->data(Qt::UserRole);
        result.append({item->text(), page.isValid() ? page.toInt() : -1});
    }
    return result;
}

void TabNamesDialog::acceptNames()
{
    const QString typed = nameEdit->text();
    if (!typed.trimmed().isEmpty() && !names().contains(typed))
        nameList->addItem(typed);
    if (confirm && !confirm(pages()))
        return;
    accept();
}

// "<<": the new name goes just before the first selected one, or at the end. A tab needs a
// caption that shows, and two tabs of one name would be told apart by their place alone.
void TabNamesDialog::addName()
{
    const QString name = nameEdit->text();
    const QString refusal = name.trimmed().isEmpty() ? QStringLiteral("タブ名を入力してください。")
                            : names().contains(name)
                                ? QStringLiteral("同じ名前のタブがすでにあります。")
                                : QString();
    if (!refusal.isEmpty()) {
        MessageBoxes::showMessage(this, refusal);
        nameEdit->setFocus();
        return;
    }
    for (int i = 0; i < nameList->count(); ++i) {
        if (nameList->item(i)->isSelected()) {
            nameList->insertItem(i, name);
            return;
        }
    }
    nameList->addItem(name);
}

// "削除": every selected name goes, from the last to the first.
void TabNamesDialog::deleteSelectedNames()
{
    for (int i = nameList->count() - 1; i >= 0; --i) {
        if (nameList->item(i)->isSelected())
            delete nameList->takeItem(i);
    }
}
