// The solution search behind "FIND ALL SOLUTIONS": the lines it lists, their order, the summary
// line, the section-count gate, and that the board and hand mode come through untouched.
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"
#include "testsupport/reference.h"

#include "app/u_morvane.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"

#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

namespace {

// Every cell of row r carries the letter "A" + r, so every full placement is a solution.
QString rowsBoard(int n)
{
    return QStringLiteral("ABCDEFGHIJ").left(n).repeated(n);
}

QByteArray caseIni(int n, const QString& cells)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Test board"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells});
}

QStringList listLines(const Tflist& form)
{
    QStringList lines;
    const toolkit::ListItems& items = form.ListBox1->Items();
    for (int i = 0; i < items.Count(); ++i)
        lines << items.Strings(i);
    return lines;
}

void search(Tflist& form)
{
    form.WirthBtn->click();
}

// The rows a solution line names, "0" read as row 10; empty when the line is not N digits.
QList<int> rowsOf(const QString& line, int n)
{
    QList<int> rows;
    if (line.size() != n)
        return {};
    for (const QChar c : line) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        rows << (c == QLatin1Char('0') ? 10 : c.unicode() - '0');
    }
    return rows;
}

// A full placement: rows 1 to N each once, and no two neighbouring columns in neighbouring rows.
bool isFullPlacement(const QList<int>& rows, int n)
{
    if (rows.size() != n)
        return false;
    QList<bool> used(n + 1, false);
    for (int k = 0; k < n; ++k) {
        if (rows[k] < 1 || rows[k] > n || used[rows[k]])
            return false;
        used[rows[k]] = true;
        if (k > 0 && std::abs(rows[k] - rows[k - 1]) == 1)
            return false;
    }
    return true;
}

// A full placement of k stars a column, as a line lists them ("2,7 4,9 ..." for k > 1): each
// row k times, and no two stars touching, in a column or in neighbouring ones.
bool isFullKPlacement(const QString& line, int n)
{
    const QStringList columns = line.split(QLatin1Char(' '));
    if (columns.size() != n)
        return false;
    QList<QList<int>> rows;
    QList<int> perRow(n + 1, 0);
    for (const QString& column : columns) {
        rows.append(QList<int>());
        for (const QString& row : column.split(QLatin1Char(','))) {
            const int r = row.toInt();
            if (r < 1 || r > n)
                return false;
            rows.last() << r;
            ++perRow[r];
        }
    }
    const qsizetype k = rows[0].size();
    for (int r = 1; r <= n; ++r)
        if (perRow[r] != k)
            return false;
    for (int c = 0; c < n; ++c)
        for (const int a : rows[c]) {
            if (rows[c].size() != k || rows[c].contains(a + 1))
                return false;
            if (c + 1 < n && (rows[c + 1].contains(a - 1) || rows[c + 1].contains(a) ||
                              rows[c + 1].contains(a + 1)))
                return false;
        }
    return true;
}

// 24153 is a solution of this five-section board, and the only one.
const QString kBoard24153 = QStringLiteral("AABBBAABBBCABBBCEDDDCEEDD");

// Four sections on the rows board plus an "E" at (0,0) and a second "C" at (3,1): five letters,
// and 3142 now has two stars in section C, so only 2413 is left.
const QString kFiveLettersOnFour = QStringLiteral("EBCDABCDABCDACCD");

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

  private slots:
    void listsEveryFullPlacementOnTheRowsBoard_data();
    void listsEveryFullPlacementOnTheRowsBoard();
    void fourByFourListsBothPlacementsInSearchOrder();
    void rowTenIsWrittenZeroAndSortsAfterRowNine();
    void sectionsPickThePlacementWithDiagonalStarsApart();
    void gateOnModifiedBoard_data();
    void gateOnModifiedBoard();
    void untestedBoardListsOnlyPlacementsInDistinctLetters_data();
    void untestedBoardListsOnlyPlacementsInDistinctLetters();
    void starsOnTheBoardChangeNothing_data();
    void starsOnTheBoardChangeNothing();
    void searchingTwiceGivesTheSameList();
    void newListStartsAtItsFirstLine();
    void listsWhatEveryPermutationTriedGives_data();
    void listsWhatEveryPermutationTriedGives();
    void everyShippedCaseHasExactlyOneSolution();
};

void TestSearch::listsEveryFullPlacementOnTheRowsBoard_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("summary");

    QTest::newRow("N=1") << 1 << 1 << " 1 solution found";
    QTest::newRow("N=2") << 2 << 0 << "No solutions found";
    QTest::newRow("N=3") << 3 << 0 << "No solutions found";
    QTest::newRow("N=4") << 4 << 2 << " 2 solutions found";
    QTest::newRow("N=5") << 5 << 14 << " 14 solutions found";
    QTest::newRow("N=6") << 6 << 90 << " 90 solutions found";
    QTest::newRow("N=7") << 7 << 646 << " 646 solutions found";
    QTest::newRow("N=8") << 8 << 5242 << " 5242 solutions found";
    QTest::newRow("N=9") << 9 << 47622 << " 47622 solutions found";
    QTest::newRow("N=10") << 10 << 479306 << " 479306 solutions found";
}

void TestSearch::listsEveryFullPlacementOnTheRowsBoard()
{
    QFETCH(int, n);
    QFETCH(int, count);
    QFETCH(QString, summary);

    CaseFolder folder(caseIni(n, rowsBoard(n)));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QCOMPARE(p.StarCount(), n);

    search(form);

    const QStringList lines = listLines(form);
    QCOMPARE(lines.size(), count + 1);
    QCOMPARE(lines.last(), summary);
    // Valid placements in strictly ascending row order: with the count right, that is exactly
    // every placement once, in search order (and catches a list sorted as text).
    QList<int> previous;
    for (int i = 0; i < count; ++i) {
        const QList<int> rows = rowsOf(lines[i], n);
        QVERIFY2(isFullPlacement(rows, n), qPrintable(lines[i]));
        QVERIFY2(previous < rows, qPrintable(lines[i]));
        previous = rows;
    }
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestSearch::fourByFourListsBothPlacementsInSearchOrder()
{
    CaseFolder folder(caseIni(4, rowsBoard(4)));
    FakeDialogs dialogs;
    Tflist form;

    search(form);

    QCOMPARE(listLines(form), (QStringList{"2413", "3142", " 2 solutions found"}));
}

void TestSearch::rowTenIsWrittenZeroAndSortsAfterRowNine()
{
    CaseFolder folder(caseIni(10, rowsBoard(10)));
    FakeDialogs dialogs;
    Tflist form;

    search(form);

    QStringList lines = listLines(form);
    lines.removeLast();
    qsizetype lastNine = -1;
    qsizetype firstZero = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].size(), 10);
        if (lines[i].startsWith(QLatin1Char('9')))
            lastNine = i;
        if (lines[i].startsWith(QLatin1Char('0')) && firstZero < 0)
            firstZero = i;
    }
    QVERIFY(lastNine >= 0);
    QVERIFY(firstZero > lastNine);
    QVERIFY(lines.last().startsWith(QLatin1Char('0')));
}

void TestSearch::sectionsPickThePlacementWithDiagonalStarsApart()
{
    // Columns 3 and 5 of 24153 have their stars on one diagonal, two cells apart: allowed.
    CaseFolder folder(caseIni(5, kBoard24153));
    FakeDialogs dialogs;
    Tflist form;

    search(form);

    QCOMPARE(listLines(form), (QStringList{"24153", " 1 solution found"}));
}

void TestSearch::gateOnModifiedBoard_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("after"); // empty: the lines of the earlier search stay

    QTest::newRow("four letters") << QStringLiteral("ABCDD").repeated(5)
                                  << "You have used 4 different colors, 5 are required for this "
                                     "5 x 5 board"
                                  << QStringList();
    QTest::newRow("six letters") << QStringLiteral("FBCDE") + QStringLiteral("ABCDE").repeated(4)
                                 << "You have used 6 different colors, 5 are required for this "
                                    "5 x 5 board"
                                 << QStringList();
    QTest::newRow("five letters") << kBoard24153 << QString()
                                  << QStringList{"24153", " 1 solution found"};
}

void TestSearch::gateOnModifiedBoard()
{
    QFETCH(QString, board);
    QFETCH(QString, box);
    QFETCH(QStringList, after);

    CaseFolder folder(caseIni(5, rowsBoard(5)));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    search(form);
    const QStringList before = listLines(form);
    QCOMPARE(before.size(), 15);

    p.SetBoard(board);
    p.Modified() = true;
    if (!box.isEmpty())
        dialogs.Ok();
    search(form);

    if (box.isEmpty()) {
        QCOMPARE(dialogs.shown.size(), 0);
        QCOMPARE(listLines(form), after);
    } else {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, toolkit::BoxKind::Message);
        QCOMPARE(dialogs.shown[0].text, box);
        QCOMPARE(listLines(form), before);
    }
    QCOMPARE(p.Letters(), board);
    QVERIFY(p.Modified());
    QCOMPARE(dialogs.Pending(), 0);
}

void TestSearch::untestedBoardListsOnlyPlacementsInDistinctLetters_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fewer letters than N")
        << QStringLiteral("ABCDD").repeated(5) << QStringList{"No solutions found"};
    // A letter with no star is fine; two stars in one letter are not.
    QTest::newRow("more letters than N")
        << kFiveLettersOnFour << QStringList{"2413", " 1 solution found"};
}

void TestSearch::untestedBoardListsOnlyPlacementsInDistinctLetters()
{
    QFETCH(QString, board);
    QFETCH(QStringList, lines);

    CaseFolder folder(caseIni(5, rowsBoard(5)));
    FakeDialogs dialogs; // the gate must not ask: the board is not marked modified
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(board);
    QVERIFY(!p.Modified());

    search(form);

    QCOMPARE(listLines(form), lines);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestSearch::starsOnTheBoardChangeNothing_data()
{
    QTest::addColumn<bool>("manual");

    QTest::newRow("placed by hand") << true;
    QTest::newRow("shown from the list") << false;
}

void TestSearch::starsOnTheBoardChangeNothing()
{
    QFETCH(bool, manual);

    CaseFolder folder(caseIni(4, kFiveLettersOnFour));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // The star on (3,1) sits in the second "C": read as "C*" it would let 3142 through.
    p.SetBoard(QStringLiteral("E*BCDABCDABCDAC*CD"));
    p.ManualMode() = manual;
    const QStringList cells = p.Cells();
    const QString bar = form.MsgBar->Caption();

    search(form);

    QCOMPARE(listLines(form), (QStringList{"2413", " 1 solution found"}));
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(p.Stars(), (QStringList{"0,0", "3,1"}));
    QCOMPARE(p.ManualMode(), manual);
    QVERIFY(!p.Modified());
    QCOMPARE(form.MsgBar->Caption(), bar);
}

void TestSearch::searchingTwiceGivesTheSameList()
{
    CaseFolder folder(caseIni(6, rowsBoard(6)));
    FakeDialogs dialogs;
    Tflist form;

    search(form);
    const QStringList first = listLines(form);
    search(form);

    QCOMPARE(first.size(), 91);
    QCOMPARE(listLines(form), first);
}

void TestSearch::newListStartsAtItsFirstLine()
{
    // A second search kept the scroll position of the list before it, so after scrolling to
    // the bottom the user saw the end of the new list.
    CaseFolder folder(caseIni(8, rowsBoard(8)));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    QScrollBar* bar = form.ListBox1->verticalScrollBar();

    search(form);
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    QVERIFY(bar->value() > 5000);
    search(form);
    QCoreApplication::processEvents();

    QCOMPARE(bar->value(), 0);
    QCOMPARE(form.ListBox1->ItemAtPos(QPoint(2, 2)), 0);
    QVERIFY(bar->maximum() > 5000);
}

void TestSearch::listsWhatEveryPermutationTriedGives_data()
{
    QTest::addColumn<QString>("cells");

    // Sections no reflection or transposition maps onto themselves: a board read by rows, or
    // with its rows counted from the bottom, lists other lines.
    QTest::newRow("5x5") << kBoard24153;
    QTest::newRow("4x4 five letters") << kFiveLettersOnFour;
    QTest::newRow("6x6 staircase") << QStringLiteral("AAABBBACCBBDACCEDDFCCEEDFFCEEDFFFFEE");
    QTest::newRow("7x7 with odd characters")
        << QStringLiteral("AAB#CCDAAB#CCDEAB##CDEEBB#FDEEGBFFDEGGGFFDEGGGFFD");
    QTest::newRow("8x8 shipped Default")
        << QStringLiteral("AAAAEEEHAAAEEEEHACCCCCGGACCCCFFGBDDDCFFGBDDDFFFGBDDDFFFGBBDFFFGG");
}

void TestSearch::listsWhatEveryPermutationTriedGives()
{
    QFETCH(QString, cells);

    int n = 1;
    while (n * n < cells.size())
        ++n;
    CaseFolder folder(caseIni(n, cells));
    FakeDialogs dialogs;
    Tflist form;

    search(form);

    QStringList expected;
    for (const std::string& line :
         reference::SolutionLines(engine::ParseBoard(n, cells.toStdString()).board))
        expected << QString::fromStdString(line);
    const int count = static_cast<int>(expected.size());
    expected << (count == 0   ? QStringLiteral("No solutions found")
                 : count == 1 ? QStringLiteral(" 1 solution found")
                              : QStringLiteral(" %1 solutions found").arg(count));
    QCOMPARE(listLines(form), expected);
}

void TestSearch::everyShippedCaseHasExactlyOneSolution()
{
    QFile shipped(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    CaseFolder folder(shipped.readAll());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(form.CaseInBox->count() > 0);

    for (int i = 0; i < form.CaseInBox->count(); ++i) {
        // Picked from the case list, as the user would.
        form.CaseInBox->setCurrentIndex(i);
        emit form.CaseInBox->activated(i);
        const QString name = form.CaseInBox->itemText(i);
        QCOMPARE(p.CaseName(), name);

        search(form);

        const QStringList lines = listLines(form);
        QVERIFY2(lines.size() == 2 && lines[1] == QLatin1String(" 1 solution found"),
                 qPrintable(name + QStringLiteral(": ") + lines.mid(0, 5).join(QLatin1Char('|'))));
        // A two-star case lists each column's rows; a one-star case its digits.
        const bool listed = lines[0].contains(QLatin1Char(','))
                                ? isFullKPlacement(lines[0], p.StarCount())
                                : isFullPlacement(rowsOf(lines[0], p.StarCount()), p.StarCount());
        QVERIFY2(listed, qPrintable(name + QStringLiteral(": ") + lines[0]));
    }
    QCOMPARE(dialogs.shown.size(), 0);
}

MORVANE_TEST_MAIN(TestSearch)
#include "tst_search.moc"
