#include "core/printing/PrintText.h"

#include "core/system/Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The gap in dots (not millimetres) between a left- or right-aligned text and its cell's edge.
constexpr int cellGap = 10;

// Sets the face with the given character height (the em, without the leading above it) and
// answers the text's width in dots.
int setFontAndMeasure(QPainter& painter, const QString& face, int heightDots, const QString& text)
{
    QFont font;
    font.setFamilies(Fonts::printFamilies(face));
    font.setPixelSize(std::max(1, heightDots));
    painter.setFont(font);
    return painter.fontMetrics().horizontalAdvance(text);
}

// Draws with the top-left corner of the characters' box at (x, y). The box is the character
// height asked for, the em, which the font divides between ascent and descent as its own line
// does: for a font whose ascent and descent add up to the em, the line's top; for one with more
// room above and below (as the CJK faces that stand in for the names asked for have), the box
// sits within the line, so that the characters keep to their row as they would in the face asked
// for.
void textOut(QPainter& painter, int x, int y, int heightDots, const QString& text)
{
    painter.drawText(QPoint(x, y + printBaselineOffset(painter.fontMetrics(), heightDots)), text);
}

double extentDots(const PrintMetrics& metrics, float leftMm, float rightMm)
{
    return (double(rightMm) - leftMm) * metrics.dotsPerMmX;
}

void printAt(const QString& face, const QString& text, PrintCanvas& canvas, float top, float height,
             auto xForWidth)
{
    const int heightDots = printFontHeight(canvas.metrics, height);
    const int width = setFontAndMeasure(canvas.painter, face, heightDots, text);
    textOut(canvas.painter, xForWidth(width), printTextTop(canvas.metrics, top), heightDots, text);
}

} // namespace

int printBaselineOffset(const QFontMetrics& metrics, int heightDots)
{
    const int line = metrics.ascent() + metrics.descent();
    if (line <= 0)
        return heightDots;
    return Round(double(heightDots) * metrics.ascent() / line);
}

int printFontHeight(const PrintMetrics& metrics, float heightMm)
{
    return Round(heightMm * metrics.dotsPerMmY * metrics.scale);
}

int printTextTop(const PrintMetrics& metrics, float topMm)
{
    return Round(topMm * metrics.dotsPerMmY * metrics.scale + metrics.topMargin);
}

int printTitleLeft(int pageWidth, int textWidth)
{
    return (pageWidth - textWidth) / 2;
}

int printTextLeftX(const PrintMetrics& metrics, float leftMm)
{
    return Round((leftMm * metrics.dotsPerMmX + cellGap) * metrics.scale + metrics.leftMargin);
}

int printTextCenterX(const PrintMetrics& metrics, float leftMm, float rightMm, int textWidth)
{
    const int offset =
        Round((extentDots(metrics, leftMm, rightMm) - textWidth) / 2 * metrics.scale);
    return Round(leftMm * metrics.dotsPerMmX * metrics.scale + offset + metrics.leftMargin);
}

int printTextRightX(const PrintMetrics& metrics, float leftMm, float rightMm, int textWidth)
{
    const int offset =
        Round((extentDots(metrics, leftMm, rightMm) - textWidth - cellGap) * metrics.scale);
    return Round(leftMm * metrics.dotsPerMmX * metrics.scale + offset + metrics.leftMargin);
}

// A heading wider than the sheet (a long tab caption) would start left of it and be cut at both
// ends: its characters are made smaller until it fits the sheet's width.
void printTitle(const QString& face, const QString& text, PrintCanvas& canvas, float top,
                float height)
{
    QPainter& painter = canvas.painter;
    const int pageWidth = painter.device()->width();
    int heightDots = printFontHeight(canvas.metrics, height);
    int width = setFontAndMeasure(painter, face, heightDots, text);
    while (width > pageWidth && heightDots > 1) {
        const int scaled = int(double(heightDots) * pageWidth / width);
        heightDots = std::clamp(scaled, 1, heightDots - 1);
        width = setFontAndMeasure(painter, face, heightDots, text);
    }
    textOut(painter, printTitleLeft(pageWidth, width), printTextTop(canvas.metrics, top),
            heightDots, text);
}

void printLeftAligned(const QString& face, const QString& text, PrintCanvas& canvas, float left,
                      float top, float height)
{
    printAt(face, text, canvas, top, height,
            [&](int) { return printTextLeftX(canvas.metrics, left); });
}

void printCentred(const QString& face, const QString& text, PrintCanvas& canvas, float left,
                  float right, float top, float height)
{
    printAt(face, text, canvas, top, height,
            [&](int width) { return printTextCenterX(canvas.metrics, left, right, width); });
}

void printRightAligned(const QString& face, const QString& text, PrintCanvas& canvas, float left,
                       float right, float top, float height)
{
    printAt(face, text, canvas, top, height,
            [&](int width) { return printTextRightX(canvas.metrics, left, right, width); });
}

QString printHeading(const QString& tabCaption)
{
    return QStringLiteral("トビラコ(") + tabCaption + u')';
}

QString printedCellText(bool rosterPage, int col, int row, const QString& cellText)
{
    if (!rosterPage && col == 0 && row >= 1)
        return QString::number(row);
    return cellText;
}
