// The front of morvane-cases' commands, and solve and check of a board, which need no case file;
// the arguments, the output, the case files and the other commands have files of their own.
#include "cli/casetool.h"
#include "cli/casetoolparts.h"

#include "engine/board.h"
#include "engine/formats.h"
#include "engine/search.h"

#include <charconv>
#include <optional>

namespace casetool {

namespace {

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

// The list of half a million lines, as little as can be a line, up to `limit`: their number.
// Flattened, so that the search's levels and each line's copy are one piece of code whatever
// else the file holds.
[[gnu::flatten]] int digitLines(const engine::Board& board, int limit, Chunks& chunks, bool& more)
{
    int count = 0;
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
    return count;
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
    const std::string& name = found.name;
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
        chunks.Add("{\"name\": " + jsonString(name) + ", \"lines\": [");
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
        count = digitLines(board, limit, chunks, more);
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

} // namespace

std::string CheckVerdict(const engine::Board& board, const std::optional<engine::Grade>& maxGrade,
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

namespace {

ToolResult check(const std::vector<std::string>& args)
{
    Arguments given;
    if (auto f = parse(args, {.grade = "--max-grade"}, given))
        return fail(*f);
    const std::vector<std::string>& words = given.words;
    std::optional<engine::Grade> maxGrade;
    // A board in place of the FILE: checked as it is, without storing it.
    if (words.size() == 1 && (IsSourceWord(words[0]) || IsBoardFile(words[0]))) {
        if (auto f = ParseGradeOption(given.grade, maxGrade))
            return fail(*f);
        SourceBoard source;
        if (auto f = ReadSource(words[0], source))
            return fail(*f);
        const engine::Board& board = source.read.board;
        const engine::Uniqueness uniqueness = engine::SolutionUniqueness(board);
        const std::string verdict = CheckVerdict(board, maxGrade, uniqueness,
                                                 maxGrade && uniqueness == engine::Uniqueness::One
                                                     ? engine::GradeBoard(board, uniqueness)
                                                     : engine::Grade::NoSingleSolution);
        if (verdict.empty())
            return {};
        return {kExitFailed, tsvField(source.label) + ": " + verdict + "\n", {}};
    }
    return CheckCaseFile(args);
}

} // namespace

ToolResult RunCommand(const std::vector<std::string>& args, const ToolOutput& out)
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
        return ListCases(rest);
    if (command == "solve")
        return solve(rest, out);
    if (command == "check")
        return check(rest);
    if (command == "generate")
        return GenerateCase(rest);
    if (command == "explain")
        return ExplainCase(rest, out);
    if (command == "import")
        return ImportCase(rest);
    if (command == "export")
        return ExportCase(rest, out);
    return fail(usageError("unknown command '" + quoted(command) + "'"));
}

int Report(const ToolResult& result, const ToolOutput& out, const ToolOutput& err, bool* stored)
{
    if (stored)
        *stored = result.stored;
    if (!result.out.empty())
        out(result.out);
    if (!result.err.empty())
        err(result.err);
    return result.status;
}

} // namespace casetool
