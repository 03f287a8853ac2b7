// The generator: plant a star layout, grow one section around each star, then, while the search
// finds a second solution, move one of that solution's cells into a neighbouring section, which
// puts two of its stars into one section and breaks it; the planted layout stays a solution
// throughout. A board that does not settle within its budget is grown afresh. A board of a
// chosen grade is steered there: graded, and changed a cell at a time while the grade misses.
// Boards of k stars per unit plant k stars to a row and column and grow each section along
// paths that join k of them.
#include "engine/generator.h"

#include "engine/ksearch.h"
#include "engine/search.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace engine {

int Random::Below(int bound)
{
    const std::uint64_t b = static_cast<std::uint64_t>(bound);
    // Draws below 2^64 mod b would make the small results likelier; they are drawn again.
    const std::uint64_t threshold = (0 - b) % b;
    std::uint64_t x;
    do
        x = m_bits();
    while (x < threshold);
    return static_cast<int>(x % b);
}

namespace {

constexpr int kRegrowths = 200;     // fresh boards before giving up
constexpr int kMovesPerBoard = 400; // cells moved on one board before growing it afresh
// No section: a grown board's are 0 to N - 1.
constexpr std::uint8_t kUnassigned = 255;

// A random full placement: one star per column and row, none touching diagonally.
bool PlantStars(int n, Random& random, Solution& solution, int k = 0, unsigned freeRows = 0)
{
    if (k == 0) {
        solution.side = n;
        freeRows = (1u << n) - 1;
    }
    if (k == n)
        return true;
    std::array<int, kMaxSide> rows{};
    for (int r = 0; r < n; ++r)
        rows[static_cast<size_t>(r)] = r;
    random.Shuffle(std::span<int>(rows.data(), static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) {
        const int r = rows[static_cast<size_t>(i)];
        if (!(freeRows & (1u << r)))
            continue;
        if (k > 0 && (r - solution.row[static_cast<size_t>(k - 1)] == 1 ||
                      solution.row[static_cast<size_t>(k - 1)] - r == 1))
            continue;
        solution.row[static_cast<size_t>(k)] = static_cast<std::uint8_t>(r);
        if (PlantStars(n, random, solution, k + 1, freeRows & ~(1u << r)))
            return true;
    }
    return false;
}

bool OnBoard(int n, Cell at)
{
    return at.col >= 0 && at.col < n && at.row >= 0 && at.row < n;
}

std::array<Cell, 4> Neighbours(Cell at)
{
    return {Cell{at.col - 1, at.row}, Cell{at.col + 1, at.row}, Cell{at.col, at.row - 1},
            Cell{at.col, at.row + 1}};
}

// Until every cell has a section, a drawn cell that has none, beside one that has, joins the
// section of a drawn such neighbour.
void GrowIntoTheRest(Board& board, Random& random)
{
    const int n = board.Side();
    for (;;) {
        std::vector<Cell> edge;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                if (board.Section({c, r}) != kUnassigned)
                    continue;
                for (const Cell& to : Neighbours({c, r}))
                    if (OnBoard(n, to) && board.Section(to) != kUnassigned) {
                        edge.push_back({c, r});
                        break;
                    }
            }
        if (edge.empty())
            return;
        const Cell at = edge[static_cast<size_t>(random.Below(static_cast<int>(edge.size())))];
        std::vector<std::uint8_t> beside;
        for (const Cell& to : Neighbours(at))
            if (OnBoard(n, to) && board.Section(to) != kUnassigned)
                beside.push_back(board.Section(to));
        board.SetSection(
            at, beside[static_cast<size_t>(random.Below(static_cast<int>(beside.size())))]);
    }
}

// Section k grows from the star of column k; each step gives a random unassigned cell beside
// the grown ones the section of a random grown neighbour.
Board GrowSections(int n, const Solution& planted, Random& random)
{
    Board board(n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            board.SetSection({c, r}, kUnassigned);
    for (int c = 0; c < n; ++c)
        board.SetSection({c, planted.row[static_cast<size_t>(c)]}, static_cast<std::uint8_t>(c));
    GrowIntoTheRest(board, random);
    return board;
}

// Whether the section of `without` stays one piece when that cell leaves it for no section.
bool StaysConnected(const Board& board, Cell without)
{
    Board rest = board;
    rest.SetSection(without, kUnassigned);
    return SectionPieces(rest)[board.Section(without)] <= 1;
}

// Whether the placement, a one-star Solution or any k's Stars, has a star on the cell.
bool HoldsStar(const Solution& solution, Cell at)
{
    return solution.row[static_cast<size_t>(at.col)] == at.row;
}
bool HoldsStar(const Stars& stars, Cell at)
{
    return stars.Has(at);
}

// A solution other than the planted one, if the board has one.
bool OtherSolution(const Board& board, const Solution& planted, Solution& other)
{
    bool found = false;
    ForEachSolution(board, [&](const Solution& s) {
        if (s == planted)
            return true;
        other = s;
        found = true;
        return false;
    });
    return found;
}

// A cell of `other` that is no planted star, given to a section beside it; the cell's old
// section must stay connected, and it keeps its planted stars.
struct Move
{
    Cell at;
    std::uint8_t to;
};

template <class Placement>
std::vector<Move> Moves(const Board& board, const Placement& planted, const Placement& other)
{
    const int n = board.Side();
    std::vector<Move> moves;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const Cell at{c, r};
            if (!HoldsStar(other, at) || HoldsStar(planted, at) || !StaysConnected(board, at))
                continue;
            for (const Cell& to : Neighbours(at))
                if (OnBoard(n, to) && board.Section(to) != board.Section(at))
                    moves.push_back({at, board.Section(to)});
        }
    return moves;
}

// The k-star search's reasoning for the generator: a case file's sides keep the search their
// boards were made with, so that a seed keeps its board; larger sides count over bands, without
// which the proofs of many 20 x 20 boards run out of branches.
detail::Reasoning ReasoningFor(int side)
{
    return side <= kMaxSide ? detail::Reasoning::Units : detail::Reasoning::Bands;
}

// The same for k stars, within so many branches of the k-star search: a board whose proof
// would take longer counts as having another solution, with `gaveUp` set and `other` unknown,
// since a few boards of large sides would take the search minutes. A 10 x 10 board of two
// stars takes a few hundred branches. With `random`, a few short searches that branch on drawn
// cells look first: on a large fresh board the other solutions may lie deep in the fixed order.
// There, too, a solution that no move breaks is passed over for one that a move breaks; when
// the search finds only such, the board counts as given up.
bool OtherSolution(const Board& board, const Stars& planted, Stars& other, bool* gaveUp = nullptr,
                   Random* random = nullptr)
{
    struct Look
    {
        const Board& board;
        const Stars& planted;
        Stars& other;
        bool breakable; // pass over the solutions that no move breaks
        bool found = false;
        bool unbreakable = false; // one was passed over
    } look{board, planted, other, random != nullptr};
    const auto visit = [](void* context, const Stars& stars) {
        Look& l = *static_cast<Look*>(context);
        if (stars == l.planted)
            return true;
        if (l.breakable && Moves(l.board, l.planted, stars).empty()) {
            l.unbreakable = true;
            return true;
        }
        l.other = stars;
        l.found = true;
        return false;
    };
    // A branch of the counting search tries a star on every open cell first: it proves a board
    // in far fewer branches, and each costs far more.
    const detail::Reasoning reasoning = ReasoningFor(board.Side());
    const long branches =
        (reasoning == detail::Reasoning::Units ? 1000L : 20L) * board.Side() * board.Side();
    for (int attempt = 0; random && attempt < 4 && !look.found; ++attempt)
        detail::SearchStars(board, visit, &look, random, branches / 50, reasoning);
    if (look.found) {
        if (gaveUp)
            *gaveUp = false;
        return true;
    }
    const bool finished = detail::SearchStars(board, visit, &look, nullptr, branches, reasoning);
    if (gaveUp)
        *gaveUp = !look.found && (!finished || look.unbreakable);
    return look.found || !finished || look.unbreakable;
}

// Breaks `other` by moving one of its cells that is no planted star into a section beside it:
// every section holds k of its stars, so the cell's new section then holds k + 1. False when no
// cell can move.
template <class Placement>
bool BreakSolution(Board& board, const Placement& planted, const Placement& other, Random& random)
{
    const std::vector<Move> moves = Moves(board, planted, other);
    if (moves.empty())
        return false;
    const Move& move = moves[static_cast<size_t>(random.Below(static_cast<int>(moves.size())))];
    board.SetSection(move.at, move.to);
    return true;
}

// Sections renumbered in order of first appearance, column after column, so a board's cells
// read "A" first, as designers write them.
Board Renumbered(const Board& board)
{
    const int n = board.Side();
    std::array<int, 256> number;
    number.fill(-1);
    int next = 0;
    Board out(n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            int& k = number[board.Section({c, r})];
            if (k < 0)
                k = next++;
            out.SetSection({c, r}, static_cast<std::uint8_t>(k));
        }
    return out;
}

// One board grown afresh and broken until the planted layout is its one solution, within the
// budget of moves; false when it does not settle.
bool GrowUnique(int side, Random& random, Board& board, Solution& planted)
{
    if (side < 1 || side > kMaxSide) // the callers' check, where the compiler can see it
        return false;
    PlantStars(side, random, planted);
    board = GrowSections(side, planted, random);
    for (int move = 0; move <= kMovesPerBoard; ++move) {
        Solution other;
        if (!OtherSolution(board, planted, other))
            return true;
        if (!BreakSolution(board, planted, other, random))
            return false;
    }
    return false;
}

// k stars per unit: a random placement of k stars to a row and a column, none touching: the
// k-star search on the board whose sections are its rows, branching on drawn cells. Some
// draws lead into a long fruitless search; those are cut short and drawn again.
Stars PlantKStars(int n, int k, Random& random)
{
    Board rows(n, k);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            rows.SetSection({c, r}, static_cast<std::uint8_t>(r));
    Stars planted;
    const auto keep = [](void* out, const Stars& stars) {
        *static_cast<Stars*>(out) = stars;
        return false;
    };
    while (!detail::SearchStars(rows, keep, &planted, &random, 20 * n * n, ReasoningFor(n))) {
    }
    return planted;
}

// N sections of k planted stars each: a section starts at the first star in column-major order
// that none holds yet and reaches, k - 1 times, the nearest such star along a shortest path of
// cells that no section holds, the path joining it; the cells left over join a neighbouring
// section one at a time. False when a section finds no star to reach.
bool GrowKSections(int n, int k, const Stars& planted, Random& random, Board& board)
{
    board = Board(n, k);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            board.SetSection({c, r}, kUnassigned);
    std::vector<int> from(static_cast<size_t>(n * n));
    std::vector<Cell> queue;
    queue.reserve(static_cast<size_t>(n * n));
    const auto index = [n](Cell at) { return static_cast<size_t>(at.col * n + at.row); };
    for (int s = 0; s < n; ++s) {
        Cell seed{-1, -1};
        for (int c = 0; c < n && seed.col < 0; ++c)
            for (int r = 0; r < n && seed.col < 0; ++r)
                if (planted.Has({c, r}) && board.Section({c, r}) == kUnassigned)
                    seed = {c, r};
        const auto section = static_cast<std::uint8_t>(s);
        board.SetSection(seed, section);
        for (int held = 1; held < k; ++held) {
            // Breadth first from every cell of the section, neighbours in a drawn order.
            std::fill(from.begin(), from.end(), -2);
            queue.clear();
            for (int c = 0; c < n; ++c)
                for (int r = 0; r < n; ++r)
                    if (board.Section({c, r}) == section) {
                        from[index({c, r})] = -1;
                        queue.push_back({c, r});
                    }
            Cell found{-1, -1};
            for (size_t q = 0; q < queue.size() && found.col < 0; ++q) {
                std::array<Cell, 4> next = Neighbours(queue[q]);
                random.Shuffle(std::span<Cell>(next));
                for (const Cell& to : next) {
                    if (!OnBoard(n, to) || board.Section(to) != kUnassigned ||
                        from[index(to)] != -2)
                        continue;
                    from[index(to)] = static_cast<int>(q);
                    if (planted.Has(to)) {
                        found = to;
                        break;
                    }
                    queue.push_back(to);
                }
            }
            if (found.col < 0)
                return false;
            for (Cell at = found; from[index(at)] >= 0;
                 at = queue[static_cast<size_t>(from[index(at)])])
                board.SetSection(at, section);
        }
    }
    // The rest hold no star.
    GrowIntoTheRest(board, random);
    return true;
}

// One board of k stars per unit grown afresh and broken until the planted stars are its one
// solution, within the budget of moves; false when it does not settle.
bool GrowUniqueK(int side, int k, Random& random, Board& board, Stars& planted)
{
    planted = PlantKStars(side, k, random);
    if (!GrowKSections(side, k, planted, random, board))
        return false;
    for (int move = 0; move <= kMovesPerBoard; ++move) {
        Stars other;
        bool gaveUp = false;
        // Boards larger than a case file's draw first; a case file's keep the boards they had.
        if (!OtherSolution(board, planted, other, &gaveUp, side > kMaxSide ? &random : nullptr))
            return true;
        if (gaveUp || !BreakSolution(board, planted, other, random))
            return false;
    }
    return false;
}

std::optional<GenerateError> SideError(int side)
{
    if (side < 1 || side > kMaxSide)
        return GenerateError::SideOutOfRange;
    if (side == 2 || side == 3)
        return GenerateError::NoSolution;
    return std::nullopt;
}

// Boards graded for one grade before giving up: far more than any side and grade in reach
// takes (not seen for Easy to Expert at sides 5 to 10, seeds 1 to 1,000).
constexpr int kGradedBudget = 1000000;
// The same for boards of more stars a unit, each of which takes a longer search.
constexpr int kGradedBudgetK = 1000000;
constexpr int kSteerMoves = 60;   // cells moved on a unique board while its grade misses
constexpr int kSteerMovesK = 200; // ... of more stars a unit, which takes longer to grow

// How far a grade lies from the one wanted: Beyond logic counts as the level above Expert.
int Distance(Grade from, Grade to)
{
    const int d = static_cast<int>(from) - static_cast<int>(to);
    return d < 0 ? -d : d;
}

// A cell that is no planted star moved into a section beside it, its own section staying one
// piece; false when the draw finds none.
template <class Placement> bool MoveCell(Board& board, const Placement& planted, Random& random)
{
    const int n = board.Side();
    for (int tries = 0; tries < 4 * n * n; ++tries) {
        const Cell at{random.Below(n), random.Below(n)};
        if (HoldsStar(planted, at))
            continue;
        const Cell to = Neighbours(at)[static_cast<size_t>(random.Below(4))];
        if (!OnBoard(n, to) || board.Section(to) == board.Section(at) || !StaysConnected(board, at))
            continue;
        board.SetSection(at, board.Section(to));
        return true;
    }
    return false;
}

// The scores of a grade of LadderGrades(): 25 for each, the easiest first (see ScoreOf).
std::pair<int, int> ScoresOf(Grade grade)
{
    const int band = 25 * static_cast<int>(grade);
    return {band + 1, band + 25};
}

// Boards grown by `grow` and steered towards the grade: each unique board is graded and, while
// its grade misses, changed a cell at a time by `move`, a change kept when the board stays
// unique and its grade comes no further from the one asked for; after kSteerMoves changes a
// board is grown afresh from the same draws, until one has the grade (given to `keep`) or
// `budget` boards were graded.
template <class Placement, class Grow, class Move, class Keep>
void SteerToGrade(Grade grade, std::pair<int, int> scores, int budget, Generated& result,
                  Grow&& grow, Move&& move, Keep&& keep)
{
    // How far a score of the grade lies outside the range asked for.
    const auto miss = [&](const Explanation& e) {
        const int score = ScoreOf(e);
        return score < scores.first    ? scores.first - score
               : score > scores.second ? score - scores.second
                                       : 0;
    };
    // How far a board is from the grade. With more stars a unit, a board harder than the grade
    // is also nearer the fewer open cells the grade's levels leave on it: grades alone steer
    // too coarsely for boards that are seldom easy. A board of one star is steered by its
    // grade alone, which keeps its boards those of every seed so far.
    const bool fine = std::is_same_v<Placement, Stars>;
    // The grade's distance, then the open cells its levels leave, then the score's miss.
    const auto distance = [&](const Board& board) {
        ++result.graded;
        if (!fine || grade == LadderGrades().back().grade) {
            const Explanation e = Explain(board);
            const int d = Distance(GradeOf(e), grade);
            return std::array<int, 3>{d, 0, d == 0 ? miss(e) : 0};
        }
        // Below the top grade only the grade's levels and the ones below need to run: the
        // board has the grade when they solve it and the lower grade's do not, and its steps
        // are then those of the whole explanation.
        const Explanation e = Explain(board, TopLevelOf(grade));
        if (!e.solved)
            return std::array<int, 3>{2, OpenCells(e.end).Count(), 0};
        const bool easier = grade != LadderGrades().front().grade &&
                            Explain(board, TopLevelOf(static_cast<Grade>(int(grade) - 1))).solved;
        return std::array<int, 3>{easier ? 1 : 0, 0, easier ? 0 : miss(e)};
    };
    const std::array<int, 3> hit{};
    const int steerMoves = fine ? kSteerMovesK : kSteerMoves;
    for (int grown = 0; result.graded < budget && grown < budget; ++grown) {
        Placement planted;
        Board board;
        if (!grow(board, planted))
            continue;
        std::array<int, 3> now = distance(board);
        if (now == hit)
            return keep(board, planted);
        for (int moves = 0; moves < steerMoves && result.graded < budget; ++moves) {
            Board changed = board;
            if (!move(changed, planted))
                break;
            Placement other;
            if (OtherSolution(changed, planted, other))
                continue;
            const std::array<int, 3> next = distance(changed);
            if (next == hit)
                return keep(changed, planted);
            if (next <= now) {
                board = changed;
                now = next;
            }
        }
    }
    result.error = GenerateError::OutOfTries;
}

// Every board of side 4 with connected sections was graded once: none is Hard or Expert; side 1
// is only Easy.
bool OneStarGradeInReach(int side, Grade grade)
{
    return !((side == 1 && grade != LadderGrades().front().grade) ||
             (side == 4 && grade > Grade::Medium));
}

// Grows one-star boards from the seed and steers them to the grade within the scores.
void SteerOneStar(int side, std::uint64_t seed, Grade grade, std::pair<int, int> scores, int budget,
                  Generated& result)
{
    Random random(seed);
    SteerToGrade<Solution>(
        grade, scores, budget, result,
        [&](Board& board, Solution& planted) { return GrowUnique(side, random, board, planted); },
        [&](Board& board, Solution& planted) { return MoveCell(board, planted, random); },
        [&](const Board& board, const Solution& planted) {
            result.board = Renumbered(board);
            result.solution = planted;
            result.stars = StarsOf(planted);
        });
}

} // namespace

Generated GenerateBoard(int side, std::uint64_t seed)
{
    Generated result;
    if (const auto error = SideError(side)) {
        result.error = *error;
        return result;
    }
    Random random(seed);
    for (int growth = 0; growth < kRegrowths; ++growth) {
        Solution planted;
        Board board;
        if (GrowUnique(side, random, board, planted)) {
            result.board = Renumbered(board);
            result.solution = planted;
            result.stars = StarsOf(planted);
            return result;
        }
    }
    result.error = GenerateError::OutOfTries;
    return result;
}

Generated GenerateBoard(int side, std::uint64_t seed, int starsPerUnit)
{
    Generated result;
    if (starsPerUnit < 1 || starsPerUnit > kMaxStarsPerUnit) {
        result.error = GenerateError::StarsOutOfRange;
        return result;
    }
    if (starsPerUnit == 1 && side <= kMaxSide)
        return GenerateBoard(side, seed);
    if (side < 1 || side > kMaxBoardSide) {
        result.error = GenerateError::SideOutOfRange;
        return result;
    }
    if (!SideHoldsStars(side, starsPerUnit)) {
        result.error = GenerateError::NoSolution;
        return result;
    }
    Random random(seed);
    for (int growth = 0; growth < kRegrowths; ++growth) {
        ++result.grown;
        Stars planted;
        Board board;
        if (GrowUniqueK(side, starsPerUnit, random, board, planted)) {
            result.board = Renumbered(board);
            result.board.SetStarsPerUnit(starsPerUnit);
            result.stars = planted;
            return result;
        }
    }
    result.error = GenerateError::OutOfTries;
    return result;
}

Generated GenerateBoard(int side, std::uint64_t seed, Grade grade)
{
    Generated result;
    if (const auto error = SideError(side)) {
        result.error = *error;
        return result;
    }
    if (grade > LadderGrades().back().grade || !OneStarGradeInReach(side, grade)) {
        result.error = GenerateError::GradeOutOfReach;
        return result;
    }
    SteerOneStar(side, seed, grade, ScoresOf(grade), kGradedBudget, result);
    return result;
}

Generated GenerateBoard(int side, std::uint64_t seed, int starsPerUnit, Grade grade)
{
    if (starsPerUnit == 1)
        return GenerateBoard(side, seed, grade);
    const std::pair<int, int> scores = grade <= Grade::Expert ? ScoresOf(grade) : std::pair{0, 0};
    return GenerateBoard(side, seed, starsPerUnit, grade, scores.first, scores.second);
}

Generated GenerateBoard(int side, std::uint64_t seed, int starsPerUnit, Grade grade, int minScore,
                        int maxScore)
{
    if (starsPerUnit == 1 && grade <= Grade::Expert &&
        std::pair{minScore, maxScore} == ScoresOf(grade))
        return GenerateBoard(side, seed, grade);
    Generated result;
    if (starsPerUnit < 1 || starsPerUnit > kMaxStarsPerUnit)
        result.error = GenerateError::StarsOutOfRange;
    else if (side < 1 || side > kMaxSide) // the ladder's sides
        result.error = GenerateError::SideOutOfRange;
    else if (starsPerUnit == 1 ? SideError(side).has_value() : !SideHoldsStars(side, starsPerUnit))
        result.error = starsPerUnit == 1 ? *SideError(side) : GenerateError::NoSolution;
    else if (grade > Grade::Expert || minScore > maxScore || minScore < ScoresOf(grade).first ||
             maxScore > ScoresOf(grade).second ||
             (starsPerUnit == 1 && !OneStarGradeInReach(side, grade)))
        result.error = GenerateError::GradeOutOfReach;
    if (result.error != GenerateError::None)
        return result;
    // A narrower range of scores may hold no board of the side at all: it gets a tenth of the
    // budget.
    if (starsPerUnit == 1) {
        SteerOneStar(side, seed, grade, {minScore, maxScore}, kGradedBudget / 10, result);
        return result;
    }
    Random random(seed);
    const bool narrower = std::pair{minScore, maxScore} != ScoresOf(grade);
    SteerToGrade<Stars>(
        grade, {minScore, maxScore}, narrower ? kGradedBudgetK / 10 : kGradedBudgetK, result,
        [&](Board& board, Stars& planted) {
            ++result.grown;
            return GrowUniqueK(side, starsPerUnit, random, board, planted);
        },
        [&](Board& board, Stars& planted) { return MoveCell(board, planted, random); },
        [&](const Board& board, const Stars& planted) {
            result.board = Renumbered(board);
            result.board.SetStarsPerUnit(starsPerUnit);
            result.stars = planted;
        });
    return result;
}

std::string GeneratedTitle(int side, std::uint64_t seed)
{
    return GeneratedTitle(side, seed, 1, std::nullopt);
}

std::string GeneratedTitle(int side, std::uint64_t seed, Grade grade)
{
    return GeneratedTitle(side, seed, 1, grade);
}

std::string GeneratedTitle(int side, std::uint64_t seed, int starsPerUnit)
{
    return GeneratedTitle(side, seed, starsPerUnit, std::nullopt);
}

std::string GeneratedTitle(int side, std::uint64_t seed, int starsPerUnit,
                           std::optional<Grade> grade)
{
    const std::string n = std::to_string(side);
    return "Generated " + n + " x " + n +
           (starsPerUnit > 1 ? ", " + std::to_string(starsPerUnit) + " stars" : "") +
           (grade ? ", " + std::string(GradeName(*grade)) : "") + ", seed " + std::to_string(seed);
}

} // namespace engine
