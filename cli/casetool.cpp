// morvane-cases: the case file from the command line. Cases are read as the window loads them
// and written as its save writes them, through the same INI layer; the puzzle is the engine's.
#include "cli/casetool.h"
#include "cli/casetoolparts.h"

#include "board/celltext.h"
#include "cases/casenames.h"
#include "cases/storedcase.h"
#include "cli/defaultcasefile.h"
#include "toolkit/inidocument.h"
#include "toolkit/inifile.h"
#include "toolkit/textcodec.h"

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
    "Exit status: 0 on success, 1 when a check fails, 2 for bad usage or a file that\n"
    "cannot be read or written.\n";
} // namespace

std::string utf8(const QString& text)
{
    return text.toStdString();
}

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
                return usageError("option '" + a + "' needs a value");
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
                return usageError("option '" + a + "' needs a value");
            std::optional<std::string>& slot = a == "--format" ? out.format
                                               : a == "--size" ? out.size
                                                               : out.out;
            slot = args[++i];
        } else if (allowExport && (a == "--solution" || a == "--colour" || a == "--letters")) {
            bool& flag = a == "--solution" ? out.solution : a == "--colour" ? out.colour : out.letters;
            flag = true;
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }
    return std::nullopt;
}

// Why a case file cannot be read, or nothing when it can: only a file that is there counts.
// `role` follows the reason, to say which argument the file came from where that is not plain.
std::optional<Failure> readable(const QString& file, const std::string& role)
{
    switch (toolkit::IniFile::ReadFileBytes(file).state) {
    case toolkit::IniFile::FileState::Read:
        return std::nullopt;
    case toolkit::IniFile::FileState::Missing:
        return fileError(file, "no such case file" + role);
    case toolkit::IniFile::FileState::TooLarge:
        return fileError(file, "too large to be a case file" + role);
    case toolkit::IniFile::FileState::Unreadable:
        break;
    }
    if (QFileInfo(file).isDir())
        return fileError(file, "is a folder, not a case file" + role);
    return fileError(file, "cannot be read" + role);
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
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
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

// The case file of a command that takes at most one FILE, and its case names in file order.
struct CaseList
{
    Arguments args;
    std::unique_ptr<toolkit::IniFile> ini;
    QStringList names;
};

std::optional<Failure> openCaseList(const std::vector<std::string>& args, const char* command,
                                    bool allowJson, CaseList& cases,
                                    const char* gradeOption = nullptr)
{
    if (auto f = parse(args, allowJson, false, cases.args, false, gradeOption))
        return f;
    if (cases.args.words.size() > 1)
        return usageError(std::string(command) + " takes at most one FILE");
    const QString file = fileArgument(cases.args.words, 0);
    if (auto f = readable(file))
        return f;
    cases.ini = std::make_unique<toolkit::IniFile>(file);
    cases.ini->ReadSections(cases.names);
    return std::nullopt;
}

ToolResult list(const std::vector<std::string>& args)
{
    CaseList cases;
    if (auto f = openCaseList(args, "list", true, cases))
        return fail(*f);
    const Arguments& a = cases.args;
    toolkit::IniFile& ini = *cases.ini;
    const QStringList& names = cases.names;
    ToolResult r;
    r.out = a.json ? "[" : "";
    bool first = true;
    for (const QString& name : names) {
        const StoredCase stored = ReadStoredCase(ini, name);
        const engine::Board board = boardOf(stored);
        const int solutions = engine::CountSolutions(board, 2);
        const bool connected = engine::SectionsConnected(board);
        const std::string grade = GradeText(board);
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
            r.out += utf8(name) + "\t" + std::to_string(stored.StarCount) + "\t" +
                     (solutions >= 2 ? "2+" : std::to_string(solutions)) + "\t" +
                     (connected ? "connected" : "not connected") + "\t" + utf8(stored.Title) +
                     "\t" + grade + "\n";
        }
        first = false;
    }
    if (a.json)
        r.out += first ? "]\n" : "\n]\n";
    return r;
}

} // namespace

// The stored case of that name in the file's own spelling, or why there is none.
std::optional<Failure> findCase(toolkit::IniFile& ini, const QString& file, const QString& wanted,
                                QString& found)
{
    QStringList names;
    ini.ReadSections(names);
    for (const QString& name : names)
        if (sameName(name, wanted, ini.Encoding())) {
            found = name;
            return std::nullopt;
        }
    return fileError(file, "no case named \"" + utf8(wanted) + "\"");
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
    for (const QString& name : cases.names) {
        const StoredCase stored = ReadStoredCase(*cases.ini, name);
        const engine::Board board = boardOf(stored);
        // What was read comes first: it explains the verdicts on the board that follow.
        std::string why = utf8(damageText(StoredCaseDamage(*cases.ini, name, stored)));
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
                const engine::Grade grade = engine::GradeBoard(board);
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
        if (!verdict.empty())
            why += (why.empty() ? "" : "; ") + verdict;
        if (!why.empty()) {
            r.out += utf8(name) + ": " + why + "\n";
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
    if (std::from_chars(side.data(), side.data() + side.size(), n).ptr !=
            side.data() + side.size() ||
        side.empty() || n < 1 || n > engine::kMaxSide)
        return fail(usageError("N must be a number from 1 to 10, not '" + side + "'"));
    if (n == 2 || n == 3)
        return fail(usageError("no board of side 2 or 3 has a solution; choose 1 or 4 to 10"));
    std::uint64_t seed = 0;
    if (a.seed) {
        const std::string& s = *a.seed;
        if (s.empty() ||
            std::from_chars(s.data(), s.data() + s.size(), seed).ptr != s.data() + s.size())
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
            if (const QString refusal = CaseNameRefusal(QString::fromStdString(*a.name), encoding);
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
        doc.SetValue(section, "Cells", toolkit::Encode(stored.Cells.join(QString()), utf8Text).toStdString());
        return {kExitOk, doc.Render().toStdString(), {}};
    }

    const QString file = fileArgument(a.words, fileWord);
    const toolkit::IniFile::FileState state = toolkit::IniFile::ReadFileBytes(file).state;
    if (state != toolkit::IniFile::FileState::Read && state != toolkit::IniFile::FileState::Missing)
        return fail(*readable(file));
    toolkit::IniFile ini(file);
    if (auto f = refused(ini.Encoding()))
        return fail(*f);
    QStringList names;
    ini.ReadSections(names);
    const QString name =
        a.name ? QString::fromStdString(*a.name) : freeName(names, ini.Encoding(), base);
    for (const QString& existing : names)
        if (sameName(existing, name, ini.Encoding()))
            return fail(fileError(file, "a case named \"" + utf8(existing) +
                                            "\" is already there; choose another name"));
    WriteStoredCase(ini, name, stored);
    try {
        ini.UpdateFile();
    } catch (const toolkit::EIniFileException& e) {
        return fail({kExitUsage, std::string("morvane-cases: ") + e.what() + "\n"});
    }
    return {kExitOk, utf8(name) + "\n", {}};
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
    return fail(usageError("unknown command '" + command + "'"));
}

} // namespace

int RunCaseTool(const std::vector<std::string>& args, const ToolOutput& out, const ToolOutput& err)
{
    const ToolResult result = runCommand(args, out);
    if (!result.out.empty())
        out(result.out);
    if (!result.err.empty())
        err(result.err);
    return result.status;
}
