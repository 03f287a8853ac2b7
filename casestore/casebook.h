// The case file as every caller uses it, on Qt Core: the cases listed, one read, one saved all
// or nothing under the save's lock, and names matched by the file's own folding. The window,
// morvane-cases and the fuzzers all go through it, so that none keeps a case rule of its own.
#pragma once

#include "casestore/storedcase.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace casestore {

class CaseBook
{
  public:
    // Opens nothing yet: the file is read at the first question, afresh for each book. For
    // Update the read takes the save's lock, held until Save (or the book's end), so that a
    // save changes only its own case in the file as it finds it then.
    explicit CaseBook(const QString& path,
                      inifile::IniFile::Access access = inifile::IniFile::Access::Read);

    // The cases as the window's drop-down lists them: in file order, as many names as its
    // list buffer holds.
    QStringList ListedCases();
    // Every case of the file, in file order, also those past what the list holds.
    QStringList EveryCase();
    // Case `name` as the window loads it (ReadStoredCase), and what that had to make up.
    StoredCase Read(const QString& name);
    QStringList Damage(const QString& name, const StoredCase& stored);
    // Stores `stored` under `name`, replacing the case of that name or appending it, with the
    // whole file written or nothing. Throws EIniFileException (EIniFileEncodingError where the
    // file's character set is the reason) and stores nothing when the file cannot take it.
    // Once stored, the book reads the file afresh for the questions that follow.
    void Save(const QString& name, const StoredCase& stored);

    // Whether two names are one case in this file, by its own folding (textcodec's FoldCase).
    bool SameName(const QString& a, const QString& b);
    // The file's case named `wanted`, in the file's own spelling; nothing when there is none.
    std::optional<QString> Find(const QString& wanted);
    // Whether any case of the file, also past the list, has that name.
    bool Holds(const QString& name);
    // `base`, else "`base` 2", "`base` 3" ...: the first name that no case of the file has.
    QString FreeName(const QString& base);

    inifile::TextEncoding Encoding();
    // The file itself, for what a caller reports of it: its state, its problem, its lock.
    inifile::IniFile& File() { return *m_ini; }

    // A case as an INI section of a UTF-8 file, keys in the order a save writes them: the case
    // to print where there is no file to store it in.
    static QByteArray SectionText(const QString& name, const StoredCase& stored);
    // The stored case as the engine's board: one section a letter, column after column.
    static engine::Board BoardOf(const StoredCase& stored);

  private:
    std::unique_ptr<inifile::IniFile> m_ini; // never null
    // Every case's name folded, made at the first Holds and dropped by a save.
    std::optional<QSet<QString>> m_folded;
};

} // namespace casestore
