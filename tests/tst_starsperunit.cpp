// Boards of more than one star per row, column and section in the window: Ctrl+K and a new size
// change the count, the bar and the labels' descriptions name it.
#include "tests/support/boardinput.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/random.h"
#include "toolkit/spinedit.h"

#include "engine/generator.h"
#include "engine/search.h"

#include <QTest>

namespace {

// Cell (c, r) of a board of side n in section (c + 2r) mod n: nothing here needs a solution.
QString slanted(int n)
{
    QString cells;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            cells += QChar('A' + (c + 2 * r) % n);
    return cells;
}

QByteArray defaultCase(int n)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Stars"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + slanted(n)});
}

// 8 x 8, the smallest side of two stars, its sections its rows: two solutions, counted by hand.
const QString kRows8 = QStringLiteral("ABCDEFGH").repeated(8);
const QStringList kRows8Lines = {QStringLiteral("5,7 1,3 5,7 1,3 6,8 2,4 6,8 2,4"),
                                 QStringLiteral("2,4 6,8 2,4 6,8 1,3 5,7 1,3 5,7")};
// 10 x 10 with one solution, sections each one piece.
const QString kUnique10 =
    QStringLiteral("AAAABBBBBBAAAACBBDBBAAAACCCDDDAAECCCFFDFEEEGGGGFFFEEGGGGGGFFEEE"
                   "GGGGGFFEEEHHHGIIIEJJJHHHIIIJJJJHHHIII");

QByteArray casesOf(int n, const QString& cells, int k)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Stars"),
                     QStringLiteral("Starcount=%1").arg(n),
                     QStringLiteral("StarsPerUnit=%1").arg(k), QStringLiteral("Cells=") + cells});
}

QStringList listed(const Tflist& form)
{
    QStringList lines;
    for (int i = 0; i < form.ListBox1->Items().Count(); ++i)
        lines << form.ListBox1->Items().Strings(i);
    return lines;
}

const QString kCaseLine = QStringLiteral("Case: Default     Title: Stars");
const QString kTwo = QStringLiteral("2 stars per row, column and section");
const QString kOne = QStringLiteral("1 star per row, column and section");

void pressCtrlK(Tflist& form)
{
    QTest::keyClick(form.StringGrid2, Qt::Key_K, Qt::ControlModifier);
}

} // namespace

class TestStarsPerUnit : public QObject
{
    Q_OBJECT

  private slots:
    void ctrlKStepsThroughTheCountsTheSideHolds_data();
    void ctrlKStepsThroughTheCountsTheSideHolds();
    void ctrlKIsAChangeOfTheCase();
    void newSizeKeepsTheCountWhereItCan_data();
    void newSizeKeepsTheCountWhereItCan();
    void savedCountLoadsBack();
    void searchListsEachColumnsRows_data();
    void searchListsEachColumnsRows();
    void listStopsAtItsBound();
    void clickedLineShowsItsStars();
    void newBoardKeepsTheCount();
    void hintedStepsSolveTheBoard();
};

void TestStarsPerUnit::ctrlKStepsThroughTheCountsTheSideHolds_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("counts"); // after each press
    QTest::addColumn<QStringList>("bars");

    const QString two = kCaseLine + QStringLiteral("     ") + kTwo;
    const QString one = kCaseLine + QStringLiteral("     ") + kOne;
    QTest::newRow("10 x 10") << 10 << QList<int>{2, 1, 2} << QStringList{two, one, two};
    QTest::newRow("8 x 8, the smallest side of two")
        << 8 << QList<int>{2, 1} << QStringList{two, one};
    const QString only =
        QStringLiteral("A 7 x 7 board holds no more than one star per row, column and section.");
    QTest::newRow("7 x 7") << 7 << QList<int>{1, 1} << QStringList{only, only};
}

void TestStarsPerUnit::ctrlKStepsThroughTheCountsTheSideHolds()
{
    QFETCH(int, n);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, bars);

    CaseFolder folder(defaultCase(n));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    for (qsizetype i = 0; i < counts.size(); ++i) {
        pressCtrlK(form);
        QCOMPARE(p.StarsPerUnit(), counts[i]);
        QCOMPARE(form.MsgBar->Caption(), bars[i]);
        QCOMPARE(form.MsgBar->FontColor(), form.palette().color(QPalette::WindowText));
        QVERIFY(!form.MsgBar->FontBold());
        // A reader hears the count from the labels too, on a board of more than one star only.
        const QString description = counts[i] > 1 ? kTwo : QString();
        QCOMPARE(form.CaseLbl->accessibleDescription(), description);
        QCOMPARE(form.TitleLbl->accessibleDescription(), description);
    }
    QCOMPARE(p.Letters(), slanted(n));
    // A side that holds one star only leaves the board unchanged.
    QCOMPARE(p.Modified(), counts.front() > 1);
    QCOMPARE(dialogs.shown.size(), 0);
}

// Catches stars, crosses or lines of the old count surviving the change, an undo that brings
// them back, and a change that the save question would not offer to keep.
void TestStarsPerUnit::ctrlKIsAChangeOfTheCase()
{
    CaseFolder folder(defaultCase(10));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    ClickCell(form, 0, 0, Qt::RightButton);
    ClickCell(form, 5, 5, Qt::MiddleButton);
    form.ListBox1->Items().Add(QStringLiteral("2468013579"));
    QCOMPARE(p.Stars().size(), 1);
    QCOMPARE(p.Crosses().size(), 1);

    pressCtrlK(form);

    QCOMPARE(p.StarsPerUnit(), 2);
    QVERIFY(p.Stars().isEmpty());
    QVERIFY(p.Crosses().isEmpty());
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QVERIFY(p.Modified());
    QVERIFY(!p.ManualMode());
    QTest::keyClick(form.StringGrid2, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(p.Stars().isEmpty());
    QVERIFY(p.Crosses().isEmpty());
    QCOMPARE(p.StarsPerUnit(), 2);

    // The load after it first offers to save the changed board.
    dialogs.Answer(toolkit::ModalResult::mrCancel);
    p.LoadCase(QStringLiteral("Default"));
    QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Save current case first?")});
    QCOMPARE(p.StarsPerUnit(), 2);
    // Not saved, the one-star case comes back as it always shows.
    dialogs.Answer(toolkit::ModalResult::mrNo);
    p.LoadCase(QStringLiteral("Default"));
    QCOMPARE(p.StarsPerUnit(), 1);
    QCOMPARE(form.MsgBar->Caption(), kCaseLine);
    QCOMPARE(form.CaseLbl->accessibleDescription(), QString());
}

void TestStarsPerUnit::newSizeKeepsTheCountWhereItCan_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("bar"); // empty: the bar is left as it was

    QTest::newRow("9 x 9 holds two") << 9 << 2 << QString();
    QTest::newRow("7 x 7 holds one")
        << 7 << 1 << QStringLiteral("Case: Default     Title: Stars     ") + kOne;
}

void TestStarsPerUnit::newSizeKeepsTheCountWhereItCan()
{
    QFETCH(int, size);
    QFETCH(int, k);
    QFETCH(QString, bar);

    CaseFolder folder(defaultCase(10));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    pressCtrlK(form);
    p.Modified() = false; // no save question in the way
    const QString before = form.MsgBar->Caption();

    form.StarCountSpin->SetValue(size);

    QCOMPARE(p.StarCount(), size);
    QCOMPARE(p.StarsPerUnit(), k);
    QCOMPARE(form.MsgBar->Caption(), bar.isEmpty() ? before : bar);
    QCOMPARE(form.CaseLbl->accessibleDescription(), k > 1 ? kTwo : QString());
}

// Catches a save that drops the count or writes it where a one-star case has none, and a load
// that does not bring it back to the board, the bar and the labels.
void TestStarsPerUnit::savedCountLoadsBack()
{
    CaseFolder folder(defaultCase(10));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    pressCtrlK(form);
    dialogs.AnswerText(QStringLiteral("Two")).AnswerText(QStringLiteral("Two stars"));
    form.SaveBtn->click();
    const auto file = [](const QStringList& twoStars) {
        return IniLines(QStringList{QStringLiteral("[Default]"), QStringLiteral("Title=Stars"),
                                    QStringLiteral("Starcount=10"),
                                    QStringLiteral("Cells=") + slanted(10), QStringLiteral("[Two]"),
                                    QStringLiteral("Title=Two stars"),
                                    QStringLiteral("Starcount=10")} +
                        twoStars + QStringList{QStringLiteral("Cells=") + slanted(10)});
    };
    const QByteArray saved = file({QStringLiteral("StarsPerUnit=2")});
    QCOMPARE(folder.Read(), saved);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Two     Two stars     ") + kTwo);

    p.LoadCase(QStringLiteral("Default"));
    QCOMPARE(p.StarsPerUnit(), 1);
    p.LoadCase(QStringLiteral("Two"));
    QCOMPARE(p.StarsPerUnit(), 2);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: Two     Title: Two stars     ") + kTwo);
    QCOMPARE(form.TitleLbl->accessibleDescription(), kTwo);
    // Leaving the board puts the line back with four spaces, the count still in it.
    form.StringGrid2Exit(form.StringGrid2);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: Two    Title: Two stars    ") + kTwo);

    // Back to one star, saved again: the key goes.
    pressCtrlK(form);
    p.SaveCase();
    QCOMPARE(folder.Read(), file({}));
    QCOMPARE(dialogs.Pending(), 0);
}

void TestStarsPerUnit::searchListsEachColumnsRows_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QStringList>("lines"); // in any order
    QTest::addColumn<QString>("summary");

    QTest::newRow("rows of 8 x 8")
        << 8 << kRows8 << kRows8Lines << QStringLiteral(" 2 solutions found");
    // Rows 10 count two digits: a line that wrote "0" for them would be ambiguous.
    QTest::newRow("one solution") << 10 << kUnique10
                                  << QStringList{QStringLiteral(
                                         "5,7 1,3 8,10 4,6 2,9 5,7 2,9 4,6 8,10 1,3")}
                                  << QStringLiteral(" 1 solution found");
    // Four blocks of 4 x 4 cells cannot hold two stars a row.
    QTest::newRow("none") << 8
                          << QStringLiteral("AAAACCCC").repeated(4) +
                                 QStringLiteral("BBBBDDDD").repeated(4)
                          << QStringList{} << QStringLiteral("No solutions found");
}

// Catches the one-star lines or search used on a board of two stars, and a line that a reader
// could take two ways.
void TestStarsPerUnit::searchListsEachColumnsRows()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QStringList, lines);
    QFETCH(QString, summary);

    CaseFolder folder(casesOf(n, cells, 2));
    FakeDialogs dialogs;
    Tflist form;
    form.WirthBtn->click();
    QStringList got = listed(form);
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.takeLast(), summary);
    got.sort();
    lines.sort();
    QCOMPARE(got, lines);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestStarsPerUnit::listStopsAtItsBound()
{
    CaseFolder folder(casesOf(8, kRows8, 2));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.MostStarsLines() = 1;
    form.WirthBtn->click();
    const QStringList got = listed(form);
    QCOMPARE(got.size(), 2);
    QVERIFY(kRows8Lines.contains(got[0]));
    QCOMPARE(got[1], QStringLiteral(" 1 solution found; the board has more, the list stops there"));
}

// Catches a line of two stars a column shown as one digit a column, or stars in rows off by one.
void TestStarsPerUnit::clickedLineShowsItsStars()
{
    CaseFolder folder(casesOf(10, kUnique10, 2));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    toolkit::SetSleepForTesting([](int) {});
    form.WirthBtn->click();
    form.ListBox1->SetItemIndex(0);
    form.ListBox1Click(form.ListBox1);
    toolkit::SetSleepForTesting(nullptr);
    const QString line = QStringLiteral("5,7 1,3 8,10 4,6 2,9 5,7 2,9 4,6 8,10 1,3");
    QStringList stars;
    const QStringList columns = line.split(QLatin1Char(' '));
    for (int c = 0; c < 10; ++c)
        for (const QString& row : columns[c].split(QLatin1Char(',')))
            stars << QStringLiteral("%1,%2").arg(c).arg(row.toInt() - 1);
    QCOMPARE(p.Stars(), stars);
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("Program solution ") + line + QStringLiteral(" displayed"));
    QVERIFY(!p.ManualMode());
    QCOMPARE(dialogs.shown.size(), 0);
}

// Catches Ctrl+N falling back to a board of one star, or to a board that is not the one its
// name and title make again. Until a grade is chosen (tst_newboardgrades) it has none.
void TestStarsPerUnit::newBoardKeepsTheCount()
{
    CaseFolder folder(defaultCase(10));
    FakeDialogs dialogs;
    toolkit::SetSeedsForTesting([] { return std::uint64_t(77); });
    Tflist form;
    TflistProbe p(form);
    pressCtrlK(form);
    p.Modified() = false; // no save question in the way
    QTest::keyClick(form.StringGrid2, Qt::Key_N, Qt::ControlModifier);

    QCOMPARE(p.StarsPerUnit(), 2);
    const engine::Board shown = engine::ParseAnyBoard(10, p.Letters().toStdString(), 2).board;
    QCOMPARE(shown, engine::GenerateBoard(10, 77, 2).board);
    QCOMPARE(engine::CountSolutions(shown, 2), 1);
    QVERIFY(engine::SectionsConnected(shown));
    QCOMPARE(p.CaseName(), QStringLiteral("Random10-77"));
    const QString title = QStringLiteral("Generated 10 x 10, 2 stars, seed 77");
    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: Random10-77     Title: ") + title +
                                         QStringLiteral("     ") + kTwo);
    QVERIFY(p.Modified());

    toolkit::SetSeedsForTesting(nullptr);
}

// Catches hints that read a board of two stars as one of one ("This board has no solution"),
// and a last step that brings no congratulation because it counted N stars.
void TestStarsPerUnit::hintedStepsSolveTheBoard()
{
    CaseFolder folder(casesOf(10, kUnique10, 2));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QTest::keyClick(form.StringGrid2, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form.MsgBar->FontColor(), QColor(0, 128, 0)); // a step, nothing to mend
    dialogs.Ok();
    for (int step = 0; step < 200 && p.Stars().size() < 20; ++step)
        QTest::keyClick(form.StringGrid2, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Stars().size(), 20);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Congratulations!  You found a solution!"));
    QCOMPARE(dialogs.Texts(),
             QStringList{QStringLiteral("Congratulations!  You found a solution!")});
}

MORVANE_TEST_MAIN(TestStarsPerUnit)
#include "tst_starsperunit.moc"
