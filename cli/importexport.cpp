// morvane-cases import and export: boards from links and pzprv3 files into the case file, as
// generate stores its boards, and cases out as links, pzprv3 text or pictures to print. Each
// format is one row of kFormats, which the help, the checks and the writing read.
#include "cli/casetoolparts.h"
#include "sharing/sharedboards.h"

#include "inifile/filelock.h"

#include "engine/formats.h"
#include "engine/search.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

using casestore::CaseBook;
using sharing::CaseOfBoard;
using sharing::FormatProblemText;
using sharing::ImportedTitle;

namespace casetool {

namespace {

// Far more than any board's text; a larger source is no board.
constexpr qint64 kLargestSource = 1024 * 1024;
constexpr int kDefaultPixels = 480;
constexpr int kFewestPixels = 16;
constexpr int kMostPixels = 4096; // 64 MB of image

// SOURCE is a link when it holds one, as the window's Ctrl+V finds it in pasted text, and
// names no file.
bool isLink(const std::string& source)
{
    return engine::HoldsLink(source) && !QFileInfo::exists(QString::fromStdString(source));
}

std::optional<Failure> readStandardInput(std::string& text)
{
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, got);
        if (static_cast<qint64>(text.size()) > kLargestSource)
            return Failure{kExitUsage, "morvane-cases: standard input: too large to be a board\n"};
    }
    if (std::ferror(stdin))
        return Failure{kExitUsage, "morvane-cases: standard input cannot be read\n"};
    return std::nullopt;
}

std::optional<Failure> readSourceFile(const QString& path, std::string& text)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fileError(path, "no such file, and no puzz.link link");
    if (info.isDir())
        return fileError(path, "is a folder, not a board");
    if (info.size() > kLargestSource)
        return fileError(path, "too large to be a board");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(path, "cannot be read");
    // A FIFO or a device has no size to look at first.
    const QByteArray bytes = file.read(kLargestSource + 1);
    if (bytes.size() > kLargestSource)
        return fileError(path, "too large to be a board");
    text = bytes.toStdString();
    return std::nullopt;
}

// Writes all of `bytes` to the open descriptor; false with errno set when the system refuses.
bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO; // nothing taken, and no reason given
            return false;
        }
        done += wrote;
    }
    return true;
}

Failure unwritten(const QString& path, const QString& why)
{
    return fileError(path, "cannot be written. " + utf8(why));
}

// OUT as a stream: a device or a FIFO takes the bytes as any tool writes them, never a file
// renamed over it, which would put a plain file where the device was.
std::optional<Failure> writeStream(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unwritten(path, inifile::SystemReason(errno));
    const bool wrote = writeAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 && wrote)
        return unwritten(path, inifile::SystemReason(errno));
    if (!wrote)
        return unwritten(path, inifile::SystemReason(error));
    return std::nullopt;
}

// Writes `bytes` to OUT, or to standard output without -o or with "-o -". A regular file (or
// none yet) is written whole or not at all: a temporary file beside it, renamed over it. A link
// is followed, as a shell's redirection follows it: the file it names is written, the link
// stays. Standard output under any name (/dev/stdout, /proc/self/fd/1), a character device and
// a FIFO are written as streams.
std::optional<Failure> writeOut(const Arguments& a, const QString& caseFile, const char* fileRole,
                                const QByteArray& bytes, const ToolOutput& out)
{
    const auto toStandardOutput = [&] {
        out(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return std::nullopt;
    };
    if (!a.out || *a.out == "-")
        return toStandardOutput();
    const QString path = QString::fromStdString(*a.out);
    // What OUT is, through its links as the system follows them (also /proc's, which name a
    // pipe rather than a path).
    struct stat there, output;
    if (::stat(QFile::encodeName(path).constData(), &there) == 0) {
        if (::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == there.st_dev &&
            output.st_ino == there.st_ino)
            return toStandardOutput();
        if (S_ISCHR(there.st_mode) || S_ISFIFO(there.st_mode))
            return writeStream(path, bytes);
        if (S_ISDIR(there.st_mode))
            return fileError(path, "is a folder; OUT names the file to write");
        if (!S_ISREG(there.st_mode))
            return fileError(
                path, std::string(S_ISBLK(there.st_mode) ? "is a block device" : "is a socket") +
                          "; OUT names a file, a character device or a FIFO");
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(caseFile).canonicalFilePath())
            return fileError(path, std::string("is ") + fileRole + " itself; choose another OUT");
    }
    // The case file's rule, at the end of OUT's links: a folder or a file made read-only refuses
    // OUT even for root.
    if (const QString why = inifile::SaveRefusal(path); !why.isEmpty())
        return unwritten(path, why);
    QSaveFile file(inifile::SavedFile(path));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        QString why = file.errorString();
        if (!why.endsWith(u'.'))
            why += u'.';
        return unwritten(path, why);
    }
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

// What a format writes from: the case, its solution's stars where --solution asks for them.
struct ExportInput
{
    const engine::Board& board;
    const engine::Marks& marks;
    const Arguments& args;
    int pixels;
    const QString& title;
    std::string& warning; // what the picture is too small to show, for standard error
};

// The bytes of the case in a format, or why it cannot be written.
using Writer = std::optional<std::string> (*)(const ExportInput& in, QByteArray& bytes);

std::optional<std::string> textFormat(const engine::WriteResult& written, QByteArray& bytes,
                                      std::string_view ending)
{
    if (written.problem.error != engine::FormatError::None)
        return utf8(FormatProblemText(written.problem));
    bytes = QByteArray::fromStdString(written.text);
    bytes.append(ending.data(), static_cast<qsizetype>(ending.size()));
    return std::nullopt;
}

// Drawn by the picture module, the one part of the tool that loads Qt Gui.
std::optional<std::string> picture(const ExportInput& in, bool svg, QByteArray& bytes)
{
    PictureJob job;
    job.board = in.board;
    job.svg = svg;
    job.colour = in.args.colour;
    job.letters = in.args.letters;
    job.stars = in.marks.stars;
    job.pixels = in.pixels;
    job.title = in.title;
    return DrawPicture(job, bytes, in.warning);
}

struct FormatRow
{
    std::string_view name;   // --format NAME
    std::string_view noun;   // what it is, in a refusal
    std::string_view writes; // how export writes the case, in the help
    std::string_view reads;  // what import reads it from, in the help; empty: not read
    engine::ReadResult (*read)(std::string_view text, engine::ReadLimits limits); // or null
    engine::BoardFormat readsAs; // the text that `read` takes, as the engine tells it
    unsigned takes;              // the bits of the options it takes
    Writer write;
};

constexpr unsigned kPictureOptions =
    bit(Option::Solution) | bit(Option::Colour) | bit(Option::Letters) | bit(Option::Size);

const FormatRow kFormats[] = {
    {"link", "a link", "as a link", "a puzz.link link", engine::ReadLink, engine::BoardFormat::Link,
     0,
     [](const ExportInput& in, QByteArray& bytes) {
         return textFormat(engine::WriteLink(in.board), bytes, "\n");
     }},
    {"pzprv3", "pzprv3 text", "as pzprv3 text", "a pzprv3 file", engine::ReadPzprv3,
     engine::BoardFormat::Pzprv3, bit(Option::Solution),
     [](const ExportInput& in, QByteArray& bytes) {
         return textFormat(engine::WritePzprv3(in.board, in.marks), bytes, "");
     }},
    {"svg",
     "an SVG picture",
     "as a picture to print",
     "",
     nullptr,
     {},
     kPictureOptions,
     [](const ExportInput& in, QByteArray& bytes) { return picture(in, true, bytes); }},
    {"png",
     "a PNG picture",
     "as a picture to print",
     "",
     nullptr,
     {},
     kPictureOptions,
     [](const ExportInput& in, QByteArray& bytes) { return picture(in, false, bytes); }},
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

bool IsBoardFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    std::string text;
    if (readSourceFile(path, text))
        return false;
    if (engine::TextFormatOf(text) == engine::BoardFormat::Pzprv3)
        return true;
    // A link in a file without sections: a case file with a link in a title has its sections.
    if (!engine::HoldsLink(text))
        return false;
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    return std::none_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.trimmed().startsWith(QLatin1Char('['));
    });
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
        out.label = QString::fromStdString(source).trimmed().toStdString();
    } else {
        out.file = QString::fromStdString(source);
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
        const std::string where = out.file.isEmpty() ? std::string() : utf8(out.file) + ": ";
        return Failure{kExitUsage, "morvane-cases: " + where +
                                       utf8(FormatProblemText(out.read.problem)) + "\n"};
    }
    out.title = ImportedTitle(out.read.format);
    if (out.read.format == engine::BoardFormat::Pzprv3 && !out.file.isEmpty())
        out.title = QStringLiteral("Imported from %1").arg(QFileInfo(out.file).fileName());
    return std::nullopt;
}

ToolResult ImportCase(const std::vector<std::string>& args)
{
    Arguments a;
    if (auto f = parse(args, {.naming = true}, a))
        return fail(*f);
    if (a.seed)
        return fail(usageError("import takes no --seed"));
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("import takes SOURCE [--name NAME] [--title TITLE] [FILE]"));
    SourceBoard source;
    if (auto f = ReadSource(a.words[0], source))
        return fail(*f);
    const engine::Board& board = source.read.board;
    const std::string where = source.file.isEmpty() ? std::string() : utf8(source.file) + ": ";
    const std::string side = std::to_string(board.Side()) + " x " + std::to_string(board.Side());
    // What a case file cannot hold is refused rather than stored as something else.
    if (board.Side() > engine::kMaxSide)
        return fail({kExitUsage, "morvane-cases: " + where + "This board is " + side +
                                     "; a case file holds boards up to 10 x 10. solve, check, "
                                     "explain and export take it as it is, in place of a case "
                                     "name (morvane-cases solve SOURCE).\n"});
    if (board.StarsPerUnit() > 1 && !engine::SideHoldsStars(board.Side(), board.StarsPerUnit()))
        return fail({kExitUsage, "morvane-cases: " + where + "No " + side + " board holds " +
                                     std::to_string(board.StarsPerUnit()) +
                                     " stars per row, column and section without two touching, "
                                     "so a case file does not store it; solve, check, explain "
                                     "and export take it as it is.\n"});
    const QString title = a.title ? QString::fromStdString(*a.title) : source.title;
    return StoreNewCase(a, CaseOfBoard(board, title), QStringLiteral("Imported"), 1);
}

ToolResult ExportCase(const std::vector<std::string>& args, const ToolOutput& out)
{
    Arguments a;
    if (auto f = parse(args, {.exporting = true}, a))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("export takes " + exportSynopsis()));
    if (!a.format)
        return fail(usageError("export needs --format " + formatNames()));
    const FormatRow* format = formatNamed(*a.format);
    if (!format)
        return fail(
            usageError("the format must be " + formatNames() + ", not '" + *a.format + "'"));
    if (auto refusal = refusedOption(*format, a))
        return fail(usageError(*refusal));
    int pixels = kDefaultPixels;
    if (a.size) {
        const std::string& s = *a.size;
        if (s.empty() ||
            std::from_chars(s.data(), s.data() + s.size(), pixels).ptr != s.data() + s.size() ||
            pixels < kFewestPixels || pixels > kMostPixels)
            return fail(usageError("--size must be a number of pixels from " +
                                   std::to_string(kFewestPixels) + " to " +
                                   std::to_string(kMostPixels)));
    }

    NamedCase found;
    if (auto f = openNamedCase(a.words, "export", found))
        return fail(*f);
    const QString& name = found.name;
    const engine::Board& board = found.board;

    engine::Marks marks;
    if (a.solution) {
        switch (engine::SolutionUniqueness(board)) {
        case engine::Uniqueness::None:
            return fail(
                {kExitFailed, "morvane-cases: \"" + utf8(name) + "\" has no solution to draw\n"});
        case engine::Uniqueness::Several:
            return fail({kExitFailed,
                         "morvane-cases: \"" + utf8(name) +
                             "\" has more than one solution; --solution draws only the one\n"});
        case engine::Uniqueness::One:
            break;
        }
        engine::ForEachSolutionStars(board, [&](const engine::Stars& stars) {
            marks.stars = stars;
            return false;
        });
    }

    std::string warning;
    const ExportInput input{board, marks, a, pixels, found.stored.Title, warning};
    QByteArray bytes;
    if (const std::optional<std::string> refused = format->write(input, bytes))
        return fail({kExitUsage, "morvane-cases: \"" + utf8(name) + "\": " + *refused + "\n"});
    if (auto f = writeOut(a, found.file, found.fromSource ? "the board's file" : "the case file",
                          bytes, out))
        return fail(*f);
    // Written all the same: the picture is what was asked for, only too small to read.
    ToolResult result;
    if (!warning.empty())
        result.err = "morvane-cases: warning: \"" + utf8(name) + "\": " + warning + "\n";
    return result;
}

} // namespace casetool
