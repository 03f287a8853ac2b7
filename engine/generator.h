// New boards: connected sections grown around a random star layout, kept only when that layout
// is the board's one solution. The same seed gives the same board on every machine.
#pragma once

#include "engine/board.h"
#include "engine/logic.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>

namespace engine {

// Draws from std::mt19937_64, whose output the C++ standard fixes; the bounded draw and the
// shuffle are our own, since the standard library's distributions may differ between
// implementations.
class Random
{
  public:
    explicit Random(std::uint64_t seed) : m_bits(seed) {}

    std::uint64_t Next() { return m_bits(); }
    // A number from 0 to bound - 1, each equally likely. Precondition: bound >= 1.
    int Below(int bound);
    // Fisher-Yates: every order of the items equally likely.
    template <class T> void Shuffle(std::span<T> items)
    {
        for (size_t i = items.size(); i > 1; --i) {
            const size_t j = static_cast<size_t>(Below(static_cast<int>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

  private:
    std::mt19937_64 m_bits;
};

enum class GenerateError
{
    None,
    SideOutOfRange,  // N is not 1 to 10
    NoSolution,      // N is 2 or 3: no board of that side has a solution
    OutOfTries,      // no unique board within the budget (not seen in practice), or none of
                     // the grade asked for
    GradeOutOfReach, // no board of this side has that grade: side 1 is Easy only, side 4 Easy
                     // or Medium; no generated board is Beyond logic
    StarsOutOfRange, // k is not 1 to 6
};

struct Generated
{
    Board board;       // sections 0 to N - 1, numbered in order of first appearance
    Solution solution; // the board's one solution, for one star per unit and sides to 10
    Stars stars;       // the same solution's stars, for any k
    GenerateError error = GenerateError::None;
    int graded = 0; // boards the graded generator graded on the way, the kept one included
    int grown = 0;  // k > 1: boards grown afresh on the way, the kept one included
};

// A board of the given side whose N sections are each connected and which has exactly one
// solution, returned with that solution. Sides 1 and 4 to 10. The result depends on the side
// and the seed alone.
Generated GenerateBoard(int side, std::uint64_t seed);

// A board of k stars per unit of the given side, its N sections each connected and holding k
// stars of its one solution, returned with that solution. For k = 1 and sides up to 10 it is
// the board above. Sides up to 25 where SideHoldsStars says a placement exists, else
// NoSolution. The result depends on the side, the seed and k alone. Each board grown may take
// many uniqueness proofs; a 10 x 10 board of two stars takes well under a second, 14 x 14 and
// 15 x 15 boards of three and 25 x 25 boards of six take seconds, and 20 x 20 boards of four
// have so far run out of tries (OutOfTries) after minutes.
Generated GenerateBoard(int side, std::uint64_t seed, int starsPerUnit);

// The same kind of board, of exactly the grade asked for (Easy to Expert): the ladder solves it
// with the levels up to that grade's and not with the levels below. Each unique board is graded
// and, while its grade misses, changed one cell at a time (a cell that holds no star of the
// solution moves into a neighbouring section), keeping a change that leaves the board unique
// and its grade no further from the one asked for; after 60 changes, a board is grown afresh
// from the same draws, until one has the grade. The result depends on the side, the seed and
// the grade alone; where the ungraded board of the seed has the grade, it is that board. Sides
// 1 and 4 to 10; GradeOutOfReach for a grade that no board of the side has, and OutOfTries
// only after a million boards graded (not seen for Easy to Expert at sides 5 to 10).
Generated GenerateBoard(int side, std::uint64_t seed, Grade grade);

// The same for boards of k stars per unit (for k = 1 the board above), sides 1 to 10, which the
// ladder reads. OutOfTries after a million boards graded.
Generated GenerateBoard(int side, std::uint64_t seed, int starsPerUnit, Grade grade);
// The same board of a grade whose difficulty score (ScoreOf) lies from `minScore` to
// `maxScore`: boards are steered by the score too once their grade is the one asked for. With
// the grade's whole range of scores, the board above; GradeOutOfReach for a range outside it,
// and OutOfTries after a tenth of the boards graded above, since a narrower range may hold no
// board of the side.
Generated GenerateBoard(int side, std::uint64_t seed, int starsPerUnit, Grade grade, int minScore,
                        int maxScore);

// The one title of a generated board, naming the seed that makes it again, in the window
// (Ctrl+N) and in morvane-cases alike: "Generated 6 x 6, seed 128080".
std::string GeneratedTitle(int side, std::uint64_t seed);
// The title of a board of a chosen grade, which the grade and the seed make again:
// "Generated 6 x 6, Medium, seed 128080".
std::string GeneratedTitle(int side, std::uint64_t seed, Grade grade);
// Either title, naming k where it is more than 1: "Generated 10 x 10, 2 stars, seed 5",
// "Generated 10 x 10, 2 stars, Hard, seed 5".
std::string GeneratedTitle(int side, std::uint64_t seed, int starsPerUnit,
                           std::optional<Grade> grade);
// The title of a board of k > 1 stars per unit, which k and the seed make again:
// "Generated 10 x 10, 2 stars, seed 128080".
std::string GeneratedTitle(int side, std::uint64_t seed, int starsPerUnit);

} // namespace engine
