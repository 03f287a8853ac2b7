// The check of stars a player has placed: the first broken rule, or how many stars stand so
// far. The window turns the verdict into its messages.
#pragma once

#include "engine/board.h"

namespace engine {

enum class BrokenRule
{
    None,
    Column,   // one star more than k in the column
    Row,      // one star more than k in the row
    Section,  // one star more than k in the section
    Diagonal, // a star touching a star in the row above, to the left or right
    Touching, // a star right below or right of another: only with k > 1, since with one star
              // per unit the column or the row breaks first
};

struct Verdict
{
    BrokenRule broken = BrokenRule::None;
    Cell at;       // the star at which the rule broke; meaningless when none broke
    int stars = 0; // stars met in the scan; with no rule broken, every star on the board
};

// Scans the board's cells column after column, rows inside each column, and tests each star,
// in this order, for being one more than the board's k in its column, in its row, in its
// section, for a star touching it diagonally in the row above, and for one right above it or
// to its left. The first failure ends the scan. Stars outside the board's N x N cells are not
// looked at. With no rule broken the stars form a solution exactly when `stars` equals N x k.
Verdict CheckStars(const Board& board, const Stars& stars);

} // namespace engine
