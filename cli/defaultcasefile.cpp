// The executable's own folder, found without an application object.
#include "cli/defaultcasefile.h"

#include <QFile>
#include <QFileInfo>

QString DefaultCaseFile()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath() + QStringLiteral("/Morvane.ini");
}
