#include "ui/settings/TabNamesDialog.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

TfInit::TfInit(const QList<NamedPage>& pages, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("初期設定"));
    setFixedSize(291, 158);
    move(562, 322);

    auto* label = new QLabel(QStringLiteral("タブ名"), this);
    label->setGeometry(8, 6, 120, 16);

    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(8, 24, 121, 93);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const NamedPage& page : pages) {
        auto* item = new QListWidgetItem(page.name, ListBox1);
        if (page.formerPage >= 0)
            item->setData(Qt::UserRole, page.formerPage);
    }

    auto* addButton = new QPushButton(QStringLiteral("<<"), this);
    addButton->setGeometry(136, 24, 33, 25);
    connect(addButton, &QPushButton::clicked, this, &TfInit::Button1Click);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(176, 24, 105, 25);
    QFont editFont = Edit1->font();
    editFont.setPixelSize(16);
    Edit1->setFont(editFont);
    // Typing a class name is what the dialog is for: the name box has the cursor at once.
    Edit1->setFocus();

    auto* deleteButton =
        new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete"),
                                         style()->standardIcon(QStyle::SP_TrashIcon)),
                        QStringLiteral("削除"), this);
    deleteButton->setGeometry(136, 58, 75, 25);
    connect(deleteButton, &QPushButton::clicked, this, &TfInit::BitBtn3Click);

    auto* okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                     QStringLiteral("OK"), this);
    okButton->setGeometry(50, 125, 84, 25);
    // Enter presses the focused button; elsewhere (the name field included) it is OK.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TfInit::BitBtn1Click);

    auto* cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                         QStringLiteral("キャンセル"), this);
    cancelButton->setGeometry(150, 125, 92, 25);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TfInit::names() const
{
    QStringList result;
    for (int i = 0; i < ListBox1->count(); ++i)
        result.append(ListBox1->item(i)->text());
    return result;
}

QList<NamedPage> TfInit::pages() const
{
    QList<NamedPage> result;
    for (int i = 0; i < ListBox1->count(); ++i) {
        const QListWidgetItem* item = ListBox1->item(i);
        const QVariant page = item->data(Qt::UserRole);
        result.append({item->text(), page.isValid() ? page.toInt() : -1});
    }
    return result;
}

void TfInit::BitBtn1Click()
{
    const QString typed = Edit1->text();
    if (!typed.isEmpty() && !names().contains(typed))
        ListBox1->addItem(typed);
    if (confirm && !confirm(pages()))
        return;
    accept();
}

// "<<": the new name goes just before the first selected one, or at the end.
void TfInit::Button1Click()
{
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->isSelected()) {
            ListBox1->insertItem(i, Edit1->text());
            return;
        }
    }
    ListBox1->addItem(Edit1->text());
}

// "削除": every selected name goes, from the last to the first.
void TfInit::BitBtn3Click()
{
    for (int i = ListBox1->count() - 1; i >= 0; --i) {
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
    }
}
