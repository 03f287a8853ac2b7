// The save's lock on the case file (or its folder) and the refusals a save makes before it, on
// POSIX calls: the lock must be the kernel's, which ends with its process, and the reasons the
// system's own.
#include "inifile/filelock.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace inifile {

namespace {

constexpr std::chrono::milliseconds kTimeout{5000};
// As deep as QSaveFile follows links.
constexpr int kMaxLinkDepth = 128;

std::chrono::milliseconds& timeout()
{
    static std::chrono::milliseconds t = kTimeout;
    return t;
}

std::function<void()>& busy()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& waiting()
{
    static std::function<void()> tick;
    return tick;
}

// Errors by which the file system says it has no locks at all (an NFS mount without a lock
// service, some FUSE systems), as opposed to a lock that another process holds.
bool cannotLock(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ||
           error == EBADF;
}

} // namespace

QString SavedFile(const QString& fileName)
{
    // QSaveFile follows a chain of links as far as it goes, also to a file that does not exist
    // yet, and writes beside its end; so must every check of what a save may write.
    QFileInfo info(fileName);
    for (int depth = 0; depth < kMaxLinkDepth && info.isSymbolicLink(); ++depth)
        info.setFile(info.symLinkTarget());
    if (info.isSymbolicLink()) // a loop: the path as given, whose stat() tells why
        return QFileInfo(fileName).absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + u'.';
}

void FileLock::SetTimeoutForTesting(std::chrono::milliseconds t)
{
    timeout() = t.count() > 0 ? t : kTimeout;
}

void FileLock::SetBusyForTesting(std::function<void()> hook)
{
    busy() = std::move(hook);
}

FileLock::WhileWaiting::WhileWaiting(std::function<void()> tick) : m_before(std::move(waiting()))
{
    waiting() = std::move(tick);
}

FileLock::WhileWaiting::~WhileWaiting()
{
    waiting() = std::move(m_before);
}

FileLock::FileLock(const QString& fileName)
{
    using Clock = std::chrono::steady_clock;
    const QString file = SavedFile(fileName);
    const QByteArray filePath = QFile::encodeName(file);
    const QByteArray folderPath = QFile::encodeName(QFileInfo(file).absolutePath());
    const Clock::time_point deadline = Clock::now() + timeout();
    const QString busyWhy = QStringLiteral(
        "Another program is writing the file; nothing was saved. Try again in a moment.");
    for (;;) {
        struct stat there;
        const bool exists = ::stat(filePath.constData(), &there) == 0;
        // Nothing that a lock could guard: the save is refused once the file is read.
        if (exists && !S_ISREG(there.st_mode))
            return;
        const QByteArray& path = exists ? filePath : folderPath;
        // Read-only is enough for a local lock; an NFS lock wants a descriptor open for
        // writing, which a file that may be saved allows.
        bool forWriting = false;
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        bool held = false;
        auto wait = std::chrono::milliseconds(1);
        while (fd >= 0 && !held) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                held = true;
                break;
            }
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EBADF && exists && !forWriting) {
                ::close(fd);
                forWriting = true;
                fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
                continue;
            }
            if (error != EWOULDBLOCK) {
                ::close(fd);
                if (cannotLock(error))
                    return; // no lock to be had here: the save goes on without one
                m_why = SystemReason(error);
                return;
            }
            if (busy())
                busy()();
            if (waiting())
                waiting()();
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                ::close(fd);
                m_why = busyWhy;
                return;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(wait, deadline - now));
            wait = std::min(wait * 2, std::chrono::milliseconds(50));
        }
        if (fd < 0 && errno != ENOENT) {
            m_why = SystemReason(errno);
            return;
        }
        if (held) {
            // Still what was locked: the same file, or still no file where the folder was.
            struct stat locked, now;
            const bool present = ::stat(filePath.constData(), &now) == 0;
            if (exists ? present && ::fstat(fd, &locked) == 0 && locked.st_dev == now.st_dev &&
                             locked.st_ino == now.st_ino
                       : !present && errno == ENOENT) {
                m_fd = fd;
                return;
            }
            ::close(fd);
        }
        if (Clock::now() >= deadline) {
            m_why = busyWhy;
            return;
        }
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // which lets go of the lock
}

QString SaveRefusal(const QString& fileName)
{
    const QString file = SavedFile(fileName);
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray folderPath = QFile::encodeName(folder);
    struct stat st;
    if (::stat(folderPath.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? QStringLiteral("The folder %1 does not exist.").arg(folder)
                   : SystemReason(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder.").arg(folder);
    // The owner's write bit decides, even for root, whom the system would let write.
    if (!(st.st_mode & S_IWUSR))
        return SystemReason(EACCES) + QStringLiteral(" The folder %1 is read-only.").arg(folder);
    if (::faccessat(AT_FDCWD, folderPath.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return SystemReason(errno);
    const QByteArray filePath = QFile::encodeName(file);
    if (::stat(filePath.constData(), &st) != 0)
        return errno == ENOENT ? QString() : SystemReason(errno);
    if (S_ISDIR(st.st_mode))
        return SystemReason(EISDIR);
    if (!(st.st_mode & S_IWUSR))
        return SystemReason(EACCES) + QStringLiteral(" The file is read-only.");
    if (::faccessat(AT_FDCWD, filePath.constData(), W_OK, AT_EACCESS) != 0)
        return SystemReason(errno);
    return {};
}

} // namespace inifile
