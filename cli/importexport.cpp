// Boards given in place of a case, read from a link, a file or standard input, and export, with
// kFormats, one row per format, which the help, the checks, the reading and the writing read.
#include "cli/casetoolparts.h"
#include "sharing/boardtexts.h"

#include "engine/formats.h"
#include "engine/search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

using sharing::FormatProblemSentence;

namespace casetool {

// A text format's bytes of the case, or why the board cannot be written in it.
using TextWriter = std::optional<std::string> (*)(const ExportedCase& exported, std::string& bytes);

struct FormatRow
{
    std::string_view name;   // --format NAME
    std::string_view noun;   // what it is, in a refusal
    std::string_view writes; // how export writes the case, in the help
    std::string_view reads;  // what import reads it from, in the help; empty: not read
    engine::ReadResult (*read)(std::string_view text, engine::ReadLimits limits); // or null
    engine::BoardFormat readsAs; // the text that `read` takes, as the engine tells it
    unsigned takes;              // the bits of the options it takes
    TextWriter text;             // null for a picture, which the case module draws
    bool svg = false;            // a picture's kind: SVG, else PNG
};

namespace {

// Far more than any board's text; a larger source is no board.
constexpr size_t kLargestSource = 1024 * 1024;
constexpr int kDefaultPixels = 480;
constexpr int kFewestPixels = 16;
constexpr int kMostPixels = 4096; // 64 MB of image

// SOURCE is a link when it holds one, as the window's Ctrl+V finds it in pasted text, and
// names no file.
bool isLink(const std::string& source)
{
    struct stat there;
    return engine::HoldsLink(source) && ::stat(source.c_str(), &there) != 0;
}

std::optional<Failure> readStandardInput(std::string& text)
{
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, got);
        if (text.size() > kLargestSource)
            return Failure{kExitUsage, "morvane-cases: standard input: too large to be a board\n"};
    }
    if (std::ferror(stdin))
        return Failure{kExitUsage, "morvane-cases: standard input cannot be read\n"};
    return std::nullopt;
}

std::optional<Failure> readSourceFile(const std::string& path, std::string& text)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return fileError(path, "no such file, and no puzz.link link");
    if (S_ISDIR(info.st_mode))
        return fileError(path, "is a folder, not a board");
    if (info.st_size > static_cast<off_t>(kLargestSource))
        return fileError(path, "too large to be a board");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fileError(path, "cannot be read");
    // A FIFO or a device has no size to look at first.
    text.clear();
    char buffer[64 * 1024];
    bool read = true;
    while (text.size() <= kLargestSource) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            read = got == 0;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    if (!read)
        return fileError(path, "cannot be read");
    if (text.size() > kLargestSource)
        return fileError(path, "too large to be a board");
    return std::nullopt;
}

// The options of export that suit only some formats.
enum class Option
{
    Solution,
    Colour,
    Letters,
    Size,
};

struct OptionRow
{
    Option option;
    std::string_view flag;
    std::string_view value; // the value's name in the help, or empty for a flag
    std::string_view help;  // the help's words for it, or empty
    // The refusal where a format does not take it: {format} is the format's noun, {options}
    // every option of the same refusal, {takers} the formats that take it.
    std::string_view refusal;
};

constexpr OptionRow kOptions[] = {
    {Option::Solution, "--solution", "", "--solution adds its one solution",
     "{format} holds no stars; {options} is for {takers}"},
    {Option::Colour, "--colour", "", "", "{options} are for the {takers} formats"},
    {Option::Letters, "--letters", "", "", "{options} are for the {takers} formats"},
    {Option::Size, "--size", "PIXELS", "", "{options} are for the {takers} formats"},
};

constexpr unsigned bit(Option option)
{
    return 1u << static_cast<unsigned>(option);
}

bool given(const Arguments& a, Option option)
{
    switch (option) {
    case Option::Solution:
        return a.solution;
    case Option::Colour:
        return a.colour;
    case Option::Letters:
        return a.letters;
    case Option::Size:
        return a.size.has_value();
    }
    return false;
}

std::optional<std::string> textFormat(const engine::WriteResult& written, std::string& bytes,
                                      std::string_view ending)
{
    if (written.problem.error != engine::FormatError::None)
        return FormatProblemSentence(written.problem);
    bytes = written.text;
    bytes.append(ending);
    return std::nullopt;
}

constexpr unsigned kPictureOptions =
    bit(Option::Solution) | bit(Option::Colour) | bit(Option::Letters) | bit(Option::Size);

const FormatRow kFormats[] = {
    {"link", "a link", "as a link", "a puzz.link link", engine::ReadLink, engine::BoardFormat::Link,
     0,
     [](const ExportedCase& exported, std::string& bytes) {
         return textFormat(engine::WriteLink(exported.found.board), bytes, "\n");
     }},
    {"pzprv3", "pzprv3 text", "as pzprv3 text", "a pzprv3 file", engine::ReadPzprv3,
     engine::BoardFormat::Pzprv3, bit(Option::Solution),
     [](const ExportedCase& exported, std::string& bytes) {
         return textFormat(engine::WritePzprv3(exported.found.board, exported.marks), bytes, "");
     }},
    {"svg",
     "an SVG picture",
     "as a picture to print",
     "",
     nullptr,
     {},
     kPictureOptions,
     nullptr,
     true},
    {"png",
     "a PNG picture",
     "as a picture to print",
     "",
     nullptr,
     {},
     kPictureOptions,
     nullptr,
     false},
};

bool takes(const FormatRow& format, Option option)
{
    return (format.takes & bit(option)) != 0;
}

// "a, b and c", or "a, b or c".
std::string listed(const std::vector<std::string_view>& items, std::string_view last)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && i + 1 == items.size())
            out.append(" ").append(last).append(" ");
        else if (i > 0)
            out.append(", ");
        out.append(items[i]);
    }
    return out;
}

std::string formatNames()
{
    std::vector<std::string_view> names;
    for (const FormatRow& f : kFormats)
        names.push_back(f.name);
    return listed(names, "or");
}

const FormatRow* formatNamed(std::string_view name)
{
    for (const FormatRow& f : kFormats)
        if (f.name == name)
            return &f;
    return nullptr;
}

std::string replaced(std::string text, std::string_view field, const std::string& value)
{
    if (const size_t at = text.find(field); at != std::string::npos)
        text.replace(at, field.size(), value);
    return text;
}

// Why `format` refuses an option given, or nothing. The options that suit the fewest formats
// are named first: theirs is the narrower refusal.
std::optional<std::string> refusedOption(const FormatRow& format, const Arguments& a)
{
    std::vector<const OptionRow*> order;
    for (const OptionRow& o : kOptions)
        order.push_back(&o);
    const auto takers = [](const OptionRow* o) {
        std::vector<std::string_view> names;
        for (const FormatRow& f : kFormats)
            if (takes(f, o->option))
                names.push_back(f.name);
        return names;
    };
    std::stable_sort(order.begin(), order.end(), [&](const OptionRow* x, const OptionRow* y) {
        return takers(x).size() < takers(y).size();
    });
    for (const OptionRow* o : order) {
        if (!given(a, o->option) || takes(format, o->option))
            continue;
        std::vector<std::string_view> options;
        for (const OptionRow& same : kOptions)
            if (same.refusal == o->refusal)
                options.push_back(same.flag);
        std::string text(o->refusal);
        text = replaced(text, "{format}", std::string(format.noun));
        text = replaced(text, "{options}", listed(options, "and"));
        return replaced(text, "{takers}", listed(takers(o), "and"));
    }
    return std::nullopt;
}

// `words` on lines of at most 82 characters, the first indented by `first` spaces, the others
// by `indent`.
std::string wrapped(size_t first, size_t indent, const std::string& words)
{
    constexpr size_t kWidth = 82; // as the other lines of the help run
    std::string out, line(first, ' ');
    bool empty = true;
    for (size_t at = 0; at < words.size();) {
        const size_t end = std::min(words.find(' ', at), words.size());
        const std::string_view word(words.data() + at, end - at);
        if (!empty && line.size() + 1 + word.size() > kWidth) {
            out += line + "\n";
            line = std::string(indent, ' ');
            empty = true;
        }
        if (!empty)
            line.append(" ");
        line.append(word);
        empty = false;
        at = end + 1;
    }
    return out + line + "\n";
}

// export's arguments: the formats' names and the options, as the help and a refusal show them.
std::string exportSynopsis()
{
    std::string synopsis = "[FILE] NAME --format ";
    for (const FormatRow& f : kFormats)
        synopsis += std::string(f.name) + (&f == std::end(kFormats) - 1 ? "" : "|");
    for (const OptionRow& o : kOptions)
        synopsis +=
            " [" + std::string(o.flag) + (o.value.empty() ? "" : " ") + std::string(o.value) + "]";
    return synopsis + " [-o OUT]";
}

} // namespace

std::string ImportExportUsage()
{
    constexpr size_t kColumn = 27; // where the commands' descriptions start
    std::string sources;
    for (const FormatRow& f : kFormats)
        if (!f.reads.empty())
            sources += std::string(f.reads) + ", ";
    std::string usage = "  import SOURCE [--name NAME] [--title TITLE] [FILE]\n";
    usage += wrapped(kColumn, kColumn,
                     "reads a board from " + sources +
                         "or - for standard input, and stores it as generate does");

    std::vector<std::string_view> writes;
    for (const FormatRow& f : kFormats)
        if (std::find(writes.begin(), writes.end(), f.writes) == writes.end())
            writes.push_back(f.writes);
    std::string description = "writes the case " + listed(writes, "or");
    for (const OptionRow& o : kOptions)
        if (!o.help.empty())
            description += "; " + std::string(o.help);
    // The synopsis goes on under the command's name, the description in its column.
    usage += wrapped(2, 9, "export " + exportSynopsis());
    return usage + wrapped(kColumn, kColumn, description);
}

bool IsSourceWord(const std::string& word)
{
    return word == "-" || isLink(word);
}

bool IsBoardFile(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string text;
    if (readSourceFile(path, text))
        return false;
    if (engine::TextFormatOf(text) == engine::BoardFormat::Pzprv3)
        return true;
    // A link in a file without sections: a case file with a link in a title has its sections.
    if (!engine::HoldsLink(text))
        return false;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (trimmed(std::string_view(text).substr(at, end - at)).starts_with('['))
            return false;
        at = end + 1;
    }
    return true;
}

std::optional<Failure> ReadSource(const std::string& source, SourceBoard& out)
{
    std::string text;
    out.file.clear();
    if (source == "-") {
        if (auto f = readStandardInput(text))
            return f;
        out.label = "standard input";
    } else if (isLink(source)) {
        text = source;
        out.label = trimmed(source);
    } else {
        out.file = source;
        if (auto f = readSourceFile(out.file, text))
            return f;
        out.label = source;
    }
    // The engine tells which text it is, as it does for the window's Ctrl+V.
    const engine::BoardFormat kind = engine::TextFormatOf(text);
    const auto reader =
        std::find_if(std::begin(kFormats), std::end(kFormats),
                     [&](const FormatRow& f) { return f.read && f.readsAs == kind; });
    out.read = reader->read(text, engine::kEveryBoard);
    if (out.read.problem.error != engine::FormatError::None) {
        const std::string where = out.file.empty() ? std::string() : out.file + ": ";
        return Failure{kExitUsage,
                       "morvane-cases: " + where + FormatProblemSentence(out.read.problem) + "\n"};
    }
    out.title = sharing::ImportedTitleText(out.read.format);
    if (out.read.format == engine::BoardFormat::Pzprv3 && !out.file.empty())
        out.title = "Imported from " + out.file.substr(out.file.rfind('/') + 1);
    return std::nullopt;
}

std::optional<Failure> OpenSource(const std::string& word, NamedCase& found)
{
    SourceBoard source;
    if (auto f = ReadSource(word, source))
        return f;
    found.fromSource = true;
    found.file = source.file;
    found.name = source.label;
    found.title = source.title;
    found.board = source.read.board;
    found.marks = source.read.marks;
    return std::nullopt;
}

std::optional<Failure> openNamedCase(const std::vector<std::string>& words, const char* command,
                                     NamedCase& found)
{
    if (words.size() == 1 && IsSourceWord(words[0]))
        return OpenSource(words[0], found);
    return OpenStoredCase(words, command, found);
}

namespace {

// export's options and format checked, before any board is read.
std::optional<Failure> checkedExport(const std::vector<std::string>& args, ExportRequest& request)
{
    Arguments& a = request.args;
    if (auto f = parse(args, {.exporting = true}, a))
        return f;
    if (a.words.empty() || a.words.size() > 2)
        return usageError("export takes " + exportSynopsis());
    if (!a.format)
        return usageError("export needs --format " + formatNames());
    request.format = formatNamed(*a.format);
    if (!request.format)
        return usageError("the format must be " + formatNames() + ", not '" + *a.format + "'");
    if (auto refusal = refusedOption(*request.format, a))
        return usageError(*refusal);
    request.pixels = kDefaultPixels;
    if (a.size) {
        const std::string& s = *a.size;
        if (s.empty() ||
            std::from_chars(s.data(), s.data() + s.size(), request.pixels).ptr !=
                s.data() + s.size() ||
            request.pixels < kFewestPixels || request.pixels > kMostPixels)
            return usageError("--size must be a number of pixels from " +
                              std::to_string(kFewestPixels) + " to " + std::to_string(kMostPixels));
    }
    return std::nullopt;
}

} // namespace

std::optional<Failure> OpenExported(const ExportRequest& request, ExportedCase& exported)
{
    NamedCase& found = exported.found;
    if (auto f = openNamedCase(request.args.words, "export", found))
        return f;
    if (!request.args.solution)
        return std::nullopt;
    switch (engine::SolutionUniqueness(found.board)) {
    case engine::Uniqueness::None:
        return Failure{kExitFailed,
                       "morvane-cases: \"" + found.name + "\" has no solution to draw\n"};
    case engine::Uniqueness::Several:
        return Failure{kExitFailed,
                       "morvane-cases: \"" + found.name +
                           "\" has more than one solution; --solution draws only the one\n"};
    case engine::Uniqueness::One:
        break;
    }
    engine::ForEachSolutionStars(found.board, [&](const engine::Stars& stars) {
        exported.marks.stars = stars;
        return false;
    });
    return std::nullopt;
}

std::optional<std::string> TextOf(const ExportRequest& request, const ExportedCase& exported,
                                  std::string& bytes)
{
    return request.format->text(exported, bytes);
}

bool IsPicture(const FormatRow& format, bool* svg)
{
    if (svg)
        *svg = format.svg;
    return format.text == nullptr;
}

Failure RefusedExport(const ExportedCase& exported, const std::string& why)
{
    return {kExitUsage, "morvane-cases: \"" + exported.found.name + "\": " + why + "\n"};
}

ToolResult ExportCase(const std::vector<std::string>& args, const ToolOutput& out)
{
    ExportRequest request;
    if (auto f = checkedExport(args, request))
        return fail(*f);
    // A picture, and OUT a file, are written with Qt, by the case module: handed over before the
    // board is read, since standard input is read once.
    const std::optional<std::string>& to = request.args.out;
    if (IsPicture(*request.format) || (to && *to != "-"))
        return ExportWritten(request, out);
    ExportedCase exported;
    if (auto f = OpenExported(request, exported))
        return fail(*f);
    std::string bytes;
    if (const std::optional<std::string> refused = TextOf(request, exported, bytes))
        return fail(RefusedExport(exported, *refused));
    out(bytes);
    return {};
}

} // namespace casetool
