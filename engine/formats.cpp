// puzz.link links and pzprv3 text, read into a board or a problem and written from a board.
#include "engine/formats.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kType = "starbattle";
constexpr int kBitsPerDigit = 5;
constexpr int kLargestNumber = 999999; // longer numbers read as this: far beyond any board

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes `prefix` off the front of `text`, ignoring letter case; false when it is not there.
bool skipPrefix(std::string_view& text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A plain decimal number of digits alone; -1 for anything else.
int plainNumber(std::string_view text)
{
    if (text.empty())
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value > kLargestNumber / 10 ? kLargestNumber : value * 10 + (c - '0');
    }
    return std::min(value, kLargestNumber);
}

// A puzzle type fit to be named in a message, or empty.
std::string printableName(std::string_view text)
{
    if (text.empty() || text.size() > 40)
        return {};
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.'))
            return {};
    return std::string(text);
}

// A character as a message can show it.
std::string shown(char c)
{
    if (c > ' ' && c < 127)
        return std::string(1, c);
    static const char hex[] = "0123456789abcdef";
    const auto u = static_cast<unsigned char>(c);
    return std::string("\\x") + hex[u >> 4] + hex[u & 15];
}

ReadResult refused(BoardFormat format, FormatProblem problem)
{
    ReadResult result;
    result.format = format;
    result.problem = std::move(problem);
    return result;
}

FormatProblem malformed(Malformed what)
{
    FormatProblem p;
    p.error = FormatError::Malformed;
    p.malformed = what;
    return p;
}

// Another puzzle's type, as its editor names it ("_edit" and "_play" left off); a type no
// message can show is a damaged text instead.
FormatProblem otherPuzzle(std::string_view type, Malformed otherwise)
{
    for (std::string_view suffix : {std::string_view("_edit"), std::string_view("_play")})
        if (type.size() > suffix.size() && type.substr(type.size() - suffix.size()) == suffix)
            type.remove_suffix(suffix.size());
    FormatProblem p;
    p.text = printableName(type);
    if (p.text.empty())
        return malformed(otherwise);
    p.error = FormatError::OtherPuzzle;
    return p;
}

// The checks both formats make on the numbers before the board.
FormatProblem sizeProblem(int cols, int rows, int stars)
{
    FormatProblem p;
    p.cols = cols;
    p.rows = rows;
    if (stars != 1) {
        p.error = FormatError::StarCount;
        p.number = stars;
    } else if (cols != rows) {
        p.error = FormatError::NotSquare;
    } else if (cols < 1 || cols > kMaxSide) {
        p.error = FormatError::SideOutOfRange;
    }
    return p;
}

FormatProblem sectionCountProblem(int count, int side)
{
    FormatProblem p;
    p.error = FormatError::SectionCount;
    p.number = count;
    p.cols = side;
    p.rows = side;
    return p;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char l = lower(c);
    if (l >= 'a' && l <= 'v')
        return l - 'a' + 10;
    return -1;
}

int digitsFor(int bits)
{
    return (bits + kBitsPerDigit - 1) / kBitsPerDigit;
}

// Splits text into its lines, without their line ends.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The words of a line, between blanks.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    skipPrefix(text, "\xEF\xBB\xBF");
    return text;
}

} // namespace

Board NumberedByAppearance(const Board& board)
{
    std::array<int, 256> number;
    number.fill(-1);
    int next = 0;
    Board out(board.Side());
    for (int r = 0; r < board.Side(); ++r)
        for (int c = 0; c < board.Side(); ++c) {
            int& k = number[board.Section({c, r})];
            if (k < 0)
                k = next++;
            out.SetSection({c, r}, static_cast<std::uint8_t>(k));
        }
    return out;
}

ReadResult ReadLink(std::string_view link)
{
    constexpr BoardFormat kFormat = BoardFormat::Link;
    std::string_view rest = trimmed(withoutByteOrderMark(link));
    if (!skipPrefix(rest, "https://"))
        skipPrefix(rest, "http://");
    if (!skipPrefix(rest, "puzz.link/p?")) {
        FormatProblem p;
        p.error = FormatError::Unrecognised;
        return refused(kFormat, p);
    }
    skipPrefix(rest, "type=editor&");
    const size_t slash = rest.find('/');
    std::string_view type = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const std::string_view wholeType = type;
    if (!skipPrefix(type, kType) || !(type.empty() || type == "_edit" || type == "_play"))
        return refused(kFormat, otherPuzzle(wholeType, Malformed::LinkParts));

    std::vector<std::string_view> parts;
    while (true) {
        const size_t end = rest.find('/');
        parts.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    if (parts.size() == 5 && parts[4].empty()) // a trailing slash
        parts.pop_back();
    if (parts.size() != 4)
        return refused(kFormat, malformed(Malformed::LinkParts));
    const int cols = plainNumber(parts[0]);
    const int rows = plainNumber(parts[1]);
    const int stars = plainNumber(parts[2]);
    if (cols < 0 || rows < 0 || stars < 0)
        return refused(kFormat, malformed(Malformed::LinkNumber));
    if (FormatProblem p = sizeProblem(cols, rows, stars); p.error != FormatError::None)
        return refused(kFormat, p);

    const int n = cols;
    const std::string_view borders = parts[3];
    for (const char c : borders)
        if (digitValue(c) < 0) {
            FormatProblem p = malformed(Malformed::LinkBorderDigit);
            p.text = shown(c);
            return refused(kFormat, p);
        }
    const int firstDigits = digitsFor((n - 1) * n);
    const int expected = 2 * firstDigits;
    if (static_cast<int>(borders.size()) != expected) {
        FormatProblem p = malformed(Malformed::LinkBorderCount);
        p.number = static_cast<int>(borders.size());
        p.expected = expected;
        return refused(kFormat, p);
    }
    const auto bit = [&](int list, int k) {
        const int digit = digitValue(borders[static_cast<size_t>(list * firstDigits + k / 5)]);
        return (digit >> (4 - k % 5)) & 1;
    };
    // Between (r, c) and (r, c + 1), and between (r, c) and (r + 1, c).
    const auto wallRight = [&](int r, int c) { return bit(0, r * (n - 1) + c) != 0; };
    const auto wallBelow = [&](int r, int c) { return bit(1, r * n + c) != 0; };

    // The pieces the borders enclose, numbered as they are met row after row.
    ReadResult result;
    result.format = kFormat;
    result.board = Board(n);
    std::bitset<kMaxSide * kMaxSide> seen;
    std::vector<Cell> todo;
    int count = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            if (seen[static_cast<size_t>(r * kMaxSide + c)])
                continue;
            const auto section = static_cast<std::uint8_t>(count++);
            seen[static_cast<size_t>(r * kMaxSide + c)] = true;
            todo.push_back({c, r});
            while (!todo.empty()) {
                const Cell at = todo.back();
                todo.pop_back();
                result.board.SetSection(at, section);
                const auto visit = [&](int tr, int tc, bool open) {
                    if (!open || seen[static_cast<size_t>(tr * kMaxSide + tc)])
                        return;
                    seen[static_cast<size_t>(tr * kMaxSide + tc)] = true;
                    todo.push_back({tc, tr});
                };
                const int ar = at.row, ac = at.col;
                if (ac + 1 < n)
                    visit(ar, ac + 1, !wallRight(ar, ac));
                if (ac > 0)
                    visit(ar, ac - 1, !wallRight(ar, ac - 1));
                if (ar + 1 < n)
                    visit(ar + 1, ac, !wallBelow(ar, ac));
                if (ar > 0)
                    visit(ar - 1, ac, !wallBelow(ar - 1, ac));
            }
        }
    // Each piece was numbered at its first cell row after row: in order of first appearance.
    if (count != n)
        return refused(kFormat, sectionCountProblem(count, n));
    return result;
}

ReadResult ReadPzprv3(std::string_view text)
{
    constexpr BoardFormat kFormat = BoardFormat::Pzprv3;
    const std::vector<std::string_view> lines = linesOf(withoutByteOrderMark(text));
    const auto ended = [&](int line) {
        FormatProblem p = malformed(Malformed::Pzprv3Ended);
        p.line = line;
        return refused(kFormat, p);
    };
    if (lines.empty() || trimmed(lines[0]) != "pzprv3") {
        FormatProblem p;
        p.error = FormatError::Unrecognised;
        return refused(kFormat, p);
    }
    if (lines.size() < 2)
        return ended(2);
    if (const std::string_view type = trimmed(lines[1]); type != kType) {
        FormatProblem p = otherPuzzle(type, Malformed::Pzprv3Type);
        p.line = 2;
        return refused(kFormat, p);
    }
    int numbers[4]; // rows, columns, stars, sections: lines 3 to 6
    for (int k = 0; k < 4; ++k) {
        const size_t at = static_cast<size_t>(2 + k);
        if (lines.size() <= at)
            return ended(3 + k);
        numbers[k] = plainNumber(trimmed(lines[at]));
        if (numbers[k] < 0) {
            FormatProblem p = malformed(Malformed::Pzprv3Number);
            p.line = 3 + k;
            return refused(kFormat, p);
        }
    }
    const int rows = numbers[0], cols = numbers[1], stars = numbers[2], sections = numbers[3];
    if (FormatProblem p = sizeProblem(cols, rows, stars); p.error != FormatError::None)
        return refused(kFormat, p);
    const int n = cols;
    if (sections != n)
        return refused(kFormat, sectionCountProblem(sections, n));

    ReadResult result;
    result.format = kFormat;
    result.board = Board(n);
    for (int r = 0; r < n; ++r) {
        const size_t at = static_cast<size_t>(6 + r);
        if (lines.size() <= at)
            return ended(7 + r);
        const std::vector<std::string_view> words = wordsOf(lines[at]);
        bool fits = static_cast<int>(words.size()) == n;
        for (int c = 0; fits && c < n; ++c) {
            const int k = plainNumber(words[static_cast<size_t>(c)]);
            fits = k >= 0 && k < sections;
            if (fits)
                result.board.SetSection({c, r}, static_cast<std::uint8_t>(k));
        }
        if (!fits) {
            FormatProblem p = malformed(Malformed::Pzprv3Sections);
            p.line = 7 + r;
            p.expected = n;
            p.number = sections;
            return refused(kFormat, p);
        }
    }
    if (const int used = SectionCount(result.board); used != n)
        return refused(kFormat, sectionCountProblem(used, n));
    result.board = NumberedByAppearance(result.board);

    // The marks; a file of the bare board stops after its sections.
    const size_t first = static_cast<size_t>(6 + n);
    if (lines.size() <= first || trimmed(lines[first]).empty())
        return result;
    for (int r = 0; r < n; ++r) {
        const size_t at = first + static_cast<size_t>(r);
        if (lines.size() <= at)
            return ended(static_cast<int>(at) + 1);
        const std::vector<std::string_view> words = wordsOf(lines[at]);
        bool fits = static_cast<int>(words.size()) == n;
        for (int c = 0; fits && c < n; ++c) {
            const std::string_view w = words[static_cast<size_t>(c)];
            fits = w == "#" || w == "+" || w == ".";
            result.marks.stars.Set({c, r}, w == "#");
            result.marks.crosses.Set({c, r}, w == "+");
        }
        if (!fits) {
            FormatProblem p = malformed(Malformed::Pzprv3States);
            p.line = static_cast<int>(at) + 1;
            p.expected = n;
            return refused(kFormat, p);
        }
    }
    return result;
}

BoardFormat TextFormatOf(std::string_view text)
{
    std::string_view start = trimmed(withoutByteOrderMark(text));
    if (skipPrefix(start, "pzprv3") && (start.empty() || isBlank(start.front())))
        return BoardFormat::Pzprv3;
    return BoardFormat::Link;
}

ReadResult ReadBoardText(std::string_view text)
{
    return TextFormatOf(text) == BoardFormat::Pzprv3 ? ReadPzprv3(text) : ReadLink(text);
}

WriteResult WriteLink(const Board& board)
{
    const int n = board.Side();
    WriteResult result;
    if (const int count = SectionCount(board); count != n) {
        result.problem = sectionCountProblem(count, n);
        return result;
    }
    const std::array<int, 256> pieces = SectionPieces(board);
    for (int s = 0; s < 256; ++s)
        if (pieces[static_cast<size_t>(s)] > 1) {
            result.problem.error = FormatError::SectionInPieces;
            result.problem.section = s;
            result.problem.number = pieces[static_cast<size_t>(s)];
            return result;
        }
    static const char digits[] = "0123456789abcdefghijklmnopqrstuv";
    std::string borders;
    const auto pack = [&](const std::vector<bool>& bits) {
        for (size_t i = 0; i < bits.size(); i += kBitsPerDigit) {
            int digit = 0;
            for (size_t k = 0; k < kBitsPerDigit; ++k)
                digit = digit * 2 + (i + k < bits.size() && bits[i + k] ? 1 : 0);
            borders += digits[digit];
        }
    };
    std::vector<bool> bits;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c + 1 < n; ++c)
            bits.push_back(board.Section({c, r}) != board.Section({c + 1, r}));
    pack(bits);
    bits.clear();
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c < n; ++c)
            bits.push_back(board.Section({c, r}) != board.Section({c, r + 1}));
    pack(bits);
    const std::string side = std::to_string(n);
    result.text = "https://puzz.link/p?starbattle/" + side + "/" + side + "/1/" + borders;
    return result;
}

WriteResult WritePzprv3(const Board& board, const Marks& marks)
{
    const int n = board.Side();
    WriteResult result;
    if (const int count = SectionCount(board); count != n) {
        result.problem = sectionCountProblem(count, n);
        return result;
    }
    const Board numbered = NumberedByAppearance(board);
    const std::string side = std::to_string(n);
    std::string& out = result.text;
    out = "pzprv3\nstarbattle\n" + side + "\n" + side + "\n1\n" + side + "\n";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            out += std::to_string(numbered.Section({c, r})) + " ";
        out += "\n";
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            out += marks.stars.Has({c, r}) ? "# " : marks.crosses.Has({c, r}) ? "+ " : ". ";
        out += "\n";
    }
    return result;
}

} // namespace engine
