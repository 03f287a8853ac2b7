// The command line of morvane-cases: its help text, the options each command allows, and the
// arguments checked as text.
#include "cli/casetoolparts.h"

#include "inifile/utf8.h"

#include "engine/logic.h"

namespace casetool {

namespace {

// The help around the lines of import and export, which come from their formats, and the
// grades, which come from the ladder.
const char kUsageHead[] =
    "Usage: morvane-cases COMMAND [ARGUMENTS]\n"
    "Lists, solves, checks and makes the cases of a Morvane case file.\n"
    "\n"
    "Commands:\n"
    "  list [FILE] [--json]     one line per case: name, N, solutions (0, 1 or 2+),\n"
    "                           whether the sections are connected, the title, and\n"
    "                           the grade\n"
    "  solve [FILE] NAME [--json] [--limit COUNT]\n"
    "                           the case's solution lines as the window lists them,\n"
    "                           the summary line last; at most COUNT (1000000) lines\n"
    "  check [FILE] [--max-grade GRADE]\n"
    "                           names every case that has not exactly one solution or\n"
    "                           whose sections are not connected (or that is harder than\n"
    "                           GRADE, or beyond logic); exit status 1 if any\n"
    "  explain [FILE] NAME [--json]\n"
    "                           the steps a person can follow from the empty board, one\n"
    "                           a line, then the grade; exit status 1 when they stop\n"
    "                           short of the solution\n"
    "  generate N [--stars K] [--seed S] [--grade GRADE] [--min-score LOW]\n"
    "           [--max-score HIGH] [--name NAME] [--title TITLE] [FILE]\n"
    "                           makes a case of side N (1, or 4 to 10) and K stars per\n"
    "                           row, column and section (default 1) with connected\n"
    "                           sections and exactly one solution, the same for the same\n"
    "                           seed (and grade), its difficulty score from LOW to HIGH\n"
    "                           (1 to 100, within one grade), and appends it to FILE;\n"
    "                           with neither NAME nor FILE it prints the case as an INI\n"
    "                           section\n";

const char kUsageOptions[] =
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit, also after a command\n"
    "  --version   show the version and exit\n"
    "\n"
    "FILE defaults to the case file Morvane uses: Morvane.ini beside the executable\n"
    "when that folder can be written, else (and for an installed copy) Morvane.ini\n"
    "in the user's data folder, $XDG_DATA_HOME/Morvane, made from the shipped cases.\n"
    "\n"
    "solve, explain and export take a board SOURCE in place of [FILE] NAME, and check\n"
    "in place of FILE: a puzz.link link, a pzprv3 file, or - for standard input, of\n"
    "any side up to 25 and 1 to 6 stars per unit, read and not stored.\n"
    "\n"
    "GRADE is ";
const char kUsageTail[] =
    ": the hardest deduction a board needs.\n"
    "\n"
    "Exit status: 0 on success, 1 when a check fails (or explain stops short), 2 for\n"
    "bad usage or a file that cannot be read or written.\n";

} // namespace

std::string UsageText()
{
    return kUsageHead + ImportExportUsage() + kUsageOptions + engine::LadderGradeNames() +
           kUsageTail;
}

namespace {

// Where the bytes stop being UTF-8, or nothing.
std::optional<size_t> firstInvalidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t length = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > s.size() || !inifile::IsValidUtf8(s.substr(i, length)))
            return i;
        i += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<Failure> invalidUtf8Argument(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i)
        if (const auto at = firstInvalidUtf8(args[i])) {
            static const char hex[] = "0123456789ABCDEF";
            // Plain char may be signed; without the cast, a byte from 0x80 up could give a
            // negative index into hex.
            const auto byte = static_cast<unsigned char>(args[i][*at]);
            // Argument and byte positions count from 1: "a" followed by 0xFF is reported as byte
            // 0xFF at position 2.
            return usageError("argument " + std::to_string(i + 1) + " is not valid UTF-8: byte 0x" +
                              hex[byte >> 4] + hex[byte & 15] + " at position " +
                              std::to_string(*at + 1));
        }
    return std::nullopt;
}

std::optional<Failure> parse(const std::vector<std::string>& args, const Accepts& accepts,
                             Arguments& out)
{
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            out.words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
        } else if (a == "--json" && accepts.json) {
            out.json = true;
        } else if (accepts.naming && (a == "--seed" || a == "--name" || a == "--title")) {
            if (i + 1 >= args.size())
                return usageError("option '" + quoted(a) + "' needs a value");
            std::optional<std::string>& slot = a == "--seed"   ? out.seed
                                               : a == "--name" ? out.name
                                                               : out.title;
            slot = args[++i];
        } else if (accepts.scores && (a == "--min-score" || a == "--max-score")) {
            if (i + 1 >= args.size())
                return usageError("option '" + a + "' needs a value");
            (a == "--min-score" ? out.minScore : out.maxScore) = args[++i];
        } else if ((accepts.limit && a == "--limit") || (accepts.stars && a == "--stars")) {
            if (i + 1 >= args.size())
                return usageError("option '" + a + "' needs a value");
            (a == "--limit" ? out.limit : out.stars) = args[++i];
        } else if (accepts.grade && a == accepts.grade) {
            if (i + 1 >= args.size())
                return usageError("option '" + a + "' needs a value");
            out.grade = args[++i];
        } else if (accepts.exporting && (a == "--format" || a == "--size" || a == "-o")) {
            if (i + 1 >= args.size())
                return usageError("option '" + quoted(a) + "' needs a value");
            std::optional<std::string>& slot = a == "--format" ? out.format
                                               : a == "--size" ? out.size
                                                               : out.out;
            slot = args[++i];
        } else if (accepts.exporting &&
                   (a == "--solution" || a == "--colour" || a == "--letters")) {
            bool& flag = a == "--solution" ? out.solution
                         : a == "--colour" ? out.colour
                                           : out.letters;
            flag = true;
        } else {
            return usageError("unknown option '" + quoted(a) + "'");
        }
    }
    return std::nullopt;
}

} // namespace casetool
