// Connecting the session bus ahead of the accessibility bridge.
#include "toolkit/sessionbus.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace toolkit {

std::future<void> ConnectSessionBus()
{
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no bridge: nothing would use the bus.
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return {};
    // The bridge takes Qt's shared default connection, so this one is that connection.
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

} // namespace toolkit
