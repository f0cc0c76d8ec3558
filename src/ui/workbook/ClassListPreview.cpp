#include "ui/workbook/ClassListPreview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ClassListPreview::ClassListPreview(const ClassListFile::Import& import, const PageHeaders& headings,
                                   const QString& fileName, QWidget* parent)
    : QDialog(parent), table(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("CSV から読み込み"));
    auto* layout = new QVBoxLayout(this);

    const QString separator =
        import.separator == u'\t' ? QStringLiteral("タブ区切り") : QStringLiteral("カンマ区切り");
    const QString heading = import.headingRow ? QStringLiteral("1 行目は見出し")
                                              : QStringLiteral("見出しなし (列の順に読み込み)");
    auto* summary = new QLabel(QStringLiteral("%1\n%2、%3、%4。%5 人分の行があります。\n"
                                              "このページの生徒が、この名簿で置き換わります。")
                                   .arg(fileName, import.encoding, separator, heading)
                                   .arg(import.students),
                               this);
    summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary);

    auto* columns = new QLabel(columnLines(import, headings).join(u'\n'), this);
    columns->setObjectName(QStringLiteral("columns"));
    layout->addWidget(columns);

    // The page's columns as they will be, but the total, which the page works out itself.
    QList<int> shown;
    for (int col = 0; col < RosterColumns; ++col) {
        if (col != TotalColumn)
            shown.append(col);
    }
    const int rowCount = std::min(import.students, shownRows);
    table->setObjectName(QStringLiteral("rows"));
    table->setRowCount(rowCount);
    table->setColumnCount(int(shown.size()));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < shown.size(); ++i) {
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(headings[shown[i]]));
        for (int row = 0; row < rowCount; ++row)
            table->setItem(row, i, new QTableWidgetItem(import.pageRows[row][shown[i]]));
    }
    table->resizeColumnsToContents();
    table->setMinimumSize(640, 120 + 20 * rowCount);
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("読み込む"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

namespace {

// A page column as the teacher knows it: its heading, and for a value or weight which of the
// five it is, since the weights share one heading and the values may have none.
QString pageColumnName(int column, const PageHeaders& headings)
{
    const QString heading = headings[column].simplified();
    if (column <= TotalColumn)
        return heading;
    const bool weight = (column - TotalColumn) % 2 == 0;
    const QString place = weight ? QStringLiteral("重み%1").arg((column - 2) / 2)
                                 : QStringLiteral("値%1").arg((column - 1) / 2);
    if (heading.isEmpty() || heading == QStringLiteral("重み"))
        return place;
    return QStringLiteral("%1 (%2)").arg(heading, place);
}

} // namespace

QStringList ClassListPreview::columnLines(const ClassListFile::Import& import,
                                          const PageHeaders& headings)
{
    QStringList lines;
    QStringList unused;
    for (int i = 0; i < import.columns.size(); ++i) {
        const ClassListFile::Column& column = import.columns[i];
        const QString source =
            import.headingRow ? column.heading : QStringLiteral("%1 列目").arg(i + 1);
        if (column.pageColumn < 0) {
            unused.append(source);
            continue;
        }
        lines.append(
            QStringLiteral("%1 ← %2").arg(pageColumnName(column.pageColumn, headings), source));
    }
    if (!unused.isEmpty())
        lines.append(QStringLiteral("使わない列: %1").arg(unused.join(QStringLiteral("、"))));
    return lines;
}
