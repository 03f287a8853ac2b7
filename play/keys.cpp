// The window's keys: the event filter hands each key to its row of the key table
// (play/keytable.cpp); here too are what the rows call, the board's cursor, undo and redo, the
// section letters and the F1 list.
#include "app/u_morvane.h"

#include "play/keytable.h"

#include "play/history.h"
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

bool Tflist::FormKeyDown(QObject* /*Sender*/, QKeyEvent* Key)
{
    return RunKeyRow(KeyRowFor(KeyTable(), KeyPlace::Window, Qt::Key(Key->key()), Key->modifiers()),
                     {Qt::Key(Key->key()), {}});
}

bool Tflist::StringGrid2KeyDown(QObject* /*Sender*/, QKeyEvent* Key)
{
    // A board key is taken even where it does nothing: without a cursor, Space and Enter do
    // nothing here.
    return RunKeyRow(KeyRowFor(KeyTable(), KeyPlace::Board, Qt::Key(Key->key()), Key->modifiers()),
                     {Qt::Key(Key->key()), {}});
}

bool Tflist::RunKeyRow(const KeyRow* Row, const KeyInput& Input)
{
    if (!Row)
        return false;
    toolkit::RunHandler([&] { Row->action(*this, Input); });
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
    History->Record(before, CurrentPosition());
}

void Tflist::UndoStep()
{
    if (const std::optional<BoardPosition> position = History->Undo())
        RestorePosition(*position);
}

void Tflist::RedoStep()
{
    if (const std::optional<BoardPosition> position = History->Redo())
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
    toolkit::ShowMessage(KeyListText(KeyTable()));
}
