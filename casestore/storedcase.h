// One case as the case file stores it and the window loads it, read and written through the
// INI layer; shared by the window and morvane-cases, so both read every case alike.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace inifile {
class IniFile;
}

namespace casestore {

struct StoredCase
{
    QString Title;
    int StarCount = 6;
    QStringList Cells; // the letter of each of the N x N cells, column after column
    // k, the stars of every row, column and section: 1 to 6, and one that a board of side N
    // can hold. The file holds it as "StarsPerUnit" only where it is more than 1.
    int StarsPerUnit = 1;

    bool operator==(const StoredCase&) const = default;
};

// Case `name` as the window loads it: the title "Unnamed" when there is none; N 6 when there is
// none or it is no number, and brought into 1 to 10; one whole character a cell (a character
// beyond the Basic Multilingual Plane is one letter), a short value filled with blanks
// (unpainted cells) and a long one cut, so there are exactly N x N letters; k 1 when there is
// none, or when it is no number from 1 to 6 or one that no board of side N holds.
StoredCase ReadStoredCase(inifile::IniFile& ini, const QString& name);

// What ReadStoredCase had to make up or leave out for case `name`, which it read as `stored`
// from the same file: one short phrase a finding
// ("stored size 42 read as 10", "96 of 100 cells missing", a key that is not there, a cell
// outside "A" to "J", "stored StarsPerUnit 7 read as 1"); empty for a case that loads as stored.
// Columns and rows count from 1. A missing StarsPerUnit is no finding: it means one star.
QStringList StoredCaseDamage(inifile::IniFile& ini, const QString& name, const StoredCase& stored);

// Writes the case's keys in the order the window's save writes them, into a section that is
// appended when the file has none of that name: Title, Starcount, StarsPerUnit where k is more
// than 1, Cells. A one-star case loses a StarsPerUnit it has, so that it reads back as stored.
// Nothing reaches the file before UpdateFile.
void WriteStoredCase(inifile::IniFile& ini, const QString& name, const StoredCase& stored);

// The case as an INI section of a UTF-8 file under `name`, its keys in the order of
// WriteStoredCase. Precondition: the name and the title are ones a UTF-8 file can hold.
QByteArray StoredCaseSection(const QString& name, const StoredCase& stored);

} // namespace casestore
