// The case files of morvane-cases: read whole, a case found by name, and a new case stored as the
// window's save stores it, under the same lock and with the same refusals.
#include "cli/casetoolparts.h"

#include "casestore/casenames.h"
#include "casestore/celltext.h"
#include "casestore/storedcase.h"
#include "cli/defaultcasefile.h"
#include "inifile/inidocument.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <optional>

namespace casetool {

// Opens the file first and judges its state before reading any section, so a caller that gets
// nothing back can rely on `out` being filled. On a failure `out` is only partly filled, though
// its path is already set. StoreNewCase comes here with Access::Update; readable and the commands
// that only look use Access::Read.
std::optional<Failure> readCaseFile(const QString& path, toolkit::IniFile::Access access,
                                    bool missingIsFine, CaseFile& out, const std::string& role)
{
    out.path = path;
    out.ini = std::make_unique<toolkit::IniFile>(path, access);
    toolkit::IniFile& ini = *out.ini;
    switch (ini.State()) {
    case toolkit::IniFile::FileState::Read:
        break;
    // Where a missing file is fine, control goes on to the section reads below like that of a file
    // that was read.
    case toolkit::IniFile::FileState::Missing:
        if (!missingIsFine)
            return fileError(path, "no such case file" + role);
        break;
    case toolkit::IniFile::FileState::TooLarge:
        return fileError(path, "too large to be a case file" + role);
    case toolkit::IniFile::FileState::Unreadable:
        // A refused lock is asked about before the other reasons. WriteError words the message
        // from the path and the reason, so only the tool's name goes in front and `role` is left
        // out.
        if (ini.LockRefused())
            return Failure{
                kExitUsage,
                "morvane-cases: " +
                    std::string(toolkit::IniFile::WriteError(path, ini.StateProblem()).what()) +
                    "\n"};
        // A folder also arrives here as Unreadable; it is told apart so that the message can say
        // what is wrong with the path.
        if (QFileInfo(path).isDir())
            return fileError(path, "is a folder, not a case file" + role);
        const QString why = ini.StateProblem();
        return fileError(path, "cannot be read" + role + (why.isEmpty() ? "" : ": " + utf8(why)));
    }
    // Two readings of the same file: every section goes into the names, while ReadSections only
    // gives the count for `listed`. The list command compares the two to warn about cases that the
    // window's list leaves out.
    ini.ReadEverySection(out.names);
    QStringList listed;
    ini.ReadSections(listed);
    out.listed = listed.size();
    return std::nullopt;
}

// Runs the whole of readCaseFile and throws the contents away; only the refusal counts.
// openNamedCase asks here first, so that a bad FILE gets its reason before a case is looked for.
std::optional<Failure> readable(const QString& file, const std::string& role)
{
    CaseFile cases;
    return readCaseFile(file, toolkit::IniFile::Access::Read, false, cases, role);
}

// Two names are the same when FoldCase gives equal text for both in the file's encoding. Looking
// up a case, choosing a free name and refusing a taken one all ask here, so they agree on which
// names clash.
bool sameName(const QString& a, const QString& b, toolkit::TextEncoding encoding)
{
    return toolkit::FoldCase(a, encoding) == toolkit::FoldCase(b, encoding);
}

engine::Board boardOf(const StoredCase& stored)
{
    std::u32string letters;
    for (const QString& letter : stored.Cells)
        letters += CellCodePoint(letter);
    return engine::ParseBoard(stored.StarCount, letters).board;
}

// Goes through the names in file order and takes the first match, so of two names that fold alike
// the earlier one wins. `found` gets the file's spelling, not the typed one, and stays as it was
// when nothing matches.
std::optional<Failure> findCase(toolkit::IniFile& ini, const QString& file, const QString& wanted,
                                QString& found)
{
    QStringList names;
    ini.ReadEverySection(names); // also the cases past what the window's list holds
    for (const QString& name : names)
        if (sameName(name, wanted, ini.Encoding())) {
            found = name;
            return std::nullopt;
        }
    return fileError(file, "no case named \"" + quoted(wanted) + "\"");
}

// The last word is the case name, and a word before it is the file. For "solve A B" with no file
// A, the message ends in "no such case file (read as the FILE of 'solve FILE NAME')". With a
// single word the default file is used and no such hint is added.
std::optional<Failure> openNamedCase(const std::vector<std::string>& words, const char* command,
                                     NamedCase& found)
{
    found.file = words.size() == 2 ? fileArgument(words, 0) : DefaultCaseFile();
    const QString wanted = QString::fromStdString(words.back());
    // Two words are FILE and NAME: a case name typed first is taken for the file.
    if (auto f = readable(found.file, words.size() == 2 ? std::string(" (read as the FILE of '") +
                                                              command + " FILE NAME')"
                                                        : std::string()))
        return f;
    toolkit::IniFile ini(found.file);
    if (auto f = findCase(ini, found.file, wanted, found.name))
        return f;
    // Read by the name findCase gave back, which is the section's own spelling.
    found.stored = ReadStoredCase(ini, found.name);
    return std::nullopt;
}

// Tries the bare base, then numbers from 2 upwards, and takes the first gap rather than the number
// after the highest: with "Generated" and "Generated 3" in the file the result is "Generated 2".
// The list is finite, so a free candidate turns up.
QString freeName(const QStringList& names, toolkit::TextEncoding encoding, const QString& base)
{
    for (int k = 1;; ++k) {
        const QString candidate = k == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(k);
        bool taken = false;
        for (const QString& name : names)
            taken = taken || sameName(name, candidate, encoding);
        if (!taken)
            return candidate;
    }
}

// Checks come before changes: title and name, then a clash with the names in the file, and only
// then WriteStoredCase and UpdateFile. Each failure returns with `stored` still false; it becomes
// true only after UpdateFile has returned without throwing.
ToolResult StoreNewCase(const Arguments& a, const StoredCase& stored, const QString& base,
                        size_t fileWord)
{
    // The window's save refuses the same names and titles, in the character set of the file.
    const auto refused = [&](toolkit::TextEncoding encoding) -> std::optional<Failure> {
        if (const QString refusal = CaseTitleRefusal(stored.Title, encoding); !refusal.isEmpty())
            return Failure{kExitUsage, "morvane-cases: " + utf8(refusal) + "\n"};
        // Only a name given with --name is checked; one made from `base` does not pass through
        // here.
        if (a.name)
            if (const QString refusal =
                    CaseNameRefusal(QString::fromStdString(*a.name), encoding, kQuotedAtMost);
                !refusal.isEmpty())
                return Failure{kExitUsage, "morvane-cases: " + utf8(refusal) + "\n"};
        return std::nullopt;
    };

    // No word at `fileWord` means that no FILE was given. For generate that index is 1: "generate
    // 6" prints the case, "generate 6 --name X" stores it in the default file, and "generate 6
    // my.ini" stores it in my.ini under a free name.
    if (!a.name && a.words.size() == fileWord) {
        // Nowhere to store it: the case as a UTF-8 file would hold it, to paste or redirect.
        const toolkit::TextEncoding utf8Text = toolkit::TextEncoding::Utf8;
        if (auto f = refused(utf8Text))
            return fail(*f);
        toolkit::IniDocument doc;
        const std::string section = base.toStdString();
        doc.SetValue(section, "Title", toolkit::Encode(stored.Title, utf8Text).toStdString());
        doc.SetValue(section, "Starcount", std::to_string(stored.StarCount));
        // The cells are joined into one run of letters with nothing between them.
        doc.SetValue(section, "Cells",
                     toolkit::Encode(stored.Cells.join(QString()), utf8Text).toStdString());
        return {kExitOk, doc.Render().toStdString(), {}};
    }

    // Under the save's lock from here on: the names looked at are those the file holds when
    // the case is stored, so two tools (or the window) appending at once keep every case.
    CaseFile cases;
    if (auto f = readCaseFile(fileArgument(a.words, fileWord), toolkit::IniFile::Access::Update,
                              true, cases))
        return fail(*f);
    toolkit::IniFile& ini = *cases.ini;
    // Tested before WriteStoredCase, so the message can say that nothing was added.
    if (const auto line = ini.FirstNulOutsideValue())
        return fail(fileError(cases.path, "holds bytes that are not text (a NUL byte on line " +
                                              std::to_string(*line) + "); nothing was added"));
    // The file's encoding is known only now that it has been read, so the refusals cannot be
    // tested any earlier on this path.
    if (auto f = refused(ini.Encoding()))
        return fail(*f);
    const QString name =
        a.name ? QString::fromStdString(*a.name) : freeName(cases.names, ini.Encoding(), base);
    // This can only strike a name given with --name: freeName has already compared its result with
    // the same list in the same way. The message quotes the file's spelling, which may differ from
    // the typed one.
    for (const QString& existing : cases.names)
        if (sameName(existing, name, ini.Encoding()))
            return fail(fileError(cases.path, "a case named \"" + quoted(existing) +
                                                  "\" is already there; choose another name"));
    WriteStoredCase(ini, name, stored);
    try {
        ini.UpdateFile();
    } catch (const toolkit::EIniFileException& e) {
        return fail({kExitUsage, std::string("morvane-cases: ") + e.what() + "\n"});
    }
    // The name goes to standard output because the caller may not know it: freeName can have added
    // a number. The last value sets `stored`, by which main tells a lost output from a lost case.
    return {kExitOk, utf8(name) + "\n", {}, true};
}

} // namespace casetool
