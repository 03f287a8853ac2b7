// The board's undo list.
#include "play/history.h"

// Keeps the positions in a deque with an index to the current one: Record cuts and appends, Undo
// and Redo only move the index.
void BoardHistory::Clear()
{
    m_positions.clear();
    m_current = 0;
}

void BoardHistory::Record(const BoardPosition& before, const BoardPosition& after)
{
    if (before == after)
        return;
    if (m_positions.empty()) {
        m_positions.push_back(before);
        m_current = 0;
    } else {
        // Drops the undone positions, so a new step ends redo.
        m_positions.resize(m_current + 1);
        m_positions.back() = before;
    }
    m_positions.push_back(after);
    ++m_current;
    // 1000 steps need 1001 positions; dropping the front shifts the index down.
    if (m_positions.size() > static_cast<size_t>(kMaxSteps) + 1) {
        m_positions.pop_front();
        --m_current;
    }
}

std::optional<BoardPosition> BoardHistory::Undo()
{
    if (m_current == 0)
        return std::nullopt;
    return m_positions[--m_current];
}

std::optional<BoardPosition> BoardHistory::Redo()
{
    // Adding on the left avoids unsigned wrap-around when the list is empty.
    if (m_current + 1 >= m_positions.size())
        return std::nullopt;
    return m_positions[++m_current];
}
