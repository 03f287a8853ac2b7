// The desktop's session bus, connected ahead of Qt's accessibility bridge, which connects to it,
// and waits for it, at the first text a control gets.
#pragma once

#include <future>

namespace toolkit {

// Starts the connection on a thread of its own, on platforms whose accessibility goes through
// the session bus (X11 and Wayland), and returns at once; the future is done once the bus is
// connected or known to be missing. Without a bus address in the environment libdbus runs
// dbus-launch to find the bus, which costs a start milliseconds that the caller can spend on
// other work meanwhile, such as loading fonts. Call it after the QApplication exists.
std::future<void> ConnectSessionBus();

} // namespace toolkit
