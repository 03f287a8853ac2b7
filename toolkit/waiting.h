// A wait for another program in the window's own thread, which must not freeze the window: it
// keeps painting, and once the wait has lasted a moment it shows a busy cursor.
#pragma once

#include <QElapsedTimer>

#include <functional>

namespace toolkit {

class Waiting
{
  public:
    // `onLong` runs once, when the wait has lasted a moment (a tenth of a second): where the
    // window says what it waits for; `onEnd` at the end of a wait that was shown.
    explicit Waiting(std::function<void()> onLong = {}, std::function<void()> onEnd = {});
    // Puts the cursor back.
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // From the waiting loop, as often as it looks: the window paints what needs painting. The
    // user's keys and clicks wait for the end, as they would behind a frozen window, so that no
    // handler runs in the middle of another.
    void Tick();
    // Whether the wait has lasted long enough to be shown.
    bool Shown() const { return m_shown; }

  private:
    QElapsedTimer m_since;
    std::function<void()> m_onLong;
    std::function<void()> m_onEnd;
    bool m_shown = false;
};

} // namespace toolkit
