// The window's rule for the case file's place, from the executable's own folder, found without
// an application object.
#include "cli/defaultcasefile.h"

#include "casestore/caselocation.h"
#include "cli/casetoolparts.h"

QString DefaultCaseFile()
{
    return casestore::CaseFilePath(QString::fromStdString(casetool::ExecutableFolder()));
}
