// The puzzle engine on its own, without the window: the search's lines and their order against
// a plain permutation search, the bounded count, the hand check's rule order, connected
// sections, and the generator's boards.
#include "tests/support/enginefixtures.h"
#include "testsupport/reference.h"

#include "engine/board.h"
#include "engine/generator.h"
#include "engine/rules.h"
#include "engine/search.h"

#include <QTest>

#include <climits>
#include <string>
#include <vector>

namespace {

using fixture::board;
using fixture::stars;

// Every cell of row r carries the letter "A" + r, so every full placement is a solution.
engine::Board rowsBoard(int n)
{
    // Cells run column by column, so appending the same first n letters for each column puts the
    // letter "A" + r in row r. For n = 3 the text is "ABCABCABC". Only ten letters are on hand, so
    // n may not exceed 10.
    std::string cells;
    for (int c = 0; c < n; ++c)
        cells += std::string("ABCDEFGHIJ").substr(0, static_cast<size_t>(n));
    return board(n, cells);
}

// Cuts a run of solutions written without separators into lines of n characters: "24133142" with n
// = 4 gives "2413" and "3142". A shorter remainder at the end would be dropped, so callers that
// care about the total length must check it themselves. n has to be at least 1, because a step of
// 0 would never end the loop.
std::vector<std::string> split(const std::string& text, int n)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i + static_cast<size_t>(n) <= text.size(); i += static_cast<size_t>(n))
        lines.push_back(text.substr(i, static_cast<size_t>(n)));
    return lines;
}

} // namespace

// Qt Test keeps the data columns as variants, so the enum must be known to the meta-type system
// before addColumn and QFETCH can use it. The macro has to stand at global scope, outside the
// namespace above.
Q_DECLARE_METATYPE(engine::BrokenRule)

namespace {

// The hand check of the row's stars on the board: its rule, cell and count, and the same
// verdict from the plain reading of the rules.
void compareVerdict(const engine::Board& b)
{
    QFETCH(QString, starred);
    QFETCH(engine::BrokenRule, broken);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, count);

    const engine::Verdict v = engine::CheckStars(b, stars(starred));
    QCOMPARE(v.broken, broken);
    if (broken != engine::BrokenRule::None)
        QCOMPARE(v.at, (engine::Cell{col, row}));
    QCOMPARE(v.stars, count);
    const engine::Verdict r = reference::CheckStars(b, stars(starred));
    QCOMPARE(r.broken, v.broken);
    QCOMPARE(r.stars, v.stars);
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

  private slots:
    void searchMatchesEveryPermutationTried_data();
    void searchMatchesEveryPermutationTried();
    void rowsBoardListsEveryFullPlacement_data();
    void rowsBoardListsEveryFullPlacement();
    void countStopsAtItsLimit();
    void searchFromFirstColumnsListsTheirSolutionsOnly_data();
    void searchFromFirstColumnsListsTheirSolutionsOnly();
    void parseRefusesWhatIsNoBoard();
    void checkReportsTheFirstBrokenRule_data();
    void checkReportsTheFirstBrokenRule();
    void checkCountsKStarsPerUnit_data();
    void checkCountsKStarsPerUnit();
    void boardKnowsItsStarsPerUnit();
    void sectionsConnected_data();
    void sectionsConnected();
    void sectionNamesGoOnPastJ_data();
    void sectionNamesGoOnPastJ();
    void generatedBoardsHaveOneSolutionAndConnectedSections_data();
    void generatedBoardsHaveOneSolutionAndConnectedSections();
    void generatorGivesTheSameBoardForTheSameSeed();
    void generatorRefusesSidesWithoutSolutions();
    void boundedDrawAndShuffleAreFixed();
};

void TestEngine::searchMatchesEveryPermutationTried_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QStringList>("expected"); // empty: whatever the permutations give

    // Sections that no reflection or transposition maps onto themselves, so a board read by
    // rows instead of columns, or rows counted from the bottom, lists other lines.
    QTest::newRow("5x5 one solution") << 5 << "AABBBAABBBCABBBCEDDDCEEDD" << QStringList{"24153"};
    // A side of 4 allows only two full placements, 2413 and 3142. Here 2413 picks B, D, A, C,
    // while 3142 picks C in both the first and the last column and drops out. The fifth section,
    // E, gets no star, which does not rule a solution out.
    QTest::newRow("4x4 five letters") << 4 << "EBCDABCDABCDACCD" << QStringList{"2413"};
    QTest::newRow("4x4 transposed rows board")
        << 4 << "AAAABBBBCCCCDDDD" << QStringList{"2413", "3142"};
    // The last two columns are both section C, so each placement uses C twice and no line is left.
    // The empty list here does not assert that; the comparison with the permutation search does.
    QTest::newRow("4x4 fewer letters") << 4 << "AAAABBBBCCCCCCCC" << QStringList{};
    QTest::newRow("6x6 staircase") << 6 << "AAABBBACCBBDACCEDDFCCEEDFFCEEDFFFFEE" << QStringList{};
    QTest::newRow("7x7 odd characters")
        << 7 << "AAB#CCDAAB#CCDEAB##CDEEBB#FDEEGBFFDEGGGFFDEGGGFFD" << QStringList{};
    QTest::newRow("8x8 shipped Default")
        << 8 << "AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG" << QStringList{};
    QTest::newRow("9x9 more letters than N")
        << 9 << "AHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDA"
        << QStringList{};
}

void TestEngine::searchMatchesEveryPermutationTried()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QStringList, expected);

    const engine::Board b = board(n, cells.toStdString());
    const std::vector<std::string> lines = split(engine::SolutionLines(b), n);
    // Compares whole lists, so a wrong order fails as well as a missing or extra line.
    QCOMPARE(lines, reference::SolutionLines(b));
    if (!expected.isEmpty()) {
        QStringList got;
        for (const std::string& line : lines)
            got << QString::fromStdString(line);
        QCOMPARE(got, expected);
    }
    // INT_MAX is a limit no board here reaches, so the bounded count has to give the full number.
    QCOMPARE(engine::CountSolutions(b, INT_MAX), static_cast<int>(lines.size()));
    // The visiting search gives the same solutions in the same order.
    std::vector<std::string> visited;
    engine::ForEachSolution(b, [&](const engine::Solution& s) {
        visited.push_back(engine::SolutionLine(s));
        return true;
    });
    QCOMPARE(visited, lines);
}

void TestEngine::rowsBoardListsEveryFullPlacement_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("placements");

    // Entry n - 1 is the number of ways to give every column and row one star without stars in
    // neighbouring columns touching. For N = 3 any arrangement has two that touch, hence 0; for N
    // = 4 only 2413 and 3142 remain, hence 2.
    const int table[] = {1, 0, 0, 2, 14, 90, 646, 5242, 47622, 479306};
    for (int n = 1; n <= 10; ++n)
        QTest::addRow("N=%d", n) << n << table[n - 1];
}

void TestEngine::rowsBoardListsEveryFullPlacement()
{
    QFETCH(int, n);
    QFETCH(int, placements);

    const std::string text = engine::SolutionLines(rowsBoard(n));
    // Each solution takes exactly n characters, with no separator, so the length alone gives the
    // number of lines. For N = 4 that is 2 * 4 = 8.
    QCOMPARE(text.size(), static_cast<size_t>(placements) * static_cast<size_t>(n));
    QCOMPARE(engine::FullPlacements(n), placements);
    QCOMPARE(engine::CountSolutions(rowsBoard(n), INT_MAX), placements);
    if (n == 10) {
        // Row 10 is written "0" and sorts after row 9.
        QCOMPARE(text.substr(0, 10), std::string("1352468079"));
        // The last line is the first one turned upside down: each row d becomes 11 - d, so 1, 3,
        // 5, 2 turns into 10, 8, 6, 9, written "0869".
        QCOMPARE(text.substr(text.size() - 10), std::string("0869753142"));
    }
}

void TestEngine::countStopsAtItsLimit()
{
    const engine::Board rows = rowsBoard(10);
    // A limit of 0 must give 0 even though the board has solutions, and a reached limit is
    // returned as it is, not the true total.
    QCOMPARE(engine::CountSolutions(rows, 0), 0);
    QCOMPARE(engine::CountSolutions(rows, 1), 1);
    QCOMPARE(engine::CountSolutions(rows, 2), 2);
    QCOMPARE(engine::SolutionUniqueness(rows), engine::Uniqueness::Several);
    QCOMPARE(engine::SolutionUniqueness(board(5, "AABBBAABBBCABBBCEDDDCEEDD")),
             engine::Uniqueness::One);
    // No full placement exists on a side of 3, whatever the sections are.
    QCOMPARE(engine::SolutionUniqueness(board(3, "ABCABCABC")), engine::Uniqueness::None);
    // A visitor that stops is not called again.
    int calls = 0;
    // The visitor returns true on calls 1 and 2 and false on call 3, so a search that ignored the
    // answer would push the counter past 3.
    engine::ForEachSolution(rows, [&](const engine::Solution&) { return ++calls < 3; });
    QCOMPARE(calls, 3);
}

void TestEngine::searchFromFirstColumnsListsTheirSolutionsOnly_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    // These are rows counted from 0, one for each column from the left, unlike the digits of a
    // solution line, which count from 1. The list {1, 3, 0, 2} therefore stands for the line
    // "2413".
    QTest::addColumn<QList<int>>("first");

    const QString staircase = QStringLiteral("AAABBBACCBBDACCEDDFCCEEDFFCEEDFFFFEE");
    QTest::newRow("nothing fixed") << 6 << staircase << QList<int>{};
    QTest::newRow("one column") << 6 << staircase << QList<int>{1};
    QTest::newRow("three columns") << 6 << staircase << QList<int>{0, 2, 4};
    // Rows 0 and 1 in neighbouring columns touch at a corner, so no solution can begin this way
    // and the search must list nothing.
    QTest::newRow("touching") << 6 << staircase << QList<int>{0, 1};
    QTest::newRow("one row twice") << 6 << staircase << QList<int>{3, 0, 3};
    QTest::newRow("one section twice") << 6 << staircase << QList<int>{0, 3};
    // Rows on this board run from 0 to 5, so 6 checks that a row outside it yields no solutions.
    QTest::newRow("row off the board") << 6 << staircase << QList<int>{6};
    QTest::newRow("every column") << 4 << "ABCDABCDABCDABCD" << QList<int>{1, 3, 0, 2};
    // The fixed columns use up the odd rows. The even rows left differ by at least 2, so they may
    // follow in any order that does not begin with row 0 or 2, which would touch row 1: 3 * 4! =
    // 72 lines.
    QTest::newRow("rows board, far in")
        << 10 << QStringLiteral("ABCDEFGHIJ").repeated(10) << QList<int>{9, 7, 5, 3, 1};
}

void TestEngine::searchFromFirstColumnsListsTheirSolutionsOnly()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QList<int>, first);

    const engine::Board b = board(n, cells.toStdString());
    std::vector<int> rows(first.begin(), first.end());
    std::vector<std::string> expected;
    // The expected lines come from the full search, filtered by their first columns, which keeps
    // them in search order. With nothing fixed the inner loop does not run and every solution is
    // kept.
    engine::ForEachSolution(b, [&](const engine::Solution& s) {
        bool starts = true;
        for (size_t c = 0; c < rows.size(); ++c)
            starts = starts && s.row[c] == rows[c];
        if (starts)
            expected.push_back(engine::SolutionLine(s));
        return true;
    });
    std::vector<std::string> got;
    engine::ForEachSolutionStartingWith(b, rows, [&](const engine::Solution& s) {
        got.push_back(engine::SolutionLine(s));
        return true;
    });
    QCOMPARE(got, expected);
    QCOMPARE(reference::SolutionLines(b, rows), expected);
}

void TestEngine::parseRefusesWhatIsNoBoard()
{
    QCOMPARE(engine::ParseBoard(0, "").error, engine::BoardError::SideOutOfRange);
    // 121 letters are just right for a side of 11, so the side is the only thing left to refuse.
    QCOMPARE(engine::ParseBoard(11, std::string(121, 'A')).error,
             engine::BoardError::SideOutOfRange);
    // One cell too few and one too many for the nine that a side of 3 needs.
    QCOMPARE(engine::ParseBoard(3, "AABBBCCC").error, engine::BoardError::CellCount);
    QCOMPARE(engine::ParseBoard(3, "AABBBCCCCC").error, engine::BoardError::CellCount);
    // Letters keep their sections; other characters are sections of their own.
    const engine::Board b = engine::ParseBoard(2, "J a ").board;
    // Cells are read down each column: J, space, a, space. J keeps its section 9, counted from A
    // as 0. The others are numbered from 10 in order of first appearance, so both spaces share 10
    // and the lower-case "a" gets 11 and not the section of "A".
    QCOMPARE(int(b.Section({0, 0})), 9);
    QCOMPARE(int(b.Section({0, 1})), 10);
    QCOMPARE(int(b.Section({1, 0})), 11);
    QCOMPARE(int(b.Section({1, 1})), 10);
    QCOMPARE(engine::Letters(board(3, "AABABBCCC")), std::string("AABABBCCC"));
}

void TestEngine::checkReportsTheFirstBrokenRule_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    // Stars are written as "column,row" pairs, both counted from 0.
    QTest::addColumn<QString>("starred");
    QTest::addColumn<engine::BrokenRule>("broken");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    // The number of stars met by the time the check stops, the offending one included; with no
    // broken rule it is all the stars on the board.
    QTest::addColumn<int>("count");

    // (2c + r) mod 5: diagonal neighbours in different sections; rows 0 2 4 1 3 solve it.
    const QString five = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");
    // (c + r) mod 5 and (c - r) mod 5: a cell shares its section with its upper-right,
    // respectively upper-left, neighbour.
    const QString rising = QStringLiteral("ABCDEBCDEACDEABDEABCEABCD");
    const QString falling = QStringLiteral("AEDCBBAEDCCBAEDDCBAEEDCBA");
    using R = engine::BrokenRule;
    QTest::newRow("none") << 5 << five << "" << R::None << 0 << 0 << 0;
    QTest::newRow("solution") << 5 << five << "0,0 1,2 2,4 3,1 4,3" << R::None << 0 << 0 << 5;
    QTest::newRow("progress") << 5 << five << "0,0 2,4" << R::None << 0 << 0 << 2;
    QTest::newRow("column") << 5 << five << "2,1 2,4" << R::Column << 2 << 4 << 2;
    // The scan goes down each column from the left, so the second star of the row, in column 3, is
    // the one reported.
    QTest::newRow("row") << 5 << five << "0,2 3,2" << R::Row << 3 << 2 << 2;
    QTest::newRow("upper star to the right")
        << 5 << five << "0,3 1,2" << R::Diagonal << 0 << 3 << 1;
    QTest::newRow("upper star to the left") << 5 << five << "0,2 1,3" << R::Diagonal << 1 << 3 << 2;
    // Both stars lie in section D. The scan reaches (0,3) first and finds the star to its upper
    // right there, before the second star is counted, so the verdict is Diagonal with a count of
    // 1.
    QTest::newRow("diagonal in one section, upper right")
        << 5 << rising << "0,3 1,2" << R::Diagonal << 0 << 3 << 1;
    // Again both stars are in D, but now the earlier one is to the upper left. At (1,3) the shared
    // section is reported ahead of the diagonal, so swapping those two checks would change this
    // verdict.
    QTest::newRow("diagonal in one section, upper left")
        << 5 << falling << "0,2 1,3" << R::Section << 1 << 3 << 2;
    QTest::newRow("section apart") << 5 << five << "0,0 1,3" << R::Section << 1 << 3 << 2;
    // The star at (1,4) shares its column with (1,1) and its row with (0,4), so this row pins down
    // which of the two rules is reported.
    QTest::newRow("column before row") << 5 << five << "0,4 1,1 1,4" << R::Column << 1 << 4 << 3;
    // The star at (3,0) would break the row rule with (1,0), but the scan has already stopped at
    // (1,4), which is why only two stars are counted.
    QTest::newRow("first in scan order wins")
        << 5 << five << "1,0 1,4 3,0" << R::Column << 1 << 4 << 2;
    QTest::newRow("odd characters") << 4 << "AHBABAB #BAH AAB"
                                    << "0,1 1,3 2,0 3,2" << R::None << 0 << 0 << 4;
    QTest::newRow("one cell") << 1 << "A"
                              << "0,0" << R::None << 0 << 0 << 1;
    QTest::newRow("star beyond the board ignored") << 4 << "ABCDABCDABCDABCD"
                                                   << "1,0 5,5" << R::None << 0 << 0 << 1;
}

void TestEngine::checkReportsTheFirstBrokenRule()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    compareVerdict(board(n, cells.toStdString()));
}

void TestEngine::checkCountsKStarsPerUnit_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("starred");
    QTest::addColumn<engine::BrokenRule>("broken");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");

    // On (2c + r) mod 5, as above: section 0 is (0,0) (1,3) (2,1) (3,4) (4,2).
    using R = engine::BrokenRule;
    QTest::newRow("k 2, two in a column") << 2 << "0,0 0,2" << R::None << 0 << 0 << 2;
    QTest::newRow("k 2, third in a column") << 2 << "0,0 0,2 0,4" << R::Column << 0 << 4 << 3;
    QTest::newRow("k 2, third in a row") << 2 << "0,1 2,1 4,1" << R::Row << 4 << 1 << 3;
    QTest::newRow("k 2, third in a section") << 2 << "0,0 2,1 4,2" << R::Section << 4 << 2 << 3;
    QTest::newRow("k 3, third in a section") << 3 << "0,0 2,1 4,2" << R::None << 0 << 0 << 3;
    QTest::newRow("k 2, right below") << 2 << "1,1 1,2" << R::Touching << 1 << 2 << 2;
    QTest::newRow("k 2, right beside") << 2 << "1,1 2,1" << R::Touching << 2 << 1 << 2;
    QTest::newRow("k 2, diagonal") << 2 << "1,1 2,2" << R::Diagonal << 2 << 2 << 2;
    QTest::newRow("k 2, diagonal before touching")
        << 2 << "1,2 2,2 3,1" << R::Diagonal << 2 << 2 << 2;
    // One star per unit: a pair side by side breaks its column or row first.
    QTest::newRow("k 1, right below") << 1 << "1,1 1,2" << R::Column << 1 << 2 << 2;
    QTest::newRow("k 1, right beside") << 1 << "1,1 2,1" << R::Row << 2 << 1 << 2;
}

void TestEngine::checkCountsKStarsPerUnit()
{
    QFETCH(int, k);
    compareVerdict(board(5, "ABCDECDEABEABCDBCDEADEABC", k));
}

void TestEngine::boardKnowsItsStarsPerUnit()
{
    // The case file's reader stays at sides 1 to 10 and one star; the engine holds more.
    QCOMPARE(engine::ParseBoard(3, "AABABBCCC").board.StarsPerUnit(), 1);
    QCOMPARE(engine::ParseAnyBoard(26, std::string(676, 'A')).error,
             engine::BoardError::SideOutOfRange);
    QCOMPARE(engine::ParseAnyBoard(3, "AABABBCCC", 0).error, engine::BoardError::StarsOutOfRange);
    QCOMPARE(engine::ParseAnyBoard(3, "AABABBCCC", 7).error, engine::BoardError::StarsOutOfRange);
    // The largest board keeps every cell apart: its last column's cells are no copy of another's.
    std::string cells;
    for (int c = 0; c < 25; ++c)
        for (int r = 0; r < 25; ++r)
            cells += static_cast<char>('A' + (c + 2 * r) % 25);
    const engine::ParsedBoard large = engine::ParseAnyBoard(25, cells, 6);
    QCOMPARE(large.error, engine::BoardError::None);
    QCOMPARE(large.board.StarsPerUnit(), 6);
    for (int c = 0; c < 25; ++c)
        for (int r = 0; r < 25; ++r)
            QCOMPARE(large.board.Section({c, r}),
                     large.board.Section({(c + 2) % 25, (r + 24) % 25}));
    QCOMPARE(engine::SectionPieces(large.board)[0], 25);
    engine::Stars corner;
    corner.Set({24, 24});
    QVERIFY(corner.Has({24, 24}) && !corner.Has({24, 23}) && corner.Count() == 1);
    // Two boards of the same sections and another k differ.
    engine::Board two = board(4, "AABBAABBCCDDCCDD");
    QVERIFY(two == board(4, "AABBAABBCCDDCCDD"));
    two.SetStarsPerUnit(2);
    QVERIFY(!(two == board(4, "AABBAABBCCDDCCDD")));
    QVERIFY(two == board(4, "AABBAABBCCDDCCDD", 2));
}

void TestEngine::sectionsConnected_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("connected");

    QTest::newRow("one cell") << 1 << "A" << true;
    QTest::newRow("columns") << 3 << "AAABBBCCC" << true;
    QTest::newRow("snake") << 3 << "AAABBABBB" << true;
    // Section A holds the top and bottom cells of the first two columns, and B runs between them,
    // so neither half of A can reach the other.
    QTest::newRow("split by another") << 3 << "ABAABACCC" << false;
    // Each letter sits on one diagonal of the board; sharing a corner does not join cells, only
    // sharing a side does.
    QTest::newRow("touching only at a corner") << 2 << "ABBA" << false;
    QTest::newRow("shipped Default")
        << 8 << "AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG" << true;
    QTest::newRow("last cell alone") << 3 << "AAAAAAAAA" << true;
    QTest::newRow("second piece last") << 3 << "AAABBBAAC" << false;
}

void TestEngine::sectionsConnected()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(bool, connected);

    QCOMPARE(engine::SectionsConnected(board(n, cells.toStdString())), connected);
}

void TestEngine::generatedBoardsHaveOneSolutionAndConnectedSections_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<quint64>("seed");

    // Sides 2 and 3 are left out because no board of that size has a solution; the test of refused
    // sides covers them. The seeds include both ends of the 64-bit range.
    for (const int n : {1, 4, 5, 6, 7, 8, 9, 10})
        for (const quint64 seed : {0ull, 1ull, 2ull, 3ull, 0xFFFFFFFFFFFFFFFFull})
            QTest::addRow("N=%d seed %llu", n, seed) << n << seed;
}

void TestEngine::generatedBoardsHaveOneSolutionAndConnectedSections()
{
    QFETCH(int, n);
    QFETCH(quint64, seed);

    const engine::Generated g = engine::GenerateBoard(n, seed);
    QCOMPARE(g.error, engine::GenerateError::None);
    QCOMPARE(g.board.Side(), n);
    // The exhaustive search, not stopped at two: exactly one line, the one returned.
    const std::string lines = engine::SolutionLines(g.board);
    // A second solution would make the text n characters longer, so this one comparison shows both
    // that the solution is unique and that it is the one returned.
    QCOMPARE(lines, engine::SolutionLine(g.solution));
    QVERIFY(engine::SectionsConnected(g.board));
    // N sections, "A" to the N-th letter, "A" first.
    const std::string letters = engine::Letters(g.board);
    QCOMPARE(letters.front(), 'A');
    // The range check here and the search for each letter below together give exactly n sections:
    // no letter outside the first n, and none of them unused.
    for (const char c : letters)
        QVERIFY(c >= 'A' && c < 'A' + n);
    for (int k = 0; k < n; ++k)
        QVERIFY(letters.find(static_cast<char>('A' + k)) != std::string::npos);
}

void TestEngine::generatorGivesTheSameBoardForTheSameSeed()
{
    // Golden boards: a change here changes every board a designer made from a seed.
    QCOMPARE(engine::Letters(engine::GenerateBoard(8, 1).board),
             std::string("AABBBBBBAACBDBBBAAEBDBDBAAEEDBDBAEEDDBDDEEEEDDDFEGGGGGFFGGGGGGHF"));
    // The columns are ABBC, ABCC, AACD and DDDD. The placement 2413 picks B, C, A, D and solves
    // it; 3142 picks D twice.
    QCOMPARE(engine::Letters(engine::GenerateBoard(4, 1).board), std::string("ABBCABCCAACDDDDD"));
    QCOMPARE(engine::GenerateBoard(10, 7).board, engine::GenerateBoard(10, 7).board);
    QVERIFY(!(engine::GenerateBoard(10, 7).board == engine::GenerateBoard(10, 8).board));
    // The title names the seed in full, so that the board can be made again from it.
    QCOMPARE(engine::GeneratedTitle(10, 18446744073709551615u),
             std::string("Generated 10 x 10, seed 18446744073709551615"));
}

void TestEngine::generatorRefusesSidesWithoutSolutions()
{
    // A side in range that has no solutions gets its own error, distinct from a side out of range.
    QCOMPARE(engine::GenerateBoard(2, 1).error, engine::GenerateError::NoSolution);
    QCOMPARE(engine::GenerateBoard(3, 1).error, engine::GenerateError::NoSolution);
    QCOMPARE(engine::GenerateBoard(0, 1).error, engine::GenerateError::SideOutOfRange);
    QCOMPARE(engine::GenerateBoard(11, 1).error, engine::GenerateError::SideOutOfRange);
}

void TestEngine::boundedDrawAndShuffleAreFixed()
{
    // The draws and the shuffle share one generator, so the shuffle continues from the state the
    // eight draws leave behind. Changing their number or order changes the expected items too.
    engine::Random random(1);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(random.Below(10));
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
    random.Shuffle(std::span<int>(items));
    QCOMPARE(draws, (std::vector<int>{8, 2, 0, 6, 4, 9, 8, 5}));
    QCOMPARE(items, (std::vector<int>{4, 6, 5, 1, 3, 2, 7, 0}));
    // Every value below the bound comes up.
    std::vector<int> seen(7, 0);
    // About 100 hits for each value are to be expected. The seed is fixed, so the outcome is the
    // same on every run and cannot fail by chance.
    for (int i = 0; i < 700; ++i)
        ++seen[static_cast<size_t>(random.Below(7))];
    for (const int s : seen)
        QVERIFY(s > 0);
}

void TestEngine::sectionNamesGoOnPastJ_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("sections"); // on the board
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // The first ten are the case file's letters; beyond J a board of ten or fewer sections has
    // only a case file's foreign characters, shown as "?".
    QTest::newRow("0") << 0 << 1 << "A"
                       << "A";
    QTest::newRow("9") << 9 << 10 << "J"
                       << "J";
    QTest::newRow("10 of 10 sections") << 10 << 10 << "?"
                                       << "K";
    QTest::newRow("10 of 11 sections") << 10 << 11 << "K"
                                       << "K";
    QTest::newRow("25") << 25 << 25 << "Z"
                        << "Z";
    QTest::newRow("26") << 26 << 27 << "AA"
                        << "AA";
    QTest::newRow("27") << 27 << 28 << "AB"
                        << "AB";
    QTest::newRow("51") << 51 << 256 << "AZ"
                        << "AZ";
    QTest::newRow("52") << 52 << 256 << "BA"
                        << "BA";
    QTest::newRow("255") << 255 << 256 << "IV"
                         << "IV";
    QTest::newRow("624") << 624 << 625 << "XA"
                         << "XA";
    QTest::newRow("701") << 701 << 702 << "ZZ"
                         << "ZZ";
    QTest::newRow("702") << 702 << 703 << "AAA"
                         << "AAA";
}

void TestEngine::sectionNamesGoOnPastJ()
{
    QFETCH(int, section);
    QFETCH(int, sections);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(engine::SectionLetters(section)), name);
    QCOMPARE(QString::fromStdString(engine::SectionLabel(section, sections)), label);
}

// Runs the tests without creating an application object, so nothing in this class may rely on an
// event loop or a window.
QTEST_APPLESS_MAIN(TestEngine)
#include "tst_engine.moc"
