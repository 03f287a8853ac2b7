// The solution list's box against the list view of uniform items it replaces: the same pixels,
// the same scrolling and the same moves by key, at any length, and a list whose bulk update
// ends however its filling ends.
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"

#include "toolkit/listbox.h"

#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <stdexcept>

namespace {

// Both boxes get this row height, the view through its delegate and the box through SetItemHeight;
// unequal heights would shift every row after the first.
constexpr int kHeight = 23;

// The list box as it was: a list view of uniform items, every row of one height.
struct ListView : QListView
{
    explicit ListView(QWidget* parent) : QListView(parent)
    {
        setModel(&lines);
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A view doesn't take ownership of its delegate, so the parent passed here is what frees
        // it.
        setItemDelegate(new toolkit::ItemHeightDelegate(kHeight, this));
    }
    QStringListModel lines;
};

// Returns count + 1 lines, the last a summary: for 2 these are "13524", "13531" and " 2 solutions
// found". The summary's row index is therefore count.
QStringList someLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::number(13524 + 7 * i);
    lines << QStringLiteral(" %1 solutions found").arg(count);
    return lines;
}

// Both boxes side by side in one window, at the box's place and size in the main window.
struct Pair
{
    // Declared before the two boxes because it is their parent: it must exist when they are built,
    // and it deletes them.
    QWidget window;
    toolkit::ListBox* box = new toolkit::ListBox(&window);
    ListView* view = new ListView(&window);

    explicit Pair(const QStringList& lines)
    {
        window.resize(640, 260);
        // Equal sizes are needed for the grabbed images to compare equal. The box ends at x 308
        // and the view starts at 320, so they don't overlap.
        box->setGeometry(10, 10, 299, 207);
        view->setGeometry(320, 10, 299, 207);
        box->SetItemHeight(kHeight);
        for (const QString& line : lines)
            box->Items().Add(line);
        view->lines.setStringList(lines);
    }
    void select(int row)
    {
        box->SetItemIndex(row);
        // ClearAndSelect makes the row both current and the sole selected one; the explicit scroll
        // then brings it into sight, since scroll positions are compared too.
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect);
        view->scrollTo(view->model()->index(row, 0));
    }
    // One widget at a time can hold the focus, so each box is focused and grabbed in turn.
    // Unfocused, the window takes the focus, so neither box has it. Pending events are handled
    // before the picture is taken.
    QImage grab(QWidget* w, bool focused)
    {
        if (focused)
            w->setFocus();
        else
            window.setFocus();
        QCoreApplication::processEvents();
        return w->grab().toImage();
    }
};

} // namespace

class TestListBox : public QObject
{
    Q_OBJECT

  private slots:
    void looksAsTheListView_data();
    void looksAsTheListView();
    void keysMoveAsInTheListView_data();
    void keysMoveAsInTheListView();
    void wheelScrollsAsTheListView();
    void bulkUpdateEndsWhenFillingFails();
    void linesOfEveryLengthReadBackInOrder();
};

void TestListBox::looksAsTheListView_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("focused");

    QTest::newRow("empty") << 0 << -1 << false;
    QTest::newRow("short list, none selected") << 3 << -1 << false;
    QTest::newRow("short list, focused") << 3 << 1 << true;
    // Seven numbers and the summary are 8 rows, 184 of the 207 pixels; row 6 is the last number.
    QTest::newRow("one page exactly") << 7 << 6 << true;
    QTest::newRow("long list scrolled to a line") << 500 << 250 << true;
    // Row 500 is the summary line, the last of 501.
    QTest::newRow("long list, last line") << 500 << 500 << false;
}

void TestListBox::looksAsTheListView()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(bool, focused);

    // For a count of 0 this drops the summary too, leaving no lines; otherwise count + 1 keeps the
    // whole list.
    Pair pair(someLines(count).mid(0, count == 0 ? 0 : count + 1));
    QVERIFY(ShowAndActivate(pair.window));
    if (selected >= 0)
        pair.select(selected);
    const QImage box = pair.grab(pair.box, focused);
    const QImage view = pair.grab(pair.view, focused);
    // Compared before the images, so that a scrolling difference is reported in numbers.
    QCOMPARE(pair.box->verticalScrollBar()->value(), pair.view->verticalScrollBar()->value());
    QCOMPARE(pair.box->verticalScrollBar()->maximum(), pair.view->verticalScrollBar()->maximum());
    QCOMPARE(box, view);
}

void TestListBox::keysMoveAsInTheListView_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");

    // Page Down comes twice in a row so that on the short list the second has nowhere further to
    // go.
    const QList<int> keys = {Qt::Key_Down,     Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Up,
                             Qt::Key_PageUp,   Qt::Key_End,      Qt::Key_PageUp,   Qt::Key_Home,
                             Qt::Key_PageDown, Qt::Key_Left,     Qt::Key_Right,    Qt::Key_Up};
    QTest::newRow("short list") << 4 << 0 << keys;
    // Nine lines of 23 pixels are 207, the full outer height of a box, so any frame leaves too
    // little room for them all.
    QTest::newRow("one page") << 8 << 3 << keys;
    QTest::newRow("long list") << 300 << 150 << keys;
}

void TestListBox::keysMoveAsInTheListView()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(QList<int>, keys);

    Pair pair(someLines(count));
    QVERIFY(ShowAndActivate(pair.window));
    pair.select(start);
    for (const int key : keys) {
        QTest::keyClick(pair.box, Qt::Key(key));
        QTest::keyClick(pair.view, Qt::Key(key));
        // The key is given in hexadecimal: Qt::Key_Down reads "after key 1000015".
        const QString step = QStringLiteral("after key %1").arg(key, 0, 16);
        QVERIFY2(pair.box->currentIndex().row() == pair.view->currentIndex().row(),
                 qPrintable(step));
        // The box reports its row in two ways, and both must agree with the view after each key.
        QVERIFY2(pair.box->ItemIndex() == pair.view->currentIndex().row(), qPrintable(step));
        QVERIFY2(pair.box->verticalScrollBar()->value() == pair.view->verticalScrollBar()->value(),
                 qPrintable(step));
    }
    QCOMPARE(pair.grab(pair.box, true), pair.grab(pair.view, true));
}

void TestListBox::wheelScrollsAsTheListView()
{
    Pair pair(someLines(100));
    QVERIFY(ShowAndActivate(pair.window));
    // A notch is 120 and a negative delta scrolls down: one notch twice, three at once, then one
    // back up.
    for (const int delta : {-120, -120, -360, 120}) {
        for (QAbstractItemView* w : {static_cast<QAbstractItemView*>(pair.box),
                                     static_cast<QAbstractItemView*>(pair.view)}) {
            const QPointF at(50, 50);
            QWheelEvent wheel(at, w->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent to the viewport, the widget a real wheel event over the rows would reach.
            QCoreApplication::sendEvent(w->viewport(), &wheel);
        }
        QCOMPARE(pair.box->verticalScrollBar()->value(), pair.view->verticalScrollBar()->value());
    }
    QCOMPARE(pair.grab(pair.box, false), pair.grab(pair.view, false));
}

void TestListBox::bulkUpdateEndsWhenFillingFails()
{
    // A search that fails half way must not leave the view detached from its lines.
    toolkit::ListBox box;
    toolkit::ListItems& items = box.Items();
    try {
        // The throw destroys this guard before the handler is entered, so the update has ended by
        // the time the next line is added.
        const toolkit::ListUpdate update(items);
        items.Add(QStringLiteral("2413"));
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    // Created after the failed filling, so it counts just the signal for the second line.
    QSignalSpy inserted(&items, &QAbstractItemModel::rowsInserted);
    items.Add(QStringLiteral("3142"));
    QCOMPARE(inserted.size(), 1);
    // The line added before the failure stays in the model, next to the later one.
    QCOMPARE(box.model()->rowCount(), 2);
}

// Catches a line of a run of varied lengths read from its neighbour's end, or lines of one
// length and of varied lengths mixed up where one kind follows the other.
void TestListBox::linesOfEveryLengthReadBackInOrder()
{
    toolkit::ListBox box;
    toolkit::ListItems& items = box.Items();
    items.Add(QStringLiteral("2413"));
    items.AddVaried("1,3 2,10");
    items.AddVaried("");
    items.AddVaried("10,7");
    items.Add(QStringLiteral(" 3 solutions found"));
    items.AddVaried("4");
    const QStringList expected = {
        QStringLiteral("2413"), QStringLiteral("1,3 2,10"),           QString(),
        QStringLiteral("10,7"), QStringLiteral(" 3 solutions found"), QStringLiteral("4")};
    QCOMPARE(items.Count(), expected.size());
    for (int i = 0; i < items.Count(); ++i)
        QCOMPARE(items.Strings(i), expected[i]);
    QCOMPARE(box.model()->rowCount(), expected.size());
    QCOMPARE(items.Strings(items.Count()), QString());
}

MORVANE_TEST_MAIN(TestListBox)
#include "tst_listbox.moc"
