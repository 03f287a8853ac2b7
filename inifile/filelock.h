// The lock that a save of a case file holds from its read to its rename, so that saves which
// overlap (two windows, the window and morvane-cases) each keep the other's change; and what a
// save must refuse before it takes the lock.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace inifile {

// An exclusive flock() on the case file itself, or on its folder while the file does not exist
// yet. The kernel drops the lock of a process that dies, so a killed save never blocks the next
// one, and no lock file is made or left: a save leaves nothing in the folder but the file, and
// costs the disk nothing. Every save renames a new file over the old one, so a lock
// taken on a file that has been replaced meanwhile (or on the folder, once the file has come)
// guards nothing, and is taken again on what is there now.
class FileLock
{
  public:
    // Waits up to the timeout (5 seconds) for the lock, on the file the save really writes
    // (SavedFile). Where the file system cannot lock at all, the save goes on without it.
    explicit FileLock(const QString& fileName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_why.isEmpty(); }
    // Why the lock could not be had: the system's reason, or that another program is writing.
    const QString& Why() const { return m_why; }

    // While one lives, `tick` runs between tries whenever the lock is found taken, at least
    // every 50 ms of the wait: a window keeps painting from there. The last one made counts.
    class WhileWaiting
    {
      public:
        explicit WhileWaiting(std::function<void()> tick);
        ~WhileWaiting();
        WhileWaiting(const WhileWaiting&) = delete;
        WhileWaiting& operator=(const WhileWaiting&) = delete;

      private:
        std::function<void()> m_before;
    };

    // Tests: a shorter wait, and a call each time the lock is found taken. Null restores.
    static void SetTimeoutForTesting(std::chrono::milliseconds timeout);
    static void SetBusyForTesting(std::function<void()> hook);

  private:
    int m_fd = -1;
    QString m_why;
};

// The file that a save to `fileName` really writes, as an absolute path: the end of its chain
// of links, also where that end does not exist yet, else the path itself.
QString SavedFile(const QString& fileName);

// Why a save to `fileName` must be refused before anything is written, or empty; the one rule
// for every file the programs write (the case file, morvane-cases' output). It judges the file
// that the save really writes (SavedFile) and the folder that holds it: that folder is missing,
// or it or the file lacks its owner's write permission (a folder or a file made read-only stays
// so even for root, who may write anything), or the system refuses the write.
QString SaveRefusal(const QString& fileName);

// The system's words for an error number ("No space left on device").
QString SystemReason(int error);

} // namespace inifile
