#pragma once

#include <QHash>
#include <QPixmap>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <functional>

class QStyleOptionTab;

// A tab strip that shows every tab at once, wrapping onto as many rows as the width needs
// (QTabBar scrolls instead). Tabs are drawn by the style, like QTabBar's. Before the selection
// changes, the changing handler may refuse it.
class TabStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TabStrip(QWidget* parent = nullptr);

    int count() const { return int(texts.size()); }
    QString tabText(int index) const { return texts.value(index); }
    void addTab(const QString& text);
    void clear();

    int currentIndex() const { return current; }
    // Selects a tab without asking the changing handler and without emitting currentChanged,
    // as setting the index of a tab control from the program does; -1 selects nothing.
    void setCurrentIndex(int index);

    // Asked before the user's click or key changes the selection; set allow to false to refuse.
    void setChangingHandler(std::function<void(bool& allow)> handler);
    // The user's choice of a tab, by a click, a key or a screen reader: asks the changing
    // handler, then selects it and emits currentChanged. False when refused or no other tab.
    bool chooseTab(int index);
    // The next tab (step 1) or the one before (step -1), round from the last to the first.
    bool chooseNeighbour(int step);

    QRect tabRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void currentChanged(int index);
    // The tabs were laid out anew, so the height the strip needs may have changed.
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize tabSize(int index) const;
    const QPixmap* keptShape(const QStyleOptionTab& option) const;
    QList<QRect> layoutTabs(int width) const;
    const QList<QRect>& currentRects() const;
    void relayout();

    // An unselected tab's shape, by its size, its state (enabled, active) and the density.
    struct ShapeKey
    {
        QSize size;
        int state;
        qreal density;

        friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
        friend size_t qHash(const ShapeKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.size.width(), key.size.height(), key.state, key.density);
        }
    };
    static constexpr int shapeMargin = 4; // beyond a tab's rectangle, where the style may draw

    QStringList texts;
    QList<QSize> sizes; // each tab's, as the style measures it
    mutable QList<QRect> rects;
    mutable int rectsWidth = -1;
    int current = -1;
    mutable QHash<ShapeKey, QPixmap> shapes;
    std::function<void(bool&)> changingHandler;
};

// Holds a tab strip and scrolls it when its rows need more height than the window can give:
// it asks for the strip's whole height, but gives way down to one row before the page below it
// does, so that the window never grows past the screen however many tabs there are.
class TabStripArea : public QScrollArea
{
    Q_OBJECT

public:
    TabStripArea(TabStrip* strip, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    TabStrip* strip;
};
