#include "platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace forms {

void choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Wayland after xcb: where DISPLAY names an X server that is gone (Xwayland ended, a
    // stale variable), Qt tries the next platform instead of ending the program.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

} // namespace forms
