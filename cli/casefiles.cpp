// The case files of morvane-cases: read whole, a case found by name, and a new case stored as the
// window's save stores it, under the same lock and with the same refusals.
#include "cli/casefileparts.h"

#include "casestore/casebook.h"
#include "casestore/casenames.h"
#include "casestore/storedcase.h"
#include "cli/defaultcasefile.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <optional>

using casestore::CaseBook;
using casestore::CaseNameRefusal;
using casestore::CaseTitleRefusal;
using casestore::StoredCase;

namespace casetool {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

std::string quoted(const QString& text)
{
    return quoted(utf8(text));
}

Failure fileError(const QString& file, const std::string& why)
{
    return fileError(utf8(file), why);
}

QString damageText(const QStringList& damage)
{
    return damage.join(QStringLiteral("; "));
}

QString fileArgument(const std::vector<std::string>& words, size_t at)
{
    return at < words.size() ? QString::fromStdString(words[at]) : DefaultCaseFile();
}

std::optional<Failure> readCaseFile(const QString& path, inifile::IniFile::Access access,
                                    bool missingIsFine, CaseFile& out, const std::string& role)
{
    out.path = path;
    out.book = std::make_unique<CaseBook>(path, access);
    inifile::IniFile& ini = out.book->File();
    switch (ini.State()) {
    case inifile::IniFile::FileState::Read:
        break;
    case inifile::IniFile::FileState::Missing:
        if (!missingIsFine)
            return fileError(path, "no such case file" + role);
        break;
    case inifile::IniFile::FileState::TooLarge:
        return fileError(path, "too large to be a case file" + role);
    case inifile::IniFile::FileState::Unreadable:
        if (ini.LockRefused())
            return Failure{
                kExitUsage,
                "morvane-cases: " +
                    std::string(inifile::IniFile::WriteError(path, ini.StateProblem()).what()) +
                    "\n"};
        if (QFileInfo(path).isDir())
            return fileError(path, "is a folder, not a case file" + role);
        const QString why = ini.StateProblem();
        return fileError(path, "cannot be read" + role + (why.isEmpty() ? "" : ": " + utf8(why)));
    }
    out.names = out.book->EveryCase();
    out.listed = out.book->ListedCases().size();
    return std::nullopt;
}

std::optional<Failure> readable(const QString& file, const std::string& role)
{
    CaseFile cases;
    return readCaseFile(file, inifile::IniFile::Access::Read, false, cases, role);
}

std::optional<Failure> findCase(CaseBook& book, const QString& file, const QString& wanted,
                                QString& found)
{
    // Also the cases past what the window's list holds.
    if (const std::optional<QString> name = book.Find(wanted)) {
        found = *name;
        return std::nullopt;
    }
    return fileError(file, "no case named \"" + quoted(wanted) + "\"");
}

std::optional<Failure> OpenStoredCase(const std::vector<std::string>& words, const char* command,
                                      NamedCase& found)
{
    const QString file = words.size() == 2 ? fileArgument(words, 0) : DefaultCaseFile();
    const QString wanted = QString::fromStdString(words.back());
    // Two words are FILE and NAME: a case name typed first is taken for the file.
    std::optional<Failure> missing = readable(
        file, words.size() == 2 ? std::string(" (read as the FILE of '") + command + " FILE NAME')"
                                : std::string());
    if (!missing) {
        CaseBook book(file);
        QString name;
        missing = findCase(book, file, wanted, name);
        if (!missing) {
            const StoredCase stored = book.Read(name);
            found.file = utf8(file);
            found.name = utf8(name);
            found.title = utf8(stored.Title);
            found.board = CaseBook::BoardOf(stored);
            return std::nullopt;
        }
    }
    // A case of that name comes first; only where there is none is the word a board's file.
    if (words.size() == 1 && IsBoardFile(words[0]))
        return OpenSource(words[0], found);
    return missing;
}

ToolResult StoreNewCase(const Arguments& a, const StoredCase& stored, const QString& base,
                        size_t fileWord)
{
    // The window's save refuses the same names and titles, in the character set of the file.
    const auto refused = [&](inifile::TextEncoding encoding) -> std::optional<Failure> {
        if (const QString refusal = CaseTitleRefusal(stored.Title, encoding); !refusal.isEmpty())
            return Failure{kExitUsage, "morvane-cases: " + utf8(refusal) + "\n"};
        if (a.name)
            if (const QString refusal =
                    CaseNameRefusal(QString::fromStdString(*a.name), encoding, kQuotedAtMost);
                !refusal.isEmpty())
                return Failure{kExitUsage, "morvane-cases: " + utf8(refusal) + "\n"};
        return std::nullopt;
    };

    if (!a.name && a.words.size() == fileWord) {
        // Nowhere to store it: the case as a UTF-8 file would hold it, to paste or redirect.
        if (auto f = refused(inifile::TextEncoding::Utf8))
            return fail(*f);
        return {kExitOk, CaseBook::SectionText(base, stored).toStdString(), {}};
    }

    // Under the save's lock from here on: the names looked at are those the file holds when
    // the case is stored, so two tools (or the window) appending at once keep every case.
    CaseFile cases;
    if (auto f = readCaseFile(fileArgument(a.words, fileWord), inifile::IniFile::Access::Update,
                              true, cases))
        return fail(*f);
    CaseBook& book = *cases.book;
    if (const auto line = book.File().FirstNulOutsideValue())
        return fail(fileError(cases.path, "holds bytes that are not text (a NUL byte on line " +
                                              std::to_string(*line) + "); nothing was added"));
    if (auto f = refused(book.Encoding()))
        return fail(*f);
    const QString name = a.name ? QString::fromStdString(*a.name) : book.FreeName(base);
    if (const std::optional<QString> existing = book.Find(name))
        return fail(fileError(cases.path, "a case named \"" + quoted(*existing) +
                                              "\" is already there; choose another name"));
    try {
        book.Save(name, stored);
    } catch (const inifile::EIniFileException& e) {
        return fail({kExitUsage, std::string("morvane-cases: ") + e.what() + "\n"});
    }
    return {kExitOk, utf8(name) + "\n", {}, true};
}

} // namespace casetool
