// The compact list model and its view: rows of one height, one selected line, the click raised
// for the user's selections only.
#include "toolkit/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
    const size_t begin = run->offset + static_cast<size_t>(index - run->first) * run->length;
    return QString::fromLatin1(m_text.data() + begin, run->length);
}

void ListItems::Add(const QString& line)
{
    const QByteArray bytes = line.toLatin1();
    Add(bytes.constData(), static_cast<int>(bytes.size()));
}

void ListItems::Add(const char* line, int length)
{
    AddLines(std::string(line, static_cast<size_t>(length)), length);
}

void ListItems::AddLines(std::string text, int length)
{
    const int lines = length > 0 ? static_cast<int>(text.size() / static_cast<size_t>(length))
                                 : (text.empty() ? 1 : 0);
    if (lines == 0)
        return;
    if (!m_updating)
        beginInsertRows({}, m_count, m_count + lines - 1);
    if (m_runs.empty() || m_runs.back().length != length)
        m_runs.push_back({m_count, length, m_text.size()});
    text.resize(static_cast<size_t>(lines) * static_cast<size_t>(std::max(length, 0)));
    if (m_text.empty())
        m_text = std::move(text);
    else
        m_text.append(text, 0, static_cast<size_t>(lines) * static_cast<size_t>(length));
    m_count += lines;
    if (!m_updating)
        endInsertRows();
}

void ListItems::Clear()
{
    if (!m_updating)
        beginResetModel();
    // The memory goes back: a list of half a million lines need not outlive its use.
    std::string().swap(m_text);
    std::vector<Run>().swap(m_runs);
    m_count = 0;
    if (!m_updating)
        endResetModel();
}

void ListItems::BeginUpdate()
{
    if (m_updating++ == 0)
        beginResetModel();
}

void ListItems::EndUpdate()
{
    if (m_updating > 0 && --m_updating == 0)
        endResetModel();
}

size_t ListItems::MemoryBytes() const
{
    return m_text.capacity() + m_runs.capacity() * sizeof(Run);
}

int ListItems::rowCount(const QModelIndex& parent) const
{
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
    : QListView(parent), m_items(this), m_rows(new ItemHeightDelegate(23, this))
{
    setModel(&m_items);
    // One row height for all: the view lays out half a million rows without asking each one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(m_rows);
}

int ListBox::ItemIndex() const
{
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
    m_rows->Height = std::max(1, height);
    doItemsLayout();
}

QRect ListBox::ItemRect(int index) const
{
    return visualRect(m_items.index(index));
}

int ListBox::ItemAtPos(const QPoint& pos) const
{
    const QModelIndex at = indexAt(pos);
    return at.isValid() ? at.row() : -1;
}

void ListBox::select(int index)
{
    const QModelIndex at = m_items.index(index);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    scrollTo(at);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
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
    if (ItemIndex() >= 0 && OnClick)
        OnClick();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = ItemIndex();
    const bool moving = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                        event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (moving && before < 0 && m_items.Count() > 0 &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // With no line selected, the moving keys start at the first line.
        select(0);
        event->accept();
    } else {
        QListView::keyPressEvent(event);
        // The view moves its current line; the selected line follows it.
        const QModelIndex current = currentIndex();
        if (current.isValid() && !selectionModel()->isSelected(current))
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
    if (ItemIndex() != before && ItemIndex() >= 0 && OnClick)
        OnClick();
}

} // namespace toolkit
