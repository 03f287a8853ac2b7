// The application object's services: its title, the executable's path, the message pump,
// the blocking pause, and the default handler that reports a failure raised in an event handler.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace toolkit {

// Must run before the QApplication exists. Qt's own density scaling is switched off:
// the layout, the grids' cells with it, scales itself by the display's density in whole device
// pixels, so nothing is drawn at one size and then scaled again.
void PrepareApplication();

// The executable's full path. Tests point it into a temporary folder.
QString ExeName();
void SetExeNameForTesting(const QString& path); // empty restores the real one

// The platform's default title: the executable's file name up to its first full stop,
// every letter after the first in lower case ("Morvane" for Morvane).
QString TitleFromExeName(const QString& exePath);
QString ApplicationTitle();

// Handles the window messages already pending, repaints included, then returns.
void ProcessMessages();

// Blocks the calling thread; processes no messages. Tests replace it so they need not wait.
void Sleep(int milliseconds);
using SleepHook = std::function<void(int milliseconds)>;
void SetSleepForTesting(SleepHook hook); // null restores the real pause

// The default error handler: an error box with the failure's message, captioned with the
// application's title. The program carries on.
void HandleException(const std::exception& failure);

// Runs an event handler the way the message loop does: a failure raised inside is reported
// by the default handler instead of unwinding into Qt.
template <class Handler> void RunHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        HandleException(failure);
    }
}

} // namespace toolkit
