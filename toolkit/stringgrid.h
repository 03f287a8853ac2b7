// A grid of fixed-size cells with a text per cell, drawn by the program's own handler.
// It serves both the board (a string grid) and the palette (a draw grid that keeps no text).
#pragma once

#include "toolkit/canvas.h"
#include "toolkit/handlers.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

namespace toolkit {

class StringGrid : public QWidget, public HasHandlers
{
  public:
    enum class BorderStyle
    {
        bsNone,
        bsSingle
    };
    struct DrawState
    {
        bool selected = false;
        bool focused = false;
        bool fixed = false;
    };
    using DrawCellHandler =
        std::function<void(StringGrid& sender, int col, int row, const QRect& rect, DrawState)>;
    using MouseUpHandler =
        std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

    static constexpr int kDefaultCellSize = 32;
    static constexpr QRgb kGridLineColor = 0xC0C0C0; // silver

    explicit StringGrid(QWidget* parent = nullptr);

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    // Cells are 32 pixels with 1-pixel lines at the design density and scale with the layout:
    // cell k then starts at round(k × 33 × ratio), so the cells tile without gaps or overlaps
    // and neighbouring cells differ by at most a pixel. At ratio 1 every figure is as designed.
    void SetCellScale(qreal ratio);
    int ColWidths(int col) const { return cellStart(col + 1) - cellStart(col) - GridLineWidth(); }
    int RowHeights(int row) const { return cellStart(row + 1) - cellStart(row) - GridLineWidth(); }
    int GridLineWidth() const { return m_lineWidth; }

    BorderStyle Border() const { return m_border; }
    void SetBorder(BorderStyle border);
    // The client area is the control less its border: 2 pixels on each side for a single border.
    int ClientWidth() const { return width() - 2 * borderWidth(); }
    int ClientHeight() const { return height() - 2 * borderWidth(); }

    // With default drawing on, the grid fills each cell (selection colour for the current cell)
    // before the handler and draws the focus rectangle on the current cell after it.
    bool DefaultDrawing = true;
    DrawCellHandler OnDrawCell;
    MouseUpHandler OnMouseUp;
    // A click on a cell, or the current cell moved by the keyboard.
    std::function<void()> OnClick;
    // The keyboard focus left the grid for another control of its window; not when another
    // window, a box or a popup takes it, nor when the window closes.
    std::function<void()> OnExit;

    // The text of a cell; empty outside the stored cells. Writing repaints that cell only.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // The current cell.
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void SetCurrent(int col, int row);

    // The cell under a point in client pixels; both -1 when the point lies in no cell.
    void MouseToCell(int x, int y, int& col, int& row) const;
    // Screen pixels to the grid's client pixels.
    QPoint ScreenToClient(const QPoint& screen) const
    {
        return mapFromGlobal(screen) - clientOrigin();
    }
    // A cell's rectangle in client pixels, without its grid lines.
    QRect CellRect(int col, int row) const;

    // The columns (rows) wholly shown in the client area, never fewer than one.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The canvas of the paint in progress; valid only inside OnDrawCell.
    Canvas& GetCanvas() { return *m_canvas; }

    // What a screen reader reads (toolkit/accessible.cpp): a table of the cells, or with
    // AccessibleList a list of the rows of the one column. A cell is named by OnCellName (by
    // its text when unset); the selected cells are those OnCellSelected names (the current
    // cell when unset); the focused cell is OnFocusCell's ((-1, -1) for none), or the current
    // cell when unset.
    bool AccessibleList = false;
    std::function<QString(int col, int row)> OnCellName;
    std::function<bool(int col, int row)> OnCellSelected;
    std::function<QPoint()> OnFocusCell;
    QString AccessibleCellName(int col, int row) const;
    bool AccessibleCellSelected(int col, int row) const;
    QPoint AccessibleFocusCell() const;
    // Every On... handler above, reset.
    void DropHandlers() override;
    // The cell's index among the grid's accessible children: row by row.
    int AccessibleChild(int col, int row) const;
    // For what the grid cannot see itself, since its owner keeps it: the focused cell moved,
    // a cell's name or its selection changed. The grid's own writes and moves tell a reader
    // themselves.
    void NotifyFocusCell();
    void NotifyCellName(int col, int row);
    void NotifyCellSelected(int col, int row);

    // Client pixels to the control's own.
    QPoint ClientToWidget(const QPoint& client) const { return client + clientOrigin(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // The first pixel of cell k, counted along a row or a column: its grid line lies just
    // before the next cell's start.
    int cellStart(int k) const;
    // Cells of `count` columns (rows) wholly inside `client` pixels.
    int visibleCount(int count, int client) const;
    int borderWidth() const { return m_border == BorderStyle::bsSingle ? 2 : 0; }
    int cellIndex(int col, int row) const { return row * kMaxStored + col; }
    QPoint clientOrigin() const { return {borderWidth(), borderWidth()}; }
    void updateCell(int col, int row);
    void raiseForCell(int col, int row, int type);

    static constexpr int kMaxStored = 64;

    qreal m_cellScale = 1.0;
    int m_lineWidth = 1;
    int m_colCount = 5;
    int m_rowCount = 5;
    int m_col = 0;
    int m_row = 0;
    bool m_pressedInCell = false;
    BorderStyle m_border = BorderStyle::bsSingle;
    QVector<QString> m_cells; // kMaxStored x kMaxStored, kept across count changes
    Canvas* m_canvas = nullptr;
};

} // namespace toolkit
