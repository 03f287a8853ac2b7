// morvane-cases: the case file from the command line. Cases are read as the window loads them
// and written as its save writes them, through the same INI layer; the puzzle is the engine's.
#include "cli/casetool.h"
#include "cli/casetoolparts.h"

#include "casestore/casenames.h"
#include "casestore/celltext.h"
#include "casestore/storedcase.h"
#include "cli/defaultcasefile.h"
#include "inifile/inidocument.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"
#include "engine/generator.h"
#include "engine/search.h"

#include <QFileInfo>
#include <QStringList>

#include <charconv>
#include <memory>
#include <optional>
#include <random>

namespace casetool {

namespace {
const char kUsage[] =
    "Usage: morvane-cases COMMAND [ARGUMENTS]\n"
    "Lists, solves, checks and makes the cases of a Morvane case file.\n"
    "\n"
    "Commands:\n"
    "  list [FILE] [--json]     one line per case: name, N, solutions (0, 1 or 2+),\n"
    "                           whether the sections are connected, the title, and\n"
    "                           the grade\n"
    "  solve [FILE] NAME [--json]\n"
    "                           the case's solution lines as the window lists them,\n"
    "                           the summary line last\n"
    "  check [FILE] [--max-grade GRADE]\n"
    "                           names every case that has not exactly one solution or\n"
    "                           whose sections are not connected (or that is harder than\n"
    "                           GRADE, or beyond logic); exit status 1 if any\n"
    "  explain [FILE] NAME [--json]\n"
    "                           the steps a person can follow from the empty board, one\n"
    "                           a line, then the grade; exit status 1 when they stop\n"
    "                           short of the solution\n"
    "  generate N [--seed S] [--grade GRADE] [--name NAME] [--title TITLE] [FILE]\n"
    "                           makes a case of side N (1, or 4 to 10) with connected\n"
    "                           sections and exactly one solution, the same for the same\n"
    "                           seed (and grade), and appends it to FILE; with neither\n"
    "                           NAME nor FILE it prints the case as an INI section\n"
    "  import SOURCE [--name NAME] [--title TITLE] [FILE]\n"
    "                           reads a board from a puzz.link link, a pzprv3 file, or\n"
    "                           - for standard input, and stores it as generate does\n"
    "  export [FILE] NAME --format link|pzprv3|svg|png [--solution] [--colour]\n"
    "         [--letters] [--size PIXELS] [-o OUT]\n"
    "                           writes the case as a link, as pzprv3 text or as a\n"
    "                           picture to print; --solution adds its one solution\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit, also after a command\n"
    "  --version   show the version and exit\n"
    "\n"
    "FILE defaults to the case file Morvane uses: Morvane.ini beside the executable\n"
    "when that folder can be written, else (and for an installed copy) Morvane.ini\n"
    "in the user's data folder, $XDG_DATA_HOME/Morvane, made from the shipped cases.\n"
    "\n"
    "GRADE is Easy, Medium, Hard or Expert: the hardest deduction a board needs.\n"
    "\n"
    "Exit status: 0 on success, 1 when a check fails (or explain stops short), 2 for\n"
    "bad usage or a file that cannot be read or written.\n";
} // namespace

std::string utf8(const QString& text)
{
    return text.toStdString();
}

namespace {
constexpr qsizetype kQuotedAtMost = 80;
} // namespace

std::string quoted(const std::string& text)
{
    const std::u32string all = QString::fromStdString(text).toStdU32String();
    if (qsizetype(all.size()) <= kQuotedAtMost)
        return text;
    return utf8(QString::fromStdU32String(all.substr(0, kQuotedAtMost))) + "...";
}

std::string quoted(const QString& text)
{
    return quoted(utf8(text));
}

namespace {

// Where the bytes stop being UTF-8, or nothing.
std::optional<size_t> firstInvalidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t length = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > s.size() || !toolkit::IsValidUtf8(s.substr(i, length)))
            return i;
        i += length;
    }
    return std::nullopt;
}

// The escape of a character that JSON strings and list's fields both write with a backslash:
// the backslash itself, a tab and the line breaks; null for every other character.
const char* backslashed(char c)
{
    switch (c) {
    case '\\':
        return "\\\\";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    default:
        return nullptr;
    }
}

// A field of list's tab-separated lines: a tab or a line break in a name or a title would
// split the line, so they are written escaped (\t, \n, \r), and a backslash as \\.
std::string tsvField(const QString& text)
{
    std::string out;
    for (const char c : utf8(text)) {
        if (const char* escape = backslashed(c))
            out += escape;
        else
            out += c;
    }
    return out;
}

// How many distinct sections the board has; a case should have N.
int sectionCount(const engine::Board& board)
{
    std::vector<bool> seen(256);
    int count = 0;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            if (const auto s = board.Section({c, r}); !seen[s]) {
                seen[s] = true;
                ++count;
            }
    return count;
}

} // namespace

Failure usageError(const std::string& message)
{
    return {kExitUsage, "morvane-cases: " + message + "\nTry 'morvane-cases --help'.\n"};
}

Failure fileError(const QString& file, const std::string& why)
{
    return {kExitUsage, "morvane-cases: " + utf8(file) + ": " + why + "\n"};
}

std::optional<Failure> parse(const std::vector<std::string>& args, bool allowJson,
                             bool allowGenerate, Arguments& out, bool allowExport,
                             const char* gradeOption)
{
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            out.words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
        } else if (a == "--json" && allowJson) {
            out.json = true;
        } else if (allowGenerate && (a == "--seed" || a == "--name" || a == "--title")) {
            if (i + 1 >= args.size())
                return usageError("option '" + quoted(a) + "' needs a value");
            std::optional<std::string>& slot = a == "--seed"   ? out.seed
                                               : a == "--name" ? out.name
                                                               : out.title;
            slot = args[++i];
        } else if (gradeOption && a == gradeOption) {
            if (i + 1 >= args.size())
                return usageError("option '" + a + "' needs a value");
            out.grade = args[++i];
        } else if (allowExport && (a == "--format" || a == "--size" || a == "-o")) {
            if (i + 1 >= args.size())
                return usageError("option '" + quoted(a) + "' needs a value");
            std::optional<std::string>& slot = a == "--format" ? out.format
                                               : a == "--size" ? out.size
                                                               : out.out;
            slot = args[++i];
        } else if (allowExport && (a == "--solution" || a == "--colour" || a == "--letters")) {
            bool& flag = a == "--solution" ? out.solution
                         : a == "--colour" ? out.colour
                                           : out.letters;
            flag = true;
        } else {
            return usageError("unknown option '" + quoted(a) + "'");
        }
    }
    return std::nullopt;
}

std::optional<Failure> readCaseFile(const QString& path, toolkit::IniFile::Access access,
                                    bool missingIsFine, CaseFile& out, const std::string& role)
{
    out.path = path;
    out.ini = std::make_unique<toolkit::IniFile>(path, access);
    toolkit::IniFile& ini = *out.ini;
    switch (ini.State()) {
    case toolkit::IniFile::FileState::Read:
        break;
    case toolkit::IniFile::FileState::Missing:
        if (!missingIsFine)
            return fileError(path, "no such case file" + role);
        break;
    case toolkit::IniFile::FileState::TooLarge:
        return fileError(path, "too large to be a case file" + role);
    case toolkit::IniFile::FileState::Unreadable:
        if (ini.LockRefused())
            return Failure{
                kExitUsage,
                "morvane-cases: " +
                    std::string(toolkit::IniFile::WriteError(path, ini.StateProblem()).what()) +
                    "\n"};
        if (QFileInfo(path).isDir())
            return fileError(path, "is a folder, not a case file" + role);
        const QString why = ini.StateProblem();
        return fileError(path, "cannot be read" + role + (why.isEmpty() ? "" : ": " + utf8(why)));
    }
    ini.ReadEverySection(out.names);
    QStringList listed;
    ini.ReadSections(listed);
    out.listed = listed.size();
    return std::nullopt;
}

std::optional<Failure> readable(const QString& file, const std::string& role)
{
    CaseFile cases;
    return readCaseFile(file, toolkit::IniFile::Access::Read, false, cases, role);
}

QString fileArgument(const std::vector<std::string>& words, size_t at)
{
    return at < words.size() ? QString::fromStdString(words[at]) : DefaultCaseFile();
}

// Whether two case names are one in a file of that character set, as the INI layer matches them.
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

// A damaged case's findings in one line, as check and list --json give them.
QString damageText(const QStringList& damage)
{
    return damage.join(QStringLiteral("; "));
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"') {
            out += "\\\"";
        } else if (const char* escape = backslashed(static_cast<char>(c))) {
            out += escape;
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The window's summary line for a number of solution lines.
std::string summaryLine(int count)
{
    if (count == 0)
        return "No solutions found";
    return " " + std::to_string(count) + (count == 1 ? " solution found" : " solutions found");
}

ToolResult fail(const Failure& f)
{
    return {f.status, {}, f.message};
}

namespace {

// Collects text into a buffer that is reused, handing it on whenever it fills: a list of half
// a million lines is written in a few large pieces from memory that stays in the cache.
class Chunks
{
  public:
    explicit Chunks(const ToolOutput& out) : m_out(out), m_buffer(kSize) {}
    ~Chunks() { Flush(); }

    void Add(std::string_view text)
    {
        if (m_used + text.size() > kSize) {
            Flush();
            if (text.size() > kSize) {
                m_out(text);
                return;
            }
        }
        text.copy(m_buffer.data() + m_used, text.size());
        m_used += text.size();
    }
    // Room for `size` bytes at the end, to be written at once. Precondition: size <= 64.
    char* Reserve(size_t size)
    {
        if (m_used + size > kSize)
            Flush();
        char* at = m_buffer.data() + m_used;
        m_used += size;
        return at;
    }
    void Flush()
    {
        if (m_used > 0)
            m_out(std::string_view(m_buffer.data(), m_used));
        m_used = 0;
    }

  private:
    static constexpr size_t kSize = 256 * 1024;
    const ToolOutput& m_out;
    std::vector<char> m_buffer;
    size_t m_used = 0;
};

// The case file of a command that takes at most one FILE, read whole.
struct CaseList
{
    Arguments args;
    CaseFile file;
};

std::optional<Failure> openCaseList(const std::vector<std::string>& args, const char* command,
                                    bool allowJson, CaseList& cases,
                                    const char* gradeOption = nullptr)
{
    if (auto f = parse(args, allowJson, false, cases.args, false, gradeOption))
        return f;
    if (cases.args.words.size() > 1)
        return usageError(std::string(command) + " takes at most one FILE");
    return readCaseFile(fileArgument(cases.args.words, 0), toolkit::IniFile::Access::Read, false,
                        cases.file);
}

ToolResult list(const std::vector<std::string>& args)
{
    CaseList cases;
    if (auto f = openCaseList(args, "list", true, cases))
        return fail(*f);
    const Arguments& a = cases.args;
    toolkit::IniFile& ini = *cases.file.ini;
    const QStringList& names = cases.file.names;
    ToolResult r;
    r.out = a.json ? "[" : "";
    bool first = true;
    for (const QString& name : names) {
        const StoredCase stored = ReadStoredCase(ini, name);
        const engine::Board board = boardOf(stored);
        const int solutions = engine::CountSolutions(board, 2);
        const bool connected = engine::SectionsConnected(board);
        const std::string grade = GradeText(board, solutions);
        if (a.json) {
            const QStringList damage = StoredCaseDamage(ini, name, stored);
            r.out += std::string(first ? "\n" : ",\n") + "  {\"name\": " + jsonString(utf8(name)) +
                     ", \"n\": " + std::to_string(stored.StarCount) +
                     ", \"solutions\": " + std::to_string(solutions) +
                     ", \"connected\": " + (connected ? "true" : "false") +
                     ", \"title\": " + jsonString(utf8(stored.Title)) +
                     ", \"grade\": " + jsonString(grade) + ", \"damage\": " +
                     (damage.isEmpty() ? "null" : jsonString(utf8(damageText(damage)))) + "}";
        } else {
            r.out += tsvField(name) + "\t" + std::to_string(stored.StarCount) + "\t" +
                     (solutions >= 2 ? "2+" : std::to_string(solutions)) + "\t" +
                     (connected ? "connected" : "not connected") + "\t" + tsvField(stored.Title) +
                     "\t" + grade + "\n";
        }
        first = false;
    }
    if (a.json)
        r.out += first ? "]\n" : "\n]\n";
    if (cases.file.listed < names.size())
        r.err = "morvane-cases: the window's case list shows the first " +
                std::to_string(cases.file.listed) + " of these " + std::to_string(names.size()) +
                " cases; the names of the others do not fit into it\n";
    return r;
}

} // namespace

// The stored case of that name in the file's own spelling, or why there is none.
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
    found.stored = ReadStoredCase(ini, found.name);
    return std::nullopt;
}

namespace {

ToolResult solve(const std::vector<std::string>& args, const ToolOutput& out)
{
    Arguments a;
    if (auto f = parse(args, true, false, a))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("solve takes [FILE] NAME"));
    NamedCase found;
    if (auto f = openNamedCase(a.words, "solve", found))
        return fail(*f);
    const QString& name = found.name;
    const engine::Board board = boardOf(found.stored);
    Chunks chunks(out);
    int count = 0;
    if (a.json) {
        chunks.Add("{\"name\": " + jsonString(utf8(name)) + ", \"lines\": [");
        engine::ForEachSolutionLine(board, [&](std::string_view line) {
            chunks.Add(count++ == 0 ? "\"" : ", \""); // digits need no escaping
            chunks.Add(line);
            chunks.Add("\"");
            return true;
        });
        chunks.Add("], \"count\": " + std::to_string(count) + "}\n");
        return {};
    }
    engine::ForEachSolutionLine(board, [&](std::string_view line) {
        // Byte by byte: a call to copy ten bytes would cost more than the search's step.
        char* to = chunks.Reserve(line.size() + 1);
        for (const char digit : line)
            *to++ = digit;
        *to = '\n';
        ++count;
        return true;
    });
    chunks.Add(summaryLine(count) + "\n");
    return {};
}

ToolResult check(const std::vector<std::string>& args)
{
    CaseList cases;
    if (auto f = openCaseList(args, "check", false, cases, "--max-grade"))
        return fail(*f);
    std::optional<engine::Grade> maxGrade;
    if (auto f = ParseGradeOption(cases.args.grade, maxGrade))
        return fail(*f);
    ToolResult r;
    if (cases.file.names.isEmpty())
        return {kExitFailed, {}, "morvane-cases: " + utf8(cases.file.path) + ": holds no cases\n"};
    for (const QString& name : cases.file.names) {
        const StoredCase stored = ReadStoredCase(*cases.file.ini, name);
        const engine::Board board = boardOf(stored);
        // What was read comes first: it explains the verdicts on the board that follow.
        std::string why = utf8(damageText(StoredCaseDamage(*cases.file.ini, name, stored)));
        std::string verdict;
        switch (engine::SolutionUniqueness(board)) {
        case engine::Uniqueness::None:
            verdict = "no solution";
            break;
        case engine::Uniqueness::Several:
            verdict = "more than one solution";
            break;
        case engine::Uniqueness::One:
            if (maxGrade) {
                const engine::Grade grade = engine::GradeBoard(board, engine::Uniqueness::One);
                if (grade == engine::Grade::BeyondLogic)
                    verdict = "beyond logic";
                else if (grade > *maxGrade)
                    verdict = "grade " + std::string(engine::GradeName(grade)) + ", above " +
                              std::string(engine::GradeName(*maxGrade));
            }
            break;
        }
        if (!engine::SectionsConnected(board))
            verdict += std::string(verdict.empty() ? "" : ", ") + "sections not connected";
        if (const int sections = sectionCount(board); sections != board.Side())
            verdict += std::string(verdict.empty() ? "" : ", ") + std::to_string(sections) +
                       (sections == 1 ? " section" : " sections") + " on a " +
                       std::to_string(board.Side()) + " \u00D7 " + std::to_string(board.Side()) +
                       " board";
        if (!verdict.empty())
            why += (why.empty() ? "" : "; ") + verdict;
        if (!why.empty()) {
            r.out += tsvField(name) + ": " + why + "\n";
            r.status = kExitFailed;
        }
    }
    return r;
}

// A name that no case of the file has: `base`, else "`base` 2", "`base` 3" ...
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

ToolResult generate(const std::vector<std::string>& args)
{
    Arguments a;
    if (auto f = parse(args, false, true, a, false, "--grade"))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError(
            "generate takes N [--seed S] [--grade GRADE] [--name NAME] [--title TITLE] [FILE]"));
    std::optional<engine::Grade> grade;
    if (auto f = ParseGradeOption(a.grade, grade))
        return fail(*f);
    int n = 0;
    const std::string& side = a.words[0];
    const auto [sideEnd, sideError] = std::from_chars(side.data(), side.data() + side.size(), n);
    if (sideEnd != side.data() + side.size() || sideError != std::errc() || side.empty() || n < 1 ||
        n > engine::kMaxSide)
        return fail(usageError("N must be a number from 1 to 10, not '" + quoted(side) + "'"));
    if (n == 2 || n == 3)
        return fail(usageError("no board of side 2 or 3 has a solution; choose 1 or 4 to 10"));
    std::uint64_t seed = 0;
    if (a.seed) {
        const std::string& s = *a.seed;
        // A number past the range is refused too, not taken as 0.
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), seed);
        if (s.empty() || end != s.data() + s.size() || error != std::errc())
            return fail(usageError("the seed must be a number from 0 to 18446744073709551615"));
    } else {
        std::random_device device;
        seed = (std::uint64_t(device()) << 32) | device();
    }
    const engine::Generated g =
        grade ? engine::GenerateBoard(n, seed, *grade) : engine::GenerateBoard(n, seed);
    if (g.error == engine::GenerateError::GradeOutOfReach)
        return fail(usageError("no board of side " + std::to_string(n) + " is " +
                               std::string(engine::GradeName(*grade)) +
                               (n == 1 ? "; side 1 is Easy only" : "; side 4 is Easy or Medium")));
    if (g.error != engine::GenerateError::None)
        return fail({kExitFailed, "morvane-cases: no board found for this seed\n"});
    StoredCase stored;
    stored.StarCount = n;
    for (const char letter : engine::Letters(g.board))
        stored.Cells << QString(QLatin1Char(letter));
    stored.Title = a.title ? QString::fromStdString(*a.title)
                           : QString::fromStdString(grade ? engine::GeneratedTitle(n, seed, *grade)
                                                          : engine::GeneratedTitle(n, seed));
    return StoreNewCase(a, stored, QStringLiteral("Generated"), 1);
}

} // namespace

ToolResult StoreNewCase(const Arguments& a, const StoredCase& stored, const QString& base,
                        size_t fileWord)
{
    // The window's save refuses the same names and titles, in the character set of the file.
    const auto refused = [&](toolkit::TextEncoding encoding) -> std::optional<Failure> {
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
        const toolkit::TextEncoding utf8Text = toolkit::TextEncoding::Utf8;
        if (auto f = refused(utf8Text))
            return fail(*f);
        toolkit::IniDocument doc;
        const std::string section = base.toStdString();
        doc.SetValue(section, "Title", toolkit::Encode(stored.Title, utf8Text).toStdString());
        doc.SetValue(section, "Starcount", std::to_string(stored.StarCount));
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
    if (const auto line = ini.FirstNulOutsideValue())
        return fail(fileError(cases.path, "holds bytes that are not text (a NUL byte on line " +
                                              std::to_string(*line) + "); nothing was added"));
    if (auto f = refused(ini.Encoding()))
        return fail(*f);
    const QString name =
        a.name ? QString::fromStdString(*a.name) : freeName(cases.names, ini.Encoding(), base);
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
    return {kExitOk, utf8(name) + "\n", {}, true};
}

} // namespace casetool

namespace {

using namespace casetool;

ToolResult runCommand(const std::vector<std::string>& args, const ToolOutput& out)
{
    if (args.empty())
        return fail(usageError("no command given"));
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h")
        return {kExitOk, kUsage, {}};
    if (command == "--version")
        return {kExitOk, "morvane-cases " MORVANE_VERSION "\n", {}};
    // Names, titles and paths are text: bytes that are no UTF-8 would be changed on their way.
    for (size_t i = 0; i < args.size(); ++i)
        if (const auto at = firstInvalidUtf8(args[i])) {
            static const char hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(args[i][*at]);
            return fail(usageError("argument " + std::to_string(i + 1) +
                                   " is not valid UTF-8: byte 0x" + hex[byte >> 4] +
                                   hex[byte & 15] + " at position " + std::to_string(*at + 1)));
        }
    for (const std::string& a : rest) {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
            return {kExitOk, kUsage, {}};
    }
    if (command == "list")
        return list(rest);
    if (command == "solve")
        return solve(rest, out);
    if (command == "check")
        return check(rest);
    if (command == "generate")
        return generate(rest);
    if (command == "explain")
        return ExplainCase(rest);
    if (command == "import")
        return ImportCase(rest);
    if (command == "export")
        return ExportCase(rest, out);
    return fail(usageError("unknown command '" + quoted(command) + "'"));
}

} // namespace

int RunCaseTool(const std::vector<std::string>& args, const ToolOutput& out, const ToolOutput& err,
                bool* stored)
{
    const ToolResult result = runCommand(args, out);
    if (stored)
        *stored = result.stored;
    if (!result.out.empty())
        out(result.out);
    if (!result.err.empty())
        err(result.err);
    return result.status;
}
