// Boards as star battle players share them, puzz.link links and its editor's pzprv3 text, read
// and written as values: a text Morvane cannot take gives the problem, never part of a board.
#pragma once

#include "engine/board.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class BoardFormat
{
    Link,
    Pzprv3,
};

enum class FormatError
{
    None,
    Unrecognised,    // neither a puzz.link link nor pzprv3 text
    OtherPuzzle,     // another puzzle type, named in `text`
    Malformed,       // damaged; `malformed` says where
    StarCount,       // `number` stars to a row, column and section, not 1 to `expected`
    NotSquare,       // `cols` x `rows` with cols != rows
    SideOutOfRange,  // square, but not 1 x 1 to `expected` x `expected`
    SectionCount,    // `number` sections on a board of side `cols`
    SectionInPieces, // writing: section `section` is `number` pieces, which `format` cannot hold
};

enum class Malformed
{
    None,
    LinkParts,       // the link lacks the columns, rows, stars or borders, or has more
    LinkNumber,      // the columns, rows or stars are no plain number (of at most 18 digits)
    LinkBorderCount, // `number` border characters where `expected` belong
    LinkBorderDigit, // `text` is no base-32 digit
    LinkEscape,      // a "%" in the link is not followed by two hexadecimal digits
    Pzprv3Type,      // line 2 names no puzzle type
    Pzprv3Ended,     // the text ends before line `line`
    Pzprv3Number, // line `line` (rows, columns or stars) is no plain number (of at most 18 digits)
    Pzprv3Sections, // line `line` does not hold `expected` section numbers
    Pzprv3States,   // line `line` does not hold `expected` cell states, each #, + or .
};

// The longest number a text may give, in digits: every number read is exact, far beyond any
// board, and one that is longer is a damaged text.
inline constexpr int kLongestNumber = 18;

struct FormatProblem
{
    FormatError error = FormatError::None;
    Malformed malformed = Malformed::None;
    BoardFormat format = BoardFormat::Link; // the format read or written
    std::int64_t number = 0;
    std::int64_t expected = 0;
    std::int64_t cols = 0;
    std::int64_t rows = 0;
    int line = 0;     // counted from 1
    int section = 0;  // a section number of the board
    std::string text; // a puzzle type or a character, printable ASCII of at most 40 bytes

    friend bool operator==(const FormatProblem&, const FormatProblem&) = default;
};

// What a player marked on a board: stars, and crosses where no star can stand.
struct Marks
{
    Stars stars;
    Stars crosses;
    friend bool operator==(const Marks&, const Marks&) = default;
};

struct ReadResult
{
    Board board; // sections 0 to N - 1 in order of first appearance, row after row
    Marks marks; // from pzprv3 text, also inside a link; a link of the board alone holds none
    BoardFormat format = BoardFormat::Link; // where the board came from: a link or a file
    FormatProblem problem;                  // error None when the board was read
};

struct WriteResult
{
    std::string text;
    FormatProblem problem; // error None when `text` holds the board
};

// The boards a reader takes: sides up to `maxSide` and up to `maxStarsPerUnit` stars per unit,
// also more than a board of the side can hold, as the editor opens them (such a board has no
// solution). The defaults are a case file's, as the window reads: 1 x 1 to 10 x 10, one star.
struct ReadLimits
{
    int maxSide = kMaxSide;
    int maxStarsPerUnit = 1;
};
// Every board the engine holds.
inline constexpr ReadLimits kEveryBoard{kMaxBoardSide, kMaxStarsPerUnit};

// A link, as the editor opens it (the forms are the rows of kLinkForms in formats.cpp): the
// first one in the text, which may stand in a sentence or be followed by punctuation or more
// lines. https://puzz.link/p?starbattle/<cols>/<rows>/<stars>/<borders>, with or without the
// scheme, on puzz.link or pzv.jp, "p" or "p.html", any "key=value&" after the "?", "_edit" or
// "_play" after the type, or bare from the type on; or the editor's copy of a whole file,
// "?pzprv3/starbattle/..." with its lines between slashes, read as ReadPzprv3 reads the file.
ReadResult ReadLink(std::string_view text, ReadLimits limits = {});
// pzprv3 text ("pzprv3" or "pzprv3.<version>"), its lines ended by LF, CRLF or CR: the lines
// pzprv3, starbattle, rows, columns, stars, sections, a line of section numbers per row, then a
// line of cell states per row (which may be left out: no marks). As in the editor, the sections
// are the areas that the borders between different numbers enclose: a number in two pieces is
// two sections, and the count on line 6 is not read. Lines after those are ignored.
ReadResult ReadPzprv3(std::string_view text, ReadLimits limits = {});
// Which of the two a text is, as its first word says: pzprv3 text, else a link.
BoardFormat TextFormatOf(std::string_view text);
// Either, as TextFormatOf says.
ReadResult ReadBoardText(std::string_view text, ReadLimits limits = {});
// Whether the text holds a link of one of the forms ReadLink reads, damaged or not.
bool HoldsLink(std::string_view text);

// The board's link, lower case, as the editor writes it (a 1 x 1 board's ends in "1//"), with
// its stars per unit.
// Refused unless the board has N sections, each one piece.
WriteResult WriteLink(const Board& board);
// The board's pzprv3 text with its stars per unit and its marks, a line break after every line.
// Refused unless the board has N sections, each one piece: the editor would read each piece as a
// section.
WriteResult WritePzprv3(const Board& board, const Marks& marks = {});

// The same sections numbered 0, 1, ... in order of first appearance, row after row, and the same
// stars per unit: two boards with the same sections under other numbers become equal.
Board NumberedByAppearance(const Board& board);

} // namespace engine
