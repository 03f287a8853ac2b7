// A push button that the keyboard presses as a desktop dialog's buttons are pressed: Return and
// the keypad's Enter as well as Space.
#pragma once

#include <QPushButton>

namespace toolkit {

class Button : public QPushButton
{
  public:
    explicit Button(const QString& caption, QWidget* parent = nullptr);

  protected:
    // Return and the keypad's Enter press the focused button once, on the key going down;
    // Space presses it as Qt's button does, once, when the key comes up.
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace toolkit
