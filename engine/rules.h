// The check of stars a player has placed: the first broken rule, or how many stars stand so
// far. The window turns the verdict into its messages.
#pragma once

#include "engine/board.h"

namespace engine {

enum class BrokenRule
{
    None,
    Column,   // a second star in the column
    Row,      // a second star in the row
    Section,  // a second star in the section
    Diagonal, // a star touching a star in the row above, to the left or right
};

struct Verdict
{
    BrokenRule broken = BrokenRule::None;
    Cell at;       // the star at which the rule broke; meaningless when none broke
    int stars = 0; // stars met in the scan; with no rule broken, every star on the board
};

// Scans the board's cells column after column, rows inside each column, and tests each star,
// in this order, for a second star in its column, in its row, in its section, and for a star
// touching it diagonally in the row above. The first failure ends the scan. Stars outside the
// board's N x N cells are not looked at. With no rule broken the stars form a solution exactly
// when `stars` equals N.
Verdict CheckStars(const Board& board, const Stars& stars);

} // namespace engine
