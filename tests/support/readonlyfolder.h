// A case folder made read-only for a test, and made writable again when the test ends.
#pragma once

#include "inifile/filelock.h"
#include "testsupport/casefolder.h"

#include <QFile>
#include <QString>

#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

// Makes the case folder read-only with the case file in it, and undoes it at the end. Root
// ignores permission bits, so for root the folder becomes a small read-only mount.
class ReadOnlyFolderGuard
{
  public:
    ~ReadOnlyFolderGuard()
    {
        if (!m_mounted.isEmpty())
            ::umount(QFile::encodeName(m_mounted).constData());
        if (!m_chmodded.isEmpty())
            QFile::setPermissions(m_chmodded, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }

    // An empty text when the folder is read-only now, else why it could not be made so.
    QString Make(const CaseFolder& folder, const QByteArray& ini)
    {
        const QByteArray path = QFile::encodeName(folder.Path());
        if (::geteuid() == 0) {
            if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m") != 0)
                return QStringLiteral("running as root without the right to mount a tmpfs");
            m_mounted = folder.Path();
            folder.Write(ini);
            if (::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return QStringLiteral("the tmpfs could not be remounted read-only");
        } else {
            folder.Write(ini);
            if (!QFile::setPermissions(folder.Path(),
                                       QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther))
                return QStringLiteral("the folder's permissions could not be changed");
            m_chmodded = folder.Path();
        }
        QFile probe(folder.Path() + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return QStringLiteral("the folder stays writable");
        }
        return {};
    }

    // The second line of the save's "Unable to write to": the read-only mount's error for
    // root, the folder's missing write permission for anybody else.
    QString SaveReason(const CaseFolder& folder) const
    {
        if (!m_mounted.isEmpty())
            return inifile::SystemReason(EROFS);
        return inifile::SystemReason(EACCES) +
               QStringLiteral(" The folder %1 is read-only.").arg(folder.Path());
    }

  private:
    QString m_mounted;
    QString m_chmodded;
};
