#pragma once

#include <QtGlobal>

// Where everything sits on a roster page and on the text page, for the grid, the data file, the
// draw and the printed page alike. Columns and rows count from 0; row 0 holds the headings.
inline constexpr int RosterRows = 50;        // student rows on every roster page, grid rows 1 to 50
inline constexpr int RosterColumns = 13;     // number, name, total, then five value/weight pairs
inline constexpr int RosterFixedColumns = 2; // the number and the name stay in view
inline constexpr int ValueCount = 5;
inline constexpr int TextRows = 50;   // cells of the text page
inline constexpr int TextColumns = 2; // the running number, then the text
inline constexpr int TextNumberColumnWidth = 35;
// The widest column a file may ask for; anything wider is no width a screen can show.
inline constexpr qint32 MaxColumnWidth = 10000;

inline constexpr int NumberColumn = 0;
inline constexpr int NameColumn = 1;
inline constexpr int TotalColumn = 2;
inline constexpr int TextColumn = 1; // on the text page
inline constexpr int FirstStudentRow = 1;
inline constexpr int LastStudentRow = RosterRows;

// The columns of values[k] and weights[k], k from 1 to 5.
constexpr int valueColumn(int k)
{
    return 2 * k + 1;
}
constexpr int weightColumn(int k)
{
    return 2 * k + 2;
}

inline constexpr qint32 NoNumber = -1; // an empty number or value cell
