// Undo and redo of paints, star and cross toggles: a list of whole board positions and the place of the
// one on the board. A new step drops the steps that were undone; the oldest go beyond kMaxSteps.
#pragma once

#include "engine/board.h"

#include <QStringList>

#include <deque>
#include <optional>

// Everything an undo brings back: each cell's text (letter and star), column after column, the
// modified mark, whether the stars are the user's own, so that the next toggle keeps them, the
// player's crosses, and the solution line whose stars the program showed, so that undo gives no
// credit for them.
struct BoardPosition
{
    QStringList Cells;
    bool Modified = false;
    bool ManualMode = false;
    engine::Stars Crosses;
    QString ShownSolution; // empty unless the stars are a listed solution, shown

    friend bool operator==(const BoardPosition&, const BoardPosition&) = default;
};

class BoardHistory
{
  public:
    static constexpr int kMaxSteps = 1000;

    // Forgets every step, as a load, a resize, a search or a save does.
    void Clear();
    // One action turned `before` into `after`; an action that changed nothing is no step. When
    // the board was changed since the current position by something that is no step (a shown
    // solution), `before` takes that position's place: undo goes back to what the user saw.
    void Record(const BoardPosition& before, const BoardPosition& after);
    // The position to go back, or forward, to; nothing at either end.
    std::optional<BoardPosition> Undo();
    std::optional<BoardPosition> Redo();
    int UndoSteps() const { return static_cast<int>(m_current); }
    int RedoSteps() const
    {
        return m_positions.empty() ? 0 : static_cast<int>(m_positions.size() - 1 - m_current);
    }

  private:
    std::deque<BoardPosition> m_positions;
    size_t m_current = 0; // index of the board's position in m_positions
};
