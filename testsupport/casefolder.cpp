// The temporary case folder.
#include "testsupport/casefolder.h"

#include "toolkit/application.h"

#include <QFile>
#include <QStringList>

CaseFolder::CaseFolder(const QByteArray& ini)
{
    toolkit::SetExeNameForTesting(m_dir.path() + QStringLiteral("/Morvane"));
    if (!ini.isNull())
        Write(ini);
}

CaseFolder::~CaseFolder()
{
    toolkit::SetExeNameForTesting(QString());
}

QByteArray CaseFolder::Read() const
{
    QFile file(CaseFile());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void CaseFolder::Write(const QByteArray& ini) const
{
    QFile file(CaseFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ini);
}

QByteArray IniLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}
