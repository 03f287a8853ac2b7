// Guards what the board and the palette show: the size each grid is fitted to for every N, each
// board cell's colour, edge and star, the palette's rows, where the focus mark appears, and
// which focus changes count as leaving the board.

#include "sharing/sectioncolors.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/scaling.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QTest>

#include <memory>

using sharing::SectionColors;

namespace {

constexpr QRgb kGray = 0xFF808080;   // each board cell's edge
constexpr QRgb kSilver = 0xFFC0C0C0; // the grid lines
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kStarKey = 0xFF050505; // the star picture's transparent colour
constexpr int kPitch = 33;            // a 32-pixel cell and its grid line
constexpr int kPaletteBorder = 2;

QRgb Colour(QChar letter)
{
    return SectionColors[static_cast<size_t>(letter.unicode() - 'A')] | 0xFF000000u;
}

// A case file whose "Default" case is an n x n board with these column-major letters.
QByteArray DefaultCase(int n, const QString& cells)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Drawing"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells});
}

// Sections laid out so that a column read as a row shows: cell (1, 0) is E, cell (0, 1) is B.
const QString kFourByFour = QStringLiteral("ABCDEFGHIJABCDEF");

// The widget painted afresh, all of it.
QImage Render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the screen shows of the widget once pending repaints are done: only the parts the
// program asked to repaint are new.
QImage OnScreen(QWidget* widget)
{
    QCoreApplication::processEvents();
    const QPoint topLeft = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), topLeft.x(), topLeft.y(), widget->width(),
                     widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QString Hex(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & RGB_MASK, 6, 16, QLatin1Char('0'));
}

// The first pixel of board cell (col, row) that is not `fill` inside or not `edge` on the cell's
// outermost pixels, described; empty when all match.
QString CheckCell(const QImage& board, int col, int row, QRgb fill, QRgb edge)
{
    const int x0 = col * kPitch;
    const int y0 = row * kPitch;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool onEdge = x == 0 || y == 0 || x == 31 || y == 31;
            const QRgb want = onEdge ? edge : fill;
            const QRgb got = board.pixel(x0 + x, y0 + y);
            if (got != want)
                return QStringLiteral("cell (%1,%2) pixel (%3,%4): %5, expected %6")
                    .arg(col)
                    .arg(row)
                    .arg(x)
                    .arg(y)
                    .arg(Hex(got), Hex(want));
        }
    return {};
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT

  private slots:
    void fitsGridToItsCells_data();
    void fitsGridToItsCells();

    void boardCellsShowSectionColourAndGrayEdge();
    void gridLinesRunBetweenCells_data();
    void gridLinesRunBetweenCells();
    void boardBeyondItsCellsShowsWindowColour();
    void starredCellShowsWhiteStarOverSection();
    void cellWithoutSectionLetterDrawsWhite_data();
    void cellWithoutSectionLetterDrawsWhite();

    void paletteShowsFirstNColoursFromTop_data();
    void paletteShowsFirstNColoursFromTop();
    void paletteMarksCurrentRowOnlyWhileFocused();
    void boardNeverShowsFocusMark();
    void onlyMovingToAnotherControlLeavesTheBoard();
};

void TestDrawing::fitsGridToItsCells_data()
{
    QTest::addColumn<bool>("palette");
    QTest::addColumn<int>("n");
    QTest::addColumn<QSize>("size");

    for (int n = 1; n <= 10; ++n)
        QTest::addRow("board N=%d", n)
            << false << n << (n == 1 ? QSize(33, 33) : QSize(33 * n - 1, 33 * n - 1));
    // The palette's sunken border takes 2 pixels on each side; its single column always
    // counts as shown, so it stays 33 wide and its cells are cut at the right.
    for (int n = 1; n <= 10; ++n)
        QTest::addRow("palette N=%d", n)
            << true << n << (n == 1 ? QSize(33, 33) : QSize(33, 33 * n + 3));
}

void TestDrawing::fitsGridToItsCells()
{
    QFETCH(bool, palette);
    QFETCH(int, n);
    QFETCH(QSize, size);

    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    toolkit::StringGrid* grid = palette ? form.ColorGrid : form.StringGrid2;
    const QPoint position = grid->pos();

    // Through a size the grid is not fitted to, so that the fit must both grow and shrink it.
    form.StarCountSpin->SetValue(n == 10 ? 1 : 10);
    form.StarCountSpin->SetValue(n);

    QCOMPARE(grid->RowCount(), n);
    QCOMPARE(grid->ColCount(), palette ? 1 : n);
    QCOMPARE(grid->size(), size);
    QCOMPARE(grid->pos(), position);
    QCOMPARE(grid->VisibleRowCount(), n);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDrawing::boardCellsShowSectionColourAndGrayEdge()
{
    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));

    const QImage board = Render(form.StringGrid2);
    QCOMPARE(board.size(), QSize(131, 131));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const QChar letter = kFourByFour.at(c * 4 + r);
            const QString fault = CheckCell(board, c, r, Colour(letter), kGray);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
}

void TestDrawing::gridLinesRunBetweenCells_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("line");

    QTest::newRow("silver on a white grid") << QColor(Qt::white) << QColor(kSilver);
    // Silver lines would vanish on a silver grid.
    QTest::newRow("gray on a silver grid") << QColor(kSilver) << QColor(kGray);
}

void TestDrawing::gridLinesRunBetweenCells()
{
    QFETCH(QColor, window);
    QFETCH(QColor, line);

    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    QPalette colours = form.StringGrid2->palette();
    colours.setColor(QPalette::Base, window);
    form.StringGrid2->setPalette(colours);
    QVERIFY(ShowAndActivate(form));

    const QImage board = Render(form.StringGrid2);
    // Crossings included; the cells' own edges stay gray.
    for (int k = 0; k < 3; ++k) {
        const int at = k * kPitch + 32;
        for (int along = 0; along < 131; ++along) {
            QCOMPARE(Hex(board.pixel(at, along)), Hex(line.rgb()));
            QCOMPARE(Hex(board.pixel(along, at)), Hex(line.rgb()));
        }
    }
    const QString fault = CheckCell(board, 3, 3, Colour(kFourByFour.at(15)), kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestDrawing::boardBeyondItsCellsShowsWindowColour()
{
    // A one-cell case at start-up leaves the board at its design size until N changes.
    CaseFolder folder(DefaultCase(1, QStringLiteral("D")));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));

    const QImage board = Render(form.StringGrid2);
    QVERIFY(board.width() > 100 && board.height() > 100);
    const QString fault = CheckCell(board, 0, 0, Colour(QLatin1Char('D')), kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QRgb window = form.StringGrid2->palette().color(QPalette::Base).rgb();
    QCOMPARE(Hex(board.pixel(16, 32)), Hex(kSilver)); // the lines after the cell
    QCOMPARE(Hex(board.pixel(32, 16)), Hex(kSilver));
    QCOMPARE(Hex(board.pixel(16, 33)), Hex(window));
    QCOMPARE(Hex(board.pixel(33, 16)), Hex(window));
    QCOMPARE(Hex(board.pixel(board.width() - 1, board.height() - 1)), Hex(window));
}

void TestDrawing::starredCellShowsWhiteStarOverSection()
{
    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("ABCDEFGHIJC*BCDEF")); // cell (2, 2) is a starred C
    QVERIFY(ShowAndActivate(form));

    const QImage starred = Render(form.StringGrid2).copy(2 * kPitch, 2 * kPitch, 32, 32);
    const QRgb red = Colour(QLatin1Char('C'));
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb px = starred.pixel(x, y);
            // The picture's background is left out, not blended in.
            QVERIFY2(px != kStarKey,
                     qPrintable(QStringLiteral("key colour at (%1,%2)").arg(x).arg(y)));
            if (px == kWhite)
                ++white;
        }
    // Scaled to the cell, not drawn at the picture's own 64 x 64: the star's middle is the cell's.
    QCOMPARE(Hex(starred.pixel(15, 15)), Hex(kWhite));
    QCOMPARE(Hex(starred.pixel(16, 16)), Hex(kWhite));
    QVERIFY2(white >= 100, qPrintable(QStringLiteral("%1 white pixels").arg(white)));
    // The corners lie outside the star: the cell's own edge and fill show there.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(Hex(starred.pixel(corner)), Hex(kGray));
    for (const QPoint inner : {QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(30, 30)})
        QCOMPARE(Hex(starred.pixel(inner)), Hex(red));
    // Drawn over the whole cell, not inset: the top point reaches over the gray edge.
    bool edgeCovered = false;
    for (int x = 1; x < 31; ++x)
        edgeCovered = edgeCovered || starred.pixel(x, 0) != kGray;
    QVERIFY(edgeCovered);

    QCOMPARE(OnScreen(form.StringGrid2).copy(2 * kPitch, 2 * kPitch, 32, 32), starred);
    form.StringGrid2->SetCells(2, 2, QStringLiteral("C"));
    const QImage plain = OnScreen(form.StringGrid2);
    const QString fault = CheckCell(plain, 2, 2, red, kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestDrawing::cellWithoutSectionLetterDrawsWhite_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("space, as a short case file leaves it") << QStringLiteral(" ");
    QTest::newRow("letter after J") << QStringLiteral("K");
    QTest::newRow("letter before A") << QStringLiteral("@");
    QTest::newRow("lower-case section letter") << QStringLiteral("c");
    QTest::newRow("digit") << QStringLiteral("1");
    // A star is a second character after the letter; a lone "*" letter is no star.
    QTest::newRow("star mark as a section letter") << QStringLiteral("*");
}

void TestDrawing::cellWithoutSectionLetterDrawsWhite()
{
    QFETCH(QString, text);

    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    form.StringGrid2->SetCells(1, 0, text);
    QVERIFY(ShowAndActivate(form));

    const QImage board = Render(form.StringGrid2);
    QString fault = CheckCell(board, 1, 0, kWhite, kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Its neighbours are drawn as ever.
    fault = CheckCell(board, 0, 0, Colour(QLatin1Char('A')), kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = CheckCell(board, 2, 0, Colour(QLatin1Char('I')), kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestDrawing::paletteShowsFirstNColoursFromTop_data()
{
    QTest::addColumn<int>("n");

    QTest::newRow("N=1") << 1;
    QTest::newRow("N=3") << 3;
    QTest::newRow("N=10") << 10;
}

void TestDrawing::paletteShowsFirstNColoursFromTop()
{
    QFETCH(int, n);

    // A board of one section only: the palette shows A, B, C ... whatever the board uses.
    CaseFolder folder(DefaultCase(4, QString(16, QLatin1Char('J'))));
    FakeDialogs dialogs;
    Tflist form;
    form.StarCountSpin->SetValue(n);
    QVERIFY(ShowAndActivate(form));

    QCOMPARE(form.ColorGrid->RowCount(), n);
    const QImage palette = Render(form.ColorGrid);
    QCOMPARE(palette.height(), 33 * n + (n == 1 ? 0 : 3));
    const int x = kPaletteBorder + 14;
    for (int r = 0; r < n; ++r) {
        const int top = kPaletteBorder + r * kPitch;
        const QRgb want = SectionColors[static_cast<size_t>(r)] | 0xFF000000u;
        QCOMPARE(Hex(palette.pixel(x, top + 16)), Hex(want));
        QCOMPARE(Hex(palette.pixel(kPaletteBorder + 1, top + 1)), Hex(want));
        // Each row is outlined with the grid's own silver pen.
        QCOMPARE(Hex(palette.pixel(x, top)), Hex(kSilver));
        QCOMPARE(Hex(palette.pixel(kPaletteBorder, top + 16)), Hex(kSilver));
        if (r + 1 < n)
            QCOMPARE(Hex(palette.pixel(x, top + 32)), Hex(kSilver)); // the line below it
    }
}

void TestDrawing::paletteMarksCurrentRowOnlyWhileFocused()
{
    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));

    const int row = 2;
    const QPoint inRow(kPaletteBorder + 14, kPaletteBorder + row * kPitch + 16);
    QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {}, inRow);
    QCOMPARE(form.ColorGrid->Row(), row);
    QVERIFY(form.ColorGrid->hasFocus());
    const QImage focused = OnScreen(form.ColorGrid);

    form.WirthBtn->setFocus();
    QVERIFY(!form.ColorGrid->hasFocus());
    const QImage unfocused = OnScreen(form.ColorGrid);
    QCOMPARE(unfocused, Render(form.ColorGrid)); // the mark is gone from the screen too

    // The current row looks like any other without the focus: no selection colour shows.
    QCOMPARE(Hex(unfocused.pixel(inRow)), Hex(Colour(QLatin1Char('C'))));
    QCOMPARE(Hex(unfocused.pixel(inRow.x(), inRow.y() - 16)), Hex(kSilver));

    int marked = 0;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y))
                continue;
            const int cellY = y - kPaletteBorder - row * kPitch;
            const int cellX = x - kPaletteBorder;
            const bool onRowEdge =
                cellY >= 0 && cellY < 32 && (cellX == 0 || cellY == 0 || cellY == 31);
            QVERIFY2(onRowEdge,
                     qPrintable(QStringLiteral("focus changed pixel (%1,%2)").arg(x).arg(y)));
            ++marked;
        }
    // A dotted frame: many of the row's edge pixels, not a stray one.
    QVERIFY2(marked >= 30, qPrintable(QStringLiteral("%1 pixels marked").arg(marked)));
}

void TestDrawing::boardNeverShowsFocusMark()
{
    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));

    form.WirthBtn->setFocus();
    const QImage unfocused = OnScreen(form.StringGrid2);
    form.StringGrid2->setFocus();
    QVERIFY(form.StringGrid2->hasFocus());
    form.StringGrid2->SetCurrent(1, 2);
    const QImage focused = OnScreen(form.StringGrid2);

    QCOMPARE(focused, unfocused);
    const QString fault = CheckCell(focused, 1, 2, Colour(kFourByFour.at(1 * 4 + 2)), kGray);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestDrawing::onlyMovingToAnotherControlLeavesTheBoard()
{
    CaseFolder folder(DefaultCase(4, kFourByFour));
    FakeDialogs dialogs;
    auto form = std::make_unique<Tflist>();
    TflistProbe p(*form);
    p.Modified() = true; // ten sections on a 4 x 4 board: leaving the board complains
    QVERIFY(ShowAndActivate(*form));
    form->StringGrid2->setFocus();
    QVERIFY(form->StringGrid2->hasFocus());
    const QString bar = form->MsgBar->Caption();

    // Another window taking the focus, and the board getting it back, is no exit.
    QWidget other;
    other.setGeometry(0, 0, 100, 100);
    QVERIFY(ShowAndActivate(other));
    QVERIFY(!form->StringGrid2->hasFocus());
    QVERIFY(ShowAndActivate(*form));
    QVERIFY(form->StringGrid2->hasFocus());
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(form->MsgBar->Caption(), bar);

    // Going on to another control is.
    dialogs.Ok();
    form->ColorGrid->setFocus();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(form->MsgBar->Caption(), QStringLiteral("Case: Default    Title: Drawing"));

    // Closing the window with the board focused asks nothing, and runs no handler of the
    // window being destroyed.
    form->StringGrid2->setFocus();
    QVERIFY(form->StringGrid2->hasFocus());
    form.reset();
    QCOMPARE(dialogs.shown.size(), 1);
}

MORVANE_TEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
