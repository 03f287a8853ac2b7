// A list box for very long lists of short lines: a list view with uniform rows over a model
// that keeps all lines in one text buffer, so half a million lines cost a few megabytes.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>

#include <functional>
#include <vector>

namespace toolkit {

// The lines of a ListBox. Between BeginUpdate and EndUpdate the view is not told of changes;
// EndUpdate shows the whole list at once.
class ListItems : public QAbstractListModel
{
  public:
    using QAbstractListModel::QAbstractListModel;

    int Count() const { return static_cast<int>(m_starts.size()); }
    QString Strings(int index) const;
    void Add(const QString& line);
    // Adds a line of Latin-1 bytes without building a QString.
    void Add(const char* line, int length);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

    // Bytes held for the lines, for measuring.
    size_t MemoryBytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QByteArray m_text;              // all lines, back to back
    std::vector<quint32> m_starts;  // where each line begins in m_text
    int m_updating = 0;
};

class ListBox : public QListView
{
  public:
    explicit ListBox(QWidget* parent = nullptr);

    ListItems& Items() { return m_items; }
    const ListItems& Items() const { return m_items; }

    // The selected line, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The height of every line in pixels.
    void SetItemHeight(int height);
    int ItemHeight() const { return m_itemHeight; }

    // The user selected a line with the mouse or the keyboard.
    std::function<void()> OnClick;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    ListItems m_items;
    int m_itemHeight = 23;
};

} // namespace toolkit
