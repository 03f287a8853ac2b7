// puzz.link links and pzprv3 text, read into a board or a problem and written from a board.
#include "engine/formats.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kType = "starbattle";
constexpr int kBitsPerDigit = 5;

// A fixed set of characters, independent of the locale, and valid for negative char values, which
// std::isspace is not.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The result is a view into the same text, so it lasts only as long as that text does. Text of
// blanks alone becomes empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only. Other bytes stay as they are, which lets skipPrefix match the byte
// order mark exactly.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes `prefix` off the front of `text`, ignoring letter case; false when it is not there.
bool skipPrefix(std::string_view& text, std::string_view prefix)
{
    // `text` is shortened only after a complete match, so callers can try one prefix after another
    // on the same view.
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A plain decimal number of digits alone, at most kLongestNumber of them after leading zeros;
// -1 for anything else.
std::int64_t plainNumber(std::string_view text)
{
    if (text.empty())
        return -1;
    std::int64_t value = 0;
    int digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        if (value > 0 || c != '0')
            ++digits;
        if (digits > kLongestNumber)
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A puzzle type fit to be named in a message, or empty.
std::string printableName(std::string_view text)
{
    // The text comes from outside and ends up in a message, so long names, quotes, blanks and
    // control characters are all turned down.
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
    // Where char is signed, bytes above 127 are negative and fail the first test. Where it is
    // unsigned, they fail the second.
    if (c > ' ' && c < 127)
        return std::string(1, c);
    static const char hex[] = "0123456789abcdef";
    // Made unsigned so that the shift gives an index from 0 to 15: the byte 0xC3 is shown as
    // "\xc3".
    const auto u = static_cast<unsigned char>(c);
    return std::string("\\x") + hex[u >> 4] + hex[u & 15];
}

ReadResult refused(BoardFormat format, FormatProblem problem)
{
    ReadResult result;
    result.format = format;
    result.problem = std::move(problem);
    result.problem.format = format;
    return result;
}

// Sets only the kind of damage. Callers add the line, the counts or the character when they know
// them.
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
    // The size must be larger than the suffix, so a type that is nothing but "_edit" is not cut
    // down to an empty name.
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
FormatProblem sizeProblem(std::int64_t cols, std::int64_t rows, std::int64_t stars,
                          ReadLimits limits)
{
    FormatProblem p;
    p.cols = cols;
    p.rows = rows;
    if (stars < 1 || stars > limits.maxStarsPerUnit) {
        p.error = FormatError::StarCount;
        p.number = stars;
        p.expected = limits.maxStarsPerUnit;
    } else if (cols != rows) {
        p.error = FormatError::NotSquare;
    } else if (cols < 1 || cols > limits.maxSide) {
        p.error = FormatError::SideOutOfRange;
        p.expected = limits.maxSide;
    }
    return p;
}

// `count` is whatever the caller found: the number declared in the text, the sections in use or
// the pieces enclosed.
FormatProblem sectionCountProblem(int count, int side)
{
    FormatProblem p;
    p.error = FormatError::SectionCount;
    p.number = count;
    p.cols = side;
    p.rows = side;
    return p;
}

// The areas that the borders between cells enclose on an n x n board, as the editor finds its
// sections: `joined(a, b)` says whether two cells side by side lie in one area. They are
// numbered 0, 1, ... as they are met row after row (so in order of first appearance); the
// count is every area, also beyond the 256 that section numbers hold.
template <class Joined> std::pair<Board, int> areasOf(int n, const Joined& joined)
{
    Board board(n);
    std::bitset<kMaxBoardSide * kMaxBoardSide> seen;
    const auto index = [](Cell at) { return static_cast<size_t>(at.row * kMaxBoardSide + at.col); };
    std::vector<Cell> todo;
    int count = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            if (seen[index({c, r})])
                continue;
            const auto area = static_cast<std::uint8_t>(std::min(count++, 255));
            seen[index({c, r})] = true;
            todo.push_back({c, r});
            while (!todo.empty()) {
                const Cell at = todo.back();
                todo.pop_back();
                board.SetSection(at, area);
                for (const Cell next : {Cell{at.col + 1, at.row}, Cell{at.col - 1, at.row},
                                        Cell{at.col, at.row + 1}, Cell{at.col, at.row - 1}}) {
                    if (next.col < 0 || next.col >= n || next.row < 0 || next.row >= n ||
                        seen[index(next)] || !joined(at, next))
                        continue;
                    seen[index(next)] = true;
                    todo.push_back(next);
                }
            }
        }
    return {board, count};
}

// The board that `format`'s text gives, of `starsPerUnit`: refused unless its `count` areas are
// its N sections.
ReadResult sectionsRead(BoardFormat format, const Board& board, int count, int starsPerUnit)
{
    if (count != board.Side())
        return refused(format, sectionCountProblem(count, board.Side()));
    ReadResult result;
    result.format = format;
    result.board = board;
    result.board.SetStarsPerUnit(starsPerUnit);
    return result;
}

// Why a board cannot be written in `format`: not N sections, or a section in pieces, which
// the editor would read as sections of their own.
FormatProblem writeProblem(const Board& board, BoardFormat format)
{
    const int n = board.Side();
    FormatProblem p;
    p.format = format;
    if (const int count = SectionCount(board); count != n) {
        p = sectionCountProblem(count, n);
        p.format = format;
        return p;
    }
    const std::array<int, 256> pieces = SectionPieces(board);
    for (int s = 0; s < 256; ++s)
        if (pieces[static_cast<size_t>(s)] > 1) {
            p.error = FormatError::SectionInPieces;
            p.cols = p.rows = n; // N sections too, by which the refusal names this one
            p.section = s;
            p.number = pieces[static_cast<size_t>(s)];
            return p;
        }
    return p;
}

// Gives 0 to 31, with letters in either case, and -1 for anything else. The letters stop at "v"
// because that is digit 31.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char l = lower(c);
    if (l >= 'a' && l <= 'v')
        return l - 'a' + 10;
    return -1;
}

// Rounds up, since a partly filled digit still takes a character: 20 bits need 4 digits and 12
// bits need 3.
int digitsFor(int bits)
{
    return (bits + kBitsPerDigit - 1) / kBitsPerDigit;
}

// Splits text into its lines, without their line ends: LF, CRLF or a CR alone.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const size_t ending = text.substr(end, 2) == "\r\n" ? 2 : 1;
        text.remove_prefix(end + ending);
    }
    return lines;
}

// The words of a line, between blanks.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    // A run of blanks separates only once, and blanks at the ends give no empty words. The blank
    // that WritePzprv3 leaves after the last word of a row therefore does no harm.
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
    Board out(board.Side(), board.StarsPerUnit());
    for (int r = 0; r < board.Side(); ++r)
        for (int c = 0; c < board.Side(); ++c) {
            int& k = number[board.Section({c, r})];
            if (k < 0)
                k = next++;
            out.SetSection({c, r}, static_cast<std::uint8_t>(k));
        }
    return out;
}

namespace {

// The forms of link that the editor opens, each one row: where a link's puzzle part begins,
// after a scheme (https://, http:// or none) and before any "key=value&". The last row is the
// bare form, the puzzle part alone ("starbattle/6/6/1/...", "pzprv3/starbattle/..."), which
// starts a word of the text; another site's link is not read.
struct LinkForm
{
    std::string_view site; // empty for the bare form
};

constexpr LinkForm kLinkForms[] = {
    {"puzz.link/p?"},          // the site's own links
    {"puzz.link/p.html?"},     // its page by the file's name
    {"www.puzz.link/p?"},      // the site under www
    {"www.puzz.link/p.html?"}, //
    {"pzv.jp/p.html?"},        // the editor's getURL(), and the site it came from
    {"www.pzv.jp/p.html?"},    //
    {"pzv.jp/p?"},             //
    {""},                      // the puzzle part alone
};

constexpr std::string_view kSchemes[] = {"https://", "http://", ""};

// The type words that the bare form starts with; the site forms take any type, to name it.
constexpr std::string_view kTypeSuffixes[] = {"", "_edit", "_play"};

bool isAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWordChar(char c)
{
    return isAlnum(c) || c == '_';
}

// The characters a link is made of; any other (a blank, a line end, a quote, a bracket,
// anything outside ASCII) ends it.
bool isLinkChar(char c)
{
    return isAlnum(c) || std::string_view("-._~%!$&*+=:;,@/?#").find(c) != std::string_view::npos;
}

// "pzprv3", or "pzprv3.<version>" as the editor writes for some puzzles.
bool isPzprv3Word(std::string_view word)
{
    if (!skipPrefix(word, "pzprv3"))
        return false;
    if (word.empty())
        return true;
    if (word.front() != '.' || word.size() == 1)
        return false;
    for (const char c : word.substr(1))
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The editor's copy of a whole file as a link: "pzprv" and a version.
bool isFileType(std::string_view type)
{
    if (!skipPrefix(type, "pzprv"))
        return false;
    for (const char c : type)
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    return true;
}

// Whether `text` starts with a bare puzzle part Morvane reads: its type, then a slash.
bool startsBare(std::string_view text)
{
    // The type words are short; a look at the first few characters keeps a search through a
    // long text without slashes linear.
    const std::string_view start = text.substr(0, 32);
    const size_t slash = start.find('/');
    if (slash == std::string_view::npos)
        return false;
    const std::string_view type = start.substr(0, slash);
    if (isFileType(type))
        return true;
    for (const std::string_view suffix : kTypeSuffixes) {
        std::string_view rest = type;
        if (skipPrefix(rest, kType) && rest == suffix)
            return true;
    }
    return false;
}

// The first link in the text, from its puzzle part on, to the end of its characters and
// without the punctuation that ends a sentence or a clause; empty when there is none.
std::optional<std::string_view> findLink(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isLinkChar(text[i]))
            continue;
        std::optional<size_t> part;
        for (const LinkForm& form : kLinkForms) {
            if (form.site.empty()) {
                // Not inside another link: "example.org/p?starbattle/..." is no board of ours.
                const bool ownWord = i == 0 || !isLinkChar(text[i - 1]);
                if (ownWord && startsBare(text.substr(i)))
                    part = i;
                continue;
            }
            for (const std::string_view scheme : kSchemes) {
                std::string_view rest = text.substr(i);
                if (skipPrefix(rest, scheme) && skipPrefix(rest, form.site)) {
                    part = text.size() - rest.size();
                    break;
                }
            }
            if (part)
                break;
        }
        if (!part)
            continue;
        size_t end = *part;
        while (end < text.size() && isLinkChar(text[end]))
            ++end;
        std::string_view link = text.substr(*part, end - *part);
        while (!link.empty() &&
               std::string_view(".,;:!?").find(link.back()) != std::string_view::npos)
            link.remove_suffix(1);
        return link;
    }
    return std::nullopt;
}

// Leaves out each "key=value&" before the type, as the editor does ("type=player&").
std::string_view withoutQuery(std::string_view part)
{
    while (true) {
        size_t k = 0;
        while (k < part.size() && isWordChar(part[k]))
            ++k;
        if (k == 0 || k >= part.size() || part[k] != '=')
            return part;
        size_t v = k + 1;
        while (v < part.size() && isWordChar(part[v]))
            ++v;
        if (v == k + 1 || v >= part.size() || part[v] != '&')
            return part;
        part.remove_prefix(v + 1);
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char l = lower(c);
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// The editor's copy of a file: its lines percent-encoded between slashes.
ReadResult readFileLink(std::string_view part, ReadLimits limits)
{
    std::string text;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '/') {
            text += '\n';
        } else if (part[i] != '%') {
            text += part[i];
        } else {
            const int high = i + 2 < part.size() ? hexValue(part[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(part[i + 2]) : -1;
            if (low < 0)
                return refused(BoardFormat::Link, malformed(Malformed::LinkEscape));
            text += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    ReadResult result = ReadPzprv3(text, limits);
    if (result.problem.error == FormatError::None)
        result.format = BoardFormat::Link;
    return result;
}

} // namespace

bool HoldsLink(std::string_view text)
{
    return findLink(text).has_value();
}

ReadResult ReadLink(std::string_view text, ReadLimits limits)
{
    constexpr BoardFormat kFormat = BoardFormat::Link;
    const std::optional<std::string_view> found = findLink(text);
    if (!found) {
        FormatProblem p;
        p.error = FormatError::Unrecognised;
        return refused(kFormat, p);
    }
    std::string_view rest = withoutQuery(*found);
    const size_t slash = rest.find('/');
    const std::string_view type = rest.substr(0, slash);
    if (isFileType(type))
        return readFileLink(rest, limits);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    std::string_view suffix = type;
    if (!skipPrefix(suffix, kType) || std::find(std::begin(kTypeSuffixes), std::end(kTypeSuffixes),
                                                suffix) == std::end(kTypeSuffixes))
        return refused(kFormat, otherPuzzle(type, Malformed::LinkParts));

    std::vector<std::string_view> parts;
    while (true) {
        const size_t end = rest.find('/');
        parts.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    if (parts.size() > 1 && parts.back().empty()) // a trailing slash, as the editor writes
        parts.pop_back();
    if (parts.size() == 3) // no borders at all: the editor reads none
        parts.emplace_back();
    if (parts.size() != 4)
        return refused(kFormat, malformed(Malformed::LinkParts));
    const std::int64_t cols = plainNumber(parts[0]);
    const std::int64_t rows = plainNumber(parts[1]);
    const std::int64_t stars = plainNumber(parts[2]);
    if (cols < 0 || rows < 0 || stars < 0)
        return refused(kFormat, malformed(Malformed::LinkNumber));
    if (FormatProblem p = sizeProblem(cols, rows, stars, limits); p.error != FormatError::None)
        return refused(kFormat, p);

    const int n = static_cast<int>(cols);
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
    // The first list holds the borders between columns, row after row; the second those
    // between rows.
    const auto [board, count] = areasOf(n, [&](Cell a, Cell b) {
        if (a.row == b.row)
            return bit(0, a.row * (n - 1) + std::min(a.col, b.col)) == 0;
        return bit(1, std::min(a.row, b.row) * n + a.col) == 0;
    });
    return sectionsRead(kFormat, board, count, static_cast<int>(stars));
}

ReadResult ReadPzprv3(std::string_view text, ReadLimits limits)
{
    constexpr BoardFormat kFormat = BoardFormat::Pzprv3;
    const std::vector<std::string_view> lines = linesOf(withoutByteOrderMark(text));
    const auto ended = [&](int line) {
        FormatProblem p = malformed(Malformed::Pzprv3Ended);
        p.line = line;
        return refused(kFormat, p);
    };
    if (lines.empty() || !isPzprv3Word(trimmed(lines[0]))) {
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
    std::int64_t numbers[3]; // rows, columns, stars: lines 3 to 5
    for (int k = 0; k < 3; ++k) {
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
    // Line 6 counts the sections; the editor takes them from the numbers, and so does this.
    if (lines.size() <= 5)
        return ended(6);
    const std::int64_t rows = numbers[0], cols = numbers[1], stars = numbers[2];
    if (FormatProblem p = sizeProblem(cols, rows, stars, limits); p.error != FormatError::None)
        return refused(kFormat, p);
    const int n = static_cast<int>(cols);

    // The section numbers as the editor compares them: as words.
    std::vector<std::vector<std::string_view>> numbered;
    for (int r = 0; r < n; ++r) {
        const size_t at = static_cast<size_t>(6 + r);
        if (lines.size() <= at)
            return ended(7 + r);
        numbered.push_back(wordsOf(lines[at]));
        if (static_cast<int>(numbered.back().size()) != n) {
            FormatProblem p = malformed(Malformed::Pzprv3Sections);
            p.line = 7 + r;
            p.expected = n;
            return refused(kFormat, p);
        }
    }
    const auto word = [&](Cell at) {
        return numbered[static_cast<size_t>(at.row)][static_cast<size_t>(at.col)];
    };
    const auto [board, count] = areasOf(n, [&](Cell a, Cell b) { return word(a) == word(b); });
    ReadResult result = sectionsRead(kFormat, board, count, static_cast<int>(stars));
    if (result.problem.error != FormatError::None)
        return result;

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
    const std::string_view start = trimmed(withoutByteOrderMark(text));
    size_t end = 0;
    while (end < start.size() && !isBlank(start[end]))
        ++end;
    return isPzprv3Word(start.substr(0, end)) ? BoardFormat::Pzprv3 : BoardFormat::Link;
}

ReadResult ReadBoardText(std::string_view text, ReadLimits limits)
{
    return TextFormatOf(text) == BoardFormat::Pzprv3 ? ReadPzprv3(text, limits)
                                                     : ReadLink(text, limits);
}

WriteResult WriteLink(const Board& board)
{
    const int n = board.Side();
    WriteResult result;
    if (result.problem = writeProblem(board, BoardFormat::Link);
        result.problem.error != FormatError::None)
        return result;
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
    result.text = "https://puzz.link/p?starbattle/" + side + "/" + side + "/" +
                  std::to_string(board.StarsPerUnit()) + "/" + borders;
    // The editor ends a link that would end in a slash with one more, so that a link shortener
    // keeps it whole: a 1 x 1 board's borders are empty.
    if (!isAlnum(result.text.back()))
        result.text += '/';
    return result;
}

WriteResult WritePzprv3(const Board& board, const Marks& marks)
{
    const int n = board.Side();
    WriteResult result;
    if (result.problem = writeProblem(board, BoardFormat::Pzprv3);
        result.problem.error != FormatError::None)
        return result;
    const Board numbered = NumberedByAppearance(board);
    const std::string side = std::to_string(n);
    std::string& out = result.text;
    out = "pzprv3\nstarbattle\n" + side + "\n" + side + "\n" +
          std::to_string(board.StarsPerUnit()) + "\n" + side + "\n";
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
