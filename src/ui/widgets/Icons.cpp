#include "ui/widgets/Icons.h"

#include <QFile>

namespace {

// Adds the picture drawn for `size` device pixels, if there is one. Given its size, the icon
// looks no further into the file than the one picture it holds.
bool addDrawn(QIcon& icon, const QString& file, int size, QIcon::State state = QIcon::Off)
{
    const QString path = file + u'-' + QString::number(size) + QStringLiteral(".png");
    if (!QFile::exists(path))
        return false;
    icon.addFile(path, QSize(size, size), QIcon::Normal, state);
    return true;
}

} // namespace

namespace Icons {

QIcon command(const QString& name)
{
    const QString file = QStringLiteral(":/actions/") + name;
    const QString checked = file + QStringLiteral("-on");
    QIcon icon;
    // The menus' size, and the tool bar's where the command is on it; each at double density.
    for (const int size : {16, 24}) {
        if (addDrawn(icon, file, size)) {
            addDrawn(icon, file, 2 * size);
            if (addDrawn(icon, checked, size, QIcon::On))
                addDrawn(icon, checked, 2 * size, QIcon::On);
        }
    }
    return icon;
}

QIcon program()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        addDrawn(icon, QStringLiteral(":/program/tobirako"), size);
    return icon;
}

} // namespace Icons
