// The case file's place, decided afresh at every start.
#include "casestore/caselocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifndef MORVANE_DATA_FROM_BINDIR
#define MORVANE_DATA_FROM_BINDIR "../share/morvane" // the install layout, set by the build
#endif

namespace casestore {

namespace {

const QString kCaseFileName = QStringLiteral("Morvane.ini");

QString inFolder(const QString& dir, const QString& name)
{
    return QDir::cleanPath(QDir(dir).absoluteFilePath(name));
}

// Puts a copy of `seed` at `target` unless something is there already. The copy is written
// whole under a temporary name and renamed into place, which refuses to replace a file: a
// half-written copy is never taken for the user's cases, and one that another start has just
// made (and perhaps saved into) is kept.
void copyIfMissing(const QString& seed, const QString& target)
{
    QFile source(seed);
    if (QFileInfo::exists(target) || !source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return;
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return;
    // The installed original may be read-only; the user's copy is theirs to save into.
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                        QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    copy.close();
    QFile::rename(copy.fileName(), target); // the temporary file goes with `copy` on failure
}

} // namespace

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Morvane");
}

QString InstalledOriginal(const QString& exeDir)
{
    return inFolder(exeDir, QStringLiteral(MORVANE_DATA_FROM_BINDIR "/") + kCaseFileName);
}

bool UserCanWrite(const QString& dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable() &&
           info.permissions().testFlag(QFileDevice::WriteOwner);
}

QString CaseFilePath(const QString& exeDir)
{
    const QString beside = inFolder(exeDir, kCaseFileName);
    const QString original = InstalledOriginal(exeDir);
    const bool besideExists = QFileInfo::exists(beside);
    // An installed copy keeps the user's cases out of its bin folder even where that folder
    // can be written (a prefix of the user's own, or root in a system prefix).
    if (UserCanWrite(exeDir) && (besideExists || !QFileInfo::exists(original)))
        return beside;
    const QString user = inFolder(UserDataFolder(), kCaseFileName);
    copyIfMissing(QFileInfo::exists(original) ? original : beside, user);
    return user;
}

} // namespace casestore
