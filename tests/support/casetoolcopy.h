// morvane-cases copied elsewhere, as a test of where it looks for its files places it.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

// The tool copied to `copy` with its case module beside it, as the build tree holds them: the
// copy needs the module for every command on the case file. Precondition: MORVANE_CASES_PATH
// names the built tool.
inline bool CopyTool(const QString& copy)
{
    const QString module = QStringLiteral("/morvane-cases-casefile.so");
    return QFile::copy(QStringLiteral(MORVANE_CASES_PATH), copy) &&
           QFile::copy(QFileInfo(QStringLiteral(MORVANE_CASES_PATH)).absolutePath() + module,
                       QFileInfo(copy).absolutePath() + module);
}
