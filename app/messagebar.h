// The message bar's inks beside the window's text colour, named once for every handler that
// writes to the bar.
#pragma once

#include <QColor>

// A broken rule, a star or cross to take away, a board without a solution; also the bar's ink
// as the window opens.
inline const QColor kBarWarning(128, 0, 0); // maroon
// Stars placed well so far, a solution, a step of reasoning.
inline const QColor kBarProgress(0, 128, 0); // green
