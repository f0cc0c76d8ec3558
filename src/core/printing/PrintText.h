#pragma once

#include "core/printing/PrintGeometry.h"

#include <QString>

class QFontMetrics;
class QPainter;

// The text routines of the printed page. Each sets the canvas's font to the face and a character
// height in millimetres, places the text's top-left corner and draws it with one call, in the
// canvas's current pen colour. None clips: a text wider than its cell runs over the rules.
// Positions are millimetres, x from the left margin and y from the top margin.

// A painter on the printer together with the metrics of the job.
struct PrintCanvas
{
    QPainter& painter;
    PrintMetrics metrics;
};

// The placement arithmetic, in dots, for a text TW dots wide.
int printFontHeight(const PrintMetrics& metrics, float heightMm);
int printTextTop(const PrintMetrics& metrics, float topMm);
int printTitleLeft(int pageWidth, int textWidth); // centred on the whole width, no margins
int printTextLeftX(const PrintMetrics& metrics, float leftMm);
int printTextCenterX(const PrintMetrics& metrics, float leftMm, float rightMm, int textWidth);
int printTextRightX(const PrintMetrics& metrics, float leftMm, float rightMm, int textWidth);
// How far below the top of a character box heightDots high the baseline lies: the font's ascent
// share of its line.
int printBaselineOffset(const QFontMetrics& metrics, int heightDots);

// Centred on the sheet's whole width; a text wider than the sheet gets smaller characters.
void printTitle(const QString& face, const QString& text, PrintCanvas& canvas, float top,
                float height);
// 10 dots right of the cell's left edge.
void printLeftAligned(const QString& face, const QString& text, PrintCanvas& canvas, float left,
                      float top, float height);
void printCentred(const QString& face, const QString& text, PrintCanvas& canvas, float left,
                  float right, float top, float height);
// 10 dots left of the cell's right edge.
void printRightAligned(const QString& face, const QString& text, PrintCanvas& canvas, float left,
                       float right, float top, float height);

// The heading above the table: the product's name and the tab's caption.
QString printHeading(const QString& tabCaption);

// What a cell prints: its text, except in the text page's first column, which prints the running
// number that the screen shows there, whatever the cell holds.
QString printedCellText(bool rosterPage, int col, int row, const QString& cellText);
