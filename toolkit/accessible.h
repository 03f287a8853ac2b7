// What a screen reader reads of the toolkit's own controls: the interfaces Qt cannot give them
// (the list box as a list of its lines, a grid as a table of its cells or a list of its rows,
// the case list by its name, the message bar as a status bar), and the events that tell it of
// a change.
#pragma once

#include <QAccessible>

#include <functional>

class QWidget;

namespace toolkit {

// Registers the interfaces with Qt; the first control of the toolkit does it, once, after the
// application (whose own widget interfaces must come first in the search) exists.
void InstallAccessibleInterfaces();

// True when someone listens: a screen reader through the platform, or a watcher below.
bool AccessibleListening();
// Raises `event` for whoever listens. Where Qt has raised it for the platform already, only
// the watcher hears it here.
void RaiseAccessible(QAccessibleEvent& event, bool raisedByQt = false);
// A test's or a benchmark's watcher of every event raised through RaiseAccessible, standing in
// for a screen reader on a platform without one; an empty function stops it.
void WatchAccessibleEvents(std::function<void(QAccessibleEvent&)> watcher);

} // namespace toolkit
