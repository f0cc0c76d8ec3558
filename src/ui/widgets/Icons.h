#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// The program's own pictures, compiled into it, so that it looks the same on every desktop and
// looks up no icon theme. Each command's picture is drawn on the pixel grid of the menus (16
// pixels) and, for those on the tool bar, of the tool bar (24), both also at double density;
// the sources are the SVG files in icons/16/ and icons/24/, rendered when the program is built.
// An icon reads a picture only when it is first shown: making one reads no file.
namespace Icons {

// A command's picture by its name ("start-draw", "save", ...), with the picture of its checked
// state where one is drawn ("<name>-on"). Null for a name that has none.
QIcon command(const QString& name);

// An icon that `make` makes only when it is first shown or measured.
QIcon deferred(std::function<QIcon()> make);

// The program's icon, as the desktop's menu shows it.
QIcon program();

} // namespace Icons
