// Guards the change of N through the spin edit: the save question on a modified board, the new
// sections a grown board gains, what a change clears, typed text, and a change inside a load.

#include "inifile/filelock.h"
#include "inifile/inifile.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/listbox.h"
#include "toolkit/scaling.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <cerrno>

#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

using toolkit::ModalResult;

namespace {

// A size change and a load ask with different texts, so comparing the text also tells which of the
// two paths opened the box. The double space after "case." is part of the compared text.
const QString kSizeQuestion =
    QStringLiteral("Changing size will start a new case.  Do you want to save the old case first?");
const QString kLoadQuestion = QStringLiteral("Save current case first?");

// Column-major boards whose sections are not mirror images, so a column read as a row shows.
const QString kSix = QStringLiteral("AAABBBAACCBBDDCCEEDDCCEFDDDEEFFFFFFF");
const QString kEight =
    QStringLiteral("AAAABBBBAAABBBBCADDDBBCCDDDEECCCDDEEEFCCDDEEFFGGHHHEFFGGHHHHHHGG");
// Four columns: AABB, ACDB, CCDD and CADB.
const QString kFour = QStringLiteral("AABBACDBCCDDCADB");

// Default is the case a new form starts with. Eight and Four give the load tests one larger and
// one smaller board, and after a save they show whether other sections of the file were touched.
QByteArray Cases()
{
    return IniLines({
        QStringLiteral("[Default]"),
        QStringLiteral("Title=Six to start"),
        QStringLiteral("Starcount=6"),
        QStringLiteral("Cells=") + kSix,
        QStringLiteral("[Eight]"),
        QStringLiteral("Title=Eight stored"),
        QStringLiteral("Starcount=8"),
        QStringLiteral("Cells=") + kEight,
        QStringLiteral("[Four]"),
        QStringLiteral("Title=Four stored"),
        QStringLiteral("Starcount=4"),
        QStringLiteral("Cells=") + kFour,
    });
}

// A case file of one case, "Default", an n x n board.
QByteArray DefaultOnly(int n, const QString& cells)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Sized"),
                     QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells});
}

// The defaulted comparison lets a test check title, size and cells in a single QCOMPARE, so a save
// that gets just one of them wrong still fails.
struct StoredCase
{
    QString title;
    int starcount;
    QString cells;
    bool operator==(const StoredCase&) const = default;
};

StoredCase Stored(const CaseFolder& folder, const QString& name)
{
    inifile::IniFile ini(folder.CaseFile());
    return {ini.ReadString(name, QStringLiteral("Title"), QStringLiteral("?")),
            ini.ReadInteger(name, QStringLiteral("Starcount"), -1),
            ini.ReadString(name, QStringLiteral("Cells"), QStringLiteral("?"))};
}

// The letters a board of `n` has after growing from `from` with `kept` (column-major, from x
// from) in its top-left part: every cell outside it is the ring letter "A" + max(c, r).
QString Grown(const QString& kept, int from, int n)
{
    // Growing from 6 to 8, the cell at column 6, row 2 gets G and the one at column 2, row 7 gets
    // H. The kept letters are indexed with their own column height, from, and not with n. With
    // from equal to n the result is kept itself.
    QString letters;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            letters += c < from && r < from ? kept.at(c * from + r) : QChar('A' + std::max(c, r));
    return letters;
}

// The top-left m x m part of a column-major n x n board.
QString TopLeft(const QString& letters, int n, int m)
{
    // Column c starts at c * n, and its first m letters are kept. For kEight with n = 8 and m = 6
    // the first two pieces are AAAABB from index 0 and AAABBB from index 8.
    QString part;
    for (int c = 0; c < m; ++c)
        part += letters.mid(c * n, m);
    return part;
}

// `letters` with a "*" after each cell listed in `starred`, as TflistProbe::SetBoard takes them.
QString WithStars(const QString& letters, const QList<int>& starred)
{
    // The numbers in starred count cells of letters, not characters of the result:
    // WithStars("AABB", {1, 3}) gives "AA*BB*".
    QString out;
    for (int k = 0; k < letters.size(); ++k) {
        out += letters.at(k);
        if (starred.contains(k))
            out += QLatin1Char('*');
    }
    return out;
}

// Two lines, so that a count of 2 means the list was kept and 0 means it was cleared.
void AddSolutionLines(Tflist& form)
{
    form.ListBox1->Items().Add(QStringLiteral("135246"));
    form.ListBox1->Items().Add(QStringLiteral("1 solution(s) found"));
}

// Counts the runs of the spin edit's change handler from now on.
std::shared_ptr<int> CountRuns(Tflist& form)
{
    // Wraps the handler already set on the spin edit, so the real work still runs. The counter is
    // shared because the closing test reads it after the form, and the handler with it, is gone.
    // Call this after the setup, or size changes made there are counted too.
    auto runs = std::make_shared<int>(0);
    auto inner = form.StarCountSpin->OnChange;
    form.StarCountSpin->OnChange = [runs, inner] {
        ++*runs;
        inner();
    };
    return runs;
}

// Both grids fitted to N and the palette showing N rows.
void VerifyFitted(Tflist& form, int n)
{
    // For n = 6 the board is 197 x 197 and the palette 33 x 201. One cell is a special case: both
    // grids are 33 x 33, where the general formulas would give 32 and 36.
    QCOMPARE(form.StringGrid2->ColCount(), n);
    QCOMPARE(form.StringGrid2->RowCount(), n);
    QCOMPARE(form.StringGrid2->size(), n == 1 ? QSize(33, 33) : QSize(33 * n - 1, 33 * n - 1));
    QCOMPARE(form.ColorGrid->RowCount(), n);
    QCOMPARE(form.ColorGrid->size(), n == 1 ? QSize(33, 33) : QSize(33, 33 * n + 3));
}

} // namespace

// The same size handler is reached by SetValue, by the Up key, by committed typing and from inside
// a load, and the tests cover each route. They build the CaseFolder first, because the form takes
// its starting board from it, and hold the probe for access to the form's state.
class TestBoardSize : public QObject
{
    Q_OBJECT

  private slots:
    void modifiedBoardAsksBeforeResizing_data();
    void modifiedBoardAsksBeforeResizing();
    void cancelKeepsBoardAndPutsNumberBack_data();
    void cancelKeepsBoardAndPutsNumberBack();
    void failedSaveLeavesSizeUnchanged();

    void growFillsEachNewRingWithNewSection_data();
    void growFillsEachNewRingWithNewSection();
    void shrinkKeepsTopLeftAndRegrowGivesRingLettersAgain();
    void startUpResizeKeepsStarsAndList();

    void upKeyStepsOneAtATimeAndAsksOnce();
    void typedTextAppliesOnlyWhenCommitted_data();
    void typedTextAppliesOnlyWhenCommitted();
    void closingDropsUncommittedText_data();
    void closingDropsUncommittedText();

    void loadOfOtherSizeOnModifiedBoardAsksOnce_data();
    void loadOfOtherSizeOnModifiedBoardAsksOnce();
    void loadCancelledChangesNothing();
    void defaultOfSizeOneKeepsDesignSizeUntilNChanges();
};

void TestBoardSize::modifiedBoardAsksBeforeResizing_data()
{
    QTest::addColumn<ModalResult>("answer");
    QTest::addColumn<bool>("stored");

    QTest::newRow("Yes saves the old board first") << ModalResult::mrYes << true;
    QTest::newRow("No resizes without saving") << ModalResult::mrNo << false;
}

void TestBoardSize::modifiedBoardAsksBeforeResizing()
{
    QFETCH(ModalResult, answer);
    QFETCH(bool, stored);

    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Differs from the stored board at cells 1 and 35, so a save that wrote the old cells, or no
    // save at all, shows up. The stars on the first and last cell must not reach the file.
    const QString painted = QStringLiteral("ABABBBAACCBBDDCCEEDDCCEFDDDEEFFFFFFC");
    p.SetBoard(WithStars(painted, {0, 35}));
    p.Modified() = true;
    p.CaseTitle() = QStringLiteral("Renamed in this session");
    const QByteArray before = folder.Read();

    // The answer has to be queued first, because the box opens while SetValue is still running.
    dialogs.Answer(answer);
    form.StarCountSpin->SetValue(8);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, toolkit::BoxKind::Confirmation);
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(dialogs.shown[0].text, kSizeQuestion);
    QCOMPARE(dialogs.shown[0].buttons,
             toolkit::MsgDlgButtons({toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo,
                                     toolkit::MsgDlgBtn::mbCancel}));
    if (stored) {
        // At the old size, under the current name and title: a save after the resize would
        // store 64 cells.
        QCOMPARE(Stored(folder, QStringLiteral("Default")),
                 (StoredCase{QStringLiteral("Renamed in this session"), 6, painted}));
        // Saving Default must leave the other sections as they were.
        QCOMPARE(Stored(folder, QStringLiteral("Eight")),
                 (StoredCase{QStringLiteral("Eight stored"), 8, kEight}));
        // After the save the last entry of the case list is the selected one.
        QCOMPARE(form.CaseInBox->currentIndex(), form.CaseInBox->count() - 1);
    } else {
        QCOMPARE(folder.Read(), before);
    }
    QCOMPARE(p.StarCount(), 8);
    // Yes and No lead to the same board: the painted cells stay in the top-left part, with G and H
    // around them. The answer decides only what happens to the file.
    QCOMPARE(p.Letters(), Grown(painted, 6, 8));
    QVERIFY(p.Stars().isEmpty());
    QVERIFY(!p.Modified());
    // In spite of the wording of the question, the resized board keeps the name and title of the
    // old case.
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Renamed in this session"));
    VerifyFitted(form, 8);
}

void TestBoardSize::cancelKeepsBoardAndPutsNumberBack_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("number set by the program") << QStringLiteral("program");
    QTest::newRow("Up key") << QStringLiteral("key");
    QTest::newRow("typed number and Enter") << QStringLiteral("typed");
}

void TestBoardSize::cancelKeepsBoardAndPutsNumberBack()
{
    QFETCH(QString, how);

    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(WithStars(kSix, {3, 20}));
    p.Modified() = true;
    // Cells() includes the stars, so comparing it later proves that cancelling clears neither
    // letters nor stars.
    const QStringList cells = p.Cells();
    const QSize boardSize = form.StringGrid2->size();
    const QSize paletteSize = form.ColorGrid->size();
    const QByteArray file = folder.Read();
    const std::shared_ptr<int> runs = CountRuns(form);

    // Keyboard focus needs an active window. Selecting the text first lets the 9 replace the 6;
    // appended, it would make 69, which the field does not take. Typing alone opens no box, so the
    // answer can be queued afterwards.
    if (how == QLatin1String("typed")) {
        QVERIFY(ShowAndActivate(form));
        form.StarCountSpin->setFocus();
        form.StarCountSpin->selectAll();
        QTest::keyClicks(form.StarCountSpin, QStringLiteral("9"));
    }

    dialogs.Answer(ModalResult::mrCancel);
    // The key goes from 6 to 7 and the other two routes to 9; all three must end at 6 again.
    if (how == QLatin1String("key"))
        QTest::keyClick(form.StarCountSpin, Qt::Key_Up);
    else if (how == QLatin1String("typed"))
        QTest::keyClick(form.StarCountSpin, Qt::Key_Return);
    else
        form.StarCountSpin->SetValue(9);

    // Putting the number back must not run the handler again, which would ask again.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(*runs, 1);
    QCOMPARE(form.StarCountSpin->Value(), 6);
    // The text is checked apart from the value because the two can differ while typed input is not
    // yet committed.
    QCOMPARE(form.StarCountSpin->text(), QStringLiteral("6"));
    QCOMPARE(p.StarCount(), 6);
    QCOMPARE(p.Cells(), cells);
    QVERIFY(p.Modified());
    QCOMPARE(form.StringGrid2->size(), boardSize);
    QCOMPARE(form.ColorGrid->size(), paletteSize);
    QCOMPARE(form.ColorGrid->RowCount(), 6);
    QCOMPARE(folder.Read(), file);
}

void TestBoardSize::failedSaveLeavesSizeUnchanged()
{
    CaseFolder folder(Cases());
    QVERIFY(
        QFile::setPermissions(folder.CaseFile(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(kFour + QStringLiteral("AAAAAAAAAAAAAAAAAAAA")); // 6 x 6, unlike the stored one
    p.Modified() = true;
    const QStringList cells = p.Cells();
    const QByteArray file = folder.Read();

    dialogs.Answer(ModalResult::mrYes).Ok();
    QTest::keyClick(form.StarCountSpin, Qt::Key_Up);

    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[1].kind, toolkit::BoxKind::Error);
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("Unable to write to ") + folder.CaseFile() +
                                        u'\n' + inifile::SystemReason(EACCES) +
                                        QStringLiteral(" The file is read-only."));
    // The shown number goes back with the size: were it left at 7, a later load of a 7 x 7
    // case would change no shown number and leave the grids fitted to 6.
    QCOMPARE(form.StarCountSpin->Value(), 6);
    QCOMPARE(p.StarCount(), 6);
    QCOMPARE(p.Cells(), cells);
    QVERIFY(p.Modified());
    QCOMPARE(form.ColorGrid->RowCount(), 6);
    QCOMPARE(folder.Read(), file);
    QCOMPARE(dialogs.Pending(), 0);

    QVERIFY(
        QFile::setPermissions(folder.CaseFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    folder.Write(folder.Read() + IniLines({"[Seven]", "Title=Seven stored", "Starcount=7",
                                           "Cells=" + QString(49, QLatin1Char('B'))}));
    dialogs.Answer(ModalResult::mrNo);
    p.LoadCase(QStringLiteral("Seven"));
    QCOMPARE(p.StarCount(), 7);
    QCOMPARE(form.ColorGrid->RowCount(), 7);
    QCOMPARE(form.StringGrid2->size(), QSize(33 * 7 - 1, 33 * 7 - 1));
    QCOMPARE(form.ColorGrid->size(), QSize(33, 33 * 7 + 3));
    QCOMPARE(dialogs.Pending(), 0);
}

void TestBoardSize::growFillsEachNewRingWithNewSection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("board"); // column-major, "*" after a starred cell
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");

    QTest::newRow("6 to 8: rings 6 and 7 become G and H")
        << 6 << WithStars(kSix, {0, 7, 35}) << 8 << Grown(kSix, 6, 8);
    // The kept C does not reserve its letter: ring 2 becomes C as well, because a ring letter
    // depends on the position alone.
    QTest::newRow("1 to 10: rings B to J")
        << 1 << QStringLiteral("C*") << 10 << Grown(QStringLiteral("C"), 1, 10);
    QTest::newRow("4 to 5: one ring E") << 4 << WithStars(kFour, {5}) << 5 << Grown(kFour, 4, 5);
}

void TestBoardSize::growFillsEachNewRingWithNewSection()
{
    QFETCH(int, from);
    QFETCH(QString, board);
    QFETCH(int, to);
    QFETCH(QString, expected);

    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Brings the form to the starting size before the board is set. Done afterwards, the change
    // would clear the very stars the row needs. The board is unmodified here, so nothing is asked.
    form.StarCountSpin->SetValue(from);
    p.SetBoard(board);
    AddSolutionLines(form);

    form.StarCountSpin->SetValue(to);

    QCOMPARE(p.Letters(), expected);
    QVERIFY(p.Stars().isEmpty());
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    // Growing is not an edit: the new cells alone do not make the board ask to be saved.
    QVERIFY(!p.Modified());
    QVERIFY(!p.ManualMode());
    QCOMPARE(p.StarCount(), to);
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("Six to start"));
    VerifyFitted(form, to);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestBoardSize::shrinkKeepsTopLeftAndRegrowGivesRingLettersAgain()
{
    CaseFolder folder(DefaultOnly(8, kEight));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Cells 1 and 10 lie inside the top-left 6 x 6 part and cell 63 is cut off, so the test shows
    // that stars on surviving cells go too.
    p.SetBoard(WithStars(kEight, {1, 10, 63}));
    AddSolutionLines(form);

    form.StarCountSpin->SetValue(6);
    QCOMPARE(p.Letters(), TopLeft(kEight, 8, 6));
    QVERIFY(p.Stars().isEmpty());
    QCOMPARE(form.ListBox1->Items().Count(), 0);
    QVERIFY(!p.Modified());
    VerifyFitted(form, 6);

    // What the cut-off cells held before never comes back.
    form.StarCountSpin->SetValue(8);
    // Column 6, row 0 held H in kEight and now gets G; column 0, row 7 held B and now gets H.
    QCOMPARE(p.Letters(), Grown(TopLeft(kEight, 8, 6), 6, 8));
    VerifyFitted(form, 8);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestBoardSize::startUpResizeKeepsStarsAndList()
{
    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(WithStars(kSix, {2, 9}));
    AddSolutionLines(form);
    // Set after the board and list are filled, so that only the resize under test runs with the
    // flag on. The same resize without it clears both stars and list.
    p.StartingUp() = true;

    form.StarCountSpin->SetValue(7);

    // Entries read "column,row". With six rows, cell 2 is 0,2 and cell 9 is 1,3. The latter moves
    // to index 10 on the 7 x 7 board but keeps its coordinates.
    QCOMPARE(p.Stars(), QStringList({QStringLiteral("0,2"), QStringLiteral("1,3")}));
    QCOMPARE(form.ListBox1->Items().Count(), 2);
    QCOMPARE(p.Letters(), Grown(kSix, 6, 7));
    QVERIFY(!p.Modified());
}

void TestBoardSize::upKeyStepsOneAtATimeAndAsksOnce()
{
    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.Modified() = true;
    const QByteArray file = folder.Read();
    const std::shared_ptr<int> runs = CountRuns(form);

    // One answer for three key presses: the steps to 8 and 9 must find the board unmodified.
    dialogs.Answer(ModalResult::mrNo);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.StarCountSpin, Qt::Key_Up);

    // Each run clears the modified mark, so only the first step asks.
    QCOMPARE(*runs, 3);
    QCOMPARE(dialogs.Texts(), QStringList({kSizeQuestion}));
    QCOMPARE(p.StarCount(), 9);
    QCOMPARE(p.Letters(), Grown(kSix, 6, 9));
    VerifyFitted(form, 9);
    QVERIFY(!p.Modified());
    QCOMPARE(folder.Read(), file);
}

void TestBoardSize::typedTextAppliesOnlyWhenCommitted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // else the spin edit loses the focus
    QTest::addColumn<int>("n");

    QTest::newRow("8 and Enter") << QStringLiteral("8") << true << 8;
    // Passes through a lone 1 while typing. The single run expected below proves that the board
    // was never resized to 1 on the way.
    QTest::newRow("10 and Enter") << QStringLiteral("10") << true << 10;
    QTest::newRow("3 and focus-out") << QStringLiteral("3") << false << 3;
    // An empty field has no number to apply, so the commit brings back the 6. The same holds for
    // 0, which is below the smallest size.
    QTest::newRow("nothing and Enter") << QString() << true << 6;
    QTest::newRow("nothing and focus-out") << QString() << false << 6;
    QTest::newRow("0 and Enter") << QStringLiteral("0") << true << 6;
    QTest::newRow("0 and focus-out") << QStringLiteral("0") << false << 6;
    // The field takes no digit that would carry it past 10.
    QTest::newRow("25 and Enter") << QStringLiteral("25") << true << 2;
    // The minus sign is not taken, so just the 3 remains; in the next row nothing remains and the
    // 6 returns.
    QTest::newRow("-3 and Enter") << QStringLiteral("-3") << true << 3;
    QTest::newRow("letters and Enter") << QStringLiteral("x") << true << 6;
}

void TestBoardSize::typedTextAppliesOnlyWhenCommitted()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(int, n);

    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    form.StarCountSpin->setFocus();
    QVERIFY(form.StarCountSpin->hasFocus());
    const std::shared_ptr<int> runs = CountRuns(form);

    // Emptying the field first makes the rows with no typed text commit a truly empty field rather
    // than the old 6.
    form.StarCountSpin->selectAll();
    QTest::keyClick(form.StarCountSpin, Qt::Key_Backspace);
    QTest::keyClicks(form.StarCountSpin, typed);
    // Nothing typed so far reaches the board, not even an empty field.
    QCOMPARE(*runs, 0);
    QCOMPARE(p.StarCount(), 6);
    QCOMPARE(p.Letters(), kSix);

    // The two ways to commit: Enter, or moving the focus to another control.
    if (enter)
        QTest::keyClick(form.StarCountSpin, Qt::Key_Return);
    else
        form.WirthBtn->setFocus();

    QCOMPARE(p.StarCount(), n);
    QCOMPARE(form.StarCountSpin->Value(), n);
    // Falling back to 6 is no change, so the handler stays silent; any other result takes exactly
    // one run.
    QCOMPARE(*runs, n == 6 ? 0 : 1);
    VerifyFitted(form, n);
    // For n = 3 the kept part is AAA, AAC and DDC, the first three letters of the first three
    // columns. For n = 6 Grown returns kSix unchanged.
    QCOMPARE(p.Letters(), n >= 6 ? Grown(kSix, 6, n) : TopLeft(kSix, 6, n));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestBoardSize::closingDropsUncommittedText_data()
{
    QTest::addColumn<bool>("closeFirst"); // else the window is destroyed while still shown
    QTest::newRow("closed, then destroyed") << true;
    QTest::newRow("destroyed while shown") << false;
}

// A number typed and not committed once reached the size handler as the window went: the save
// question came up after the window had gone, and Yes wrote the case file at exit.
void TestBoardSize::closingDropsUncommittedText()
{
    QFETCH(bool, closeFirst);

    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    // Held by pointer so that the test can destroy the form while the folder and the dialogs are
    // still there to be checked.
    auto form = std::make_unique<Tflist>();
    TflistProbe p(*form);
    QVERIFY(ShowAndActivate(*form));
    // Without the modified mark a stray run of the handler would resize without asking, and the
    // dialog check could not catch it.
    p.Modified() = true;
    const QByteArray file = folder.Read();
    const std::shared_ptr<int> runs = CountRuns(*form);

    form->StarCountSpin->setFocus();
    QVERIFY(form->StarCountSpin->hasFocus());
    form->StarCountSpin->selectAll();
    QTest::keyClicks(form->StarCountSpin, QStringLiteral("8"));
    dialogs.Answer(ModalResult::mrYes); // what a user would answer, had the box come up

    // Checked before the form is destroyed, because the probe cannot be used after that.
    if (closeFirst) {
        QVERIFY(form->close());
        QCoreApplication::processEvents();
        QCOMPARE(*runs, 0);
        QCOMPARE(p.StarCount(), 6);
    }
    form.reset();
    // Lets events still queued at destruction run, so that a late commit would be seen by the
    // checks below.
    QCoreApplication::processEvents();

    QCOMPARE(*runs, 0);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(folder.Read(), file);
}

void TestBoardSize::loadOfOtherSizeOnModifiedBoardAsksOnce_data()
{
    QTest::addColumn<ModalResult>("answer");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");

    QTest::newRow("Yes, larger case") << ModalResult::mrYes << true << QStringLiteral("Eight")
                                      << QStringLiteral("Eight stored") << 8 << kEight;
    QTest::newRow("No, larger case") << ModalResult::mrNo << false << QStringLiteral("Eight")
                                     << QStringLiteral("Eight stored") << 8 << kEight;
    QTest::newRow("Yes, smaller case") << ModalResult::mrYes << true << QStringLiteral("Four")
                                       << QStringLiteral("Four stored") << 4 << kFour;
    QTest::newRow("No, smaller case") << ModalResult::mrNo << false << QStringLiteral("Four")
                                      << QStringLiteral("Four stored") << 4 << kFour;
}

void TestBoardSize::loadOfOtherSizeOnModifiedBoardAsksOnce()
{
    QFETCH(ModalResult, answer);
    QFETCH(bool, stored);
    QFETCH(QString, incoming);
    QFETCH(QString, title);
    QFETCH(int, n);
    QFETCH(QString, cells);

    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    // Only the first column differs from the stored board, which is enough to tell a saved edit
    // from an untouched file.
    const QString painted = QStringLiteral("ABCDEFAACCBBDDCCEEDDCCEFDDDEEFFFFFFF");
    p.SetBoard(painted);
    p.Modified() = true;
    const QByteArray before = folder.Read();

    dialogs.Answer(answer);
    p.LoadCase(incoming);

    // The size handler inside the load asks nothing: the answer given decided the old board.
    QCOMPARE(dialogs.Texts(), QStringList({kLoadQuestion}));
    if (stored)
        QCOMPARE(Stored(folder, QStringLiteral("Default")),
                 (StoredCase{QStringLiteral("Six to start"), 6, painted}));
    else
        QCOMPARE(folder.Read(), before);
    // No case is ever stored with another case's board.
    QCOMPARE(Stored(folder, QStringLiteral("Eight")),
             (StoredCase{QStringLiteral("Eight stored"), 8, kEight}));
    QCOMPARE(Stored(folder, QStringLiteral("Four")),
             (StoredCase{QStringLiteral("Four stored"), 4, kFour}));

    QCOMPARE(p.CaseName(), incoming);
    QCOMPARE(p.CaseTitle(), title);
    QCOMPARE(p.StarCount(), n);
    QCOMPARE(form.StarCountSpin->Value(), n);
    // The resize inside the load adds ring letters or cuts the old board; the stored cells must
    // then replace all of it, so no old or ring letter is left over.
    QCOMPARE(p.Letters(), cells);
    VerifyFitted(form, n);
    QVERIFY(!p.Modified());
}

void TestBoardSize::loadCancelledChangesNothing()
{
    CaseFolder folder(Cases());
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(WithStars(QStringLiteral("ABCDEFAACCBBDDCCEEDDCCEFDDDEEFFFFFFF"), {4}));
    p.Modified() = true;
    const QStringList cells = p.Cells();
    const QByteArray before = folder.Read();
    const std::shared_ptr<int> runs = CountRuns(form);

    dialogs.Answer(ModalResult::mrCancel);
    p.LoadCase(QStringLiteral("Eight"));

    QCOMPARE(dialogs.Texts(), QStringList({kLoadQuestion}));
    // No run at all: the question comes before the load touches the shown number, so cancelling
    // has nothing to put back.
    QCOMPARE(*runs, 0);
    QCOMPARE(folder.Read(), before);
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(p.StarCount(), 6);
    QCOMPARE(form.StarCountSpin->Value(), 6);
    QCOMPARE(p.Cells(), cells);
    QVERIFY(p.Modified());
    VerifyFitted(form, 6);
}

void TestBoardSize::defaultOfSizeOneKeepsDesignSizeUntilNChanges()
{
    CaseFolder folder(DefaultOnly(1, QStringLiteral("C")));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);

    // The spin edit shows 1 from the start, so the load changes no number and nothing is fitted.
    const toolkit::Scaling scale(toolkit::DisplayDpi());
    QCOMPARE(form.StarCountSpin->Value(), 1);
    QCOMPARE(p.StarCount(), 1);
    QCOMPARE(p.Letters(), QStringLiteral("C"));
    // The grids still have their design geometry, scaled to the display, and the palette its 10
    // rows, rather than the 33 x 33 fitted for one cell.
    QCOMPARE(form.StringGrid2->geometry(), scale.Rect(390, 477, 403, 339));
    QCOMPARE(form.ColorGrid->geometry(), scale.Rect(1165, 439, 49, 342));
    QCOMPARE(form.ColorGrid->RowCount(), 10);

    form.StarCountSpin->SetValue(2);
    VerifyFitted(form, 2);
    // Fitting changes the size, here to 65 x 65, but not the position of the grid.
    QCOMPARE(form.StringGrid2->pos(), scale.Rect(390, 477, 403, 339).topLeft());
    // C stays at column 0, row 0, and the three cells of ring 1 become B.
    QCOMPARE(p.Letters(), QStringLiteral("CBBB"));
    QVERIFY(dialogs.shown.isEmpty());
}

MORVANE_TEST_MAIN(TestBoardSize)
#include "tst_boardsize.moc"
