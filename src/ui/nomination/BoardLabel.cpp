#include "ui/nomination/BoardLabel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The face's own styles: is any of them bold?
bool faceHasBold(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold;
    });
}

bool needsOwnBold(const QFont& font)
{
    return font.bold() && !faceHasBold(QFontInfo(font).family());
}

// As a label lays its text out: a line break where the text has one.
QString layoutText(QString text)
{
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

BoardLabel::BoardLabel(QWidget* parent) : QLabel(parent)
{
    ownBold = needsOwnBold(font());
}

void BoardLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        ownBold = needsOwnBold(font());
    QLabel::changeEvent(event);
}

void BoardLabel::paintEvent(QPaintEvent* event)
{
    if (!ownBold && !font().underline()) {
        QLabel::paintEvent(event);
        return;
    }
    QFont plain = font();
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    QTextLayout layout(layoutText(text()), plain, this);
    const QPointF origin = layOut(layout);

    QPainter painter(this);
    if (ownBold) {
        drawThickened(painter, layout, origin);
    } else {
        painter.setPen(palette().color(foregroundRole()));
        layout.draw(&painter, origin);
    }
    drawLines(painter, layout, origin);
}

// The lines as a label lays out its wrapped text: each the label's width, the font's leading
// between them, the whole block placed by the label's alignment.
QPointF BoardLabel::layOut(QTextLayout& layout) const
{
    const QRect area = contentsRect();
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(layout.font(), this).leading();
    qreal height = -leading;
    layout.beginLayout();
    // Lines on whole pixels; those after the one that reaches the label's bottom are left out,
    // so that a text taller than the label shows its beginning.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (height >= area.height())
            break;
    }
    layout.endLayout();

    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    return QPointF(area.left(), top);
}

// FreeType thickens a face by a 24th of its em; the stroke does the same, half on either side.
qreal BoardLabel::boldStroke() const
{
    return QFontInfo(font()).pixelSize() / 24.0;
}

void BoardLabel::drawThickened(QPainter& painter, const QTextLayout& layout, QPointF origin) const
{
    QPainterPath outlines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        for (const QGlyphRun& run : layout.lineAt(i).glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g)
                outlines.addPath(face.pathForGlyph(glyphs[g]).translated(origin + positions[g]));
        }
    }
    const QColor ink = palette().color(foregroundRole());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, boldStroke(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(ink);
    painter.drawPath(outlines);
}

// The underline and the strike-out of each line, as thick as the font draws them. An underline that
// would reach below the label is drawn in the middle of the room left between the line's baseline
// and the label's bottom edge, and no thicker than half of it.
void BoardLabel::drawLines(QPainter& painter, const QTextLayout& layout, QPointF origin) const
{
    if (!font().underline() && !font().strikeOut())
        return;
    const QFontMetricsF metrics(font(), this);
    const qreal thickness = std::max(1.0, metrics.lineWidth());
    const qreal labelBottom = contentsRect().bottom() + 1;
    const QColor ink = palette().color(foregroundRole());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.naturalTextWidth() <= 0)
            continue;
        const qreal left = origin.x() + line.naturalTextRect().left();
        const qreal width = line.naturalTextWidth();
        const qreal baseline = origin.y() + line.y() + line.ascent();
        if (font().underline()) {
            qreal y = baseline + metrics.underlinePos();
            qreal underline = thickness;
            if (y + underline > labelBottom) {
                const qreal room = std::max(0.0, labelBottom - baseline);
                underline = std::max(1.0, std::min(thickness, room / 2));
                y = std::min(baseline + (room - underline) / 2, labelBottom - underline);
            }
            painter.fillRect(QRectF(left, y, width, underline), ink);
        }
        if (font().strikeOut()) {
            const qreal y = baseline - metrics.strikeOutPos() - thickness / 2;
            painter.fillRect(QRectF(left, y, width, thickness), ink);
        }
    }
}
