#include "ui/widgets/TabStrip.h"

#include "ui/widgets/TabStripAccessible.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <cmath>

TabStrip::TabStrip(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    TabStripAccessible::install();
}

void TabStrip::addTab(const QString& text)
{
    texts.append(text);
    sizes.append(tabSize(count() - 1));
    relayout();
}

void TabStrip::clear()
{
    texts.clear();
    sizes.clear();
    current = -1;
    relayout();
}

void TabStrip::setCurrentIndex(int index)
{
    current = index >= 0 && index < count() ? index : -1;
    update();
}

void TabStrip::setChangingHandler(std::function<void(bool&)> handler)
{
    changingHandler = std::move(handler);
}

QRect TabStrip::tabRect(int index) const
{
    return currentRects().value(index);
}

// The tabs as laid out for the present width; a hidden strip gets no resize events, so the
// layout follows the width whenever it is asked for.
const QList<QRect>& TabStrip::currentRects() const
{
    if (rectsWidth != width()) {
        rects = layoutTabs(width());
        rectsWidth = width();
    }
    return rects;
}

QSize TabStrip::tabSize(int index) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.text = texts[index];
    option.shape = QTabBar::RoundedNorth;
    const QFontMetrics metrics = fontMetrics();
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QSize contents(metrics.horizontalAdvance(option.text) + hframe,
                         metrics.height() + vframe);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

// Tabs flow left to right and wrap to a new row where the next one would not fit.
QList<QRect> TabStrip::layoutTabs(int width) const
{
    QList<QRect> result;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < count(); ++i) {
        const QSize size = sizes[i];
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        result.append(QRect(QPoint(x, y), size));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return result;
}

void TabStrip::relayout()
{
    rectsWidth = -1;
    updateGeometry();
    update();
    emit layoutChanged();
}

int TabStrip::heightForWidth(int width) const
{
    int height = fontMetrics().height() + 8; // an empty strip keeps the height of one row
    for (const QRect& rect : layoutTabs(width))
        height = std::max(height, rect.bottom() + 1);
    return height;
}

QSize TabStrip::sizeHint() const
{
    int width = 0;
    for (const QSize& size : sizes)
        width += size.width();
    return {width, heightForWidth(width)};
}

QSize TabStrip::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

// In index order: the style draws a selected tab beyond its rectangle, which on wrapped rows
// would paint over the tab below it if it came last.
void TabStrip::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QList<QRect>& layout = currentRects();
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = layout[i];
        option.text = texts[i];
        option.shape = QTabBar::RoundedNorth;
        option.position = QStyleOptionTab::Middle;
        option.state.setFlag(QStyle::State_Selected, i == current);
        option.state.setFlag(QStyle::State_HasFocus, false);
        if (const QPixmap* shape = keptShape(option))
            painter.drawPixmap(option.rect.topLeft() - QPoint(shapeMargin, shapeMargin), *shape);
        else
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}

// The shape of an unselected tab, drawn once for each size and state with the margin the style
// may draw beyond the tab's rectangle: fifty tabs come in a few sizes, and the style's rounded,
// shaded outline took more time to draw than the rest of the first paint of the window. Drawn
// onto a clear picture and laid over the strip, a shape comes out as drawn onto the strip, but
// for the rounding of its smoothed edges (a step in a colour channel). None for the selected tab,
// which the style draws further beyond its rectangle, nor on a screen whose density is not a whole
// number, where a picture would not meet the pixels.
const QPixmap* TabStrip::keptShape(const QStyleOptionTab& option) const
{
    const qreal density = devicePixelRatioF();
    if ((option.state & QStyle::State_Selected) || density != std::floor(density))
        return nullptr;
    const ShapeKey key{option.rect.size(), int(option.state), density};
    auto found = shapes.find(key);
    if (found == shapes.end()) {
        const QSize size = option.rect.size() + QSize(2 * shapeMargin, 2 * shapeMargin);
        QPixmap shape(size * density);
        shape.setDevicePixelRatio(density);
        shape.fill(Qt::transparent);
        QPainter painter(&shape);
        QStyleOptionTab placed = option;
        placed.rect.moveTopLeft(QPoint(shapeMargin, shapeMargin));
        style()->drawControl(QStyle::CE_TabBarTabShape, &placed, &painter, this);
        found = shapes.insert(key, shape);
    }
    return &*found;
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < count(); ++i) {
        if (currentRects()[i].contains(event->position().toPoint())) {
            chooseTab(i);
            return;
        }
    }
}

bool TabStrip::chooseTab(int index)
{
    if (index < 0 || index >= count() || index == current)
        return false;
    bool allow = true;
    if (changingHandler)
        changingHandler(allow);
    if (!allow)
        return false;
    current = index;
    update();
    emit currentChanged(index);
    QAccessibleEvent selected(this, QAccessible::Selection);
    selected.setChild(index);
    QAccessible::updateAccessibility(&selected);
    return true;
}

bool TabStrip::chooseNeighbour(int step)
{
    if (count() < 2)
        return false;
    const int from = current < 0 ? (step > 0 ? -1 : 0) : current;
    return chooseTab(((from + step) % count() + count()) % count());
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QList<QRect> before = rects;
    if (currentRects() != before) {
        updateGeometry();
        emit layoutChanged();
    }
}

void TabStrip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        shapes.clear();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (int i = 0; i < count(); ++i)
            sizes[i] = tabSize(i);
        relayout();
    }
    QWidget::changeEvent(event);
}

TabStripArea::TabStripArea(TabStrip* strip, QWidget* parent) : QScrollArea(parent), strip(strip)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(strip);
    connect(strip, &TabStrip::layoutChanged, this, &QWidget::updateGeometry);
}

QSize TabStripArea::sizeHint() const
{
    return {strip->sizeHint().width(), strip->heightForWidth(width())};
}

// One row: all the tabs side by side give the height of a single row.
QSize TabStripArea::minimumSizeHint() const
{
    return {0, strip->heightForWidth(QWIDGETSIZE_MAX)};
}
