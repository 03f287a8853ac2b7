// A hint for the stars a player has placed, from a table of deductions tried in order; the first
// that applies is the hint. The window turns it into words.
#pragma once

#include "engine/board.h"

namespace engine {

enum class HintKind
{
    NoSolution,      // the board has no solution at all
    TakeAway,        // no solution keeps every star: take the star `at` away first
    TakeAwayCross,   // every solution that keeps the stars has a crossed cell: take the cross
                     // `at` away first
    Solved,          // the stars already are a solution
    OnlyInRow,       // `at` is the only cell left for a star in its row
    OnlyInColumn,    // ... in its column
    OnlyInSection,   // ... in its section
    InEverySolution, // `at` holds a star in every solution that keeps the stars
    InSomeSolution,  // the solutions that keep the stars share no further cell; `at` is one
                     // of the first such solution's
};

struct Hint
{
    HintKind kind = HintKind::NoSolution;
    Cell at; // meaningless for NoSolution and Solved
    friend bool operator==(const Hint&, const Hint&) = default;
};

// The deductions, in order:
// 1. the board has no solution;
// 2. no solution keeps every star: of the solutions that keep the most of them (the first in
//    search order), the first star in column-major order that it lacks is to go;
// 3. crosses (cells the player has ruled out) given, every solution that keeps the stars has
//    a crossed cell: of those solutions, the first in search order with the fewest crossed
//    cells names the cross to go, its first crossed cell in column-major order;
//    from here on, the solutions that keep the stars are those that also avoid the crosses;
// 4. the stars are a solution;
// 5. a row, then a column, then a section without a star that has one cell left: a cell that
//    shares no row, column or section with a star and touches none. Rows from the top, columns
//    from the left, sections in their numbers' order;
// 6. the first cell in column-major order without a star that every solution keeping the stars
//    has;
// 7. the first cell without a star of the first solution, in search order, that keeps them.
// Stars and crosses outside the board's N x N cells are not looked at, nor a cross on a star.
Hint FindHint(const Board& board, const Stars& stars, const Stars& crosses = Stars());

} // namespace engine
