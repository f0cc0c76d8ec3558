#pragma once

#include <QIcon>
#include <QStyle>

// The style's own picture, made on its first use: the style reads every size of it from its
// files at once, which costs start-up time for pictures that a menu shows only when it opens.
QIcon deferredStandardIcon(QStyle::StandardPixmap picture);
