// What the commands of morvane-cases share, in plain C++ on the engine alone, so that the
// executable runs them without Qt; what needs the case file is the case module's (casefileparts.h).
#pragma once

#include "cli/casetool.h"

#include "engine/board.h"
#include "engine/formats.h"
#include "engine/logic.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace casetool {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Never an exit status: the command needs the case module, which runs it again from the start.
// Every part of a command that needs the module comes before the command has done anything a
// second run would see (standard input read, output written).
constexpr int kNeedsCaseModule = -1;

// The tool's failures: a message for standard error and the exit status.
struct Failure
{
    int status;
    std::string message;
};

// What a command gives back; a long solution list goes out on its way instead.
struct ToolResult
{
    int status = kExitOk;
    std::string out;
    std::string err;
    bool stored = false; // the case file was changed
};

// The command line split into words and the options it allows.
struct Arguments
{
    std::vector<std::string> words;
    bool json = false;
    std::optional<std::string> seed, name, title;
    // export's
    std::optional<std::string> format, size, out;
    bool solution = false, colour = false, letters = false;
    std::optional<std::string> grade;              // generate --grade, check --max-grade
    std::optional<std::string> limit;              // solve --limit
    std::optional<std::string> stars;              // generate --stars
    std::optional<std::string> minScore, maxScore; // generate --min-score, --max-score
};

// cli/casetool.cpp: every command line, answered; kNeedsCaseModule where the executable runs it.
ToolResult RunCommand(const std::vector<std::string>& args, const ToolOutput& out);
// Writes a result as RunCaseTool does and gives its exit status.
int Report(const ToolResult& result, const ToolOutput& out, const ToolOutput& err, bool* stored);
// What check says of a board beyond what was read: its solutions, its grade where asked (the
// board's, where it has one solution and a maximum is given), its sections; empty when there is
// nothing to say.
std::string CheckVerdict(const engine::Board& board, const std::optional<engine::Grade>& maxGrade,
                         engine::Uniqueness uniqueness, engine::Grade grade);

// cli/output.cpp: messages, failures and the forms of output.
// Names in messages are quoted up to this many characters.
constexpr int kQuotedAtMost = 80;
// A name or an argument (UTF-8) as a message quotes it: its first 80 characters, so that a
// refusal of a long one stays readable.
std::string quoted(const std::string& text);
Failure usageError(const std::string& message);
Failure fileError(const std::string& file, const std::string& why);
ToolResult fail(const Failure& f);
// A field of list's tab-separated lines, with tabs, line breaks and backslashes escaped.
std::string tsvField(const std::string& text);
std::string jsonString(const std::string& text);
// The UTF-8 text without the white space at its ends, the characters that Qt's trimmed takes
// off: a link pasted with them names the same board, under the same label.
std::string trimmed(std::string_view text);
// Collects text into a buffer that is reused, handing it on whenever it fills: a list of half
// a million lines is written in a few large pieces from memory that stays in the cache, by a
// thread of its own while the next piece fills. `out` is called from one thread at a time, in
// order, and never after the destructor.
class Chunks
{
  public:
    explicit Chunks(const ToolOutput& out);
    ~Chunks();

    void Add(std::string_view text);
    // Room for `size` bytes at the end, to be written at once. Precondition: size <= 256 KiB.
    // Inline: solve takes room for each of half a million lines.
    char* Reserve(size_t size)
    {
        if (m_used + size > kSize)
            handOn();
        char* at = m_buffer.data() + m_used;
        m_used += size;
        return at;
    }
    // Gives back the last `size` bytes of the room reserved last, which were not written.
    void Unreserve(size_t size) { m_used -= size; }
    void Flush();

  private:
    static constexpr size_t kSize = 256 * 1024;
    void handOn();
    void write(std::string_view text);
    void writeHandedOn();

    const ToolOutput& m_out;
    std::vector<char> m_buffer; // being filled
    size_t m_used = 0;
    // The writer, started by the first full buffer: it writes m_writing's first m_handedOn bytes.
    std::thread m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char> m_writing;
    size_t m_handedOn = 0;
    bool m_done = false;
    bool m_alone = false; // the writer could not be started
};

// cli/arguments.cpp: the command line.
// The help text of --help.
std::string UsageText();
// The first argument that is not valid UTF-8, as a failure that names its byte; or nothing.
std::optional<Failure> invalidUtf8Argument(const std::vector<std::string>& args);

// What a command takes besides its words, named at the call: parse(args, {.json = true}, a).
struct Accepts
{
    bool json = false;           // --json
    bool naming = false;         // --seed, --name and --title with their values
    bool exporting = false;      // export's --format, --size, -o, --solution, --colour, --letters
    const char* grade = nullptr; // this option ("--grade", "--max-grade") with its value
    bool limit = false;          // solve's --limit with its value
    bool stars = false;          // generate's --stars with its value
    bool scores = false;         // generate's --min-score and --max-score with their values
};
// Splits the command line into its words and the options that `accepts` allows; "-" is a word.
std::optional<Failure> parse(const std::vector<std::string>& args, const Accepts& accepts,
                             Arguments& out);

// The case that a command's words [FILE] NAME name, or the board SOURCE given in their place.
struct NamedCase
{
    std::string file; // the case file, or the source's file (empty for a link or "-")
    std::string name; // the case's name in the file's own spelling, or the source's label
    std::string title;
    engine::Board board;
    bool fromSource = false;
    engine::Marks marks; // a pzprv3 source's; a case holds none
};
// Reads it, or says why not. Precondition: one or two words. One word is a board SOURCE in
// place of the NAME where it is "-" or a link, or where the case file holds no such case and
// it names a board file (IsBoardFile); `name` is then the source's label and `title` the one
// that import would give it.
std::optional<Failure> openNamedCase(const std::vector<std::string>& words, const char* command,
                                     NamedCase& found);
// The board SOURCE of one word as openNamedCase gives it.
std::optional<Failure> OpenSource(const std::string& word, NamedCase& found);

// cli/reasoning.cpp: explain [FILE] NAME [--json], and the grades of list and check.
ToolResult ExplainCase(const std::vector<std::string>& args, const ToolOutput& out);
// The grades of many boards as GradeBoard gives each, with the number of solutions each has
// (counted to two): each distinct board graded once, on every processor of the machine, so that
// a long file of hard boards takes seconds, not minutes. With `scores`, each board's
// engine::ScoreOf too (0 for a board without a grade of the ladder).
std::vector<engine::Grade> GradeBoards(const std::vector<engine::Board>& boards,
                                       const std::vector<int>& solutions,
                                       std::vector<int>* scores = nullptr);
// The grade a --grade or --max-grade value names, Easy to Expert in any case, or why not.
std::optional<Failure> ParseGradeOption(const std::optional<std::string>& value,
                                        std::optional<engine::Grade>& grade);

// cli/importexport.cpp: boards given in place of a case, read for every side and star count
// the engine holds.
struct SourceBoard
{
    engine::ReadResult read;
    std::string file;  // the file read; empty for a link or standard input
    std::string label; // how output names it: the link, the file, or "standard input"
    std::string title; // the title that import gives it
};
// Whether the word is a source by its form alone: "-" (standard input) or a link.
bool IsSourceWord(const std::string& word);
// Whether the file's text is a board's (pzprv3 text, or a link), which no case file's is.
bool IsBoardFile(const std::string& path);
std::optional<Failure> ReadSource(const std::string& source, SourceBoard& out);

// cli/importexport.cpp: export [FILE] NAME ..., and the formats' help.
// The help's lines of import and export, from the formats they read and write.
std::string ImportExportUsage();
ToolResult ExportCase(const std::vector<std::string>& args, const ToolOutput& out);

struct FormatRow;
// export's command line, checked: the options, the format, the picture's size.
struct ExportRequest
{
    Arguments args;
    const FormatRow* format = nullptr;
    int pixels = 0;
};
// The case to export with what it shows: the solution's stars where --solution asks for them.
struct ExportedCase
{
    NamedCase found;
    engine::Marks marks;
};
std::optional<Failure> OpenExported(const ExportRequest& request, ExportedCase& exported);
// The bytes of a text format (link, pzprv3), or why the board cannot be written in it.
// Precondition: the format is no picture (IsPicture).
std::optional<std::string> TextOf(const ExportRequest& request, const ExportedCase& exported,
                                  std::string& bytes);
// Whether the format is a picture (SVG when `svg` is set, else PNG), which Qt Gui draws.
bool IsPicture(const FormatRow& format, bool* svg = nullptr);
// A format's refusal of the case, as export reports it.
Failure RefusedExport(const ExportedCase& exported, const std::string& why);

// cli/modules.cpp: the executable's own folder, and a module of the tool: beside the
// executable in the build tree, else where an install puts it (lib/morvane under the prefix).
// Empty when neither holds it.
std::string ExecutableFolder();
std::string ModuleFile(const char* name);

// The case module's parts (cli/casefileparts.h), each kNeedsCaseModule in the executable.
ToolResult ListCases(const std::vector<std::string>& args);
// check FILE, where FILE is no board: the cases of the file.
ToolResult CheckCaseFile(const std::vector<std::string>& args);
ToolResult GenerateCase(const std::vector<std::string>& args);
ToolResult ImportCase(const std::vector<std::string>& args);
// The stored case that words [FILE] NAME name (or, failing that, the board file of one word).
std::optional<Failure> OpenStoredCase(const std::vector<std::string>& words, const char* command,
                                      NamedCase& found);
// export of a picture, or to the file OUT.
ToolResult ExportWritten(const ExportRequest& request, const ToolOutput& out);

} // namespace casetool
