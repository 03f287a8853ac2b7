// The compact list model and its view: rows of one height, one selected line, the click raised
// for the user's selections only.
#include "toolkit/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace toolkit {

// ---- ListItems ----

QString ListItems::Strings(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const size_t i = static_cast<size_t>(index);
    const quint32 begin = m_starts[i];
    const quint32 end =
        i + 1 < m_starts.size() ? m_starts[i + 1] : static_cast<quint32>(m_text.size());
    return QString::fromLatin1(m_text.data() + begin, static_cast<qsizetype>(end - begin));
}

void ListItems::Add(const QString& line)
{
    const QByteArray bytes = line.toLatin1();
    Add(bytes.constData(), static_cast<int>(bytes.size()));
}

void ListItems::Clear()
{
    if (!m_updating)
        beginResetModel();
    // The memory goes back: a list of half a million lines need not outlive its use.
    std::vector<char>().swap(m_text);
    std::vector<quint32>().swap(m_starts);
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
    return m_text.capacity() + m_starts.capacity() * sizeof(quint32);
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
