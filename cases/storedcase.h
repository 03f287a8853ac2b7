// One case as the case file stores it and the window loads it, read and written through the
// INI layer; shared by the window and morvane-cases, so both read every case alike.
#pragma once

#include <QString>

namespace toolkit {
class IniFile;
}

struct StoredCase
{
    QString Title;
    int StarCount = 6;
    QString Cells; // exactly StarCount x StarCount characters, column after column
};

// Case `name` as the window loads it: the title "Unnamed" when there is none; N 6 when there is
// none or it is no number, and brought into 1 to 10; the cells as stored, a short value filled
// with blanks (unpainted cells) and a long one cut, so there are exactly N x N of them.
StoredCase ReadStoredCase(toolkit::IniFile& ini, const QString& name);

// Writes the case's keys in the order the window's save writes them, into a section that is
// appended when the file has none of that name. Nothing reaches the file before UpdateFile.
void WriteStoredCase(toolkit::IniFile& ini, const QString& name, const StoredCase& stored);
