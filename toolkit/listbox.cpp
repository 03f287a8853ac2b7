// The compact list model and its view: rows of one height, one selected line, the click raised
// for the user's selections only.
#include "toolkit/listbox.h"

#include "toolkit/accessible.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace toolkit {

// ---- ListItems ----

QString ListItems::Strings(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    // The last run that starts at or before the line; a list has few runs.
    const auto run = std::prev(std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                                [](int i, const Run& r) { return i < r.first; }));
    const size_t line = static_cast<size_t>(index - run->first);
    if (run->length == kVaried) {
        const size_t begin = line == 0 ? 0 : run->ends[line - 1];
        return QString::fromLatin1(run->text.data() + begin,
                                   static_cast<qsizetype>(run->ends[line] - begin));
    }
    const size_t begin = line * static_cast<size_t>(run->length);
    return QString::fromLatin1(run->text.data() + begin, run->length);
}

void ListItems::Add(const QString& line)
{
    // The buffer holds one byte per character, so a character outside Latin-1 does not survive
    // being added.
    const QByteArray bytes = line.toLatin1();
    Add(bytes.constData(), static_cast<int>(bytes.size()));
}

void ListItems::Add(const char* line, int length)
{
    // A negative length counts as zero: the line is still added, as an empty row.
    length = std::max(length, 0);
    if (!m_updating)
        beginInsertRows({}, m_count, m_count);
    // A run can find its lines by multiplication because they share one length, so another length
    // opens a new run. Lines of 5, 5 and 7 bytes give two runs, with first 0 and first 2.
    if (m_runs.empty() || m_runs.back().sealed || m_runs.back().length != length)
        m_runs.push_back({m_count, length, false, std::string()});
    m_runs.back().text.append(line, static_cast<size_t>(length));
    // The count is raised after a new run has taken the old count as its first index, and before
    // endInsertRows, when the view may ask for the new row.
    ++m_count;
    if (!m_updating)
        endInsertRows();
}

void ListItems::AddVaried(std::string_view line)
{
    if (!m_updating)
        beginInsertRows({}, m_count, m_count);
    if (m_runs.empty() || m_runs.back().length != kVaried)
        m_runs.push_back({m_count, kVaried, false, std::string()});
    Run& run = m_runs.back();
    run.text.append(line);
    run.ends.push_back(static_cast<std::uint32_t>(run.text.size()));
    ++m_count;
    if (!m_updating)
        endInsertRows();
}

void ListItems::AddLines(std::string text, int length)
{
    // This also keeps a zero length from reaching the division below.
    if (length <= 0 || text.size() < static_cast<size_t>(length))
        return;
    // Bytes that do not fill a line are dropped: 25 bytes at length 8 give 3 lines, and the text
    // is cut to 24.
    const int lines = static_cast<int>(text.size() / static_cast<size_t>(length));
    text.resize(static_cast<size_t>(lines) * static_cast<size_t>(length));
    if (!m_updating)
        beginInsertRows({}, m_count, m_count + lines - 1);
    m_runs.push_back({m_count, length, true, std::move(text)});
    m_count += lines;
    if (!m_updating)
        endInsertRows();
}

void ListItems::Clear()
{
    // Inside an update the reset is already open, so Clear must not open or close another one.
    if (!m_updating)
        beginResetModel();
    // The memory goes back: a list of half a million lines need not outlive its use.
    std::vector<Run>().swap(m_runs);
    m_count = 0;
    if (!m_updating)
        endResetModel();
}

void ListItems::BeginUpdate()
{
    // Updates may nest: the outermost one opens the reset, and inner ones just raise the depth.
    if (m_updating++ == 0)
        beginResetModel();
}

void ListItems::EndUpdate()
{
    // An EndUpdate without its BeginUpdate changes nothing, since the depth is tested before it is
    // lowered.
    if (m_updating > 0 && --m_updating == 0)
        endResetModel();
}

size_t ListItems::MemoryBytes() const
{
    size_t bytes = m_runs.capacity() * sizeof(Run);
    for (const Run& run : m_runs)
        bytes += run.text.capacity() + run.ends.capacity() * sizeof(std::uint32_t);
    return bytes;
}

int ListItems::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a line of this flat list, and a line has no children.
    return parent.isValid() ? 0 : Count();
}

QVariant ListItems::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Strings(index.row());
}

// ---- ListBox ----

ListBox::ListBox(QWidget* parent)
    : QAbstractItemView(parent), m_items(this), m_rows(new ItemHeightDelegate(23, this))
{
    InstallAccessibleInterfaces();
    // The model is a member that also has this list as its QObject parent. Members are destroyed
    // before the QObject base, and the model leaves its parent's children then, so it is not
    // deleted a second time.
    setModel(&m_items);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole lines, as a list view of uniform items scrolls.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not take ownership of a delegate; this one is freed as a child of the list.
    setItemDelegate(m_rows);
}

int ListBox::ItemIndex() const
{
    // This reads the selection, not the current index, because the two can differ: after
    // clearSelection the current index stays where it was.
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= m_items.Count()) {
        clearSelection();
        return;
    }
    select(index);
}

void ListBox::SetItemHeight(int height)
{
    // The height is a divisor wherever a pixel position is turned into a line, so it must not
    // reach zero.
    m_rows->Height = std::max(1, height);
    // The scroll range depends on how many lines fit, so it is worked out again after the height
    // changes.
    updateGeometries();
    viewport()->update();
}

QRect ListBox::ItemRect(int index) const
{
    // For an index outside the list the model gives an invalid index, and the rectangle is empty.
    return visualRect(m_items.index(index));
}

int ListBox::ItemAtPos(const QPoint& pos) const
{
    const QModelIndex at = indexAt(pos);
    return at.isValid() ? at.row() : -1;
}

int ListBox::linesPerPage() const
{
    // A line cut off at the bottom does not count: a viewport of 100 pixels with lines of 23 holds
    // 4.
    return std::max(1, viewport()->height() / m_rows->Height);
}

int ListBox::lineWidth() const
{
    const int count = m_items.Count();
    if (count == 0)
        return viewport()->width();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex last = m_items.index(count - 1);
    // Measuring a single line keeps the cost the same however long the list is.
    return std::max(viewport()->width(), m_rows->sizeHint(option, last).width());
}

QRect ListBox::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != &m_items)
        return {};
    // With lines of 23 pixels and the bar at 7, row 10 has its top at 230 - 161 = 69. Rows above
    // the viewport get a negative top.
    return {0, index.row() * m_rows->Height - verticalOffset(), lineWidth(), m_rows->Height};
}

QModelIndex ListBox::indexAt(const QPoint& point) const
{
    // Integer division rounds towards zero, so without this test a point just above the viewport
    // would land on row 0 of an unscrolled list.
    if (point.x() < 0 || point.y() < 0)
        return {};
    // This is the reverse of visualRect: with the bar at 7 and lines of 23 pixels, y = 75 gives
    // (75 + 161) / 23 = row 10. The blank area below the last line gives a row past the end.
    const int row = (point.y() + verticalOffset()) / m_rows->Height;
    if (row >= m_items.Count() || point.x() >= lineWidth())
        return {};
    return m_items.index(row);
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // A line wider than the viewport is never contained in it, so it arrives here even when its
    // full height shows; neither edge test then holds and nothing scrolls.
    if (hint == EnsureVisible) {
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    const int row = index.row();
    // The lines that fit above and with it, counted as a list view counts them.
    const int fit = std::min(row + 1, linesPerPage());
    // For row 50 with 4 lines to a page, the bottom position sets the bar to 47, showing 47 to 50,
    // and the centre sets it to 48. The bar itself clamps values outside its range.
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(row - fit + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - fit / 2);
        break;
    case EnsureVisible:
        break;
    }
}

void ListBox::reset()
{
    QAbstractItemView::reset();
    verticalScrollBar()->setValue(0);
}

QModelIndex ListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers /*modifiers*/)
{
    const int count = m_items.Count();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_items.index(0);
    const int row = current.row();
    // A page moves by one line less than a page shows, at least one line.
    const int page = std::max(1, viewport()->height() / m_rows->Height - 1);
    // Targets are held within 0 to count - 1, so a key pressed at either end gives back the
    // current row and raises no click.
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return m_items.index(std::max(row - 1, 0));
    case MoveDown:
    case MoveNext:
        return m_items.index(std::min(row + 1, count - 1));
    case MovePageUp:
        return m_items.index(std::max(row - page, 0));
    case MovePageDown:
        return m_items.index(std::min(row + page, count - 1));
    case MoveHome:
        return m_items.index(0);
    case MoveEnd:
        return m_items.index(count - 1);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

int ListBox::horizontalOffset() const
{
    return 0;
}

int ListBox::verticalOffset() const
{
    // The bar's value is the index of the top line, so the offset is a multiple of the line
    // height.
    return verticalScrollBar()->value() * m_rows->Height;
}

bool ListBox::isIndexHidden(const QModelIndex& /*index*/) const
{
    return false;
}

void ListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = m_items.Count();
    const QRect lines = rect.normalized();
    const int first = std::max(0, (lines.top() + verticalOffset()) / m_rows->Height);
    const int last = std::min(count - 1, (lines.bottom() + verticalOffset()) / m_rows->Height);
    QItemSelection selection;
    // Below the last line, or in an empty list, first exceeds last and the selection stays empty.
    // It is still passed on, so a command that clears takes effect.
    if (first <= last && lines.left() < lineWidth() && lines.right() >= 0)
        selection.select(m_items.index(first), m_items.index(last));
    selectionModel()->select(selection, command);
}

QRegion ListBox::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        // The lines of a range are adjacent, so its first and last rectangles span it without a
        // visit to those between.
        const QRect rect = visualRect(range.topLeft()).united(visualRect(range.bottomRight()));
        if (area.intersects(rect))
            region += rect.intersected(area);
    }
    return region;
}

void ListBox::initViewItemOption(QStyleOptionViewItem* option) const
{
    QAbstractItemView::initViewItemOption(option);
    // What a list view in list mode adds.
    if (!iconSize().isValid()) {
        const int pm = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
        option->decorationSize = QSize(pm, pm);
    }
    option->decorationPosition = QStyleOptionViewItem::Left;
}

void ListBox::updateGeometries()
{
    const int count = m_items.Count();
    QScrollBar* bar = verticalScrollBar();
    if (geometry().isEmpty() || count == 0) {
        bar->setRange(0, 0);
    } else {
        // Scrolled a line at a time: the bar's values are the top lines it can show.
        const int page = count * m_rows->Height > viewport()->height() ? linesPerPage() : count;
        bar->setSingleStep(1);
        bar->setPageStep(page);
        // With 100 lines and 4 to a page the range is 0 to 96, and at 96 the last four lines show.
        // When the whole list fits, the page equals the count and the range is 0 to 0.
        bar->setRange(0, count - page);
    }
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void ListBox::scrollContentsBy(int dx, int dy)
{
    // The bar counts lines; the viewport moves by pixels.
    QAbstractItemView::scrollContentsBy(dx, dy * m_rows->Height);
}

void ListBox::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The layout is delayed, so a series of single adds leads to one recalculation of the scroll
    // range.
    scheduleDelayedItemsLayout();
}

void ListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model at this point, so the range can be worked out only later.
    scheduleDelayedItemsLayout();
}

void ListBox::raiseForLine(int row, QAccessible::Event type)
{
    // The row of an invalid index is -1 and stops here, so callers may pass currentIndex().row()
    // unchecked.
    if (row < 0 || row >= m_items.Count() || !AccessibleListening())
        return;
    QAccessibleEvent event(this, type);
    event.setChild(row);
    RaiseAccessible(event);
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // Without the focus test, a selection set by the program would draw a reader to a list the
    // user is not in.
    if (current.isValid() && hasFocus())
        raiseForLine(current.row(), QAccessible::Focus);
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // One line at most is selected: the first of each range is the line.
    if (!deselected.isEmpty())
        raiseForLine(deselected.first().top(), QAccessible::SelectionRemove);
    if (!selected.isEmpty())
        raiseForLine(selected.first().top(), QAccessible::Selection);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    // Qt tells a reader of the list's focus after this returns; the current line's comes after
    // that, so the reader goes on to the line.
    if (AccessibleListening())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The focus may have moved on before this queued call runs, so it is tested again.
                if (hasFocus())
                    raiseForLine(currentIndex().row(), QAccessible::Focus);
            },
            Qt::QueuedConnection);
}

void ListBox::paintEvent(QPaintEvent* event)
{
    const int count = m_items.Count();
    if (count == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // One option object serves for each row drawn. Every row starts again from this saved state,
    // or the selected and focus flags of one would carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex hover = viewport()->underMouse() && viewport()->testAttribute(Qt::WA_Hover)
                                  ? indexAt(mouse)
                                  : QModelIndex();
    const int width = std::min(lineWidth(), viewport()->width());
    const QRect area = event->rect();
    // The loop covers just the rows the exposed area touches. With an offset of 161 and lines of
    // 23 pixels, an area from y = 30 to 80 draws rows 191 / 23 = 8 to 241 / 23 = 10.
    const int first = std::max(0, (area.top() + verticalOffset()) / m_rows->Height);
    const int last = std::min(count - 1, (area.bottom() + verticalOffset()) / m_rows->Height);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_items.index(row);
        option.rect = visualRect(index);
        option.rect.setWidth(width);
        option.state = state;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled)
            option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focus && current == index)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void ListBox::select(int index)
{
    // Callers pass an index inside the list. OnClick is not raised here, because SetItemIndex
    // shares this path; the mouse and key handlers raise it themselves.
    const QModelIndex at = m_items.index(index);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    scrollTo(at);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Cleared first, so a press on the blank area keeps the selection and leaves no click waiting
    // for the release.
    m_pressed = false;
    if (event->button() != Qt::LeftButton)
        return; // only the left button selects
    const int index = ItemAtPos(event->position().toPoint());
    if (index < 0)
        return;
    select(index);
    m_pressed = true;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair has shown the line; the second adds nothing.
    if (event->button() == Qt::LeftButton && ItemAtPos(event->position().toPoint()) == ItemIndex())
        return;
    // Qt sends this event in place of the second press, so a second click on another line has to
    // select it and arm its click here.
    mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* /*event*/)
{
    // Dragging does not move the selection: the line pressed is the line shown.
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    // A press on a line selected it: the click follows wherever the button comes up, so a
    // selection by mouse is never left without its click.
    m_pressed = false;
    // The list may have been emptied between press and release, so the selection is read again.
    // Pressing the line already selected raises the click too, unlike the keyboard path.
    if (ItemIndex() >= 0 && OnClick)
        OnClick();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = ItemIndex();
    const bool moving = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                        event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    // The keypad modifier is ignored so that the arrows of the numeric keypad count as well.
    if (moving && before < 0 && m_items.Count() > 0 &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // With no line selected, the moving keys start at the first line.
        select(0);
        event->accept();
    } else {
        QAbstractItemView::keyPressEvent(event);
        // The view moves its current line; the selected line follows it.
        const QModelIndex current = currentIndex();
        if (current.isValid() && !selectionModel()->isSelected(current))
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
    // Comparing with the earlier line means a key that leaves the selection where it was raises
    // nothing.
    if (ItemIndex() != before && ItemIndex() >= 0 && OnClick)
        OnClick();
}

} // namespace toolkit
