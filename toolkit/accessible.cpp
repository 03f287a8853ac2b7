// The toolkit's accessible interfaces. Lines and cells get an interface of their own only when
// a client asks for that one, kept by its place until the list or the grid changes under it,
// so half a million lines cost nothing until a reader reads them.
#include "toolkit/accessible.h"

#include "toolkit/combobox.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/shape.h"
#include "toolkit/stringgrid.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace toolkit {

namespace {

std::function<void(QAccessibleEvent&)>& watcher()
{
    static std::function<void(QAccessibleEvent&)> watching;
    return watching;
}

QWindow* windowOf(const QWidget* widget)
{
    const QWidget* top = widget ? widget->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
}

// Children made on request and registered with Qt, so a reader can hold on to them by id;
// all of them go when their parent's content changes under them, or with the parent.
class ChildCache
{
  public:
    ~ChildCache() { Clear(); }

    QAccessibleInterface* Find(int key) const
    {
        const auto it = m_ids.constFind(key);
        return it == m_ids.constEnd() ? nullptr : QAccessible::accessibleInterface(*it);
    }
    QAccessibleInterface* Keep(int key, QAccessibleInterface* child)
    {
        m_ids.insert(key, QAccessible::registerAccessibleInterface(child));
        return child;
    }
    void Clear()
    {
        const QHash<int, QAccessible::Id> ids = std::exchange(m_ids, {});
        for (const QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    }

  private:
    QHash<int, QAccessible::Id> m_ids;
};

// A table's answers for a table of one column whose rows are its children.
class OneColumnTable : public QAccessibleTableInterface
{
  public:
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

// ---- Lines and cells ----

// A line of a list or a cell of a table: no children of its own, its parent the control that
// made it, known by its place there.
class CellInterface : public QAccessibleInterface, public QAccessibleTableCellInterface
{
  public:
    CellInterface(QWidget* owner, int col, int row) : m_owner(owner), m_col(col), m_row(row) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return windowOf(m_owner); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_owner);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = m_owner->hasFocus() && hasFocusHere();
        s.invisible = !m_owner->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    const QWidget* Owner() const { return m_owner; }

  protected:
    // The place its owner's focus is on, while the owner has the focus.
    virtual bool hasFocusHere() const = 0;

    QPointer<QWidget> m_owner;
    int m_col;
    int m_row;
};

// ---- The list box ----

// One line of the list box.
class ListLineInterface : public CellInterface
{
  public:
    ListLineInterface(ListBox* view, int row) : CellInterface(view, 0, row) {}

    bool isValid() const override { return m_owner && m_row < view()->Items().Count(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? view()->Items().Strings(m_row) : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect line = view()->ItemRect(m_row);
        return QRect(view()->viewport()->mapToGlobal(line.topLeft()), line.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s = CellInterface::state();
        if (isValid()) {
            s.offscreen = !view()->viewport()->rect().intersects(view()->ItemRect(m_row));
            s.invisible = s.invisible || s.offscreen;
        }
        return s;
    }
    bool isSelected() const override { return isValid() && view()->ItemIndex() == m_row; }

    int Row() const { return m_row; }

  private:
    ListBox* view() const { return static_cast<ListBox*>(m_owner.data()); }
    bool hasFocusHere() const override { return view()->currentIndex().row() == m_row; }
};

class ListBoxInterface : public QAccessibleWidget, public OneColumnTable
{
  public:
    explicit ListBoxInterface(ListBox* view) : QAccessibleWidget(view, QAccessible::List)
    {
        // The lines' places change with every new list, whether or not a reader listens.
        const auto drop = [this] { m_lines.Clear(); };
        const ListItems* items = &view->Items();
        m_connections = {
            QObject::connect(items, &QAbstractItemModel::modelReset, view, drop),
            QObject::connect(items, &QAbstractItemModel::rowsInserted, view, drop),
            QObject::connect(items, &QAbstractItemModel::rowsRemoved, view, drop),
            QObject::connect(items, &QAbstractItemModel::layoutChanged, view, drop),
        };
    }
    ~ListBoxInterface() override
    {
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
    }

    ListBox* view() const { return static_cast<ListBox*>(widget()); }

    int childCount() const override { return view()->Items().Count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (QAccessibleInterface* kept = m_lines.Find(index))
            return kept;
        return m_lines.Keep(index, new ListLineInterface(view(), index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* line = dynamic_cast<const ListLineInterface*>(child);
        return line && line->Owner() == view() && line->isValid() ? line->Row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const int row = view()->ItemAtPos(at);
        return row >= 0 ? child(row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        return column == 0 ? child(row) : nullptr;
    }
    int selectedCellCount() const override { return view()->ItemIndex() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        const int selected = view()->ItemIndex();
        if (selected < 0)
            return {};
        return {child(selected)};
    }
    int selectedRowCount() const override { return selectedCellCount(); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedRows() const override
    {
        const int selected = view()->ItemIndex();
        return selected >= 0 ? QList<int>{selected} : QList<int>{};
    }
    bool isRowSelected(int row) const override { return row >= 0 && view()->ItemIndex() == row; }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= childCount())
            return false;
        view()->SetItemIndex(row);
        return true;
    }
    bool unselectRow(int row) override
    {
        if (!isRowSelected(row))
            return false;
        view()->SetItemIndex(-1);
        return true;
    }
    void modelChange(QAccessibleTableModelChangeEvent*) override { m_lines.Clear(); }

  private:
    mutable ChildCache m_lines;
    std::vector<QMetaObject::Connection> m_connections;
};

// ---- The grid ----

// One cell of a grid: a table cell, or a list item where the grid reads as a list of its rows.
class GridCellInterface : public CellInterface
{
  public:
    GridCellInterface(StringGrid* grid, int col, int row) : CellInterface(grid, col, row) {}

    bool isValid() const override
    {
        return m_owner && m_col < grid()->ColCount() && m_row < grid()->RowCount();
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? grid()->AccessibleCellName(m_col, m_row)
                                                   : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = grid()->CellRect(m_col, m_row);
        return QRect(grid()->mapToGlobal(grid()->ClientToWidget(cell.topLeft())), cell.size());
    }
    QAccessible::Role role() const override
    {
        return m_owner && grid()->AccessibleList ? QAccessible::ListItem : QAccessible::Cell;
    }
    bool isSelected() const override
    {
        return isValid() && grid()->AccessibleCellSelected(m_col, m_row);
    }

    QPoint Place() const { return {m_col, m_row}; }

  private:
    StringGrid* grid() const { return static_cast<StringGrid*>(m_owner.data()); }
    bool hasFocusHere() const override
    {
        return grid()->AccessibleFocusCell() == QPoint(m_col, m_row);
    }
};

class GridInterface : public QAccessibleWidget, public QAccessibleTableInterface
{
  public:
    explicit GridInterface(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }

    // Asked each time: the owner may choose the list form after the interface exists.
    QAccessible::Role role() const override
    {
        return grid()->AccessibleList ? QAccessible::List : QAccessible::Table;
    }

    // Children in reading order, row by row; a list has one column.
    int childCount() const override { return columnCount() * rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cellAt(index / columnCount(), index % columnCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const GridCellInterface*>(child);
        if (!cell || cell->Owner() != grid() || !cell->isValid())
            return -1;
        return grid()->AccessibleChild(cell->Place().x(), cell->Place().y());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = grid()->ScreenToClient(QPoint(x, y));
        int col = -1;
        int row = -1;
        grid()->MouseToCell(at.x(), at.y(), col, row);
        return col >= 0 ? cellAt(row, col) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QPoint at = grid()->AccessibleFocusCell();
        return grid()->hasFocus() && at.x() >= 0 ? cellAt(at.y(), at.x()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // Kept by place: a board that grows or shrinks keeps the cells it still has.
        const int key = column * 1000 + row;
        if (QAccessibleInterface* kept = m_cells.Find(key))
            return kept;
        return m_cells.Keep(key, new GridCellInterface(grid(), column, row));
    }
    int selectedCellCount() const override { return static_cast<int>(selectedPlaces().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QPoint& at : selectedPlaces())
            cells << cellAt(at.y(), at.x());
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return grid()->AccessibleList ? 1 : grid()->ColCount(); }
    int rowCount() const override { return grid()->RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (grid()->AccessibleList)
            for (const QPoint& at : selectedPlaces())
                rows << at.y();
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    QList<QPoint> selectedPlaces() const
    {
        QList<QPoint> places;
        for (int c = 0; c < columnCount(); ++c)
            for (int r = 0; r < rowCount(); ++r)
                if (grid()->AccessibleCellSelected(c, r))
                    places << QPoint(c, r);
        return places;
    }

    mutable ChildCache m_cells;
};

// ---- The drop-down list, the message bar, the swatch, the hidden picture ----

// Named by its own name, as its label gives it, where Qt's own names it by its current entry;
// that entry is its value and, unless it has one of its own, its description, which is what a
// reader can say of it over the bus. Its child is the list it drops down.
class ComboBoxInterface : public QAccessibleWidget
{
  public:
    explicit ComboBoxInterface(ComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    ComboBox* box() const { return static_cast<ComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value ||
            (t == QAccessible::Description && box()->accessibleDescription().isEmpty()))
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// A label, named by its caption; a message bar reads as a status bar, whose every new caption
// a reader hears.
class LabelInterface : public QAccessibleWidget
{
  public:
    explicit LabelInterface(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    Label* label() const { return static_cast<Label*>(widget()); }

    // Asked each time: the owner may make it a message bar after the interface exists.
    QAccessible::Role role() const override
    {
        return label()->Announces ? QAccessible::StatusBar : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->Caption();
        // The tooltip of an elided caption is that caption again, for the eye only.
        if (t == QAccessible::Description && label()->toolTip() == label()->Caption())
            return QString();
        return QAccessibleWidget::text(t);
    }
};

// A swatch or a picture, named by its accessible name; one hidden under other controls is
// marked invisible, so a reader passes over it.
class PictureInterface : public QAccessibleWidget
{
  public:
    explicit PictureInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto* image = dynamic_cast<const Image*>(widget()); image && image->Covered)
            s.invisible = true;
        return s;
    }
};

// A window of the program's own (a plain widget) reads as a window, as a main window does.
class WindowInterface : public QAccessibleWidget
{
  public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

QAccessibleInterface* toolkitInterface(const QString& key, QObject* object)
{
    // Asked once per class of the object's chain, most derived first; our classes have no
    // class name of their own, so they are told apart by their type.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* list = dynamic_cast<ListBox*>(widget))
        return new ListBoxInterface(list);
    if (auto* grid = dynamic_cast<StringGrid*>(widget))
        return new GridInterface(grid);
    if (auto* box = dynamic_cast<ComboBox*>(widget))
        return new ComboBoxInterface(box);
    if (auto* label = dynamic_cast<Label*>(widget))
        return new LabelInterface(label);
    if (dynamic_cast<Shape*>(widget) || dynamic_cast<Image*>(widget))
        return new PictureInterface(widget);
    if (key == QLatin1String("QWidget") && widget->isWindow())
        return new WindowInterface(widget);
    // A plain frame inside a window holds controls: a panel, where Qt reads it as a frame,
    // the role of a window of its own.
    if (key == QLatin1String("QFrame") && !widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(toolkitInterface);
}

bool AccessibleListening()
{
    return QAccessible::isActive() || watcher();
}

void RaiseAccessible(QAccessibleEvent& event, bool raisedByQt)
{
    if (watcher())
        watcher()(event);
    if (!raisedByQt && QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

void WatchAccessibleEvents(std::function<void(QAccessibleEvent&)> watching)
{
    watcher() = std::move(watching);
}

} // namespace toolkit
