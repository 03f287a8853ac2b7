// morvane-cases as a user or a script meets it: the output, the exit status and the messages of
// every command, on good, odd, damaged and missing case files, and that generating a case into
// a folder that cannot be written leaves the file as it was.
#include "tests/support/casetoolcopy.h"
#include "tests/support/casetoolrun.h"
#include "tests/support/readonlyfolder.h"
#include "testsupport/casefolder.h"

#include "casestore/casenames.h"
#include "inifile/filelock.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using casestore::CaseNameRefusal;
using casestore::CaseTitleRefusal;

namespace {

// Cases of every kind the list reports: one solution, two, none, a section in two pieces, and
// cases that load only with the window's defaults (no size, a size beyond 10 and short cells,
// whose missing cells are unpainted blanks, one section of their own).
const QStringList kCases = {
    QStringLiteral("[Single]"),
    QStringLiteral("Title=One solution"),
    QStringLiteral("Starcount=5"),
    QStringLiteral("Cells=AABBBAABBBCABBBCEDDDCEEDD"),
    QStringLiteral("; a designer's note stays where it is"),
    QStringLiteral("[Twice]"),
    QStringLiteral("Title=Rows"),
    QStringLiteral("Starcount=4"),
    QStringLiteral("Cells=ABCDABCDABCDABCD"),
    QStringLiteral("[Pieces]"),
    QStringLiteral("Title=\"  Quoted, with blanks  \""),
    QStringLiteral("Starcount=4"),
    QStringLiteral("Cells=ABCDBBCDABCDABCC"),
    QStringLiteral("[NoSize]"),
    QStringLiteral("Cells=ABC"),
    QStringLiteral("[Huge]"),
    QStringLiteral("Title=Clamped"),
    QStringLiteral("Starcount=$C"),
    QStringLiteral("Cells=ABCDEFGHIJ"),
};

// Derived from kCases by the window's rules. NoSize has no size and is read as 6; Huge asks for
// $C, which is 12, and is held to 10. In Pieces, section A has row 1 of column 1 cut off by the B
// in column 2. Of the two lines possible on a side of 4, 3142 would put two stars in B, so 2413 is
// its one solution. The quotes around its title go, the blanks inside them stay.
const QString kListed =
    QStringLiteral("Single\t5\t1\tconnected\tOne solution\tEasy\n"
                   "Twice\t4\t2+\tconnected\tRows\tno single solution\n"
                   "Pieces\t4\t1\tnot connected\t  Quoted, with blanks  \tMedium\n"
                   "NoSize\t6\t0\tconnected\tUnnamed\tno single solution\n"
                   "Huge\t10\t0\tconnected\tClamped\tno single solution\n");

} // namespace

class TestCaseTool : public QObject
{
    Q_OBJECT

  private slots:
    void usage_data();
    void usage();
    void listReportsEveryCaseAsTheWindowLoadsIt();
    void listJson();
    void listShowsStarsPerUnitWhereTheFileHasKStars();
    void solveListsTheWindowsLines_data();
    void solveListsTheWindowsLines();
    void solveStopsAtTheLimit_data();
    void solveStopsAtTheLimit();
    void solveTheLargestList();
    void solveListsEachColumnsStarRows_data();
    void solveListsEachColumnsStarRows();
    void solveWritesRowsAboveTenWhole();
    void generateMakesBoardsOfKStars();
    void checkNamesEveryFailingCase();
    void checkNamesWhatADamagedCaseLost_data();
    void checkNamesWhatADamagedCaseLost();
    void checkPassesTheShippedCases();
    void unusableFiles_data();
    void unusableFiles();
    void damagedFileIsReadAsFarAsItGoes();
    void defaultFileFollowsTheWindowsRule_data();
    void defaultFileFollowsTheWindowsRule();
    void generatePrintsASection();
    void generateAppendsUnderAFreeName();
    void generateCreatesAMissingFile();
    void generateRefuses_data();
    void generateRefuses();
    void generateIntoReadOnlyFolderLeavesTheFile();
    void windows1252FileKeepsItsCharacterSet();
};

void TestCaseTool::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: morvane-cases COMMAND"
                          << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: morvane-cases COMMAND"
                        << "";
    QTest::newRow("help after a command")
        << QStringList{"solve", "--help"} << 0 << "Usage: morvane-cases COMMAND"
        << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "morvane-cases 2.0\n"
                             << "";
    QTest::newRow("nothing") << QStringList{} << 2 << ""
                             << "morvane-cases: no command given\nTry 'morvane-cases --help'.\n";
    QTest::newRow("unknown command") << QStringList{"solv"} << 2 << ""
                                     << "morvane-cases: unknown command 'solv'\n";
    QTest::newRow("unknown option") << QStringList{"list", "--jsn"} << 2 << ""
                                    << "morvane-cases: unknown option '--jsn'\n";
    QTest::newRow("json where it means nothing") << QStringList{"check", "--json"} << 2 << ""
                                                 << "unknown option '--json'";
    QTest::newRow("solve without a name") << QStringList{"solve"} << 2 << ""
                                          << "solve takes [FILE] NAME";
    QTest::newRow("too many files") << QStringList{"list", "a.ini", "b.ini"} << 2 << ""
                                    << "list takes at most one FILE";
    QTest::newRow("seed without a value") << QStringList{"generate", "8", "--seed"} << 2 << ""
                                          << "option '--seed' needs a value";
    QTest::newRow("limit of none") << QStringList{"solve", "--limit", "0", "Default"} << 2 << ""
                                   << "--limit must be a number of solutions from 1 to "
                                      "2147483647, not '0'";
    QTest::newRow("limit past the largest")
        << QStringList{"solve", "Default", "--limit", "2147483648"} << 2 << ""
        << "--limit must be a number of solutions from 1 to 2147483647, not '2147483648'";
    QTest::newRow("limit where it means nothing") << QStringList{"check", "--limit", "5"} << 2 << ""
                                                  << "unknown option '--limit'";
    QTest::newRow("seven stars") << QStringList{"generate", "8", "--stars", "7"} << 2 << ""
                                 << "K must be a number of stars per unit from 1 to 6, not '7'";
    QTest::newRow("a score of 0") << QStringList{"generate", "8", "--min-score", "0"} << 2 << ""
                                  << "a score must be a number from 1 to 100, not '0'";
    QTest::newRow("scores outside the grade")
        << QStringList{"generate", "8", "--grade", "easy", "--min-score", "30"} << 2 << ""
        << "the scores of Easy run from 1 to 25, LOW up to HIGH";
    QTest::newRow("scores across two grades")
        << QStringList{"generate", "8", "--min-score", "20", "--max-score", "30"} << 2 << ""
        << "the scores of Easy run from 1 to 25, LOW up to HIGH";
    QTest::newRow("two stars on 5 x 5")
        << QStringList{"generate", "5", "--stars", "2"} << 2 << ""
        << "no 5 x 5 board holds 2 stars per row, column and section without two touching";
}

void TestCaseTool::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = tool(args);
    QCOMPARE(run.status, status);
    // An empty expectation needs its own test, since any text starts with and contains the empty
    // string.
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
    // The options have a heading of their own, not lines at the end of FILE's paragraph.
    if (status == 0 && out.startsWith(QLatin1String("Usage"))) {
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        const qsizetype options = lines.indexOf(QStringLiteral("Options:"));
        // indexOf gives -1 when the heading is missing. Stopping here keeps the next index from
        // running below zero.
        QVERIFY(options > 0);
        QCOMPARE(lines[options - 1], QString());
        QVERIFY(lines[options + 1].startsWith(QLatin1String("  -h, --help ")));
        QVERIFY(lines[options + 2].startsWith(QLatin1String("  --version ")));
        // The blank line closes the block, so an option added to it needs a change here as well.
        QCOMPARE(lines[options + 3], QString());
    }
}

void TestCaseTool::listReportsEveryCaseAsTheWindowLoadsIt()
{
    CaseFolder folder(IniLines(kCases));
    // Cases that check would fail are listed like any other, so the status stays 0.
    const Run run = tool({"list", folder.CaseFile()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, kListed);
    QCOMPARE(run.status, 0);
}

void TestCaseTool::listJson()
{
    CaseFolder folder(IniLines({"[Single]", "Title=Say \"one\"\tplease", "Starcount=5",
                                "Cells=AABBBAABBBCABBBCEDDDCEEDD", "[Twice]", "Starcount=4",
                                "Cells=ABCDABCDABCDABCD"}));
    const Run run = tool({"list", "--json", folder.CaseFile()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("[\n  {\"name\": \"Single\", \"n\": 5, \"solutions\": 1, "
                            "\"connected\": true, \"title\": \"Say \\\"one\\\"\\tplease\", "
                            "\"grade\": \"Easy\", \"score\": 7, \"damage\": null},"
                            "\n  {\"name\": \"Twice\", \"n\": 4, \"solutions\": 2, "
                            "\"connected\": true, \"title\": \"Unnamed\", "
                            "\"grade\": \"no single solution\", \"score\": null, "
                            "\"damage\": \"no Title key\"}\n]\n"));
    CaseFolder empty(QByteArray("; no cases yet\r\n"));
    QCOMPARE(tool({"list", "--json", empty.CaseFile()}).out, QStringLiteral("[]\n"));
}

// k is a seventh column, and a field after the grade, only in the list of a file with a case of
// more stars: the one-star lists above stay as they were.
void TestCaseTool::listShowsStarsPerUnitWhereTheFileHasKStars()
{
    // One section: no two-star board of it has a solution, whatever the search.
    QStringList lines = kCases;
    lines << "[Two]"
          << "Title=Two stars"
          << "Starcount=8"
          << "StarsPerUnit=2"
          << "Cells=" + QString(64, QLatin1Char('A'));
    CaseFolder folder(IniLines(lines));
    const Run run = tool({"list", folder.CaseFile()});
    QCOMPARE(run.status, 0);
    QString expected = kListed;
    expected.replace(QLatin1Char('\n'), QStringLiteral("\t1\n"));
    QCOMPARE(run.out, expected + "Two\t8\t0\tconnected\tTwo stars\tno single solution\t2\n");

    const Run json = tool({"list", "--json", folder.CaseFile()});
    QVERIFY(json.out.contains(QLatin1String("\"grade\": \"Easy\", \"k\": 1, \"score\": ")));
    QVERIFY(json.out.endsWith(QLatin1String(
        "\"grade\": \"no single solution\", \"k\": 2, \"score\": null, \"damage\": null}\n]\n")));
}

void TestCaseTool::solveListsTheWindowsLines_data()
{
    // The arguments leave out the file, because its path is known only once the test has made its
    // folder; it is put in after the command.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");

    // Digit k is the row of the star in column k. Cells are stored column after column, so 24153
    // takes A (column 1, row 2), B (column 2, row 4), C (column 3, row 1), D (column 4, row 5) and
    // E (column 5, row 3): each section once.
    QTest::newRow("one solution") << QStringList{"solve", "Single"} << "24153\n 1 solution found\n";
    QTest::newRow("name in another case")
        << QStringList{"solve", "twICE"} << "2413\n3142\n 2 solutions found\n";
    // A board without solutions is an answer, not an error, and the status stays 0.
    QTest::newRow("none") << QStringList{"solve", "NoSize"} << "No solutions found\n";
    // The option stands before the name here and after it in the next row; both orders have to
    // work.
    QTest::newRow("json")
        << QStringList{"solve", "--json", "Twice"}
        << "{\"name\": \"Twice\", \"lines\": [\"2413\", \"3142\"], \"count\": 2}\n";
    QTest::newRow("json, none") << QStringList{"solve", "Huge", "--json"}
                                << "{\"name\": \"Huge\", \"lines\": [], \"count\": 0}\n";
}

void TestCaseTool::solveListsTheWindowsLines()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);

    CaseFolder folder(IniLines(kCases));
    // Index 1 is just after the command, which gives "solve FILE NAME" with the options wherever
    // the row put them.
    args.insert(1, folder.CaseFile());
    const Run run = tool(args);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, 0);
}

// Each row: the case, the limit, the lines and what standard error says. Exactly as many
// solutions as the limit is a whole list; one more is where it stops, and says so.
void TestCaseTool::solveStopsAtTheLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("more than the limit")
        << "Twice"
        << "1"
        << "2413\n 1 solution found\n"
        << "morvane-cases: the board has more than 1 solution; the list stops there (--limit 1)\n";
    QTest::newRow("as many as the limit") << "Twice"
                                          << "2"
                                          << "2413\n3142\n 2 solutions found\n"
                                          << "";
    QTest::newRow("none") << "NoSize"
                          << "1"
                          << "No solutions found\n"
                          << "";
}

void TestCaseTool::solveStopsAtTheLimit()
{
    QFETCH(QString, name);
    QFETCH(QString, limit);
    QFETCH(QString, out);
    QFETCH(QString, err);
    CaseFolder folder(IniLines(kCases));
    const Run run = tool({"solve", folder.CaseFile(), name, "--limit", limit});
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, 0);
}

// A 10 x 10 board of two stars per unit with one solution (generate 10 --stars 2 --seed 1), its
// sections not symmetric, so that rows read as columns give another text.
const QString kTwoStars =
    QStringLiteral("AAABBBBBBCAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEG"
                   "FFHHHHHGGGFFHHHHIGGIFHHHJJIIGIFFHJJJIIII");

void TestCaseTool::solveListsEachColumnsStarRows_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    QTest::newRow("lines") << QStringList{}
                           << "2,5 7,10 2,4 7,9 3,5 1,8 3,6 8,10 1,6 4,9\n 1 solution found\n";
    QTest::newRow("json") << QStringList{"--json"}
                          << "{\"name\": \"Two\", \"lines\": [[[2, 5], [7, 10], [2, 4], [7, 9], "
                             "[3, 5], [1, 8], [3, 6], [8, 10], [1, 6], [4, 9]]], \"count\": 1}\n";
}

void TestCaseTool::solveListsEachColumnsStarRows()
{
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    CaseFolder folder(IniLines({"[Two]", "Starcount=10", "StarsPerUnit=2", "Cells=" + kTwoStars}));
    const Run run = tool(QStringList{"solve", folder.CaseFile(), "Two"} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, 0);
}

// One star on 11 x 11, from a link: each row whole, "10" and "11" among them, where the window's
// digits would write "0" and "1" again; the list stops at the limit and says so.
void TestCaseTool::solveWritesRowsAboveTenWhole()
{
    const QString rows = QStringLiteral("https://puzz.link/p?starbattle/11/11/1/") +
                         QString(22, QLatin1Char('0')) + QString(22, QLatin1Char('v'));
    const Run run = tool({"solve", rows, "--limit", "2"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QStringLiteral("morvane-cases: the board has more than 2 solutions; the list "
                                     "stops there (--limit 2)\n"));
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[2], QStringLiteral(" 2 solutions found"));
    for (const QString& line : lines.mid(0, 2)) {
        QStringList column = line.split(QLatin1Char(' '));
        QCOMPARE(column.size(), 11);
        std::sort(column.begin(), column.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (int r = 0; r < 11; ++r)
            QCOMPARE(column[r], QString::number(r + 1));
    }
}

// The same board for the same seed, stored with its k, which solve then reads.
void TestCaseTool::generateMakesBoardsOfKStars()
{
    const Run printed = tool({"generate", "10", "--stars", "2", "--seed", "1"});
    QCOMPARE(printed.status, 0);
    QCOMPARE(printed.out, "[Generated]\r\nTitle=Generated 10 x 10, 2 stars, seed 1\r\n"
                          "Starcount=10\r\nStarsPerUnit=2\r\nCells=" +
                              kTwoStars + "\r\n");
    CaseFolder folder(IniLines(kCases));
    QCOMPARE(tool({"generate", "9", "--stars", "2", "--seed", "4", folder.CaseFile()}).out,
             QStringLiteral("Generated\n"));
    QVERIFY(folder.Read().contains("StarsPerUnit=2\r\n"));
    QCOMPARE(tool({"solve", folder.CaseFile(), "Generated"}).out.count(QLatin1Char('\n')), 2);
    QCOMPARE(tool({"check", folder.CaseFile()}).out.contains(QLatin1String("Generated")), false);
}

void TestCaseTool::solveTheLargestList()
{
    // With the ten letters repeated for each column, each section is exactly one row and so rules
    // nothing out. What remains is every arrangement with one star in each row and column and no
    // two touching, 479306 of them, the most a board of this side can have.
    CaseFolder folder(
        IniLines({"[Rows]", "Starcount=10", "Cells=" + QStringLiteral("ABCDEFGHIJ").repeated(10)}));
    const Run run = tool({"solve", folder.CaseFile(), "Rows"});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // That is 479306 solutions and the line with their count, then one empty piece that split
    // leaves behind the final line break.
    QCOMPARE(lines.size(), 479307 + 1); // the last line ends too
    // A digit has to serve for row 10 as well, so 0 stands for it. It sorts as ten, not as zero:
    // the first line starts with 1 and the last one with 0.
    QCOMPARE(lines[0], QStringLiteral("1352468079"));
    QCOMPARE(lines[479305], QStringLiteral("0869753142"));
    QCOMPARE(lines[479306], QStringLiteral(" 479306 solutions found"));
}

void TestCaseTool::checkNamesEveryFailingCase()
{
    CaseFolder folder(IniLines(kCases));
    const Run run = tool({"check", folder.CaseFile()});
    // One failing case is enough for status 1. Single passes and gets no line, so the output names
    // only what needs attention.
    QCOMPARE(run.status, 1);
    // NoSize stores 3 of 36 cells, so 33 are missing; A, B, C and the blanks make 4 sections, too
    // few for 6 stars. Huge stores 10 of 100, and its ten letters with the blanks make 11
    // sections, more than 10 stars can fill. Pieces has a single solution and still fails, because
    // connectedness is judged separately.
    QCOMPARE(run.out, QStringLiteral("Twice: more than one solution\n"
                                     "Pieces: sections not connected\n"
                                     "NoSize: no Title key; no Starcount key, size read as 6; "
                                     "33 of 36 cells missing; no solution, 4 sections on a "
                                     "6 \u00D7 6 board\n"
                                     "Huge: stored size $C read as 10; 90 of 100 cells missing; "
                                     "no solution, 11 sections on a 10 \u00D7 10 board\n"));
    QCOMPARE(run.err, QString());
}

void TestCaseTool::checkNamesWhatADamagedCaseLost_data()
{
    // Only the keys vary; the test puts the header [Bad] in front. An empty verdict means that the
    // board made of the damaged case is sound in itself.
    QTest::addColumn<QStringList>("keys"); // of the case [Bad]
    QTest::addColumn<QString>("damage");   // what check says before its verdicts
    QTest::addColumn<QString>("verdict");  // on the board the window makes of it

    const QString one = QStringLiteral("Cells=AABBBAABBBCABBBCEDDDCEEDD"); // one solution
    const QString none = QStringLiteral("no solution");
    // clang-format off
    QTest::newRow("size beyond 10, short cells")
        << QStringList{"Title=T", "Starcount=42", "Cells=AAAA"}
        << "stored size 42 read as 10; 96 of 100 cells missing"
        << none + ", 2 sections on a 10 \u00D7 10 board";
    // A size of 0 is raised to 1. The board of one cell has exactly one solution, so the damage is
    // the only thing reported.
    QTest::newRow("size below 1") << QStringList{"Title=T", "Starcount=0", "Cells=A"}
                                  << "stored size 0 read as 1" << "";
    // The default size 6 needs 36 cells and exactly 36 are stored, so no cell is reported missing.
    // Each section is one row, which leaves many solutions.
    QTest::newRow("size no number")
        << QStringList{"Title=T", "Starcount=five", "Cells=" + QStringLiteral("ABCDEF").repeated(6)}
        << "stored size \"five\" is no number, read as 6" << "more than one solution";
    QTest::newRow("no title") << QStringList{"Starcount=5", one} << "no Title key" << "";
    // All 25 cells are blanks, and blanks together count as one section.
    QTest::newRow("no cells") << QStringList{"Title=T", "Starcount=5"} << "no Cells key"
                              << none + ", 1 section on a 5 \u00D7 5 board";
    // The two extra letters are dropped and the rest is the board with one solution, so no verdict
    // follows.
    QTest::newRow("cells left over") << QStringList{"Title=T", "Starcount=5", one + "AB"}
                                     << "27 cells stored for 25, the last 2 left out" << "";
    // Column 2, row 3 (from 1), not row 2, column 3: cells are stored column after column.
    QTest::newRow("a cell outside A to J")
        << QStringList{"Title=T", "Starcount=5", "Cells=AABBBAAKBBCABBBCEDDDCEEDD"}
        << "a cell outside \"A\" to \"J\": \"K\" at column 2, row 3"
        << "more than one solution, 6 sections on a 5 \u00D7 5 board";
    // The cells outside A to J are b, a blank, b and the letter beyond the BMP, which fills one
    // cell although it takes two UTF-16 units. The first b is at index 12, and 12 = 2 x 5 + 2
    // gives column 3, row 3. Each odd sign is a section of its own, so A to E with b, blank and
    // that letter make 8; the blank between the two b cells splits their section.
    QTest::newRow("small letters, a blank, a letter beyond the BMP")
        << QStringList{"Title=T", "Starcount=5", QStringLiteral("Cells=AABBBAABBBCAb b\U0001F600EDDDCEEDD")}
        << QStringLiteral("4 cells outside \"A\" to \"J\", the first \"b\" at column 3, row 3")
        << "more than one solution, sections not connected, 8 sections on a 5 \u00D7 5 board";
    // clang-format on
}

// Catches a damaged case that check passes, or reports only by its verdicts on the board the
// window makes of it.
void TestCaseTool::checkNamesWhatADamagedCaseLost()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, damage);
    QFETCH(QString, verdict);

    CaseFolder folder(IniLines(QStringList{"[Bad]"} + keys));
    const Run run = tool({"check", folder.CaseFile()});
    // Damage alone makes the check fail, even in the rows where the verdict is empty and the board
    // could be played.
    QCOMPARE(run.status, 1);
    // Damage comes first and the verdict follows after a semicolon. Without a verdict the
    // semicolon has to go too.
    QCOMPARE(run.out, "Bad: " + damage + (verdict.isEmpty() ? "" : "; " + verdict) + "\n");
    // list has to report the same words as check. The closing brace is part of the search so that
    // a longer damage text does not match, and replace works on a copy because it changes the
    // string in place.
    const Run listed = tool({"list", "--json", folder.CaseFile()});
    QVERIFY2(listed.out.contains("\"damage\": \"" + QString(damage).replace('"', "\\\"") + "\"}"),
             qPrintable(listed.out));
}

void TestCaseTool::checkPassesTheShippedCases()
{
    const Run run = tool({"check", QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini")});
    // A check that passes says nothing at all; the status carries the result.
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, 0);
}

void TestCaseTool::unusableFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("why");

    // solve's two words could be taken the other way round: the message says how they were.
    for (const QString command : {"list", "solve", "check"}) {
        // Only solve takes two words, so only its message has to say which of them was taken for
        // the file.
        const QString role = command == QLatin1String("solve")
                                 ? QStringLiteral(" (read as the FILE of 'solve FILE NAME')")
                                 : QString();
        QTest::newRow(qPrintable(command + ", missing"))
            << command << false << "no such case file" + role;
        QTest::newRow(qPrintable(command + ", a folder"))
            << command << true << "is a folder, not a case file" + role;
    }
}

void TestCaseTool::unusableFiles()
{
    QFETCH(QString, command);
    QFETCH(bool, folder);
    QFETCH(QString, why);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Morvane.ini"));
    // The folder gets the case file's own name, so the path exists but cannot be read as a file.
    if (folder)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Morvane.ini")));
    // solve needs a name as well, or it would be refused for its number of arguments before the
    // file is looked at.
    QStringList args{command, file};
    if (command == QLatin1String("solve"))
        args << QStringLiteral("Default");
    const Run run = tool(args);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    // Compared as a whole, so the message has to give the path as it was typed and nothing more
    // after the reason.
    QCOMPARE(run.err, QStringLiteral("morvane-cases: %1: %2\n").arg(file, why));
}

void TestCaseTool::damagedFileIsReadAsFarAsItGoes()
{
    // The length comes from the array: the bytes hold a NUL, so no terminator can tell it.
    static constexpr char kBytes[] = "\x00\xff garbage [\r\n=\r\n[Single]\r\nStarcount=5\r\n"
                                     "Cells=AABBBAABBBCABBBCEDDDCEEDD\r\n\x01\x02[broken\r\n";
    // The size of the array counts the terminator that the compiler adds, so one is taken off.
    QByteArray bytes(kBytes, sizeof kBytes - 1);
    CaseFolder folder(bytes);
    const Run listed = tool({"list", folder.CaseFile()});
    QCOMPARE(listed.status, 0);
    // The lone "=" and the header that is never closed give no case of their own. The section
    // between them is read in full, and without a title it shows as "Unnamed".
    QCOMPARE(listed.out, QStringLiteral("Single\t5\t1\tconnected\tUnnamed\tEasy\n"));
    const Run solved = tool({"solve", folder.CaseFile(), "Single"});
    QCOMPARE(solved.out, QStringLiteral("24153\n 1 solution found\n"));
    // The file can be read but the name is not in it: status 2, as for a file that cannot be used,
    // and the message names both.
    const Run missing = tool({"solve", folder.CaseFile(), "Absent"});
    QCOMPARE(missing.status, 2);
    QCOMPARE(missing.out, QString());
    QCOMPARE(
        missing.err,
        QStringLiteral("morvane-cases: %1: no case named \"Absent\"\n").arg(folder.CaseFile()));
    QCOMPARE(folder.Read(), bytes); // reading changes nothing
}

void TestCaseTool::defaultFileFollowsTheWindowsRule_data()
{
    QTest::addColumn<bool>("installed"); // the shipped cases in ../share/morvane
    QTest::addColumn<bool>("beside");    // a Morvane.ini beside the executable
    QTest::addColumn<bool>("writable");  // the executable's folder
    QTest::addColumn<bool>("userFile");  // listed from, and so made in, the user's data folder
    QTest::newRow("portable copy: the file beside it") << false << true << true << false;
    // The executable's folder is writable here, yet the user's file is used, because an installed
    // original exists and nothing stands beside the executable.
    QTest::newRow("installed: the user's file, made from the shipped one")
        << true << false << true << true;
    QTest::newRow("installed read-only: the user's file, made from the shipped one")
        << true << false << false << true;
}

void TestCaseTool::defaultFileFollowsTheWindowsRule()
{
    QFETCH(bool, installed);
    QFETCH(bool, beside);
    QFETCH(bool, writable);
    QFETCH(bool, userFile);
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("prefix/bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString copy = bin + QStringLiteral("/morvane-cases");
    QVERIFY(CopyTool(copy));
    const auto write = [](const QString& path, const QStringList& lines) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(IniLines(lines));
    };
    const QString shipped = dir.filePath(QStringLiteral("prefix/share/morvane/Morvane.ini"));
    if (installed)
        write(shipped, kCases.mid(0, 4));
    if (beside)
        write(bin + QStringLiteral("/Morvane.ini"), kCases.mid(0, 4));
    if (!writable)
        QVERIFY(QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(copy, {QStringLiteral("list")});
    QVERIFY(process.waitForFinished(60000));
    QFile::setPermissions(bin,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("Single\t5\t1\tconnected\tOne solution\tEasy\n"));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("data/Morvane/Morvane.ini"))), userFile);
    QCOMPARE(QFile::exists(bin + QStringLiteral("/Morvane.ini")), beside);
}

void TestCaseTool::generatePrintsASection()
{
    const Run run = tool({"generate", "8", "--seed", "1"});
    QCOMPARE(run.status, 0);
    // The whole board is fixed for this seed. Any change in how the generator draws or uses its
    // numbers shows here, and would also mean that seeds noted in older titles no longer give
    // their boards.
    QCOMPARE(run.out,
             QStringLiteral("[Generated]\r\nTitle=Generated 8 x 8, seed 1\r\nStarcount=8\r\n"
                            "Cells=AABBBBBBAACBDBBBAAEBDBDBAAEEDBDBAEEDDBDDEEEEDDDFEGGGGGFFGGGGGGHF"
                            "\r\n"));
    // Without a seed it still gives a unique board, and says which seed it took.
    const Run unseeded = tool({"generate", "6", "--title", "Mine"});
    QCOMPARE(unseeded.status, 0);
    // A title given by the user replaces the made one completely, seed included. The next check
    // leaves the title out to see the seed.
    QVERIFY(unseeded.out.contains(QStringLiteral("Title=Mine\r\nStarcount=6\r\n")));
    QVERIFY(tool({"generate", "6"}).out.contains(QStringLiteral("Title=Generated 6 x 6, seed ")));
}

void TestCaseTool::generateAppendsUnderAFreeName()
{
    const QByteArray before = IniLines(kCases);
    CaseFolder folder(before);
    const Run first = tool({"generate", "7", "--seed", "3", folder.CaseFile()});
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, QStringLiteral("Generated\n"));
    QCOMPARE(first.status, 0);
    const Run second =
        tool({"generate", "9", "--seed", "4", "--title", " spaced ", folder.CaseFile()});
    QCOMPARE(second.out, QStringLiteral("Generated 2\n"));
    const Run named = tool({"generate", "10", "--name", "Mine", folder.CaseFile()});
    QCOMPARE(named.out, QStringLiteral("Mine\n"));

    // The old cases stand as they were, the new ones follow them, each unique and connected.
    QVERIFY(folder.Read().startsWith(before));
    const Run listed = tool({"list", folder.CaseFile()});
    QVERIFY2(listed.out.startsWith(kListed), qPrintable(listed.out));
    const QStringList added = listed.out.mid(kListed.size()).split(QLatin1Char('\n'));
    QVERIFY(added.value(0).startsWith(
        QStringLiteral("Generated\t7\t1\tconnected\tGenerated 7 x 7, seed 3\t")));
    QVERIFY(added.value(1).startsWith(QStringLiteral("Generated 2\t9\t1\tconnected\t spaced \t")));
    QVERIFY(added.value(2).startsWith(QStringLiteral("Mine\t10\t1\tconnected\tGenerated 10 x 10")));
    // The same seed, the same board, as the window would show it.
    const Run again = tool({"generate", "7", "--seed", "3"});
    const Run solved = tool({"solve", folder.CaseFile(), "Generated"});
    QCOMPARE(solved.status, 0);
    QVERIFY(solved.out.endsWith(QStringLiteral("\n 1 solution found\n")));
    QVERIFY(QString::fromUtf8(folder.Read()).contains(again.out.mid(again.out.indexOf("Title"))));
}

void TestCaseTool::generateCreatesAMissingFile()
{
    // As the window's first save does.
    QTemporaryDir dir;
    // The folder exists but the file does not; only the file is to be created.
    const QString file = dir.filePath(QStringLiteral("Morvane.ini"));
    const Run run = tool({"generate", "4", "--seed", "1", file});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Generated\n"));
    QCOMPARE(tool({"list", file}).out,
             QStringLiteral("Generated\t4\t1\tconnected\tGenerated 4 x 4, seed 1\tMedium\n"));
}

void TestCaseTool::generateRefuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    QTest::newRow("side 3") << QStringList{"generate", "3"}
                            << "morvane-cases: no board of side 2 or 3 has a solution";
    QTest::newRow("side 11") << QStringList{"generate", "11"}
                             << "morvane-cases: N must be a number from 1 to 10, not '11'";
    QTest::newRow("side no number") << QStringList{"generate", "8x"}
                                    << "morvane-cases: N must be a number from 1 to 10, not '8x'";
    QTest::newRow("seed no number") << QStringList{"generate", "8", "--seed", "-1"}
                                    << "morvane-cases: the seed must be a number";
    QTest::newRow("name the file cannot hold")
        << QStringList{"generate", "8", "--name", "a]b"}
        << "morvane-cases: " + CaseNameRefusal(QStringLiteral("a]b"), inifile::TextEncoding::Utf8) +
               "\n";
    QTest::newRow("empty name") << QStringList{"generate", "8", "--name", ""}
                                << "morvane-cases: " +
                                       CaseNameRefusal(QString(), inifile::TextEncoding::Utf8) +
                                       "\n";
    QTest::newRow("title the file cannot hold")
        << QStringList{"generate", "8", "--title", "two\nlines"}
        << "morvane-cases: " +
               CaseTitleRefusal(QStringLiteral("two\nlines"), inifile::TextEncoding::Utf8) + "\n";
    QTest::newRow("name already there") << QStringList{"generate", "8", "--name", "twice"}
                                        << ": a case named \"Twice\" is already there";
}

void TestCaseTool::generateRefuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);

    QVERIFY(!CaseNameRefusal(QStringLiteral("a]b"), inifile::TextEncoding::Utf8).isEmpty());
    const QByteArray before = IniLines(kCases);
    CaseFolder folder(before);
    args << folder.CaseFile();
    const Run run = tool(args);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QCOMPARE(folder.Read(), before);
}

void TestCaseTool::generateIntoReadOnlyFolderLeavesTheFile()
{
    const QByteArray before = IniLines(kCases);
    CaseFolder folder;
    // Declared after the folder and therefore destroyed before it, so the guard is gone by the
    // time the folder is cleaned up.
    ReadOnlyFolderGuard guard;
    // Make returns the reason when a read-only folder cannot be had here, and an empty string when
    // it is ready. Skipping with that reason keeps such a run from counting as a failure.
    if (const QString why = guard.Make(folder, before); !why.isEmpty())
        QSKIP(qPrintable(why));
    const Run run = tool({"generate", "8", "--seed", "1", "--name", "New", folder.CaseFile()});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    // The reason depends on the system, so it is asked of the guard; the path is made absolute
    // because the message gives it in full.
    QCOMPARE(run.err,
             QStringLiteral("morvane-cases: Unable to write to %1\n%2\n")
                 .arg(QFileInfo(folder.CaseFile()).absoluteFilePath(), guard.SaveReason(folder)));
    QCOMPARE(folder.Read(), before);
}

void TestCaseTool::windows1252FileKeepsItsCharacterSet()
{
    // A case file written in the Windows ANSI code page: names and titles in Windows-1252.
    const QByteArray before("[Caf\xe9]\r\nTitle=\xc9t\xe9\r\nStarcount=5\r\n"
                            "Cells=AABBBAABBBCABBBCEDDDCEEDD\r\n");
    CaseFolder folder(before);
    QCOMPARE(tool({"list", folder.CaseFile()}).out,
             QStringLiteral("Caf\u00e9\t5\t1\tconnected\t\u00c9t\u00e9\tEasy\n"));
    // Names match without regard to case, accented letters included.
    QCOMPARE(tool({"solve", folder.CaseFile(), QStringLiteral("CAF\u00c9")}).out,
             QStringLiteral("24153\n 1 solution found\n"));
    // A name the character set cannot hold is refused as the window refuses it.
    const QString japanese = QStringLiteral("\u65e5\u672c");
    const Run refused = tool({"generate", "5", "--name", japanese, folder.CaseFile()});
    QCOMPARE(refused.status, 2);
    QCOMPARE(refused.err, "morvane-cases: " +
                              CaseNameRefusal(japanese, inifile::TextEncoding::Windows1252) + "\n");
    QCOMPARE(folder.Read(), before);
    // One it can hold is stored in it.
    QCOMPARE(
        tool({"generate", "5", "--name", QStringLiteral("No\u00ebl"), folder.CaseFile()}).status,
        0);
    QVERIFY(folder.Read().startsWith(before));
    QVERIFY(folder.Read().contains("[No\xebl]\r\n"));
}

QTEST_GUILESS_MAIN(TestCaseTool)
#include "tst_casetool.moc"
