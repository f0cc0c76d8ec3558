#include "core/workbook/ClassListFile.h"

#include "core/text/Conversions.h"
#include "core/text/CsvText.h"
#include "core/text/ShiftJis.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <csv.h>
#include <uchardet/uchardet.h>

#include <memory>

namespace ClassListFile {

namespace {

const QString numberHeading = QStringLiteral("番号");
const QString nameHeading = QStringLiteral("氏名");
const QString defaultWeight = QStringLiteral("1");

// Headings compared without blanks, half- or full-width, and without letter case: "氏　　名"
// is the page's way of writing 氏名.
QString comparable(const QString& heading)
{
    QString compact;
    for (const QChar c : heading) {
        if (!c.isSpace())
            compact += c;
    }
    return compact.toCaseFolded();
}

int studentColumnOf(const QString& heading)
{
    static const QStringList numbers{numberHeading, QStringLiteral("出席番号"),
                                     QStringLiteral("番"), QStringLiteral("no"),
                                     QStringLiteral("no.")};
    static const QStringList names{nameHeading, QStringLiteral("名前"), QStringLiteral("生徒名")};
    const QString compact = comparable(heading);
    if (numbers.contains(compact))
        return NumberColumn;
    if (names.contains(compact))
        return NameColumn;
    return -1;
}

// ---- the text ----

bool isBinary(const QByteArray& bytes)
{
    return bytes.contains('\0');
}

// The text, and which encoding it came in; an empty encoding when it is in none of the three.
QString decoded(const QByteArray& bytes, QString& encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(QByteArrayView(bytes).sliced(3));
        encoding = utf8.hasError() ? QString() : QStringLiteral("UTF-8 (BOM)");
        return text;
    }
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size()));
    uchardet_data_end(detector.get());
    const QByteArray charset = QByteArray(uchardet_get_charset(detector.get())).toUpper();
    if (charset == "UTF-8" || charset == "ASCII") {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        encoding = utf8.hasError() ? QString() : QStringLiteral("UTF-8");
        return text;
    }
    if (charset == "SHIFT_JIS" || charset == "CP932" || charset == "WINDOWS-31J") {
        QString text = ShiftJis::decode(bytes);
        // A byte that does not decode is kept as an escape: no class list holds one.
        const bool clean =
            ShiftJis::encodeExactly(text).has_value() && ShiftJis::encode(text) == bytes;
        encoding = clean ? QStringLiteral("Shift-JIS") : QString();
        return text;
    }
    encoding.clear();
    return {};
}

// ---- the fields ----

struct Fields
{
    QList<QStringList> rows;
    QStringList row;
};

void fieldEnded(void* field, size_t length, void* data)
{
    auto* fields = static_cast<Fields*>(data);
    fields->row.append(QString::fromUtf8(static_cast<const char*>(field), qsizetype(length)));
}

void rowEnded(int, void* data)
{
    auto* fields = static_cast<Fields*>(data);
    fields->rows.append(fields->row);
    fields->row.clear();
}

int isBlank(unsigned char c)
{
    return c == CSV_SPACE;
}

// The rows of the text, each as its fields, by libcsv. Blanks around an unquoted field go;
// rows that hold nothing at all are left out.
QList<QStringList> rowsOf(const QString& text, QChar separator)
{
    const QByteArray utf8 = text.toUtf8();
    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        return {};
    csv_set_delim(&parser, separator == u'\t' ? CSV_TAB : CSV_COMMA);
    csv_set_space_func(&parser, isBlank);
    Fields fields;
    csv_parse(&parser, utf8.constData(), size_t(utf8.size()), fieldEnded, rowEnded, &fields);
    csv_fini(&parser, fieldEnded, rowEnded, &fields);
    csv_free(&parser);
    QList<QStringList> rows;
    for (QStringList& row : fields.rows) {
        const bool blank = std::all_of(row.cbegin(), row.cend(), [](const QString& field) {
            return field.trimmed().isEmpty();
        });
        if (!blank)
            rows.append(std::move(row));
    }
    return rows;
}

QChar separatorOf(const QString& text)
{
    const QStringView firstLine = QStringView(text).left(text.indexOf(u'\n'));
    return firstLine.count(u'\t') > firstLine.count(u',') ? QChar(u'\t') : QChar(u',');
}

// ---- the columns ----

bool isHeadingRow(const QStringList& row, const PageHeaders& headings)
{
    for (const QString& field : row) {
        if (studentColumnOf(field) >= 0)
            return true;
        const QString compact = comparable(field);
        for (const QString& heading : headings) {
            if (!compact.isEmpty() && comparable(heading) == compact)
                return true;
        }
    }
    return false;
}

// Each heading to the page's column of that heading, the first one not taken; the total is the
// page's own and takes nothing.
QList<Column> columnsByName(const QStringList& row, const PageHeaders& headings)
{
    QList<Column> columns;
    QList<bool> taken(RosterColumns, false);
    taken[TotalColumn] = true;
    for (const QString& field : row) {
        int column = studentColumnOf(field);
        if (column < 0 && !comparable(field).isEmpty()) {
            for (int c = TotalColumn + 1; c < RosterColumns; ++c) {
                if (!taken[c] && comparable(headings[c]) == comparable(field)) {
                    column = c;
                    break;
                }
            }
        }
        if (column >= 0 && taken[column])
            column = -1;
        if (column >= 0)
            taken[column] = true;
        columns.append({field, column});
    }
    return columns;
}

QList<Column> columnsByPosition(qsizetype count)
{
    QList<Column> columns;
    for (qsizetype i = 0; i < count; ++i) {
        int column = -1;
        if (i == 0)
            column = NumberColumn;
        else if (i == 1)
            column = NameColumn;
        else if (i - 1 <= ValueCount)
            column = valueColumn(int(i - 1));
        columns.append({QString(), column});
    }
    return columns;
}

// ---- the cells ----

bool isWeightColumn(int column)
{
    return column > TotalColumn && (column - TotalColumn) % 2 == 0;
}

// Why a cell cannot stand in its column, or an empty text when it can.
QString refusalOf(const QString& cell, int column, int line, const QString& heading)
{
    const qsizetype bad = ShiftJis::firstUnencodable(cell);
    if (bad >= 0)
        return QStringLiteral(
                   "%1 行目の「%2」には、名簿のファイルに保存できない文字「%3」があります。")
            .arg(line)
            .arg(cell, ShiftJis::characterAt(cell, bad));
    if (cell.isEmpty() || column == NameColumn)
        return {};
    const bool fits = isWeightColumn(column) ? Conversions::tryStrToSingle(cell).has_value()
                                             : Conversions::tryStrToInt(cell).has_value();
    if (fits)
        return {};
    const QString what = isWeightColumn(column) ? QStringLiteral("数") : QStringLiteral("整数");
    return QStringLiteral("%1 行目の%2「%3」は%4ではありません。")
        .arg(line)
        .arg(heading.isEmpty() ? QString() : QStringLiteral("「%1」の列の").arg(heading), cell,
             what);
}

QStringList emptyPageRow()
{
    QStringList cells(RosterColumns);
    for (int k = 1; k <= ValueCount; ++k)
        cells[weightColumn(k)] = defaultWeight;
    return cells;
}

Import refused(Import import, Import::Outcome outcome, const QString& message)
{
    import.outcome = outcome;
    import.message = message;
    import.pageRows.clear();
    return import;
}

} // namespace

Import read(const QByteArray& bytes, const PageHeaders& headings)
{
    Import import;
    if (bytes.trimmed().isEmpty())
        return refused(import, Import::Outcome::Empty,
                       QStringLiteral("ファイルに名簿がありません。"));
    if (isBinary(bytes))
        return refused(import, Import::Outcome::NotText,
                       QStringLiteral("テキストのファイルではありません。"));
    const QString text = decoded(bytes, import.encoding);
    if (import.encoding.isEmpty())
        return refused(
            import, Import::Outcome::NotText,
            QStringLiteral("文字コードが UTF-8 でも Shift-JIS でもないため、読み込めません。"));
    import.separator = separatorOf(text);
    QList<QStringList> rows = rowsOf(text, import.separator);
    if (rows.isEmpty())
        return refused(import, Import::Outcome::Empty,
                       QStringLiteral("ファイルに名簿がありません。"));

    import.headingRow = isHeadingRow(rows.first(), headings);
    int firstLine = 1;
    if (import.headingRow) {
        import.columns = columnsByName(rows.takeFirst(), headings);
        firstLine = 2;
        const bool hasStudents =
            std::any_of(import.columns.cbegin(), import.columns.cend(), [](const Column& c) {
                return c.pageColumn == NumberColumn || c.pageColumn == NameColumn;
            });
        if (!hasStudents)
            return refused(import, Import::Outcome::NoStudentColumn,
                           QStringLiteral("見出しに「番号」も「氏名」もありません。"));
    } else {
        qsizetype widest = 0;
        for (const QStringList& row : rows)
            widest = std::max(widest, row.size());
        import.columns = columnsByPosition(widest);
    }
    if (rows.isEmpty())
        return refused(import, Import::Outcome::Empty,
                       QStringLiteral("ファイルに生徒の行がありません。"));
    if (rows.size() > RosterRows)
        return refused(
            import, Import::Outcome::TooManyRows,
            QStringLiteral("生徒の行が %1 行あります。1 ページに入るのは %2 人までなので、"
                           "読み込みませんでした。")
                .arg(rows.size())
                .arg(RosterRows));

    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList cells = emptyPageRow();
        const QStringList& fields = rows[r];
        for (qsizetype i = 0; i < fields.size() && i < import.columns.size(); ++i) {
            const Column& column = import.columns[i];
            if (column.pageColumn < 0)
                continue;
            QString cell = column.pageColumn == NameColumn ? fields[i] : fields[i].trimmed();
            if (cell.isEmpty() && isWeightColumn(column.pageColumn))
                cell = defaultWeight;
            const QString refusal = refusalOf(cell, column.pageColumn, int(r) + firstLine,
                                              import.headingRow ? column.heading : QString());
            if (!refusal.isEmpty()) {
                const bool unencodable = ShiftJis::firstUnencodable(cell) >= 0;
                return refused(import,
                               unencodable ? Import::Outcome::Unencodable
                                           : Import::Outcome::NotANumber,
                               refusal);
            }
            cells[column.pageColumn] = cell;
        }
        import.pageRows.append(cells);
    }
    import.students = int(rows.size());
    while (import.pageRows.size() < RosterRows)
        import.pageRows.append(emptyPageRow());
    import.outcome = Import::Outcome::Ready;
    return import;
}

Import readFile(const QString& path, const PageHeaders& headings)
{
    const QFileInfo info(path);
    Import import;
    import.outcome = Import::Outcome::Unreadable;
    if (!info.exists()) {
        import.message = QStringLiteral("%1 が見つかりません。").arg(path);
        return import;
    }
    QFile file(path);
    if (!info.isFile() || info.size() > largestFile || !file.open(QIODevice::ReadOnly)) {
        import.message =
            info.isFile() && info.size() > largestFile
                ? QStringLiteral("%1 は名簿としては大きすぎて読み込めません。").arg(path)
                : QStringLiteral("%1 を読み込めません。").arg(path);
        return import;
    }
    // Read no further than a class list can be, should the file grow meanwhile.
    const QByteArray bytes = file.read(largestFile + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > largestFile) {
        import.message = QStringLiteral("%1 を読み込めません。").arg(path);
        return import;
    }
    return read(bytes, headings);
}

QByteArray exportPage(const PageHeaders& headings, const QList<QStringList>& rows)
{
    QList<QStringList> lines;
    lines.append(QStringList(headings.begin(), headings.end()));
    for (const QStringList& row : rows) {
        if (!row.value(NumberColumn).isEmpty() || !row.value(NameColumn).isEmpty())
            lines.append(row);
    }
    return CsvText::utf8WithBom(lines);
}

} // namespace ClassListFile
