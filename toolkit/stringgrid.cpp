// The grid: cell geometry, painting through the owner-draw handler, mouse and keyboard.
#include "toolkit/stringgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace toolkit {

namespace {
constexpr int kPitch = StringGrid::kDefaultCellSize + 1; // a cell and its grid line
} // namespace

StringGrid::StringGrid(QWidget* parent) : QWidget(parent), m_cells(kMaxStored * kMaxStored)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StringGrid::SetColCount(int count)
{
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

void StringGrid::SetBorder(BorderStyle border)
{
    m_border = border;
    update();
}

QString StringGrid::Cells(int col, int row) const
{
    if (col < 0 || row < 0 || col >= kMaxStored || row >= kMaxStored)
        return {};
    return m_cells.at(cellIndex(col, row));
}

void StringGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= kMaxStored || row >= kMaxStored)
        return;
    m_cells[cellIndex(col, row)] = text;
    updateCell(col, row);
}

void StringGrid::SetCurrent(int col, int row)
{
    col = std::clamp(col, 0, m_colCount - 1);
    row = std::clamp(row, 0, m_rowCount - 1);
    if (col == m_col && row == m_row)
        return;
    updateCell(m_col, m_row);
    m_col = col;
    m_row = row;
    updateCell(m_col, m_row);
}

QRect StringGrid::CellRect(int col, int row) const
{
    return QRect(col * kPitch, row * kPitch, ColWidths(col), RowHeights(row));
}

void StringGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    col = -1;
    row = -1;
    if (x < 0 || y < 0)
        return;
    const int c = x / kPitch;
    const int r = y / kPitch;
    if (c >= m_colCount || r >= m_rowCount || x >= ClientWidth() || y >= ClientHeight())
        return;
    col = c;
    row = r;
}

namespace {
// Columns (or rows) of `size` pixels each with a 1-pixel line, wholly inside `client` pixels.
int visibleCount(int count, int size, int client)
{
    int boundary = 0;
    int visible = 0;
    for (int i = 0; i < count; ++i) {
        boundary += size + 1;
        if (boundary > client + 1)
            break;
        ++visible;
    }
    return std::max(visible, 1);
}
} // namespace

int StringGrid::VisibleColCount() const
{
    return visibleCount(m_colCount, kDefaultCellSize, ClientWidth());
}

int StringGrid::VisibleRowCount() const
{
    return visibleCount(m_rowCount, kDefaultCellSize, ClientHeight());
}

void StringGrid::updateCell(int col, int row)
{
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
    painter.setClipRect(client.intersected(event->rect()));
    painter.translate(clientOrigin());

    // Grid lines are silver, or gray on a silver grid.
    const QColor lines = window.rgb() == (kGridLineColor | 0xFF000000u) ? QColor(128, 128, 128)
                                                                        : QColor(kGridLineColor);
    Canvas canvas(painter);
    m_canvas = &canvas;
    const bool focused = hasFocus();
    for (int col = 0; col < m_colCount && col * kPitch < ClientWidth(); ++col) {
        for (int row = 0; row < m_rowCount && row * kPitch < ClientHeight(); ++row) {
            const QRect cell = CellRect(col, row);
            if (!event->rect().intersects(cell.adjusted(0, 0, 1, 1).translated(clientOrigin())))
                continue;
            painter.fillRect(QRect(cell.right() + 1, cell.top(), 1, cell.height() + 1), lines);
            painter.fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width() + 1, 1), lines);
            const bool current = col == m_col && row == m_row;
            const DrawState state{current, current && focused, false};
            if (DefaultDrawing) {
                canvas.SetBrushColor(current ? palette().color(QPalette::Highlight) : window);
                canvas.FillRect(cell);
            }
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
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    int col = -1;
    int row = -1;
    MouseToCell(p.x(), p.y(), col, row);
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
    if ((m_col != oldCol || m_row != oldRow) && OnClick)
        OnClick();
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    updateCell(m_col, m_row);
    QWidget::focusInEvent(event);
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
