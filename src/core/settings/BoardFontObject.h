#pragma once

#include <QColor>
#include <QFont>

// The board's font: face, point size and styles in `font`, the text colour beside it. The board
// shows the drawn number in it; the settings file keeps it between runs.
struct BoardFontObject
{
    QFont font;
    QColor color = Qt::black;

    static BoardFontObject defaults()
    {
        BoardFontObject result;
        result.font = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
        result.font.setPointSize(24);
        return result;
    }

    friend bool operator==(const BoardFontObject&, const BoardFontObject&) = default;
};

// Colours in the settings file are 24-bit integers with red in the low byte.
inline QColor colorFromRgbInteger(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline qint32 rgbIntegerFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
