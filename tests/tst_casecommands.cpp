// The case commands: picking a case in the drop-down list, "Clear Stars" reloading the current
// case, and "SAVE CASE AS..." storing the board under a name and title the user enters.
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "casestore/casenames.h"
#include "inifile/filelock.h"
#include "inifile/inifile.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/random.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"
#include "util/gridutils.h"

#include <cerrno>

#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

using casestore::CaseNameRefusal;
using casestore::CaseTitleRefusal;
using toolkit::BoxKind;
using toolkit::ModalResult;
using toolkit::MsgDlgBtn;

namespace {

// Sixteen letters make a board of N = 4, stored column after column: AABB, AABB, CCDD, CCDD. Read
// by rows the same board would give AACCAACCBBDDBBDD, so a load that mixes up the two directions
// fails the comparison.
const QString kDefaultCells = QStringLiteral("AABBAABBCCDDCCDD");
const QString kSecondCells = QStringLiteral("AAABBBCCCDDDABCD");
// Twenty-five letters for N = 5, so going from either of the other two boards to this one makes
// the size change during the load.
const QString kThirdCells = QStringLiteral("ABBCCAABCCDDBCEDDEEEDDEEE");

// One stored case in the order the save writes its keys. Nothing here checks `n` against `cells`;
// the caller must pass n * n letters, such as 16 for n = 4.
QStringList section(const QString& name, const QString& title, int n, const QString& cells)
{
    return {QStringLiteral("[%1]").arg(name), QStringLiteral("Title=") + title,
            QStringLiteral("Starcount=%1").arg(n), QStringLiteral("Cells=") + cells};
}
// The parameter lets a test spell out the file it expects after the current case was saved: the
// same name, title and size with other letters.
QStringList defaultSection(const QString& cells = kDefaultCells)
{
    return section(QStringLiteral("Default"), QStringLiteral("Start here"), 4, cells);
}
QStringList secondSection()
{
    return section(QStringLiteral("Second"), QStringLiteral("Same size"), 4, kSecondCells);
}
QStringList thirdSection()
{
    return section(QStringLiteral("Third"), QStringLiteral("Larger"), 5, kThirdCells);
}

// Three cases, two of N = 4 and one of N = 5, with a comment and blank lines that a rewrite
// must leave where they are.
QByteArray threeCases(const QStringList& first = defaultSection(),
                      const QStringList& second = secondSection(),
                      const QStringList& third = thirdSection())
{
    // Fifteen lines: the comment, then three sections of four lines with one blank line between
    // neighbours and none after the last. Tests compare whole files with this byte for byte, so a
    // save that moved the comment or dropped a blank line would show.
    return IniLines(QStringList{QStringLiteral("; cases")} + first + QStringList{QString()} +
                    second + QStringList{QString()} + third);
}

const QString kSaveFirst = QStringLiteral("Save current case first?");
// Only the first and the last letter differ from kDefaultCells (A to D, D to A). The size stays 4
// and each letter still occurs four times.
const QString kModifiedCells = QStringLiteral("DABBAABBCCDDCCDA"); // kDefaultCells repainted

// One program window over its own case file, with its message boxes answered from a queue. A test
// queues the answers first, then acts, then looks at what was shown; a box needs its answer
// waiting before the command that opens it.
struct Fixture
{
    // The form reads the case file while it is constructed, so the bytes have to reach the folder
    // first. An empty QByteArray means there is no case file at all, not an empty one.
    explicit Fixture(const QByteArray& ini = threeCases()) : folder(ini), p(form) {}

    // The window on screen with the list focused, for the user's own keys and clicks.
    void Show()
    {
        form.show();
        // QVERIFY leaves the function it stands in, so this helper has to return void, and a
        // failed wait ends Show, not the test that called it.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.CaseInBox->setFocus();
    }
    // On a closed list an arrow, Home or End key changes the entry as the user's own choice, which
    // loads the case; setCurrentIndex() alone does not.
    void PickByKey(Qt::Key key) { QTest::keyClick(form.CaseInBox, key); }
    // The open list, ready for the user's keys and clicks.
    QAbstractItemView* OpenList()
    {
        // Returns null when the popup does not reach the screen in time, so callers test the
        // pointer before they send it events. The wait is for the popup's own top-level window,
        // since the form has long been exposed.
        form.CaseInBox->showPopup();
        QAbstractItemView* view = form.CaseInBox->view();
        return QTest::qWaitForWindowExposed(view->window()) ? view : nullptr;
    }
    void PickByMouse(int index)
    {
        QAbstractItemView* view = OpenList();
        QVERIFY(view);
        // The popup ignores a release that comes right after it opened.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        // visualRect() answers in viewport coordinates, which is why both mouse events go to the
        // viewport and not to the view. The pointer moves onto the entry before the click, as a
        // real mouse would.
        const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // A painted board, as the user's left clicks leave it.
    void Repaint(const QString& letters = kModifiedCells)
    {
        // The number of letters decides the size too: nine letters leave a board of N = 3, as the
        // replacing save below relies on.
        p.SetBoard(letters);
        // Set by hand because no click reaches the board here. Without the mark the commands would
        // ask nothing and the tests of the question would have nothing to answer.
        p.Modified() = true;
    }
    // Appends the star to the cell's text, so "A" becomes "A*". This writes past the mouse
    // handling and leaves the modified mark alone. A cell listed twice would get two stars.
    void PutStars(const QList<QPoint>& cells)
    {
        for (const QPoint& c : cells)
            form.StringGrid2->SetCells(c.x(), c.y(), form.StringGrid2->Cells(c.x(), c.y()) + '*');
    }
    // The entries in the order shown, so a comparison also catches a duplicate or a changed order
    // after a refill.
    QStringList ListEntries() const
    {
        QStringList entries;
        for (int i = 0; i < form.CaseInBox->count(); ++i)
            entries << form.CaseInBox->itemText(i);
        return entries;
    }
    // What the message bar should hold: both captions with five blanks between them, for example
    // "Case: Second     Title: Same size" after a load. It is built from the labels, so it proves
    // that the bar agrees with them; the labels need checks of their own.
    QString CaseLine() const
    {
        return form.CaseLbl->Caption() + QStringLiteral("     ") + form.TitleLbl->Caption();
    }

    // The declaration order of these four members counts: the folder and the dialogs exist before
    // the form starts up and outlive it, and the probe, which works on the form, is made last and
    // goes first.
    CaseFolder folder;
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p;
};

// Everything a refused or cancelled command must leave alone.
struct Snapshot
{
    // Takes copies of the values, so it has to be made after the test has set up its board and
    // before the command runs. The fixture is not const because the probe hands out its flags by
    // reference.
    explicit Snapshot(Fixture& f)
        : file(f.folder.Read()), name(f.p.CaseName()), title(f.p.CaseTitle()),
          caseLabel(f.form.CaseLbl->Caption()), titleLabel(f.form.TitleLbl->Caption()),
          bar(f.form.MsgBar->Caption()), cells(f.p.Cells()), n(f.p.StarCount()),
          modified(f.p.Modified()), entries(f.ListEntries()),
          selected(f.form.CaseInBox->currentIndex())
    {
    }
    QByteArray file;
    QString name, title, caseLabel, titleLabel, bar;
    QStringList cells;
    int n;
    bool modified;
    QStringList entries;
    // Left out of QCOMPARE_UNCHANGED on purpose of the callers' needs: a cancelled pick leaves the
    // list on the picked entry while all else stays, so tests that care about the index compare it
    // themselves.
    int selected;
};

// A macro and not a function, because a failing QCOMPARE returns from the function it stands in
// and reports that line: this way the test itself stops, at the line that used the macro. The
// do/while makes it a single statement.
#define QCOMPARE_UNCHANGED(f, before)                                                              \
    do {                                                                                           \
        QCOMPARE((f).folder.Read(), (before).file);                                                \
        QCOMPARE((f).p.CaseName(), (before).name);                                                 \
        QCOMPARE((f).p.CaseTitle(), (before).title);                                               \
        QCOMPARE((f).form.CaseLbl->Caption(), (before).caseLabel);                                 \
        QCOMPARE((f).form.TitleLbl->Caption(), (before).titleLabel);                               \
        QCOMPARE((f).form.MsgBar->Caption(), (before).bar);                                        \
        QCOMPARE((f).p.Cells(), (before).cells);                                                   \
        QCOMPARE((f).p.StarCount(), (before).n);                                                   \
        QCOMPARE((f).p.Modified(), (before).modified);                                             \
        QCOMPARE((f).ListEntries(), (before).entries);                                             \
    } while (false)

// Makes a file read-only (0444) for the scope; the toolkit refuses to write it even for root.
class ReadOnly
{
  public:
    // Must be declared after the Fixture in a test. Locals are destroyed in reverse order, so the
    // permissions come back before the case folder is taken down.
    explicit ReadOnly(const QString& path) : m_file(path), m_permissions(m_file.permissions())
    {
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
    }
    // Runs on an early return too, so a failed comparison does not leave a read-only file behind.
    ~ReadOnly() { m_file.setPermissions(m_permissions); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

  private:
    // Stands before m_permissions because the constructor reads the permissions through it, and
    // members are initialised in the order of their declaration.
    QFile m_file;
    QFileDevice::Permissions m_permissions;
};

// How the user picks an entry; "mouse" picks the same entry through the open popup.
enum class Pick
{
    // Steps down from the entry before the wanted one, so it cannot name the first entry.
    Down,
    End,
    Mouse,
    Typed // the entry's whole name typed in the open list, in another case
};

// Plays one user's pick of the entry `index`. Down and End act on the closed list, Mouse and Typed
// on the open one, so the same expectations cover each route to a load.
void pick(Fixture& f, Pick how, int index)
{
    switch (how) {
    case Pick::Down:
        // For index 1 this selects entry 0, and the key then moves to 1 by the user's hand.
        f.form.CaseInBox->setCurrentIndex(index - 1); // the program's selection loads nothing
        f.PickByKey(Qt::Key_Down);
        break;
    case Pick::End: // the last entry, which `index` names
        f.PickByKey(Qt::Key_End);
        break;
    case Pick::Mouse:
        f.PickByMouse(index);
        break;
    case Pick::Typed:
        // If the popup did not open, nothing is typed and the comparisons in the calling test
        // fail. Lower case turns "Second" into "second", so the match has to ignore case.
        if (QAbstractItemView* view = f.OpenList())
            QTest::keyClicks(view, f.form.CaseInBox->itemText(index).toLower());
        break;
    }
}

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system, so both types are declared to
// it. The macro has to stand outside every namespace, hence after the unnamed one has closed.
Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(toolkit::ModalResult)

class TestCaseCommands : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test runs the private slots in this order. A slot ending in "_data" is no test of its
    // own: it fills the table from which the slot of the same name runs once for each row.
    void pickLoadsTheCaseAsStored_data();
    void pickLoadsTheCaseAsStored();
    void typingPartOfNameOnlyMovesInOpenList_data();
    void typingPartOfNameOnlyMovesInOpenList();
    void programSelectionLoadsNothing();
    void pickOnModifiedBoardAnsweredYesSavesTheOldCaseFirst();
    void pickWhoseSaveFailsLoadsNothing();
    void pickOnModifiedBoardAnsweredNoDropsTheChanges_data();
    void pickOnModifiedBoardAnsweredNoDropsTheChanges();
    void pickOnModifiedBoardAnsweredCancelChangesNothing_data();
    void pickOnModifiedBoardAnsweredCancelChangesNothing();

    // Clear Stars loads the current case again from the file, so these tests cover the same
    // question and the same load as the picks, with the current name in place of a picked one.
    void clearStarsOnUnmodifiedBoardAsksNothing();
    void clearStarsKeepsANewBoardTheFileDoesNotHold();
    void clearStarsAfterResizeRestoresStoredSize_data();
    void clearStarsAfterResizeRestoresStoredSize();
    void clearStarsWithoutStoredSectionGivesDefaults_data();
    void clearStarsWithoutStoredSectionGivesDefaults();
    void clearStarsOnModifiedBoard_data();
    void clearStarsOnModifiedBoard();

    // SAVE CASE AS shows up to three boxes: name, title, then a refusal or an error. The tests
    // queue one answer for each box they expect, and the counts show where the command stopped.
    void saveAsAsksForNameThenTitle();
    void saveAsUnderNewNameAppendsAndSelects_data();
    void saveAsUnderNewNameAppendsAndSelects();
    void saveAsUnderStoredNameReplacesInPlace_data();
    void saveAsUnderStoredNameReplacesInPlace();
    void saveAsCancelledInBothBoxesSavesUnderCurrentName();
    void saveAsKeepsAnOddNameTheFileAlreadyHolds();
    void saveAsThatCannotWriteKeepsEnteredNameAndFile();
    void saveAsRefusesNameTheFileCannotHold_data();
    void saveAsRefusesNameTheFileCannotHold();
    void saveAsStoresNamesThatReadBack_data();
    void saveAsStoresNamesThatReadBack();
    void saveAsRefusesTitleTheFileCannotHold_data();
    void saveAsRefusesTitleTheFileCannotHold();
    void saveAsTitleReadsBackUnchanged_data();
    void saveAsTitleReadsBackUnchanged();
    void saveAsInWindows1252File_data();
    void saveAsInWindows1252File();
};

// ---- Picking a case ----

void TestCaseCommands::pickLoadsTheCaseAsStored_data()
{
    QTest::addColumn<Pick>("how");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("cells");

    // The file's order is the list's order: Default is entry 0, Second 1, Third 2. The form starts
    // with Default as its current case, so each row changes the case.
    QTest::newRow("Down key, same N") << Pick::Down << 1 << "Second"
                                      << "Same size" << kSecondCells;
    // End goes to the last entry, so this row holds for Third alone. An entry added after it in
    // threeCases() would need another index here.
    QTest::newRow("End key, other N") << Pick::End << 2 << "Third"
                                      << "Larger" << kThirdCells;
    QTest::newRow("mouse, same N") << Pick::Mouse << 1 << "Second"
                                   << "Same size" << kSecondCells;
    QTest::newRow("mouse, other N") << Pick::Mouse << 2 << "Third"
                                    << "Larger" << kThirdCells;
    QTest::newRow("typed, same N") << Pick::Typed << 1 << "Second"
                                   << "Same size" << kSecondCells;
    QTest::newRow("typed, other N") << Pick::Typed << 2 << "Third"
                                    << "Larger" << kThirdCells;
}

void TestCaseCommands::pickLoadsTheCaseAsStored()
{
    QFETCH(Pick, how);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, cells);

    Fixture f;
    f.Show();
    // A star, a line in the list box and manual mode are leftovers of a game in progress. The load
    // has to clear all three, which the checks on the cells, the item count and the mode show.
    f.PutStars({{0, 0}});
    f.form.ListBox1->Items().Add(QStringLiteral("1234"));
    f.p.ManualMode() = true;

    pick(f, how, index);

    // The star on the board is no unsaved change: the mark was not set, so the pick loads without
    // a question.
    QCOMPARE(f.dialogs.shown.size(), 0);
    QCOMPARE(f.p.CaseName(), name);
    QCOMPARE(f.p.CaseTitle(), title);
    // The lengths used here are perfect squares: 16 letters give 4, 25 give 5. The spin edit and
    // the palette have to follow to the same number.
    QCOMPARE(f.p.StarCount(), int(std::sqrt(cells.size())));
    QCOMPARE(f.form.StarCountSpin->Value(), f.p.StarCount());
    QCOMPARE(f.form.ColorGrid->RowCount(), f.p.StarCount());
    // Column-major: a board read row by row would differ.
    QCOMPARE(f.p.Cells().join(QString()), cells);
    QCOMPARE(f.form.ListBox1->Items().Count(), 0);
    QCOMPARE(f.p.ManualMode(), false);
    // A load writes the captions with the prefixes "Case: " and "Title: ", while a save writes the
    // bare name and title. Tests below use this difference to tell which of the two ran last.
    QCOMPARE(f.form.CaseLbl->Caption(), "Case: " + name);
    QCOMPARE(f.form.TitleLbl->Caption(), "Title: " + title);
    QCOMPARE(f.form.MsgBar->Caption(), f.CaseLine());
    QCOMPARE(f.form.CaseInBox->currentIndex(), index);
    QVERIFY(!f.form.CaseInBox->view()->isVisible()); // the list has closed
}

void TestCaseCommands::typingPartOfNameOnlyMovesInOpenList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row"); // the entry the open list then shows as current

    // The list: Default, Second, Third, Sixth. It opens on Default.
    QTest::newRow("start of a name") << QStringLiteral("th") << 2;
    // "S" alone lands on Second, row 1; the "I" narrows the search to Sixth, row 3.
    QTest::newRow("start, other case") << QStringLiteral("SI") << 3;
    QTest::newRow("one letter") << QStringLiteral("s") << 1;
    // No name starts with "ss", so the repeated letter steps on to the next name with that letter:
    // first Second, then Sixth.
    QTest::newRow("one letter twice") << QStringLiteral("ss") << 3;
    // Without a match the current row stays where the list opened.
    QTest::newRow("no name starts so") << QStringLiteral("x") << 0;
    QTest::newRow("a start, then a letter no name has") << QStringLiteral("thx") << 2;
}

// Typing the start of a name moves through the open list without loading anything; only a
// whole name closes it.
void TestCaseCommands::typingPartOfNameOnlyMovesInOpenList()
{
    QFETCH(QString, typed);
    QFETCH(int, row);

    // A second name with "S" is what makes narrowing and stepping visible. threeCases() ends with
    // a line break, so the added section starts on a line of its own.
    Fixture f(threeCases() +
              IniLines(section(QStringLiteral("Sixth"), QStringLiteral("Six"), 4, kSecondCells)));
    f.Show();
    f.form.CaseInBox->setCurrentIndex(0);
    const Snapshot before(f);
    QAbstractItemView* view = f.OpenList();
    QVERIFY(view);
    QTest::keyClicks(view, typed);

    QVERIFY(view->isVisible());
    // The open list keeps a current row of its own. It moves with the keys, while the index of the
    // box, checked below, stays 0 until an entry is really picked.
    QCOMPARE(view->currentIndex().row(), row);
    QCOMPARE_UNCHANGED(f, before);
    QCOMPARE(f.form.CaseInBox->currentIndex(), 0);
    QVERIFY(f.dialogs.shown.isEmpty());
    // The popup is still open at this point by design of the test, so it is closed before the
    // fixture goes.
    f.form.CaseInBox->hidePopup();
}

// Only the user's picks load: the start-up list fill selects the first entry, and a save
// selects the last one, and neither may replace the current case.
void TestCaseCommands::programSelectionLoadsNothing()
{
    // Default is put second on purpose: the list then selects "Second" at start-up while the
    // current case is "Default". With Default first, a load started by the list fill could not be
    // told from the start-up load.
    Fixture f(threeCases(secondSection(), defaultSection(), thirdSection()));
    QCOMPARE(f.form.CaseInBox->currentText(), QStringLiteral("Second"));
    QCOMPARE(f.p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(f.p.Letters(), kDefaultCells);

    f.Repaint();
    // The save refills the list and selects the last entry, "Third". If that selection loaded, the
    // name and the painted letters checked below would be gone.
    f.p.SaveCase();

    QCOMPARE(f.form.CaseInBox->currentText(), QStringLiteral("Third"));
    QCOMPARE(f.p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(f.p.Letters(), kModifiedCells);
    // The bare name, without "Case: ", is the caption that a save leaves; a load after it would
    // have brought the prefix back.
    QCOMPARE(f.form.CaseLbl->Caption(), QStringLiteral("Default"));
    QCOMPARE(f.dialogs.shown.size(), 0);
}

void TestCaseCommands::pickOnModifiedBoardAnsweredYesSavesTheOldCaseFirst()
{
    Fixture f;
    f.Show();
    f.Repaint();
    // A star on the painted board shows that the save writes letters alone: the expected file
    // below holds no trace of it.
    f.PutStars({{1, 2}});
    f.dialogs.Answer(ModalResult::mrYes);

    pick(f, Pick::Down, 1);

    QCOMPARE(f.dialogs.Texts(), QStringList{kSaveFirst});
    QCOMPARE(f.dialogs.shown[0].kind, BoxKind::Confirmation);
    QCOMPARE(f.dialogs.shown[0].buttons,
             (toolkit::MsgDlgButtons{MsgDlgBtn::mbYes, MsgDlgBtn::mbNo, MsgDlgBtn::mbCancel}));
    // The old board under its own name and title, in place, stars not stored.
    QCOMPARE(f.folder.Read(), threeCases(defaultSection(kModifiedCells)));
    // The save inside this pick has moved the list to "Third", yet "Second" is loaded. The picked
    // name therefore has to be taken before the save runs; read from the list afterwards, it would
    // be the wrong one.
    QCOMPARE(f.p.CaseName(), QStringLiteral("Second"));
    QCOMPARE(f.p.CaseTitle(), QStringLiteral("Same size"));
    QCOMPARE(f.p.Cells().join(QString()), kSecondCells);
    QCOMPARE(f.form.CaseLbl->Caption(), QStringLiteral("Case: Second"));
    QCOMPARE(f.form.TitleLbl->Caption(), QStringLiteral("Title: Same size"));
    QCOMPARE(f.p.Modified(), false);
    // The save refilled the list and selected its last entry, not the one picked.
    QCOMPARE(f.ListEntries(), (QStringList{"Default", "Second", "Third"}));
    QCOMPARE(f.form.CaseInBox->currentIndex(), 2);
    // Zero pending answers means that each box the test expected did appear.
    QCOMPARE(f.dialogs.Pending(), 0);
}

// Yes on a read-only case file: the save stops with the write error, and the load with it.
void TestCaseCommands::pickWhoseSaveFailsLoadsNothing()
{
    Fixture f;
    f.Show();
    f.Repaint();
    const Snapshot before(f);
    ReadOnly readOnly(f.folder.CaseFile());
    f.dialogs.Answer(ModalResult::mrYes).Ok();

    pick(f, Pick::Down, 1);

    QCOMPARE(f.dialogs.Texts(),
             (QStringList{kSaveFirst, "Unable to write to " +
                                          QFileInfo(f.folder.CaseFile()).absoluteFilePath() +
                                          u'\n' + inifile::SystemReason(EACCES) +
                                          QStringLiteral(" The file is read-only.")}));
    QCOMPARE(f.dialogs.shown[1].kind, BoxKind::Error);
    QCOMPARE_UNCHANGED(f, before);
}

void TestCaseCommands::pickOnModifiedBoardAnsweredNoDropsTheChanges_data()
{
    // The last column differs between the rows although both answer No, because the mark is
    // cleared as a side effect of the size change and not by the answer.
    QTest::addColumn<Pick>("how");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("stillModified");

    // Same N: the size handler does not run, so the mark stays and the next load asks again.
    QTest::newRow("same N") << Pick::Down << 1 << kSecondCells << true;
    // Other N: the size handler runs inside the load without a second question.
    QTest::newRow("other N") << Pick::End << 2 << kThirdCells << false;
}

void TestCaseCommands::pickOnModifiedBoardAnsweredNoDropsTheChanges()
{
    QFETCH(Pick, how);
    QFETCH(int, index);
    QFETCH(QString, cells);
    QFETCH(bool, stillModified);

    Fixture f;
    f.Show();
    const QByteArray file = f.folder.Read();
    f.Repaint();
    f.dialogs.Answer(ModalResult::mrNo);

    pick(f, how, index);

    QCOMPARE(f.dialogs.Texts(), QStringList{kSaveFirst});
    QCOMPARE(f.folder.Read(), file);
    QCOMPARE(f.p.Cells().join(QString()), cells);
    QCOMPARE(f.p.Modified(), stillModified);
    QCOMPARE(f.form.CaseInBox->currentIndex(), index);
    // Board and palette at the incoming size, the board already fitted to it.
    const int n = int(std::sqrt(cells.size()));
    QCOMPARE(f.form.StarCountSpin->Value(), n);
    QCOMPARE(f.form.ColorGrid->RowCount(), n);
    const QSize fitted = f.form.StringGrid2->size();
    util::FitGridToCells(*f.form.StringGrid2);
    QCOMPARE(f.form.StringGrid2->size(), fitted);

    if (stillModified) {
        f.dialogs.Answer(ModalResult::mrCancel);
        f.PickByKey(Qt::Key_Home);
        QCOMPARE(f.dialogs.Texts(), (QStringList{kSaveFirst, kSaveFirst}));
    }
    QCOMPARE(f.dialogs.Pending(), 0);
}

void TestCaseCommands::pickOnModifiedBoardAnsweredCancelChangesNothing_data()
{
    QTest::addColumn<Pick>("how");
    QTest::addColumn<int>("index");

    // Cancel has to stop the pick before anything of the new case is taken over. The row with the
    // other N would show it if the size alone had been changed first.
    QTest::newRow("same N") << Pick::Down << 1;
    QTest::newRow("other N") << Pick::End << 2;
}

void TestCaseCommands::pickOnModifiedBoardAnsweredCancelChangesNothing()
{
    QFETCH(Pick, how);
    QFETCH(int, index);

    Fixture f;
    f.Show();
    f.Repaint();
    f.PutStars({{2, 3}});
    // The list box and the spin edit are not part of the snapshot, so they are checked one by one
    // after the pick.
    f.form.ListBox1->Items().Add(QStringLiteral("1234"));
    const Snapshot before(f);
    f.dialogs.Answer(ModalResult::mrCancel);

    pick(f, how, index);

    QCOMPARE(f.dialogs.Texts(), QStringList{kSaveFirst});
    QCOMPARE_UNCHANGED(f, before);
    QCOMPARE(f.form.StarCountSpin->Value(), 4);
    QCOMPARE(f.form.ListBox1->Items().Count(), 1);
    QCOMPARE(f.form.CaseInBox->currentIndex(), index); // the list shows what was picked
}

// ---- Clear Stars ----

void TestCaseCommands::clearStarsOnUnmodifiedBoardAsksNothing()
{
    Fixture f;
    // Saving first takes the prefixes off the captions. That "Case: Default" stands there again at
    // the end proves that the click really reloaded the case and did not just remove the stars.
    f.p.SaveCase(); // the labels now show the bare name and title
    f.PutStars({{0, 1}, {3, 2}});
    f.form.ListBox1->Items().Add(QStringLiteral("2413"));
    f.p.ManualMode() = true;

    f.form.ResettBtn->click();

    // Two stars and manual mode are on, but the modified mark is off after the save, so there is
    // nothing to ask about.
    QCOMPARE(f.dialogs.shown.size(), 0);
    QCOMPARE(f.p.Stars(), QStringList());
    QCOMPARE(f.p.Cells().join(QString()), kDefaultCells);
    QCOMPARE(f.form.ListBox1->Items().Count(), 0);
    QCOMPARE(f.p.ManualMode(), false);
    QCOMPARE(f.form.CaseLbl->Caption(), QStringLiteral("Case: Default"));
    QCOMPARE(f.form.TitleLbl->Caption(), QStringLiteral("Title: Start here"));
    QCOMPARE(f.form.MsgBar->Caption(), f.CaseLine());
}

// A board from Ctrl+N is in no file: "Clear Stars" reloaded it as the reading defaults, an
// empty 6 x 6 "Unnamed" board, past the reach of Ctrl+Z. Now only its stars go, as a step that
// Ctrl+Z takes back; once saved, it is a stored case that "Clear Stars" reloads.
void TestCaseCommands::clearStarsKeepsANewBoardTheFileDoesNotHold()
{
    Fixture f;
    // With the seed fixed at 4242 the new board is the same on every run, and its name can be
    // foretold: "Random4-4242", from the size 4 and the seed.
    toolkit::SetSeedsForTesting([] { return std::uint64_t(4242); });
    // Takes the fixed seed away again on every way out, including a failed comparison, so that it
    // does not reach the tests that run later in the same process.
    const auto seeds = qScopeGuard([] { toolkit::SetSeedsForTesting(nullptr); });
    f.Show();
    QTest::keyClick(f.form.StringGrid2, Qt::Key_N, Qt::ControlModifier);
    const QString name = f.p.CaseName();
    const QString title = f.p.CaseTitle();
    const QString letters = f.p.Letters();
    QCOMPARE(name, QStringLiteral("Random4-4242"));
    // A real right click, and not PutStars(), because PutStars() writes into the grid directly,
    // while this test is about the steps that Ctrl+Z takes back.
    QTest::mouseClick(f.form.StringGrid2, Qt::RightButton, {}, f.p.CellCentre(1, 2));
    QCOMPARE(f.p.Stars(), QStringList{"1,2"});
    const QByteArray file = f.folder.Read();

    f.form.ResettBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 0); // nothing to lose, so nothing asked
    QCOMPARE(f.p.Stars(), QStringList());
    // The letters have to survive on their own account here: there is no stored section from which
    // they could have been read again.
    QCOMPARE(f.p.Letters(), letters);
    QCOMPARE(f.p.CaseName(), name);
    QCOMPARE(f.p.CaseTitle(), title);
    QVERIFY(f.p.Modified()); // still to be saved
    QCOMPARE(f.form.MsgBar->Caption(), f.CaseLine());
    QCOMPARE(f.folder.Read(), file);
    QTest::keyClick(f.form.StringGrid2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.p.Stars(), QStringList{"1,2"});
    QCOMPARE(f.p.Letters(), letters);

    // Saved, it is a case like any other: "Clear Stars" reloads the stored version.
    f.p.SaveCase();
    // The board now differs from the stored one, so the answer No has a visible effect: the
    // generated letters come back from the file.
    f.Repaint(QStringLiteral("AAAABBBBCCCCDDDD"));
    f.dialogs.Answer(toolkit::ModalResult::mrNo);
    f.form.ResettBtn->click();
    // One question in the whole test, the one after the repainting. The earlier click on the
    // unsaved board asked nothing.
    QCOMPARE(f.dialogs.Texts(), QStringList{kSaveFirst});
    QCOMPARE(f.p.Letters(), letters);
    QCOMPARE(f.form.CaseLbl->Caption(), "Case: " + name);
}

void TestCaseCommands::clearStarsAfterResizeRestoresStoredSize_data()
{
    QTest::addColumn<int>("resizedTo");

    // One size on either side of the stored 4, so that the reload has to shrink the grids in one
    // row and grow them in the other.
    QTest::newRow("grown") << 7;
    QTest::newRow("shrunk") << 2;
}

void TestCaseCommands::clearStarsAfterResizeRestoresStoredSize()
{
    QFETCH(int, resizedTo);

    Fixture f;
    // The sizes on screen at N = 4, taken before the change. Comparing with them at the end shows
    // that both grids were fitted anew and did not just get the right number of rows.
    const QSize boardSize = f.form.StringGrid2->size();
    const QSize paletteSize = f.form.ColorGrid->size();
    // Setting the value runs the size handler, as the check of StarCount() right after it shows.
    // It leaves the board unmodified, so the click below asks nothing.
    f.form.StarCountSpin->SetValue(resizedTo);
    QCOMPARE(f.p.StarCount(), resizedTo);

    f.form.ResettBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 0);
    QCOMPARE(f.p.StarCount(), 4);
    QCOMPARE(f.form.StarCountSpin->Value(), 4);
    QCOMPARE(f.form.ColorGrid->RowCount(), 4);
    QCOMPARE(f.p.Cells().join(QString()), kDefaultCells);
    QCOMPARE(f.form.StringGrid2->size(), boardSize);
    QCOMPARE(f.form.ColorGrid->size(), paletteSize);
}

void TestCaseCommands::clearStarsWithoutStoredSectionGivesDefaults_data()
{
    // The three rows reach the same state, no stored section for the current case, in different
    // ways: the file goes, the section goes, or neither was ever there.
    QTest::addColumn<QString>("change");

    QTest::newRow("case file removed") << "remove file";
    QTest::newRow("section removed") << "remove section";
    // No file from the start: the board was resized after the default load.
    QTest::newRow("never a case file") << "resize";
}

void TestCaseCommands::clearStarsWithoutStoredSectionGivesDefaults()
{
    QFETCH(QString, change);

    const bool noFile = change == QLatin1String("resize");
    Fixture f(noFile ? QByteArray() : threeCases());
    // Changed behind the program's back, or by the user.
    if (change == QLatin1String("remove file"))
        QVERIFY(QFile::remove(f.folder.CaseFile()));
    else if (change == QLatin1String("remove section"))
        f.folder.Write(IniLines(secondSection()));
    else
        f.form.StarCountSpin->SetValue(3);
    // Makes sure that the board does not already look like the defaults, since a click that did
    // nothing would then pass. With a file the board has N = 4; without one it has been resized to
    // 3.
    QVERIFY(f.p.StarCount() != 6 || f.p.CaseTitle() != QLatin1String("Unnamed"));

    f.form.ResettBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 0);
    // The name stays the current one; just the title, the size and the cells fall back to
    // defaults.
    QCOMPARE(f.p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(f.p.CaseTitle(), QStringLiteral("Unnamed"));
    QCOMPARE(f.p.StarCount(), 6);
    QCOMPARE(f.form.StarCountSpin->Value(), 6);
    // 36 cells for N = 6, each a single blank and not an empty string.
    QCOMPARE(f.p.Cells(), QStringList(36, QStringLiteral(" ")));
    QCOMPARE(f.form.CaseLbl->Caption(), QStringLiteral("Case: Default"));
    QCOMPARE(f.form.TitleLbl->Caption(), QStringLiteral("Title: Unnamed"));
    // Reading creates no file.
    QCOMPARE(QFile::exists(f.folder.CaseFile()), change == QLatin1String("remove section"));
}

void TestCaseCommands::clearStarsOnModifiedBoard_data()
{
    QTest::addColumn<ModalResult>("answer");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("storedCells");
    QTest::addColumn<bool>("modified");
    // Stars as "x,y" texts; an empty list means that the click removed them.
    QTest::addColumn<QStringList>("stars");

    // Yes keeps the painted sections and only the stars go.
    QTest::newRow("Yes") << ModalResult::mrYes << kModifiedCells << kModifiedCells << false
                         << QStringList();
    // The stored board has the same N, so the size handler does not run and the mark outlives the
    // reload, as with a pick answered No.
    QTest::newRow("No") << ModalResult::mrNo << kDefaultCells << kDefaultCells << true
                        << QStringList();
    // The one row in which the star stays, because Cancel ends the command before the reload.
    QTest::newRow("Cancel") << ModalResult::mrCancel << kModifiedCells << kDefaultCells << true
                            << QStringList{"1,1"};
}

void TestCaseCommands::clearStarsOnModifiedBoard()
{
    QFETCH(ModalResult, answer);
    QFETCH(QString, cells);
    QFETCH(QString, storedCells);
    QFETCH(bool, modified);
    QFETCH(QStringList, stars);

    Fixture f;
    f.Repaint();
    f.PutStars({{1, 1}});
    f.dialogs.Answer(answer);

    f.form.ResettBtn->click();

    QCOMPARE(f.dialogs.Texts(), QStringList{kSaveFirst});
    QCOMPARE(f.p.Letters(), cells);
    QCOMPARE(f.p.Stars(), stars);
    QCOMPARE(f.p.Modified(), modified);
    // The file is compared as a whole: Yes changes the letters of the Default section and nothing
    // else, No and Cancel leave it as it was.
    QCOMPARE(f.folder.Read(), threeCases(defaultSection(storedCells)));
    QCOMPARE(f.p.CaseName(), QStringLiteral("Default"));
}

// ---- SAVE CASE AS... ----

void TestCaseCommands::saveAsAsksForNameThenTitle()
{
    Fixture f;
    f.Show();
    // Moves away from the case loaded at start, so the suggested answers below can come from
    // nowhere but the current case.
    pick(f, Pick::Down, 1); // the current case is "Second" now
    // Both boxes get the answers they already suggest; the test looks at the boxes and not at what
    // is stored.
    f.dialogs.AnswerText(QStringLiteral("Second")).AnswerText(QStringLiteral("Same size"));

    f.form.SaveBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 2);
    const toolkit::BoxRequest& name = f.dialogs.shown[0];
    QCOMPARE(name.kind, BoxKind::Input);
    QCOMPARE(name.caption, QStringLiteral("Save Case"));
    QCOMPARE(name.text, QStringLiteral("Change case name is desired:"));
    QCOMPARE(name.defaultAnswer, QStringLiteral("Second"));
    const toolkit::BoxRequest& title = f.dialogs.shown[1];
    QCOMPARE(title.kind, BoxKind::Input);
    QCOMPARE(title.caption, QStringLiteral("Title:"));
    QCOMPARE(title.text, QStringLiteral("Change Title if desired:"));
    QCOMPARE(title.defaultAnswer, QStringLiteral("Same size"));
}

void TestCaseCommands::saveAsUnderNewNameAppendsAndSelects_data()
{
    QTest::addColumn<bool>("withFile");

    QTest::newRow("after the stored cases") << true;
    QTest::newRow("first save creates the file") << false;
}

void TestCaseCommands::saveAsUnderNewNameAppendsAndSelects()
{
    QFETCH(bool, withFile);

    Fixture f(withFile ? threeCases() : QByteArray());
    // Without a file this is empty, so the expected content below is the new section alone and one
    // expression serves both rows.
    const QByteArray file = f.folder.Read();
    const QStringList entries = f.ListEntries();
    f.Repaint();
    f.PutStars({{0, 0}});
    f.dialogs.AnswerText(QStringLiteral("Fourth")).AnswerText(QStringLiteral("My own"));

    f.form.SaveBtn->click();

    // A new case goes right behind the last line, without a blank line before it, and the bytes in
    // front of it stay as they are.
    QCOMPARE(f.folder.Read(),
             file + IniLines(section(QStringLiteral("Fourth"), QStringLiteral("My own"), 4,
                                     kModifiedCells)));
    QCOMPARE(f.ListEntries(), entries + QStringList{"Fourth"});
    // Indices count from 0, so the old number of entries is the index of the new last one: 3 after
    // three stored cases.
    QCOMPARE(f.form.CaseInBox->currentIndex(), entries.size());
    QCOMPARE(f.p.CaseName(), QStringLiteral("Fourth"));
    QCOMPARE(f.p.CaseTitle(), QStringLiteral("My own"));
    QCOMPARE(f.form.CaseLbl->Caption(), QStringLiteral("Fourth"));
    QCOMPARE(f.form.TitleLbl->Caption(), QStringLiteral("My own"));
    QCOMPARE(f.form.MsgBar->Caption(), QStringLiteral("Fourth     My own"));
    QCOMPARE(f.p.Modified(), false);
    QCOMPARE(f.p.Stars(), QStringList{"0,0"}); // a save leaves the board as it is
}

void TestCaseCommands::saveAsUnderStoredNameReplacesInPlace_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("same spelling") << "Second";
    // Names match without regard to case; the file keeps its own spelling.
    QTest::newRow("other letter case") << "sECOND";
}

void TestCaseCommands::saveAsUnderStoredNameReplacesInPlace()
{
    QFETCH(QString, name);

    Fixture f;
    // A board of another size replaces every value of the stored case.
    f.Repaint(QStringLiteral("ABCABCCCA"));
    f.dialogs.AnswerText(name).AnswerText(QStringLiteral("Replaced"));

    f.form.SaveBtn->click();

    // Starcount drops from 4 to 3 along with the nine letters; a save that replaced just the cells
    // would leave a size that no longer fits them. The header keeps "Second" in both rows.
    QCOMPARE(f.folder.Read(), threeCases(defaultSection(), section(QStringLiteral("Second"),
                                                                   QStringLiteral("Replaced"), 3,
                                                                   QStringLiteral("ABCABCCCA"))));
    QCOMPARE(f.ListEntries(), (QStringList{"Default", "Second", "Third"}));
    // The saved case is entry 1, but a save selects the last entry, whichever case it wrote.
    QCOMPARE(f.form.CaseInBox->currentIndex(), 2);
    // The program goes on with the spelling as typed, so in the second row the window says
    // "sECOND" while the file and the list say "Second".
    QCOMPARE(f.p.CaseName(), name);
    QCOMPARE(f.form.CaseLbl->Caption(), name);
}

void TestCaseCommands::saveAsCancelledInBothBoxesSavesUnderCurrentName()
{
    Fixture f;
    f.Repaint();
    // Cancel in these boxes means "keep the suggestion" and not "stop the save": an input box that
    // is cancelled gives back its default, here the current name and title.
    f.dialogs.Answer(ModalResult::mrCancel).Answer(ModalResult::mrCancel);

    f.form.SaveBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 2);
    // The section is rewritten where it stands, and the two cases behind it keep their place.
    QCOMPARE(f.folder.Read(), threeCases(defaultSection(kModifiedCells)));
    QCOMPARE(f.p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(f.p.CaseTitle(), QStringLiteral("Start here"));
    QCOMPARE(f.form.CaseLbl->Caption(), QStringLiteral("Default"));
    QCOMPARE(f.form.TitleLbl->Caption(), QStringLiteral("Start here"));
    QCOMPARE(f.p.Modified(), false);
}

// A hand-edited file may hold a name that the name check would refuse as new; it reads back, so
// Cancel in both boxes must still save under it.
void TestCaseCommands::saveAsKeepsAnOddNameTheFileAlreadyHolds()
{
    const QByteArray ini = IniLines({"[]", "Title=Odd", "Starcount=3", "Cells=AABABBCCC"});
    Fixture f(ini);
    // Loaded by hand, because the start asks for "Default", which this file does not hold.
    f.p.LoadCase(QString());
    f.Repaint(QStringLiteral("CCCBBBAAA"));
    f.dialogs.Answer(ModalResult::mrCancel).Answer(ModalResult::mrCancel);

    f.form.SaveBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.folder.Read(), IniLines({"[]", "Title=Odd", "Starcount=3", "Cells=CCCBBBAAA"}));
    QCOMPARE(f.p.Modified(), false);
}

void TestCaseCommands::saveAsThatCannotWriteKeepsEnteredNameAndFile()
{
    Fixture f;
    f.Repaint();
    const Snapshot before(f);
    ReadOnly readOnly(f.folder.CaseFile());
    f.dialogs.AnswerText(QStringLiteral("Fourth")).AnswerText(QStringLiteral("My own")).Ok();

    f.form.SaveBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 3);
    const toolkit::BoxRequest& error = f.dialogs.shown[2];
    QCOMPARE(error.kind, BoxKind::Error);
    QCOMPARE(error.caption, toolkit::ApplicationTitle());
    QCOMPARE(error.text, "Unable to write to " + QFileInfo(f.folder.CaseFile()).absoluteFilePath() +
                             u'\n' + inifile::SystemReason(EACCES) +
                             QStringLiteral(" The file is read-only."));
    QCOMPARE(f.folder.Read(), before.file);
    // What the boxes returned, though nothing was stored under it.
    QCOMPARE(f.p.CaseName(), QStringLiteral("Fourth"));
    QCOMPARE(f.p.CaseTitle(), QStringLiteral("My own"));
    QCOMPARE(f.form.CaseLbl->Caption(), before.caseLabel);
    QCOMPARE(f.form.TitleLbl->Caption(), before.titleLabel);
    QCOMPARE(f.form.MsgBar->Caption(), before.bar);
    QCOMPARE(f.p.Modified(), true);
    QCOMPARE(f.ListEntries(), before.entries);
    QCOMPARE(f.form.CaseInBox->currentIndex(), before.selected);
    QCOMPARE(f.dialogs.Pending(), 0);
}

void TestCaseCommands::saveAsRefusesNameTheFileCannotHold_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << "";
    // Blanks and tabs are refused at the ends of a name and accepted inside it; the rows "inner
    // blanks" and "inner tab" of the next test are the other half of this rule.
    QTest::newRow("leading blank") << " Fourth";
    QTest::newRow("trailing blank") << "Fourth ";
    QTest::newRow("leading tab") << "\tFourth";
    QTest::newRow("trailing tab") << "Fourth\t";
    // "]" is refused in the middle and at the end alike, while "[" may stand in a name, as the
    // next test shows.
    QTest::newRow("closing bracket") << "Four]th";
    QTest::newRow("closing bracket last") << "Fourth]";
    QTest::newRow("line break") << "Four\nth";
    QTest::newRow("carriage return") << "Four\rth";
    // Put together from pieces because a plain C string ends at its first NUL: "Four\0th" would
    // arrive as "Four" and be accepted.
    QTest::newRow("NUL") << QStringLiteral("Four") + QChar(u'\0') + QStringLiteral("th");
}

void TestCaseCommands::saveAsRefusesNameTheFileCannotHold()
{
    QFETCH(QString, name);

    Fixture f;
    f.Repaint();
    const Snapshot before(f);
    f.dialogs.AnswerText(name).Ok();

    f.form.SaveBtn->click();

    // The title box is not shown.
    QCOMPARE(f.dialogs.shown.size(), 2);
    const toolkit::BoxRequest& message = f.dialogs.shown[1];
    QCOMPARE(message.kind, BoxKind::Message);
    QCOMPARE(message.caption, toolkit::ApplicationTitle());
    const QString refusal = CaseNameRefusal(name, inifile::TextEncoding::Utf8);
    QVERIFY(!refusal.isEmpty());
    QCOMPARE(message.text, refusal);
    QCOMPARE_UNCHANGED(f, before);
}

void TestCaseCommands::saveAsStoresNamesThatReadBack_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("inner blanks") << "Fourth  case";
    QTest::newRow("inner tab") << "Fourth\tcase";
    // The header line starts with "[", so none of these ends it or hides it.
    QTest::newRow("inner semicolon") << "Four;th";
    QTest::newRow("leading semicolon") << ";Fourth";
    QTest::newRow("equals sign") << "Four=th";
    QTest::newRow("like a key line") << "Title=Fourth";
    QTest::newRow("opening bracket") << "Four[th";
    QTest::newRow("like a header") << "[Fourth";
    // A control character other than tab, line break or NUL is kept as it is, even inside a name.
    QTest::newRow("control character") << "Four\x01th";
    QTest::newRow("quotes") << "\"Fourth\"";
    QTest::newRow("non-ASCII") << "Vierte Übung ★";
    QTest::newRow("one character") << "x";
}

void TestCaseCommands::saveAsStoresNamesThatReadBack()
{
    QFETCH(QString, name);

    Fixture f;
    f.Repaint();
    f.dialogs.AnswerText(name).AnswerText(QStringLiteral("Named"));

    f.form.SaveBtn->click();
    QCOMPARE(f.ListEntries().last(), name);
    // The search text starts with the line break before the header, which ties "[" to the start of
    // a line, and it runs to the end of the file. A name such as "Title=Fourth" therefore cannot
    // match by way of a key line.
    QVERIFY(f.folder.Read().endsWith("\r\n[" + name.toUtf8() +
                                     "]\r\nTitle=Named\r\n"
                                     "Starcount=4\r\nCells=" +
                                     kModifiedCells.toLatin1() + "\r\n"));
    f.form.ResettBtn->click(); // reads the section back under the name

    QCOMPARE(f.p.CaseName(), name);
    QCOMPARE(f.p.CaseTitle(), QStringLiteral("Named"));
    QCOMPARE(f.p.Letters(), kModifiedCells);
    // The two boxes of the save and no third: the save has cleared the mark, so the reload asks
    // nothing.
    QCOMPARE(f.dialogs.shown.size(), 2);
}

void TestCaseCommands::saveAsRefusesTitleTheFileCannotHold_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("CR") << "One\rTwo";
    QTest::newRow("LF") << "One\nTwo";
    QTest::newRow("CRLF at the end") << "One\r\n";
    QTest::newRow("NUL") << QString("One") + QChar(u'\0') + "Two";
    QTest::newRow("too long") << QString(inifile::IniFile::kValueBuffer, QLatin1Char('x'));
}

void TestCaseCommands::saveAsRefusesTitleTheFileCannotHold()
{
    QFETCH(QString, title);

    Fixture f;
    f.Repaint();
    const Snapshot before(f);
    f.dialogs.AnswerText(QStringLiteral("Fourth")).AnswerText(title).Ok();

    f.form.SaveBtn->click();

    QCOMPARE(f.dialogs.shown.size(), 3);
    const toolkit::BoxRequest& message = f.dialogs.shown[2];
    QCOMPARE(message.kind, BoxKind::Message);
    QCOMPARE(message.caption, toolkit::ApplicationTitle());
    const QString refusal = CaseTitleRefusal(title, inifile::TextEncoding::Utf8);
    QVERIFY(!refusal.isEmpty());
    QCOMPARE(message.text, refusal);
    // The name entered first is not taken either.
    QCOMPARE_UNCHANGED(f, before);
}

void TestCaseCommands::saveAsTitleReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("empty") << "";
    // Blanks and quotes at the ends are where the line in the file may have to differ from the
    // title. The test therefore compares the title that comes back and does not prescribe the
    // stored line.
    QTest::newRow("leading blank") << " Lead";
    QTest::newRow("trailing blank") << "Trail ";
    QTest::newRow("blanks at both ends") << "  Both  ";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("tabs at both ends") << "\tTab\t";
    QTest::newRow("double quotes around") << "\"Quoted\"";
    QTest::newRow("single quotes around") << "'Quoted'";
    QTest::newRow("one double quote") << "\"";
    QTest::newRow("two double quotes") << "\"\"";
    QTest::newRow("quotes at both ends, others inside") << "\"One\" and \"two\"";
    QTest::newRow("unpaired quotes") << "'Quoted\"";
    QTest::newRow("blank outside quotes") << " \"Quoted\"";
    QTest::newRow("equals sign") << "a = b";
    // In the file this follows "Title=", so the line starts with neither ";" nor "[" and cannot
    // pass for a comment or, in the next row, for a header.
    QTest::newRow("like a comment") << "; not a comment";
    QTest::newRow("like a header") << "[Second]";
    QTest::newRow("non-ASCII") << "Étoile ★";
}

void TestCaseCommands::saveAsTitleReadsBackUnchanged()
{
    QFETCH(QString, title);

    Fixture f;
    f.Repaint();
    f.dialogs.AnswerText(QStringLiteral("Fourth")).AnswerText(title);

    f.form.SaveBtn->click();
    QCOMPARE(f.form.TitleLbl->Caption(), title);
    // The bytes of the first save, kept for the comparison with the second one at the end.
    const QByteArray saved = f.folder.Read();
    f.form.ResettBtn->click();

    QCOMPARE(f.p.CaseTitle(), title);
    // The prefix shows that the caption was written by the reload and does not stem from the save
    // before it.
    QCOMPARE(f.form.TitleLbl->Caption(), "Title: " + title);
    QCOMPARE(f.p.Letters(), kModifiedCells);
    QCOMPARE(f.ListEntries(), (QStringList{"Default", "Second", "Third", "Fourth"}));
    // Saving what was read back, both boxes cancelled, stores the very same bytes.
    f.dialogs.Answer(ModalResult::mrCancel).Answer(ModalResult::mrCancel);
    f.form.SaveBtn->click();
    // Equal bytes mean that saving is stable: whatever the first save did to protect the blanks or
    // quotes of a title is undone by the reading and not piled up by the next save.
    QCOMPARE(f.folder.Read(), saved);
    QCOMPARE(f.dialogs.Pending(), 0);
}

void TestCaseCommands::saveAsInWindows1252File_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // Holds the header and the title line alone; the test adds the lines for the size and the
    // cells.
    QTest::addColumn<QByteArray>("stored"); // empty: refused
    QTest::addColumn<QString>("missing");   // the character the message names

    // In Windows-1252 the OE ligature is byte 8C, the euro sign 80, e acute E9 and a grave E0, one
    // byte each where UTF-8 needs two or three.
    QTest::newRow("accents, euro and OE stored in the code page")
        << QStringLiteral("\u0152uvre \u20AC") << QStringLiteral("Caf\u00E9 \u00E0 deux")
        << QByteArray("[\x8C"
                      "uvre \x80]\r\nTitle=Caf\xE9 \xE0 deux\r\n")
        << QString();
    QTest::newRow("star in the name")
        << QStringLiteral("Vierte \u2605") << "Named" << QByteArray() << QStringLiteral("\u2605");
    // This character lies above U+FFFF and takes two UTF-16 units in a QString. The message has to
    // name both together, since half a pair is no character.
    QTest::newRow("emoji in the name") << QStringLiteral("Smile \U0001F600") << "Named"
                                       << QByteArray() << QStringLiteral("\U0001F600");
    // The code page has the accented E at the start, so the message must name the star and not
    // simply the first character beyond ASCII.
    QTest::newRow("star in the title") << "Fourth" << QStringLiteral("\u00C9toile \u2605")
                                       << QByteArray() << QStringLiteral("\u2605");
    // None of the three letters is in the code page; the message is expected to name the first,
    // U+0414.
    QTest::newRow("Cyrillic in the title") << "Fourth" << QStringLiteral("\u0414\u043E\u043C")
                                           << QByteArray() << QStringLiteral("\u0414");
}

// A file written in the Windows ANSI code page stays in it: what the code page holds is stored
// in it, anything else is refused with a message that names the character, and nothing is
// written.
void TestCaseCommands::saveAsInWindows1252File()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QByteArray, stored);
    QFETCH(QString, missing);

    QByteArray ini = threeCases();
    // Byte E4 followed by a plain "l" is not valid UTF-8, which marks the file as Windows-1252.
    // The change has to be made before the fixture is built, because the form reads the file at
    // its start.
    ini.replace("; cases", "; F\xE4lle");
    Fixture f(ini);
    f.Repaint();
    const Snapshot before(f);
    f.dialogs.AnswerText(name);
    // contains() is true for an empty text, so the second condition is needed for the accepted
    // row, whose `missing` is empty.
    const bool nameRefused = name.contains(missing) && !missing.isEmpty();
    // A refused name ends the command before the title box. A title queued for that case would
    // stay in the queue and fail the check for pending answers.
    if (!nameRefused)
        f.dialogs.AnswerText(title);
    if (stored.isEmpty())
        f.dialogs.Ok();

    f.form.SaveBtn->click();

    QCOMPARE(f.dialogs.Pending(), 0);
    if (!stored.isEmpty()) {
        // The old bytes, the one E4 included, come first unchanged: the new section is added in
        // the file's own set, and the file is not converted to UTF-8.
        QCOMPARE(f.folder.Read(),
                 ini + stored + "Starcount=4\r\nCells=" + kModifiedCells.toLatin1() + "\r\n");
        QCOMPARE(f.ListEntries().last(), name);
        return;
    }
    const toolkit::BoxRequest& message = f.dialogs.shown.last();
    QCOMPARE(message.kind, BoxKind::Message);
    // Looks for the name of the code page and the quoted character and leaves the rest of the
    // wording free; on failure the whole text is printed.
    QVERIFY2(message.text.contains("Windows-1252") && message.text.contains('"' + missing + '"'),
             qPrintable(message.text));
    QCOMPARE_UNCHANGED(f, before);
}

MORVANE_TEST_MAIN(TestCaseCommands)
#include "tst_casecommands.moc"
