// Boards as star battle players share them, puzz.link links and its editor's pzprv3 text, read
// and written as values: a text Morvane cannot take gives the problem, never part of a board.
#pragma once

#include "engine/board.h"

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
    StarCount,       // `number` stars to a row, column and section instead of one
    NotSquare,       // `cols` x `rows` with cols != rows
    SideOutOfRange,  // square, but not 1 x 1 to 10 x 10
    SectionCount,    // `number` sections on a board of side `cols`
    SectionInPieces, // writing a link: section `section` is `number` pieces
};

enum class Malformed
{
    None,
    LinkParts,       // the link lacks the columns, rows, stars or borders, or has more
    LinkNumber,      // the columns, rows or stars are no plain number
    LinkBorderCount, // `number` border characters where `expected` belong
    LinkBorderDigit, // `text` is no base-32 digit
    Pzprv3Type,      // line 2 names no puzzle type
    Pzprv3Ended,     // the text ends before line `line`
    Pzprv3Number,    // line `line` (rows, columns, stars or sections) is no plain number
    Pzprv3Sections,  // line `line` does not hold `expected` section numbers below `number`
    Pzprv3States,    // line `line` does not hold `expected` cell states, each #, + or .
};

struct FormatProblem
{
    FormatError error = FormatError::None;
    Malformed malformed = Malformed::None;
    int number = 0;
    int expected = 0;
    int cols = 0;
    int rows = 0;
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
    Marks marks; // pzprv3 only; a link holds none
    BoardFormat format = BoardFormat::Link;
    FormatProblem problem; // error None when the board was read
};

struct WriteResult
{
    std::string text;
    FormatProblem problem; // error None when `text` holds the board
};

// https://puzz.link/p?starbattle/<cols>/<rows>/<stars>/<borders>, with or without the scheme,
// with "_edit" or "_play" after the type or "type=editor&" after the "?", blanks around and a
// UTF-8 byte order mark before.
ReadResult ReadLink(std::string_view link);
// pzprv3 text: the lines pzprv3, starbattle, rows, columns, stars, sections, a line of section
// numbers per row, then a line of cell states per row (which may be left out: no marks). Lines
// after those are ignored.
ReadResult ReadPzprv3(std::string_view text);
// Which of the two a text is, as its first word says: pzprv3 text, else a link.
BoardFormat TextFormatOf(std::string_view text);
// Either, as TextFormatOf says.
ReadResult ReadBoardText(std::string_view text);

// The board's link, lower case. Refused unless the board has N sections, each one piece.
WriteResult WriteLink(const Board& board);
// The board's pzprv3 text with its marks, a line break after every line. Sections may be in
// pieces; refused unless there are N.
WriteResult WritePzprv3(const Board& board, const Marks& marks = {});

// The same sections numbered 0, 1, ... in order of first appearance, row after row: two boards
// with the same sections under other numbers become equal.
Board NumberedByAppearance(const Board& board);

} // namespace engine
