// The shared board formats: any text is refused with a reason or read into a board that means
// the same board, its stars per unit included, when written back and read again, as a link, as
// pzprv3 text and as the editor's copy of that text in a link; any board and marks written read
// back the same. A text is read with a case file's limits (10 x 10, one star) and with every
// board's (25 x 25, six stars): the wider read takes every board the narrower one takes, the
// same, and refuses only what lies past the narrower limits, for that reason.
//
// Input: byte 0 even, the rest is a text to read; odd, byte 1 gives N (1 to 25), byte 2 k (1 to
// 6), the next N x N bytes grow N sections from N first cells (each byte picks which section
// takes a cell next to it), some of those bytes break a section's piece in two, and the bytes
// after mark stars and crosses.
#include "fuzz/require.h"

#include "engine/formats.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Input
{
    const std::uint8_t* data;
    size_t size;
    size_t at = 0;
    std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

bool printable(const std::string& text)
{
    if (text.size() > 40)
        return false;
    for (const char c : text)
        if (c <= ' ' || c >= 127)
            return false;
    return true;
}

// pzprv3 text as the editor's "duplicate" link holds it: each line percent-encoded, between
// slashes.
std::string editorCopy(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string link = "https://puzz.link/p?type=editor&";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            link += '/';
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.')
            link += c;
        else
            link += std::string("%") + hex[u >> 4] + hex[u & 15];
    }
    return link + "/";
}

// What any read promises: a reason, or a board within the limits that every format gives back.
void checkRead(const engine::ReadResult& read, engine::ReadLimits limits)
{
    if (read.problem.error != engine::FormatError::None) {
        require(read.board == engine::Board());
        require(read.marks == engine::Marks{});
        require(printable(read.problem.text));
        return;
    }
    const engine::Board& board = read.board;
    const int n = board.Side();
    require(n >= 1 && n <= limits.maxSide);
    require(board.StarsPerUnit() >= 1 && board.StarsPerUnit() <= limits.maxStarsPerUnit);
    require(engine::SectionCount(board) == n);
    require(board == engine::NumberedByAppearance(board));
    // Sections come from the borders, in either format: each is one piece.
    require(engine::SectionsConnected(board));

    const engine::WriteResult link = engine::WriteLink(board);
    require(link.problem.error == engine::FormatError::None);
    const engine::ReadResult fromLink = engine::ReadBoardText(link.text, limits);
    require(fromLink.problem.error == engine::FormatError::None && fromLink.board == board);
    require(fromLink.marks == engine::Marks{});

    const engine::WriteResult text = engine::WritePzprv3(board, read.marks);
    require(text.problem.error == engine::FormatError::None);
    const engine::ReadResult again = engine::ReadBoardText(text.text, limits);
    require(again.problem.error == engine::FormatError::None);
    require(again.board == board && again.marks == read.marks);
    require(again.format == engine::BoardFormat::Pzprv3);

    const engine::ReadResult copied = engine::ReadBoardText(editorCopy(text.text), limits);
    require(copied.problem.error == engine::FormatError::None);
    require(copied.board == board && copied.marks == read.marks);
    require(copied.format == engine::BoardFormat::Link);
}

// N sections grown from N first cells, each cell taken by a neighbour's section as the bytes
// choose; then a few cells moved to a section they may not touch.
engine::Board grownBoard(Input& in, int n)
{
    engine::Board board(n);
    std::vector<bool> taken(static_cast<size_t>(n * n), false);
    int left = n * n;
    for (int s = 0; s < n; ++s) {
        int k = in.Next() % (n * n);
        while (taken[static_cast<size_t>(k)])
            k = (k + 1) % (n * n);
        taken[static_cast<size_t>(k)] = true;
        board.SetSection({k / n, k % n}, static_cast<std::uint8_t>(s));
        --left;
    }
    while (left > 0) {
        // A free cell next to a taken one, from where the byte points.
        int k = in.Next() % (n * n);
        for (;; k = (k + 1) % (n * n)) {
            if (taken[static_cast<size_t>(k)])
                continue;
            const int c = k / n, r = k % n;
            const engine::Cell next[4] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
            const int first = in.Next() % 4;
            int from = -1;
            for (int i = 0; i < 4 && from < 0; ++i) {
                const engine::Cell to = next[(first + i) % 4];
                if (to.col >= 0 && to.col < n && to.row >= 0 && to.row < n &&
                    taken[static_cast<size_t>(to.col * n + to.row)])
                    from = board.Section(to);
            }
            if (from < 0)
                continue;
            taken[static_cast<size_t>(k)] = true;
            board.SetSection({c, r}, static_cast<std::uint8_t>(from));
            --left;
            break;
        }
    }
    const int moves = in.Next() % 4;
    for (int i = 0; i < moves; ++i) {
        const int k = in.Next() % (n * n);
        board.SetSection({k / n, k % n}, static_cast<std::uint8_t>(in.Next() % n));
    }
    return board;
}

// The same text read with a case file's limits and with every board's.
void checkReads(engine::ReadResult (*read)(std::string_view, engine::ReadLimits),
                std::string_view text)
{
    const engine::ReadResult narrow = read(text, {});
    const engine::ReadResult wide = read(text, engine::kEveryBoard);
    checkRead(narrow, {});
    checkRead(wide, engine::kEveryBoard);
    if (narrow.problem.error == engine::FormatError::None) {
        require(wide.problem.error == engine::FormatError::None);
        require(wide.board == narrow.board && wide.marks == narrow.marks);
    } else if (wide.problem.error == engine::FormatError::None) {
        const engine::FormatError e = narrow.problem.error;
        require(e == engine::FormatError::StarCount || e == engine::FormatError::SideOutOfRange);
        require(wide.board.StarsPerUnit() > 1 || wide.board.Side() > engine::kMaxSide);
    } else {
        require(wide.problem == narrow.problem ||
                narrow.problem.error == engine::FormatError::StarCount ||
                narrow.problem.error == engine::FormatError::SideOutOfRange);
    }
}

void checkBoard(Input& in)
{
    const int n = 1 + in.Next() % engine::kMaxBoardSide;
    const int k = 1 + in.Next() % engine::kMaxStarsPerUnit;
    engine::Board board = grownBoard(in, n);
    board.SetStarsPerUnit(k);
    const engine::Board numbered = engine::NumberedByAppearance(board);
    const int sections = engine::SectionCount(board);

    const engine::WriteResult link = engine::WriteLink(board);
    if (sections != n) {
        require(link.problem.error == engine::FormatError::SectionCount &&
                link.problem.number == sections);
    } else if (!engine::SectionsConnected(board)) {
        require(link.problem.error == engine::FormatError::SectionInPieces);
        require(engine::SectionPieces(board)[static_cast<size_t>(link.problem.section)] ==
                link.problem.number);
        require(link.problem.number > 1);
    } else {
        require(link.problem.error == engine::FormatError::None);
        const engine::ReadResult read = engine::ReadBoardText(link.text, engine::kEveryBoard);
        require(read.problem.error == engine::FormatError::None && read.board == numbered);
        require(read.board.StarsPerUnit() == k);
        // A case file's limits: the window takes one star on 10 x 10 at most.
        const engine::ReadResult narrow = engine::ReadBoardText(link.text);
        if (k > 1)
            require(narrow.problem.error == engine::FormatError::StarCount &&
                    narrow.problem.number == k);
        else if (n > engine::kMaxSide)
            require(narrow.problem.error == engine::FormatError::SideOutOfRange);
        else
            require(narrow.problem.error == engine::FormatError::None && narrow.board == numbered);
    }

    engine::Marks marks;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const int mark = in.Next() % 3;
            marks.stars.Set({c, r}, mark == 1);
            marks.crosses.Set({c, r}, mark == 2);
        }
    const engine::WriteResult text = engine::WritePzprv3(board, marks);
    if (sections != n || !engine::SectionsConnected(board)) {
        // The same refusal as the link's, for pzprv3.
        require(text.problem.error == link.problem.error && text.text.empty());
        require(text.problem.section == link.problem.section);
        require(text.problem.number == link.problem.number);
        require(text.problem.format == engine::BoardFormat::Pzprv3);
        return;
    }
    require(text.problem.error == engine::FormatError::None);
    const engine::ReadResult read = engine::ReadBoardText(text.text, engine::kEveryBoard);
    require(read.problem.error == engine::FormatError::None);
    require(read.board == numbered && read.marks == marks);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Input in{data, size};
    if (in.Next() % 2 == 0) {
        const std::string_view text(reinterpret_cast<const char*>(data) + in.at, size - in.at);
        checkReads(engine::ReadBoardText, text);
        checkReads(engine::ReadLink, text);
        checkReads(engine::ReadPzprv3, text);
    } else {
        checkBoard(in);
    }
    return 0;
}
