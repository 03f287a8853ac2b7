// The commands of morvane-cases that read or store the case file: list, check of a case file,
// generate and import, in the case module.
#include "cli/casefileparts.h"
#include "sharing/sharedboards.h"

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
using sharing::CaseOfBoard;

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

} // namespace

ToolResult ListCases(const std::vector<std::string>& args)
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
            r.out += tsvField(utf8(name)) + "\t" + std::to_string(stored.StarCount) + "\t" +
                     (solutions >= 2 ? "2+" : std::to_string(solutions)) + "\t" +
                     (connected ? "connected" : "not connected") + "\t" +
                     tsvField(utf8(stored.Title)) + "\t" + grade + (showK ? "\t" + k : "") + "\n";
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

ToolResult CheckCaseFile(const std::vector<std::string>& args)
{
    std::optional<engine::Grade> maxGrade;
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
            CheckVerdict(board, maxGrade, uniqueness[size_t(i)], grades[size_t(i)]);
        if (!verdict.empty())
            why += (why.empty() ? "" : "; ") + verdict;
        if (!why.empty()) {
            r.out += tsvField(utf8(name)) + ": " + why + "\n";
            r.status = kExitFailed;
        }
    }
    return r;
}

ToolResult GenerateCase(const std::vector<std::string>& args)
{
    Arguments a;
    if (auto f =
            parse(args, {.naming = true, .grade = "--grade", .stars = true, .scores = true}, a))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("generate takes N [--stars K] [--seed S] [--grade GRADE] "
                               "[--min-score LOW] [--max-score HIGH] [--name NAME] "
                               "[--title TITLE] [FILE]"));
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
    // A score range lies within one grade, which it names where --grade does not.
    std::optional<int> low, high;
    for (const auto& [value, score] : {std::pair{&a.minScore, &low}, std::pair{&a.maxScore, &high}})
        if (*value) {
            int v = 0;
            const std::string& s = **value;
            const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || end != s.data() + s.size() || error != std::errc() || v < 1 || v > 100)
                return fail(
                    usageError("a score must be a number from 1 to 100, not '" + quoted(s) + "'"));
            *score = v;
        }
    const auto gradeOfScore = [](int score) {
        return static_cast<engine::Grade>((score - 1) / 25);
    };
    if ((low || high) && !grade)
        grade = gradeOfScore(low ? *low : *high);
    const int bandLow = grade ? 25 * static_cast<int>(*grade) + 1 : 1;
    const int minScore = low.value_or(bandLow), maxScore = high.value_or(bandLow + 24);
    if (grade && (minScore < bandLow || maxScore > bandLow + 24 || minScore > maxScore))
        return fail(usageError("the scores of " + std::string(engine::GradeName(*grade)) +
                               " run from " + std::to_string(bandLow) + " to " +
                               std::to_string(bandLow + 24) + ", LOW up to HIGH"));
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
    const engine::Generated g = grade
                                    ? engine::GenerateBoard(n, seed, k, *grade, minScore, maxScore)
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

ToolResult ImportCase(const std::vector<std::string>& args)
{
    Arguments a;
    if (auto f = parse(args, {.naming = true}, a))
        return fail(*f);
    if (a.seed)
        return fail(usageError("import takes no --seed"));
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("import takes SOURCE [--name NAME] [--title TITLE] [FILE]"));
    SourceBoard source;
    if (auto f = ReadSource(a.words[0], source))
        return fail(*f);
    const engine::Board& board = source.read.board;
    const std::string where = source.file.empty() ? std::string() : source.file + ": ";
    const std::string side = std::to_string(board.Side()) + " x " + std::to_string(board.Side());
    // What a case file cannot hold is refused rather than stored as something else.
    if (board.Side() > engine::kMaxSide)
        return fail({kExitUsage, "morvane-cases: " + where + "This board is " + side +
                                     "; a case file holds boards up to 10 x 10. solve, check, "
                                     "explain and export take it as it is, in place of a case "
                                     "name (morvane-cases solve SOURCE).\n"});
    if (board.StarsPerUnit() > 1 && !engine::SideHoldsStars(board.Side(), board.StarsPerUnit()))
        return fail({kExitUsage, "morvane-cases: " + where + "No " + side + " board holds " +
                                     std::to_string(board.StarsPerUnit()) +
                                     " stars per row, column and section without two touching, "
                                     "so a case file does not store it; solve, check, explain "
                                     "and export take it as it is.\n"});
    const QString title = QString::fromStdString(a.title ? *a.title : source.title);
    return StoreNewCase(a, CaseOfBoard(board, title), QStringLiteral("Imported"), 1);
}

} // namespace casetool
