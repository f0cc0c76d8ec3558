#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <memory>

// A paint device of a given resolution and printable area that keeps what is drawn on it: lines
// with their pen widths, filled rectangles with their colours and texts with their fonts, in
// device dots. Texts that the painter hands over in several runs (by script) are joined again
// when they continue one another on the same baseline.
class RecordingDevice : public QPaintDevice
{
public:
    struct Line
    {
        QLineF line;
        qreal width;
        QColor color;
        int order; // among lines and fills, from 0
    };
    struct Fill
    {
        QRectF rect;
        QColor color;
        int order;
    };
    struct Text
    {
        QString text;
        QPointF baseline; // of the first character's left edge
        qreal width;
        QFont font;
        // The top of the characters' box, one em high, which the font's line shares between
        // ascent and descent.
        qreal top() const { return baseline.y() - ascentShare * font.pixelSize(); }
        qreal right() const { return baseline.x() + width; }
        qreal ascentShare;
    };

    RecordingDevice(int dotsPerInch, QSize printableArea)
        : dpi(dotsPerInch), area(printableArea), engine(std::make_unique<Engine>(*this))
    {}

    QPaintEngine* paintEngine() const override { return engine.get(); }

    QList<Line> lines;
    QList<Fill> fills;
    QList<Text> texts;
    int drawn = 0; // lines and fills so far

    // The first text recorded with exactly this content, or nullptr.
    const Text* text(const QString& content) const
    {
        for (const Text& recorded : texts) {
            if (recorded.text == content)
                return &recorded;
        }
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return area.width();
        case PdmHeight:
            return area.height();
        case PdmWidthMM:
            return int(area.width() * 25.4 / dpi);
        case PdmHeightMM:
            return int(area.height() * 25.4 / dpi);
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(RecordingDevice& device) : QPaintEngine(AllFeatures), device(device) {}

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }

        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyPen)
                pen = state.pen();
            if (state.state() & DirtyBrush)
                brush = state.brush();
        }
        void drawLines(const QLineF* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                device.lines.append({lines[i], pen.widthF(), pen.color(), device.drawn++});
        }
        void drawLines(const QLine* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                device.lines.append({QLineF(lines[i]), pen.widthF(), pen.color(), device.drawn++});
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                device.fills.append({rects[i], brush.color(), device.drawn++});
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                device.fills.append({QRectF(rects[i]), brush.color(), device.drawn++});
        }
        void drawTextItem(const QPointF& position, const QTextItem& item) override
        {
            QList<Text>& texts = device.texts;
            if (!texts.isEmpty() && texts.last().baseline.y() == position.y() &&
                qAbs(texts.last().right() - position.x()) < 0.5) {
                texts.last().text += item.text();
                texts.last().width += item.width();
                return;
            }
            const QFontMetrics metrics(item.font(), &device);
            const qreal share = qreal(metrics.ascent()) / (metrics.ascent() + metrics.descent());
            texts.append({item.text(), position, item.width(), item.font(), share});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}

    private:
        RecordingDevice& device;
        QPen pen;
        QBrush brush;
    };

    int dpi;
    QSize area;
    std::unique_ptr<Engine> engine;
};
