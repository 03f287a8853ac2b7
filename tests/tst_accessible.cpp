// What a screen reader gets from the window, read from its accessible interfaces headless: the
// solution list as a list of its lines, the board as a table of named cells, the palette as a
// list with the chosen colour selected, every control's name, and the events that tell a
// reader of a change (through the toolkit's watcher, since the headless platform has no
// reader of its own).
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/shape.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Sections that are neither the rows nor the columns, and read differently transposed: cell
// (c, r) is character c * 4 + r.
const QString kFour = QStringLiteral("AABBACBBCCDDCCDD");
// The rows board of side 4: its solutions are 2413 and 3142.
const QString kRows4 = QStringLiteral("ABCD").repeated(4);

// A case file with a single case, Default, of side 4. `cells` holds its 16 letters column after
// column; the title matters too, because the message bar's expected name quotes it.
QByteArray cases(const QString& cells)
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Reader"),
                     QStringLiteral("Starcount=4"), QStringLiteral("Cells=") + cells});
}

// Qt makes the interface on the first query and keeps it for later ones, so pointers from separate
// calls can be compared. A null object gives a null interface.
QAccessibleInterface* of(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The events raised while it lives, as (type, child) pairs of one object.
class Events
{
  public:
    // The watcher captures `this`, so the object must stay where it is while it listens. Its log
    // starts here: the tests let focus settle first and create it just before the step they check.
    Events()
    {
        toolkit::WatchAccessibleEvents([this](QAccessibleEvent& event) {
            seen.append({event.object(), event.type(), event.child()});
        });
    }
    // This passes an empty watcher and does not put an earlier one back, so one Events has to end
    // before the next begins; hintMarksAreInTheCellNames uses a block for that.
    ~Events() { toolkit::WatchAccessibleEvents({}); }

    // Keeps the events in the order they came. A test can therefore compare the whole list, which
    // also rules out extra events, or use contains where others may come along.
    QList<QPair<int, int>> Of(const QObject* object) const
    {
        QList<QPair<int, int>> found;
        for (const Seen& e : seen)
            if (e.object == object)
                found.append({e.type, e.child});
        return found;
    }

    struct Seen
    {
        // Of compares this by address only, so an entry does no harm if its object is gone by
        // then.
        QObject* object;
        int type;
        int child;
    };
    QList<Seen> seen;
};

// A child of -1 is how Qt marks an event about the object itself, as for the message bar; list
// lines and board cells give their child index instead.
QPair<int, int> ev(QAccessible::Event type, int child = -1)
{
    return {type, child};
}

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

  private slots:
    // QTest runs init before each test function and each data row. The empty function takes the
    // place of the toolkit's sleep, so a pause in the program costs the tests no time.
    void init()
    {
        toolkit::SetSleepForTesting([](int) {});
    }
    void cleanup() { toolkit::SetSleepForTesting({}); }

    void controlsAreNamed_data();
    void controlsAreNamed();
    void solutionListIsAListOfItsLines();
    void listLinesGoWithTheirList();
    void listTellsOfTheCurrentAndSelectedLine();
    void boardIsATableOfNamedCells_data();
    void boardIsATableOfNamedCells();
    void cursorAndChangedCellsAreTold();
    void hintMarksAreInTheCellNames();
    void paletteIsAListWithTheChosenColourSelected();
    void messageBarAnnouncesOnlyNewText();
};

void TestAccessible::controlsAreNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // The control's key doubles as the row's tag, so a failure names the control. It must also be
    // a key of the table in controlsAreNamed.
    const auto row = [](const char* control, QAccessible::Role role, const QString& name) {
        QTest::newRow(control) << QString::fromLatin1(control) << int(role) << name;
    };
    row("window", QAccessible::Window, QStringLiteral("Morvane, Version 2.0"));
    row("panel", QAccessible::Pane, QString());
    row("spin", QAccessible::SpinBox, QStringLiteral("Number of stars to place"));
    row("cases", QAccessible::ComboBox, QStringLiteral("LOAD A CASE"));
    row("solutions", QAccessible::List, QStringLiteral("Solutions"));
    row("board", QAccessible::Table, QStringLiteral("Board"));
    row("palette", QAccessible::List, QStringLiteral("Palette"));
    // A fresh window has no palette colour chosen yet, hence "none";
    // paletteIsAListWithTheChosenColourSelected checks the name after a choice.
    row("swatch", QAccessible::Graphic, QStringLiteral("Current Tile Color: none"));
    row("memo1", QAccessible::EditableText, QStringLiteral("Introduction"));
    row("memo2", QAccessible::EditableText, QStringLiteral("Creating and changing cases"));
    row("memo3", QAccessible::EditableText, QStringLiteral("Reading the solution list"));
    row("memo4", QAccessible::EditableText, QStringLiteral("Placing stars by hand"));
    row("search", QAccessible::Button, QStringLiteral("FIND ALL SOLUTIONS"));
    row("save", QAccessible::Button, QStringLiteral("SAVE CASE AS..."));
    row("reset", QAccessible::Button, QStringLiteral("Clear Stars"));
    // The bar's name is its present text, which after start-up gives the case and title written by
    // cases().
    row("bar", QAccessible::StatusBar, QStringLiteral("Case: Default     Title: Reader"));
    row("label", QAccessible::StaticText, QStringLiteral("Number of stars to place"));
}

void TestAccessible::controlsAreNamed()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    // The folder comes before the window in every test, so the window finds this case file when it
    // starts. Destruction runs the other way round, and the window is gone before the folder is
    // removed.
    CaseFolder folder(cases(kFour));
    Tflist form;
    const QHash<QString, QObject*> controls = {
        {QStringLiteral("window"), &form},
        {QStringLiteral("panel"), form.Panel1},
        {QStringLiteral("spin"), form.StarCountSpin},
        {QStringLiteral("cases"), form.CaseInBox},
        {QStringLiteral("solutions"), form.ListBox1},
        {QStringLiteral("board"), form.StringGrid2},
        {QStringLiteral("palette"), form.ColorGrid},
        {QStringLiteral("swatch"), form.CurrentColor},
        {QStringLiteral("memo1"), form.Memo1},
        {QStringLiteral("memo2"), form.Memo2},
        {QStringLiteral("memo3"), form.Memo3},
        {QStringLiteral("memo4"), form.Memo4},
        {QStringLiteral("search"), form.WirthBtn},
        {QStringLiteral("save"), form.SaveBtn},
        {QStringLiteral("reset"), form.ResettBtn},
        {QStringLiteral("bar"), form.MsgBar},
        {QStringLiteral("label"), form.Label2},
    };
    // A key missing from the table yields a null object and so a null interface, which the next
    // check reports instead of crashing.
    QAccessibleInterface* iface = of(controls.value(control));
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (control == QLatin1String("cases")) {
        // The current case, which Qt's own interface gave as the name.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Default"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Default"));
        // The combo box has its drop-down list as its one child. The list carries the same name as
        // the box, and its first item is the case read from the file.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->role(), QAccessible::List);
        QCOMPARE(iface->child(0)->text(QAccessible::Name), name);
        QCOMPARE(iface->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("Default"));
    }
}

void TestAccessible::solutionListIsAListOfItsLines()
{
    CaseFolder folder(cases(kRows4));
    Tflist form;
    QAccessibleInterface* list = of(form.ListBox1);
    QCOMPARE(list->childCount(), 0);
    // The handler is called directly and the list is read straight afterwards, with no event loop
    // between, so the search has to be complete when the call returns.
    form.WirthBtnClick(nullptr);
    // Each digit is the row, counted from 1, of the star in that column: 2413 puts stars in rows
    // 2, 4, 1 and 3. The closing count is a list line too, so there are three children.
    const QStringList lines = {QStringLiteral("2413"), QStringLiteral("3142"),
                               QStringLiteral(" 2 solutions found")};
    QCOMPARE(list->childCount(), lines.size());
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), lines.size());
    QCOMPARE(table->columnCount(), 1);
    for (int i = 0; i < lines.size(); ++i) {
        QAccessibleInterface* line = list->child(i);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QCOMPARE(line->text(QAccessible::Name), lines[i]);
        QCOMPARE(list->indexOfChild(line), i);
        QCOMPARE(line->parent(), list);
        QCOMPARE(table->cellAt(i, 0), line); // the same object each time it is asked for
        QCOMPARE(line->tableCellInterface()->rowIndex(), i);
    }
    // One past the last line must give null, not a stale or empty line.
    QVERIFY(!list->child(lines.size()));
    QVERIFY(table->selectedRows().isEmpty());
    // Selection is checked from both sides, the table's list of selected rows and each line's own
    // state, because a reader may ask either.
    form.ListBox1->SetItemIndex(1);
    QCOMPARE(table->selectedRows(), QList<int>{1});
    QVERIFY(list->child(1)->state().selected);
    QVERIFY(!list->child(0)->state().selected);
}

// A line's object belongs to its list: a new list (a load, a new search) leaves no line that
// reads another list's text or a line that is gone.
void TestAccessible::listLinesGoWithTheirList()
{
    CaseFolder folder(cases(kRows4));
    // No answers are queued, so a box that opens during the test fails it instead of waiting for a
    // user.
    FakeDialogs dialogs;
    Tflist form;
    QAccessibleInterface* list = of(form.ListBox1);
    form.WirthBtnClick(nullptr);
    // The id is kept rather than the pointer, since the line's object may be deleted by the load.
    // Looking up an id is valid even then and gives null.
    const QAccessible::Id last = QAccessible::uniqueId(list->child(2));
    form.ResetBtnClick(nullptr); // the load empties the list
    QCOMPARE(list->childCount(), 0);
    QVERIFY(!QAccessible::accessibleInterface(last));
    form.WirthBtnClick(nullptr);
    // The second search fills the list with the same three lines, so index 2 must again be the
    // count, now through a live object.
    QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral(" 2 solutions found"));
    QVERIFY(list->child(2)->isValid());
}

void TestAccessible::listTellsOfTheCurrentAndSelectedLine()
{
    CaseFolder folder(cases(kRows4));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    form.WirthBtnClick(nullptr);
    form.ListBox1->setFocus();
    // Lets the events of the focus change arrive before the log starts, so that what is recorded
    // below comes from the keys.
    QCoreApplication::processEvents();
    Events events;
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    QList<QPair<int, int>> told = events.Of(form.ListBox1);
    QVERIFY2(told.contains(ev(QAccessible::Selection, 0)), "no selection of the first line");
    QVERIFY(of(form.ListBox1)->child(0)->state().focused);
    events.seen.clear();
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    told = events.Of(form.ListBox1);
    QVERIFY(told.contains(ev(QAccessible::Focus, 1)));
    QVERIFY(told.contains(ev(QAccessible::SelectionRemove, 0)));
    QVERIFY(told.contains(ev(QAccessible::Selection, 1)));
    QCOMPARE(of(form.ListBox1)->focusChild(), of(form.ListBox1)->child(1));
}

void TestAccessible::boardIsATableOfNamedCells_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // Column 3, row 2 is "C"; transposed it would read column 2, row 3, an "B".
    QTest::newRow("plain") << kFour << 2 << 1 << QStringLiteral("Column 3, row 2, section C");
    // The asterisk belongs to the letter before it, so these 17 characters still make 16 cells.
    // The starred one is cell 8, which is 2 * 4 + 0: column 2, row 0 counted from 0.
    QTest::newRow("star") << QStringLiteral("AABBACBBC*CDDCCDD") << 2 << 0
                          << QStringLiteral("Column 3, row 1, section C, star");
    // A character outside A to D is read out as it stands. It is cell 15, the bottom right corner.
    QTest::newRow("other letter") << QStringLiteral("AABBACBBCCDDCCD7") << 3 << 3
                                  << QStringLiteral("Column 4, row 4, section 7");
}

void TestAccessible::boardIsATableOfNamedCells()
{
    QFETCH(QString, board);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, name);
    CaseFolder folder(cases(kFour));
    Tflist form;
    TflistProbe(form).SetBoard(board);
    QAccessibleInterface* grid = of(form.StringGrid2);
    QAccessibleTableInterface* table = grid->tableInterface();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(grid->childCount(), 16);
    // cellAt takes the row first, while the grid's own methods take the column first. Swapping
    // them here would read the transposed cell, which the "plain" row is chosen to reveal.
    QAccessibleInterface* cell = table->cellAt(row, col);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), name);
    // Children go row by row.
    QCOMPARE(grid->child(row * 4 + col), cell);
    QCOMPARE(grid->indexOfChild(cell), row * 4 + col);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), col);
    QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
}

// The cursor's cell is the focused one, and its moves, a paint, a star and a cross each tell a
// reader of that cell; a write that changes nothing tells nothing.
void TestAccessible::cursorAndChangedCellsAreTold()
{
    CaseFolder folder(cases(kFour));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {},
                      form.ColorGrid->CellRect(0, 3).center() + QPoint(2, 2)); // paints with D
    form.StringGrid2->setFocus();
    QCoreApplication::processEvents();
    QAccessibleInterface* grid = of(form.StringGrid2);
    QVERIFY(!grid->focusChild()); // no cursor yet
    Events events;
    QTest::keyClick(form.StringGrid2, Qt::Key_Right); // shows the cursor on the top left
    QTest::keyClick(form.StringGrid2, Qt::Key_Right);
    QTest::keyClick(form.StringGrid2, Qt::Key_Down);
    // The first arrow only shows the cursor at child 0; the next two move it to column 1, then
    // down to row 1, which is child 1 * 4 + 1 = 5. Comparing the whole list also proves that
    // nothing else was told.
    QCOMPARE(events.Of(form.StringGrid2),
             (QList<QPair<int, int>>{ev(QAccessible::Focus, 0), ev(QAccessible::Focus, 1),
                                     ev(QAccessible::Focus, 5)}));
    QAccessibleInterface* cell = grid->child(5);
    QCOMPARE(grid->focusChild(), cell);
    QVERIFY(cell->state().focused);
    // Character 1 * 4 + 1 = 5 of kFour is C, so the D painted next is a real change of name.
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Column 2, row 2, section C"));

    events.seen.clear();
    QTest::keyClick(form.StringGrid2, Qt::Key_Space);
    // Painting changes the letter but not the cursor, so exactly one event is expected and no new
    // focus.
    QCOMPARE(events.Of(form.StringGrid2),
             (QList<QPair<int, int>>{ev(QAccessible::NameChanged, 5)}));
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Column 2, row 2, section D"));

    events.seen.clear();
    QTest::keyClick(form.StringGrid2, Qt::Key_Return);
    QCOMPARE(events.Of(form.StringGrid2),
             (QList<QPair<int, int>>{ev(QAccessible::NameChanged, 5)}));
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Column 2, row 2, section D, star"));
    QVERIFY(events.Of(form.MsgBar).contains(ev(QAccessible::NameChanged)));

    events.seen.clear();
    QTest::keyClick(form.StringGrid2, Qt::Key_X); // the cross takes the star's place
    // Two marks change here, the star going and the cross coming, so the check does not insist on
    // a single event.
    QVERIFY(events.Of(form.StringGrid2).contains(ev(QAccessible::NameChanged, 5)));
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Column 2, row 2, section D, cross"));

    events.seen.clear();
    // Writes the cell's own text back, which must stay silent.
    form.StringGrid2->SetCells(0, 0, form.StringGrid2->Cells(0, 0));
    QVERIFY(events.Of(form.StringGrid2).isEmpty());
}

// What the hint outlines and marks on the board, the cells' names say, and only while it shows.
void TestAccessible::hintMarksAreInTheCellNames()
{
    CaseFolder folder(cases(kFour));
    FakeDialogs dialogs;
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    form.StringGrid2->setFocus();
    QCoreApplication::processEvents();
    QAccessibleInterface* grid = of(form.StringGrid2);
    // Collects the child indexes of cells whose names carry either hint wording, in ascending
    // order.
    const auto marked = [&] {
        QList<int> cells;
        for (int i = 0; i < grid->childCount(); ++i) {
            const QString name = grid->child(i)->text(QAccessible::Name);
            if (name.contains(QLatin1String(", outlined by the hint")) ||
                name.contains(QLatin1String(", the hint's ")))
                cells << i;
        }
        return cells;
    };
    // Sorted so that it can be compared with marked(). Duplicates stay in, so the equality check
    // below also fails if a cell is told twice for one hint.
    const auto renamed = [&](const Events& events) {
        QList<int> cells;
        for (const auto& [type, child] : events.Of(form.StringGrid2))
            if (type == QAccessible::NameChanged)
                cells << child;
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    QVERIFY(marked().isEmpty());
    // From a hidden cursor this only shows it on the top left cell, where the star will go.
    QTest::keyClick(form.StringGrid2, Qt::Key_Right); // the cursor, for the star below
    QList<int> shown;
    {
        Events events;
        QTest::keyClick(form.StringGrid2, Qt::Key_H);
        shown = marked();
        QVERIFY2(!shown.isEmpty(), "the hint marks no cell");
        QCOMPARE(renamed(events), shown);
    }
    Events events;
    QTest::keyClick(form.StringGrid2, Qt::Key_Return); // a star, an action: the marks go
    QVERIFY(marked().isEmpty());
    // Each cell that lost its mark must be told again. This is not an equality check, since the
    // starred cell is renamed as well and need not have been marked.
    for (const int cell : shown)
        QVERIFY(renamed(events).contains(cell));
}

void TestAccessible::paletteIsAListWithTheChosenColourSelected()
{
    CaseFolder folder(cases(kFour));
    Tflist form;
    QVERIFY(ShowAndActivate(form));
    QAccessibleInterface* palette = of(form.ColorGrid);
    // One entry for each section of the side 4 board.
    QCOMPARE(palette->childCount(), 4);
    QCOMPARE(palette->child(3)->role(), QAccessible::ListItem);
    QCOMPARE(palette->child(3)->text(QAccessible::Name), QStringLiteral("Section D, green"));
    QVERIFY(palette->tableInterface()->selectedRows().isEmpty()); // no colour chosen yet
    Events events;
    // The palette is a single column, so row 2 is child 2, section C.
    QTest::mouseClick(form.ColorGrid, Qt::LeftButton, {},
                      form.ColorGrid->CellRect(0, 2).center() + QPoint(2, 2));
    QCOMPARE(palette->tableInterface()->selectedRows(), QList<int>{2});
    QVERIFY(palette->child(2)->state().selected);
    QVERIFY(events.Of(form.ColorGrid).contains(ev(QAccessible::Selection, 2)));
    // The swatch must follow the choice, as its name is how a reader learns the current colour
    // away from the palette.
    QCOMPARE(of(form.CurrentColor)->text(QAccessible::Name),
             QStringLiteral("Current Tile Color: Section C, red"));
}

void TestAccessible::messageBarAnnouncesOnlyNewText()
{
    CaseFolder folder(cases(kFour));
    Tflist form;
    Events events;
    form.MsgBar->SetCaption(QStringLiteral("1 Star placed OK so far."));
    // The window is never shown here: the caption change alone raises the event, exactly once and
    // for the bar itself.
    QCOMPARE(events.Of(form.MsgBar), (QList<QPair<int, int>>{ev(QAccessible::NameChanged)}));
    QCOMPARE(of(form.MsgBar)->text(QAccessible::Name), QStringLiteral("1 Star placed OK so far."));
    events.seen.clear();
    form.MsgBar->SetCaption(QStringLiteral("1 Star placed OK so far."));
    // The same text again is no news, and a reader would otherwise repeat it.
    QVERIFY(events.Of(form.MsgBar).isEmpty());
    // Other labels are no message bar.
    form.CaseLbl->SetCaption(QStringLiteral("Case: Other"));
    QVERIFY(events.Of(form.CaseLbl).isEmpty());
}

MORVANE_TEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
