// export's pictures and files in the case module: a picture drawn by the picture module, and
// OUT written whole or not at all, as the case file is saved.
#include "cli/casefileparts.h"

#include "inifile/filelock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace casetool {

namespace {

// Writes all of `bytes` to the open descriptor; false with errno set when the system refuses.
bool writeAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO; // nothing taken, and no reason given
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

Failure unwritten(const QString& path, const QString& why)
{
    return fileError(path, "cannot be written. " + utf8(why));
}

// OUT as a stream: a device or a FIFO takes the bytes as any tool writes them, never a file
// renamed over it, which would put a plain file where the device was.
std::optional<Failure> writeStream(const QString& path, const std::string& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unwritten(path, inifile::SystemReason(errno));
    const bool wrote = writeAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 && wrote)
        return unwritten(path, inifile::SystemReason(errno));
    if (!wrote)
        return unwritten(path, inifile::SystemReason(error));
    return std::nullopt;
}

// Writes `bytes` to OUT, or to standard output without -o or with "-o -". A regular file (or
// none yet) is written whole or not at all: a temporary file beside it, renamed over it. A link
// is followed, as a shell's redirection follows it: the file it names is written, the link
// stays. Standard output under any name (/dev/stdout, /proc/self/fd/1), a character device and
// a FIFO are written as streams.
std::optional<Failure> writeOut(const Arguments& a, const QString& caseFile, const char* fileRole,
                                const std::string& bytes, const ToolOutput& out)
{
    const auto toStandardOutput = [&] {
        out(bytes);
        return std::nullopt;
    };
    if (!a.out || *a.out == "-")
        return toStandardOutput();
    const QString path = QString::fromStdString(*a.out);
    // What OUT is, through its links as the system follows them (also /proc's, which name a
    // pipe rather than a path).
    struct stat there, output;
    if (::stat(QFile::encodeName(path).constData(), &there) == 0) {
        if (::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == there.st_dev &&
            output.st_ino == there.st_ino)
            return toStandardOutput();
        if (S_ISCHR(there.st_mode) || S_ISFIFO(there.st_mode))
            return writeStream(path, bytes);
        if (S_ISDIR(there.st_mode))
            return fileError(path, "is a folder; OUT names the file to write");
        if (!S_ISREG(there.st_mode))
            return fileError(
                path, std::string(S_ISBLK(there.st_mode) ? "is a block device" : "is a socket") +
                          "; OUT names a file, a character device or a FIFO");
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(caseFile).canonicalFilePath())
            return fileError(path, std::string("is ") + fileRole + " itself; choose another OUT");
    }
    // The case file's rule, at the end of OUT's links: a folder or a file made read-only refuses
    // OUT even for root.
    if (const QString why = inifile::SaveRefusal(path); !why.isEmpty())
        return unwritten(path, why);
    QSaveFile file(inifile::SavedFile(path));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        QString why = file.errorString();
        if (!why.endsWith(u'.'))
            why += u'.';
        return unwritten(path, why);
    }
    return std::nullopt;
}

// Drawn by the picture module, the one part of the tool that loads Qt Gui.
std::optional<std::string> picture(const ExportRequest& request, const ExportedCase& exported,
                                   bool svg, std::string& bytes, std::string& warning)
{
    PictureJob job;
    job.board = exported.found.board;
    job.svg = svg;
    job.colour = request.args.colour;
    job.letters = request.args.letters;
    job.stars = exported.marks.stars;
    job.pixels = request.pixels;
    job.title = QString::fromStdString(exported.found.title);
    QByteArray drawn;
    if (auto refused = DrawPicture(job, drawn, warning))
        return refused;
    bytes = drawn.toStdString();
    return std::nullopt;
}

} // namespace

ToolResult ExportWritten(const ExportRequest& request, const ToolOutput& out)
{
    ExportedCase exported;
    if (auto f = OpenExported(request, exported))
        return fail(*f);
    std::string bytes, warning;
    bool svg = false;
    const std::optional<std::string> refused = IsPicture(*request.format, &svg)
                                                   ? picture(request, exported, svg, bytes, warning)
                                                   : TextOf(request, exported, bytes);
    if (refused)
        return fail(RefusedExport(exported, *refused));
    const NamedCase& found = exported.found;
    if (auto f = writeOut(request.args, QString::fromStdString(found.file),
                          found.fromSource ? "the board's file" : "the case file", bytes, out))
        return fail(*f);
    // Written all the same: the picture is what was asked for, only too small to read.
    ToolResult result;
    if (!warning.empty())
        result.err = "morvane-cases: warning: \"" + found.name + "\": " + warning + "\n";
    return result;
}

} // namespace casetool
