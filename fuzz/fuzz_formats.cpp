// The shared board formats: any text is refused with a reason or read into a board that means
// the same board when written back and read again, as a link, as pzprv3 text and as the
// editor's copy of that text in a link; any board and marks written read back the same.
//
// Input: byte 0 even, the rest is a text to read; odd, byte 1 gives N, the next N x N bytes grow
// N sections from N first cells (each byte picks which section takes a cell next to it), some of
// those bytes break a section's piece in two, and the bytes after mark stars and crosses.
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

// What any read promises: a reason, or a board that every format gives back.
void checkRead(const engine::ReadResult& read, engine::ReadLimits limits = {})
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

void checkBoard(Input& in)
{
    const int n = 1 + in.Next() % engine::kMaxSide;
    const engine::Board board = grownBoard(in, n);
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
        const engine::ReadResult read = engine::ReadBoardText(link.text);
        require(read.problem.error == engine::FormatError::None && read.board == numbered);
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
    const engine::ReadResult read = engine::ReadBoardText(text.text);
    require(read.problem.error == engine::FormatError::None);
    require(read.board == numbered && read.marks == marks);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Input in{data, size};
    if (in.Next() % 2 == 0) {
        const std::string_view text(reinterpret_cast<const char*>(data) + in.at, size - in.at);
        checkRead(engine::ReadBoardText(text));
        checkRead(engine::ReadLink(text));
        checkRead(engine::ReadPzprv3(text));
        // Every board the engine holds: k stars per unit, sides up to 25.
        checkRead(engine::ReadBoardText(text, engine::kEveryBoard), engine::kEveryBoard);
    } else {
        checkBoard(in);
    }
    return 0;
}
