// A list box for very long lists of short lines: a view of rows of one height that lays nothing
// out, over a model of our own that keeps every line in one text buffer, so half a million lines
// cost a few megabytes and are shown in one step.
#pragma once

#include "toolkit/handlers.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAccessible>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// The lines of a ListBox. Between BeginUpdate and EndUpdate the view is not told of changes;
// EndUpdate shows the whole list at once, with no line selected. The lines are kept back to back
// in runs of lines of one length, each run one text, so a search's half a million lines of N
// digits cost their digits and nothing more.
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
    // between them; the text is taken over without a copy, and no later line is added to it.
    void AddLines(std::string text, int length);
    // Adds a line of Latin-1 bytes to a run of lines of any length, which keeps each line's end
    // beside the text: for long lists of lines whose lengths vary from one to the next.
    void AddVaried(std::string_view line);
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
        int first;        // the index of its first line
        int length;       // bytes per line; kVaried for lines of any length
        bool sealed;      // taken over whole: lines added later go to a run of their own
        std::string text; // its lines, back to back
        std::vector<std::uint32_t> ends = {}; // kVaried: where each line ends in `text`
    };
    static constexpr int kVaried = -1;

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

// A list view of lines of one height. It lays nothing out: every position is worked out from
// the line's index, so a list of half a million lines costs the view what a list of ten does.
// It scrolls a whole line at a time and draws each line through its delegate, as a list view
// of uniform items does.
class ListBox : public QAbstractItemView, public HasHandlers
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
    void DropHandlers() override { OnClick = nullptr; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Each new list starts at its first line.
    void reset() override;

  protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    // A screen reader follows the current line and hears the selection.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void select(int index);
    void raiseForLine(int row, QAccessible::Event type);
    // Lines that fit the viewport whole, at least one.
    int linesPerPage() const;
    // The width of every line: the viewport's, or the last line's own when wider.
    int lineWidth() const;

    ListItems m_items;
    ItemHeightDelegate* m_rows;
    bool m_pressed = false; // a left press on a line, waiting for its release
};

} // namespace toolkit
