#pragma once

#include <QProxyStyle>

// The desktop's style with one change: the pictures of the buttons that open a menu bar's or a
// tool bar's overflow are read only when such a button is first shown. Qt asks for them as it
// makes every menu bar and tool bar, and reading them loaded every image plug-in there is at
// start-up, for buttons that a window as wide as the program's never shows.
class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option,
                       const QWidget* widget) const override;
};
