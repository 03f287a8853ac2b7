// Cutting a window's controls off from it before they go.
#include "toolkit/handlers.h"

#include <QObject>

namespace toolkit {

void DetachControls(QObject* window)
{
    for (QObject* control : window->findChildren<QObject*>()) {
        QObject::disconnect(control, nullptr, window, nullptr);
        control->removeEventFilter(window);
        if (auto* handlers = dynamic_cast<HasHandlers*>(control))
            handlers->DropHandlers();
    }
}

} // namespace toolkit
