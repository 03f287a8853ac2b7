// The executable's own folder, found without an application object, and the window's rule for
// the case file's place in it.
#include "cli/defaultcasefile.h"

#include "casestore/caselocation.h"

#include <QFile>
#include <QFileInfo>

QString DefaultCaseFile()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return casestore::CaseFilePath(QFileInfo(exe).absolutePath());
}
