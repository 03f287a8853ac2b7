// The engine's hint: each deduction of its table on a board where the answer is known, and the
// whole table against a plain reading of it over every permutation, on many small boards.
#include "tests/support/enginefixtures.h"
#include "testsupport/reference.h"

#include "engine/board.h"
#include "engine/generator.h"
#include "engine/hint.h"

#include <QTest>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using fixture::board;
using fixture::stars;

// Cell (c, r) holds section (2c + r) mod 5: five solutions, rows 0 2 4 1 3 the first.
const std::string kFive = "ABCDECDEABEABCDBCDEADEABC";

// The table read plainly: every solution from the permutations, each rule by its words.
engine::Hint plainHint(const engine::Board& b, const engine::Stars& given,
                       const engine::Stars& crosses = {})
{
    const int n = b.Side();
    std::vector<engine::Cell> starList;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (given.Has({c, r}))
                starList.push_back({c, r});
    std::vector<std::vector<int>> solutions;
    for (const std::string& line : reference::SolutionLines(b)) {
        std::vector<int> rows;
        for (const char d : line)
            rows.push_back(d == '0' ? 9 : d - '1');
        solutions.push_back(rows);
    }
    if (solutions.empty())
        return {engine::HintKind::NoSolution, {}};
    const auto keptBy = [&](const std::vector<int>& s) {
        int kept = 0;
        for (const engine::Cell& at : starList)
            kept += s[static_cast<size_t>(at.col)] == at.row;
        return kept;
    };
    const auto crossedIn = [&](const std::vector<int>& s) {
        int crossed = 0;
        for (int c = 0; c < n; ++c)
            crossed += crosses.Has({c, s[static_cast<size_t>(c)]}) &&
                       !given.Has({c, s[static_cast<size_t>(c)]});
        return crossed;
    };
    std::vector<std::vector<int>> keepingStars;
    std::vector<std::vector<int>> keeping;
    for (const auto& s : solutions)
        if (keptBy(s) == static_cast<int>(starList.size())) {
            keepingStars.push_back(s);
            if (crossedIn(s) == 0)
                keeping.push_back(s);
        }
    if (keeping.empty() && !keepingStars.empty()) {
        const std::vector<int>* best = nullptr;
        for (const auto& s : keepingStars)
            if (!best || crossedIn(s) < crossedIn(*best))
                best = &s;
        for (int c = 0; c < n; ++c)
            if (crosses.Has({c, (*best)[static_cast<size_t>(c)]}))
                return {engine::HintKind::TakeAwayCross, {c, (*best)[static_cast<size_t>(c)]}};
    }
    if (keeping.empty()) {
        const std::vector<int>* best = nullptr;
        for (const auto& s : solutions)
            if (!best || keptBy(s) > keptBy(*best))
                best = &s;
        for (const engine::Cell& at : starList)
            if ((*best)[static_cast<size_t>(at.col)] != at.row)
                return {engine::HintKind::TakeAway, at};
    }
    if (static_cast<int>(starList.size()) == n)
        return {engine::HintKind::Solved, {}};
    const auto open = [&](engine::Cell at) {
        for (const engine::Cell& s : starList)
            if ((std::abs(s.col - at.col) <= 1 && std::abs(s.row - at.row) <= 1) ||
                s.col == at.col || s.row == at.row || b.Section(s) == b.Section(at))
                return false;
        return true;
    };
    // Units as lists of cells: rows, columns, then sections in their numbers' order.
    std::vector<std::pair<engine::HintKind, std::vector<engine::Cell>>> units;
    for (int r = 0; r < n; ++r) {
        std::vector<engine::Cell> cells;
        for (int c = 0; c < n; ++c)
            cells.push_back({c, r});
        units.push_back({engine::HintKind::OnlyInRow, cells});
    }
    for (int c = 0; c < n; ++c) {
        std::vector<engine::Cell> cells;
        for (int r = 0; r < n; ++r)
            cells.push_back({c, r});
        units.push_back({engine::HintKind::OnlyInColumn, cells});
    }
    std::set<int> sections;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            sections.insert(b.Section({c, r}));
    for (const int section : sections) {
        std::vector<engine::Cell> cells;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (b.Section({c, r}) == section)
                    cells.push_back({c, r});
        units.push_back({engine::HintKind::OnlyInSection, cells});
    }
    for (const auto& [kind, cells] : units) {
        std::vector<engine::Cell> left;
        bool starred = false;
        for (const engine::Cell& at : cells) {
            starred = starred || given.Has(at);
            if (open(at))
                left.push_back(at);
        }
        if (!starred && left.size() == 1)
            return {kind, left[0]};
    }
    for (int c = 0; c < n; ++c) {
        const int r = keeping[0][static_cast<size_t>(c)];
        bool everywhere = true;
        for (const auto& s : keeping)
            everywhere = everywhere && s[static_cast<size_t>(c)] == r;
        if (everywhere && !given.Has({c, r}))
            return {engine::HintKind::InEverySolution, {c, r}};
    }
    for (int c = 0; c < n; ++c) {
        const int r = keeping[0][static_cast<size_t>(c)];
        if (!given.Has({c, r}))
            return {engine::HintKind::InSomeSolution, {c, r}};
    }
    return {engine::HintKind::Solved, {}};
}

} // namespace

Q_DECLARE_METATYPE(engine::HintKind)

class TestHint : public QObject
{
    Q_OBJECT

  private slots:
    void hintFollowsItsTableOfDeductions_data();
    void hintFollowsItsTableOfDeductions();
    void hintWithCrossesKeepsToTheSolutionsThatAvoidThem_data();
    void hintWithCrossesKeepsToTheSolutionsThatAvoidThem();
    void hintOfTwoStarsKeepsToTheirSolutions_data();
    void hintOfTwoStarsKeepsToTheirSolutions();
    void hintMatchesPlainReadingOfTheTable();
    void generatedBoardNeedsNoGuess();
    void shownHintMendsFirstThenTakesTheLaddersStep_data();
    void shownHintMendsFirstThenTakesTheLaddersStep();
    void shownHintGoesOnFromTheStepsShown_data();
    void shownHintGoesOnFromTheStepsShown();
};

void TestHint::hintFollowsItsTableOfDeductions_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<engine::HintKind>("kind");
    QTest::addColumn<QPoint>("at"); // column, row; (-1, -1) where no cell is named

    using K = engine::HintKind;
    const QString five = QString::fromStdString(kFive);
    const QPoint none(-1, -1);
    QTest::newRow("one section: no solution") << 4 << "AAAAAAAAAAAAAAAA"
                                              << "" << K::NoSolution << none;
    // Stars or not, a board without a solution says so first.
    QTest::newRow("no solution, whatever the stars") << 4 << "AAAAAAAAAAAAAAAA"
                                                     << "0,1 2,0" << K::NoSolution << none;
    QTest::newRow("2 x 2") << 2 << "ABAB"
                           << "" << K::NoSolution << none;
    // Two stars in column 0: the first solution keeps (0, 0), so (0, 3) goes.
    QTest::newRow("a broken rule: the star to take away")
        << 5 << five << "0,0 0,3" << K::TakeAway << QPoint(0, 3);
    // Breaking no rule, yet no solution has both: the first solution with (0, 0) lacks (1, 4).
    QTest::newRow("no rule broken, no solution keeps them")
        << 5 << five << "0,0 1,4" << K::TakeAway << QPoint(1, 4);
    QTest::newRow("the stars are a solution")
        << 5 << five << "0,0 1,2 2,4 3,1 4,3" << K::Solved << none;
    // (1, 0) rules out (0, 1), (1, 1), (2, 1) by touch or column and (3, 1) by its section.
    QTest::newRow("only cell left in its row")
        << 5 << five << "1,0" << K::OnlyInRow << QPoint(4, 1);
    QTest::newRow("only cell left in its column")
        << 5 << five << "0,1" << K::OnlyInColumn << QPoint(1, 3);
    QTest::newRow("only cell left in its section") << 5 << "BBCACCEEAECACCCDCBDDBACAC"
                                                   << "0,1" << K::OnlyInSection << QPoint(1, 4);
    // Every solution with (0, 0) has (1, 2), though no single rule shows it.
    QTest::newRow("in every solution that keeps the stars")
        << 5 << five << "0,0" << K::InEverySolution << QPoint(1, 2);
    // No cell is common to the five solutions: the first one's first cell.
    QTest::newRow("in one of several solutions")
        << 5 << five << "" << K::InSomeSolution << QPoint(0, 0);
    // A star outside the N x N cells is no star of the board.
    QTest::newRow("a star beyond the board is not looked at")
        << 5 << five << "0,0 7,7" << K::InEverySolution << QPoint(1, 2);
    QTest::newRow("one cell, its row's only one") << 1 << "A"
                                                  << "" << K::OnlyInRow << QPoint(0, 0);
}

void TestHint::hintFollowsItsTableOfDeductions()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QString, stars);
    QFETCH(engine::HintKind, kind);
    QFETCH(QPoint, at);

    const engine::Hint hint = engine::FindHint(board(n, cells.toStdString()), ::stars(stars));
    QCOMPARE(hint.kind, kind);
    if (at != QPoint(-1, -1))
        QCOMPARE(QPoint(hint.at.col, hint.at.row), at);
}

void TestHint::hintWithCrossesKeepsToTheSolutionsThatAvoidThem_data()
{
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<engine::HintKind>("kind");
    QTest::addColumn<QPoint>("at");

    // kFive's solutions, in search order: rows 02413, 13024, 24130, 30241, 41302.
    using K = engine::HintKind;
    QTest::newRow("a cross drops the first solution") << ""
                                                      << "0,0" << K::InSomeSolution << QPoint(0, 1);
    QTest::newRow("a cross on no solution of the stars changes nothing")
        << "0,0"
        << "4,4" << K::InEverySolution << QPoint(1, 2);
    QTest::newRow("a cross on the one solution of the stars")
        << "0,0"
        << "1,2" << K::TakeAwayCross << QPoint(1, 2);
    QTest::newRow("column 0 crossed: the first solution's cross")
        << ""
        << "0,0 0,1 0,2 0,3 0,4" << K::TakeAwayCross << QPoint(0, 0);
    // The first solution has two crossed cells, the second one: its cross goes.
    QTest::newRow("the solution with the fewest crosses")
        << ""
        << "0,0 1,2 0,1 0,2 0,3 0,4" << K::TakeAwayCross << QPoint(0, 1);
    QTest::newRow("stars that fit no solution come first") << "0,0 1,4"
                                                           << "1,2" << K::TakeAway << QPoint(1, 4);
    QTest::newRow("a cross on a star is not looked at")
        << "0,0"
        << "0,0" << K::InEverySolution << QPoint(1, 2);
    QTest::newRow("a cross beyond the board is not looked at")
        << "0,0"
        << "7,7" << K::InEverySolution << QPoint(1, 2);
}

void TestHint::hintWithCrossesKeepsToTheSolutionsThatAvoidThem()
{
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    QFETCH(engine::HintKind, kind);
    QFETCH(QPoint, at);

    const engine::Hint hint = engine::FindHint(board(5, kFive), ::stars(stars), ::stars(crosses));
    QCOMPARE(hint.kind, kind);
    QCOMPARE(QPoint(hint.at.col, hint.at.row), at);
}

void TestHint::hintOfTwoStarsKeepsToTheirSolutions_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<engine::HintKind>("kind");
    QTest::addColumn<QPoint>("at"); // (-1, -1) where no cell is named, or either solution's

    // 8 x 8, its sections its rows, two stars per unit: two solutions with no cell in common,
    // A with (0, 4) and (0, 6) in column 0, B with (0, 1) and (0, 3).
    const QString rows = QStringLiteral("ABCDEFGH").repeated(8);
    const QString solutionA = "0,4 0,6 1,0 1,2 2,4 2,6 3,0 3,2 4,5 4,7 5,1 5,3 6,5 6,7 7,1 7,3";
    using K = engine::HintKind;
    const QPoint none(-1, -1);
    QTest::newRow("four blocks: no solution")
        << QStringLiteral("AAAACCCC").repeated(4) + QStringLiteral("BBBBDDDD").repeated(4) << ""
        << "" << K::NoSolution << none;
    QTest::newRow("a star of neither solution") << rows << "0,0"
                                                << "" << K::TakeAway << QPoint(0, 0);
    // Touching: the first of those that keep one of the two is A, which lacks (0, 5).
    QTest::newRow("two touching stars") << rows << "0,4 0,5"
                                        << "" << K::TakeAway << QPoint(0, 5);
    QTest::newRow("one of A's stars") << rows << "0,4"
                                      << "" << K::InEverySolution << QPoint(0, 6);
    QTest::newRow("A's stars") << rows << solutionA << "" << K::Solved << none;
    QTest::newRow("a cross on A's next star") << rows << "0,4"
                                              << "0,6" << K::TakeAwayCross << QPoint(0, 6);
    QTest::newRow("a cross on A: B's cells") << rows << ""
                                             << "0,4" << K::InEverySolution << QPoint(0, 1);
    QTest::newRow("no stars: either solution's") << rows << ""
                                                 << "" << K::InSomeSolution << none;
}

// Catches the hint of a board of more stars per unit read through the one-star search, which
// finds no solution there, or a deduction that counts N stars instead of N x k.
void TestHint::hintOfTwoStarsKeepsToTheirSolutions()
{
    QFETCH(QString, cells);
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    QFETCH(engine::HintKind, kind);
    QFETCH(QPoint, at);

    const engine::Hint hint =
        engine::FindHint(board(8, cells.toStdString(), 2), ::stars(stars), ::stars(crosses));
    QCOMPARE(hint.kind, kind);
    if (at != QPoint(-1, -1))
        QCOMPARE(QPoint(hint.at.col, hint.at.row), at);
    if (kind == engine::HintKind::InSomeSolution)
        QVERIFY(hint.at == engine::Cell({0, 4}) || hint.at == engine::Cell({0, 1}));
}

void TestHint::hintMatchesPlainReadingOfTheTable()
{
    // Random sections (so boards with none, one or many solutions) and random stars, some of
    // them breaking rules; the same draws on every run.
    engine::Random random(2026);
    engine::Random crossDraws(22);
    for (int round = 0; round < 1200; ++round) {
        const int n = 4 + random.Below(3);
        const int sections = n + random.Below(2) - (random.Below(4) == 0 ? 1 : 0);
        std::string cells;
        for (int i = 0; i < n * n; ++i)
            cells += static_cast<char>('A' + random.Below(sections));
        const engine::Board b = board(n, cells);
        engine::Stars s;
        for (int k = random.Below(4); k > 0; --k)
            s.Set({random.Below(n), random.Below(n)});
        // Crosses from draws of their own, so the boards and stars are those of the table
        // without them; every other round has none.
        engine::Stars x;
        for (int k = round % 2 == 0 ? 0 : crossDraws.Below(6); k > 0; --k)
            x.Set({crossDraws.Below(n), crossDraws.Below(n)});
        const engine::Hint want = plainHint(b, s, x);
        const engine::Hint got = engine::FindHint(b, s, x);
        QVERIFY2(got == want, qPrintable(QStringLiteral("board %1: kind %2 at (%3, %4), expected "
                                                        "kind %5 at (%6, %7)")
                                             .arg(QString::fromStdString(cells))
                                             .arg(int(got.kind))
                                             .arg(got.at.col)
                                             .arg(got.at.row)
                                             .arg(int(want.kind))
                                             .arg(want.at.col)
                                             .arg(want.at.row)));
    }
}

void TestHint::generatedBoardNeedsNoGuess()
{
    // Following the hints from an empty generated board places its one solution, star by star,
    // with every hint naming a cell of that solution.
    for (const int n : {5, 8, 10}) {
        const engine::Generated g = engine::GenerateBoard(n, 11);
        QCOMPARE(g.error, engine::GenerateError::None);
        engine::Stars s;
        for (int placed = 0; placed < n; ++placed) {
            const engine::Hint hint = engine::FindHint(g.board, s);
            QVERIFY(hint.kind != engine::HintKind::TakeAway &&
                    hint.kind != engine::HintKind::NoSolution &&
                    hint.kind != engine::HintKind::Solved &&
                    hint.kind != engine::HintKind::InSomeSolution);
            QCOMPARE(hint.at.row, int(g.solution.row[static_cast<size_t>(hint.at.col)]));
            s.Set(hint.at);
        }
        QCOMPARE(engine::FindHint(g.board, s).kind, engine::HintKind::Solved);
    }
}

void TestHint::shownHintMendsFirstThenTakesTheLaddersStep_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<QString>("text"); // empty: the ladder's sentence for its next step
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<QString>("starsAfter"); // the series applied
    QTest::addColumn<QString>("crossesAfter");
    QTest::addColumn<QString>("applied"); // what the bar says once it is applied
    const QString five = QString::fromStdString(kFive);

    // The star at (1, 0) leaves row 1 one open cell, (4, 1).
    QTest::newRow("the ladder's step") << five << "1,0"
                                       << ""
                                       << "" << false << false << true << "1,0 4,1"
                                       << ""
                                       << "Placed a star on column 5, row 2.";
    QTest::newRow("the ladder reads the crosses") << five << ""
                                                  << "1,0 2,0 3,0 4,0"
                                                  << "" << false << false << true << "0,0"
                                                  << "1,0 2,0 3,0 4,0"
                                                  << "Placed a star on column 1, row 1.";
    // Section C lies within row 1: two cells of row 1 crossed.
    QTest::newRow("the ladder's crosses") << "AABBBCABBBCADBBCDDEEDDDDD"
                                          << ""
                                          << ""
                                          << "" << false << false << true << ""
                                          << "0,0 4,0"
                                          << "Crossed out column 1 and column 5 of row 1.";
    QTest::newRow("no step of logic: a star of one solution")
        << five << ""
        << ""
        << "Logic alone finds no step here. Column 1, row 1 holds a star in one of the "
           "solutions that keep your stars."
        << false << false << true << "0,0"
        << ""
        << "Placed a star on column 1, row 1.";
    QTest::newRow("no step of logic, with crosses: the solutions that avoid them")
        << "ABCDEABCDEABCDEABCDEABCDE"
        << ""
        << "0,0"
        << "Logic alone finds no step here. Column 1, row 2 holds a star in one of the "
           "solutions that keep your stars and crosses."
        << false << false << true << "0,1"
        << "0,0"
        << "Placed a star on column 1, row 2.";
    QTest::newRow("a star to take away")
        << five << "0,0 1,4"
        << ""
        << "Column 2, row 5: take this star away first." << true << true << true << "0,0"
        << ""
        << "Took the star on column 2, row 5 away.";
    QTest::newRow("a cross to take away")
        << five << "0,0"
        << "1,2"
        << "Column 2, row 3: take this cross away first." << true << true << true << "0,0"
        << ""
        << "Took the cross on column 2, row 3 away.";
    QTest::newRow("no solution") << "AAAAABBBBBAAAAABBBBBCCCCC"
                                 << ""
                                 << ""
                                 << "This board has no solution." << true << true << false << ""
                                 << ""
                                 << "";
    QTest::newRow("already a solution")
        << five << "0,0 1,2 2,4 3,1 4,3"
        << ""
        << "Your stars are a solution already." << false << true << false << "0,0 1,2 2,4 3,1 4,3"
        << ""
        << "";
    // Six sections on a board of five: the ladder's rules do not hold for the solutions the
    // search lists, so the search's answer comes, without "Logic alone".
    QTest::newRow("more sections than N: the search's answer")
        << "ABCDFCDEABEABCDBCDEADEABC"
        << ""
        << ""
        << "Column 1, row 5: the only cell left in its section." << false << false << true << "0,4"
        << ""
        << "Placed a star on column 1, row 5.";
}

// Catches the window's choice of hint going wrong without the window: a fault of the player's
// hidden behind a step of logic, a step offered on a board the ladder cannot read, the words
// or the series of the fallbacks.
void TestHint::shownHintMendsFirstThenTakesTheLaddersStep()
{
    QFETCH(QString, cells);
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    QFETCH(QString, text);
    QFETCH(bool, warning);
    QFETCH(bool, bold);
    QFETCH(bool, applies);
    QFETCH(QString, starsAfter);
    QFETCH(QString, crossesAfter);
    QFETCH(QString, applied);
    const engine::Board b = board(5, cells.toStdString());
    const engine::Position now{b, fixture::stars(stars), fixture::stars(crosses)};
    if (text.isEmpty()) {
        const std::optional<engine::Step> step = engine::NextStep(now);
        QVERIFY(step);
        text = QString::fromStdString(engine::DescribeStep(b, *step));
    }
    const engine::ShownHint shown = engine::NextHint(now);
    QCOMPARE(QString::fromStdString(shown.text), text);
    QCOMPARE(shown.warning, warning);
    QCOMPARE(shown.bold, bold);
    QCOMPARE(shown.series.applies, applies);
    QCOMPARE(shown.series.base, now);
    QCOMPARE(shown.series.stars, fixture::stars(starsAfter));
    QCOMPARE(shown.series.crosses, fixture::stars(crossesAfter));
    QCOMPARE(QString::fromStdString(engine::HintApplied(shown.series)), applied);
}

void TestHint::shownHintGoesOnFromTheStepsShown_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("cells");
    // The generator's board of side 8 and seed 3.
    QTest::newRow("8 x 8, one star")
        << 8 << 1 << "AAAAAABBAAAAACBBDAAAEEEEDDDAFEEEDDFFFEFFDGFFFFFFHGGGFFFFGGGFFFFF";
    // A board no case file holds: the hint reasons on it as the tool's explanation does.
    QTest::newRow("12 x 12, three stars")
        << 12 << 3
        << "AAAABBBBCCCCAAADDBBBCCCCAADDBBBBBCCCAADDBBEECCFFAGGDDDHEEEFFGGGHHHHEEEFFGGGHHHHEEFFFI"
           "IIHHHHHJFFFIIIKHKKKJFFFIIKKKKLKJJJJIIKKLLLKKJJJIKKLLLLLKKKJ";
}

void TestHint::shownHintGoesOnFromTheStepsShown()
{
    // Each hint of a series is the ladder's step after the ones shown; at the solution it says
    // so, again and again; another position starts a new series.
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, cells);
    const engine::Board b = board(n, cells.toStdString(), k);
    const engine::Explanation all = engine::Explain(b);
    QVERIFY(all.solved);
    const engine::Position empty{b, {}, {}};
    engine::ShownHint shown;
    for (size_t step = 0; step < all.steps.size(); ++step) {
        shown = engine::NextHint(empty, step == 0 ? nullptr : &shown.series);
        QCOMPARE(shown.text, engine::DescribeStep(b, all.steps[step]));
        QVERIFY(shown.series.continues);
    }
    QCOMPARE(shown.series.stars, all.end.stars);
    for (int again = 0; again < 2; ++again) {
        shown = engine::NextHint(empty, &shown.series);
        QCOMPARE(shown.text,
                 std::string("No step follows: the steps shown complete the solution."));
        QVERIFY(shown.series.continues && shown.series.applies);
    }
    engine::Position crossed = empty;
    crossed.crosses.Set({n - 1, n - 1});
    QCOMPARE(engine::NextHint(crossed, &shown.series).series.base, crossed);
}

QTEST_APPLESS_MAIN(TestHint)
#include "tst_hint.moc"
