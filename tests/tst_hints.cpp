// The window's hints: Ctrl+H and H speak the ladder's next step from the stars and crosses on
// the board, or the engine's FindHint where the stars or crosses fit no solution or logic finds
// no step; a second Ctrl+H gives the step after; the marks last until the next action; Ctrl+Shift+H
// applies the hinted steps as one undo step.
#include "sharing/sectioncolors.h"
#include "tests/support/boardinput.h"
#include "tests/support/contrast.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "engine/generator.h"
#include "engine/logic.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include <QCursor>
#include <QImage>
#include <QTest>

using sharing::SectionColor;

namespace {

// Cell (c, r) holds section (2c + r) mod 5: five solutions, rows 02413, 13024, 24130, 30241 and
// 41302 in search order. No column reads as the row of its number.
const QString kFive = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");
const QColor kGreen(0, 128, 0);
const QColor kMaroon(128, 0, 0);

QByteArray defaultCase(const QString& cells)
{
    const int n = static_cast<int>(std::lround(std::sqrt(cells.size())));
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Hints"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells});
}

QImage render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Right clicks on the stars, middle clicks on the crosses: "col,row" pairs from 0.
void place(Tflist& form, const QString& stars, const QString& crosses)
{
    for (const auto& [pairs, button] :
         {std::pair{stars, Qt::RightButton}, std::pair{crosses, Qt::MiddleButton}})
        for (const QString& pair : pairs.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ClickCell(form, pair.section(',', 0, 0).toInt(), pair.section(',', 1, 1).toInt(),
                      button);
}

void hint(Tflist& form)
{
    QTest::keyClick(form.WirthBtn, Qt::Key_H, Qt::ControlModifier);
}

void applyHint(Tflist& form)
{
    QTest::keyClick(form.WirthBtn, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
}

engine::Cell cellOf(const QString& pair)
{
    return {pair.section(',', 0, 0).toInt(), pair.section(',', 1, 1).toInt()};
}

// The engine's own position of the board in the window.
engine::Position positionOf(const QString& cells, const TflistProbe& p)
{
    const int n = static_cast<int>(std::lround(std::sqrt(cells.size())));
    engine::Position position{engine::ParseBoard(n, cells.toStdString()).board, {}, {}};
    for (const QString& s : p.Stars())
        position.stars.Set(cellOf(s));
    for (const QString& x : p.Crosses())
        position.crosses.Set(cellOf(x));
    return position;
}

// The pairs of a cell set, as the probe lists them.
QStringList pairsOf(const std::vector<engine::Cell>& cells, const QStringList& also = {})
{
    QStringList pairs = also;
    for (const engine::Cell& at : cells)
        pairs << QStringLiteral("%1,%2").arg(at.col).arg(at.row);
    pairs.removeDuplicates();
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The step's sentence as the window shows it while the letters are hidden: each lettered
// section named by its colour too.
QString shownSentence(const engine::Board& board, const engine::Step& step)
{
    std::vector<std::string> colours(sharing::SectionColorNames.begin(),
                                     sharing::SectionColorNames.end());
    return QString::fromStdString(engine::DescribeStep(board, step, colours));
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// What a mark adds across an edge of a cell: the pixels that differ from `plain`, from `edge`
// inward `depth` pixels, as runs of one colour. Two figures alike give equal lists.
using Figure = QList<std::pair<QRgb, int>>;
Figure figureAt(const QImage& shown, const QImage& plain, QPoint edge, QPoint inward, int depth)
{
    Figure runs;
    for (int d = 0; d < depth; ++d) {
        const QPoint at = edge + inward * d;
        const QRgb ink = shown.pixel(at);
        if (ink == plain.pixel(at))
            continue;
        if (!runs.isEmpty() && runs.last().first == ink)
            ++runs.last().second;
        else
            runs.append({ink, 1});
    }
    return runs;
}

// The figures across a cell's top and bottom edges, a third of the way along, clear of a star
// to come in the cell's middle half.
Figure topFigure(const QImage& shown, const QImage& plain, const QRect& cell)
{
    return figureAt(shown, plain, QPoint(cell.left() + cell.width() / 3, cell.top()), QPoint(0, 1),
                    cell.height() / 4 - 1);
}

Figure bottomFigure(const QImage& shown, const QImage& plain, const QRect& cell)
{
    return figureAt(shown, plain, QPoint(cell.left() + cell.width() / 3, cell.bottom()),
                    QPoint(0, -1), cell.height() / 4 - 1);
}

} // namespace

class TestHints : public QObject
{
    Q_OBJECT

  private slots:
    void hintSpeaksTheLaddersStepOrTheOldAnswer_data();
    void hintSpeaksTheLaddersStepOrTheOldAnswer();
    void secondHintGivesTheStepAfter();
    void marksShowTheCellsReadAndToComeUntilTheNextAction();
    void marksStandOutOnEverySectionColour_data();
    void marksStandOutOnEverySectionColour();
    void applyingTheHintIsOneUndoStep();
    void hintNamesSectionsByColourWhileLettersAreHidden();
    void applyingTakesTheNamedStarOrCrossAway_data();
    void applyingTakesTheNamedStarOrCrossAway();
    void applyingTheLastStepCongratulates();
};

void TestHints::hintSpeaksTheLaddersStepOrTheOldAnswer_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<bool>("onBoard"); // H on the board, else Ctrl+H on a button
    QTest::addColumn<QString>("text"); // empty: the ladder's sentence for its next step
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");

    QTest::newRow("a last cell, H on the board") << kFive << "1,0"
                                                 << "" << true << "" << kGreen << false;
    // Four crosses in row 0 leave it one cell: the ladder reads the crosses.
    QTest::newRow("the crosses lead the ladder")
        << kFive << ""
        << "1,0 2,0 3,0 4,0" << false << "" << kGreen << false;
    QTest::newRow("no step: FindHint's answer, said to be beyond logic")
        << kFive << ""
        << "" << true
        << "Logic alone finds no step here. Column 1, row 1 holds a star in one of the "
           "solutions that keep your stars."
        << kGreen << false;
    // Sections that are the rows: many solutions, most of them avoiding the cross.
    QTest::newRow("no step, with crosses: the solutions that avoid them")
        << "ABCDEABCDEABCDEABCDEABCDE"
        << ""
        << "0,0" << false
        << "Logic alone finds no step here. Column 1, row 2 holds a star in one of the "
           "solutions that keep your stars and crosses."
        << kGreen << false;
    QTest::newRow("stars that rule out every solution")
        << kFive << "0,0 1,4"
        << "" << false << "Column 2, row 5: take this star away first." << kMaroon << true;
    // The one solution with (0, 0) has (1, 2).
    QTest::newRow("a cross on every solution that keeps the stars")
        << kFive << "0,0"
        << "1,2" << false << "Column 2, row 3: take this cross away first." << kMaroon << true;
    QTest::newRow("no solution at all")
        << "AAAAABBBBBAAAAABBBBBCCCCC"
        << ""
        << "" << true << "This board has no solution." << kMaroon << true;
    QTest::newRow("the stars are a solution")
        << kFive << "0,0 1,2 2,4 3,1 4,3"
        << "" << false << "Your stars are a solution already." << kGreen << true;
    // Six sections on a board of five: the solutions the search lists leave one section
    // without a star, which the ladder's rules do not allow for: FindHint answers.
    QTest::newRow("more sections than N: FindHint's answer")
        << "ABCDFCDEABEABCDBCDEADEABC"
        << ""
        << "" << false << "Column 1, row 5: the only cell left in its section." << kGreen << false;
}

void TestHints::hintSpeaksTheLaddersStepOrTheOldAnswer()
{
    QFETCH(QString, cells);
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    QFETCH(bool, onBoard);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);

    CaseFolder folder(defaultCase(cells));
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    if (stars.count(QLatin1Char(' ')) == 4)
        dialogs.Ok(); // the fifth star's congratulation
    place(form, stars, crosses);
    dialogs.shown.clear();
    const QStringList before = p.Cells();
    const QStringList crossed = p.Crosses();
    const bool manual = p.ManualMode();
    if (text.isEmpty()) {
        const engine::Position position = positionOf(cells, p);
        const std::optional<engine::Step> step = engine::NextStep(position);
        QVERIFY(step);
        text = shownSentence(position.board, *step);
    }

    if (onBoard)
        QTest::keyClick(form.StringGrid2, Qt::Key_H);
    else
        QTest::keyClick(form.SaveBtn, Qt::Key_H, Qt::ControlModifier);

    QCOMPARE(form.MsgBar->Caption(), text);
    QCOMPARE(form.MsgBar->FontColor(), colour);
    QCOMPARE(form.MsgBar->FontBold(), bold);
    // A hint only speaks and marks: the board, its crosses and the case file stay.
    QCOMPARE(p.Cells(), before);
    QCOMPARE(p.Crosses(), crossed);
    QCOMPARE(p.ManualMode(), manual);
    QVERIFY(!p.Modified());
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(folder.Read(), caseFile);
}

void TestHints::secondHintGivesTheStepAfter()
{
    // A generated board the ladder solves: each Ctrl+H on the same board goes one step on, as
    // if the steps before had been made; any action starts again from the board.
    const engine::Generated g = engine::GenerateBoard(8, 3);
    QCOMPARE(g.error, engine::GenerateError::None);
    const QString cells = QString::fromStdString(engine::Letters(g.board));
    const engine::Explanation all = engine::Explain(g.board);
    QVERIFY(all.steps.size() >= 3);
    CaseFolder folder(defaultCase(cells));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));

    QStringList texts;
    for (size_t k = 0; k < 3; ++k) {
        hint(form);
        const QString want = shownSentence(g.board, all.steps.at(k));
        QCOMPARE(form.MsgBar->Caption(), want);
        texts << want;
    }
    QVERIFY(texts[0] != texts[1] && texts[1] != texts[2]);
    QCOMPARE(p.Stars(), QStringList());
    // The marks show what the series builds on: the first steps' stars to come as well.
    const QImage marked = render(form.StringGrid2);
    for (size_t k = 0; k < 3; ++k)
        for (const engine::Cell& at : all.steps.at(k).stars)
            QCOMPARE(QColor(marked.pixel(form.StringGrid2->CellRect(at.col, at.row).center())),
                     QColor(Qt::white));

    // A cross put on and taken away again: two actions, the board as it was, the series over.
    ClickCell(form, 7, 7, Qt::MiddleButton);
    ClickCell(form, 7, 7, Qt::MiddleButton);
    hint(form);
    QCOMPARE(form.MsgBar->Caption(), texts[0]);

    // All the way: the steps end in the solution, and one more hint says so.
    for (size_t k = 1; k < all.steps.size(); ++k)
        hint(form);
    QCOMPARE(form.MsgBar->Caption(), shownSentence(g.board, all.steps.back()));
    for (int again = 0; again < 2; ++again) {
        hint(form);
        QCOMPARE(form.MsgBar->Caption(),
                 QStringLiteral("No step follows: the steps shown complete the solution."));
    }
    // Ctrl+Shift+H then makes them all: the board is solved.
    dialogs.Ok();
    applyHint(form);
    QStringList solution;
    for (int c = 0; c < 8; ++c)
        solution << QStringLiteral("%1,%2").arg(c).arg(g.solution.row[static_cast<size_t>(c)]);
    QCOMPARE(p.Stars(), solution);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Congratulations!  You found a solution!"));
    QCOMPARE(dialogs.Pending(), 0);
}

void TestHints::marksShowTheCellsReadAndToComeUntilTheNextAction()
{
    // The star at (1, 0) leaves row 1 one open cell, (4, 1): the ladder's last cell.
    CaseFolder folder(defaultCase(kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    place(form, "1,0", "");
    const engine::Position position = positionOf(kFive, p);
    const std::optional<engine::Step> step = engine::NextStep(position);
    QVERIFY(step);
    QCOMPARE(step->technique, engine::FindTechnique("Last cell"));
    QCOMPARE(pairsOf(step->stars), QStringList{"4,1"});
    const QImage plain = render(form.StringGrid2);

    hint(form);

    const QImage marked = render(form.StringGrid2);
    const auto changed = [&](int c, int r) {
        const QRect cell = form.StringGrid2->CellRect(c, r);
        return marked.copy(cell) != plain.copy(cell);
    };
    // Row 1 is outlined; the cell to come shows a small star; nothing else changes.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            QCOMPARE(changed(c, r), r == 1);
    // One figure along the whole row, over its yellow, green, blue, red and lime alike (a
    // black or white chosen per cell would break it into pieces); between two cells, none.
    const Figure outline = topFigure(marked, plain, form.StringGrid2->CellRect(0, 1));
    QVERIFY(!outline.isEmpty());
    for (int c = 0; c < 5; ++c) {
        const QRect cell = form.StringGrid2->CellRect(c, 1);
        QCOMPARE(topFigure(marked, plain, cell), outline);
        QCOMPARE(bottomFigure(marked, plain, cell), outline);
        if (c > 0) {
            const QPoint between(cell.left(), cell.center().y() + 5);
            QCOMPARE(marked.pixel(between), plain.pixel(between));
        }
    }
    const QRect toCome = form.StringGrid2->CellRect(4, 1);
    QCOMPARE(QColor(marked.pixel(toCome.center())), QColor(Qt::white)); // the star's middle
    QCOMPARE(p.Stars(), QStringList{"1,0"});

    // Looking is no action: the cursor may move and the letters show, the marks stay.
    form.StringGrid2->setFocus();
    QTest::keyClick(form.StringGrid2, Qt::Key_Down);
    // The cursor, on the cell last clicked, is another figure than the outline on a cell of
    // the same red: two frames alike would leave the player guessing which is which.
    QCOMPARE(kFive.at(1 * 5 + 0), kFive.at(3 * 5 + 1));
    const QImage cursorShown = render(form.StringGrid2);
    const Figure cursor = topFigure(cursorShown, plain, form.StringGrid2->CellRect(1, 0));
    QVERIFY(!cursor.isEmpty());
    QVERIFY(cursor != topFigure(cursorShown, plain, form.StringGrid2->CellRect(3, 1)));
    // On an outlined cell, the cursor shows inside the outline, which stays whole.
    QTest::keyClick(form.StringGrid2, Qt::Key_Down);
    const Figure both =
        topFigure(render(form.StringGrid2), plain, form.StringGrid2->CellRect(1, 1));
    QVERIFY(both.size() > outline.size());
    QCOMPARE(both.mid(0, outline.size()), outline);
    QTest::keyClick(form.StringGrid2, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(form.StringGrid2, Qt::Key_L, Qt::ControlModifier);
    form.WirthBtn->setFocus();
    QCOMPARE(render(form.StringGrid2), marked);

    // The next action takes them away.
    ClickCell(form, 4, 4, Qt::MiddleButton);
    ClickCell(form, 4, 4, Qt::MiddleButton);
    form.WirthBtn->setFocus();
    QCOMPARE(render(form.StringGrid2), plain);
}

void TestHints::marksStandOutOnEverySectionColour_data()
{
    QTest::addColumn<QChar>("letter");
    for (char c = 'A'; c <= 'J'; ++c)
        QTest::addRow("%c", c) << QChar(c);
}

// On a board of one colour, the hint's star and cross to come against what lies just around
// them, and the outline of a row against the cells it runs along: a contrast of at least 3:1
// everywhere, the icon's rule for graphics. Catches a white mark with soft edges that fades into
// yellow, aqua or lime, and an outline that breaks off or vanishes on some colour.
void TestHints::marksStandOutOnEverySectionColour()
{
    QFETCH(QChar, letter);
    CaseFolder folder(defaultCase(kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    p.SetBoard(QString(letter).repeated(9));
    form.WirthBtn->setFocus();
    const QImage plain = render(form.StringGrid2);
    p.ShowHintMarks({"0,1", "1,1", "2,1"}, {"0,0"}, {"2,2"});
    const QImage marked = render(form.StringGrid2);
    const QRgb ground = SectionColor(letter).rgb();

    // Every section colour has a channel at 0: the near-white pixels are the marks' own.
    const auto white = [&](int x, int y) {
        const QRgb px = marked.pixel(x, y);
        return std::min({qRed(px), qGreen(px), qBlue(px)}) >= 200;
    };
    for (const auto& [c, r] : {std::pair{0, 0}, std::pair{2, 2}}) {
        const QRect cell = form.StringGrid2->CellRect(c, r);
        const double contrast = FillContrast(marked, cell.adjusted(1, 1, -1, -1), white, 1);
        QVERIFY2(contrast >= 3.0,
                 qPrintable(QStringLiteral("%1,%2: %3").arg(c).arg(r).arg(contrast)));
    }

    // Along each side of the outlined row, at every pixel of its length (the grid lines between
    // its cells too), something the hint drew that stands out from the cells' colour, within a
    // pixel of it (a corner's own pixel may be the rim's alone).
    const QRect first = form.StringGrid2->CellRect(0, 1);
    const QRect last = form.StringGrid2->CellRect(2, 1);
    const QRect row = first.united(last);
    const int depth = first.height() / 4;
    const auto seen = [&](QPoint from, QPoint along, int length, QPoint inward) {
        for (int k = 0; k < length; ++k) {
            bool stands = false;
            for (int d = 0; d < depth && !stands; ++d)
                for (int e = std::max(0, k - 1); e <= std::min(length - 1, k + 1) && !stands; ++e) {
                    const QPoint at = from + along * e + inward * d;
                    stands = marked.pixel(at) != plain.pixel(at) &&
                             ContrastRatio(marked.pixel(at), ground) >= 3.0;
                }
            if (!stands)
                return k;
        }
        return -1;
    };
    QCOMPARE(seen(row.topLeft(), QPoint(1, 0), row.width(), QPoint(0, 1)), -1);
    QCOMPARE(seen(row.bottomLeft(), QPoint(1, 0), row.width(), QPoint(0, -1)), -1);
    QCOMPARE(seen(row.topLeft(), QPoint(0, 1), row.height(), QPoint(1, 0)), -1);
    QCOMPARE(seen(row.topRight(), QPoint(0, 1), row.height(), QPoint(-1, 0)), -1);
}

// Catches a hint that names a section by a letter the board does not show, or by a colour
// once the letters are shown.
void TestHints::hintNamesSectionsByColourWhileLettersAreHidden()
{
    const engine::Generated g = engine::GenerateBoard(8, 3);
    CaseFolder folder(defaultCase(QString::fromStdString(engine::Letters(g.board))));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));

    hint(form);
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("Section C (red) has one open cell left, so column 2, row 6 holds a "
                            "star."));

    // With the letters shown, the next step of the series names its section by letter alone.
    QTest::keyClick(form.WirthBtn, Qt::Key_L, Qt::ControlModifier);
    hint(form);
    QCOMPARE(form.MsgBar->Caption(),
             QStringLiteral("Section B has one open cell left, so column 1, row 8 holds a star."));
}

void TestHints::applyingTheHintIsOneUndoStep()
{
    const engine::Generated g = engine::GenerateBoard(8, 3);
    const QString cells = QString::fromStdString(engine::Letters(g.board));
    const engine::Explanation all = engine::Explain(g.board);
    QVERIFY(all.steps.size() >= 3);
    CaseFolder folder(defaultCase(cells));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    const QStringList plainCells = p.Cells();

    // Without a hint shown, Ctrl+Shift+H makes the next step at once and says what it did.
    applyHint(form);
    const engine::Step& first = all.steps[0];
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Placed a star on column 2, row 6."));
    QCOMPARE(p.Stars(), pairsOf(first.stars));
    QCOMPARE(sorted(p.Crosses()), pairsOf(first.crosses));
    QVERIFY(p.ManualMode());
    QVERIFY(!p.Modified());

    // Two hints, then Ctrl+Shift+H: both steps made, one undo takes both back.
    const QStringList afterFirst = p.Cells();
    const QStringList crossesAfterFirst = p.Crosses();
    hint(form);
    hint(form);
    applyHint(form);
    QStringList stars = pairsOf(first.stars);
    QStringList crosses = pairsOf(first.crosses);
    for (const size_t k : {size_t(1), size_t(2)}) {
        stars = pairsOf(all.steps[k].stars, stars);
        crosses = pairsOf(all.steps[k].crosses, crosses);
    }
    QCOMPARE(sorted(p.Stars()), stars);
    QCOMPARE(sorted(p.Crosses()), crosses);

    QTest::keyClick(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Cells(), afterFirst);
    QCOMPARE(p.Crosses(), crossesAfterFirst);
    QTest::keyClick(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Cells(), plainCells);
    QCOMPARE(p.Crosses(), QStringList());
    QTest::keyClick(form.WirthBtn, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(form.WirthBtn, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(sorted(p.Stars()), stars);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestHints::applyingTakesTheNamedStarOrCrossAway_data()
{
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("crosses");
    QTest::addColumn<QString>("starsAfter");
    QTest::addColumn<QString>("crossesAfter");
    QTest::addColumn<bool>("step"); // whether it is an undo step at all

    QTest::newRow("the star to take away") << "0,0 1,4"
                                           << ""
                                           << "0,0"
                                           << "" << true;
    QTest::newRow("the cross to take away") << "0,0"
                                            << "1,2 3,3"
                                            << "0,0"
                                            << "3,3" << true;
    QTest::newRow("a solution: nothing to do") << "0,0 1,2 2,4 3,1 4,3"
                                               << "4,4"
                                               << "0,0 1,2 2,4 3,1 4,3"
                                               << "4,4" << false;
}

void TestHints::applyingTakesTheNamedStarOrCrossAway()
{
    QFETCH(QString, stars);
    QFETCH(QString, crosses);
    QFETCH(QString, starsAfter);
    QFETCH(QString, crossesAfter);
    QFETCH(bool, step);

    CaseFolder folder(defaultCase(kFive));
    FakeDialogs dialogs;
    if (stars.count(QLatin1Char(' ')) == 4)
        dialogs.Ok(); // the fifth star's congratulation
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    place(form, stars, crosses);
    const QStringList before = p.Cells();
    const QStringList crossedBefore = p.Crosses();

    applyHint(form);

    QCOMPARE(p.Stars(), starsAfter.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QCOMPARE(p.Crosses(), crossesAfter.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // Undo goes back to the stars and crosses before, or further back when nothing changed.
    QTest::keyClick(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    if (step) {
        QCOMPARE(p.Cells(), before);
        QCOMPARE(p.Crosses(), crossedBefore);
    } else {
        QVERIFY(p.Crosses().isEmpty());
    }
    QCOMPARE(dialogs.Pending(), 0);
}

void TestHints::applyingTheLastStepCongratulates()
{
    CaseFolder folder(defaultCase(kFive));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    place(form, "0,0 1,2 2,4 3,1", "");
    dialogs.Ok();
    applyHint(form);
    QCOMPARE(p.Stars(), (QStringList{"0,0", "1,2", "2,4", "3,1", "4,3"}));
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Congratulations!  You found a solution!"));
    QCOMPARE(dialogs.Texts(),
             QStringList{QStringLiteral("Congratulations!  You found a solution!")});
}

MORVANE_TEST_MAIN(TestHints)
#include "tst_hints.moc"
