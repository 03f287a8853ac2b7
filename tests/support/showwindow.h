// Shows a window the way a user meets it: exposed and active, so focus and painting happen.
#pragma once

#include <QTest>
#include <QWidget>

[[nodiscard]] inline bool ShowAndActivate(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
