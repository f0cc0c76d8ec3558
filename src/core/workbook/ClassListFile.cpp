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
const QString totalHeading = QStringLiteral("合計");
const QString defaultWeight = QStringLiteral("1");

// Headings compared without blanks, half- or full-width, and without letter case: "氏　　名"
// is the page's way of writing 氏名, "Ｎｏ．" a teacher's of No.
QString comparable(const QString& heading)
{
    QString compact;
    for (const QChar c : heading.normalized(QString::NormalizationForm_KC)) {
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

Column::Part namePartOf(const QString& heading)
{
    const QString compact = comparable(heading);
    if (compact == QStringLiteral("姓"))
        return Column::Part::FamilyName;
    if (compact == QStringLiteral("名"))
        return Column::Part::GivenName;
    return Column::Part::Whole;
}

// ---- the text ----

bool isBinary(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

struct DecodedText
{
    QString text;
    QString encoding; // empty when the bytes decode in none of the encodings read
};

QString strictly(QStringDecoder::Encoding encoding, QByteArrayView bytes, bool& clean)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A lone surrogate is no character, though the UTF-16 decoder passes it on.
    clean = !decoder.hasError() && QStringView(text).isValidUtf16();
    return text;
}

QByteArray detectedCharset(QByteArrayView bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size()));
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

std::optional<QString> eucJp(QByteArrayView bytes)
{
    QStringDecoder decoder("EUC-JP", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The encoding is the one the bytes decode cleanly in: a byte-order mark settles it, then
// UTF-8, then code page 932. A detector's guess on a short list is no better than a coin, so it
// is asked only about EUC-JP, and only when the bytes decode cleanly as EUC-JP: they often do as
// code page 932 too (as half-width katakana).
DecodedText decoded(QByteArrayView bytes)
{
    bool clean = false;
    const auto withMark = [&](QStringDecoder::Encoding encoding, qsizetype mark, const char* name) {
        QString text = strictly(encoding, bytes.sliced(mark), clean);
        // The UTF-16 decoder keeps a last odd byte back, waiting for its partner.
        clean = clean && (encoding == QStringDecoder::Utf8 || (bytes.size() - mark) % 2 == 0);
        return DecodedText{text, clean ? QString::fromLatin1(name) : QString()};
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return withMark(QStringDecoder::Utf8, 3, "UTF-8 (BOM)");
    if (bytes.startsWith("\xFF\xFE"))
        return withMark(QStringDecoder::Utf16LE, 2, "UTF-16 (BOM)");
    if (bytes.startsWith("\xFE\xFF"))
        return withMark(QStringDecoder::Utf16BE, 2, "UTF-16 (BOM)");
    QString utf8 = strictly(QStringDecoder::Utf8, bytes, clean);
    if (clean)
        return {utf8, QStringLiteral("UTF-8")};
    if (const std::optional<QString> euc = eucJp(bytes); euc && detectedCharset(bytes) == "EUC-JP")
        return {*euc, QStringLiteral("EUC-JP")};
    if (std::optional<QString> codePage932 = ShiftJis::decodeCleanly(bytes))
        return {std::move(*codePage932), QStringLiteral("Shift-JIS")};
    return {};
}

// ---- the fields ----

struct Record
{
    QStringList fields;
    int line = 0; // where the record starts in the file, from 1
};

struct Records
{
    QList<Record> records;
    int brokenQuoteLine = 0; // the record whose quotes do not pair, 0 when all do
};

struct Parsing
{
    Records found;
    QStringList fields;
    int line = 0;        // of the piece fed last
    int recordStart = 0; // of the record under way, 0 before its first character
};

void fieldEnded(void* field, size_t length, void* data)
{
    auto* parsing = static_cast<Parsing*>(data);
    parsing->fields.append(QString::fromUtf8(static_cast<const char*>(field), qsizetype(length)));
}

void rowEnded(int, void* data)
{
    auto* parsing = static_cast<Parsing*>(data);
    parsing->found.records.append({std::move(parsing->fields), parsing->recordStart});
    parsing->fields.clear();
    parsing->recordStart = 0;
}

int isBlank(unsigned char c)
{
    return c == CSV_SPACE;
}

bool isBlankLine(QByteArrayView line)
{
    return std::all_of(line.cbegin(), line.cend(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// The records of the text, each as its fields, by libcsv in strict mode, so that a quote that
// is never closed is told instead of swallowing the rest of the list into one field. The text is
// fed a line at a time, which tells the line each record starts on. Blanks around an unquoted
// field go; records that hold nothing at all are left out.
Records recordsOf(const QString& text, QChar separator)
{
    const QByteArray utf8 = text.toUtf8();
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return {};
    csv_set_delim(&parser, separator == u'\t' ? CSV_TAB : CSV_COMMA);
    csv_set_space_func(&parser, isBlank);
    // The parser grows a field's buffer by this much at a time: by its 128 bytes, a field of
    // megabytes was copied over some twenty thousand times wherever the allocator could not grow
    // the block where it stood.
    csv_set_blk_size(&parser, 64 * 1024);
    Parsing parsing;
    bool broken = false;
    for (qsizetype at = 0; at < utf8.size() && !broken;) {
        qsizetype end = utf8.indexOf('\n', at);
        end = end < 0 ? utf8.size() : end + 1;
        const QByteArrayView line = QByteArrayView(utf8).sliced(at, end - at);
        ++parsing.line;
        if (parsing.recordStart == 0 && !isBlankLine(line))
            parsing.recordStart = parsing.line;
        broken = csv_parse(&parser, line.data(), size_t(line.size()), fieldEnded, rowEnded,
                           &parsing) != size_t(line.size());
        at = end;
    }
    broken = broken || csv_fini(&parser, fieldEnded, rowEnded, &parsing) != 0;
    csv_free(&parser);
    if (broken)
        return {{}, parsing.recordStart > 0 ? parsing.recordStart : parsing.line};
    Records records;
    for (Record& record : parsing.found.records) {
        const bool blank =
            std::all_of(record.fields.cbegin(), record.fields.cend(),
                        [](const QString& field) { return field.trimmed().isEmpty(); });
        if (!blank)
            records.records.append(std::move(record));
    }
    return records;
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
        if (studentColumnOf(field) >= 0 || namePartOf(field) != Column::Part::Whole)
            return true;
        const QString compact = comparable(field);
        for (const QString& heading : headings) {
            if (!compact.isEmpty() && comparable(heading) == compact)
                return true;
        }
    }
    return false;
}

// The page's own heading row as exportPage() writes it: the number, the name and the total
// first, or the very headings of the page read into. Its columns are the page's, in order, so
// they land by position whatever the headings (blank or the same twice) say.
bool isPageLayout(const QStringList& row, const PageHeaders& headings)
{
    if (row.size() != RosterColumns)
        return false;
    bool samePage = true;
    for (int column = 0; column < RosterColumns; ++column)
        samePage = samePage && comparable(row[column]) == comparable(headings[column]);
    return samePage || (studentColumnOf(row[NumberColumn]) == NumberColumn &&
                        studentColumnOf(row[NameColumn]) == NameColumn &&
                        comparable(row[TotalColumn]) == comparable(totalHeading));
}

// Each heading to the page's column of that heading, the first one not taken; the total is the
// page's own and takes nothing. A family and a given name make the name when no column holds it
// whole.
QList<Column> columnsByName(const QStringList& row, const PageHeaders& headings)
{
    if (isPageLayout(row, headings)) {
        QList<Column> columns;
        for (int column = 0; column < RosterColumns; ++column)
            columns.append({row[column], column});
        return columns;
    }
    QList<Column> columns;
    QList<bool> taken(RosterColumns, false);
    for (const QString& field : row) {
        int column = studentColumnOf(field);
        if (column < 0 && comparable(field) == comparable(totalHeading))
            column = TotalColumn;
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
    if (!taken[NameColumn]) {
        QList<bool> partTaken(3, false);
        for (Column& column : columns) {
            const Column::Part part = namePartOf(column.heading);
            if (column.pageColumn >= 0 || part == Column::Part::Whole || partTaken[int(part)])
                continue;
            partTaken[int(part)] = true;
            column.pageColumn = NameColumn;
            column.part = part;
        }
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

struct Refusal
{
    Import::Outcome outcome = Import::Outcome::Ready;
    QString message;

    bool isEmpty() const { return message.isEmpty(); }
};

// Why a cell cannot stand in its column, or no refusal when it can.
Refusal refusalOf(const QString& cell, int column, int line, const QString& heading)
{
    const qsizetype bad = ShiftJis::firstUnencodable(cell);
    if (bad >= 0)
        return {Import::Outcome::Unencodable,
                QStringLiteral(
                    "%1 行目の「%2」には、名簿のファイルに保存できない文字「%3」があります。")
                    .arg(line)
                    .arg(shortened(cell), ShiftJis::characterAt(cell, bad))};
    if (cell.isEmpty() || column == NameColumn)
        return {};
    const bool fits = isWeightColumn(column) ? Conversions::tryStrToSingle(cell).has_value()
                                             : Conversions::tryStrToInt(cell).has_value();
    if (fits)
        return {};
    const QString what = isWeightColumn(column) ? QStringLiteral("数") : QStringLiteral("整数");
    return {Import::Outcome::NotANumber,
            QStringLiteral("%1 行目の%2「%3」は%4ではありません。")
                .arg(line)
                .arg(heading.isEmpty() ? QString()
                                       : QStringLiteral("「%1」の列の").arg(shortened(heading)),
                     shortened(cell), what)};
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

// A title line: a first field alone, and no number, as a spreadsheet writes "令和7年度 1年1組
// 名簿" in its first column above a list. A student without a number has the name second.
bool isTitle(const QStringList& fields)
{
    const auto isFilled = [](const QString& field) {
        return !field.trimmed().isEmpty();
    };
    if (fields.isEmpty() || !isFilled(fields.first()) ||
        std::any_of(fields.cbegin() + 1, fields.cend(), isFilled))
        return false;
    const QString title = fields.first().normalized(QString::NormalizationForm_KC).trimmed();
    return !Conversions::tryStrToInt(title).has_value();
}

// What the file's characters mean in the roster: code page 932's forms of signs that other
// encodings give otherwise, noted once each.
QString inRosterForms(const QString& field, QStringList& replaced)
{
    QString result = field;
    for (QChar& c : result) {
        const QChar form = ShiftJis::codePage932Form(c);
        if (form == c)
            continue;
        const QString note =
            QStringLiteral("「%1」を「%2」として読みました。").arg(QString(c), QString(form));
        if (!replaced.contains(note))
            replaced.append(note);
        c = form;
    }
    return result;
}

} // namespace

QString shortened(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype kept = length;
    if (text[kept - 1].isHighSurrogate())
        --kept;
    return text.left(kept) + u'…';
}

Import read(const QByteArray& bytes, const PageHeaders& headings)
{
    Import import;
    if (bytes.trimmed().isEmpty())
        return refused(import, Import::Outcome::Empty,
                       QStringLiteral("ファイルに名簿がありません。"));
    const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!marked && bytes.contains('\0'))
        return refused(import, Import::Outcome::NotText,
                       QStringLiteral("テキストのファイルではありません。"));
    DecodedText decodedText = decoded(bytes);
    import.encoding = decodedText.encoding;
    if (import.encoding.isEmpty())
        return refused(import, Import::Outcome::NotText,
                       QStringLiteral("文字コードが UTF-8、UTF-16、Shift-JIS、EUC-JP のどれでも"
                                      "ないため、読み込めません。"));
    if (isBinary(decodedText.text))
        return refused(import, Import::Outcome::NotText,
                       QStringLiteral("テキストのファイルではありません。"));
    import.separator = separatorOf(decodedText.text);
    Records records = recordsOf(decodedText.text, import.separator);
    decodedText.text.clear();
    if (records.brokenQuoteLine > 0)
        return refused(import, Import::Outcome::BrokenQuotes,
                       QStringLiteral("%1 行目の「\"」が対になっていないため、読み込めません。")
                           .arg(records.brokenQuoteLine));
    QList<Record>& rows = records.records;
    if (rows.isEmpty())
        return refused(import, Import::Outcome::Empty,
                       QStringLiteral("ファイルに名簿がありません。"));

    while (rows.size() > 1 && isTitle(rows.first().fields) &&
           !isHeadingRow(rows.first().fields, headings)) {
        const Record title = rows.takeFirst();
        import.notes.append(QStringLiteral("%1 行目は表題として読み飛ばしました: %2")
                                .arg(title.line)
                                .arg(shortened(title.fields.first().trimmed())));
    }
    import.headingRow = isHeadingRow(rows.first().fields, headings);
    if (import.headingRow) {
        import.headingLine = rows.first().line;
        QStringList headingFields = rows.takeFirst().fields;
        for (QString& field : headingFields)
            field = CsvText::asWritten(field);
        import.columns = columnsByName(headingFields, headings);
        const bool hasStudents =
            std::any_of(import.columns.cbegin(), import.columns.cend(), [](const Column& c) {
                return c.pageColumn == NumberColumn || c.pageColumn == NameColumn;
            });
        if (!hasStudents)
            return refused(import, Import::Outcome::NoStudentColumn,
                           QStringLiteral("見出しに「番号」も「氏名」もありません。"));
    } else {
        qsizetype widest = 0;
        for (const Record& row : rows)
            widest = std::max(widest, row.fields.size());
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

    bool nameJoined = false;
    bool fullWidthDigits = false;
    QStringList replaced;
    for (const Record& row : rows) {
        QStringList cells = emptyPageRow();
        QString familyName;
        QString givenName;
        const QStringList& fields = row.fields;
        for (qsizetype i = 0; i < fields.size() && i < import.columns.size(); ++i) {
            const Column& column = import.columns[i];
            if (column.pageColumn < 0 || column.pageColumn == TotalColumn)
                continue;
            const QString field = inRosterForms(CsvText::asWritten(fields[i]), replaced);
            QString cell = field;
            if (column.pageColumn != NameColumn) {
                cell = field.normalized(QString::NormalizationForm_KC).trimmed();
                fullWidthDigits = fullWidthDigits || cell != field.trimmed();
            }
            if (cell.isEmpty() && isWeightColumn(column.pageColumn))
                cell = defaultWeight;
            const Refusal refusal = refusalOf(cell, column.pageColumn, row.line,
                                              import.headingRow ? column.heading : QString());
            if (!refusal.isEmpty())
                return refused(import, refusal.outcome, refusal.message);
            if (column.part == Column::Part::FamilyName)
                familyName = cell.trimmed();
            else if (column.part == Column::Part::GivenName)
                givenName = cell.trimmed();
            else
                cells[column.pageColumn] = cell;
        }
        if (!familyName.isEmpty() || !givenName.isEmpty()) {
            cells[NameColumn] = QStringList{familyName, givenName}.join(u' ').trimmed();
            nameJoined = nameJoined || (!familyName.isEmpty() && !givenName.isEmpty());
        }
        import.pageRows.append(cells);
    }
    if (nameJoined)
        import.notes.append(QStringLiteral("「姓」と「名」の列を空白でつないで氏名にしました。"));
    if (fullWidthDigits)
        import.notes.append(QStringLiteral("全角の数字を数として読みました。"));
    import.notes += replaced;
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
