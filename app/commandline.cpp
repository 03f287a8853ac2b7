// The command line, read before the application exists so that --help and --version need no
// display.
#include "app/commandline.h"

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "2.0" // set by the build from the project's version
#endif

namespace {
const QString kCases = QStringLiteral("--cases");
} // namespace

// Walks the arguments once, left to right, and stops at the first bad one; help and version are
// only noted on the way, so "--help --bogus" is refused.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool cases = false;
    // Drops a file already taken, so a refusal after "--cases a" carries an error and no caseFile.
    const auto refuse = [&line](const QString& why) {
        line.action = CommandLine::Action::Refuse;
        line.error = why;
        line.caseFile.clear();
        return line;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument == kCases || argument.startsWith(kCases + QLatin1Char('='))) {
            QString file;
            if (argument == kCases) {
                if (i + 1 == arguments.size())
                    return refuse(QStringLiteral("option '--cases' needs a FILE"));
                // Stepping i consumes the value, whatever it looks like: "--cases --help" names a
                // file called "--help".
                file = arguments.at(++i);
            } else {
                // Skips the 7 characters of the option and the equals sign; "--cases=a=b" gives
                // "a=b".
                file = argument.mid(kCases.size() + 1);
            }
            // Catches both "--cases=" and an empty separate argument, since an empty caseFile
            // means the option was not given.
            if (file.isEmpty())
                return refuse(QStringLiteral("option '--cases' needs a FILE"));
            // Two case files for one run would leave the user guessing which one was used.
            if (cases)
                return refuse(QStringLiteral("option '--cases' given more than once"));
            cases = true;
            line.caseFile = file;
        } else {
            // "--casesX" ends here too, as the prefix test above includes the equals sign.
            return refuse(QStringLiteral("unknown argument '%1'").arg(argument));
        }
    }
    // Help wins over version in whichever order they came; with neither, the action stays Run.
    if (help)
        line.action = CommandLine::Action::Help;
    else if (version)
        line.action = CommandLine::Action::Version;
    return line;
}

QString HelpText()
{
    return QStringLiteral(
        "Usage: Morvane [--cases FILE]\n"
        "Finds every solution of a sectioned Eight Queens board, lets you design boards\n"
        "and checks the stars you place by hand.\n"
        "\n"
        "  --cases FILE, --cases=FILE\n"
        "                keep the cases in FILE for this run\n"
        "  -h, --help    print this help and exit\n"
        "  --version     print the version and exit\n"
        "\n"
        "Without --cases the cases are in Morvane.ini beside the executable when you can\n"
        "write to that folder. An installed Morvane, or one in a folder you cannot write\n"
        "to, keeps them in Morvane.ini in your data folder ($XDG_DATA_HOME/Morvane, by\n"
        "default ~/.local/share/Morvane), which the first start copies from the shipped\n"
        "cases.\n");
}

QString VersionText()
{
    // The literals are joined at compile time, so a build that sets MORVANE_VERSION must define it
    // with its quotes.
    return QStringLiteral("Morvane " MORVANE_VERSION "\n");
}
