// The ladder of deductions: each technique on a small board where it is the first to apply, its
// sentence, the bookkeeping of a star, positions with the player's crosses, and the solver and
// the grade against the search on many generated boards.
#include "tests/support/enginefixtures.h"

#include "engine/board.h"
#include "engine/generator.h"
#include "engine/logic.h"
#include "engine/rules.h"
#include "engine/search.h"

#include <QFile>
#include <QTest>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using fixture::board;
using fixture::stars;

engine::Position empty(const engine::Board& b)
{
    return {b, {}, {}};
}

} // namespace

class TestLogic : public QObject
{
    Q_OBJECT

  private slots:
    void ladderRisesByLevel();
    void readmeLadderTableIsTheLadder();
    void everyTechniqueHasABoardWhereItIsFirst();
    void techniqueIsFirstToApply_data();
    void techniqueIsFirstToApply();
    void applyCrossesWhatAStarRulesOut();
    void playersCrossesCount();
    void noStepOnSolvedOrDeadPositions_data();
    void noStepOnSolvedOrDeadPositions();
    void deadEndSaysWhy_data();
    void deadEndSaysWhy();
    void sectionsWithoutLetterAreNamedByTheirFirstCell();
    void sectionsNamedByColourToo_data();
    void sectionsNamedByColourToo();
    void consecutiveLinesReadAsRuns_data();
    void consecutiveLinesReadAsRuns();
    void explainReachesTheOneSolution();
    void ladderReadsEveryBoardSide_data();
    void ladderReadsEveryBoardSide();
    void gradeOfBoards_data();
    void gradeOfBoards();
    void gradeNames();
    void scoreStaysWithinItsGrade();
    void gradedGeneratorMakesThatGrade_data();
    void gradedGeneratorMakesThatGrade();
    void gradedGeneratorIsTheSameOnEveryMachine();
    void gradedGeneratorGoesOnUntilItHasTheGrade_data();
    void gradedGeneratorGoesOnUntilItHasTheGrade();
    void gradedGeneratorRefuses_data();
    void gradedGeneratorRefuses();
};

namespace {

// A technique, by its name in the ladder; fails the test for a name the ladder lacks.
const engine::Technique* technique(const QString& name)
{
    const engine::Technique* found = engine::FindTechnique(name.toStdString());
    if (!found)
        qFatal("no technique named %s", qPrintable(name));
    return found;
}

// Each technique on a board where it is the first to apply, and its sentence there: from the
// empty board, or from where the levels below it stop.
struct FirstBoard
{
    const char* row;
    int n;
    const char* cells;
    const char* technique;
    const char* sentence;
    int k = 1;             // stars per unit
    bool fromStop = false; // the levels below take steps first
};

const FirstBoard kFirstBoards[] = {
    {"last cell", 4, "AABCAACCDCCCDDCC", "Last cell",
     "Section B has one open cell left, so column 1, row 3 holds a star."},
    {"section within a row", 5, "AABBBCABBBCADBBCDDEEDDDDD", "Confined to one line",
     "Section C lies within row 1, so no other cell of row 1 can hold a star: column 1 and "
     "column 5 of row 1 are crossed out."},
    // The shipped Default case: its first hint crosses a run of six cells.
    {"section within a row, a run", 8,
     "AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG", "Confined to one line",
     "Section H lies within row 8, so no other cell of row 8 can hold a star: columns 3 to 8 of "
     "row 8 are crossed out."},
    {"section within a column", 5, "AABBBCBBBDCCCDDCCCCECCCEE", "Confined to one line",
     "Section A lies within column 1, so no other cell of column 1 can hold a star: rows 3 to 5 "
     "of column 1 are crossed out."},
    {"column within a section", 4, "ABBCABCCAACDDDDD", "Confined to one line",
     "Column 4's open cells lie within section D, so no other cell of section D can hold a star: "
     "column 3, "
     "row 4 is crossed out."},
    {"touch", 4, "ABBBAABCADDCDDCC", "Touch",
     "A star on column 2, row 4 would leave row 3 without an open cell, so that cell is crossed "
     "out."},
    {"confined groups", 6, "AAAABBAAACBBAADCCCAADDDCEEDDFFEEEEFF", "Confined groups",
     "Sections B and F lie within rows 5 and 6, so no other cell of those rows can hold a star: "
     "column 3 and column 4 of row 5, and column 3 and column 4 of row 6 are crossed out."},
    // Four sections within four rows cross the same cells as the other two rows within the
    // other two sections: the smaller group is named.
    {"confined groups, the smaller of the two", 6, "BBBDDDBBBFFFBBBFFFBFFFFECFFAEECCAAEE",
     "Confined groups",
     "The open cells of rows 1 and 2 lie within sections B and C, so no other cell of those "
     "sections can hold a star: column 2 and column 3 of row 3 are crossed out.",
     1, true},
    // No small board needs a contradiction before any easier step, so this one starts where
    // the levels below stop.
    {"contradiction", 5, "AABCCABBCDAABCDEABEDEEEED", "Contradiction",
     "A star on column 1, row 2 would lead in 1 step (a star on column 2, row 4, the last cell of "
     "column 2) to column 3 without an open cell, so column 1, row 2 is crossed out.",
     1, true},
    // Two stars per unit: the counts decide, and no two stars may touch.
    {"two stars: section within a row", 8,
     "AAAHHHFFAAAHHHFEAABHHHFEGBBHHDFEGBBCCDDEGBBCDDDEGBCCDDDEGGGCDDDE", "Confined to one line",
     "Section E needs 2 more stars, all within row 8, which needs 2 too, so no other cell of row 8 "
     "can hold a star: column 1, row 8 is crossed out.",
     2},
    {"two stars: touch", 8, "AAAAAADDACCCCCDDACCCCCDDEEBBDDDDEEBBBHHFEEBBBHFFGGGGGHFFGGGGGHFF",
     "Touch",
     "A star on column 6, row 7 would leave section H fewer open cells than the 2 stars it needs, "
     "so that cell is crossed out.",
     2},
    {"two stars: squeeze in a section", 8,
     "AAAAACCCFAEAACCCFFEEECCDFEEEEBBDFFEBBBBDFBBBBBDDHHHHBBDGHHHGGGGG", "Squeeze",
     "Section C needs 2 more stars, and as no two stars touch, its open cells have room for no "
     "more: every way to place them leaves column 2, row 7 empty.",
     2},
    {"two stars: squeeze in a row", 8,
     "FFAAABBBFFAAABBEFFAAABBEFGGAGBBEHHGGGBBEHHGGGGCCHHDDDDCCHHDDDDCC", "Squeeze",
     "Row 7 needs 2 more stars, and as no two stars touch, its open cells have room for no more: "
     "every way to place them puts stars on column 6 and column 8 of row 7 and leaves column 7, "
     "row 7 empty.",
     2, true},
    {"two stars: 2 x 2 blocks", 8,
     "AAAAFFFFAAADFFFFDDDDDBFFHDDDBBBBHCCCEEEBHCCCEEEBHHCEEGEEHCCGGGGG", "2 × 2 blocks",
     "Section A needs 2 more stars, and its open cells lie within 2 blocks of 2 × 2 cells "
     "(columns 1 and 2 of rows 1 and 2; columns 1 and 2 of rows 3 and 4), which hold at most one "
     "star each, so each holds exactly one of them: column 2, row 4 is crossed out.",
     2},
    {"two stars: confined groups", 8,
     "GGCCCCHHGGCCCCCHGGEEECHHDGEEEFHHDGEAFFHHDDAAAFFFDAAABBFFDDABBBBB", "Confined groups",
     "Sections G and D need 4 more stars, all within rows 1 and 2, which need 4 too, so no other "
     "cell of those rows can hold a star: column 7, row 2 is crossed out.",
     2, true},
    {"two stars: 2 x 2 blocks on two lines", 8,
     "DFFFFFEEDFFFFFEEDFFFHEEEDFCFHHHADCCHHHHADCCGGGAABBBBGGGABBBBBBGA",
     "2 × 2 blocks on two lines",
     "Rows 1 and 2 need 4 more stars, and their open cells lie within 4 blocks of 2 × 2 cells "
     "(columns 1 and 2 of rows 1 and 2; columns 3 and 4 of row 1; columns 5 and 6 of rows 1 and "
     "2; columns 7 and 8 of rows 1 and 2), which hold at most one star each, so each holds "
     "exactly one of them: column 8, row 2 holds a star.",
     2, true},
    // Columns 7 and 8 lie within section H but for cells with room for just the two stars
    // more that they need: section H's stars are all theirs.
    {"two stars: counting across units", 8,
     "AAAAABBCDADABBBCDDDDBBCCEDBBBBFCEEGGFFFCEGGFFFFHEEGGHHHHEEGGHHHH", "Counting across units",
     "Columns 7 and 8 need 4 more stars and section H needs 2, so their open cells outside "
     "section H hold 2 stars, all they have room for, and every star section H still needs is "
     "theirs: column 6, row 8 is crossed out.",
     2},
    {"two stars: contradiction", 8,
     "AAAACCCCAAAACCCCEFFFFFFHEEBBHHFHEEBBHHHHGEEBBDHHGGBBBDDDGGGGDDDD", "Contradiction",
     "A star on column 2, row 7 would lead in 5 steps (column 1 and column 2 of row 4 crossed "
     "out, as a star on any would leave section C without an open cell; then column 2, row 2 "
     "crossed out, as a star there would leave column 1 too few open cells; then column 1, row 2 "
     "crossed out, as section A has room for no more than its stars; then column 4, column 5 and "
     "column 8 of row 5, and columns 5 to 8 of row 7 crossed out, as rows 6 and 8 lie within "
     "sections H and D; then a star on column 4, row 7, the last cell of row 7) to section H with "
     "fewer open cells than the stars it needs, so column 2, row 7 is crossed out.",
     2},
};

} // namespace

Q_DECLARE_METATYPE(engine::Grade)

void TestLogic::ladderRisesByLevel()
{
    // The solver takes the first technique that applies: one below a technique of a higher
    // level would make a hard step come before an easy one.
    const auto ladder = engine::Ladder();
    for (size_t k = 1; k < ladder.size(); ++k)
        QVERIFY(ladder[k - 1].level <= ladder[k].level);
    QCOMPARE(ladder.back().level, engine::TopLevel());
    // Every level gets a grade, and the grades rise with their levels up to the top.
    const auto grades = engine::LadderGrades();
    for (size_t k = 1; k < grades.size(); ++k)
        QVERIFY(grades[k - 1].topLevel < grades[k].topLevel);
    QCOMPARE(grades.back().topLevel, engine::TopLevel());
}

// Catches a technique added, renamed, moved to another level or graded anew without the
// README's ladder table following: its rows are the ladder's, in its order.
void TestLogic::readmeLadderTableIsTheLadder()
{
    QFile readme(QStringLiteral(MORVANE_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    const qsizetype header =
        lines.indexOf(QStringLiteral("| Level | Technique | Grade | What it concludes |"));
    QVERIFY(header >= 0);
    QStringList listed;
    for (qsizetype i = header + 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        const QStringList cells = lines[i].split(QStringLiteral(" | "));
        QVERIFY2(cells.size() == 4, qPrintable(lines[i]));
        listed << cells.mid(0, 3).join(QLatin1Char('/'));
    }
    QStringList rows;
    for (const engine::Technique& t : engine::Ladder())
        rows << QStringLiteral("| %1/%2/%3")
                    .arg(t.level)
                    .arg(QString::fromUtf8(t.name),
                         QString::fromUtf8(engine::GradeName(engine::GradeOfLevel(t.level))));
    QCOMPARE(listed, rows);
}

// Catches a technique added to the ladder without a board that shows it.
void TestLogic::everyTechniqueHasABoardWhereItIsFirst()
{
    for (const engine::Technique& t : engine::Ladder()) {
        const bool shown = std::ranges::any_of(
            kFirstBoards, [&](const FirstBoard& b) { return b.technique == t.name; });
        QVERIFY2(shown, t.name.data());
    }
}

void TestLogic::techniqueIsFirstToApply_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("fromStop");
    QTest::addColumn<QString>("technique");
    QTest::addColumn<QString>("sentence");
    for (const FirstBoard& b : kFirstBoards)
        QTest::newRow(b.row) << b.n << b.cells << b.k << b.fromStop << b.technique << b.sentence;
}

void TestLogic::techniqueIsFirstToApply()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(int, k);
    QFETCH(bool, fromStop);
    QFETCH(QString, technique);
    QFETCH(QString, sentence);
    const engine::Board b = board(n, cells.toStdString(), k);
    const engine::Technique* expected = ::technique(technique);
    const int level = expected->level;
    const engine::Position from = engine::Explain(b, level - 1).end;
    QCOMPARE(from == empty(b), !fromStop);
    QVERIFY(!engine::NextStep(from, level - 1));
    const std::optional<engine::Step> step = engine::NextStep(from);
    QVERIFY(step);
    // Techniques of its level listed before it do not apply.
    QCOMPARE(step->technique, expected);
    QCOMPARE(QString::fromStdString(engine::DescribeStep(b, *step)), sentence);
    // Each board is a real puzzle: one solution, which the whole ladder finds.
    QCOMPARE(engine::SolutionUniqueness(b), engine::Uniqueness::One);
    const engine::Explanation e = engine::Explain(b);
    QVERIFY(e.solved);
    QCOMPARE(engine::CheckStars(b, e.end.stars).broken, engine::BrokenRule::None);
}

void TestLogic::applyCrossesWhatAStarRulesOut()
{
    // Star on column 1, row 3 of the last-cell board: its row, column, section B (that one
    // cell) and its neighbours go; nothing else does.
    const engine::Board b = board(4, "AABCAACCDCCCDDCC");
    const std::optional<engine::Step> step = engine::NextStep(empty(b));
    QVERIFY(step);
    const engine::Position after = engine::Apply(empty(b), *step);
    QCOMPARE(after.stars, stars("0,2"));
    QCOMPARE(after.crosses, stars("0,0 0,1 0,3 1,1 1,2 1,3 2,2 3,2"));
    QCOMPARE(engine::OpenCells(after), stars("1,0 2,0 2,1 2,3 3,0 3,1 3,3"));
}

void TestLogic::playersCrossesCount()
{
    // On the touch board, crosses on rows 1, 2 and 4 of column 1 leave it one open cell: a
    // step that the empty board does not have. The crosses and stars fit the solution, 3142.
    const engine::Board b = board(4, "ABBBAABCADDCDDCC");
    const engine::Position crossed{b, {}, stars("0,0 0,1 0,3")};
    const std::optional<engine::Step> step = engine::NextStep(crossed);
    QVERIFY(step);
    QCOMPARE(step->technique, technique("Last cell"));
    QCOMPARE(step->units, (std::vector<engine::Unit>{{engine::UnitKind::Column, 0}}));
    QCOMPARE(step->stars, (std::vector<engine::Cell>{{0, 2}}));
    // The player's star rules out its neighbours for the steps that follow.
    const engine::Position starred{b, stars("1,0"), {}};
    QCOMPARE(engine::OpenCells(starred), stars("0,2 0,3 2,2 2,3 3,1 3,2 3,3"));
}

void TestLogic::noStepOnSolvedOrDeadPositions_data()
{
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    const engine::Board b = board(4, "AABCAACCDCCCDDCC");
    const engine::Explanation e = engine::Explain(b);
    QString solution;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (e.end.stars.Has({c, r}))
                solution += QStringLiteral("%1,%2 ").arg(c).arg(r);
    QTest::newRow("solved") << solution << "";
    QTest::newRow("two stars in a row") << "0,0 2,0"
                                        << "";
    QTest::newRow("touching stars") << "0,0 1,1"
                                    << "";
    QTest::newRow("a row crossed out whole") << ""
                                             << "0,1 1,1 2,1 3,1";
}

void TestLogic::noStepOnSolvedOrDeadPositions()
{
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    const engine::Board b = board(4, "AABCAACCDCCCDDCC");
    QVERIFY(!engine::NextStep({b, fixture::stars(stars), fixture::stars(crosses)}));
}

void TestLogic::deadEndSaysWhy_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<QString>("why");
    const QString four = QStringLiteral("AABCAACCDCCCDDCC");
    const QString eight =
        QStringLiteral("AAAAFFFFAAADFFFFDDDDDBFFHDDDBBBBHCCCEEEBHCCCEEEBHHCEEGEEHCCGGGGG");
    QTest::newRow("open") << 4 << four << 1 << ""
                          << ""
                          << "";
    QTest::newRow("touching") << 4 << four << 1 << "0,0 1,1"
                              << ""
                              << "The stars on column 1, row 1 and column 2, row 2 touch.";
    QTest::newRow("two in a row") << 4 << four << 1 << "0,0 2,0"
                                  << ""
                                  << "Row 1 holds 2 stars.";
    QTest::newRow("no open cell") << 4 << four << 1 << ""
                                  << "0,1 1,1 2,1 3,1"
                                  << "Row 2 has no open cell left for its star.";
    QTest::newRow("two stars, one cell") << 8 << eight << 2 << ""
                                         << "0,0 1,0 2,0 3,0 4,0 5,0 6,0"
                                         << "Row 1 has 1 open cell left for its 2 stars.";
    QTest::newRow("two stars, three in a column") << 8 << eight << 2 << "0,0 0,2 0,4"
                                                  << ""
                                                  << "Column 1 holds 3 stars.";
}

void TestLogic::deadEndSaysWhy()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(int, k);
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    QFETCH(QString, why);
    const engine::Position p{board(n, cells.toStdString(), k), fixture::stars(stars),
                             fixture::stars(crosses)};
    QCOMPARE(QString::fromStdString(engine::DescribeDeadEnd(p)), why);
    // Nothing follows where a reason stands.
    QCOMPARE(!why.isEmpty(), !engine::NextStep(p).has_value());
}

void TestLogic::sectionsWithoutLetterAreNamedByTheirFirstCell()
{
    // The last-cell board with "B" written as "x": a section of its own, outside "A" to "J".
    const engine::Board b = board(4, "AAxCAACCDCCCDDCC");
    const std::optional<engine::Step> step = engine::NextStep(empty(b));
    QVERIFY(step);
    QCOMPARE(engine::DescribeStep(b, *step),
             std::string("The section of column 1, row 3 has one open cell left, so column 1, "
                         "row 3 holds a star."));
}

void TestLogic::sectionsNamedByColourToo_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("one section") << 4 << "AABCAACCDCCCDDCC"
                                 << "Section B (yellow) has one open cell left, so column 1, row 3 "
                                    "holds a star.";
    QTest::newRow("sections together")
        << 6 << "AAAABBAAACBBAADCCCAADDDCEEDDFFEEEEFF"
        << "Sections B (yellow) and F (maroon) lie within rows 5 and 6, so no other cell of those "
           "rows can hold a star: column 3 and column 4 of row 5, and column 3 and column 4 of "
           "row 6 are crossed out.";
}

// Catches a colour named for the wrong section, or the colours left on for the next sentence.
void TestLogic::sectionsNamedByColourToo()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QString, sentence);
    const std::vector<std::string> colours = {"blue",   "yellow", "red",  "green",   "lime",
                                              "maroon", "purple", "aqua", "fuchsia", "navy"};
    const engine::Board b = board(n, cells.toStdString());
    const std::optional<engine::Step> step = engine::NextStep({b, {}, {}});
    QVERIFY(step);
    QCOMPARE(QString::fromStdString(engine::DescribeStep(b, *step, colours)), sentence);
    QVERIFY(engine::DescribeStep(b, *step).find('(') == std::string::npos);
}

void TestLogic::consecutiveLinesReadAsRuns_data()
{
    // Steps made by hand, since the sentence is written from the step's data alone: three or
    // more consecutive rows or columns read "a to b", one or two are named one by one. Catches
    // a run broken at a gap, a pair merged into a run, a run across two lines, a lost count.
    QTest::addColumn<QString>("technique");
    QTest::addColumn<QList<int>>("units"); // kind (0 row, 1 column, 2 section), index pairs
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<QString>("sentence");
    const QString within = "Section H lies within row 8, so no other cell of row 8 can hold a "
                           "star: ";
    QTest::newRow("a pair stays apart")
        << "Confined to one line" << QList<int>{2, 7, 0, 7} << "2,7 3,7"
        << within + "column 3 and column 4 of row 8 are crossed out.";
    QTest::newRow("runs among single cells")
        << "Confined to one line" << QList<int>{2, 7, 0, 7} << "0,7 2,7 3,7 4,7 6,7"
        << within + "column 1, columns 3 to 5 and column 7 of row 8 are crossed out.";
    QTest::newRow("two runs apart by one")
        << "Confined to one line" << QList<int>{2, 7, 0, 7} << "0,7 1,7 2,7 4,7 5,7 6,7"
        << within + "columns 1 to 3 and columns 5 to 7 of row 8 are crossed out.";
    QTest::newRow("a run down a column")
        << "Touch" << QList<int>{0, 0} << "4,1 4,2 4,3 4,4"
        << "A star on rows 2 to 5 of column 5 would leave row 1 without an open cell, so all 4 "
           "are crossed out.";
    // Grouped by the lines that make fewer groups, so the run down column 1 stays a run although
    // the unit is a row.
    QTest::newRow("a run down a column, and a cell apart")
        << "Touch" << QList<int>{0, 7} << "0,1 0,2 0,3 1,5"
        << "A star on rows 2 to 4 of column 1 or row 6 of column 2 would leave row 8 without an "
           "open cell, so all 4 are crossed out.";
    QTest::newRow("runs of lines and of cells")
        << "Confined groups" << QList<int>{2, 1, 2, 2, 2, 3, 0, 1, 0, 2, 0, 3}
        << "0,1 0,2 0,3 1,1 2,1 3,1"
        << "Sections B, C and D lie within rows 2 to 4, so no other cell of those rows can hold "
           "a star: columns 1 to 4 of row 2, column 1 of row 3 and column 1 of row 4 are crossed "
           "out.";
}

void TestLogic::consecutiveLinesReadAsRuns()
{
    QFETCH(QString, technique);
    QFETCH(QList<int>, units);
    QFETCH(QString, crosses);
    QFETCH(QString, sentence);
    const engine::Board b =
        board(8, "AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG");
    engine::Step step;
    step.technique = ::technique(technique);
    for (qsizetype k = 0; k + 1 < units.size(); k += 2)
        step.units.push_back({static_cast<engine::UnitKind>(units[k]), units[k + 1]});
    const engine::Stars crossed = stars(crosses);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (crossed.Has({c, r}))
                step.crosses.push_back({c, r});
    QCOMPARE(QString::fromStdString(engine::DescribeStep(b, step)), sentence);
}

void TestLogic::explainReachesTheOneSolution()
{
    // Every deduction holds in the one solution: a wrong star or cross would end the ladder
    // short or on another placement. A board of grade G is not solved below its level.
    for (int n : {1, 4, 5, 6, 7, 8})
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            const engine::Generated g = engine::GenerateBoard(n, seed);
            const engine::Explanation e = engine::Explain(g.board);
            QVERIFY2(e.solved, qPrintable(QStringLiteral("N %1 seed %2").arg(n).arg(seed)));
            QCOMPARE(e.end.stars, engine::StarsOf(g.solution));
            const engine::Grade grade = engine::GradeBoard(g.board, e);
            const int below = grade == engine::Grade::Easy ? 0 : engine::TopLevelOf(grade) - 1;
            if (below > 0)
                QVERIFY(!engine::Explain(g.board, below).solved);
            QVERIFY(engine::Explain(g.board, engine::TopLevelOf(grade)).solved);
        }
}

void TestLogic::ladderReadsEveryBoardSide_data()
{
    // Boards of the generator's, one for each width of the ladder's masks above a case file's
    // side (to 16, to 25), of one, two and three stars per unit.
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("cells");
    QTest::newRow("11 x 11, one star")
        << 11 << 1
        << "AAAAAABCCDDAAAAAABBCCEAFAGAABBBCEAFFGHHHBBCEFFFGGHHHHEEFGGGGHGHHHEFGGGGGGHHHEGGGGGGGIIE"
           "EGGGGGIIIIEEJJKKGIIIIIIKKKGGIIIIII";
    QTest::newRow("17 x 17, one star")
        << 17 << 1
        << "AAAAABBBBCDDDEEEEAAAAABBBBBDDEEEEEAAAAFBBBBBBDDEEEEAAAAFBFBBBBGGEGEEAAAAFBFFBBBGGGGGE"
           "AAAFFFFBBBBGGGGEEAFFFFFBBGGGGGGGGHIIFIFFBBJGGGGGGGGIIFIFKBBJJJGGGGGGIIIIFLBBBJJGGGGGG"
           "IIIILLBBJJJJGGGGGIIIIILLLJJJJJGGGMININILJJJJJJJGGOMNNINJJJJJJJJJOOOMNNNNJJJPPJJQQQOMM"
           "NNNNNPPPPPPQPQQQMNNNNNNPPPPPPPQQQM";
    QTest::newRow("12 x 12, two stars")
        << 12 << 2
        << "AAABCCCCCCCCAABBBBBCCCCCADDDBDEECECEDDFDDDEEEEEEFFFFFEEEEEEEFGGFHHHHIIEIGGJJHHHHHIIIG"
           "JJJHHHHHHKKGGJHHHHHLLLKGJJHJJJHHLKKGJJJJJJHLLKKGGGLLLLLLLLK";
    QTest::newRow("12 x 12, three stars")
        << 12 << 3
        << "AAAABBBBCCCCAAADDBBBCCCCAADDBBBBBCCCAADDBBEECCFFAGGDDDHEEEFFGGGHHHHEEEFFGGGHHHHEEFFFI"
           "IIHHHHHJFFFIIIKHKKKJFFFIIKKKKLKJJJJIIKKLLLKKJJJIKKLLLLLKKKJ";
    QTest::newRow("13 x 13, three stars, a contradiction")
        << 13 << 3
        << "ABBBBBBCCCCCCABABBBBBCCCDDAAAAABEBECCCDAAAFEEEEEECCDAAFFFEEEEEDDDFFFFGGEHHHDDDIIFGGGH"
           "HHHHDDIIIIGGHHHHHJJIIIIGGGHHJJJJIKKKKGLLLJJJJKKKMKGLLLJJJMKKKMMMMMLLLMMKKKMMMMMMMMMM";
}

void TestLogic::ladderReadsEveryBoardSide()
{
    // Catches a mask too narrow for the board (cells of one column read as another's, or none
    // read at all): every step holds in the one solution, and the steps reach it within the
    // board's grade.
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, cells);
    const engine::Board b = board(n, cells.toStdString(), k);
    std::vector<engine::Stars> solutions;
    engine::ForEachSolutionStars(b, [&](const engine::Stars& s) {
        solutions.push_back(s);
        return solutions.size() < 2;
    });
    QCOMPARE(solutions.size(), size_t(1));
    const engine::Stars& solution = solutions[0];
    const engine::Explanation e = engine::Explain(b);
    QVERIFY(e.solved);
    for (const engine::Step& step : e.steps) {
        for (const engine::Cell& at : step.stars)
            QVERIFY(solution.Has(at));
        for (const engine::Cell& at : step.crosses)
            QVERIFY(!solution.Has(at));
    }
    QCOMPARE(e.end.stars, solution);
    const engine::Grade grade = engine::GradeBoard(b, e);
    if (grade != engine::Grade::Easy)
        QVERIFY(!engine::Explain(b, engine::TopLevelOf(grade) - 1).solved);
    // The tool prints the steps of such a board as they are handed out: the same, in order.
    std::vector<engine::Step> handed;
    engine::Explain(b, [&](const engine::Step& step) { handed.push_back(step); });
    QVERIFY(handed == e.steps);
}

void TestLogic::gradeOfBoards_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<engine::Grade>("grade");
    QTest::newRow("one cell") << 1 << "A" << engine::Grade::Easy;
    QTest::newRow("easy") << 4 << "AABCAACCDCCCDDCC" << engine::Grade::Easy;
    QTest::newRow("medium") << 4 << "ABBBAABCADDCDDCC" << engine::Grade::Medium;
    QTest::newRow("hard") << 6 << "AAAABBAAACBBAADCCCAADDDCEEDDFFEEEEFF" << engine::Grade::Hard;
    QTest::newRow("expert") << 5 << "AABCCABBCDAABCDEABEDEEEED" << engine::Grade::Expert;
    QTest::newRow("rows: every placement")
        << 4 << "ABCDABCDABCDABCD" << engine::Grade::NoSingleSolution;
    QTest::newRow("no solution") << 4 << "AAAAAAAAAAAAAAAA" << engine::Grade::NoSingleSolution;
}

void TestLogic::gradeOfBoards()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(engine::Grade, grade);
    QCOMPARE(engine::GradeBoard(board(n, cells.toStdString())), grade);
}

void TestLogic::gradeNames()
{
    for (const engine::Grade g :
         {engine::Grade::Easy, engine::Grade::Medium, engine::Grade::Hard, engine::Grade::Expert})
        QCOMPARE(engine::ParseGrade(engine::GradeName(g)), std::optional<engine::Grade>(g));
    QCOMPARE(engine::ParseGrade("eXpErt"), std::optional<engine::Grade>(engine::Grade::Expert));
    QVERIFY(!engine::ParseGrade("Beyond logic"));
    QVERIFY(!engine::ParseGrade("Hardest"));
    QVERIFY(!engine::ParseGrade(""));
}

void TestLogic::scoreStaysWithinItsGrade()
{
    // Each grade has 25 scores of its own, so that scores order boards across grades too.
    for (const engine::GradeLevel& g : engine::LadderGrades())
        for (const int k : {1, 2})
            for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                const engine::Board b =
                    engine::GenerateBoard(k == 1 ? 8 : 10, seed, k, g.grade).board;
                const int band = 25 * static_cast<int>(g.grade);
                const int score = engine::ScoreOf(engine::Explain(b));
                QVERIFY2(score > band && score <= band + 25, qPrintable(QString::number(score)));
            }
    // No score without a solution by the ladder: the rows board has many.
    QCOMPARE(engine::ScoreOf(engine::Explain(board(4, "ABCDABCDABCDABCD"))), 0);
}

void TestLogic::gradedGeneratorMakesThatGrade_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<engine::Grade>("grade");
    for (const engine::Grade grade :
         {engine::Grade::Easy, engine::Grade::Medium, engine::Grade::Hard, engine::Grade::Expert}) {
        for (const int n : {5, 6, 8})
            QTest::addRow("N %d, %s", n, engine::GradeName(grade).data()) << n << 1 << grade;
        QTest::addRow("N 10, two stars, %s", engine::GradeName(grade).data()) << 10 << 2 << grade;
    }
    QTest::newRow("N 1, Easy") << 1 << 1 << engine::Grade::Easy;
    QTest::newRow("N 4, Medium") << 4 << 1 << engine::Grade::Medium;
}

void TestLogic::gradedGeneratorMakesThatGrade()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(engine::Grade, grade);
    // Two-star boards take longer to make: one seed is enough to show it.
    for (std::uint64_t seed = 1; seed <= (k == 1 ? 3u : 1u); ++seed) {
        const engine::Generated g = engine::GenerateBoard(n, seed, k, grade);
        QCOMPARE(g.board.StarsPerUnit(), k);
        QCOMPARE(g.stars.Count(), n * k);
        QCOMPARE(g.error, engine::GenerateError::None);
        QCOMPARE(engine::GradeBoard(g.board), grade);
        QVERIFY(engine::SectionsConnected(g.board));
        QCOMPARE(engine::Explain(g.board).end.stars, g.stars);
        QVERIFY(g.graded >= 1);
    }
}

void TestLogic::gradedGeneratorIsTheSameOnEveryMachine()
{
    // Golden boards: a change in the draw, the steering or the ladder changes them. Seed 1 of
    // N 8 is Medium ungraded, so asking for Medium gives that very board.
    const struct
    {
        engine::Grade grade;
        const char* cells;
    } golden[] = {
        {engine::Grade::Easy, "AAAABCCCAAAACCCCAAAAADCCAAEEDDCFAAAEDDDDAEEEEEDDGHEEEDDDHHHEDDDD"},
        {engine::Grade::Medium, "AABBBBBBAACBDBBBAAEBDBDBAAEEDBDBAEEDDBDDEEEEDDDFEGGGGGFFGGGGGGHF"},
        {engine::Grade::Hard, "AABBBBBBAABBBBCCBBBBBBBCDEBDCCCCDDDDCCCCDDDDFCCGHHHFFFCGHHHHFGGG"},
        {engine::Grade::Expert, "AABBBBBCBABBBBCCBBBBBBBCDEDDBBCCDDDDFCCCDDDDFCCGHHHFFFFGHHHHFGGG"},
    };
    for (const auto& [grade, cells] : golden)
        QCOMPARE(engine::Letters(engine::GenerateBoard(8, 1, grade).board), std::string(cells));
    QCOMPARE(engine::GenerateBoard(8, 1, engine::Grade::Medium).board,
             engine::GenerateBoard(8, 1).board);
}

void TestLogic::gradedGeneratorGoesOnUntilItHasTheGrade_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("seed");
    // Seeds whose first 200 boards, or first 5,000 graded, held no Expert board.
    QTest::newRow("N 10, seed 38") << 10 << 38;
    QTest::newRow("N 5, seed 525") << 5 << 525;
}

void TestLogic::gradedGeneratorGoesOnUntilItHasTheGrade()
{
    QFETCH(int, n);
    QFETCH(int, seed);
    const engine::Generated g =
        engine::GenerateBoard(n, static_cast<std::uint64_t>(seed), engine::Grade::Expert);
    QCOMPARE(g.error, engine::GenerateError::None);
    QCOMPARE(engine::GradeBoard(g.board), engine::Grade::Expert);
    QCOMPARE(
        engine::GenerateBoard(n, static_cast<std::uint64_t>(seed), engine::Grade::Expert).board,
        g.board);
}

Q_DECLARE_METATYPE(engine::GenerateError)

void TestLogic::gradedGeneratorRefuses_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<engine::Grade>("grade");
    QTest::addColumn<engine::GenerateError>("error");
    QTest::newRow("side 0") << 0 << 1 << engine::Grade::Easy
                            << engine::GenerateError::SideOutOfRange;
    QTest::newRow("side 11") << 11 << 1 << engine::Grade::Easy
                             << engine::GenerateError::SideOutOfRange;
    QTest::newRow("side 3") << 3 << 1 << engine::Grade::Easy << engine::GenerateError::NoSolution;
    QTest::newRow("side 1, Medium")
        << 1 << 1 << engine::Grade::Medium << engine::GenerateError::GradeOutOfReach;
    QTest::newRow("beyond logic") << 6 << 1 << engine::Grade::BeyondLogic
                                  << engine::GenerateError::GradeOutOfReach;
    QTest::newRow("side 4, Expert")
        << 4 << 1 << engine::Grade::Expert << engine::GenerateError::GradeOutOfReach;
    // Two stars: sides 8 to 10 hold them, and the case file holds no side above 10.
    QTest::newRow("two stars, side 7")
        << 7 << 2 << engine::Grade::Easy << engine::GenerateError::NoSolution;
    QTest::newRow("two stars, side 12")
        << 12 << 2 << engine::Grade::Easy << engine::GenerateError::SideOutOfRange;
    QTest::newRow("two stars, beyond logic")
        << 10 << 2 << engine::Grade::BeyondLogic << engine::GenerateError::GradeOutOfReach;
    QTest::newRow("seven stars") << 10 << 7 << engine::Grade::Easy
                                 << engine::GenerateError::StarsOutOfRange;
}

void TestLogic::gradedGeneratorRefuses()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(engine::Grade, grade);
    QFETCH(engine::GenerateError, error);
    QCOMPARE(engine::GenerateBoard(n, 1, k, grade).error, error);
}

QTEST_APPLESS_MAIN(TestLogic)
#include "tst_logic.moc"
