/*
 * Lays out a dialog from an import that has already been read: a summary, the import's notes if it
 * has any, the use made of the file's columns, a table of the first rows, and two buttons. The
 * wording comes from two static functions that work from their arguments alone, so they need no
 * dialog. The constructor copies what it shows into labels and table items and keeps no reference
 * to the import. Accepting only closes the dialog with its result; the loading is left to whoever
 * opened it.
 */
#include "ui/workbook/ClassListPreview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A label that breaks its lines: a list of many columns or a long file name must not make the
// dialog wider than a projector's screen.
QLabel* wrappingLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // File names and headings come from outside; left to detect the format itself, the label could
    // take one holding tags for rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ClassListPreview::ClassListPreview(const ClassListFile::Import& import, const PageHeaders& headings,
                                   const QString& fileName, QWidget* parent)
    : QDialog(parent), table(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("CSV から読み込み"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(wrappingLabel(summaryOf(import, fileName), QStringLiteral("summary"), this));
    // Without notes no label is made, so no empty line stands in the layout.
    if (!import.notes.isEmpty())
        layout->addWidget(
            wrappingLabel(import.notes.join(u'\n'), QStringLiteral("understood"), this));
    layout->addWidget(
        wrappingLabel(columnLines(import, headings).join(u'\n'), QStringLiteral("columns"), this));

    // The page's columns as they will be, but the total, which the page works out itself.
    QList<int> shown;
    for (int col = 0; col < RosterColumns; ++col) {
        if (col != TotalColumn)
            shown.append(col);
    }
    // 40 students give 10 rows and 3 give 3, so the loop below reads no row past the students
    // counted.
    const int rowCount = std::min(import.students, shownRows);
    table->setObjectName(QStringLiteral("rows"));
    table->setRowCount(rowCount);
    table->setColumnCount(int(shown.size()));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(20);
    // Table column i stands for page column shown[i]; the two differ after the total. With the
    // total at 2, table column 2 shows page column 3.
    for (int i = 0; i < shown.size(); ++i) {
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(headings[shown[i]]));
        for (int row = 0; row < rowCount; ++row)
            table->setItem(
                row, i,
                new QTableWidgetItem(ClassListFile::shortened(import.pageRows[row][shown[i]])));
    }
    // Widths are measured from the cells, so this has to follow the filling.
    table->resizeColumnsToContents();
    // The 20 is the row height set above and must change with it: ten rows ask for 120 + 200 =
    // 320.
    table->setMinimumSize(640, 120 + 20 * rowCount);
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("読み込む(&R)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString ClassListPreview::summaryOf(const ClassListFile::Import& import, const QString& fileName)
{
    // Only a tab is told apart; any other separator is worded as a comma.
    const QString separator =
        import.separator == u'\t' ? QStringLiteral("タブ区切り") : QStringLiteral("カンマ区切り");
    const QString heading = import.headingRow
                                ? QStringLiteral("%1 行目は見出し").arg(import.headingLine)
                                : QStringLiteral("見出しなし (列の順に読み込み)");
    return QStringLiteral("%1\n文字コード: %2、%3、%4。%5 人分の行があります。\n"
                          "このページの生徒が、この名簿で置き換わります。")
        .arg(ClassListFile::shortened(fileName, 80), import.encoding, separator, heading)
        .arg(import.students);
}

namespace {

// A page column as the teacher knows it: its heading, and for a value or weight which of the
// five it is, since the weights share one heading and the values may have none.
QString pageColumnName(int column, const PageHeaders& headings)
{
    // Line breaks and runs of spaces are collapsed first, so that the heading stays on one line
    // and the limit of 20 is spent on its text.
    const QString heading = ClassListFile::shortened(headings[column].simplified(), 20);
    if (column <= TotalColumn)
        return heading;
    // After the total, values and weights alternate, value first. With the total at 2, column 3
    // gives 値1, column 4 gives 重み1, and column 12 gives 重み5.
    const bool weight = (column - TotalColumn) % 2 == 0;
    const QString place = weight ? QStringLiteral("重み%1").arg((column - 2) / 2)
                                 : QStringLiteral("値%1").arg((column - 1) / 2);
    if (heading.isEmpty() || heading == QStringLiteral("重み"))
        return place;
    return QStringLiteral("%1 (%2)").arg(heading, place);
}

// The unused columns by their headings, as many as a line or two can show; those without a
// heading are counted once instead of standing as empty names.
QString unusedLine(const QStringList& unused)
{
    constexpr qsizetype named = 10;
    QStringList shown;
    qsizetype more = 0;
    qsizetype blank = 0;
    // Thirteen headings and two blanks give ten names, then ほか 3 列 and 見出しのない列 2 列. Both counts
    // are appended after the loop, so they take none of the ten places.
    for (const QString& heading : unused) {
        if (heading.trimmed().isEmpty())
            ++blank;
        else if (shown.size() < named)
            shown.append(ClassListFile::shortened(heading.simplified(), 20));
        else
            ++more;
    }
    if (more > 0)
        shown.append(QStringLiteral("ほか %1 列").arg(more));
    if (blank > 0)
        shown.append(QStringLiteral("見出しのない列 %1 列").arg(blank));
    return QStringLiteral("使わない列: %1").arg(shown.join(QStringLiteral("、")));
}

} // namespace

QStringList ClassListPreview::columnLines(const ClassListFile::Import& import,
                                          const PageHeaders& headings)
{
    QStringList lines;
    QStringList unused;
    QStringList nameParts;
    bool total = false;
    // Columns with a place of their own are listed in file order; the name put together from
    // parts, the total and the unused columns wait until the loop has seen every column.
    for (int i = 0; i < import.columns.size(); ++i) {
        const ClassListFile::Column& column = import.columns[i];
        // Without a heading row a column goes by its position counted from one: index 0 is 1 列目.
        const QString source = import.headingRow ? ClassListFile::shortened(column.heading, 20)
                                                 : QStringLiteral("%1 列目").arg(i + 1);
        // Under a heading row an empty heading is passed on empty, so that unusedLine counts it as
        // blank; without one, the position stands in for it.
        if (column.pageColumn < 0)
            unused.append(column.heading.isEmpty() && !import.headingRow ? source : column.heading);
        else if (column.pageColumn == TotalColumn)
            total = true;
        else if (column.part == ClassListFile::Column::Part::FamilyName)
            nameParts.prepend(source); // the name is joined family name first
        else if (column.part == ClassListFile::Column::Part::GivenName)
            nameParts.append(source);
        else
            lines.append(
                QStringLiteral("%1 ← %2").arg(pageColumnName(column.pageColumn, headings), source));
    }
    // Family and given name columns share one line, joined by a plus sign; a file with only one of
    // them lists that one alone.
    if (!nameParts.isEmpty())
        lines.append(QStringLiteral("%1 ← %2").arg(pageColumnName(NameColumn, headings),
                                                   nameParts.join(QStringLiteral(" + "))));
    // A flag rather than a line in the loop, so that several total columns in the file still give
    // one line.
    if (total)
        lines.append(QStringLiteral("%1: 値と重みから計算し直します")
                         .arg(pageColumnName(TotalColumn, headings)));
    if (!unused.isEmpty())
        lines.append(unusedLine(unused));
    return lines;
}
