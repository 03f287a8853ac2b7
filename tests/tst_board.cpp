// The board-wide operations on the cell texts: clearing stars (with and without the solution
// list), counting stars, and the section-count gate in front of the search.
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include <QTest>

namespace {

// A 3 x 3 case whose columns differ from its rows, so a transposed read shows.
QByteArray smallCase()
{
    // The cells are stored column by column: AAB, ABB and CCC. Read row by row, the same board
    // would give AACABCBBC, so a swapped index cannot pass unnoticed.
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Small"),
                     QStringLiteral("Starcount=3"), QStringLiteral("Cells=AABABBCCC")});
}

void fillList(Tflist& form, const QStringList& lines)
{
    for (const QString& line : lines)
        form.ListBox1->Items().Add(line);
}

QStringList listLines(const Tflist& form)
{
    QStringList lines;
    for (int i = 0; i < form.ListBox1->Items().Count(); ++i)
        lines << form.ListBox1->Items().Strings(i);
    return lines;
}

} // namespace

// In each test the CaseFolder comes before the form, since a newly built form already holds the
// Default case, and the FakeDialogs stands ready before a box can open. A slot whose name ends in
// _data fills a table, and Qt Test then runs the slot of the same name once per row.
class TestBoard : public QObject
{
    Q_OBJECT

  private slots:
    void clearStarsKeepsEachSectionLetter_data();
    void clearStarsKeepsEachSectionLetter();
    void clearStarsAndListEmptiesListEvenWithoutStars();
    void countStarsCountsTwoCharacterCells_data();
    void countStarsCountsTwoCharacterCells();
    void countStarsIsZeroAfterLoad();
    void checkColorCountGate_data();
    void checkColorCountGate();
};

void TestBoard::clearStarsKeepsEachSectionLetter_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("letters");

    // The stars sit on cells 0, 4 and 8, the diagonal of the 3 x 3 board.
    QTest::newRow("stars, modified") << "A*ABAB*BCCC*" << true << "AABABBCCC";
    QTest::newRow("no stars, not modified") << "AABABBCCC" << false << "AABABBCCC";
    // Sixteen cells make this a 4 x 4 board although the loaded case is 3 x 3, so the clearing has
    // to follow the current board and not the file.
    QTest::newRow("every cell starred")
        << "A*B*C*D*A*B*C*D*A*B*C*D*A*B*C*D*" << false << "ABCDABCDABCDABCD";
    QTest::newRow("one cell, starred") << "J*" << true << "J";
    // The starred space must come back as one space, not as an empty cell.
    QTest::newRow("cells outside A to J") << "K* *zA" << false << "K zA";
}

void TestBoard::clearStarsKeepsEachSectionLetter()
{
    QFETCH(QString, board);
    QFETCH(bool, modified);
    QFETCH(QString, letters);

    CaseFolder folder(smallCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(board);
    p.Modified() = modified;
    // Set so that the false checked below can only come from ClearStars.
    p.ManualMode() = true;
    fillList(form, {QStringLiteral("123"), QStringLiteral("Total solutions: 1")});

    p.ClearStars();

    // One single-character string per cell, so both a star left behind and a cell emptied by
    // mistake fail the comparison.
    QStringList expected;
    for (const QChar c : letters)
        expected << QString(c);
    QCOMPARE(p.Cells(), expected);
    QCOMPARE(p.ManualMode(), false);
    // Clearing stars is not an edit of the sections, and the list is its caller's business.
    QCOMPARE(p.Modified(), modified);
    QCOMPARE(listLines(form), QStringList({"123", "Total solutions: 1"}));
    QCOMPARE(dialogs.shown.size(), 0);
}

// The board has no stars on purpose: a shortcut for a star-free board must not skip emptying the
// list or leaving manual mode.
void TestBoard::clearStarsAndListEmptiesListEvenWithoutStars()
{
    CaseFolder folder(smallCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("AABABBCCC"));
    p.ManualMode() = true;
    fillList(form, {QStringLiteral("132"), QStringLiteral("Total solutions: 1")});

    p.ClearStarsAndList();

    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QCOMPARE(p.Letters(), QStringLiteral("AABABBCCC"));
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(p.ManualMode(), false);
    QCOMPARE(p.Modified(), false);
}

void TestBoard::countStarsCountsTwoCharacterCells_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("stars");

    QTest::newRow("none") << "AABABBCCC" << 0;
    QTest::newRow("two, in different columns") << "A*ABABB*CCC" << 2;
    QTest::newRow("last cell") << "AABABBCCC*" << 1;
    QTest::newRow("all of 2 x 2") << "A*A*B*B*" << 4;
    QTest::newRow("one cell, starred") << "A*" << 1;
    QTest::newRow("one cell, plain") << "A" << 0;
}

void TestBoard::countStarsCountsTwoCharacterCells()
{
    QFETCH(QString, board);
    QFETCH(int, stars);

    CaseFolder folder(smallCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(board);
    const QStringList before = p.Cells();

    QCOMPARE(p.CountStars(), stars);
    QCOMPARE(p.Cells(), before);
}

void TestBoard::countStarsIsZeroAfterLoad()
{
    CaseFolder folder(smallCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QCOMPARE(p.CountStars(), 0);

    p.SetBoard(QStringLiteral("A*ABAB*BCCC*"));
    QCOMPARE(p.CountStars(), 3);
    // Loading replaces the three starred cells with the plain stored ones, so no star outlives the
    // board it was set on.
    p.LoadCase(QStringLiteral("Default"));
    QCOMPARE(p.CountStars(), 0);
    QCOMPARE(p.Letters(), QStringLiteral("AABABBCCC"));
}

void TestBoard::checkColorCountGate_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("message"); // empty: no box

    // 36 cells that use A to E, one letter short of the six that a 6 x 6 board needs.
    const QString five = QStringLiteral("AAAAAB"
                                        "BBBBBC"
                                        "CCCCCD"
                                        "DDDDDE"
                                        "EEEEEA"
                                        "ABCDEA");
    // QString::arg replaces both occurrences of %2 in a single call, so msg(5, 6) ends in "6 are
    // required for this 6 x 6 board".
    const auto msg = [](int used, int n) {
        return QStringLiteral(
                   "You have used %1 different colors, %2 are required for this %2 x %2 board")
            .arg(used)
            .arg(n);
    };

    // Without an edit since the last save, load or resize nothing is counted at all.
    QTest::newRow("not modified, too few letters") << five << false << true << QString();
    // Nine letters where three are needed: the opposite mismatch to the row above, let through by
    // the same clear flag.
    QTest::newRow("not modified, too many letters") << "ABCDEFGHI" << false << true << QString();
    QTest::newRow("not modified, all spaces") << "         " << false << true << QString();

    QTest::newRow("6 x 6 with five letters") << five << true << false << msg(5, 6);
    // A, B, C and D are one too many for N = 3: the count must match N exactly, not merely reach
    // it.
    QTest::newRow("3 x 3 with four letters") << "AABCABDDA" << true << false << msg(4, 3);
    QTest::newRow("3 x 3 with one letter") << "BBBBBBBBB" << true << false << msg(1, 3);
    // Any N distinct letters pass, not only the first N, connected or not.
    QTest::newRow("3 x 3 with A, B, J") << "AJBJAJBBA" << true << true << QString();
    // Counting the whole cell text would make "B*" a fourth colour.
    QTest::newRow("starred B counts as B") << "AB*BCCAB*AC" << true << true << QString();
    QTest::newRow("stars on every cell") << "A*A*B*C*C*C*B*B*A*" << true << true << QString();
    QTest::newRow("one cell") << "A" << true << true << QString();
    QTest::newRow("one starred cell") << "G*" << true << true << QString();
    // Characters outside A to J are sections of their own.
    QTest::newRow("space is a colour") << "AB BA  AB" << true << true << QString();
    QTest::newRow("space makes a fourth colour") << "AB CA BCA" << true << false << msg(4, 3);
    QTest::newRow("letter beyond J is a colour") << "AKBKAKBBA" << true << true << QString();
    QTest::newRow("Z makes a fourth colour") << "ABZCABCCA" << true << false << msg(4, 3);
    // Folding the case would leave one letter where a 2 x 2 board needs two.
    QTest::newRow("lower case is not its capital") << "AaaA" << true << true << QString();
}

void TestBoard::checkColorCountGate()
{
    QFETCH(QString, board);
    QFETCH(bool, modified);
    QFETCH(bool, passes);
    QFETCH(QString, message);

    CaseFolder folder(smallCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(board);
    p.Modified() = modified;
    const QStringList cells = p.Cells();
    // A failing board opens one box per call and CheckColorCount is called twice, so two answers
    // are queued. Pending() at 0 later shows that both were used.
    if (!message.isEmpty())
        dialogs.Ok().Ok();

    // Called twice: nothing the first call does may change the second's answer.
    QCOMPARE(p.CheckColorCount(), passes);
    QCOMPARE(p.CheckColorCount(), passes);

    // The gate must leave the flag alone: if a rejected board lost its modified mark, the second
    // call would skip the count and let the board through.
    QCOMPARE(p.Modified(), modified);
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(dialogs.Pending(), 0);
    if (message.isEmpty()) {
        QCOMPARE(dialogs.shown.size(), 0);
        return;
    }
    QCOMPARE(dialogs.shown.size(), 2);
    for (const toolkit::BoxRequest& box : dialogs.shown) {
        QCOMPARE(box.kind, toolkit::BoxKind::Message);
        QCOMPARE(box.caption, QStringLiteral("Morvane"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.buttons, toolkit::MsgDlgButtons{toolkit::MsgDlgBtn::mbOK});
    }
}

MORVANE_TEST_MAIN(TestBoard)

#include "tst_board.moc"
