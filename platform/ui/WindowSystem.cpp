/*
 * Tells whether an X display can be used. A forced platform other than xcb, or an empty DISPLAY,
 * gives false without trying. Otherwise it opens a trial connection, checks it for errors and
 * closes it again.
 */
#include "platform/ui/WindowSystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace platform {

bool windowSystemAvailable()
{
    const QByteArray forced = qgetenv("QT_QPA_PLATFORM");
    if (!forced.isEmpty() && !forced.startsWith("xcb")) {
        return false;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = connection && xcb_connection_has_error(connection) == 0;
    if (connection) {
        xcb_disconnect(connection);
    }
    return connected;
}

} // namespace platform
