// morvane-cases import and export: boards from links and pzprv3 files into the case file, as
// generate stores its boards, and cases out as links, pzprv3 text or pictures to print.
#include "cli/casetoolparts.h"
#include "sharing/sharedboards.h"

#include "engine/formats.h"
#include "engine/search.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <cstdio>
#include <optional>

namespace casetool {

namespace {

// Far more than any board's text; a larger source is no board.
constexpr qint64 kLargestSource = 1024 * 1024;
// Used for pictures when --size is not given.
constexpr int kDefaultPixels = 480;
constexpr int kFewestPixels = 16;
constexpr int kMostPixels = 4096; // 64 MB of image

// Any http or https address counts, whatever its site, so a foreign link is handed to the board
// reader and refused there, not looked up as a file. The bare "puzz.link/" form covers an address
// copied without its scheme.
bool looksLikeLink(const std::string& source)
{
    const QString s = QString::fromStdString(source).trimmed();
    return s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("puzz.link/"), Qt::CaseInsensitive);
}

// Appends to `text`, so the caller passes it in empty.
std::optional<Failure> readStandardInput(std::string& text)
{
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, got);
        // Checked after each piece and not at the end, so an endless input is given up once it
        // exceeds the limit by at most one buffer.
        if (static_cast<qint64>(text.size()) > kLargestSource)
            return Failure{kExitUsage, "morvane-cases: standard input: too large to be a board\n"};
    }
    // fread gives 0 both at the end of the input and on an error, and only ferror tells them
    // apart. Without this, a half-read board would be passed on as if it were whole.
    if (std::ferror(stdin))
        return Failure{kExitUsage, "morvane-cases: standard input cannot be read\n"};
    return std::nullopt;
}

std::optional<Failure> readSourceFile(const QString& path, std::string& text)
{
    const QFileInfo info(path);
    // Whatever looksLikeLink turns down arrives here as a path, so a mistyped link ends in this
    // message too. That is why it speaks of links.
    if (!info.exists())
        return fileError(path, "no such file, and no puzz.link link");
    if (info.isDir())
        return fileError(path, "is a folder, not a board");
    // Refuses a large ordinary file before any of it is read. The check after the read covers
    // sources whose size is not known beforehand.
    if (info.size() > kLargestSource)
        return fileError(path, "too large to be a board");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(path, "cannot be read");
    // A FIFO or a device has no size to look at first.
    const QByteArray bytes = file.read(kLargestSource + 1);
    // One byte more than the limit was asked for, so a source of exactly 1048576 bytes passes, and
    // one that is longer shows itself by the extra byte.
    if (bytes.size() > kLargestSource)
        return fileError(path, "too large to be a board");
    text = bytes.toStdString();
    return std::nullopt;
}

// Writes `bytes` to OUT whole or not at all, or to standard output without -o or with "-o -".
std::optional<Failure> writeOut(const Arguments& a, const QString& caseFile,
                                const QByteArray& bytes, const ToolOutput& out)
{
    // Standard output goes through the caller's `out`, and none of the file checks below apply to
    // it.
    if (!a.out || *a.out == "-") {
        out(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return std::nullopt;
    }
    const QString path = QString::fromStdString(*a.out);
    const QFileInfo target(path), cases(caseFile);
    // Canonical paths resolve links and relative parts, so the case file is recognised under
    // another spelling too. Both files must exist first, because Qt gives an empty canonical path
    // for a missing file and two empty paths would count as equal.
    if (target.exists() && cases.exists() && target.canonicalFilePath() == cases.canonicalFilePath())
        return fileError(path, "is the case file itself; choose another OUT");
    if (target.isDir())
        return fileError(path, "is a folder; OUT names the file to write");
    // A temporary file beside OUT, renamed over it: a failed write leaves OUT as it was, and a
    // link at OUT is replaced, not written through.
    QSaveFile file(path);
    // commit does the renaming and is reached only after a complete write. When the write falls
    // short, the QSaveFile is destroyed uncommitted and its temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fileError(path, "cannot be written");
    return std::nullopt;
}

} // namespace

ToolResult ImportCase(const std::vector<std::string>& args)
{
    Arguments a;
    if (auto f = parse(args, false, true, a))
        return fail(*f);
    // The shared parser also reads options meant for other commands, so import has to refuse this
    // one itself.
    if (a.seed)
        return fail(usageError("import takes no --seed"));
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("import takes SOURCE [--name NAME] [--title TITLE] [FILE]"));
    const std::string& source = a.words[0];
    std::string text;
    QString fromFile;
    // The order matters: "-" is standard input, then come links, and anything else is a path. A
    // file actually named "-" can be given as "./-".
    if (source == "-") {
        if (auto f = readStandardInput(text))
            return fail(*f);
    } else if (looksLikeLink(source)) {
        text = source;
    } else {
        fromFile = QString::fromStdString(source);
        if (auto f = readSourceFile(fromFile, text))
            return fail(*f);
    }
    // The format is found from the text, not from where it came, so a file or standard input may
    // hold a link as well as pzprv3 text.
    const engine::ReadResult read = engine::ReadBoardText(text);
    if (read.problem.error != engine::FormatError::None) {
        // `fromFile` is empty for links and standard input, so only problems in a file are
        // prefixed with a path.
        const std::string where = fromFile.isEmpty() ? std::string() : utf8(fromFile) + ": ";
        return fail({kExitUsage,
                     "morvane-cases: " + where + utf8(FormatProblemText(read.problem)) + "\n"});
    }
    // The title given with --title comes first, then the file's name for pzprv3 text read from a
    // file, then the general title for the format. A link stored in a file therefore keeps the
    // general title.
    QString title = ImportedTitle(read.format);
    if (a.title)
        title = QString::fromStdString(*a.title);
    else if (read.format == engine::BoardFormat::Pzprv3 && !fromFile.isEmpty())
        title = QStringLiteral("Imported from %1").arg(QFileInfo(fromFile).fileName());
    return StoreNewCase(a, CaseOfBoard(read.board, title), QStringLiteral("Imported"), 1);
}

ToolResult ExportCase(const std::vector<std::string>& args, const ToolOutput& out)
{
    Arguments a;
    if (auto f = parse(args, false, false, a, true))
        return fail(*f);
    if (a.words.empty() || a.words.size() > 2)
        return fail(usageError("export takes [FILE] NAME --format link|pzprv3|svg|png "
                               "[--solution] [--colour] [--letters] [--size PIXELS] [-o OUT]"));
    if (!a.format)
        return fail(usageError("export needs --format link, pzprv3, svg or png"));
    const std::string& format = *a.format;
    if (format != "link" && format != "pzprv3" && format != "svg" && format != "png")
        return fail(usageError("the format must be link, pzprv3, svg or png, not '" + format + "'"));
    const bool picture = format == "svg" || format == "png";
    if (!picture && (a.colour || a.letters || a.size))
        return fail(usageError("--colour, --letters and --size are for the svg and png formats"));
    if (format == "link" && a.solution)
        return fail(usageError("a link holds no stars; --solution is for pzprv3, svg and png"));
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
    const QString& file = found.file;
    const QString& name = found.name;
    const StoredCase& stored = found.stored;
    const engine::Board board = CaseBook::BoardOf(stored);

    engine::Marks marks;
    if (a.solution) {
        switch (engine::SolutionUniqueness(board)) {
        case engine::Uniqueness::None:
            return fail({kExitFailed, "morvane-cases: \"" + utf8(name) +
                                          "\" has no solution to draw\n"});
        case engine::Uniqueness::Several:
            return fail({kExitFailed,
                         "morvane-cases: \"" + utf8(name) +
                             "\" has more than one solution; --solution draws only the one\n"});
        case engine::Uniqueness::One:
            break;
        }
        engine::ForEachSolution(board, [&](const engine::Solution& s) {
            marks.stars = engine::StarsOf(s);
            return false;
        });
    }

    QByteArray bytes;
    if (picture) {
        PictureJob job;
        job.board = board;
        job.svg = format == "svg";
        job.colour = a.colour;
        job.letters = a.letters;
        job.stars = marks.stars;
        job.pixels = pixels;
        job.title = stored.Title;
        if (auto f = DrawPicture(job, bytes))
            return fail(*f);
    } else {
        const engine::WriteResult written =
            format == "link" ? engine::WriteLink(board) : engine::WritePzprv3(board, marks);
        if (written.problem.error != engine::FormatError::None)
            return fail({kExitUsage, "morvane-cases: \"" + utf8(name) + "\": " +
                                         utf8(FormatProblemText(written.problem)) + "\n"});
        bytes = QByteArray::fromStdString(written.text + (format == "link" ? "\n" : ""));
    }
    if (auto f = writeOut(a, file, bytes, out))
        return fail(*f);
    return {};
}

} // namespace casetool
