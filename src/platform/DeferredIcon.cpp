#include "platform/DeferredIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(QStyle::StandardPixmap picture) : picture(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // Asking whether there is a picture must not make it: the style has one for every name.
    bool isNull() override { return false; }

private:
    // The application's style at the time of use: a widget's style may be gone by then.
    const QIcon& icon()
    {
        if (!made)
            made = QApplication::style()->standardIcon(picture);
        return *made;
    }

    QStyle::StandardPixmap picture;
    std::optional<QIcon> made;
};

} // namespace

QIcon deferredStandardIcon(QStyle::StandardPixmap picture)
{
    return QIcon(new DeferredIconEngine(picture));
}
