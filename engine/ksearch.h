// The search for boards of any side and star count the engine holds: rows and columns as bit
// masks, every unit's count and the touch rule propagated before each branch, branching on a
// cell of the unit with the least room to spare. Search.h gives its entry points.
#pragma once

#include "engine/board.h"

namespace engine {

class Random;

namespace detail {

// Called with each solution's stars; returns true to go on and false to stop the search.
using StarsVisit = bool (*)(void* context, const Stars& stars);

// Visits every solution of the board once, in an order fixed by the board alone; with
// `random`, the cells branched on are drawn from it instead, so that the first solution
// visited is a random one (the generator plants its stars so). With `branches` above 0 the
// search gives up after so many branches, and says so by returning false.
bool SearchStars(const Board& board, StarsVisit visit, void* context, Random* random = nullptr,
                 long branches = 0);

} // namespace detail

} // namespace engine
