// The window's keys. On the board: the arrows show and move a cursor, Space paints its cell as
// a left click would, Enter or S toggles its star as a right click would, X its cross as the
// middle button would, H asks for a hint.
// Wherever the keys act: undo and redo of paints and toggles, a hint, the section letters, a
// new board and the list of keys and gestures.
#include "app/u_morvane.h"

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

QList<QWidget*> Tflist::KeyControls() const
{
    // The memos and the spin edit are left out: there the keys edit text.
    return {StringGrid2, ColorGrid, ListBox1, CaseInBox, WirthBtn, SaveBtn, ResettBtn};
}

void Tflist::BindKeys()
{
    for (QWidget* control : KeyControls())
        control->installEventFilter(this);
}

void Tflist::UnbindKeys()
{
    for (QWidget* control : KeyControls())
        control->removeEventFilter(this);
}

bool Tflist::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == StringGrid2 && StringGrid2KeyDown(watched, key)) ||
            FormKeyDown(watched, key))
            return true;
    } else if (watched == StringGrid2 &&
               (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The cursor shows only while the board has the focus. A box or another window taking
        // the focus for a while keeps its place; going on to another control ends it.
        if (CursorShown)
            StringGrid2->update(StringGrid2->CellRect(CursorCell().x(), CursorCell().y()));
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (event->type() == QEvent::FocusOut && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason) {
            // Coming back by the keys starts again at the top left, where a reader starts.
            CursorShown = false;
            CursorCol = 0;
            CursorRow = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
constexpr Qt::KeyboardModifiers kModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

bool Tflist::FormKeyDown(QObject* /*Sender*/, QKeyEvent* Key)
{
    const Qt::KeyboardModifiers shift = Key->modifiers() & kModifiers;
    const bool ctrl = shift == Qt::ControlModifier;
    std::function<void()> action;
    switch (Key->key()) {
    case Qt::Key_Z:
        if (ctrl)
            action = [this] { UndoStep(); };
        else if (shift == (Qt::ControlModifier | Qt::ShiftModifier))
            action = [this] { RedoStep(); };
        break;
    case Qt::Key_Y:
        if (ctrl)
            action = [this] { RedoStep(); };
        break;
    case Qt::Key_H:
        if (ctrl)
            action = [this] { ShowHint(); };
        else if (shift == (Qt::ControlModifier | Qt::ShiftModifier))
            action = [this] { ApplyHint(); };
        break;
    case Qt::Key_L:
        if (ctrl)
            action = [this] { ToggleLetters(); };
        break;
    case Qt::Key_N:
        if (ctrl)
            action = [this] { NewBoard(); };
        else if (shift == (Qt::ControlModifier | Qt::ShiftModifier))
            action = [this] { NewBoardOfGrade(); };
        break;
    case Qt::Key_C:
        if (ctrl)
            action = [this] { CopyBoard(); };
        break;
    case Qt::Key_V:
        if (ctrl)
            action = [this] { PasteBoard(); };
        break;
    case Qt::Key_F1:
        if (shift == Qt::NoModifier)
            action = [this] { ShowKeys(); };
        break;
    default:
        break;
    }
    if (!action)
        return false;
    toolkit::RunHandler(action);
    return true;
}

bool Tflist::StringGrid2KeyDown(QObject* /*Sender*/, QKeyEvent* Key)
{
    // Shift is allowed (a capital S); Ctrl, Alt and Meta belong to the window's keys.
    if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    std::function<void()> action;
    // A click's toggle at the cursor's cell, as one undo step; nothing without a cursor.
    const auto atCursor = [this](void (Tflist::*toggle)(int, int)) -> std::function<void()> {
        if (!CursorShown)
            return {};
        return [this, toggle] {
            RecordStep([this, toggle] {
                const QPoint at = CursorCentre();
                (this->*toggle)(at.x(), at.y());
            });
        };
    };
    switch (Key->key()) {
    case Qt::Key_Left:
        action = [this] { MoveCursor(-1, 0); };
        break;
    case Qt::Key_Right:
        action = [this] { MoveCursor(1, 0); };
        break;
    case Qt::Key_Up:
        action = [this] { MoveCursor(0, -1); };
        break;
    case Qt::Key_Down:
        action = [this] { MoveCursor(0, 1); };
        break;
    case Qt::Key_Space:
        // Painting reads the cell from a screen point, as a click does. The board has no
        // border, so its client pixels are its own.
        if (CursorShown)
            action = [this] {
                RecordStep([this] { PaintAt(StringGrid2->mapToGlobal(CursorCentre())); });
            };
        break;
    case Qt::Key_H:
        action = [this] { ShowHint(); };
        break;
    case Qt::Key_X:
        action = atCursor(&Tflist::ToggleCross);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_S:
        action = atCursor(&Tflist::ToggleStar);
        break;
    default:
        return false;
    }
    // Without a cursor, Space and Enter do nothing here, as before there were keys.
    if (action)
        toolkit::RunHandler(action);
    return true;
}

void Tflist::MoveCursor(int DCol, int DRow)
{
    const auto repaint = [this] {
        StringGrid2->update(StringGrid2->CellRect(CursorCell().x(), CursorCell().y()));
    };
    if (!CursorShown) {
        // The first arrow shows the cursor at its place: the top left, or the cell last
        // clicked since the board took the focus.
        CursorShown = true;
    } else {
        repaint();
        const QPoint at = CursorCell();
        CursorCol = std::clamp(at.x() + DCol, 0, StarCount - 1);
        CursorRow = std::clamp(at.y() + DRow, 0, StarCount - 1);
    }
    repaint();
    StringGrid2->NotifyFocusCell();
}

void Tflist::PlaceCursor(int X, int Y)
{
    int col = -1;
    int row = -1;
    StringGrid2->MouseToCell(X, Y, col, row);
    if (col < 0 || row < 0)
        return;
    if (CursorShown)
        StringGrid2->update(StringGrid2->CellRect(CursorCell().x(), CursorCell().y()));
    CursorCol = col;
    CursorRow = row;
    if (CursorShown) {
        StringGrid2->update(StringGrid2->CellRect(col, row));
        StringGrid2->NotifyFocusCell();
    }
}

QPoint Tflist::CursorCentre() const
{
    const QPoint at = CursorCell();
    return StringGrid2->CellRect(at.x(), at.y()).center();
}

// ---- Undo and redo ----

BoardPosition Tflist::CurrentPosition() const
{
    BoardPosition position;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            position.Cells << StringGrid2->Cells(c, r);
    position.Modified = Modified;
    position.ManualMode = ManualMode;
    position.Crosses = Crosses;
    position.ShownSolution = ShownSolution;
    return position;
}

void Tflist::RecordStep(const std::function<void()>& Action)
{
    const BoardPosition before = CurrentPosition();
    Action();
    ForgetHint(); // the marks stay until the next action
    History.Record(before, CurrentPosition());
}

void Tflist::UndoStep()
{
    if (const std::optional<BoardPosition> position = History.Undo())
        RestorePosition(*position);
}

void Tflist::RedoStep()
{
    if (const std::optional<BoardPosition> position = History.Redo())
        RestorePosition(*position);
}

void Tflist::RestorePosition(const BoardPosition& Position)
{
    // Every change of N empties the history, so a position always fits the board.
    if (Position.Cells.size() != StarCount * StarCount)
        return;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            StringGrid2->SetCells(c, r, Position.Cells.at(c * StarCount + r));
    ForgetHint();
    SetCrosses(Position.Crosses);
    Modified = Position.Modified;
    ManualMode = Position.ManualMode;
    ShownSolution = Position.ShownSolution;
    // The program's stars are no find of the user's: the bar says again what it said then.
    if (CountStars() == 0)
        ShowCaseLine();
    else if (!ShownSolution.isEmpty())
        ShowSolutionLine();
    else
        ReportPlayerStars();
}

// ---- Letters and the list of keys ----

void Tflist::ToggleLetters()
{
    ShowLetters = !ShowLetters;
    StringGrid2->update();
    ColorGrid->update();
}

void Tflist::ShowKeys()
{
    // Short lines: the box is narrow.
    toolkit::ShowMessage(QStringList{
        QStringLiteral("MOUSE"),
        QStringLiteral("Left click a cell: paint it"),
        QStringLiteral("Right or Shift+click: star"),
        QStringLiteral("Middle click: cross, no star"),
        QStringLiteral("Palette: choose the colour"),
        QStringLiteral("Solution line: show it"),
        QStringLiteral("Case list: load a case"),
        QStringLiteral("Spin edit: change N"),
        QStringLiteral("Buttons: as they are named"),
        QString(),
        QStringLiteral("KEYS ON THE BOARD"),
        QStringLiteral("Arrows: show, move the cursor"),
        QStringLiteral("Space: paint the cursor's cell"),
        QStringLiteral("Enter or S: star there"),
        QStringLiteral("X: cross there"),
        QStringLiteral("H: a hint, again: the next"),
        QString(),
        QStringLiteral("ALSO ON PALETTE, LISTS, BUTTONS"),
        QStringLiteral("Ctrl+Z: undo a paint or star"),
        QStringLiteral("Ctrl+Shift+Z, Ctrl+Y: redo"),
        QStringLiteral("Ctrl+H: a hint, again: the next"),
        QStringLiteral("Ctrl+Shift+H: make the hinted step"),
        QStringLiteral("Ctrl+L: section letters"),
        QStringLiteral("Ctrl+N: a new board, same grade"),
        QStringLiteral("Ctrl+Shift+N: choose its grade"),
        QStringLiteral("Ctrl+C: copy as link and picture"),
        QStringLiteral("Ctrl+V: open a copied board"),
        QStringLiteral("F1: this list"),
        QString(),
        QStringLiteral("OTHER KEYS"),
        QStringLiteral("Tab, Shift+Tab: next control"),
        QStringLiteral("Palette arrows: choose colour"),
        QStringLiteral("List arrows: show a solution"),
        QStringLiteral("Space, Enter: press a button"),
        QStringLiteral("Spin edit Up, Down, Enter: N"),
    }
                             .join(QLatin1Char('\n')));
}
