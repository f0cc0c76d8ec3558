#include "ui/widgets/Icons.h"

#include "ui/widgets/PicturePixels.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <optional>

namespace {

// The picture's raw pixels, straight out of the program's resources (see PicturePixels).
QPixmap readPixels(const QString& file)
{
    const QResource resource(file);
    return QPixmap::fromImage(PicturePixels::toImage(resource.uncompressedData()));
}

QString pictureFile(const QString& base, int pixels)
{
    return base + u'-' + QString::number(pixels) + QStringLiteral(".pixels");
}

// The pictures of one name, each drawn for a number of device pixels (drawnSizes, in ascending
// order), kept in the resource as "<base>-<pixels>.pixels", and those of its checked state,
// where it has one of its own, as "<base>-on-<pixels>.pixels". A file is read only when its picture
// is first shown: the menus' pictures, and the sizes that the screen's density does not ask for,
// are never read at start-up.
class DrawnIconEngine final : public QIconEngine
{
public:
    DrawnIconEngine(QString base, QList<int> drawnSizes)
        : base(std::move(base)), drawnSizes(std::move(drawnSizes))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale =
            painter->device() ? painter->device()->devicePixelRatioF() : qApp->devicePixelRatio();
        QPixmap shown = pixmap(rect.size() * scale, mode, state);
        shown.setDevicePixelRatio(scale);
        QRect target(QPoint(), shown.deviceIndependentSize().toSize());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, shown);
    }

    // In device pixels: QIcon asks for the size times the screen's density and gives the
    // pixmap its density itself.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const Key key{size, mode, state};
        if (const auto found = made.constFind(key); found != made.cend())
            return *found;
        QPixmap picture = readPicture(state, bestSize(size));
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && !picture.isNull()) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        made.insert(key, picture);
        return picture;
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    // The pictures are square: the one drawn for the size, or the nearest, fitted into it.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int extent = std::min({bestSize(size), size.width(), size.height()});
        return QSize(extent, extent);
    }

    // Both states have every size: a name without pictures of its own for the checked state
    // shows its usual ones.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int drawn : drawnSizes)
            sizes.append(QSize(drawn, drawn));
        return sizes;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(base, drawnSizes); }
    QString key() const override { return QStringLiteral("DrawnIconEngine"); }
    // The name was looked up when the icon was made: it has pictures.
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

    QString file(QIcon::State state, int pixels)
    {
        return pictureFile(state == QIcon::On && hasChecked() ? checkedBase() : base, pixels);
    }

    QString checkedBase() const { return base + QStringLiteral("-on"); }

    bool hasChecked()
    {
        if (!checkedLookedUp) {
            checkedPictures = QFile::exists(pictureFile(checkedBase(), drawnSizes.first()));
            checkedLookedUp = true;
        }
        return checkedPictures;
    }

    // The picture drawn for the size, else the smallest larger one (to be scaled down), else
    // the largest.
    int bestSize(const QSize& size) const
    {
        const int wanted = std::min(size.width(), size.height());
        const auto larger = std::lower_bound(drawnSizes.cbegin(), drawnSizes.cend(), wanted);
        return larger != drawnSizes.cend() ? *larger : drawnSizes.last();
    }

    QPixmap readPicture(QIcon::State state, int pixels) { return readPixels(file(state, pixels)); }

    QString base;
    QList<int> drawnSizes;
    bool checkedLookedUp = false;
    bool checkedPictures = false;
    QHash<Key, QPixmap> made;
};

// An icon made by `make` when it is first shown or measured.
class DeferredIconEngine final : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(make); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    bool isNull() override { return made().isNull(); }

private:
    const QIcon& made()
    {
        if (!icon)
            icon = make();
        return *icon;
    }

    std::function<QIcon()> make;
    std::optional<QIcon> icon;
};

// The icon of the pictures `base` has in the resource among `sizes`; null when it has none.
QIcon drawnIcon(const QString& base, const QList<int>& sizes)
{
    QList<int> drawn;
    for (const int size : sizes) {
        if (QFile::exists(pictureFile(base, size)))
            drawn.append(size);
    }
    if (drawn.isEmpty())
        return {};
    std::sort(drawn.begin(), drawn.end());
    return QIcon(new DrawnIconEngine(base, drawn));
}

} // namespace

namespace Icons {

QIcon command(const QString& name)
{
    // The menus' size, and the tool bar's where the command is on it; each at double density.
    return drawnIcon(QStringLiteral(":/actions/") + name, {16, 24, 32, 48});
}

QIcon deferred(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

QIcon program()
{
    return drawnIcon(QStringLiteral(":/program/tobirako"), {16, 24, 32, 48, 64});
}

} // namespace Icons
