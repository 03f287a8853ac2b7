// morvane-cases explain, and the grade that list and check report: the engine's ladder of
// deductions on a stored case, step by step as a person would take them.
#include "cli/casetoolparts.h"

#include "engine/logic.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <thread>

namespace casetool {

namespace {

// Shown numbers count from 1 while cells and steps are indexed from 0, so index 0 gives "1". The
// text and the JSON both go through here for columns and rows, which keeps them in agreement.
std::string number(int k)
{
    return std::to_string(k + 1);
}

// The cells column by column, rows named as the steps name them: "column 1: rows 2 and 5;
// column 3: rows 1 to 4".
std::string cellsText(const engine::Stars& cells, const engine::Board& board)
{
    std::string text;
    for (int c = 0; c < board.Side(); ++c) {
        // The rows are gathered as units so that DescribeUnits can word them as it does for the
        // steps.
        std::vector<engine::Unit> rows;
        for (int r = 0; r < board.Side(); ++r)
            if (cells.Has({c, r}))
                rows.push_back({engine::UnitKind::Row, r});
        // A column with no cell in the set gets no heading at all.
        if (rows.empty())
            continue;
        // The separator depends on whether anything has been written, not on c, because leading
        // columns may have been skipped. If column 3 is the first with a cell, the text still
        // starts with "column 3" and not with "; ".
        text += (text.empty() ? "column " : "; column ") + number(c) + ": " +
                engine::DescribeUnits(board, rows);
    }
    return text;
}

// Keeps the order of the cells it is given, and an empty list gives "[]".
std::string cellsJson(const std::vector<engine::Cell>& cells)
{
    std::string text = "[";
    for (size_t k = 0; k < cells.size(); ++k)
        text += std::string(k == 0 ? "" : ", ") + "{\"column\": " + number(cells[k].col) +
                ", \"row\": " + number(cells[k].row) + "}";
    return text + "]";
}

std::string stepJson(const engine::Board& board, const engine::Step& step)
{
    const engine::Technique& technique = *step.technique;
    std::string text = "{\"technique\": " + jsonString(std::string(technique.name)) +
                       ", \"level\": " + std::to_string(technique.level) +
                       ", \"text\": " + jsonString(engine::DescribeStep(board, step)) +
                       ", \"units\": [";
    for (size_t k = 0; k < step.units.size(); ++k)
        text += (k == 0 ? "" : ", ") + jsonString(engine::DescribeUnit(board, step.units[k]));
    text += "], \"stars\": " + cellsJson(step.stars) + ", \"crosses\": " + cellsJson(step.crosses);
    if (technique.assumes) {
        text += ", \"chain\": [";
        for (size_t k = 0; k < step.chain.size(); ++k)
            text += (k == 0 ? "" : ", ") + stepJson(board, step.chain[k]);
        text += "]";
    }
    return text + "}";
}

} // namespace

std::vector<engine::Grade> GradeBoards(const std::vector<engine::Board>& boards,
                                       const std::vector<int>& solutions, std::vector<int>* scores)
{
    std::vector<engine::Grade> grades(boards.size(), engine::Grade::NoSingleSolution);
    std::vector<int> score(boards.size(), 0);
    // The boards of one solution, each the first of its kind; the others copy its grade.
    std::vector<size_t> todo;
    std::vector<size_t> sameAs(boards.size());
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < boards.size(); ++i) {
        if (solutions[i] != 1)
            continue;
        const engine::Board& board = boards[i];
        std::string key(1, static_cast<char>(board.Side()));
        key += static_cast<char>(board.StarsPerUnit());
        for (int c = 0; c < board.Side(); ++c)
            for (int r = 0; r < board.Side(); ++r)
                key += static_cast<char>(board.Section({c, r}));
        const auto [at, fresh] = seen.emplace(std::move(key), i);
        sameAs[i] = at->second;
        if (fresh)
            todo.push_back(i);
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t k; (k = next++) < todo.size();) {
            const engine::Explanation e = engine::Explain(boards[todo[k]]);
            grades[todo[k]] = engine::GradeOf(e);
            score[todo[k]] = engine::ScoreOf(e);
        }
    };
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                              std::max<size_t>(todo.size(), 1));
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < boards.size(); ++i)
        if (solutions[i] == 1) {
            grades[i] = grades[sameAs[i]];
            score[i] = score[sameAs[i]];
        }
    if (scores)
        *scores = std::move(score);
    return grades;
}

std::optional<Failure> ParseGradeOption(const std::optional<std::string>& value,
                                        std::optional<engine::Grade>& grade)
{
    if (!value)
        return std::nullopt;
    grade = engine::ParseGrade(*value);
    if (!grade)
        return usageError("the grade must be " + engine::LadderGradeNames() + ", not '" +
                          quoted(*value) + "'");
    return std::nullopt;
}

ToolResult ExplainCase(const std::vector<std::string>& args, const ToolOutput& out)
{
    Arguments a;
    if (auto f = parse(args, {.json = true}, a))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("explain takes [FILE] NAME"));
    NamedCase found;
    if (auto f = openNamedCase(a.words, "explain", found))
        return fail(*f);
    const engine::Board& board = found.board;
    // The lines of the steps go out as they are found: a large board's explanation takes minutes.
    int shown = 0;
    const auto show = [&](const engine::Step& step) {
        out(std::to_string(++shown) + ". " + engine::DescribeStep(board, step) + "\n");
    };
    const engine::Explanation e =
        a.json ? engine::Explain(board) : engine::Explain(board, std::function(show));
    const std::string grade(engine::GradeName(engine::GradeBoard(board, e)));
    // A board the steps solve has one solution, so its score goes with its grade.
    const int score = engine::ScoreOf(e);
    const engine::Stars open = engine::OpenCells(e.end);
    ToolResult r;
    r.status = e.solved ? kExitOk : kExitFailed;
    if (a.json) {
        r.out = "{\"name\": " + jsonString(found.name) + ", \"steps\": [";
        for (size_t k = 0; k < e.steps.size(); ++k)
            r.out += (k == 0 ? "\n  " : ",\n  ") + stepJson(board, e.steps[k]);
        std::vector<engine::Cell> openCells;
        for (int c = 0; c < board.Side(); ++c)
            for (int r2 = 0; r2 < board.Side(); ++r2)
                if (open.Has({c, r2}))
                    openCells.push_back({c, r2});
        r.out += std::string(e.steps.empty() ? "" : "\n") +
                 "], \"solved\": " + (e.solved ? "true" : "false") +
                 ", \"open\": " + cellsJson(openCells) + ", \"grade\": " + jsonString(grade) +
                 ", \"score\": " + (score > 0 ? std::to_string(score) : "null") + "}\n";
        return r;
    }
    // On a board without a solution the steps stop where a unit runs short: say which.
    if (const std::string dead = engine::DescribeDeadEnd(e.end); !e.solved && !dead.empty())
        r.out += dead + "\n";
    if (!e.solved)
        r.out += open.Count() == 0 ? std::string("No open cell is left.\n")
                                   : "Open cells left: " + cellsText(open, board) + ".\n";
    r.out += "Grade: " + grade + (score > 0 ? " (score " + std::to_string(score) + ")" : "") + "\n";
    return r;
}

} // namespace casetool
