// The push button.
#include "toolkit/button.h"

#include <QKeyEvent>

namespace toolkit {

Button::Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Qt presses a button on Return only when it is a dialog's default, which some styles
    // draw with a frame of its own; the key is taken here instead, so no button looks different.
    setAutoDefault(false);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key repeats; the button is still pressed only once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace toolkit
