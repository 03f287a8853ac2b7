// A hint for the stars a player has placed: the hint Ctrl+H shows (the ladder's next step, or
// what the player must mend first), and the check against the solutions beneath it.
#pragma once

#include "engine/board.h"
#include "engine/logic.h"

#include <string>
#include <vector>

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

// A series of hints on one board, as Ctrl+H gives them one after another.
struct HintSeries
{
    // The player's position when the first hint of the series was asked for; the series goes
    // on only while the board is exactly that.
    Position base;
    // The position the ladder reaches once the hints shown so far are applied; a further hint
    // goes on from here when `continues`.
    Position next;
    bool continues = false;
    // What the board gets when the series is applied: its stars and the player's crosses once
    // every hint of it is (not the crosses a star rules out; those need no mark).
    Stars stars;
    Stars crosses;
    bool applies = false; // false where nothing is to be done ("no solution", "solved")
    Stars read;           // the cells the hint shown last reads
};

// The hint to show, in words, with the series it continues or begins.
struct ShownHint
{
    HintSeries series;
    std::string text;
    bool warning = false; // the board has no solution or the player has something to mend
    bool bold = false;
};

// The hint for the player's position `now`. Where `shown` (the series of the hint on the board,
// or nullptr) continues from `now`, the step after the ones shown; else a new series. In
// order: the stars and crosses fit no solution (FindHint's first deductions: no solution, a
// star or a cross to take away), the stars are a solution, the ladder's next step, and where
// the ladder finds none (or cannot read the board: it needs N sections) FindHint's answer,
// after "Logic alone finds no step here." where the ladder could read the board.
// What the caller knows of the position that the position does not say.
struct HintContext
{
    bool programsSolution = false; // the stars are a solution the program shows from its list
    // While the board hides its section letters: each lettered section's colour by its number
    // ("blue", "yellow", ...), named beside its letter. Empty: letters alone.
    std::vector<std::string> sectionColours;
};

ShownHint NextHint(const Position& now, const HintSeries* shown = nullptr,
                   const HintContext& context = {});

// What applying the series did, for the message bar afterwards: "Placed a star on column 4, row
// 2, and crossed out 6 cells." Empty where it changes nothing.
std::string HintApplied(const HintSeries& series);

} // namespace engine
