// Painting sections by hand: choosing a colour in the palette, what each mouse release on the
// board does, the left click that paints a cell, and what leaving the board re-checks.
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "sharing/sectioncolors.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/shape.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QCursor>
#include <QTest>

#include <functional>

using sharing::SectionColors;

namespace {

// Cell (c, r) holds section (2c + r) mod 5: five sections of five cells, and no column reads
// the same as the row of its number. Cell (1, 1) is "D".
const QString kFive = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");

QByteArray defaultCase(int n, const QString& cells)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Small"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells});
}

// An n x n board whose sections are its rows.
QString rowsBoard(int n)
{
    return QStringLiteral("ABCDEFGHIJ").left(n).repeated(n);
}

const QString kCaseLine = QStringLiteral("Case: Default    Title: Small");
const QString kQuestion =
    QStringLiteral("You have manually added stars which will be erased. Continue?");
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

void showAndActivate(QWidget& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The centre of palette row r in the palette's widget pixels: its cells are placed inside a
// 2-pixel border.
QPoint paletteRow(const Tflist& form, int r)
{
    return form.ColorGrid->CellRect(0, r).center() + QPoint(2, 2);
}

void choosePaletteRow(Tflist& form, int r)
{
    QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {}, paletteRow(form, r));
}

// A press at `pressAt` and a release at `releaseAt`, both in the board's pixels, with the
// pointer where the release happens, as a real mouse would leave it.
void pressAndRelease(Tflist& form, QPoint pressAt, QPoint releaseAt,
                     Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(form.StringGrid2, button, mods, pressAt);
    QCursor::setPos(form.StringGrid2->mapToGlobal(releaseAt));
    QTest::mouseRelease(form.StringGrid2, button, mods, releaseAt);
}

void clickCell(Tflist& form, TflistProbe& p, int col, int row,
               Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    const QPoint centre = p.CellCentre(col, row);
    pressAndRelease(form, centre, centre, button, mods);
}

// A point left of the board, outside it.
QPoint outsideBoard()
{
    return QPoint(-20, 10);
}

void fillList(Tflist& form)
{
    form.ListBox1->Items().Add(QStringLiteral("13524"));
    form.ListBox1->Items().Add(QStringLiteral(" 1 solution found"));
}

QStringList listLines(const Tflist& form)
{
    QStringList lines;
    for (int i = 0; i < form.ListBox1->Items().Count(); ++i)
        lines << form.ListBox1->Items().Strings(i);
    return lines;
}

// The scripted boxes, with something done while a box is open.
enum Outcome
{
    Paint,
    Toggle,
    Cross
};

} // namespace

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestPainting : public QObject
{
    Q_OBJECT

  private slots:
    void paletteClickChoosesRowColour_data();
    void paletteClickChoosesRowColour();
    void paletteArrowKeysChooseColour();

    void releaseDispatchesOnButtonAndShift_data();
    void releaseDispatchesOnButtonAndShift();

    void leftClickClearsThenPaints_data();
    void leftClickClearsThenPaints();
    void paintsCellUnderPointerAtReleaseNotAfterQuestion();
    void chosenRowBeyondSmallerBoardStillPaints();

    void leavingBoardRechecksColoursAndRestoresCaseLine_data();
    void leavingBoardRechecksColoursAndRestoresCaseLine();
};

void TestPainting::paletteClickChoosesRowColour_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("before"); // a row chosen first, -1 for none
    QTest::addColumn<int>("row");

    QTest::newRow("first row, nothing chosen yet") << 5 << -1 << 0;
    QTest::newRow("middle row replaces an earlier choice") << 5 << 4 << 2;
    QTest::newRow("last row of five") << 5 << -1 << 4;
    // Catches a palette cell misread by the border's offset at the far end of the column.
    QTest::newRow("last row of ten") << 10 << 0 << 9;
    QTest::newRow("same row again") << 5 << 3 << 3;
}

void TestPainting::paletteClickChoosesRowColour()
{
    QFETCH(int, n);
    QFETCH(int, before);
    QFETCH(int, row);

    CaseFolder folder(defaultCase(n, rowsBoard(n)));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    if (before >= 0)
        choosePaletteRow(form, before);
    ProgramStar(form, 1, 0);
    fillList(form);
    SetBar(form, QStringLiteral("Multiple stars found in row 2"), kMaroon, true);
    const QStringList cells = p.Cells();

    choosePaletteRow(form, row);

    QCOMPARE(form.ColorGrid->Row(), row);
    QCOMPARE(form.CurrentColor->BrushColor(), QColor(SectionColors[static_cast<size_t>(row)]));
    QCOMPARE(form.CurrentColor->Tag, row);
    // Nothing else changes: board, bar, list and the form's marks.
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Multiple stars found in row 2"));
    QCOMPARE(form.MsgBar->FontColor(), kMaroon);
    QVERIFY(form.MsgBar->FontBold());
    QCOMPARE(listLines(form).size(), 2);
    QVERIFY(!p.Modified());
    QVERIFY(!p.ManualMode());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestPainting::paletteArrowKeysChooseColour()
{
    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    showAndActivate(form);
    form.ColorGrid->setFocus();
    QVERIFY(form.ColorGrid->hasFocus());
    const QStringList cells = p.Cells();

    const auto expectChosen = [&](int row) {
        QCOMPARE(form.CurrentColor->Tag, row);
        if (row >= 0)
            QCOMPARE(form.CurrentColor->BrushColor(),
                     QColor(SectionColors[static_cast<size_t>(row)]));
    };

    // At the top the current cell cannot move, so nothing is chosen yet.
    QTest::keyClick(form.ColorGrid, Qt::Key_Up);
    expectChosen(-1);
    QTest::keyClick(form.ColorGrid, Qt::Key_Down);
    expectChosen(1);
    QTest::keyClick(form.ColorGrid, Qt::Key_Down);
    expectChosen(2);
    QTest::keyClick(form.ColorGrid, Qt::Key_Up);
    expectChosen(1);
    QTest::keyClick(form.ColorGrid, Qt::Key_Up);
    expectChosen(0);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(form.ColorGrid, Qt::Key_Down);
    expectChosen(4);
    // The palette has N rows; the last one stays chosen.
    QTest::keyClick(form.ColorGrid, Qt::Key_Down);
    expectChosen(4);

    QCOMPARE(p.Cells(), cells);
    QVERIFY(!p.Modified());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestPainting::releaseDispatchesOnButtonAndShift_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("outcome");

    const Qt::KeyboardModifiers none;
    QTest::newRow("left") << Qt::LeftButton << none << int(Paint);
    // Only Shift decides; Ctrl and Alt are not looked at.
    QTest::newRow("left + Ctrl") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << int(Paint);
    QTest::newRow("left + Alt") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier)
                                << int(Paint);
    QTest::newRow("left + Shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << int(Toggle);
    QTest::newRow("left + Shift + Ctrl")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
        << int(Toggle);
    QTest::newRow("right") << Qt::RightButton << none << int(Toggle);
    QTest::newRow("right + Shift")
        << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Toggle);
    QTest::newRow("right + Ctrl") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier)
                                  << int(Toggle);
    QTest::newRow("middle") << Qt::MiddleButton << none << int(Cross);
    QTest::newRow("middle + Ctrl")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier) << int(Cross);
    QTest::newRow("middle + Shift")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Toggle);
}

void TestPainting::releaseDispatchesOnButtonAndShift()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, outcome);

    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    choosePaletteRow(form, 0); // "A"; cell (1, 1) is "D"
    ProgramStar(form, 4, 4);
    fillList(form);
    SetBar(form, QStringLiteral("Message Area"), kMaroon, false);

    clickCell(form, p, 1, 1, button, mods);

    QCOMPARE(dialogs.shown.size(), 0);
    switch (outcome) {
    case Paint:
        QCOMPARE(form.StringGrid2->Cells(1, 1), QStringLiteral("A"));
        QCOMPARE(p.Stars(), QStringList());
        QCOMPARE(listLines(form), QStringList());
        QVERIFY(p.Modified());
        QVERIFY(!p.ManualMode());
        QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Message Area"));
        break;
    case Toggle:
        // The first toggle takes the program's star away before it adds the user's.
        QCOMPARE(form.StringGrid2->Cells(1, 1), QStringLiteral("D*"));
        QCOMPARE(p.Stars(), QStringList{"1,1"});
        QCOMPARE(listLines(form), QStringList());
        QVERIFY(!p.Modified());
        QVERIFY(p.ManualMode());
        QCOMPARE(form.MsgBar->Caption(), QStringLiteral("1 Star placed OK so far."));
        break;
    default:
        // A cross is hand play too: the program's star and the list go first.
        QCOMPARE(p.Letters(), kFive);
        QCOMPARE(p.Stars(), QStringList());
        QCOMPARE(p.Crosses(), QStringList{"1,1"});
        QCOMPARE(listLines(form), QStringList());
        QVERIFY(!p.Modified());
        QVERIFY(p.ManualMode());
        QCOMPARE(form.MsgBar->Caption(), QStringLiteral("0 Stars placed OK so far."));
        break;
    }
}

void TestPainting::leftClickClearsThenPaints_data()
{
    QTest::addColumn<QString>("stars"); // "shown", "hand" or "hand, taken away"
    QTest::addColumn<int>("row");       // palette row chosen, -1 for none
    QTest::addColumn<bool>("outside");  // released outside the board
    QTest::addColumn<int>("answer");    // to the question; -1: no question comes
    QTest::addColumn<QString>("cell");  // cell (1, 1) afterwards; it starts as "D"
    QTest::addColumn<bool>("goesAhead");
    QTest::addColumn<bool>("modified");

    const int yes = int(toolkit::ModalResult::mrYes);
    const int no = int(toolkit::ModalResult::mrNo);
    // A solution the program showed is cleared without a question.
    QTest::newRow("shown stars, colour chosen")
        << "shown" << 2 << false << -1 << "C" << true << true;
    QTest::newRow("shown stars, no colour chosen")
        << "shown" << -1 << false << -1 << "D" << true << false;
    QTest::newRow("shown stars, released outside")
        << "shown" << 2 << true << -1 << "D" << true << false;
    QTest::newRow("hand stars, Yes") << "hand" << 2 << false << yes << "C" << true << true;
    QTest::newRow("hand stars, No") << "hand" << 2 << false << no << "D" << false << false;
    QTest::newRow("hand stars, Yes, no colour chosen")
        << "hand" << -1 << false << yes << "D" << true << false;
    QTest::newRow("hand stars, Yes, released outside")
        << "hand" << 2 << true << yes << "D" << true << false;
    // Hand mode with every star taken away again: there is nothing to lose, so no question.
    QTest::newRow("hand mode, no star left")
        << "hand, taken away" << 2 << false << -1 << "C" << true << true;
    // Writing the letter a cell already has is still an edit.
    QTest::newRow("cell already has the letter")
        << "shown" << 3 << false << -1 << "D" << true << true;
}

void TestPainting::leftClickClearsThenPaints()
{
    QFETCH(QString, stars);
    QFETCH(int, row);
    QFETCH(bool, outside);
    QFETCH(int, answer);
    QFETCH(QString, cell);
    QFETCH(bool, goesAhead);
    QFETCH(bool, modified);

    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    if (row >= 0)
        choosePaletteRow(form, row);
    if (stars == QLatin1String("shown")) {
        ProgramStar(form, 4, 4);
    } else {
        clickCell(form, p, 4, 4, Qt::RightButton);
        if (stars == QLatin1String("hand, taken away"))
            clickCell(form, p, 4, 4, Qt::RightButton);
    }
    fillList(form);
    const QStringList starsBefore = p.Stars();
    const bool manualBefore = p.ManualMode();
    const QString barBefore = form.MsgBar->Caption();
    if (answer >= 0)
        dialogs.Answer(toolkit::ModalResult(answer));

    if (outside)
        pressAndRelease(form, p.CellCentre(1, 1), outsideBoard());
    else
        clickCell(form, p, 1, 1);

    QCOMPARE(dialogs.Pending(), 0);
    if (answer >= 0) {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, toolkit::BoxKind::Confirmation);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(dialogs.shown[0].text, kQuestion);
        QCOMPARE(dialogs.shown[0].buttons,
                 (toolkit::MsgDlgButtons{toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo}));
    } else {
        QCOMPARE(dialogs.shown.size(), 0);
    }
    // The whole text is the letter: no star, nothing of the old text left.
    QCOMPARE(form.StringGrid2->Cells(1, 1), cell);
    QString letters = kFive;
    letters[1 * 5 + 1] = cell.at(0);
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.Stars(), goesAhead ? QStringList() : starsBefore);
    QCOMPARE(listLines(form).size(), goesAhead ? 0 : 2);
    QCOMPARE(p.ManualMode(), goesAhead ? false : manualBefore);
    QCOMPARE(p.Modified(), modified);
    QCOMPARE(form.MsgBar->Caption(), barBefore);
}

void TestPainting::paintsCellUnderPointerAtReleaseNotAfterQuestion()
{
    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    choosePaletteRow(form, 2); // "C"
    clickCell(form, p, 4, 4, Qt::RightButton);
    // The user moves the pointer onto another cell to answer the question.
    dialogs.OnShow = [&](const toolkit::BoxRequest&) {
        QCursor::setPos(form.StringGrid2->mapToGlobal(p.CellCentre(3, 0)));
    };
    dialogs.Answer(toolkit::ModalResult::mrYes);

    clickCell(form, p, 1, 1);

    QCOMPARE(dialogs.Texts(), QStringList{kQuestion});
    QCOMPARE(form.StringGrid2->Cells(1, 1), QStringLiteral("C"));
    QCOMPARE(form.StringGrid2->Cells(3, 0), QStringLiteral("B"));
    QCOMPARE(p.Stars(), QStringList());
    QVERIFY(p.Modified());
}

void TestPainting::chosenRowBeyondSmallerBoardStillPaints()
{
    CaseFolder folder(defaultCase(8, rowsBoard(8)));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    choosePaletteRow(form, 7); // "H"

    form.StarCountSpin->SetValue(5); // an unmodified board: no question

    QCOMPARE(form.ColorGrid->RowCount(), 5);
    // The swatch keeps the colour the palette no longer shows.
    QCOMPARE(form.CurrentColor->Tag, 7);
    QCOMPARE(form.CurrentColor->BrushColor(), QColor(SectionColors[7]));

    clickCell(form, p, 2, 3);

    QCOMPARE(form.StringGrid2->Cells(2, 3), QStringLiteral("H"));
    QCOMPARE(p.Letters(), QStringLiteral("ABCDEABCDEABCHEABCDEABCDE"));
    QVERIFY(p.Modified());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestPainting::leavingBoardRechecksColoursAndRestoresCaseLine_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("message"); // the colour-count box, empty for none

    const QString four = QStringLiteral("AAAAABBBBBCCCCCDDDDDDDDDD");
    QTest::newRow("four colours of five, maroon bold")
        << four << true << kMaroon << true
        << "You have used 4 different colors, 5 are required for this 5 x 5 board";
    QTest::newRow("five colours, green regular") << kFive << true << kGreen << false << QString();
    // Without an edit the count is not looked at.
    QTest::newRow("not modified, four colours, green bold")
        << four << false << kGreen << true << QString();
}

void TestPainting::leavingBoardRechecksColoursAndRestoresCaseLine()
{
    QFETCH(QString, board);
    QFETCH(bool, modified);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(QString, message);

    CaseFolder folder(defaultCase(5, kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    showAndActivate(form);
    p.SetBoard(board);
    p.Modified() = modified;
    SetBar(form, QStringLiteral("Multiple stars found in row 2"), colour, bold);
    if (!message.isEmpty())
        dialogs.Ok().Ok();

    // Twice: the check comes each time the focus leaves the board.
    for (int i = 0; i < 2; ++i) {
        form.StringGrid2->setFocus();
        QVERIFY(form.StringGrid2->hasFocus());
        choosePaletteRow(form, i);
        QVERIFY(form.ColorGrid->hasFocus());
        QCOMPARE(dialogs.shown.size(), message.isEmpty() ? 0 : i + 1);
        // Four spaces, and the bar's colour and style as they were.
        QCOMPARE(form.MsgBar->Caption(), kCaseLine);
        QCOMPARE(form.MsgBar->FontColor(), colour);
        QCOMPARE(form.MsgBar->FontBold(), bold);
        form.MsgBar->SetCaption(QStringLiteral("Multiple stars found in row 2"));
    }
    QCOMPARE(dialogs.Pending(), 0);
    for (const toolkit::BoxRequest& box : dialogs.shown) {
        QCOMPARE(box.kind, toolkit::BoxKind::Message);
        QCOMPARE(box.text, message);
    }
    QCOMPARE(p.Modified(), modified);
}

MORVANE_TEST_MAIN(TestPainting)

#include "tst_painting.moc"
