// A spin edit: a number within bounds whose change handler runs exactly when the shown number
// changes, whether the user or the program changed it.
#pragma once

#include "toolkit/handlers.h"

#include <QSpinBox>

#include <functional>

namespace toolkit {

class SpinEdit : public QSpinBox, public HasHandlers
{
  public:
    explicit SpinEdit(QWidget* parent = nullptr);

    int Value() const { return value(); }
    // Shows `value` clamped to the bounds. When the shown number changes, the change handler
    // runs before this returns, unless this is called from inside that handler.
    // A failure raised by the handler here reaches the caller.
    void SetValue(int value);

    // Arrows, the Up and Down keys, PageUp and PageDown and the wheel over the focused field
    // change the number one step at a time, whatever the modifiers. Typed text takes
    // effect when the user presses Enter or leaves the field, so the numbers a user passes
    // through while typing (an empty field, the "1" of "10") never reach the handler. Closing
    // the window is no leaving: the text not yet taken is dropped.
    std::function<void()> OnChange;
    void DropHandlers() override { OnChange = nullptr; }

    void stepBy(int steps) override;

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void runChange();

    bool m_inChange = false;
};

} // namespace toolkit
