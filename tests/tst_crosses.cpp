// The player's crosses: the middle button and X put one on a cell or take it away, drawn in the
// letter's black or white; the check, the search and the case file never see them; whatever
// takes the stars away takes them too; undo and redo bring them back.
#include "sharing/sectioncolors.h"
#include "tests/support/boardinput.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QCursor>
#include <QImage>
#include <QTest>

using sharing::LetterColor;
using sharing::SectionColor;

namespace {

// Cell (c, r) holds section (2c + r) mod 5, no column reading as the row of its number; stars at
// rows 0, 2, 4, 1, 3 of columns 0 to 4 are its first solution, "13524".
const QString kFive = QStringLiteral("ABCDECDEABEABCDBCDEADEABC");

QByteArray defaultCase()
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Crosses"),
                     QStringLiteral("Starcount=5"), QStringLiteral("Cells=") + kFive,
                     QStringLiteral("[Other]"), QStringLiteral("Title=Other"),
                     QStringLiteral("Starcount=5"), QStringLiteral("Cells=") + kFive});
}

QImage render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void cross(Tflist& form, int col, int row)
{
    ClickCell(form, col, row, Qt::MiddleButton);
}

void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers mods = {})
{
    QTest::keyClick(to, k, mods);
}

// The cursor shown and moved onto (col, row), from wherever it first shows.
void cursorTo(Tflist& form, int col, int row)
{
    form.StringGrid2->setFocus();
    CursorTo(form, col, row);
}

// Pixels of a cell, inside its gray edge, that are not its section's colour.
int foreignPixels(const QImage& board, const Tflist& form, int col, int row, QColor* ink = nullptr)
{
    const QRect cell = form.StringGrid2->CellRect(col, row);
    const QRgb fill = SectionColor(kFive.at(col * 5 + row)).rgb() & RGB_MASK;
    int count = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            if ((board.pixel(x, y) & RGB_MASK) != fill) {
                ++count;
                if (ink && QPoint(x, y) == cell.center())
                    *ink = QColor(board.pixel(x, y));
            }
    return count;
}

} // namespace

class TestCrosses : public QObject
{
    Q_OBJECT

  private slots:
    void crossShowsInTheLettersInkAndGoesWithoutTrace_data();
    void crossShowsInTheLettersInkAndGoesWithoutTrace();
    void xKeyCrossesTheCursorCellOnly();
    void checkSearchAndCaseFileIgnoreCrosses();
    void crossAndStarNeverShareACell();
    void crossesGoWithTheStars_data();
    void crossesGoWithTheStars();
    void undoAndRedoBringCrossesBack();
};

void TestCrosses::crossShowsInTheLettersInkAndGoesWithoutTrace_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QColor>("ink");
    // Off the diagonal, so a swapped column and row would cross the wrong cell.
    QTest::newRow("yellow B: black") << QPoint(0, 1) << QColor(Qt::black);
    QTest::newRow("green D: white") << QPoint(3, 2) << QColor(Qt::white);
}

void TestCrosses::crossShowsInTheLettersInkAndGoesWithoutTrace()
{
    QFETCH(QPoint, cell);
    QFETCH(QColor, ink);

    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    QCOMPARE(LetterColor(SectionColor(kFive.at(cell.x() * 5 + cell.y()))), ink);
    cross(form, 4, 4); // the first cross; the next must not start afresh
    const QImage before = render(form.StringGrid2);

    cross(form, cell.x(), cell.y());

    QCOMPARE(p.Crosses(), (QStringList{QStringLiteral("%1,%2").arg(cell.x()).arg(cell.y()),
                                       QStringLiteral("4,4")}));
    const QImage crossed = render(form.StringGrid2);
    QColor centre;
    const int marked = foreignPixels(crossed, form, cell.x(), cell.y(), &centre);
    // A small mark: at a 32-pixel cell some 40 pixels, far fewer than the star's.
    const int side = form.StringGrid2->CellRect(0, 0).height();
    QVERIFY2(marked >= side && marked <= side * side / 6, qPrintable(QString::number(marked)));
    QCOMPARE(centre, ink);
    // Only that cell changed.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            if (QPoint(c, r) != cell && QPoint(c, r) != QPoint(4, 4))
                QCOMPARE(foreignPixels(crossed, form, c, r), 0);

    cross(form, cell.x(), cell.y());
    QCOMPARE(p.Crosses(), QStringList{QStringLiteral("4,4")});
    QCOMPARE(render(form.StringGrid2), before);
    QCOMPARE(p.Letters(), kFive);
    QVERIFY(!p.Modified());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestCrosses::xKeyCrossesTheCursorCellOnly()
{
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    form.StringGrid2->setFocus();
    // Without a cursor, and away from the board, X crosses nothing.
    key(form.StringGrid2, Qt::Key_X);
    key(form.WirthBtn, Qt::Key_X);
    QCOMPARE(p.Crosses(), QStringList());

    cursorTo(form, 3, 1);
    key(form.StringGrid2, Qt::Key_X);
    QCOMPARE(p.Crosses(), QStringList{"3,1"});
    key(form.StringGrid2, Qt::Key_X, Qt::ShiftModifier); // a capital X as well
    QCOMPARE(p.Crosses(), QStringList());
    key(form.StringGrid2, Qt::Key_X, Qt::ControlModifier); // not the board's key
    QCOMPARE(p.Crosses(), QStringList());
    QCOMPARE(p.Letters(), kFive);
}

void TestCrosses::checkSearchAndCaseFileIgnoreCrosses()
{
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    form.WirthBtn->click();
    const QStringList lines = [&] {
        QStringList all;
        for (int i = 0; i < form.ListBox1->Items().Count(); ++i)
            all << form.ListBox1->Items().Strings(i);
        return all;
    }();
    // Crosses on cells of the first solution, then that solution's stars but one: the check
    // counts the stars alone.
    cross(form, 4, 3);
    cross(form, 1, 1);
    for (const QPoint s : {QPoint(0, 0), QPoint(1, 2), QPoint(2, 4), QPoint(3, 1)})
        ClickCell(form, s.x(), s.y(), Qt::RightButton);
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("4 Stars placed OK so far."));
    QCOMPARE(p.Crosses(), (QStringList{"1,1", "4,3"}));
    // The cell texts hold letters and stars only.
    QCOMPARE(p.Letters(), kFive);
    for (const QString& cell : p.Cells())
        QVERIFY(cell.size() == 1 || cell.endsWith(QLatin1Char('*')));

    form.WirthBtn->click();
    QStringList again;
    for (int i = 0; i < form.ListBox1->Items().Count(); ++i)
        again << form.ListBox1->Items().Strings(i);
    QCOMPARE(again, lines);
    QCOMPARE(p.Crosses(), (QStringList{"1,1", "4,3"})); // a search leaves them, as the stars

    dialogs.AnswerText(QStringLiteral("Saved")).AnswerText(QStringLiteral("With crosses"));
    form.SaveBtn->click();
    QVERIFY(folder.Read().contains(
        "[Saved]\r\nTitle=With crosses\r\nStarcount=5\r\nCells=ABCDECDEABEABCDBCDEADEABC\r\n"));
    QCOMPARE(p.Crosses(), (QStringList{"1,1", "4,3"})); // a save keeps them, as the stars
}

void TestCrosses::crossAndStarNeverShareACell()
{
    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    ClickCell(form, 0, 0, Qt::RightButton);
    ClickCell(form, 3, 1, Qt::RightButton);

    cross(form, 3, 1); // the star goes, the cross comes, and the check follows
    QCOMPARE(p.Stars(), QStringList{"0,0"});
    QCOMPARE(p.Crosses(), QStringList{"3,1"});
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("1 Star placed OK so far."));

    ClickCell(form, 3, 1, Qt::RightButton); // and the other way round
    QCOMPARE(p.Stars(), (QStringList{"0,0", "3,1"}));
    QCOMPARE(p.Crosses(), QStringList());
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("2 Stars placed OK so far."));
}

void TestCrosses::crossesGoWithTheStars_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("kept");
    for (const char* event :
         {"paint", "clear stars", "load", "resize", "shown solution", "new board"})
        QTest::newRow(event) << event << false;
    for (const char* event : {"paint answered No", "solution answered No", "star elsewhere"})
        QTest::newRow(event) << event << true;
}

void TestCrosses::crossesGoWithTheStars()
{
    QFETCH(QString, event);
    QFETCH(bool, kept);

    CaseFolder folder(defaultCase());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    ClickCell(form, 4, 4, Qt::RightButton);
    cross(form, 1, 3);
    cross(form, 3, 0);
    form.WirthBtn->click();
    const QStringList crosses{"1,3", "3,0"};
    QCOMPARE(p.Crosses(), crosses);
    const QImage crossed = render(form.StringGrid2);

    const auto showFirstLine = [&] {
        form.ListBox1->setFocus();
        form.ListBox1->SetItemIndex(0);
        form.ListBox1Click(form.ListBox1);
    };
    if (event == QLatin1String("paint") || event == QLatin1String("paint answered No")) {
        QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {},
                          form.ColorGrid->CellRect(0, 1).center() + QPoint(2, 2));
        dialogs.Answer(kept ? toolkit::ModalResult::mrNo : toolkit::ModalResult::mrYes);
        ClickCell(form, 0, 0, Qt::LeftButton);
    } else if (event == QLatin1String("clear stars")) {
        form.ResettBtn->click();
    } else if (event == QLatin1String("load")) {
        form.CaseInBox->setCurrentIndex(1);
        form.CaseInBoxClick(form.CaseInBox);
    } else if (event == QLatin1String("resize")) {
        form.StarCountSpin->SetValue(6);
    } else if (event == QLatin1String("shown solution") ||
               event == QLatin1String("solution answered No")) {
        dialogs.Answer(kept ? toolkit::ModalResult::mrNo : toolkit::ModalResult::mrYes);
        showFirstLine();
    } else if (event == QLatin1String("new board")) {
        key(form.WirthBtn, Qt::Key_N, Qt::ControlModifier);
    } else {
        ClickCell(form, 0, 1, Qt::RightButton);
    }
    QCOMPARE(dialogs.Pending(), 0);
    QCOMPARE(p.Crosses(), kept ? crosses : QStringList());
    if (!kept && event != QLatin1String("resize")) {
        // Gone from the picture too: no cell shows a mark where a cross stood.
        const QImage board = render(form.StringGrid2);
        for (const QPoint at : {QPoint(1, 3), QPoint(3, 0)})
            QVERIFY(board.copy(form.StringGrid2->CellRect(at.x(), at.y())) !=
                    crossed.copy(form.StringGrid2->CellRect(at.x(), at.y())));
    }
}

void TestCrosses::undoAndRedoBringCrossesBack()
{
    CaseFolder folder(defaultCase());
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    cross(form, 1, 3);
    cursorTo(form, 3, 0);
    key(form.StringGrid2, Qt::Key_X);
    ClickCell(form, 3, 0, Qt::RightButton); // the star takes the cross's place
    const QImage last = render(form.StringGrid2);
    QCOMPARE(p.Crosses(), QStringList{"1,3"});

    key(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Crosses(), (QStringList{"1,3", "3,0"}));
    QCOMPARE(p.Stars(), QStringList());
    key(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Crosses(), QStringList{"1,3"});
    key(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Crosses(), QStringList());
    QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Case: Default     Title: Crosses"));
    key(form.WirthBtn, Qt::Key_Y, Qt::ControlModifier);
    key(form.WirthBtn, Qt::Key_Y, Qt::ControlModifier);
    key(form.WirthBtn, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(p.Crosses(), QStringList{"1,3"});
    QCOMPARE(p.Stars(), QStringList{"3,0"});
    QCOMPARE(render(form.StringGrid2), last);

    // After undoing a paint that took crosses away, they show again.
    QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {},
                      form.ColorGrid->CellRect(0, 0).center() + QPoint(2, 2));
    dialogs.Answer(toolkit::ModalResult::mrYes);
    ClickCell(form, 0, 0, Qt::LeftButton);
    QCOMPARE(p.Crosses(), QStringList());
    key(form.WirthBtn, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Crosses(), QStringList{"1,3"});
    QCOMPARE(folder.Read(), caseFile);
}

MORVANE_TEST_MAIN(TestCrosses)
#include "tst_crosses.moc"
