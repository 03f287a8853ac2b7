// The search for boards of any side and star count the engine holds: rows and columns as bit
// masks, every unit's count, the touch rule and the counts over bands of lines propagated before
// each branch, and a trial of each open cell. Search.h gives its entry points.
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
// How much the search reasons before each branch: Units draws the conclusions of each unit and
// of each line or pair of lines alone, as the generator's boards of a case file's sides were made
// with (the same seed keeps its board); Bands adds the counts over bands of lines and a trial
// of each open cell, and proves a large board in far fewer branches.
enum class Reasoning
{
    Units,
    Bands
};

bool SearchStars(const Board& board, StarsVisit visit, void* context, Random* random = nullptr,
                 long branches = 0, Reasoning reasoning = Reasoning::Bands);

// Whether SearchStars runs its build for x86-64 processors with popcnt, BMI1, BMI2 and lzcnt:
// where the processor has them unless AllowFastStars(false) turned it off, as the tests do to
// hold both builds to the same results.
bool FastStars();
void AllowFastStars(bool allow);

} // namespace detail

} // namespace engine
