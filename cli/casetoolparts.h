// What the commands of morvane-cases share: failures, results, options, and finding, reading and
// storing a case, so that every command names, refuses and stores cases alike.
#pragma once

#include "cases/storedcase.h"
#include "cli/casetool.h"
#include "toolkit/textcodec.h"

#include "engine/board.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace toolkit {
class IniFile;
}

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
};

std::string utf8(const QString& text);
Failure usageError(const std::string& message);
Failure fileError(const QString& file, const std::string& why);
ToolResult fail(const Failure& f);

// Splits the command line: --json where allowJson, --seed, --name and --title where
// allowGenerate, export's options where allowExport; "-" is a word.
std::optional<Failure> parse(const std::vector<std::string>& args, bool allowJson,
                             bool allowGenerate, Arguments& out, bool allowExport = false);
// Why a case file cannot be read, or nothing when it can: only a file that is there counts.
// `role` follows the reason, to say which argument the file came from where that is not plain.
std::optional<Failure> readable(const QString& file, const std::string& role = {});
// Word `at`, or the window's case file when there is none.
QString fileArgument(const std::vector<std::string>& words, size_t at);
engine::Board boardOf(const StoredCase& stored);
// The stored case of that name in the file's own spelling, or why there is none.
std::optional<Failure> findCase(toolkit::IniFile& ini, const QString& file, const QString& wanted,
                                QString& found);

// The case that a command's words [FILE] NAME name: its file, its name in the file's own
// spelling, and the case as the window loads it.
struct NamedCase
{
    QString file;
    QString name;
    StoredCase stored;
};
// Reads it, or says why not. Precondition: one or two words.
std::optional<Failure> openNamedCase(const std::vector<std::string>& words, const char* command,
                                     NamedCase& found);

// Appends `stored` under --name, else under `base`, "`base` 2" ... whichever the file has not
// got, to the FILE that is word `fileWord` (or the window's case file when there is a name and
// no such word); refuses what the window's save refuses. With neither a name nor that word it
// prints the case as an INI section named `base`.
ToolResult StoreNewCase(const Arguments& a, const StoredCase& stored, const QString& base,
                        size_t fileWord);

// cli/sharing.cpp: import SOURCE ... and export [FILE] NAME ...
ToolResult ImportCase(const std::vector<std::string>& args);
ToolResult ExportCase(const std::vector<std::string>& args, const ToolOutput& out);

} // namespace casetool
