// The spin edit over QSpinBox.
#include "toolkit/spinedit.h"

#include "toolkit/application.h"

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace toolkit {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
    // The user's changes arrive from the message loop, where a failure goes to the default
    // handler.
    connect(this, &QSpinBox::valueChanged, this,
            [this](int) { RunHandler([this] { runChange(); }); });
}

void SpinEdit::SetValue(int value)
{
    const int shown = this->value();
    {
        // The handler runs below, outside Qt's signal delivery, so its failures reach our caller.
        const QSignalBlocker blocker(this);
        setValue(value);
    }
    if (this->value() != shown)
        runChange();
}

void SpinEdit::stepBy(int steps)
{
    // Qt steps ten at once on PageUp and PageDown and with Ctrl held; the handler would see one
    // change of many steps, and a resize of ten would come from a single key.
    if (steps != 0)
        QSpinBox::stepBy(steps > 0 ? 1 : -1);
}

void SpinEdit::wheelEvent(QWheelEvent* event)
{
    // A wheel turned over the field in passing changes nothing: the focus shows intent.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

void SpinEdit::focusInEvent(QFocusEvent* event)
{
    // Typing starts here, so the window that may close on the typed text is watched from now.
    window()->installEventFilter(this);
    QSpinBox::focusInEvent(event);
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The focus leaves as the window goes, which would take the text; showing the number
    // already taken drops it first.
    if (event->type() == QEvent::Close && watched == window())
        setValue(value());
    return QSpinBox::eventFilter(watched, event);
}

void SpinEdit::runChange()
{
    if (m_inChange || !OnChange)
        return;
    const QScopedValueRollback<bool> inChange(m_inChange, true);
    OnChange();
}

} // namespace toolkit
