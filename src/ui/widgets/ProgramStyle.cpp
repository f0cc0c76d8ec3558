/*
 * Defers loading the two overflow buttons' pictures and passes other requests to the base style.
 */
#include "ui/widgets/ProgramStyle.h"

#include "ui/widgets/Icons.h"

#include <QPointer>

QIcon ProgramStyle::standardIcon(StandardPixmap picture, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (picture != SP_ToolBarHorizontalExtensionButton &&
        picture != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(picture, option, widget);
    // Held weakly: a style deleted before the first showing gives a null icon.
    return Icons::deferred([style = QPointer<QStyle>(baseStyle()), picture] {
        return style ? style->standardIcon(picture) : QIcon();
    });
}
