// morvane-cases: the case file from the command line. Cases are read as the window loads them
// and written as its save writes them, through the same INI layer; the puzzle is the engine's.
// Here are the commands; the arguments, the output and the case files have files of their own.
#include "cli/casetool.h"
#include "cli/casetoolparts.h"

#include "casestore/storedcase.h"
#include "inifile/inifile.h"

#include "engine/board.h"
#include "engine/formats.h"
#include "engine/generator.h"
#include "engine/search.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>

using casestore::CaseBook;
using casestore::StoredCase;

namespace casetool {

namespace {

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
    if (auto f = parse(args, {.json = allowJson, .grade = gradeOption}, cases.args))
        return f;
    if (cases.args.words.size() > 1)
        return usageError(std::string(command) + " takes at most one FILE");
    return readCaseFile(fileArgument(cases.args.words, 0), inifile::IniFile::Access::Read, false,
                        cases.file);
}

ToolResult list(const std::vector<std::string>& args)
{
    CaseList cases;
    if (auto f = openCaseList(args, "list", true, cases))
        return fail(*f);
    const Arguments& a = cases.args;
    CaseBook& book = *cases.file.book;
    const QStringList& names = cases.file.names;
    std::vector<StoredCase> read;
    read.reserve(size_t(names.size()));
    for (const QString& name : names)
        read.push_back(book.Read(name));
    // k stands after the grade, and only in the list of a file that holds a case of more than
    // one star: a file of one-star cases lists six columns.
    const bool showK = std::any_of(read.begin(), read.end(),
                                   [](const StoredCase& c) { return c.StarsPerUnit > 1; });
    std::vector<engine::Board> boards;
    std::vector<int> counts;
    for (const StoredCase& stored : read) {
        boards.push_back(CaseBook::BoardOf(stored));
        counts.push_back(engine::CountSolutions(boards.back(), 2));
    }
    std::vector<int> scores;
    const std::vector<engine::Grade> grades = GradeBoards(boards, counts, &scores);
    ToolResult r;
    r.out = a.json ? "[" : "";
    bool first = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const StoredCase& stored = read[size_t(i)];
        const engine::Board& board = boards[size_t(i)];
        const int solutions = counts[size_t(i)];
        const bool connected = engine::SectionsConnected(board);
        const std::string grade(engine::GradeName(grades[size_t(i)]));
        const std::string k = std::to_string(stored.StarsPerUnit);
        if (a.json) {
            const QStringList damage = book.Damage(name, stored);
            r.out += std::string(first ? "\n" : ",\n") + "  {\"name\": " + jsonString(utf8(name)) +
                     ", \"n\": " + std::to_string(stored.StarCount) +
                     ", \"solutions\": " + std::to_string(solutions) +
                     ", \"connected\": " + (connected ? "true" : "false") +
                     ", \"title\": " + jsonString(utf8(stored.Title)) +
                     ", \"grade\": " + jsonString(grade) + (showK ? ", \"k\": " + k : "") +
                     ", \"score\": " +
                     (scores[size_t(i)] > 0 ? std::to_string(scores[size_t(i)]) : "null") +
                     ", \"damage\": " +
                     (damage.isEmpty() ? "null" : jsonString(utf8(damageText(damage)))) + "}";
        } else {
            r.out += tsvField(name) + "\t" + std::to_string(stored.StarCount) + "\t" +
                     (solutions >= 2 ? "2+" : std::to_string(solutions)) + "\t" +
                     (connected ? "connected" : "not connected") + "\t" + tsvField(stored.Title) +
                     "\t" + grade + (showK ? "\t" + k : "") + "\n";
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

// The most solutions solve lists unless --limit says otherwise: more than any one-star board of
// a case file's side has (479,306), so that those lists are whole.
constexpr int kDefaultLimit = 1000000;

// A line of k stars per unit, or of a side above 10 (engine::StarsLine), written in place.
void starsLine(const engine::Board& board, const engine::Stars& stars, bool json, Chunks& chunks)
{
    char* const to = chunks.Reserve(engine::kStarsLineRoom + 1);
    char* end = engine::WriteStarsLine(
        stars, board.Side(), json ? engine::StarsForm::Json : engine::StarsForm::Text, to);
    if (!json)
        *end++ = '\n';
    chunks.Unreserve(static_cast<size_t>(engine::kStarsLineRoom + 1 - (end - to)));
}

ToolResult solve(const std::vector<std::string>& args, const ToolOutput& out)
{
    Arguments a;
    if (auto f = parse(args, {.json = true, .limit = true}, a))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("solve takes [FILE] NAME"));
    int limit = kDefaultLimit;
    if (a.limit) {
        const std::string& s = *a.limit;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), limit);
        if (s.empty() || end != s.data() + s.size() || error != std::errc() || limit < 1)
            return fail(usageError("--limit must be a number of solutions from 1 to 2147483647, "
                                   "not '" +
                                   quoted(s) + "'"));
    }
    NamedCase found;
    if (auto f = openNamedCase(a.words, "solve", found))
        return fail(*f);
    const QString& name = found.name;
    const engine::Board& board = found.board;
    // One star on a case file's side: the window's lines, digits; every other board its rows.
    const bool digits = board.StarsPerUnit() == 1 && board.Side() <= engine::kMaxSide;
    Chunks chunks(out);
    int count = 0;
    bool more = false;
    const auto room = [&] {
        if (count < limit)
            return true;
        more = true;
        return false;
    };
    if (a.json)
        chunks.Add("{\"name\": " + jsonString(utf8(name)) + ", \"lines\": [");
    if (digits && a.json) {
        engine::ForEachSolutionLine(board, [&](std::string_view line) {
            if (!room())
                return false;
            chunks.Add(count++ == 0 ? "\"" : ", \""); // digits need no escaping
            chunks.Add(line);
            chunks.Add("\"");
            return true;
        });
    } else if (digits) {
        // The list of half a million lines: as little as can be a line.
        engine::ForEachSolutionLine(board, [&](std::string_view line) {
            if (count == limit) {
                more = true;
                return false;
            }
            // Byte by byte: a call to copy ten bytes would cost more than the search's step.
            char* to = chunks.Reserve(line.size() + 1);
            for (const char digit : line)
                *to++ = digit;
            *to = '\n';
            ++count;
            return true;
        });
    } else {
        engine::ForEachSolutionStars(board, [&](const engine::Stars& stars) {
            if (!room())
                return false;
            if (a.json && count > 0)
                chunks.Add(", ");
            starsLine(board, stars, a.json, chunks);
            ++count;
            return true;
        });
    }
    if (a.json)
        chunks.Add("], \"count\": " + std::to_string(count) + "}\n");
    else
        chunks.Add(engine::SummaryLine(count) + "\n");
    ToolResult r;
    if (more)
        r.err = "morvane-cases: the board has more than " + std::to_string(limit) +
                (limit == 1 ? " solution" : " solutions") + "; the list stops there (--limit " +
                std::to_string(limit) + ")\n";
    return r;
}

// What check says of a board beyond what was read: its solutions, its grade where asked (the
// board's, where it has one solution and a maximum is given), its sections; empty when there is
// nothing to say.
std::string verdictOf(const engine::Board& board, const std::optional<engine::Grade>& maxGrade,
                      engine::Uniqueness uniqueness, engine::Grade grade)
{
    std::string verdict;
    switch (uniqueness) {
    case engine::Uniqueness::None:
        verdict = "no solution";
        break;
    case engine::Uniqueness::Several:
        verdict = "more than one solution";
        break;
    case engine::Uniqueness::One:
        if (maxGrade) {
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
    if (const int sections = engine::SectionCount(board); sections != board.Side())
        verdict += std::string(verdict.empty() ? "" : ", ") + std::to_string(sections) +
                   (sections == 1 ? " section" : " sections") + " on a " +
                   std::to_string(board.Side()) + " \u00D7 " + std::to_string(board.Side()) +
                   " board";
    return verdict;
}

ToolResult check(const std::vector<std::string>& args)
{
    Arguments given;
    if (auto f = parse(args, {.grade = "--max-grade"}, given))
        return fail(*f);
    const std::vector<std::string>& words = given.words;
    std::optional<engine::Grade> maxGrade;
    // A board in place of the FILE: checked as it is, without storing it.
    if (words.size() == 1 &&
        (IsSourceWord(words[0]) || IsBoardFile(QString::fromStdString(words[0])))) {
        if (auto f = ParseGradeOption(given.grade, maxGrade))
            return fail(*f);
        SourceBoard source;
        if (auto f = ReadSource(words[0], source))
            return fail(*f);
        const engine::Board& board = source.read.board;
        const engine::Uniqueness uniqueness = engine::SolutionUniqueness(board);
        const std::string verdict = verdictOf(board, maxGrade, uniqueness,
                                              maxGrade && uniqueness == engine::Uniqueness::One
                                                  ? engine::GradeBoard(board, uniqueness)
                                                  : engine::Grade::NoSingleSolution);
        if (verdict.empty())
            return {};
        return {kExitFailed,
                tsvField(QString::fromStdString(source.label)) + ": " + verdict + "\n",
                {}};
    }
    CaseList cases;
    if (auto f = openCaseList(args, "check", false, cases, "--max-grade"))
        return fail(*f);
    if (auto f = ParseGradeOption(cases.args.grade, maxGrade))
        return fail(*f);
    ToolResult r;
    if (cases.file.names.isEmpty())
        return {kExitFailed, {}, "morvane-cases: " + utf8(cases.file.path) + ": holds no cases\n"};
    // The grades first, all at once: only of the boards of one solution, and only when asked.
    std::vector<StoredCase> read;
    std::vector<engine::Board> boards;
    std::vector<engine::Uniqueness> uniqueness;
    std::vector<int> graded;
    for (const QString& name : cases.file.names) {
        read.push_back(cases.file.book->Read(name));
        boards.push_back(CaseBook::BoardOf(read.back()));
        uniqueness.push_back(engine::SolutionUniqueness(boards.back()));
        graded.push_back(maxGrade && uniqueness.back() == engine::Uniqueness::One ? 1 : 0);
    }
    const std::vector<engine::Grade> grades = GradeBoards(boards, graded);
    for (qsizetype i = 0; i < cases.file.names.size(); ++i) {
        const QString& name = cases.file.names[i];
        const StoredCase& stored = read[size_t(i)];
        const engine::Board& board = boards[size_t(i)];
        // What was read comes first: it explains the verdicts on the board that follow.
        std::string why = utf8(damageText(cases.file.book->Damage(name, stored)));
        const std::string verdict =
            verdictOf(board, maxGrade, uniqueness[size_t(i)], grades[size_t(i)]);
        if (!verdict.empty())
            why += (why.empty() ? "" : "; ") + verdict;
        if (!why.empty()) {
            r.out += tsvField(name) + ": " + why + "\n";
            r.status = kExitFailed;
        }
    }
    return r;
}

ToolResult generate(const std::vector<std::string>& args)
{
    Arguments a;
    if (auto f = parse(args, {.naming = true, .grade = "--grade", .stars = true}, a))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("generate takes N [--stars K] [--seed S] [--grade GRADE] "
                               "[--name NAME] [--title TITLE] [FILE]"));
    std::optional<engine::Grade> grade;
    if (auto f = ParseGradeOption(a.grade, grade))
        return fail(*f);
    int n = 0;
    const std::string& side = a.words[0];
    const auto [sideEnd, sideError] = std::from_chars(side.data(), side.data() + side.size(), n);
    if (sideEnd != side.data() + side.size() || sideError != std::errc() || side.empty() || n < 1 ||
        n > engine::kMaxSide)
        return fail(usageError("N must be a number from 1 to 10, not '" + quoted(side) + "'"));
    int k = 1;
    if (a.stars) {
        const std::string& s = *a.stars;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), k);
        if (s.empty() || end != s.data() + s.size() || error != std::errc() || k < 1 ||
            k > engine::kMaxStarsPerUnit)
            return fail(usageError("K must be a number of stars per unit from 1 to 6, not '" +
                                   quoted(s) + "'"));
    }
    if (k == 1 && (n == 2 || n == 3))
        return fail(usageError("no board of side 2 or 3 has a solution; choose 1 or 4 to 10"));
    if (k > 1 && !engine::SideHoldsStars(n, k))
        return fail(usageError("no " + std::to_string(n) + " x " + std::to_string(n) +
                               " board holds " + std::to_string(k) +
                               " stars per row, column and section without two touching"));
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
    const engine::Generated g = grade   ? engine::GenerateBoard(n, seed, k, *grade)
                                : k > 1 ? engine::GenerateBoard(n, seed, k)
                                        : engine::GenerateBoard(n, seed);
    if (g.error == engine::GenerateError::GradeOutOfReach)
        return fail(usageError("no board of side " + std::to_string(n) + " is " +
                               std::string(engine::GradeName(*grade)) +
                               (n == 1 ? "; side 1 is Easy only" : "; side 4 is Easy or Medium")));
    if (g.error != engine::GenerateError::None)
        return fail({kExitFailed, "morvane-cases: no board found for this seed\n"});
    StoredCase stored;
    stored.StarCount = n;
    stored.StarsPerUnit = k;
    for (const char letter : engine::Letters(g.board))
        stored.Cells << QString(QLatin1Char(letter));
    const std::string title = engine::GeneratedTitle(n, seed, k, grade);
    stored.Title = a.title ? QString::fromStdString(*a.title) : QString::fromStdString(title);
    return StoreNewCase(a, stored, QStringLiteral("Generated"), 1);
}

} // namespace

} // namespace casetool

namespace {

using namespace casetool;

using namespace casetool;

ToolResult runCommand(const std::vector<std::string>& args, const ToolOutput& out)
{
    if (args.empty())
        return fail(usageError("no command given"));
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h")
        return {kExitOk, UsageText(), {}};
    if (command == "--version")
        return {kExitOk, "morvane-cases " MORVANE_VERSION "\n", {}};
    // Names, titles and paths are text: bytes that are no UTF-8 would be changed on their way.
    if (auto f = invalidUtf8Argument(args))
        return fail(*f);
    for (const std::string& a : rest) {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
            return {kExitOk, UsageText(), {}};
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
