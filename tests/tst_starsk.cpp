// Boards of k stars per unit in the engine: every solution of small boards against a brute force
// that tries every row's stars in turn, the bounded count and uniqueness, which sides hold k
// stars, and the generator's boards of k stars.
#include "tests/support/enginefixtures.h"
#include "testsupport/reference.h"

#include "engine/board.h"
#include "engine/formats.h"
#include "engine/generator.h"
#include "engine/ksearch.h"
#include "engine/rules.h"
#include "engine/search.h"

#include <QTest>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using fixture::board;

// Each row r in section r: every placement of k stars per row and column is a solution.
engine::Board rowsBoard(int n, int k)
{
    std::string cells;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            cells += static_cast<char>('A' + r);
    return board(n, cells, k);
}

std::vector<std::string> searched(const engine::Board& b)
{
    std::vector<std::string> found;
    engine::ForEachSolutionStars(b, [&](const engine::Stars& stars) {
        found.push_back(reference::StarsText(b, stars));
        return true;
    });
    std::sort(found.begin(), found.end());
    return found;
}

// The same straight from the k-star search, with the reasoning given.
std::vector<std::string> kSearched(const engine::Board& b, engine::detail::Reasoning reasoning)
{
    std::vector<engine::Stars> stars;
    engine::detail::SearchStars(
        b,
        [](void* out, const engine::Stars& s) {
            static_cast<std::vector<engine::Stars>*>(out)->push_back(s);
            return true;
        },
        &stars, nullptr, 0, reasoning);
    std::vector<std::string> found;
    for (const engine::Stars& s : stars)
        found.push_back(reference::StarsText(b, s));
    std::sort(found.begin(), found.end());
    return found;
}

// The solutions the k-star search visits, in its order, up to `most` of them, and whether it
// finished within `branches`.
struct Visited
{
    std::vector<std::string> solutions;
    bool finished = false;
    bool operator==(const Visited&) const = default;
};

Visited visited(const engine::Board& b, engine::detail::Reasoning reasoning, long branches,
                size_t most)
{
    struct Look
    {
        const engine::Board* b;
        size_t most;
        std::vector<std::string> found;
    } look{&b, most, {}};
    const bool finished = engine::detail::SearchStars(
        b,
        [](void* context, const engine::Stars& s) {
            Look& l = *static_cast<Look*>(context);
            l.found.push_back(reference::StarsText(*l.b, s));
            return l.found.size() < l.most;
        },
        &look, nullptr, branches, reasoning);
    return {look.found, finished};
}

// Every solution keeps the rule as the hand check reads it.
void everySolutionKeepsTheRule(const engine::Board& b)
{
    const int stars = b.Side() * b.StarsPerUnit();
    engine::ForEachSolutionStars(b, [&](const engine::Stars& s) {
        const engine::Verdict v = engine::CheckStars(b, s);
        if (v.broken != engine::BrokenRule::None || v.stars != stars)
            qWarning("a solution fails the hand check");
        return v.broken == engine::BrokenRule::None && v.stars == stars;
    });
}

} // namespace

class TestStarsK : public QObject
{
    Q_OBJECT

  private slots:
    void searchFindsWhatABruteForceFinds_data();
    void searchFindsWhatABruteForceFinds();
    void kSearchAgreesWithTheOneStarSearch_data();
    void kSearchAgreesWithTheOneStarSearch();
    void countStopsAtItsLimit();
    void sidesThatHoldKStars();
    void generatedBoardsHaveOneSolutionAndConnectedSections_data();
    void generatedBoardsHaveOneSolutionAndConnectedSections();
    void generatorGivesTheSameBoardForTheSameSeed();
    void generatorRefusesWhatNoBoardHolds();
    void largeBoardsKeepEverySolution_data();
    void largeBoardsKeepEverySolution();
    void bothBuildsSearchAlike_data();
    void bothBuildsSearchAlike();
};

void TestStarsK::searchFindsWhatABruteForceFinds_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("count"); // -1: whatever the brute force counts

    const QString rows8 = QStringLiteral("ABCDEFGH").repeated(8);
    QTest::newRow("k 2, 8 x 8 rows") << 8 << 2 << rows8 << 2;
    QTest::newRow("k 2, 9 x 9 rows") << 9 << 2 << QStringLiteral("ABCDEFGHI").repeated(9) << 664;
    QTest::newRow("k 2, 7 x 7 rows: too small")
        << 7 << 2 << QStringLiteral("ABCDEFG").repeated(7) << 0;
    QTest::newRow("k 2, 8 x 8 one section") << 8 << 2 << QString(64, QLatin1Char('A')) << 0;
    // More sections than a small position has room for: each only "at most k".
    QTest::newRow("k 2, 8 x 8 a section a cell")
        << 8 << 2 << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#" << -1;
    // Generated boards, not symmetric: a board read transposed or upside down fails.
    QTest::newRow("k 2, 8 x 8 generated")
        << 8 << 2 << "ABBCCCCCABBDDDDDABBDDDDDAABDDDEEAABFFFEEGGGGFFFEHHHFFFEEHHHHHFFF" << 1;
    QTest::newRow("k 2, 10 x 10 generated")
        << 10 << 2
        << "AAABBBBBBCAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEGFFHHHHHGGGFFHHHHIGG"
           "IFHHHJJIIGIFFHJJJIIII"
        << 1;
    // The same with its first column in section B: more solutions, or none.
    QTest::newRow("k 2, 10 x 10 changed")
        << 10 << 2
        << "BBBBBBBBBBAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEGFFHHHHHGGGFFHHHHIGG"
           "IFHHHJJIIGIFFHJJJIIII"
        << -1;
    QTest::newRow("k 3, 12 x 12 rows")
        << 12 << 3 << QStringLiteral("ABCDEFGHIJKL").repeated(12) << 2;
    QTest::newRow("k 3, 12 x 12 generated")
        << 12 << 3
        << "AAAABBBBCCCCAAADDBBBCCCCAADDBBBBBCCCAADDBBEECCFFAGGDDDHEEEFFGGGHHHHEEEFFGGGHHHHEEF"
           "FFIIIHHHHHJFFFIIIKHKKKJFFFIIKKKKLKJJJJIIKKLLLKKJJJIKKLLLLLKKKJ"
        << 1;
    QTest::newRow("k 1, 11 x 11 generated")
        << 11 << 1
        << "AAAABBBBBBCAAADDDDDBBBADDDDDDDDBBEEDDDDDDDBBEEEEDDDDFFBGGGEHHHFFFFGGGEIHHHFFFGGII"
           "IHHFFJJGGIIIIHKKKJGIIIIIHKKKJIIIIIIKKJJJ"
        << 1;
}

void TestStarsK::searchFindsWhatABruteForceFinds()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, cells);
    QFETCH(int, count);

    const engine::Board b = board(n, cells.toStdString(), k);
    const std::vector<std::string> expected = reference::StarSolutions(b);
    if (count >= 0)
        QCOMPARE(static_cast<int>(expected.size()), count);
    const std::vector<std::string> found = searched(b);
    QCOMPARE(found, expected);
    // The generator's plainer reasoning, which counts no bands and tries no cells, too.
    QCOMPARE(kSearched(b, engine::detail::Reasoning::Units), expected);
    QCOMPARE(engine::CountSolutions(b, INT_MAX), static_cast<int>(expected.size()));
    everySolutionKeepsTheRule(b);
    QCOMPARE(engine::SolutionUniqueness(b), expected.empty()       ? engine::Uniqueness::None
                                            : expected.size() == 1 ? engine::Uniqueness::One
                                                                   : engine::Uniqueness::Several);
}

void TestStarsK::kSearchAgreesWithTheOneStarSearch_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");

    QTest::newRow("5x5 one solution") << 5 << "AABBBAABBBCABBBCEDDDCEEDD";
    QTest::newRow("6x6 staircase") << 6 << "AAABBBACCBBDACCEDDFCCEEDFFCEEDFFFFEE";
    QTest::newRow("7x7 rows") << 7 << QStringLiteral("ABCDEFG").repeated(7);
    QTest::newRow("8x8 shipped Default")
        << 8 << "AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG";
    QTest::newRow("9x9 more letters than N")
        << 9 << "AHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDAHEBIFCJGDA";
}

// The k-star search run on one-star boards finds the one-star search's solutions.
void TestStarsK::kSearchAgreesWithTheOneStarSearch()
{
    QFETCH(int, n);
    QFETCH(QString, cells);

    const engine::Board b = board(n, cells.toStdString());
    std::vector<std::string> oneStar;
    engine::ForEachSolution(b, [&](const engine::Solution& s) {
        oneStar.push_back(reference::StarsText(b, engine::StarsOf(s)));
        return true;
    });
    std::sort(oneStar.begin(), oneStar.end());
    const std::vector<std::string> general = kSearched(b, engine::detail::Reasoning::Bands);
    QCOMPARE(general, oneStar);
}

void TestStarsK::countStopsAtItsLimit()
{
    const engine::Board b = rowsBoard(9, 2);
    for (const int limit : {-1, 0, 1, 2, 663, 664, 665})
        QCOMPARE(engine::CountSolutions(b, limit), std::clamp(limit, 0, 664));
    // The search stops where the visit asks.
    int visited = 0;
    engine::ForEachSolutionStars(b, [&](const engine::Stars&) { return ++visited < 3; });
    QCOMPARE(visited, 3);
}

// Where a placement of k stars per row and column first exists, as the search finds it on the
// board whose sections are its rows; the larger sides hold one too (the fuzzer and the
// benchmark's boards show it), but searching each here would take too long.
void TestStarsK::sidesThatHoldKStars()
{
    for (int k = 1; k <= engine::kMaxStarsPerUnit; ++k)
        for (int n = 1; n <= std::min(engine::kMaxBoardSide, 4 * k + 3); ++n)
            QVERIFY2(engine::SideHoldsStars(n, k) ==
                         (engine::CountSolutions(rowsBoard(n, k), 1) > 0),
                     qPrintable(QStringLiteral("side %1, k %2").arg(n).arg(k)));
    QVERIFY(!engine::SideHoldsStars(0, 1));
    QVERIFY(!engine::SideHoldsStars(26, 1));
    QVERIFY(!engine::SideHoldsStars(24, 7));
    QVERIFY(!engine::SideHoldsStars(10, 0));
}

void TestStarsK::generatedBoardsHaveOneSolutionAndConnectedSections_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("seed");

    QTest::newRow("8 x 8, k 2") << 8 << 2 << 3;
    QTest::newRow("10 x 10, k 2, seed 1") << 10 << 2 << 1;
    QTest::newRow("10 x 10, k 2, seed 77") << 10 << 2 << 77;
    QTest::newRow("12 x 12, k 3") << 12 << 3 << 5;
    QTest::newRow("11 x 11, k 1") << 11 << 1 << 2;
    QTest::newRow("17 x 17, k 4") << 17 << 4 << 1;
}

void TestStarsK::generatedBoardsHaveOneSolutionAndConnectedSections()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, seed);

    const engine::Generated g = engine::GenerateBoard(n, static_cast<std::uint64_t>(seed), k);
    QCOMPARE(g.error, engine::GenerateError::None);
    QCOMPARE(g.board.Side(), n);
    QCOMPARE(g.board.StarsPerUnit(), k);
    QVERIFY(engine::SectionsConnected(g.board));
    QCOMPARE(engine::SectionCount(g.board), n);
    QCOMPARE(engine::SolutionUniqueness(g.board), engine::Uniqueness::One);
    std::vector<engine::Stars> found;
    engine::ForEachSolutionStars(g.board, [&](const engine::Stars& s) {
        found.push_back(s);
        return true;
    });
    QCOMPARE(found.size(), size_t(1));
    QVERIFY(found.front() == g.stars);
}

void TestStarsK::generatorGivesTheSameBoardForTheSameSeed()
{
    // Golden: a change to the draws, the search's order or the growth shows here.
    const engine::Generated g = engine::GenerateBoard(10, 1, 2);
    std::string cells;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            cells += static_cast<char>('A' + g.board.Section({c, r}));
    QCOMPARE(cells,
             std::string("AAABBBBBBCAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEGFFHHHHHG"
                         "GGFFHHHHIGGIFHHHJJIIGIFFHJJJIIII"));
    QVERIFY(engine::GenerateBoard(10, 1, 2).board == g.board);
    QVERIFY(!(engine::GenerateBoard(10, 2, 2).board == g.board));
    // The search's portable build draws it too.
    engine::detail::AllowFastStars(false);
    const engine::Generated portable = engine::GenerateBoard(10, 1, 2);
    engine::detail::AllowFastStars(true);
    QVERIFY(portable.board == g.board);
    // One star on a case file's side is the one-star generator's board.
    QVERIFY(engine::GenerateBoard(8, 5, 1).board == engine::GenerateBoard(8, 5).board);
}

void TestStarsK::generatorRefusesWhatNoBoardHolds()
{
    using E = engine::GenerateError;
    QCOMPARE(engine::GenerateBoard(10, 1, 0).error, E::StarsOutOfRange);
    QCOMPARE(engine::GenerateBoard(10, 1, 7).error, E::StarsOutOfRange);
    QCOMPARE(engine::GenerateBoard(26, 1, 2).error, E::SideOutOfRange);
    QCOMPARE(engine::GenerateBoard(0, 1, 2).error, E::SideOutOfRange);
    QCOMPARE(engine::GenerateBoard(7, 1, 2).error, E::NoSolution);
    QCOMPARE(engine::GenerateBoard(23, 1, 6).error, E::NoSolution);
}

void TestStarsK::largeBoardsKeepEverySolution_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("count");

    // A generated 25 x 25 board with a few cells moved to a neighbouring section: its solutions
    // as the plainer Units reasoning counts them, which tries no cell and reads no window.
    QTest::newRow("k 6, 25 x 25 changed")
        << 25 << 6
        << QStringLiteral("AAAAAAABBBBCCCCCCCCCDDDDDAAAAAAABBBBBCCCCCCCDDDDDDAAAAEAABBBBBBCCCCCDD"
                          "DDDDDAAAEEEEEBBBFFCFCCCCDGDDDDEEEEEEEHBBBFFCFCFFGGGDDGGEEEEHHHHHFFFFFF"
                          "FFFGGGGGGGEEEEEHHHHHHFFFFFFGGGGGGIIEEJEEHHHHHKFKKFFLLGGGGGIIJJJJJHHHHH"
                          "KKKFFLLLGGGIIIIJJJJJJMMMMMKKKLLLLLLIIIIIJJJJJMMMMMKKKKKLLLLIIIIIIJJNNM"
                          "MMMMMKKKKLLLLIIIIIIINNNMMMMMMMMKKKKOOOOIIIPIINNNNNMMMQQQQQKOOOOOOOOPPP"
                          "NNNNNMMQQQQQQQOOOOOOPOPPPNNNNNMQQQQQRRROOOOOOPPPPPNNSNSSSQQQQQRRRRROOO"
                          "PPPPTNSSSSSSSQQURRRRRRRVOPPPPTSSSSSSSUUQURRRRRRVVVPPPTTWSSSSSSSUUURRXX"
                          "XRRVVVVVTTWWSSSSSSUUUUUXYXXXVVVTTTTWWWWSWWUUUUXXXYYYXVVVTTTTWWWWWWWUUU"
                          "UXYYYXYXXXVTTTTWWWWWWXXUXXXYYXXYXXXXTTTTWWWWWXXXXXYYYXXXXXXXXXTTT")
        << 15;
    // Another, where a window of a pair of columns has open places rows apart.
    QTest::newRow("k 6, 25 x 25 changed, wide window")
        << 25 << 6
        << QStringLiteral("AAAAAAAABBBBCCCCCCCCCDDDDAAAAAABABBBBCCCCCCCCDDDDDAAEAEBBBBBBBCFCCCCDD"
                          "DDDDGAAEEEBBBBEBBFFCCCCDDDGDDGHEEEEEEEEEFFFCCCIIIDGGDGGHEEEEEEFFFFFFFI"
                          "IIIIDGGGGGHHHEEEFFFFFFFFIIIIIIIGGGGHHHJJEEFFFJFKIIIIIIIIGGGGHHJJJJJJJJ"
                          "JJKKKKIIIIIGGGGHHHJJJJJJJKKKKKLLLIMMMGGNHHHHHJJJJJKKKKKLLLLMMMGNNHHHOO"
                          "JJOOOKKLLKLLLMMMMMMNPPOOOOOOOOKKLLLLLLMMMMMNNPPOOOOOOOOKQLLLLLLMMMMNNN"
                          "PPPPPPROOQQQQQLLLLLMMNNNNPPPPPPRRQQQQQQQQSNNNNNNNTPPPPRRRRRQQQQQSSSSNN"
                          "NNNTTPPPPURRRRQQQQQSSSSVVNTTTTPPPPURRRRRRQSQSSSSVVVTTTTUUUUURRRRRRWWSV"
                          "VVVVVVTTTTUUUUUURXXRRWWSVVVVVVVTTTTUUUUUUXXXWWWWWVVVVVYYYTTTUUXUUUXXWW"
                          "WWWWWVVVVVYYYYYUXXXXXXXXWWWWWWWYVYYYYYYYXXXXXXXXXWWWWWWWYYYYYYYYY")
        << 9;
}

// The trials of large boards, of each cell both ways, of the windows of pairs of lines and of
// the 2 x 2 blocks of sections, lose no solution.
void TestStarsK::largeBoardsKeepEverySolution()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, cells);
    QFETCH(int, count);

    const engine::Board b = board(n, cells.toStdString(), k);
    QCOMPARE(static_cast<int>(kSearched(b, engine::detail::Reasoning::Bands).size()), count);
    everySolutionKeepsTheRule(b);
}

void TestStarsK::bothBuildsSearchAlike_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("branches"); // 0: no bound

    QTest::newRow("k 2, 10 x 10 generated")
        << 10 << 2
        << "AAABBBBBBCAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEGFFHHHHHGGGFFHHHHIGG"
           "IFHHHJJIIGIFFHJJJIIII"
        << 0;
    QTest::newRow("k 2, 10 x 10 changed")
        << 10 << 2
        << "BBBBBBBBBBAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEGFFHHHHHGGGFFHHHHIGG"
           "IFHHHJJIIGIFFHJJJIIII"
        << 0;
    // Several branches of trials and bands.
    const char* generated14 =
        "AAABBCCCDDDDDDAAABBBCCCCDDDDAAABBAACCCDDEDAAAAAAACCCEEEEFAAGAAAACHEEEEFFFGAAHHHHIIIE"
        "FFFGGGGHHHIIIEFFFGGGGGHHHIIIFFFGGGGGJJJIIKLLLLGMGGJJJIKKLLLMMMMJJJJIKKLLLLMMMMMKIIKK"
        "NNLLNMMMMKKKKKNNNNNMMMMMKKKK";
    QTest::newRow("k 3, 14 x 14 generated") << 14 << 3 << generated14 << 0;
    QTest::newRow("k 3, 14 x 14 generated, out of branches") << 14 << 3 << generated14 << 3;
    // Sides that try each cell crossed as well.
    QTest::newRow("k 4, 20 x 20 rows")
        << 20 << 4 << QStringLiteral("ABCDEFGHIJKLMNOPQRST").repeated(20) << 0;
    QTest::newRow("k 6, 25 x 25 rows")
        << 25 << 6 << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY").repeated(25) << 0;
}

// The search's build for processors with popcnt, BMI and lzcnt, where this one has them,
// visits the same solutions in the same order as its portable build, and runs out of
// branches alike.
void TestStarsK::bothBuildsSearchAlike()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, cells);
    QFETCH(int, branches);

    using engine::detail::Reasoning;
    if (!engine::detail::FastStars())
        qInfo("this processor has the portable build alone");
    const engine::Board b = board(n, cells.toStdString(), k);
    constexpr size_t kMost = 200;
    for (const Reasoning reasoning : {Reasoning::Bands, Reasoning::Units}) {
        const Visited fast = visited(b, reasoning, branches, kMost);
        engine::detail::AllowFastStars(false);
        const Visited portable = visited(b, reasoning, branches, kMost);
        engine::detail::AllowFastStars(true);
        QCOMPARE(fast.finished, branches == 0);
        QVERIFY(fast == portable);
    }
}

QTEST_APPLESS_MAIN(TestStarsK)
#include "tst_starsk.moc"
