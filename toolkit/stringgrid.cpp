// The grid: cell geometry, painting through the owner-draw handler, mouse and keyboard.
#include "toolkit/stringgrid.h"

#include "toolkit/accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace toolkit {

// The text store is allocated once at 64 × 64 = 4096 strings, whatever the counts are, so changing
// the counts later never moves or loses a text.
StringGrid::StringGrid(QWidget* parent) : QWidget(parent), m_cells(kMaxStored * kMaxStored)
{
    InstallAccessibleInterfaces();
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background before painting with this set, so paintEvent has to cover
    // its whole event rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StringGrid::SetColCount(int count)
{
    // Never below 1, so the upper bound m_colCount - 1 used for the current cell is never
    // negative: 0 becomes 1 and 100 becomes 64. Shrinking pulls the current cell inside without
    // running OnClick or telling a screen reader.
    m_colCount = std::clamp(count, 1, kMaxStored);
    m_col = std::min(m_col, m_colCount - 1);
    update();
}

void StringGrid::SetRowCount(int count)
{
    m_rowCount = std::clamp(count, 1, kMaxStored);
    m_row = std::min(m_row, m_rowCount - 1);
    update();
}

void StringGrid::SetCellScale(qreal ratio)
{
    // Zero, a negative ratio and NaN all fail the test and fall back to 1. The line width is
    // rounded on its own: 1.5 gives 2 pixels, while 0.4 rounds to 0 and is raised to 1 so that
    // lines never vanish.
    m_cellScale = ratio > 0 ? ratio : 1.0;
    m_lineWidth = std::max(1, static_cast<int>(std::lround(m_cellScale)));
    update();
}

int StringGrid::cellStart(int k) const
{
    // Rounding the whole product, instead of adding up rounded cell sizes, keeps the error from
    // growing along the row. At ratio 1.25 the step is 41.25, so cells start at 0, 41, 83, 124 and
    // 165.
    return static_cast<int>(std::lround(k * (kDefaultCellSize + 1) * m_cellScale));
}

void StringGrid::SetBorder(BorderStyle border)
{
    m_border = border;
    update();
}

QString StringGrid::Cells(int col, int row) const
{
    // The bounds are those of the store, not the current counts: a text in a column hidden by a
    // smaller count can still be read and written.
    if (col < 0 || row < 0 || col >= kMaxStored || row >= kMaxStored)
        return {};
    return m_cells.at(cellIndex(col, row));
}

void StringGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= kMaxStored || row >= kMaxStored)
        return;
    QString& cell = m_cells[cellIndex(col, row)];
    // Compared before the assignment overwrites the old text. Writing the same text again repaints
    // the cell but tells a screen reader nothing.
    const bool renamed = cell != text;
    cell = text;
    updateCell(col, row);
    if (renamed && col < m_colCount && row < m_rowCount)
        NotifyCellName(col, row);
}

void StringGrid::SetCurrent(int col, int row)
{
    // Callers may pass a position one step outside the grid and rely on this clamp. OnClick is not
    // run here; the mouse and keyboard handlers do that themselves.
    col = std::clamp(col, 0, m_colCount - 1);
    row = std::clamp(row, 0, m_rowCount - 1);
    if (col == m_col && row == m_row)
        return;
    updateCell(m_col, m_row);
    const int oldCol = m_col;
    const int oldRow = m_row;
    m_col = col;
    m_row = row;
    updateCell(m_col, m_row);
    // Both cells are reported only after m_col and m_row have changed, so a reader that asks back
    // gets the new state. With OnCellSelected set, the selection is the owner's and a move of the
    // current cell does not alter it; the same holds for OnFocusCell below.
    if (!OnCellSelected) {
        NotifyCellSelected(oldCol, oldRow);
        NotifyCellSelected(m_col, m_row);
    }
    if (!OnFocusCell)
        NotifyFocusCell();
}

QString StringGrid::AccessibleCellName(int col, int row) const
{
    return OnCellName ? OnCellName(col, row) : Cells(col, row);
}

bool StringGrid::AccessibleCellSelected(int col, int row) const
{
    return OnCellSelected ? OnCellSelected(col, row) : col == m_col && row == m_row;
}

QPoint StringGrid::AccessibleFocusCell() const
{
    return OnFocusCell ? OnFocusCell() : QPoint(m_col, m_row);
}

void StringGrid::DropHandlers()
{
    // From here on the accessible queries fall back to the stored texts and the current cell. A
    // handler added to the class needs its line here too.
    OnDrawCell = nullptr;
    OnMouseUp = nullptr;
    OnClick = nullptr;
    OnExit = nullptr;
    OnCellName = nullptr;
    OnCellSelected = nullptr;
    OnFocusCell = nullptr;
}

int StringGrid::AccessibleChild(int col, int row) const
{
    // The step is the shown column count, unlike the fixed 64 of cellIndex: with 5 columns, cell
    // (2, 3) is child 17 but is stored at 194. Changing the column count therefore renumbers the
    // children.
    return AccessibleList ? row : row * m_colCount + col;
}

void StringGrid::raiseForCell(int col, int row, int type)
{
    // The range test also drops the (-1, -1) that OnFocusCell returns for no cell.
    if (!AccessibleListening() || col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return;
    // In a list the child number is the row alone, so another column would be reported as the
    // row's own item.
    if (AccessibleList && col != 0)
        return;
    QAccessibleEvent event(this, static_cast<QAccessible::Event>(type));
    event.setChild(AccessibleChild(col, row));
    RaiseAccessible(event);
}

void StringGrid::NotifyFocusCell()
{
    if (!hasFocus())
        return;
    const QPoint at = AccessibleFocusCell();
    raiseForCell(at.x(), at.y(), QAccessible::Focus);
}

void StringGrid::NotifyCellName(int col, int row)
{
    raiseForCell(col, row, QAccessible::NameChanged);
}

void StringGrid::NotifyCellSelected(int col, int row)
{
    raiseForCell(col, row, QAccessible::Selection);
}

QRect StringGrid::CellRect(int col, int row) const
{
    return QRect(cellStart(col), cellStart(row), ColWidths(col), RowHeights(row));
}

void StringGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    // Set before any return, and overwritten only when both are found, so a caller may test col
    // alone.
    col = -1;
    row = -1;
    if (x < 0 || y < 0)
        return;
    if (x >= ClientWidth() || y >= ClientHeight())
        return;
    // A grid line belongs to the cell before it.
    int c = 0;
    // At ratio 1, x = 32 is the first line and still gives column 0; x = 33 gives column 1. Past
    // the last cell, c ends at m_colCount and is rejected below.
    while (c < m_colCount && cellStart(c + 1) <= x)
        ++c;
    int r = 0;
    while (r < m_rowCount && cellStart(r + 1) <= y)
        ++r;
    if (c >= m_colCount || r >= m_rowCount)
        return;
    col = c;
    row = r;
}

int StringGrid::visibleCount(int count, int client) const
{
    // The boundary grows by each cell and its line; a cell is whole while its line may still
    // fall just outside the client area.
    int boundary = 0;
    // With 5 cells at ratio 1 the boundary ends at 165: a client of 164 pixels shows all 5, one of
    // 163 only 4. Rows can use ColWidths as well, since both directions share cellStart.
    int visible = 0;
    for (int i = 0; i < count; ++i) {
        boundary += ColWidths(i) + GridLineWidth();
        if (boundary > client + GridLineWidth())
            break;
        ++visible;
    }
    return std::max(visible, 1);
}

int StringGrid::VisibleColCount() const
{
    return visibleCount(m_colCount, ClientWidth());
}

int StringGrid::VisibleRowCount() const
{
    return visibleCount(m_rowCount, ClientHeight());
}

void StringGrid::updateCell(int col, int row)
{
    // The grid lines are left out, as they look the same whatever the cell's state.
    update(CellRect(col, row).translated(clientOrigin()));
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Base);
    painter.fillRect(event->rect(), window);
    if (m_border == BorderStyle::bsSingle) {
        // A sunken edge two pixels wide.
        const QPalette& pal = palette();
        const QRect r = rect();
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        painter.setPen(QColor(Qt::black));
        painter.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
        painter.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 2);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter.setPen(pal.color(QPalette::Button));
        painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    const QRect client(clientOrigin(), QSize(ClientWidth(), ClientHeight()));
    // The clip must be set before the translation, because the rectangle is in widget coordinates.
    // It keeps partly shown cells and the handler's drawing off the border.
    painter.setClipRect(client.intersected(event->rect()));
    painter.translate(clientOrigin());

    // Grid lines are silver, or gray on a silver grid.
    const QColor lines = window.rgb() == (kGridLineColor | 0xFF000000u) ? QColor(128, 128, 128)
                                                                        : QColor(kGridLineColor);
    Canvas canvas(painter);
    // Points to a local, so it is reset at the end of the painting, before the canvas goes.
    m_canvas = &canvas;
    const bool focused = hasFocus();
    const int line = GridLineWidth();
    for (int col = 0; col < m_colCount && cellStart(col) < ClientWidth(); ++col) {
        for (int row = 0; row < m_rowCount && cellStart(row) < ClientHeight(); ++row) {
            const QRect cell = CellRect(col, row);
            if (!event->rect().intersects(
                    cell.adjusted(0, 0, line, line).translated(clientOrigin())))
                continue;
            // QRect::right() is the last pixel inside, so the line starts one further: at ratio 1,
            // cell 0 ends at 31 and its line is at 32. Both strips are lengthened by the line
            // width to fill the corner.
            painter.fillRect(QRect(cell.right() + 1, cell.top(), line, cell.height() + line),
                             lines);
            painter.fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width() + line, line),
                             lines);
            const bool current = col == m_col && row == m_row;
            const DrawState state{current, current && focused, false};
            if (DefaultDrawing) {
                canvas.SetBrushColor(current ? palette().color(QPalette::Highlight) : window);
                canvas.FillRect(cell);
            }
            // Set again for each cell, so the handler does not start with the highlight brush or
            // with what it left behind in the previous cell.
            canvas.SetBrushColor(window);
            canvas.SetPenColor(lines);
            if (OnDrawCell)
                OnDrawCell(*this, col, row, cell, state);
            if (DefaultDrawing && state.focused)
                canvas.DrawFocusRect(cell);
        }
    }
    m_canvas = nullptr;
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    int col = -1;
    int row = -1;
    const QPoint p = event->position().toPoint() - clientOrigin();
    MouseToCell(p.x(), p.y(), col, row);
    m_pressedInCell = col >= 0;
    if (m_pressedInCell)
        SetCurrent(col, row);
    QWidget::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint() - clientOrigin();
    // Runs for any button and before the click is decided, even when the release lies outside the
    // cells, so the coordinates may be negative or beyond the client area.
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    int col = -1;
    int row = -1;
    MouseToCell(p.x(), p.y(), col, row);
    // Press and release must each hit a cell, but not the same one: pressing on (0, 0) and
    // releasing on (3, 2) is a click, with (0, 0) still current.
    const bool click = m_pressedInCell && col >= 0 && event->button() == Qt::LeftButton;
    m_pressedInCell = false;
    if (click && OnClick)
        OnClick();
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    int col = m_col;
    int row = m_row;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Home:
        col = 0;
        break;
    case Qt::Key_End:
        col = m_colCount - 1;
        break;
    case Qt::Key_PageUp:
        row = 0;
        break;
    case Qt::Key_PageDown:
        row = m_rowCount - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const int oldCol = m_col;
    const int oldRow = m_row;
    SetCurrent(col, row);
    // Compared after the clamp: Up in row 0 asks for row -1, stays at 0 and runs no OnClick.
    if ((m_col != oldCol || m_row != oldRow) && OnClick)
        OnClick();
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    // The focus rectangle depends on the focus, so the current cell is repainted. The queued call
    // below checks the focus again when it runs, and Qt drops it if the grid is destroyed first.
    updateCell(m_col, m_row);
    QWidget::focusInEvent(event);
    // Qt tells a reader of the grid's focus after this returns; the cell's comes after that,
    // so the reader goes on to the cell.
    if (AccessibleListening())
        QMetaObject::invokeMethod(
            this, [this] { NotifyFocusCell(); }, Qt::QueuedConnection);
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    updateCell(m_col, m_row);
    QWidget::focusOutEvent(event);
    // Leaving means going on to another control of the window. Another window or a box taking
    // the focus, a popup opening, or the window closing is no exit: the focus comes back here,
    // or the window and its handlers are on their way out.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (OnExit)
        OnExit();
}

} // namespace toolkit
