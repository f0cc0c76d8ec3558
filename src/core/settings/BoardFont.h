#pragma once

#include <QColor>
#include <QFont>

// The board's font: face, point size and styles in `font`, the text colour beside it. The board
// shows the drawn number in it; the settings file keeps it between runs.
struct BoardFont
{
    QFont font;
    QColor color = Qt::black;

    // The face a board has until the teacher chooses another, and what the settings file falls
    // back to when it names none.
    static inline const QString defaultFace = QStringLiteral("ＭＳ Ｐゴシック");

    static BoardFont defaults()
    {
        BoardFont result;
        result.font = QFont(defaultFace);
        result.font.setPointSize(24);
        return result;
    }

    friend bool operator==(const BoardFont&, const BoardFont&) = default;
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
