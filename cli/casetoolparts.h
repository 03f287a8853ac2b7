// What the commands of morvane-cases share: failures, results, options, and finding, reading and
// storing a case, so that every command names, refuses and stores cases alike.
#pragma once

#include "casestore/casebook.h"
#include "casestore/storedcase.h"
#include "cli/casetool.h"
#include "cli/picturejob.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"
#include "engine/formats.h"
#include "engine/logic.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace casetool {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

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
    std::optional<std::string> grade; // generate --grade, check --max-grade
    std::optional<std::string> limit; // solve --limit
    std::optional<std::string> stars; // generate --stars
};

// cli/output.cpp: messages, failures and the forms of output.
// Names in messages are quoted up to this many characters.
constexpr qsizetype kQuotedAtMost = 80;
std::string utf8(const QString& text);
// A name or an argument as a message quotes it: its first 80 characters, so that a refusal of
// a long one stays readable.
std::string quoted(const std::string& text);
std::string quoted(const QString& text);
Failure usageError(const std::string& message);
Failure fileError(const QString& file, const std::string& why);
ToolResult fail(const Failure& f);
// A field of list's tab-separated lines, with tabs, line breaks and backslashes escaped.
std::string tsvField(const QString& text);
// A damaged case's findings in one line, as check and list --json give them.
QString damageText(const QStringList& damage);
std::string jsonString(const std::string& text);
// Collects text into a buffer that is reused, handing it on whenever it fills: a list of half
// a million lines is written in a few large pieces from memory that stays in the cache.
class Chunks
{
  public:
    explicit Chunks(const ToolOutput& out);
    ~Chunks();

    void Add(std::string_view text);
    // Room for `size` bytes at the end, to be written at once. Precondition: size <= 256 KiB.
    char* Reserve(size_t size);
    // Gives back the last `size` bytes of the room reserved last, which were not written.
    void Unreserve(size_t size) { m_used -= size; }
    void Flush();

  private:
    static constexpr size_t kSize = 256 * 1024;
    const ToolOutput& m_out;
    std::vector<char> m_buffer;
    size_t m_used = 0;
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
};
// Splits the command line into its words and the options that `accepts` allows; "-" is a word.
std::optional<Failure> parse(const std::vector<std::string>& args, const Accepts& accepts,
                             Arguments& out);
// Word `at`, or the window's case file when there is none.
QString fileArgument(const std::vector<std::string>& words, size_t at);

// cli/casefiles.cpp: the case files, read and stored.
// A case file as the tool reads it: whole, every section, not only the ones the window's list
// holds, so that no command misses a case (or overwrites one) that the list leaves out.
struct CaseFile
{
    QString path;
    std::unique_ptr<casestore::CaseBook> book;
    QStringList names;    // every case, in file order
    qsizetype listed = 0; // how many of them the window's drop-down shows, the first ones
};
// Reads the case file at `path`; for Access::Update under the save's lock, which is held until
// the IniFile's UpdateFile (or its end). A missing file is an error unless `missingIsFine`.
// `role` follows the reason, to say which argument the file came from where that is not plain.
std::optional<Failure> readCaseFile(const QString& path, inifile::IniFile::Access access,
                                    bool missingIsFine, CaseFile& out,
                                    const std::string& role = {});
// Why a case file cannot be read, or nothing when it can: only a file that is there counts.
std::optional<Failure> readable(const QString& file, const std::string& role = {});
// The stored case of that name in the file's own spelling, or why there is none.
std::optional<Failure> findCase(casestore::CaseBook& book, const QString& file,
                                const QString& wanted, QString& found);

// The case that a command's words [FILE] NAME name: its file, its name in the file's own
// spelling, and the case as the window loads it.
struct NamedCase
{
    QString file;
    QString name;
    casestore::StoredCase stored;
    engine::Board board; // the stored case's, or the source's
    bool fromSource = false;
    engine::Marks marks; // a pzprv3 source's; a case holds none
};
// Reads it, or says why not. Precondition: one or two words. One word is a board SOURCE in
// place of the NAME where it is "-" or a link, or where the case file holds no such case and
// it names a board file (IsBoardFile); `name` is then the source's label and `stored` holds
// only the title that import would give it.
std::optional<Failure> openNamedCase(const std::vector<std::string>& words, const char* command,
                                     NamedCase& found);

// Appends `stored` under --name, else under `base`, "`base` 2" ... whichever the file has not
// got, to the FILE that is word `fileWord` (or the window's case file when there is a name and
// no such word); refuses what the window's save refuses. With neither a name nor that word it
// prints the case as an INI section named `base`.
ToolResult StoreNewCase(const Arguments& a, const casestore::StoredCase& stored,
                        const QString& base, size_t fileWord);

// cli/reasoning.cpp: explain [FILE] NAME [--json], and the grades of list and check.
ToolResult ExplainCase(const std::vector<std::string>& args);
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

// cli/pictures.cpp: the picture of `job`, drawn by the picture module, or why it cannot be.
std::optional<std::string> DrawPicture(const PictureJob& job, QByteArray& bytes,
                                       std::string& warning);

// cli/importexport.cpp: boards given in place of a case, read for every side and star count
// the engine holds.
struct SourceBoard
{
    engine::ReadResult read;
    QString file;      // the file read; empty for a link or standard input
    std::string label; // how output names it: the link, the file, or "standard input"
    QString title;     // the title that import gives it
};
// Whether the word is a source by its form alone: "-" (standard input) or a link.
bool IsSourceWord(const std::string& word);
// Whether the file's text is a board's (pzprv3 text, or a link), which no case file's is.
bool IsBoardFile(const QString& path);
std::optional<Failure> ReadSource(const std::string& source, SourceBoard& out);

// cli/importexport.cpp: import SOURCE ... and export [FILE] NAME ..., and the formats' help.
// The help's lines of import and export, from the formats they read and write.
std::string ImportExportUsage();
ToolResult ImportCase(const std::vector<std::string>& args);
ToolResult ExportCase(const std::vector<std::string>& args, const ToolOutput& out);

} // namespace casetool
