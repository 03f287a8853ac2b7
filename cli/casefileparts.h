// The case module's side of morvane-cases' commands: the case file read whole and stored as the
// window's save stores it, through the INI layer on Qt Core, and export's pictures and files.
#pragma once

#include "casestore/casebook.h"
#include "casestore/storedcase.h"
#include "cli/casetoolparts.h"
#include "cli/picturejob.h"
#include "inifile/inifile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace casetool {

std::string utf8(const QString& text);
std::string quoted(const QString& text);
Failure fileError(const QString& file, const std::string& why);
// A damaged case's findings in one line, as check and list --json give them.
QString damageText(const QStringList& damage);
// Word `at`, or the window's case file when there is none.
QString fileArgument(const std::vector<std::string>& words, size_t at);

// A case file as the tool reads it: whole, every section, not only the ones the window's list
// holds, so that no command misses a case (or overwrites one) that the list leaves out.
struct CaseFile
{
    QString path;
    std::unique_ptr<casestore::CaseBook> book;
    QStringList names;    // every case, in file order
    qsizetype listed = 0; // how many of them the window's drop-down shows, the first ones
};
// Reads the case file at `path`; for Access::Update under the save's lock, which is held until
// the IniFile's UpdateFile (or its end). A missing file is an error unless `missingIsFine`.
// `role` follows the reason, to say which argument the file came from where that is not plain.
std::optional<Failure> readCaseFile(const QString& path, inifile::IniFile::Access access,
                                    bool missingIsFine, CaseFile& out,
                                    const std::string& role = {});
// Why a case file cannot be read, or nothing when it can: only a file that is there counts.
std::optional<Failure> readable(const QString& file, const std::string& role = {});
// The stored case of that name in the file's own spelling, or why there is none.
std::optional<Failure> findCase(casestore::CaseBook& book, const QString& file,
                                const QString& wanted, QString& found);

// Appends `stored` under --name, else under `base`, "`base` 2" ... whichever the file has not
// got, to the FILE that is word `fileWord` (or the window's case file when there is a name and
// no such word); refuses what the window's save refuses. With neither a name nor that word it
// prints the case as an INI section named `base`.
ToolResult StoreNewCase(const Arguments& a, const casestore::StoredCase& stored,
                        const QString& base, size_t fileWord);

// cli/pictures.cpp: the picture of `job`, drawn by the picture module, or why it cannot be.
std::optional<std::string> DrawPicture(const PictureJob& job, QByteArray& bytes,
                                       std::string& warning);

} // namespace casetool
