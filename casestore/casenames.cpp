// The refusals of the case commands, built on the INI layer's own account of what reads back.
#include "casestore/casenames.h"

#include "inifile/inifile.h"

namespace casestore {

QString CaseNameRefusal(const QString& name, inifile::TextEncoding encoding, qsizetype quoteAtMost)
{
    const QString problem = inifile::IniFile::SectionNameProblem(name, encoding);
    if (problem.isEmpty())
        return {};
    QString shown = name;
    if (quoteAtMost >= 0 && shown.size() > quoteAtMost) {
        // Cut between whole characters.
        qsizetype cut = 0;
        for (qsizetype characters = 0; characters < quoteAtMost && cut < shown.size(); ++characters)
            cut +=
                QChar::isHighSurrogate(shown.at(cut).unicode()) && cut + 1 < shown.size() ? 2 : 1;
        if (cut < shown.size())
            shown = shown.left(cut) + QStringLiteral("...");
    }
    return QStringLiteral("The case cannot be saved under the name \"%1\": %2").arg(shown, problem);
}

QString CaseTitleRefusal(const QString& title, inifile::TextEncoding encoding)
{
    const QString problem = inifile::IniFile::ValueProblem(title, encoding);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The case cannot be saved with that title: %1").arg(problem);
}

} // namespace casestore
