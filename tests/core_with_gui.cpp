// The counterpart of core_without_widgets.cpp: the same build succeeds with Qt Gui alone, so that
// the other one fails for the widget and for nothing else.
#include <QFont>

int coreWithGui()
{
    return QFont().pointSize();
}
