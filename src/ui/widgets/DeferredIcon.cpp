#include "ui/widgets/DeferredIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

namespace {

// Keeps only the pixmaps asked for. The style's icon holds its picture in every size it has
// (the largest 128 pixels square), which a toolbar button would otherwise carry all its life.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(QStyle::StandardPixmap picture) : picture(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        QPixmap shown = pixmap(rect.size() * scale, mode, state);
        shown.setDevicePixelRatio(scale);
        QRect target(QPoint(), shown.deviceIndependentSize().toSize());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, shown);
    }
    // In device pixels; QIcon gives the pixmap its scale.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const Key key{size, mode, state};
        if (const auto found = made.constFind(key); found != made.cend())
            return *found;
        // At a scale of its own: without one, QIcon scales by the application's again.
        const QPixmap pixmap = standardIcon().pixmap(size, 1.0, mode, state);
        made.insert(key, pixmap);
        return pixmap;
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return standardIcon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // Asking whether there is a picture must not make it: the style has one for every name.
    bool isNull() override { return false; }

private:
    struct Key
    {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;

        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.size.width(), key.size.height(), int(key.mode),
                              int(key.state));
        }
    };

    // The application's style at the time of use: a widget's style may be gone by then.
    QIcon standardIcon() const { return QApplication::style()->standardIcon(picture); }

    QStyle::StandardPixmap picture;
    QHash<Key, QPixmap> made;
};

} // namespace

QIcon deferredStandardIcon(QStyle::StandardPixmap picture)
{
    return QIcon(new DeferredIconEngine(picture));
}
