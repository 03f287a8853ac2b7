// A list box for very long lists of short lines: a list view with rows of one height over a
// model of our own that keeps every line in one text buffer, so half a million lines cost a few
// megabytes and are shown in one step.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

// The lines of a ListBox. Between BeginUpdate and EndUpdate the view is not told of changes;
// EndUpdate shows the whole list at once, with no line selected. The lines are kept back to back
// in one text, in runs of lines of one length, so a search's half a million lines of N digits
// cost their digits and nothing more.
class ListItems : public QAbstractListModel
{
  public:
    using QAbstractListModel::QAbstractListModel;

    int Count() const { return m_count; }
    // The line's text; empty outside the list.
    QString Strings(int index) const;
    void Add(const QString& line);
    // Adds a line of Latin-1 bytes without building a QString.
    void Add(const char* line, int length);
    // Adds every line of `text`, which holds lines of `length` bytes back to back with nothing
    // between them; into an empty list the text is taken over without a copy.
    void AddLines(std::string text, int length);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

    // Bytes held for the lines, for measuring.
    size_t MemoryBytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    struct Run
    {
        int first;     // the index of its first line
        int length;    // bytes per line
        size_t offset; // where its first line begins in m_text
    };

    std::string m_text;      // all lines, back to back
    std::vector<Run> m_runs; // in line order
    int m_count = 0;
    int m_updating = 0;
};

// Holds a list's bulk update open for a scope, and closes it however the scope is left, so the
// view never stays detached from its lines.
class ListUpdate
{
  public:
    explicit ListUpdate(ListItems& items) : m_items(items) { m_items.BeginUpdate(); }
    ~ListUpdate() { m_items.EndUpdate(); }
    ListUpdate(const ListUpdate&) = delete;
    ListUpdate& operator=(const ListUpdate&) = delete;

  private:
    ListItems& m_items;
};

// Gives every row of a list the same height in pixels.
class ItemHeightDelegate : public QStyledItemDelegate
{
  public:
    ItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), Height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), Height};
    }

    int Height;
};

class ListBox : public QListView
{
  public:
    explicit ListBox(QWidget* parent = nullptr);

    ListItems& Items() { return m_items; }
    const ListItems& Items() const { return m_items; }

    // The selected line, -1 for none. Setting it scrolls the line into view and raises nothing.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The height of every line in pixels.
    void SetItemHeight(int height);
    int ItemHeight() const { return m_rows->Height; }
    // A line's rectangle in the viewport's pixels, and the line under a viewport point (-1 for
    // none).
    QRect ItemRect(int index) const;
    int ItemAtPos(const QPoint& pos) const;

    // The user selected a line with the mouse or the keyboard.
    std::function<void()> OnClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void select(int index);

    ListItems m_items;
    ItemHeightDelegate* m_rows;
    bool m_pressed = false; // a left press on a line, waiting for its release
};

} // namespace toolkit
