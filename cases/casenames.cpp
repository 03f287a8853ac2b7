// The refusals of the case commands, built on the INI layer's own account of what reads back.
#include "cases/casenames.h"

#include "toolkit/inifile.h"

QString CaseNameRefusal(const QString& name, toolkit::TextEncoding encoding)
{
    const QString problem = toolkit::IniFile::SectionNameProblem(name, encoding);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The case cannot be saved under the name \"%1\": %2").arg(name, problem);
}

QString CaseTitleRefusal(const QString& title, toolkit::TextEncoding encoding)
{
    const QString problem = toolkit::IniFile::ValueProblem(title, encoding);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The case cannot be saved with that title: %1").arg(problem);
}
