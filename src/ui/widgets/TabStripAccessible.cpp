/*
 * Presents a tab strip to screen readers as a tab list with one child for each tab. Qt calls the
 * installed factory when it needs an interface for a strip, and the strip's interface makes those
 * of its tabs on demand. A tab's interface stores only a weak pointer and an index and reads the
 * rest from the strip at each call, so it needs no refresh when tabs change. Pressing a tab takes
 * the same path as a mouse click, so the changing handler can refuse it.
 */
#include "ui/widgets/TabStripAccessible.h"

#include "ui/widgets/TabStrip.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

// One tab of the strip. It holds the strip weakly: a reader may keep it longer than the strip.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(TabStrip* strip, int index) : strip(strip), index(index) {}

    // Clearing the strip makes its tab interfaces invalid without deleting them; one becomes valid
    // again, with the new text, once a tab is added at its index.
    bool isValid() const override { return strip && index < strip->count(); }
    // A tab is no QObject of its own; events name the strip and give the tab as a child index.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(strip.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? strip->tabText(index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = strip->tabRect(index);
        // Qt expects screen coordinates here, while tabRect() counts from the strip's corner.
        return QRect(strip->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State tabState;
        tabState.selectable = true;
        tabState.selected = isValid() && strip->currentIndex() == index;
        // This follows the strip as a whole: a tab merely scrolled out of view is not reported as
        // invisible.
        tabState.invisible = !strip || !strip->isVisible();
        return tabState;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at another address than the
        // object's start, and a void pointer cannot be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            strip->chooseTab(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TabStrip> strip;
    const int index;
};

class StripAccessible : public QAccessibleWidget
{
public:
    explicit StripAccessible(TabStrip* strip) : QAccessibleWidget(strip, QAccessible::PageTabList)
    {}

    int childCount() const override { return tabStrip()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Made once per tab and kept by Qt's registry, as Qt's own lists do with their items.
        auto& tabs = const_cast<StripAccessible*>(this)->tabs;
        // An id of 0 marks a tab not asked for yet: asking first for tab 3 makes four entries,
        // three of them left at 0.
        while (tabs.size() <= index)
            tabs.append(0);
        // The registry may have dropped an interface since, so a stored id is looked up before it
        // is used again.
        if (tabs[index] == 0 || !QAccessible::accessibleInterface(tabs[index]))
            tabs[index] =
                QAccessible::registerAccessibleInterface(new TabAccessible(tabStrip(), index));
        return QAccessible::accessibleInterface(tabs[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            // Comparing pointers works because child() returns the same registered interface for a
            // tab each time.
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = tabStrip()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (tabStrip()->tabRect(i).contains(at))
                return child(i);
        }
        // Beside the tabs, as after the last one in a row, there is no child.
        return nullptr;
    }
    ~StripAccessible() override
    {
        // The registry owns the tab interfaces, so they are deleted by id. The list may be longer
        // than the present number of tabs, which is why it is walked in full.
        for (QAccessible::Id id : tabs) {
            if (id != 0 && QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        }
    }

private:
    TabStrip* tabStrip() const { return static_cast<TabStrip*>(widget()); }

    QList<QAccessible::Id> tabs;
};

QAccessibleInterface* stripInterface(const QString& className, QObject* object)
{
    // Qt also tries the names of base classes, so a class derived from TabStrip is served too.
    // Null for other names lets Qt look further.
    if (className == QLatin1String("TabStrip") && object && object->isWidgetType())
        return new StripAccessible(static_cast<TabStrip*>(object));
    return nullptr;
}

} // namespace

namespace TabStripAccessible {

void install()
{
    // Each TabStrip constructor calls this, but a static local is initialised only once, so the
    // factory is not installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(stripInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace TabStripAccessible
