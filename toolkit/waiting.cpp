// The wait shown over QGuiApplication's override cursor and its event loop.
#include "toolkit/waiting.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace toolkit {

namespace {

// Shorter waits, the common case, pass unseen: no cursor flickers.
constexpr qint64 kMomentMs = 100;

} // namespace

Waiting::Waiting(std::function<void()> onLong, std::function<void()> onEnd)
    : m_onLong(std::move(onLong)), m_onEnd(std::move(onEnd))
{
    m_since.start();
}

Waiting::~Waiting()
{
    if (!m_shown)
        return;
    QGuiApplication::restoreOverrideCursor();
    if (m_onEnd)
        m_onEnd();
}

void Waiting::Tick()
{
    if (!m_shown && m_since.elapsed() >= kMomentMs) {
        m_shown = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        if (m_onLong)
            m_onLong();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace toolkit
