// Showing a listed solution: selecting a line of the solution list, by mouse or arrow key, clears
// the stars, pauses a second without repainting, and stars the cells that the line names.
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"

#include <QTest>

namespace {

QString rowsBoard(int n)
{
    return QStringLiteral("ABCDEFGHIJ").left(n).repeated(n);
}

QByteArray rowsIni(int n)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Rows"),
                     QStringLiteral("Starcount=%1").arg(n),
                     QStringLiteral("Cells=") + rowsBoard(n)});
}

// Counts the board's paint events, to tell whether anything repainted it.
class PaintCounter : public QObject
{
  public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The window with the rows board of size n, shown, so that the list and the board paint as on
// screen.
struct Fixture
{
    explicit Fixture(int n) : folder(rowsIni(n)), p(form)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    void Search() { form.WirthBtn->click(); }
    QString Line(int row) const { return form.ListBox1->Items().Strings(row); }

    // A mouse click on the row where the list box shows it.
    void ClickLine(int row)
    {
        toolkit::ListBox* box = form.ListBox1;
        if (!box->viewport()->rect().contains(box->ItemRect(row)))
            box->scrollTo(box->Items().index(row), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->ItemRect(row).center());
    }
    void PressKey(Qt::Key key) { QTest::keyClick(form.ListBox1, key); }

    CaseFolder folder;
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p;
};

// Stands in for the one-second pause: records each request and what the board was like then.
class SleepRecorder
{
  public:
    explicit SleepRecorder(Fixture& f) : m_f(f), m_paints(f.form.StringGrid2)
    {
        toolkit::SetSleepForTesting([this](int ms) {
            requests << ms;
            starsAtSleep << m_f.p.Stars();
            paintsBeforeSleep << m_paints.paints;
            boxesBeforeSleep << static_cast<int>(m_f.dialogs.shown.size());
        });
    }
    ~SleepRecorder() { toolkit::SetSleepForTesting(nullptr); }
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;

    // Everything pending is painted now; from here on a paint means the board was repainted.
    void Arm()
    {
        QCoreApplication::processEvents();
        m_paints.paints = 0;
    }
    int Paints() const { return m_paints.paints; }

    QList<int> requests;
    QList<QStringList> starsAtSleep;
    QList<int> paintsBeforeSleep;
    QList<int> boxesBeforeSleep;

  private:
    Fixture& m_f;
    PaintCounter m_paints;
};

void putStars(Fixture& f, const QList<QPoint>& cells)
{
    for (const QPoint& cell : cells)
        f.form.StringGrid2->SetCells(cell.x(), cell.y(),
                                     f.form.StringGrid2->Cells(cell.x(), cell.y()).left(1) + '*');
}

void handToggle(Fixture& f, int col, int row)
{
    const QPoint centre = f.p.CellCentre(col, row);
    f.p.ToggleStar(centre.x(), centre.y());
}

void makeBarMaroonBold(Tflist& form, const QString& text)
{
    form.MsgBar->SetFontColor(QColor(128, 0, 0));
    form.MsgBar->SetFontBold(true);
    form.MsgBar->SetCaption(text);
}

const QString kNotNumeric = QStringLiteral("Cick a numeric line to see that solution");
const QString kManualQuestion =
    QStringLiteral("You have manually placed stars on the board. Proceed anywa?");

} // namespace

class TestShowSolution : public QObject
{
    Q_OBJECT

  private slots:
    void showsTheSelectedLine_data();
    void showsTheSelectedLine();
    void nonNumericLineClearsStarsThenTellsTheUser_data();
    void nonNumericLineClearsStarsThenTellsTheUser();
    void handPlacedStarsAskFirst_data();
    void handPlacedStarsAskFirst();
    void handModeWithNoStarLeftAsksNothing();
    void anotherLineReplacesTheShownSolution();
    void hintOnTheShownSolutionSaysItIsTheProgramsOwn();
    void shortOrBrokenLineStopsSilently_data();
    void shortOrBrokenLineStopsSilently();
    void arrowKeysShowEachLineInTurn();
    void eachMouseSelectionShowsItsLineOnce_data();
    void eachMouseSelectionShowsItsLineOnce();
};

void TestShowSolution::showsTheSelectedLine_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("row"); // counted from the end when negative
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("stars");

    QTest::newRow("first line, mouse")
        << 4 << 0 << false << "2413" << QStringList{"0,1", "1,3", "2,0", "3,2"};
    QTest::newRow("second line, Down key")
        << 4 << 1 << true << "3142" << QStringList{"0,2", "1,0", "2,3", "3,1"};
    // "0" is row 10; the last solution line of the largest board also needs the view to scroll.
    QTest::newRow("row 10, last line of N=10")
        << 10 << -2 << false << "0869753142"
        << QStringList{"0,9", "1,7", "2,5", "3,8", "4,6", "5,4", "6,2", "7,0", "8,3", "9,1"};
}

void TestShowSolution::showsTheSelectedLine()
{
    QFETCH(int, n);
    QFETCH(int, row);
    QFETCH(bool, byKey);
    QFETCH(QString, line);
    QFETCH(QStringList, stars);

    Fixture f(n);
    f.Search();
    if (row < 0)
        row += f.form.ListBox1->Items().Count();
    QCOMPARE(f.Line(row), line);
    // Stars left from an earlier solution, and a bar in another tone.
    putStars(f, {{0, 0}, {n - 1, n - 1}});
    makeBarMaroonBold(f.form, QStringLiteral("3 Stars placed OK so far."));
    const QStringList oldStars = f.p.Stars();
    SleepRecorder sleep(f);
    if (byKey)
        f.form.ListBox1->SetItemIndex(row - 1); // the program's own selection raises nothing
    sleep.Arm();

    if (byKey)
        f.PressKey(Qt::Key_Down);
    else
        f.ClickLine(row);

    QCOMPARE(sleep.requests, QList<int>{1000});
    // During the pause the stars are gone from the model but nothing has repainted the board:
    // the old stars are still what the user sees.
    QVERIFY(!oldStars.isEmpty());
    QCOMPARE(sleep.starsAtSleep[0], QStringList());
    QCOMPARE(sleep.paintsBeforeSleep[0], 0);

    QCOMPARE(f.p.Stars(), stars);
    QVERIFY(!f.p.ManualMode());
    QCOMPARE(f.form.MsgBar->Caption(), "Program solution " + line + " displayed");
    QCOMPARE(f.form.MsgBar->FontColor(), f.form.palette().color(QPalette::WindowText));
    QVERIFY(!f.form.MsgBar->FontBold());
    QCOMPARE(f.form.ListBox1->ItemIndex(), row);
    QVERIFY(!f.p.Modified());
    QCOMPARE(f.dialogs.shown.size(), 0);

    // Once the handler is over, the new stars are painted.
    QCoreApplication::processEvents();
    QVERIFY(sleep.Paints() > 0);
}

void TestShowSolution::nonNumericLineClearsStarsThenTellsTheUser_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("line");

    QTest::newRow("summary line") << 4 << " 2 solutions found";
    QTest::newRow("no solutions") << 3 << "No solutions found";
}

void TestShowSolution::nonNumericLineClearsStarsThenTellsTheUser()
{
    QFETCH(int, n);
    QFETCH(QString, line);

    Fixture f(n);
    f.Search();
    const int row = f.form.ListBox1->Items().Count() - 1;
    QCOMPARE(f.Line(row), line);
    putStars(f, {{0, 0}});
    makeBarMaroonBold(f.form, QStringLiteral("Multiple stars found in row 1"));
    SleepRecorder sleep(f);
    f.dialogs.Ok();

    f.ClickLine(row);

    // The pause comes first, with the stars already gone, then the box.
    QCOMPARE(sleep.requests, QList<int>{1000});
    QCOMPARE(sleep.starsAtSleep[0], QStringList());
    QCOMPARE(sleep.boxesBeforeSleep[0], 0);
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].kind, toolkit::BoxKind::Message);
    QCOMPARE(f.dialogs.shown[0].text, kNotNumeric);
    QCOMPARE(f.p.Stars(), QStringList());
    QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Multiple stars found in row 1"));
    QVERIFY(f.form.MsgBar->FontBold());
    QCOMPARE(f.dialogs.Pending(), 0);
}

void TestShowSolution::handPlacedStarsAskFirst_data()
{
    QTest::addColumn<bool>("proceed");

    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestShowSolution::handPlacedStarsAskFirst()
{
    QFETCH(bool, proceed);

    Fixture f(4);
    handToggle(f, 0, 0);
    handToggle(f, 2, 3);
    QVERIFY(f.p.ManualMode());
    // The search leaves hand mode and the hand-placed stars alone.
    f.Search();
    QCOMPARE(f.form.ListBox1->Items().Count(), 3);
    const QStringList cells = f.p.Cells();
    const QString bar = f.form.MsgBar->Caption();
    SleepRecorder sleep(f);
    f.dialogs.Answer(proceed ? toolkit::ModalResult::mrYes : toolkit::ModalResult::mrNo);

    f.ClickLine(0);

    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].kind, toolkit::BoxKind::Confirmation);
    QCOMPARE(f.dialogs.shown[0].text, kManualQuestion);
    QCOMPARE(f.dialogs.shown[0].buttons,
             (toolkit::MsgDlgButtons{toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo}));
    QCOMPARE(f.form.ListBox1->ItemIndex(), 0);
    if (proceed) {
        QCOMPARE(sleep.requests, QList<int>{1000});
        QCOMPARE(f.p.Stars(), (QStringList{"0,1", "1,3", "2,0", "3,2"}));
        QVERIFY(!f.p.ManualMode());
        QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Program solution 2413 displayed"));
    } else {
        QCOMPARE(sleep.requests, QList<int>());
        QCOMPARE(f.p.Cells(), cells);
        QVERIFY(f.p.ManualMode());
        QCOMPARE(f.form.MsgBar->Caption(), bar);
    }
}

void TestShowSolution::handModeWithNoStarLeftAsksNothing()
{
    Fixture f(4);
    handToggle(f, 1, 1);
    handToggle(f, 1, 1);
    QVERIFY(f.p.ManualMode());
    QCOMPARE(f.p.CountStars(), 0);
    f.Search();
    SleepRecorder sleep(f);

    f.ClickLine(1);

    QCOMPARE(f.dialogs.shown.size(), 0);
    QCOMPARE(f.p.Stars(), (QStringList{"0,2", "1,0", "2,3", "3,1"}));
    QVERIFY(!f.p.ManualMode());
}

void TestShowSolution::anotherLineReplacesTheShownSolution()
{
    Fixture f(4);
    f.Search();
    SleepRecorder sleep(f);
    f.ClickLine(0);
    QCOMPARE(f.p.Stars(), (QStringList{"0,1", "1,3", "2,0", "3,2"}));
    sleep.Arm();

    f.ClickLine(1);

    QCOMPARE(f.dialogs.shown.size(), 0);
    QCOMPARE(sleep.requests, (QList<int>{1000, 1000}));
    QCOMPARE(sleep.starsAtSleep[1], QStringList());
    QCOMPARE(sleep.paintsBeforeSleep[1], 0);
    QCOMPARE(f.p.Stars(), (QStringList{"0,2", "1,0", "2,3", "3,1"}));
    QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Program solution 3142 displayed"));
}

// Catches a hint that calls the program's shown solution the player's own stars.
void TestShowSolution::hintOnTheShownSolutionSaysItIsTheProgramsOwn()
{
    Fixture f(4);
    f.Search();
    SleepRecorder sleep(f);
    f.ClickLine(0);
    QCOMPARE(f.p.Stars(), (QStringList{"0,1", "1,3", "2,0", "3,2"}));

    QTest::keyClick(f.form.WirthBtn, Qt::Key_H, Qt::ControlModifier);

    QCOMPARE(f.form.MsgBar->Caption(),
             QStringLiteral("These stars are the program's solution, shown from the list."));
}

void TestShowSolution::shortOrBrokenLineStopsSilently_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("stars");

    QTest::newRow("two digits of four") << "24" << QStringList{"0,1", "1,3"};
    QTest::newRow("letter in column 3") << "24x3" << QStringList{"0,1", "1,3"};
    QTest::newRow("blank in column 2") << "2 13" << QStringList{"0,1"};
    QTest::newRow("one digit") << "3" << QStringList{"0,2"};
}

void TestShowSolution::shortOrBrokenLineStopsSilently()
{
    QFETCH(QString, line);
    QFETCH(QStringList, stars);

    Fixture f(4);
    f.form.ListBox1->Items().Add(line);
    const QString bar = f.form.MsgBar->Caption();
    SleepRecorder sleep(f);

    f.ClickLine(0);

    QCOMPARE(sleep.requests, QList<int>{1000});
    QCOMPARE(f.p.Stars(), stars);
    QCOMPARE(f.form.MsgBar->Caption(), bar);
    QCOMPARE(f.dialogs.shown.size(), 0);
}

void TestShowSolution::arrowKeysShowEachLineInTurn()
{
    Fixture f(4);
    f.Search();
    // Taking the focus makes the first line current but selects nothing; the first Down must
    // select that line, not step past it to the second.
    f.form.ListBox1->setFocus();
    QCOMPARE(f.form.ListBox1->ItemIndex(), -1);
    SleepRecorder sleep(f);
    f.dialogs.Ok(); // for the summary line

    f.PressKey(Qt::Key_Down);
    QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Program solution 2413 displayed"));
    f.PressKey(Qt::Key_Down);
    QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Program solution 3142 displayed"));
    QCOMPARE(f.p.Stars(), (QStringList{"0,2", "1,0", "2,3", "3,1"}));
    f.PressKey(Qt::Key_Down);
    QCOMPARE(f.dialogs.Texts(), QStringList{kNotNumeric});
    QCOMPARE(f.p.Stars(), QStringList());
    // At the end there is no line to move to, so nothing is raised.
    f.PressKey(Qt::Key_Down);
    f.PressKey(Qt::Key_Up);
    QCOMPARE(f.p.Stars(), (QStringList{"0,2", "1,0", "2,3", "3,1"}));
    f.PressKey(Qt::Key_Up);
    QCOMPARE(f.p.Stars(), (QStringList{"0,1", "1,3", "2,0", "3,2"}));

    // A typed digit selects the next line that begins with it.
    QTest::keyClick(f.form.ListBox1, Qt::Key_3);
    QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Program solution 3142 displayed"));

    QCOMPARE(sleep.requests, (QList<int>(6, 1000)));
    QCOMPARE(f.dialogs.Pending(), 0);
}

void TestShowSolution::eachMouseSelectionShowsItsLineOnce_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("shown"); // the line shown afterwards, -1 for none
    QTest::addColumn<int>("pauses");

    QTest::newRow("click") << "click" << 1 << 1;
    // The second click of a double click changes nothing and must not pause again.
    QTest::newRow("double click") << "double" << 1 << 1;
    // A press selects: the line is shown even when the button comes up off the list.
    QTest::newRow("press, release outside") << "drag" << 1 << 1;
    QTest::newRow("right click") << "right" << -1 << 0;
    QTest::newRow("below the last line") << "below" << -1 << 0;
}

void TestShowSolution::eachMouseSelectionShowsItsLineOnce()
{
    QFETCH(QString, gesture);
    QFETCH(int, shown);
    QFETCH(int, pauses);

    Fixture f(4);
    f.Search();
    SleepRecorder sleep(f);
    QWidget* viewport = f.form.ListBox1->viewport();
    const QPoint onLine = f.form.ListBox1->ItemRect(1).center();

    if (gesture == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onLine);
    } else if (gesture == QLatin1String("double")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onLine);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, onLine);
    } else if (gesture == QLatin1String("drag")) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, onLine);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(onLine.x(), -20));
    } else if (gesture == QLatin1String("right")) {
        QTest::mouseClick(viewport, Qt::RightButton, {}, onLine);
    } else {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.form.ListBox1->ItemRect(5).center());
    }

    QCOMPARE(sleep.requests.size(), pauses);
    QCOMPARE(f.form.ListBox1->ItemIndex(), shown);
    if (shown >= 0)
        QCOMPARE(f.form.MsgBar->Caption(), "Program solution " + f.Line(shown) + " displayed");
    else
        QCOMPARE(f.p.Stars(), QStringList());
}

MORVANE_TEST_MAIN(TestShowSolution)
#include "tst_showsolution.moc"
