// The window's keys: the board's cursor with Space, Enter and S acting as the clicks do, undo and
// redo with what empties their history, the section letters, the list of keys, where the keys
// act at all, and that a user of the mouse alone sees the window exactly as without them.
#include "sharing/sectioncolors.h"
#include "tests/support/boardinput.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "engine/board.h"
#include "engine/generator.h"
#include "engine/logic.h"
#include "engine/search.h"
#include "play/history.h"
#include "play/keytable.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/random.h"
#include "toolkit/shape.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include "toolkit/combobox.h"
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

using sharing::LetterColor;
using sharing::SectionColor;

namespace {

// Cell (c, r) holds section (2c + r) mod 5; stars at rows 0, 2, 4, 1, 3 of columns 0 to 4 are
// the first of its five solutions. No column reads the same as the row of its number.
const QString kFive = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");
const QString kCaseLine = QStringLiteral("Case: Default     Title: Keys");
const QColor kGreen(0, 128, 0);
const QColor kMaroon(128, 0, 0);

QByteArray defaultCase(const QString& cells = kFive, int n = 5)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Keys"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells,
                     QStringLiteral("[Other]"), QStringLiteral("Title=Other"),
                     QStringLiteral("Starcount=5"), QStringLiteral("Cells=") + cells});
}

QImage render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void choosePaletteRow(Tflist& form, int r)
{
    QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {},
                      form.ColorGrid->CellRect(0, r).center() + QPoint(2, 2));
}

void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers mods = {})
{
    QTest::keyClick(to, k, mods);
}

// A cell of a grid in the grid widget's own pixels: the palette's lie inside its border. Cells
// are 32 pixels at 144 pixels per inch and scale with the display.
QRect cellRect(const toolkit::StringGrid* grid, int c, int r)
{
    return grid->CellRect(c, r).translated((grid->width() - grid->ClientWidth()) / 2,
                                           (grid->height() - grid->ClientHeight()) / 2);
}

// A figure of a 32-pixel cell on this cell.
int scaled(const QRect& cell, int pixels)
{
    return pixels * cell.height() / 32;
}

// The board's cell at (col, row), whatever N.
QRect boardCell(const Tflist& form, QPoint at)
{
    return cellRect(form.StringGrid2, at.x(), at.y());
}

// The cells that show the cursor's frame: a pixel just inside the gray edge, lower down the
// cell's left side, that is not the section's colour.
QList<QPoint> cursorCells(const QImage& board, const Tflist& form, const TflistProbe& p)
{
    QList<QPoint> found;
    const QStringList cells = p.Cells();
    const int n = static_cast<int>(std::lround(std::sqrt(cells.size())));
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const QRect cell = boardCell(form, {c, r});
            const QRgb pixel = board.pixel(cell.left() + std::max(1, scaled(cell, 1)),
                                           cell.top() + scaled(cell, 20)) &
                               RGB_MASK;
            if (pixel != (SectionColor(cells[c * n + r].at(0)).rgb() & RGB_MASK))
                found << QPoint(c, r);
        }
    return found;
}

// Each unstarred cell inside its edge in its own colour only: no cursor, no letter.
QString plainCellsMismatch(const QImage& board, const Tflist& form, const TflistProbe& p)
{
    const QStringList cells = p.Cells();
    const int n = static_cast<int>(std::lround(std::sqrt(cells.size())));
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (cells[c * n + r].size() != 1)
                continue;
            const QRgb want = SectionColor(cells[c * n + r].at(0)).rgb() & RGB_MASK;
            const QRect cell = boardCell(form, {c, r});
            for (int y = 1; y < cell.height() - 1; ++y)
                for (int x = 1; x < cell.width() - 1; ++x)
                    if ((board.pixel(cell.topLeft() + QPoint(x, y)) & RGB_MASK) != want)
                        return QStringLiteral("cell (%1, %2) has a foreign pixel at (%3, %4)")
                            .arg(c)
                            .arg(r)
                            .arg(x)
                            .arg(y);
        }
    return {};
}

// Each palette row inside its outline in its own colour only, as far as the palette shows it.
QString plainPaletteMismatch(const QImage& palette, const Tflist& form)
{
    const int shownRight = (form.ColorGrid->width() + form.ColorGrid->ClientWidth()) / 2 - 1;
    for (int r = 0; r < form.ColorGrid->RowCount(); ++r) {
        const QRect cell = cellRect(form.ColorGrid, 0, r);
        const QRgb want = SectionColor(QChar('A' + r)).rgb() & RGB_MASK;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < std::min(cell.right(), shownRight); ++x)
                if ((palette.pixel(x, y) & RGB_MASK) != want)
                    return QStringLiteral("palette row %1 has a foreign pixel at (%2, %3)")
                        .arg(r)
                        .arg(x)
                        .arg(y);
    }
    return {};
}

// The pixels in the letter's corner of `cell`, clear of the star's points, that are `colour`,
// or nearly so at the letter's smoothed edges, as a mask.
QImage letterInk(const QImage& image, const QRect& cell, const QColor& colour, const QColor& fill)
{
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    const QRect box(cell.topLeft() + QPoint(scaled(cell, 2), scaled(cell, 2)),
                    // The letter is never less than 8 pixels high.
                    QSize(std::max(9, scaled(cell, 10)), std::max(8, scaled(cell, 9))));
    QImage mask(box.size(), QImage::Format_Mono);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const QColor pixel(image.pixel(box.topLeft() + QPoint(x, y)));
            mask.setPixel(x, y, distance(pixel, colour) < distance(pixel, fill));
        }
    return mask;
}

int letterPixels(const QImage& image, const QRect& cell, const QColor& fill)
{
    const QImage mask = letterInk(image, cell, LetterColor(fill), fill);
    int count = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            count += mask.pixelIndex(x, y);
    return count;
}

// The seeds a test's new boards get, for as long as it lives.
struct Seeds
{
    explicit Seeds(std::function<std::uint64_t()> seeds)
    {
        toolkit::SetSeedsForTesting(std::move(seeds));
    }
    ~Seeds() { toolkit::SetSeedsForTesting(nullptr); }
};

// Everything a paint or a toggle can change, and the boxes it showed.
struct Outcome
{
    QStringList cells;
    bool modified = false;
    bool manual = false;
    int listLines = 0;
    QString bar;
    QColor barColour;
    bool barBold = false;
    QStringList boxes;
};

Outcome outcomeOf(Tflist& form, TflistProbe& p, const FakeDialogs& dialogs)
{
    return {p.Cells(),
            p.Modified(),
            p.ManualMode(),
            form.ListBox1->Items().Count(),
            form.MsgBar->Caption(),
            form.MsgBar->FontColor(),
            form.MsgBar->FontBold(),
            dialogs.Texts()};
}

// Field by field, for a message that names what differs; the caller checks for a failure.
void compareOutcomes(const Outcome& got, const Outcome& want)
{
    QCOMPARE(got.cells, want.cells);
    QCOMPARE(got.modified, want.modified);
    QCOMPARE(got.manual, want.manual);
    QCOMPARE(got.listLines, want.listLines);
    QCOMPARE(got.bar, want.bar);
    QCOMPARE(got.barColour, want.barColour);
    QCOMPARE(got.barBold, want.barBold);
    QCOMPARE(got.boxes, want.boxes);
}

} // namespace

class TestKeys : public QObject
{
    Q_OBJECT

  private slots:
    void arrowsShowCursorAtTopLeftThenMoveIt_data();
    void arrowsShowCursorAtTopLeftThenMoveIt();
    void cursorGoesWhenBoardLosesFocus();
    void cursorKeysActOnlyOnBoardAndWithCursor();
    void cursorKeepsItsPlaceWhileABoxIsUp();

    void keyActsExactlyAsClickOnCursorCell_data();
    void keyActsExactlyAsClickOnCursorCell();

    void undoAndRedoStepThroughPaintsAndToggles_data();
    void undoAndRedoStepThroughPaintsAndToggles();
    void undoneHandStarsStayHandStars();
    void historyEmptiedBy_data();
    void historyEmptiedBy();
    void historyKeepsTheNewestThousandSteps();
    void keysThatOnlyShowChangeNothing_data();
    void keysThatOnlyShowChangeNothing();
    void keysActOnlyWhereTheyBelong_data();
    void keysActOnlyWhereTheyBelong();

    void lettersShowInEveryCellAndPaletteRow();
    void letterContrastsWithItsColour_data();
    void letterContrastsWithItsColour();

    void f1ListsEveryKeyAndGesture();
    void readmeListsTheKeysOfTheKeyTable();
    void noTwoRowsShareAKeyOrAGesture();

    void newBoardHasOneSolutionAndConnectedSections_data();
    void newBoardHasOneSolutionAndConnectedSections();
    void newBoardOnBoardsWithoutSolutionChangesNothing_data();
    void newBoardOnBoardsWithoutSolutionChangesNothing();
    void newBoardOffersToSaveFirst_data();
    void newBoardOffersToSaveFirst();
    void newBoardNameIsNewToTheFile();

    void mouseSessionLooksAsWithoutKeys();
};

// ---- Cursor ----

void TestKeys::arrowsShowCursorAtTopLeftThenMoveIt_data()
{
    QTest::addColumn<QString>("keys"); // L, R, U, D
    QTest::addColumn<QPoint>("cell");

    QTest::newRow("first arrow shows it, whichever") << "R" << QPoint(0, 0);
    QTest::newRow("first arrow down") << "D" << QPoint(0, 0);
    QTest::newRow("then right") << "RR" << QPoint(1, 0);
    // Off the diagonal, so a swapped column and row would show elsewhere.
    QTest::newRow("down twice, right once") << "DDDR" << QPoint(1, 2);
    QTest::newRow("stops at the top left") << "RLLUU" << QPoint(0, 0);
    QTest::newRow("stops at the right edge") << "RRRRRRRR" << QPoint(4, 0);
    QTest::newRow("stops at the bottom right") << "DDDDDDDRRRRRRRU" << QPoint(4, 3);
}

void TestKeys::arrowsShowCursorAtTopLeftThenMoveIt()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, cell);

    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    form.StringGrid2->setFocus();
    QVERIFY(cursorCells(render(form.StringGrid2), form, p).isEmpty());

    for (const QChar k : keys)
        key(form.StringGrid2, k == 'L'   ? Qt::Key_Left
                              : k == 'R' ? Qt::Key_Right
                              : k == 'U' ? Qt::Key_Up
                                         : Qt::Key_Down);

    const QImage board = render(form.StringGrid2);
    QCOMPARE(cursorCells(board, form, p), QList<QPoint>{cell});
    // The frame is black or white, as the section's letter would be.
    const QColor fill = SectionColor(kFive.at(cell.x() * 5 + cell.y()));
    const QRect shown = boardCell(form, cell);
    QCOMPARE(QColor(board.pixel(shown.left() + std::max(1, scaled(shown, 1)),
                                shown.top() + scaled(shown, 20))),
             LetterColor(fill));
    // Moving the cursor changes nothing else.
    QCOMPARE(p.Letters(), kFive);
    QVERIFY(!p.Modified());
    QCOMPARE(form.MsgBar->Caption(), kCaseLine);
}

void TestKeys::cursorGoesWhenBoardLosesFocus()
{
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    form.StringGrid2->setFocus();
    CursorTo(form, 2, 1);
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(2, 1)});

    choosePaletteRow(form, 0); // the palette takes the focus
    QVERIFY(!form.StringGrid2->hasFocus());
    QCOMPARE(plainCellsMismatch(render(form.StringGrid2), form, p), QString());

    // Back on the board by the keys, the next arrow starts at the top left.
    form.StringGrid2->setFocus(Qt::TabFocusReason);
    key(form.StringGrid2, Qt::Key_Down);
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(0, 0)});
    form.ColorGrid->setFocus(Qt::TabFocusReason);

    // Back by a click, no cursor shows yet, and the next arrow shows it on the clicked cell.
    // Off the diagonal, so a swapped column and row would show elsewhere. Two middle clicks: a
    // cross, then none.
    ClickCell(form, 3, 1, Qt::MiddleButton);
    ClickCell(form, 3, 1, Qt::MiddleButton);
    QVERIFY(form.StringGrid2->hasFocus());
    QCOMPARE(plainCellsMismatch(render(form.StringGrid2), form, p), QString());
    key(form.StringGrid2, Qt::Key_Right);
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(3, 1)});
    key(form.StringGrid2, Qt::Key_Right);
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(4, 1)});

    // A click while it shows takes it to the clicked cell, whichever button.
    ClickCell(form, 1, 4, Qt::RightButton);
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(1, 4)});
    key(form.StringGrid2, Qt::Key_Up);
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(1, 3)});
}

void TestKeys::cursorKeysActOnlyOnBoardAndWithCursor()
{
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 2);
    form.StringGrid2->setFocus();

    // Before any arrow there is no cursor: Space, Enter and S do nothing.
    for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_S})
        key(form.StringGrid2, k);
    QCOMPARE(p.Cells(), QStringList(kFive.split(QString(), Qt::SkipEmptyParts)));
    QVERIFY(!p.Modified());
    QVERIFY(!p.ManualMode());

    // With the focus on the palette, S and the arrows are the palette's own.
    CursorTo(form, 1, 1);
    form.ColorGrid->setFocus(Qt::TabFocusReason);
    key(form.ColorGrid, Qt::Key_S);
    key(form.ColorGrid, Qt::Key_Down);
    QCOMPARE(form.CurrentColor->Tag, 3);
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestKeys::cursorKeepsItsPlaceWhileABoxIsUp()
{
    // The real question box, which takes the focus from the board while it is up. Catches a
    // cursor drawn without the focus, and one that a box sends back to the top left.
    CaseFolder folder(defaultCase());
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 0);
    ClickCell(form, 0, 0, Qt::RightButton);
    form.StringGrid2->setFocus();
    CursorTo(form, 3, 1);

    QImage whileUp;
    bool boxSeen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &form, [&] {
        // The box is modal before it has the focus; under load a poll can fall in between.
        QWidget* box = QApplication::activeModalWidget();
        if (!box || form.StringGrid2->hasFocus())
            return;
        poll.stop();
        boxSeen = true;
        whileUp = render(form.StringGrid2);
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape); // No
    });
    poll.start(10);
    QTest::keyClick(form.StringGrid2, Qt::Key_Space); // paints over a hand star: the question
    poll.stop();

    QVERIFY(boxSeen);
    QVERIFY(!whileUp.isNull());
    QCOMPARE(cursorCells(whileUp, form, p), QList<QPoint>());
    // The window comes back to the front, as a window manager brings it, with the board focused.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(form.StringGrid2->hasFocus());
    QCOMPARE(cursorCells(render(form.StringGrid2), form, p), QList<QPoint>{QPoint(3, 1)});
    QCOMPARE(p.Stars(), QStringList{QStringLiteral("0,0")}); // No keeps everything
    QCOMPARE(p.Letters(), kFive);
}

// ---- Space, Enter and S as clicks ----

void TestKeys::keyActsExactlyAsClickOnCursorCell_data()
{
    QTest::addColumn<QString>("stars"); // before: "", "shown" (a solution), "hand"
    QTest::addColumn<int>("row");       // palette row chosen, -1 for none
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");   // to a question, -1 for none expected
    QTest::addColumn<QString>("cell"); // cell (3, 1) afterwards; it starts as "C"

    const int space = Qt::Key_Space;
    const int yes = int(toolkit::ModalResult::mrYes);
    const int no = int(toolkit::ModalResult::mrNo);
    QTest::newRow("Space paints") << "" << 0 << space << -1 << "A";
    QTest::newRow("Space, no colour chosen, clears the shown stars")
        << "shown" << -1 << space << -1 << "C";
    QTest::newRow("Space over hand stars, Yes") << "hand" << 4 << space << yes << "E";
    QTest::newRow("Space over hand stars, No") << "hand" << 4 << space << no << "C";
    QTest::newRow("Enter puts a star") << "" << 0 << int(Qt::Key_Return) << -1 << "C*";
    QTest::newRow("keypad Enter puts a star") << "" << 0 << int(Qt::Key_Enter) << -1 << "C*";
    QTest::newRow("S on a shown solution starts afresh")
        << "shown" << 0 << int(Qt::Key_S) << -1 << "C*";
    // The fifth hand star completes the solution: the congratulation and its box.
    QTest::newRow("S completes the solution") << "hand" << -1 << int(Qt::Key_S) << yes << "C*";
}

void TestKeys::keyActsExactlyAsClickOnCursorCell()
{
    QFETCH(QString, stars);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QString, cell);

    CaseFolder folder(defaultCase());
    const QByteArray caseFile = folder.Read();
    const auto play = [&](bool keyboard) {
        FakeDialogs dialogs;
        Tflist form;
        TflistProbe p(form);
        if (!ShowAndActivate(form))
            return Outcome{};
        if (row >= 0)
            choosePaletteRow(form, row);
        if (stars == QLatin1String("shown")) {
            for (const QPoint s : {QPoint(0, 0), QPoint(1, 2), QPoint(2, 4), QPoint(4, 3)})
                ProgramStar(form, s.x(), s.y());
        } else if (stars == QLatin1String("hand")) {
            for (const QPoint s : {QPoint(0, 0), QPoint(1, 2), QPoint(2, 4), QPoint(4, 3)})
                ClickCell(form, s.x(), s.y(), Qt::RightButton);
        }
        form.ListBox1->Items().Add(QStringLiteral("13524"));
        if (answer >= 0)
            dialogs.Answer(toolkit::ModalResult(answer));
        dialogs.shown.clear();
        if (keyboard) {
            form.StringGrid2->setFocus();
            CursorTo(form, 3, 1);
            QTest::keyClick(form.StringGrid2, Qt::Key(key));
        } else {
            const bool paints = key == Qt::Key_Space;
            ClickCell(form, 3, 1, paints ? Qt::LeftButton : Qt::RightButton);
        }
        return outcomeOf(form, p, dialogs);
    };

    const Outcome byMouse = play(false);
    const Outcome byKey = play(true);
    QCOMPARE(byKey.cells.value(3 * 5 + 1), cell);
    compareOutcomes(byKey, byMouse);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(byKey.boxes.size(), answer >= 0 ? 1 : 0);
    QCOMPARE(folder.Read(), caseFile);
}

// ---- Undo and redo ----

void TestKeys::undoAndRedoStepThroughPaintsAndToggles_data()
{
    // Steps: "p c r" paints cell (c, r) in "C", "t c r" toggles its star, "s" finds all
    // solutions and shows the first, "o" closes the coming box with OK, "z" is Ctrl+Z, "y" is
    // Ctrl+Y, "Z" is Ctrl+Shift+Z.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("board"); // letters column-major, "*" after a starred cell
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");

    const QString painted = QStringLiteral("ABCDECDEABEABCDBCDEADEABC").replace(6, 1, "C");
    const QString oneStar = QStringLiteral("ABCDECDEABEAB*CDBCDEADEABC");
    const QColor neutral = QApplication::palette().color(QPalette::WindowText);
    const QString progress1 = QStringLiteral("1 Star placed OK so far.");

    QTest::newRow("paint, undo: letter and mark back, case line")
        << "p 1 1, z" << kFive << false << kCaseLine << neutral << false;
    QTest::newRow("paint, undo, redo")
        << "p 1 1, z, y" << painted << true << kCaseLine << neutral << false;
    QTest::newRow("Ctrl+Shift+Z redoes too")
        << "p 1 1, z, Z" << painted << true << kCaseLine << neutral << false;
    QTest::newRow("two toggles, undo one: the check of what is left")
        << "t 2 2, t 4 0, z" << oneStar << false << progress1 << kGreen << false;
    QTest::newRow("a star taken away comes back")
        << "t 2 2, t 2 2, z" << oneStar << false << progress1 << kGreen << false;
    QTest::newRow("undo twice, redo once")
        << "t 2 2, t 2 3, z, z, y" << oneStar << false << progress1 << kGreen << false;
    QTest::newRow("undo back to the load, then more undo does nothing")
        << "t 2 2, p 1 1, z, z, z, z" << kFive << false << kCaseLine << neutral << false;
    // A paint after an undo drops the undone toggle: redo has nothing left.
    QTest::newRow("a new step drops the redo")
        << "t 2 2, z, p 1 1, y" << painted << true << kCaseLine << neutral << false;
    QTest::newRow("the paint that cleared the stars, undone")
        << "t 2 2, p 1 1, z" << oneStar << false << progress1 << kGreen << false;
    QTest::newRow("a redo to a broken rule shows it")
        << "t 0 1, t 1 2, z, y" << QStringLiteral("AB*CDECDE*ABEABCDBCDEADEABC") << false
        << QStringLiteral("Disgonally adjacent star above col 2, row 3") << kMaroon << true;
    // The program's stars are no solution of the user's: no congratulation for them.
    const QString shown = QStringLiteral("A*BCDECDE*ABEABCD*BC*DEADEAB*C");
    const QString shownLine = QStringLiteral("Program solution 13524 displayed");
    QTest::newRow("a shown solution, a star, undo: the shown line again")
        << "s, t 2 2, z" << shown << false << shownLine << neutral << false;
    QTest::newRow("a shown solution, a paint, undo")
        << "s, p 1 1, z" << shown << false << shownLine << neutral << false;
    QTest::newRow("a shown solution, undo and redo back to it")
        << "s, t 2 2, t 2 2, z, z, y, z" << shown << false << shownLine << neutral << false;
    // The same five stars placed by hand are the user's find.
    QTest::newRow("hand stars on the same cells, undo and redo")
        << "t 0 0, t 1 2, t 2 4, t 3 1, o, t 4 3, p 1 1, z" << shown << false
        << QStringLiteral("Congratulations!  You found a solution!") << kGreen << true;
}

void TestKeys::undoAndRedoStepThroughPaintsAndToggles()
{
    QFETCH(QString, steps);
    QFETCH(QString, board);
    QFETCH(bool, modified);
    QFETCH(QString, bar);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);

    CaseFolder folder(defaultCase());
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    toolkit::SetSleepForTesting([](int) {}); // a shown solution's pause
    const auto wake = qScopeGuard([] { toolkit::SetSleepForTesting(nullptr); });
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 2);
    for (const QString& step : steps.split(QStringLiteral(", "))) {
        const QStringList parts = step.split(QLatin1Char(' '));
        if (parts[0] == QLatin1String("p") || parts[0] == QLatin1String("t")) {
            // A paint over hand stars asks first.
            if (parts[0] == QLatin1String("p") && p.ManualMode() && p.CountStars() > 0)
                dialogs.Answer(toolkit::ModalResult::mrYes);
            ClickCell(form, parts[1].toInt(), parts[2].toInt(),
                      parts[0] == QLatin1String("p") ? Qt::LeftButton : Qt::RightButton);
        } else if (parts[0] == QLatin1String("o")) {
            dialogs.Ok();
        } else if (parts[0] == QLatin1String("s")) {
            form.WirthBtn->click();
            form.ListBox1->SetItemIndex(0);
            form.ListBox1Click(form.ListBox1);
        } else if (parts[0] == QLatin1String("z")) {
            key(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
        } else if (parts[0] == QLatin1String("y")) {
            key(form.WirthBtn, Qt::Key_Y, Qt::ControlModifier);
        } else {
            key(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
    }

    QStringList cells;
    for (const QChar c : board) {
        if (c == QLatin1Char('*'))
            cells.last() += c;
        else
            cells << QString(c);
    }
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(p.Modified(), modified);
    QCOMPARE(form.MsgBar->Caption(), bar);
    QCOMPARE(form.MsgBar->FontColor(), colour);
    QCOMPARE(form.MsgBar->FontBold(), bold);
    QCOMPARE(dialogs.Pending(), 0);
    // Undo brings back no box, and nothing is ever stored.
    QCOMPARE(folder.Read(), caseFile);
}

void TestKeys::undoneHandStarsStayHandStars()
{
    // Catches an undo that brings back the user's stars but not their hand mode: the next
    // toggle would then wipe them all.
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 2);
    ClickCell(form, 0, 0, Qt::RightButton);
    ClickCell(form, 1, 2, Qt::RightButton);
    dialogs.Answer(toolkit::ModalResult::mrYes);
    ClickCell(form, 3, 3); // paints, and so wipes the stars
    key(form.StringGrid2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Stars(), (QStringList{"0,0", "1,2"}));
    QVERIFY(p.ManualMode());
    ClickCell(form, 2, 4, Qt::RightButton);
    QCOMPARE(p.Stars(), (QStringList{"0,0", "1,2", "2,4"}));
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("3 Stars placed OK so far."));
}

void TestKeys::historyEmptiedBy_data()
{
    QTest::addColumn<QString>("event");
    for (const char* event : {"load", "reload", "resize", "search", "save", "new board"})
        QTest::newRow(event) << event;
}

void TestKeys::historyEmptiedBy()
{
    QFETCH(QString, event);

    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 2);
    ClickCell(form, 1, 1);
    ClickCell(form, 2, 2, Qt::RightButton);
    ClickCell(form, 4, 0, Qt::RightButton);
    key(form.StringGrid2, Qt::Key_Z, Qt::ControlModifier); // one step undone, one to redo

    if (event == QLatin1String("load")) {
        dialogs.Answer(toolkit::ModalResult::mrNo); // "Save current case first?"
        form.CaseInBox->setCurrentIndex(1);
        form.CaseInBoxClick(form.CaseInBox);
    } else if (event == QLatin1String("reload")) {
        dialogs.Answer(toolkit::ModalResult::mrNo);
        form.ResettBtn->click();
    } else if (event == QLatin1String("resize")) {
        dialogs.Answer(toolkit::ModalResult::mrNo); // "Changing size ..."
        form.StarCountSpin->SetValue(6);
    } else if (event == QLatin1String("search")) {
        form.WirthBtn->click();
    } else if (event == QLatin1String("new board")) {
        dialogs.Answer(toolkit::ModalResult::mrNo);
        key(form.WirthBtn, Qt::Key_N, Qt::ControlModifier);
    } else {
        dialogs.AnswerText(QStringLiteral("Default")).AnswerText(QStringLiteral("Keys"));
        form.SaveBtn->click();
    }
    QCOMPARE(dialogs.Pending(), 0);
    const QStringList cells = p.Cells();
    const bool modified = p.Modified();
    const QString bar = form.MsgBar->Caption();

    key(form.StringGrid2, Qt::Key_Z, Qt::ControlModifier);
    key(form.StringGrid2, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(p.Modified(), modified);
    QCOMPARE(form.MsgBar->Caption(), bar);
}

void TestKeys::historyKeepsTheNewestThousandSteps()
{
    BoardHistory history;
    const auto position = [](int k) {
        return BoardPosition{{QString::number(k)}, k % 2 == 1, false, {}, {}};
    };
    for (int k = 0; k < BoardHistory::kMaxSteps + 5; ++k)
        history.Record(position(k), position(k + 1));
    QCOMPARE(history.UndoSteps(), BoardHistory::kMaxSteps);
    std::optional<BoardPosition> last;
    int undone = 0;
    while (const auto back = history.Undo()) {
        last = back;
        ++undone;
    }
    QCOMPARE(undone, BoardHistory::kMaxSteps);
    QCOMPARE(last->Cells, QStringList{QStringLiteral("5")}); // the five oldest are gone
    QCOMPARE(history.RedoSteps(), BoardHistory::kMaxSteps);

    // An action that changed nothing is no step, and keeps the redo.
    history.Record(position(5), position(5));
    QCOMPARE(history.RedoSteps(), BoardHistory::kMaxSteps);
    // A board changed meanwhile by something else (a shown solution) is what undo goes back to.
    history.Record(position(-1), position(-2));
    QCOMPARE(history.RedoSteps(), 0);
    QCOMPARE(history.Undo()->Cells, QStringList{QStringLiteral("-1")});
    QVERIFY(!history.Undo());
}

void TestKeys::keysThatOnlyShowChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << ctrl;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0;
    QTest::newRow("an arrow") << int(Qt::Key_Down) << 0;
    // Nothing to undo or redo after a load: the hand stars and the bar stay.
    QTest::newRow("Ctrl+Z with nothing to undo") << int(Qt::Key_Z) << ctrl;
    QTest::newRow("Ctrl+Y with nothing to redo") << int(Qt::Key_Y) << ctrl;
}

void TestKeys::keysThatOnlyShowChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    CaseFolder folder(defaultCase());
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 0);
    ClickCell(form, 1, 1);
    ClickCell(form, 2, 2, Qt::RightButton);
    form.WirthBtn->click(); // empties the history, keeps the stars
    const Outcome before = outcomeOf(form, p, dialogs);
    if (key == Qt::Key_F1)
        dialogs.Ok();

    QTest::keyClick(form.StringGrid2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    dialogs.shown.clear();
    compareOutcomes(outcomeOf(form, p, dialogs), before);
    QCOMPARE(folder.Read(), caseFile);
}

void TestKeys::keysActOnlyWhereTheyBelong_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("acts");
    for (const char* control :
         {"board", "palette", "solution list", "case list", "find", "save", "clear stars"})
        QTest::newRow(control) << control << true;
    for (const char* control : {"Memo1", "Memo2", "Memo3", "Memo4", "spin edit"})
        QTest::newRow(control) << control << false;
}

void TestKeys::keysActOnlyWhereTheyBelong()
{
    QFETCH(QString, control);
    QFETCH(bool, acts);

    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 2);
    ClickCell(form, 1, 1);
    const QMap<QString, QWidget*> controls = {{"board", form.StringGrid2},
                                              {"palette", form.ColorGrid},
                                              {"solution list", form.ListBox1},
                                              {"case list", form.CaseInBox},
                                              {"find", form.WirthBtn},
                                              {"save", form.SaveBtn},
                                              {"clear stars", form.ResettBtn},
                                              {"Memo1", form.Memo1},
                                              {"Memo2", form.Memo2},
                                              {"Memo3", form.Memo3},
                                              {"Memo4", form.Memo4},
                                              {"spin edit", form.StarCountSpin}};
    controls.value(control)->setFocus(Qt::TabFocusReason);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    const QImage before = render(form.ColorGrid);

    if (acts)
        dialogs.Ok(); // F1's box
    QTest::keyClick(focused, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(render(form.ColorGrid) != before, acts); // the letters
    QTest::keyClick(focused, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_F1);
    QCOMPARE(dialogs.shown.size(), acts ? 1 : 0);
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.StringGrid2->Cells(1, 1), acts ? QStringLiteral("D") : QStringLiteral("C"));
    QCOMPARE(p.Modified(), !acts);
    QCOMPARE(dialogs.Pending(), 0);
}

// ---- Letters ----

void TestKeys::lettersShowInEveryCellAndPaletteRow()
{
    // Ten sections, one star, and a letter beyond A to J's colours would be white.
    const QString cells = QStringLiteral("ABCDEFGHIJ").repeated(10);
    CaseFolder folder(defaultCase(cells, 10));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    for (int c = 0; c < 10; ++c)
        ProgramStar(form, c, c);
    const QImage boardBefore = render(form.StringGrid2);
    const QImage paletteBefore = render(form.ColorGrid);

    key(form.WirthBtn, Qt::Key_L, Qt::ControlModifier);
    const QImage board = render(form.StringGrid2);
    const QImage palette = render(form.ColorGrid);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) {
            const QColor fill = SectionColor(cells.at(c * 10 + r));
            const QRect cell = boardCell(form, {c, r});
            // A letter's worth of ink in its colour, on the section's colour, starred or not.
            QVERIFY2(letterPixels(board, cell, fill) >= 4 &&
                         letterInk(board, cell, LetterColor(fill), fill) !=
                             letterInk(boardBefore, cell, LetterColor(fill), fill),
                     qPrintable(QStringLiteral("no letter in cell (%1, %2)").arg(c).arg(r)));
        }
    for (int r = 0; r < 10; ++r) {
        QVERIFY2(letterPixels(palette, cellRect(form.ColorGrid, 0, r),
                              SectionColor(QChar('A' + r))) >= 4,
                 qPrintable(QStringLiteral("no letter in palette row %1").arg(r)));
    }
    // Each cell shows its own letter: "A" (row 0) and "D" (row 3) are both white, and differ;
    // a starred "A" shows the same pixels as an unstarred one.
    const auto ink = [&](int c, int r) {
        return letterInk(board, boardCell(form, {c, r}), QColor(Qt::white),
                         SectionColor(cells.at(c * 10 + r)));
    };
    QVERIFY(ink(1, 0) != ink(1, 3));
    const QImage plainA = ink(1, 0);
    QRect glyph;
    for (int y = 0; y < plainA.height(); ++y)
        for (int x = 0; x < plainA.width(); ++x)
            if (plainA.pixelIndex(x, y))
                glyph |= QRect(x, y, 1, 1);
    QCOMPARE(ink(0, 0).copy(glyph), plainA.copy(glyph));

    key(form.WirthBtn, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(render(form.StringGrid2), boardBefore);
    QCOMPARE(render(form.ColorGrid), paletteBefore);
}

void TestKeys::letterContrastsWithItsColour_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QColor>("ink");
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const char* dark = "ADFGJ";  // blue, green, maroon, purple, navy
    const char* light = "BCEHI"; // yellow, red, lime, aqua, fuchsia
    for (const char* c = dark; *c; ++c)
        QTest::addRow("%c", *c) << QChar(*c) << white;
    for (const char* c = light; *c; ++c)
        QTest::addRow("%c", *c) << QChar(*c) << black;
    QTest::newRow("unpainted") << QChar(' ') << black;
}

void TestKeys::letterContrastsWithItsColour()
{
    QFETCH(QChar, letter);
    QFETCH(QColor, ink);
    QCOMPARE(LetterColor(SectionColor(letter)), ink);
}

// ---- F1 ----

void TestKeys::f1ListsEveryKeyAndGesture()
{
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    dialogs.Ok();
    key(form.StringGrid2, Qt::Key_F1);
    QCOMPARE(dialogs.shown.size(), 1);
    const toolkit::BoxRequest& box = dialogs.shown[0];
    QCOMPARE(box.kind, toolkit::BoxKind::Message);
    QCOMPARE(box.caption, toolkit::ApplicationTitle());
    for (const char* item : {"Left click",
                             "Right or Shift+click",
                             "Palette:",
                             "Solution line",
                             "Case list",
                             "Spin edit:",
                             "Buttons",
                             "Arrows:",
                             "Space:",
                             "Enter or S",
                             "Middle click",
                             "X:",
                             "H:",
                             "Ctrl+Z",
                             "Ctrl+Shift+Z",
                             "Ctrl+Y",
                             "Ctrl+H",
                             "Ctrl+Shift+H",
                             "Ctrl+K",
                             "Ctrl+L",
                             "Ctrl+N",
                             "Ctrl+Shift+N",
                             "F1",
                             "Tab",
                             "Palette arrows",
                             "List arrows",
                             "press a button",
                             "Up, Down, Enter"})
        QVERIFY2(box.text.contains(QString::fromLatin1(item)), item);
}

// Catches a key added to the window, renamed or dropped without the README's key table
// following: its rows are the key table's, in its order, the mouse gestures left to the table
// of controls above it.
void TestKeys::readmeListsTheKeysOfTheKeyTable()
{
    QFile readme(QStringLiteral(MORVANE_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    const qsizetype header = lines.indexOf(QStringLiteral("| Key | What it does |"));
    QVERIFY(header >= 0);
    QStringList listed;
    for (qsizetype i = header + 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        const QString& line = lines[i];
        const qsizetype end = line.indexOf(QStringLiteral(" | "));
        QVERIFY2(end > 2 && line.size() > end + 5, qPrintable(line)); // a key and what it does
        listed << line.mid(2, end - 2);
    }
    QStringList rows;
    for (const KeyRow& row : Tflist::KeyTable())
        if (row.where != KeyPlace::Mouse)
            rows << QString::fromLatin1(row.keys) + (row.where == KeyPlace::Board
                                                         ? QStringLiteral(", on the board")
                                                         : QString());
    QCOMPARE(listed, rows);
}

// Catches a new row whose key or gesture another row already answers: only the first would run.
void TestKeys::noTwoRowsShareAKeyOrAGesture()
{
    const std::span<const KeyRow> table = Tflist::KeyTable();
    for (const KeyRow& row : table) {
        QVERIFY2(row.chords.empty() == !row.action, row.keys); // bound exactly when it acts
        for (const KeyChord& chord : row.chords) {
            // The chord itself, pressed: a key, or the lowest of its buttons.
            const int buttons = int(chord.buttons);
            const KeyRow* found =
                buttons ? GestureRowFor(table, Qt::MouseButton(buttons & -buttons), chord.modifiers)
                        : KeyRowFor(table, row.where, chord.key, chord.modifiers);
            QVERIFY2(found == &row, row.keys);
        }
    }
}

// ---- New board ----

void TestKeys::newBoardHasOneSolutionAndConnectedSections_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<quint64>("seed");
    for (const int n : {1, 4, 5, 6, 7, 8, 9, 10})
        for (const quint64 seed : {1ull, 424242ull})
            QTest::addRow("N=%d, seed %llu", n, seed) << n << seed;
}

void TestKeys::newBoardHasOneSolutionAndConnectedSections()
{
    QFETCH(int, n);
    QFETCH(quint64, seed);

    CaseFolder folder(defaultCase(QStringLiteral("ABCDEFGHIJ").left(n).repeated(n), n));
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    const Seeds seeds([seed] { return seed; });
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    if (n == 1)
        dialogs.Ok(); // the one star is a solution
    ClickCell(form, 0, 0, Qt::RightButton);
    form.ListBox1->Items().Add(QStringLiteral("1"));

    dialogs.shown.clear();
    key(form.CaseInBox, Qt::Key_N, Qt::ControlModifier);

    const engine::ParsedBoard shown = engine::ParseBoard(n, p.Letters().toStdString());
    QCOMPARE(shown.error, engine::BoardError::None);
    QCOMPARE(engine::SolutionUniqueness(shown.board), engine::Uniqueness::One);
    QVERIFY(engine::SectionsConnected(shown.board));
    // N sections, lettered from "A", and the board the seed in its name makes.
    const QString letters = p.Letters();
    QCOMPARE(QSet<QChar>(letters.begin(), letters.end()).size(), n);
    // Medium at first, where the size has Medium boards; a board of one cell is Easy.
    const engine::Grade grade = n == 1 ? engine::Grade::Easy : engine::Grade::Medium;
    QCOMPARE(shown.board, engine::GenerateBoard(n, seed, grade).board);
    QCOMPARE(engine::GradeBoard(shown.board), grade);
    const QString name = QStringLiteral("Random%1-%2").arg(n).arg(seed);
    QCOMPARE(p.CaseName(), name);
    // The title that morvane-cases gives the same board.
    const QString title = QStringLiteral("Generated %1 x %1, %3, seed %2")
                              .arg(n)
                              .arg(seed)
                              .arg(QString::fromUtf8(engine::GradeName(grade)));
    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Case: ") + name);
    QCOMPARE(form.TitleLbl->Caption(), QStringLiteral("Title: ") + title);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: %1     Title: %2").arg(name, title));
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QVERIFY(!p.ManualMode());
    QVERIFY(p.Modified());
    QCOMPARE(p.StarCount(), n);
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(folder.Read(), caseFile); // not stored until saved

    // Saved, it reads back as shown.
    dialogs.Answer(toolkit::ModalResult::mrCancel).Answer(toolkit::ModalResult::mrCancel);
    form.SaveBtn->click();
    QVERIFY(folder.Read().contains(
        (QStringLiteral("[%1]\r\nTitle=%2\r\nStarcount=%3\r\nCells=").arg(name, title).arg(n) +
         p.Letters())
            .toUtf8()));
}

void TestKeys::newBoardOnBoardsWithoutSolutionChangesNothing_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("N=2") << 2;
    QTest::newRow("N=3") << 3;
}

void TestKeys::newBoardOnBoardsWithoutSolutionChangesNothing()
{
    QFETCH(int, n);
    CaseFolder folder(defaultCase(QStringLiteral("ABC").left(n).repeated(n), n));
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 1);
    ClickCell(form, 0, 0); // modified: still no question, as nothing is to change
    const QStringList cells = p.Cells();

    key(form.StringGrid2, Qt::Key_N, Qt::ControlModifier);

    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("No board of this size has a solution."));
    QCOMPARE(p.Cells(), cells);
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Keys"));
    QVERIFY(p.Modified());
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(folder.Read(), caseFile);
}

void TestKeys::newBoardOffersToSaveFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes") << int(toolkit::ModalResult::mrYes) << true << true;
    QTest::newRow("No") << int(toolkit::ModalResult::mrNo) << false << true;
    QTest::newRow("Cancel") << int(toolkit::ModalResult::mrCancel) << false << false;
}

void TestKeys::newBoardOffersToSaveFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, replaced);

    CaseFolder folder(defaultCase());
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    const Seeds seeds([] { return 5; });
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    choosePaletteRow(form, 0);
    ClickCell(form, 1, 1);
    const QString painted = p.Letters();
    dialogs.Answer(toolkit::ModalResult(answer));

    key(form.ResettBtn, Qt::Key_N, Qt::ControlModifier);

    QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Save current case first?")});
    QCOMPARE(folder.Read() != caseFile, saved);
    if (saved)
        QVERIFY(folder.Read().contains(("Cells=" + painted).toUtf8()));
    QCOMPARE(p.CaseName(), replaced ? QStringLiteral("Random5-5") : QStringLiteral("Default"));
    QCOMPARE(p.Letters() != painted, replaced);
    QVERIFY(p.Modified());
}

void TestKeys::newBoardNameIsNewToTheFile()
{
    // The file holds "random5-7" in another letter case, and the board on screen is an unsaved
    // "Random5-8": both names are taken, so the third seed names the board.
    CaseFolder folder(defaultCase() +
                      IniLines({QStringLiteral("[random5-7]"), QStringLiteral("Title=Mine"),
                                QStringLiteral("Starcount=5"), QStringLiteral("Cells=") + kFive}));
    FakeDialogs dialogs;
    QList<std::uint64_t> drawn = {8, 7, 8, 9};
    const Seeds seeds([&] { return drawn.isEmpty() ? 7 : drawn.takeFirst(); });
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    key(form.StringGrid2, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(p.CaseName(), QStringLiteral("Random5-8"));
    dialogs.Answer(toolkit::ModalResult::mrNo);
    key(form.StringGrid2, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(p.CaseName(), QStringLiteral("Random5-9"));
    QVERIFY(drawn.isEmpty());
    const QString letters = p.Letters();
    QCOMPARE(letters, QString::fromStdString(engine::Letters(
                          engine::GenerateBoard(5, 9, engine::Grade::Medium).board)));

    // Only taken names come: the window gives up with a message instead of hanging.
    key(form.StringGrid2, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("No new board could be made this time; please try again."));
    QCOMPARE(p.CaseName(), QStringLiteral("Random5-9"));
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(dialogs.Pending(), 0);
    QCOMPARE(dialogs.shown.size(), 1);
}

// ---- The mouse alone ----

void TestKeys::mouseSessionLooksAsWithoutKeys()
{
    // The same mouse session in two windows; the second also shows the cursor and the letters,
    // opens the list of keys, puts a cross on and takes it away and asks for a hint, all of
    // which must leave no trace once gone. The first must
    // show every unstarred cell in its plain colour: nothing of the keys leaks into it.
    CaseFolder folder(defaultCase());
    const auto session = [&](bool withKeys, QImage& atStart) {
        FakeDialogs dialogs;
        if (withKeys)
            dialogs.Ok();                            // F1
        dialogs.Answer(toolkit::ModalResult::mrYes); // the question before painting over stars
        Tflist form;
        TflistProbe p(form);
        if (!ShowAndActivate(form))
            return QImage();
        atStart = render(&form);
        if (withKeys) {
            form.StringGrid2->setFocus(Qt::TabFocusReason);
            CursorTo(form, 2, 3);
            key(form.StringGrid2, Qt::Key_L, Qt::ControlModifier);
            key(form.StringGrid2, Qt::Key_F1);
            key(form.StringGrid2, Qt::Key_L, Qt::ControlModifier);
            // A cross put on and taken away, and a hint whose marks the next click takes.
            key(form.StringGrid2, Qt::Key_X);
            key(form.StringGrid2, Qt::Key_X);
            key(form.StringGrid2, Qt::Key_H, Qt::ControlModifier);
        }
        choosePaletteRow(form, 3);
        ClickCell(form, 2, 3);
        ClickCell(form, 0, 0, Qt::RightButton);
        ClickCell(form, 4, 1, Qt::RightButton);
        ClickCell(form, 1, 1);
        form.WirthBtn->click();
        ClickCell(form, 2, 2, Qt::RightButton); // the board keeps the focus
        QTest::qWait(20);
        if (!withKeys && (!plainCellsMismatch(render(form.StringGrid2), form, p).isEmpty() ||
                          !plainPaletteMismatch(render(form.ColorGrid), form).isEmpty()))
            return QImage();
        return render(&form);
    };
    QImage startPlain;
    QImage startKeys;
    const QImage plain = session(false, startPlain);
    QVERIFY2(!plain.isNull(),
             "the mouse-only board or palette shows something besides its colours");
    const QImage withKeys = session(true, startKeys);
    QVERIFY(!withKeys.isNull());
    QCOMPARE(startKeys, startPlain);
    QCOMPARE(withKeys, plain);
}

MORVANE_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
