#pragma once

#include "core/system/CheckedArray.h"
#include "core/workbook/RosterLayout.h"

#include <QString>
#include <QStringList>

// One roster row. values[k] and weights[k] (k from 1 to 5) sit in grid columns 2k+1 and 2k+2.
struct Student
{
    qint32 number = NoNumber;
    QString name;
    float total = 0.0f; // -1: the total cell was empty; 0: not computed since the reset
    CheckedArray<qint32, 1, ValueCount> values;
    CheckedArray<float, 1, ValueCount> weights;

    Student()
    {
        values.fill(NoNumber);
        weights.fill(1.0f);
    }

    // Only a row with both a number and a name shows a total and takes part in the draw.
    bool hasNumberAndName() const { return number != NoNumber && !name.isEmpty(); }
    // value x weight for every value of 0 or more, added in extended precision; a row whose
    // products come to 0 still holds 1, so that nobody is left out of the draw by accident.
    float computedTotal() const;
    // Sets total to the row's own: computedTotal() as the grid shows it (to the digits shown,
    // which the file keeps and the draw counts), or -1 for a row without a number or a name.
    void recalculateTotal();

    // A value or weight cell's text as the total reads it while the row is being typed in: a
    // decimal cut to a whole number (NoNumber when it is no 32-bit number), a weight 0 when it
    // is no number.
    static qint32 valueFromText(const QString& text);
    static float weightFromText(const QString& text);
    // A total or a weight as the grid shows it, read back: what a file written now would hold.
    static float asShown(float number);

    friend bool operator==(const Student&, const Student&) = default;
};

using RosterPage = CheckedArray<Student, 0, RosterRows - 1>;
using PageHeaders = CheckedArray<QString, 0, RosterColumns - 1>;

// One name of an edited list of page names, and the roster page it stood for when the list was
// opened: -1 for a name added since.
struct NamedPage
{
    QString name;
    int formerPage = -1;

    friend bool operator==(const NamedPage&, const NamedPage&) = default;
};

// Names that stand for the pages 0, 1, 2 ... in their order.
QList<NamedPage> numberedPages(const QStringList& names);

// Everything the teacher edits: the page names, one roster page per name, the headings of each
// page, the column widths all roster pages share, and the text page. Every index is checked.
struct Workbook
{
    QStringList tabNames;
    CheckedList<RosterPage> students;
    CheckedList<PageHeaders> headers;
    CheckedArray<qint32, 0, RosterColumns - 1> columnWidths; // all 0 until the first reset
    CheckedArray<QString, 0, TextRows - 1> texts;

    qsizetype pageCount() const { return students.size(); }

    friend bool operator==(const Workbook&, const Workbook&) = default;

    // Rebuilds the roster tables from tabNames with their defaults. Nothing of the old rosters
    // survives, not even on a page whose name stayed; the text page is left alone.
    void resetTables();

    // Follows an edited list of page names: a page still in the list keeps its rows and
    // headings, in the list's order; an added name gets a page with the defaults; a page left
    // out is gone. The column widths and the text page stay as they are.
    void rearrangePages(const QList<NamedPage>& pages);
    // The pages that an edited list leaves out and that hold students, first to last.
    QList<int> droppedPagesWithStudents(const QList<NamedPage>& pages) const;
    // The rows of a roster page that hold a number or a name.
    int studentCount(int page) const;

    // What the tables of a workbook of `pages` roster pages take in memory, at most.
    static qint64 bytesFor(qsizetype pages);

    static PageHeaders defaultHeaders();
    static const CheckedArray<qint32, 0, RosterColumns - 1>& defaultColWidths();
};
