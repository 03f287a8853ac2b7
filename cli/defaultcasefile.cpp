// The executable's own folder, found without an application object, the window's rule for the
// case file's place in it, and the picture module's place.
#include "cli/defaultcasefile.h"

#include "casestore/caselocation.h"
#include "cli/picturejob.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString executableFolder()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath();
}

} // namespace

QString DefaultCaseFile()
{
    return casestore::CaseFilePath(executableFolder());
}

QString PictureModuleFile()
{
    const QString folder = executableFolder();
    for (const QString& place :
         {folder, folder + QStringLiteral("/" MORVANE_PICTURES_FROM_BINDIR)}) {
        const QString file = place + QLatin1Char('/') + QLatin1String(kPictureModuleName);
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}
