// Built by a test that expects the build to fail: the core's include paths hold no widget.
#include <QWidget>

int coreWithoutWidgets()
{
    return sizeof(QWidget);
}
