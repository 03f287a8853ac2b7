// Hand play: right and Shift clicks toggle stars, each toggle re-checks them all and reports in the
// bar, and the first toggle after the program set the board starts from a board without stars.
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include <QCursor>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

// Cell (c, r) holds section (2c + r) mod 5. Touching diagonal neighbours lie in different
// sections, and stars at rows 0, 2, 4, 1, 3 of columns 0 to 4 are a solution.
const QString kFive = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");
// Cell (c, r) holds (c + r) mod 5: a cell and its upper-right neighbour share a section.
const QString kRising = QStringLiteral("ABCDEBCDEACDEABDEABCEABCD");
// Cell (c, r) holds (c - r) mod 5: a cell and its upper-left neighbour share a section.
const QString kFalling = QStringLiteral("AEDCBBAEDCCBAEDDCBAEEDCBA");
// A 4 x 4 board with "H" beyond the fourth letter and the non-letters " " and "#" as sections.
// Stars at rows 1, 3, 0, 2 fall on H, " ", "#" and A.
const QString kOdd = QStringLiteral("AHBABAB #BAH AAB");

// 8 x 8, the smallest side that holds two stars per unit: the sections are the rows, or four
// blocks of 4 x 4 cells. kTwoStars are a solution of two stars per unit on kRows8.
const QString kRows8 = QStringLiteral("ABCDEFGH").repeated(8);
const QString kBlocks8 =
    QStringLiteral("AAAACCCC").repeated(4) + QStringLiteral("BBBBDDDD").repeated(4);
const QStringList kTwoStars = {"1,0", "3,0", "5,1", "7,1", "1,2", "3,2", "5,3", "7,3",
                               "0,4", "2,4", "4,5", "6,5", "0,6", "2,6", "4,7", "6,7"};

const QString kCongratulation = QStringLiteral("Congratulations!  You found a solution!");
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

QByteArray defaultCase(int n, const QString& cells)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Hand"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells});
}

QPoint cellOf(const QString& pair)
{
    const QStringList parts = pair.split(QLatin1Char(','));
    return QPoint(parts[0].toInt(), parts[1].toInt());
}

void rightClick(TflistProbe& p, Tflist& form, int col, int row)
{
    QTest::mouseClick(form.StringGrid2, Qt::RightButton, {}, p.CellCentre(col, row));
}

void fillList(Tflist& form)
{
    form.ListBox1->Items().Add(QStringLiteral("13524"));
    form.ListBox1->Items().Add(QStringLiteral(" 1 solution found"));
}

void showAndActivate(QWidget& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The scripted boxes, with something done while a box is open.
// The bar as it looked at one moment.
struct Bar
{
    QString text;
    QColor colour;
    bool bold = false;
};

Bar barOf(const Tflist& form)
{
    return {form.MsgBar->Caption(), form.MsgBar->FontColor(), form.MsgBar->FontBold()};
}

} // namespace

class TestHandPlay : public QObject
{
    Q_OBJECT

  private slots:
    void checkReportsFirstBrokenRuleOrProgress_data();
    void checkReportsFirstBrokenRuleOrProgress();
    void cellsBeyondTheBoardAreNotChecked();

    void firstToggleStartsFromBoardWithoutStars_data();
    void firstToggleStartsFromBoardWithoutStars();
    void searchLeavesHandStarsAndHandMode();
    void releaseOutsideBoardOnlyClears_data();
    void releaseOutsideBoardOnlyClears();
    void congratulationStaysWhileItsBoxHasTheFocus();
};

void TestHandPlay::checkReportsFirstBrokenRuleOrProgress_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QStringList>("toggles"); // right clicks on "col,row", counted from 0
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("k"); // stars per row, column and section

    const auto broken = [](const char* name, const QString& board, const QStringList& toggles,
                           const QString& text, int k = 1) {
        QTest::newRow(name) << board << toggles << text << kMaroon << true << k;
    };
    const auto fine = [](const char* name, const QString& board, const QStringList& toggles,
                         const QString& text, int k = 1) {
        QTest::newRow(name) << board << toggles << text << kGreen << false << k;
    };
    const auto solved = [](const char* name, const QString& board, const QStringList& toggles,
                           int k = 1) {
        QTest::newRow(name) << board << toggles << kCongratulation << kGreen << true << k;
    };

    broken("two in one column", kFive, {"2,1", "2,4"}, "Multiple stars found in column 3");
    broken("two in one row", kFive, {"0,2", "3,2"}, "Multiple stars found in row 3");
    // Row 1 is broken at (3, 0), but column 2 at (1, 4) comes first in column-major order.
    broken("first break in column order", kFive, {"0,0", "3,0", "1,2", "1,4"},
           "Multiple stars found in column 2");
    // Found from the lower star: here the earlier one in the scan, with its neighbour up right.
    broken("upper star to the right", kFive, {"0,3", "1,2"},
           "Disgonally adjacent star above col 1, row 4");
    broken("upper star to the left", kFive, {"0,2", "1,3"},
           "Disgonally adjacent star above col 2, row 4");
    broken("one section, upper star to the right", kRising, {"0,3", "1,2"},
           "Disgonally adjacent star above col 1, row 4");
    // The section test runs before the diagonal test at the later star.
    broken("one section, upper star to the left", kFalling, {"0,2", "1,3"},
           "Repeated star for color at col 2, row 4");
    // Both "A"; the later one in column-major order is reported, not the lower one.
    broken("two in one section", kFive, {"1,3", "2,1"}, "Repeated star for color at col 3, row 2");
    broken("letter beyond N repeated", kOdd, {"0,1", "2,3"},
           "Repeated star for color at col 3, row 4");
    broken("blank repeated", kOdd, {"1,3", "3,0"}, "Repeated star for color at col 4, row 1");

    fine("one star", kFive, {"0,0"}, "1 Star placed OK so far.");
    fine("two stars", kFive, {"0,0", "1,2"}, "2 Stars placed OK so far.");
    fine("last star taken away", kFive, {"0,0", "0,0"}, "0 Stars placed OK so far.");
    // Catches maroon bold left over from the broken rule before.
    fine("broken rule mended", kFive, {"0,0", "0,3", "0,3"}, "1 Star placed OK so far.");
    fine("four of five", kFive, {"0,0", "1,2", "2,4", "3,1"}, "4 Stars placed OK so far.");

    solved("solution", kFive, {"0,0", "1,2", "2,4", "3,1", "4,3"});
    solved("solution placed in another order", kFive, {"4,3", "2,4", "0,0", "3,1", "1,2"});
    solved("one cell", "A", {"0,0"});
    // "H", " " and "#" are three sections, not one.
    solved("letter beyond N and non-letters", kOdd, {"0,1", "1,3", "2,0", "3,2"});

    // Two stars per unit: a unit breaks at its third star, and stars that touch side by side
    // are a rule of their own, since a row or a column may now hold two.
    broken("k=2: three in one column", kRows8, {"1,0", "1,2", "1,4"},
           "More than 2 stars in column 2", 2);
    broken("k=2: three in one row", kRows8, {"0,0", "4,0", "2,0"}, "More than 2 stars in row 1", 2);
    broken("k=2: three in one section", kBlocks8, {"0,0", "0,2", "2,0"},
           "More than 2 stars in the section of col 3, row 1", 2);
    broken("k=2: diagonal neighbours", kRows8, {"1,0", "0,1"},
           "The star at col 1, row 2 touches a star diagonally above it", 2);
    broken("k=2: one above the other", kRows8, {"0,0", "0,1"},
           "The star at col 1, row 2 touches the star above it or to its left", 2);
    broken("k=2: side by side", kRows8, {"0,0", "1,0"},
           "The star at col 2, row 1 touches the star above it or to its left", 2);
    fine("k=2: two in one column", kRows8, {"1,0", "1,2"}, "2 Stars placed OK so far.", 2);
    // Catches the congratulation coming at N stars instead of N x k.
    fine("k=2: N stars", kRows8, kTwoStars.mid(0, 8), "8 Stars placed OK so far.", 2);
    solved("k=2: solution", kRows8, kTwoStars, 2);
}

void TestHandPlay::checkReportsFirstBrokenRuleOrProgress()
{
    QFETCH(QString, board);
    QFETCH(QStringList, toggles);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(int, k);

    // The case at the board's size, so the board is fitted to its cells.
    int n = 1;
    while (n * n < board.size())
        ++n;
    CaseFolder folder(defaultCase(n, board));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(board);
    p.StarsPerUnit() = k;
    QList<Bar> barAtBox;
    dialogs.OnShow = [&](const toolkit::BoxRequest&) { barAtBox << barOf(form); };
    const bool solution = text == kCongratulation;
    if (solution)
        dialogs.Ok();

    QSet<QString> expectedStars;
    for (const QString& toggle : toggles) {
        const QPoint cell = cellOf(toggle);
        rightClick(p, form, cell.x(), cell.y());
        if (expectedStars.contains(toggle))
            expectedStars.remove(toggle);
        else
            expectedStars.insert(toggle);
    }

    QCOMPARE(form.MsgBar->Caption(), text);
    QCOMPARE(form.MsgBar->FontColor(), colour);
    QCOMPARE(form.MsgBar->FontBold(), bold);
    // A broken rule leaves the offending star on the board for the user to take away.
    QStringList stars = p.Stars();
    QCOMPARE(QSet<QString>(stars.begin(), stars.end()), expectedStars);
    QVERIFY(p.ManualMode());
    QCOMPARE(p.Letters(), board);
    QVERIFY(!p.Modified());
    QCOMPARE(dialogs.Pending(), 0);
    if (!solution) {
        QCOMPARE(dialogs.shown.size(), 0);
        return;
    }
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, toolkit::BoxKind::Message);
    QCOMPARE(dialogs.shown[0].caption, toolkit::ApplicationTitle());
    QCOMPARE(dialogs.shown[0].text, kCongratulation);
    // The bar already says it, in green bold, while the box is open.
    QCOMPARE(barAtBox[0].text, kCongratulation);
    QCOMPARE(barAtBox[0].colour, kGreen);
    QVERIFY(barAtBox[0].bold);
}

void TestHandPlay::cellsBeyondTheBoardAreNotChecked()
{
    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.ManualMode() = true;
    // A star left in the grid's store beyond the board, as a shrunk board can leave one: it sits
    // up to the right of cell (4, 1).
    form.StringGrid2->SetCells(5, 0, QStringLiteral("A*"));

    rightClick(p, form, 4, 1);

    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("1 Star placed OK so far."));
    QCOMPARE(form.MsgBar->FontColor(), kGreen);
}

void TestHandPlay::firstToggleStartsFromBoardWithoutStars_data()
{
    QTest::addColumn<QString>("after"); // what last set the board: "load", "paint", "solution"
    QTest::addColumn<bool>("ownStar");  // for a shown solution: click one of its stars

    QTest::newRow("after a load") << "load" << false;
    QTest::newRow("after a paint") << "paint" << false;
    QTest::newRow("after a shown solution") << "solution" << false;
    // That star is cleared with the others, then the toggle gives it back: alone.
    QTest::newRow("on a star of a shown solution") << "solution" << true;
}

void TestHandPlay::firstToggleStartsFromBoardWithoutStars()
{
    QFETCH(QString, after);
    QFETCH(bool, ownStar);

    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    toolkit::SetSleepForTesting([](int) {});
    // Hand stars first, so that whatever follows has to end hand mode itself.
    rightClick(p, form, 3, 3);
    QVERIFY(p.ManualMode());

    QPoint clicked(4, 0);
    if (after == QLatin1String("load")) {
        p.LoadCase(QStringLiteral("Default"));
        ProgramStar(form, 2, 2);
        fillList(form);
    } else if (after == QLatin1String("paint")) {
        QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {},
                          form.ColorGrid->CellRect(0, 1).center() + QPoint(2, 2));
        dialogs.Answer(toolkit::ModalResult::mrYes); // the hand star goes
        const QPoint centre = p.CellCentre(1, 1);
        QCursor::setPos(form.StringGrid2->mapToGlobal(centre));
        QTest::mouseClick(form.StringGrid2, Qt::LeftButton, {}, centre);
        QCOMPARE(form.StringGrid2->Cells(1, 1), QStringLiteral("B"));
        ProgramStar(form, 2, 2);
        fillList(form);
    } else {
        form.WirthBtn->click();
        dialogs.Answer(toolkit::ModalResult::mrYes); // the hand star goes
        form.ListBox1->SetItemIndex(0);
        form.ListBox1Click(form.ListBox1);
        QCOMPARE(p.CountStars(), 5);
        if (ownStar)
            clicked = cellOf(p.Stars().at(2));
    }
    QVERIFY(!p.ManualMode());
    QVERIFY(form.ListBox1->Items().Count() > 0);

    rightClick(p, form, clicked.x(), clicked.y());
    toolkit::SetSleepForTesting(nullptr);

    QCOMPARE(p.Stars(), QStringList{QStringLiteral("%1,%2").arg(clicked.x()).arg(clicked.y())});
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QVERIFY(p.ManualMode());
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("1 Star placed OK so far."));
    QCOMPARE(form.MsgBar->FontColor(), kGreen);
    QVERIFY(!form.MsgBar->FontBold());
    QCOMPARE(dialogs.Pending(), 0);
}

void TestHandPlay::searchLeavesHandStarsAndHandMode()
{
    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    rightClick(p, form, 0, 0);
    rightClick(p, form, 1, 2);

    form.WirthBtn->click();

    const int lines = form.ListBox1->Items().Count();
    QVERIFY(lines > 1);
    QCOMPARE(p.Stars(), (QStringList{"0,0", "1,2"}));
    QVERIFY(p.ManualMode());

    // Still in hand mode: the next toggle keeps both stars and the new list.
    rightClick(p, form, 2, 4);
    QCOMPARE(p.Stars(), (QStringList{"0,0", "1,2", "2,4"}));
    QCOMPARE(form.ListBox1->Items().Count(), lines);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("3 Stars placed OK so far."));
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestHandPlay::releaseOutsideBoardOnlyClears_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");

    QTest::newRow("left with Shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
}

void TestHandPlay::releaseOutsideBoardOnlyClears()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);

    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    ProgramStar(form, 0, 0);
    ProgramStar(form, 1, 2);
    fillList(form);
    SetBar(form, QStringLiteral("Program solution 13524 displayed"), Qt::black, false);

    const QPoint outside(p.CellCentre(4, 4).x() + 40, p.CellCentre(4, 4).y());
    QVERIFY(!form.StringGrid2->rect().contains(outside));
    QTest::mousePress(form.StringGrid2, button, mods, p.CellCentre(4, 4));
    QCursor::setPos(form.StringGrid2->mapToGlobal(outside));
    QTest::mouseRelease(form.StringGrid2, button, mods, outside);

    // The clearing and hand mode come before the point is looked at; no cell, no check.
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QVERIFY(p.ManualMode());
    QCOMPARE(p.Letters(), kFive);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Program solution 13524 displayed"));
    QCOMPARE(form.MsgBar->FontColor(), QColor(Qt::black));
    QVERIFY(!form.MsgBar->FontBold());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestHandPlay::congratulationStaysWhileItsBoxHasTheFocus()
{
    CaseFolder folder(defaultCase(1, QStringLiteral("A")));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    showAndActivate(form);
    // A box is a window of its own: while it is open the main window is not active.
    dialogs.OnShow = [&](const toolkit::BoxRequest&) {
        QWidget box;
        box.resize(200, 100);
        showAndActivate(box);
    };
    dialogs.Ok();

    const QPoint centre = p.CellCentre(0, 0);
    QTest::mousePress(form.StringGrid2, Qt::RightButton, {}, centre);
    QVERIFY(form.StringGrid2->hasFocus()); // any button's press focuses the board
    QTest::mouseRelease(form.StringGrid2, Qt::RightButton, {}, centre);

    QCOMPARE(dialogs.Texts(), QStringList{kCongratulation});
    // Another window taking the focus is not leaving the board: the bar keeps its news.
    QCOMPARE(form.MsgBar->Caption(), kCongratulation);
    QCOMPARE(form.MsgBar->FontColor(), kGreen);
    QVERIFY(form.MsgBar->FontBold());
}

MORVANE_TEST_MAIN(TestHandPlay)

#include "tst_handplay.moc"
