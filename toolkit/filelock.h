// The lock that a save of a case file holds from its read to its rename, so that saves which
// overlap (two windows, the window and morvane-cases) each keep the other's change; and what a
// save must refuse before it takes the lock.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace toolkit {

// An exclusive flock() on "<file>.lock" beside the file. The kernel drops the lock of a process
// that dies, so a killed save never blocks the next one; the lock file itself is removed by its
// holder, and a lock taken on a file that was removed meanwhile is taken again on the new one.
// The case file cannot carry the lock itself: every save renames a new file over it, and a file
// that does not exist yet has nothing to lock.
class FileLock
{
  public:
    // Waits up to the timeout (5 seconds) for the lock. Where the file system cannot lock at
    // all, the save goes on without, as it did before there was a lock.
    explicit FileLock(const QString& fileName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_why.isEmpty(); }
    // Why the lock could not be had: the system's reason, or that another program is writing.
    const QString& Why() const { return m_why; }

    static QString LockFileName(const QString& fileName);

    // Tests: a shorter wait, and a call each time the lock is found taken. Null restores.
    static void SetTimeoutForTesting(std::chrono::milliseconds timeout);
    static void SetBusyForTesting(std::function<void()> hook);

  private:
    QString m_path;
    int m_fd = -1;
    QString m_why;
};

// Why the save of `fileName` must be refused before anything is written, or empty: its folder
// is missing, or it or the file lacks its owner's write permission (a folder or a file made
// read-only stays so even for root, who may write anything), or the system refuses the write.
QString SaveRefusal(const QString& fileName);

// The system's words for an error number ("No space left on device").
QString SystemReason(int error);

} // namespace toolkit
