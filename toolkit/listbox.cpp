// The compact list model and its view.
#include "toolkit/listbox.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace toolkit {

QString ListItems::Strings(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const quint32 begin = m_starts[static_cast<size_t>(index)];
    const quint32 end = index + 1 < Count() ? m_starts[static_cast<size_t>(index) + 1]
                                            : static_cast<quint32>(m_text.size());
    return QString::fromLatin1(m_text.constData() + begin, static_cast<qsizetype>(end - begin));
}

void ListItems::Add(const QString& line)
{
    const QByteArray bytes = line.toLatin1();
    Add(bytes.constData(), static_cast<int>(bytes.size()));
}

void ListItems::Add(const char* line, int length)
{
    const int row = Count();
    if (!m_updating)
        beginInsertRows({}, row, row);
    m_starts.push_back(static_cast<quint32>(m_text.size()));
    m_text.append(line, length);
    if (!m_updating)
        endInsertRows();
}

void ListItems::Clear()
{
    if (!m_updating)
        beginResetModel();
    m_text.clear();
    m_starts.clear();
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
    if (m_updating > 0 && --m_updating == 0) {
        m_text.squeeze();
        m_starts.shrink_to_fit();
        endResetModel();
    }
}

size_t ListItems::MemoryBytes() const
{
    return static_cast<size_t>(m_text.capacity()) + m_starts.capacity() * sizeof(quint32);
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

namespace {
// Every row the same height, as the list's item height says.
class FixedHeightDelegate : public QStyledItemDelegate
{
  public:
    FixedHeightDelegate(const int& height, QObject* parent)
        : QStyledItemDelegate(parent), m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

  private:
    const int& m_height;
};
} // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent), m_items(this)
{
    setModel(&m_items);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new FixedHeightDelegate(m_itemHeight, this));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && OnClick)
            OnClick();
    });
}

int ListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void ListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= m_items.Count()) {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(m_items.index(index));
}

void ListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    doItemsLayout();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    if (ItemIndex() != before && ItemIndex() >= 0 && OnClick)
        OnClick();
}

} // namespace toolkit
