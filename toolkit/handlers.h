// Cutting a window's controls off from it before they go, so that nothing a control raises as
// it is destroyed (losing the focus, taking its text, a repaint) reaches a window half gone.
#pragma once

class QObject;

namespace toolkit {

// A control that calls its owner through handlers of its own (std::function members) resets
// every one of them here.
class HasHandlers
{
  public:
    virtual void DropHandlers() = 0;

  protected:
    ~HasHandlers() = default;
};

// For every control under `window`: its signals to `window` disconnected, `window` no longer
// its event filter, and its own handlers dropped. A window calls it first in its destructor,
// so a handler bound later needs nothing there.
void DetachControls(QObject* window);

} // namespace toolkit
