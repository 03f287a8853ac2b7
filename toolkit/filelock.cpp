// The save's lock on "<file>.lock" and the refusals a save makes before it, on POSIX calls: the
// lock must be the kernel's, which ends with its process, and the reasons the system's own.
#include "toolkit/filelock.h"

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

namespace toolkit {

namespace {

constexpr std::chrono::milliseconds kTimeout{5000};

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

// Errors by which the file system says it has no locks at all (an NFS mount without a lock
// service, some FUSE systems), as opposed to a lock that another process holds.
bool cannotLock(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ||
           error == EBADF;
}

// The file a save writes: the target of a link, else the path as given.
QString savedFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

} // namespace

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + u'.';
}

QString FileLock::LockFileName(const QString& fileName)
{
    return savedFile(fileName) + QStringLiteral(".lock");
}

void FileLock::SetTimeoutForTesting(std::chrono::milliseconds t)
{
    timeout() = t.count() > 0 ? t : kTimeout;
}

void FileLock::SetBusyForTesting(std::function<void()> hook)
{
    busy() = std::move(hook);
}

FileLock::FileLock(const QString& fileName) : m_path(LockFileName(fileName))
{
    using Clock = std::chrono::steady_clock;
    const QByteArray path = QFile::encodeName(m_path);
    const Clock::time_point deadline = Clock::now() + timeout();
    for (;;) {
        // Read and write where allowed, since an NFS lock wants a descriptor open for writing;
        // read-only for a lock file that another user left (a killed save of theirs).
        int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) {
            m_why = SystemReason(errno);
            return;
        }
        // Others must be able to open it whatever the umask: a save by root leaves it behind
        // only when it is killed, and the user's next save takes it over.
        struct stat own;
        if (::fstat(fd, &own) == 0 && own.st_uid == ::geteuid() && (own.st_mode & 0644) != 0644)
            ::fchmod(fd, 0644);
        auto wait = std::chrono::milliseconds(1);
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                break;
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK) {
                ::close(fd);
                if (cannotLock(error))
                    return; // no lock to be had here: the save goes on as before
                m_why = SystemReason(error);
                return;
            }
            if (busy())
                busy()();
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                ::close(fd);
                m_why = QStringLiteral("Another program is writing the file; nothing was saved. "
                                       "Try again in a moment.");
                return;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(wait, deadline - now));
            wait = std::min(wait * 2, std::chrono::milliseconds(50));
        }
        // The holder before removes the lock file once done: a lock on the file it removed
        // guards nothing, so it is taken again on the one now in its place.
        struct stat held, current;
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &current) == 0 &&
            held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    // Removed while it is held, so that nobody takes it on the way out.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

QString SaveRefusal(const QString& fileName)
{
    const QString file = savedFile(fileName);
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

} // namespace toolkit
