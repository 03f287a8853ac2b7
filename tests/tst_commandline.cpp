// The command line: --help and --version print and end without a window or a display,
// --cases FILE names the case file, and anything else is refused with status 2.
#include "app/commandline.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Checks the command line at two levels: argument lists go straight to ParseCommandLine and
// HelpText, then the built program runs as a child process and is judged by its exit status and
// its two output streams. Qt Test pairs a slot with the one named like it plus _data, and runs the
// slot once per row. QFETCH finds a column by name and type, so both must match the addColumn
// calls. Declaring Action as a metatype is what lets it be a column, and this has to stand before
// the first use.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void helpShowsEveryFormThatIsTaken_data();
    void helpShowsEveryFormThatIsTaken();
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
};

void TestCommandLine::parse_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("caseFile");
    // Empty here means that the parse must leave no error at all.
    QTest::addColumn<QString>("error"); // a part of the message

    // clang-format off
    QTest::newRow("none") << QStringList{} << Action::Run << "" << "";
    QTest::newRow("help") << QStringList{"--help"} << Action::Help << "" << "";
    QTest::newRow("version") << QStringList{"--version"} << Action::Version << "" << "";
    // The order of the two does not decide: --version comes first here and Help is still the
    // action.
    QTest::newRow("help wins over version")
        << QStringList{"--version", "--help"} << Action::Help << "" << "";
    QTest::newRow("cases FILE") << QStringList{"--cases", "my.ini"} << Action::Run << "my.ini" << "";
    QTest::newRow("cases=FILE") << QStringList{"--cases=a b.ini"} << Action::Run << "a b.ini" << "";
    // Whatever follows --cases is taken as the name, so --help ends up in caseFile and the action
    // stays Run.
    QTest::newRow("a FILE that looks like an option")
        << QStringList{"--cases", "--help"} << Action::Run << "--help" << "";
    QTest::newRow("cases without FILE") << QStringList{"--cases"} << Action::Refuse << "" << "needs a FILE";
    QTest::newRow("cases= without FILE") << QStringList{"--cases="} << Action::Refuse << "" << "needs a FILE";
    // The two spellings count together. The caseFile column is empty, so a refusal must not hand
    // back the "a" it had already met.
    QTest::newRow("cases twice")
        << QStringList{"--cases", "a", "--cases=b"} << Action::Refuse << "" << "more than once";
    QTest::newRow("a file name alone") << QStringList{"cases.ini"} << Action::Refuse << "" << "'cases.ini'";
    QTest::newRow("-h") << QStringList{"-h"} << Action::Help << "" << "";
    QTest::newRow("other short option") << QStringList{"-v"} << Action::Refuse << "" << "'-v'";
    // Two arguments are unknown here; the message has to name the first, with its quotes.
    QTest::newRow("Qt's own option") << QStringList{"-style", "fusion"} << Action::Refuse << "" << "'-style'";
    // A refusal outranks help, even when --help came first.
    QTest::newRow("unknown beside help")
        << QStringList{"--help", "--verbose"} << Action::Refuse << "" << "'--verbose'";
    // Options are matched whole: --case is not taken as short for --cases.
    QTest::newRow("prefix of an option") << QStringList{"--case", "x"} << Action::Refuse << "" << "'--case'";
    // clang-format on
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, caseFile);
    QFETCH(QString, error);

    const CommandLine line = ParseCommandLine(arguments);

    QCOMPARE(line.action, action);
    QCOMPARE(line.caseFile, caseFile);
    if (error.isEmpty())
        QVERIFY(line.error.isEmpty());
    else
        QVERIFY2(line.error.contains(error), qPrintable(line.error));
}

void TestCommandLine::helpShowsEveryFormThatIsTaken_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown"); // as the help writes it

    QTest::newRow("-h") << QStringList{"-h"} << "-h";
    QTest::newRow("--help") << QStringList{"--help"} << "--help";
    QTest::newRow("--version") << QStringList{"--version"} << "--version";
    // The arguments carry a real name, a.ini, where the help has the placeholder FILE.
    QTest::newRow("--cases FILE") << QStringList{"--cases", "a.ini"} << "--cases FILE";
    QTest::newRow("--cases=FILE") << QStringList{"--cases=a.ini"} << "--cases=FILE";
}

// Catches a form that the program takes but its help keeps quiet about.
void TestCommandLine::helpShowsEveryFormThatIsTaken()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);

    // Ties the row to the parser: a form it no longer takes fails here, before the help is
    // searched.
    QVERIFY(ParseCommandLine(arguments).action != CommandLine::Action::Refuse);
    // Keeps the lines that start with two spaces and a dash, so the mention of --cases FILE in the
    // usage line does not count as an explanation.
    const QStringList options = HelpText().split(QLatin1Char('\n')).filter(QRegularExpression("^  -"));
    // The form must stand between spaces, commas or line ends: the "-h" inside "--help" follows a
    // dash and does not match. MultilineOption lets ^ and $ match at each of the joined lines.
    QVERIFY2(options.join(QLatin1Char('\n')).contains(QRegularExpression(
                 "(^|[ ,])" + QRegularExpression::escape(shown) + "([ ,]|$)",
                 QRegularExpression::MultilineOption)),
             qPrintable(options.join(QLatin1Char('\n'))));
}

void TestCommandLine::programAnswersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // a part of standard error

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: Morvane [--cases FILE]\n"
                          << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: Morvane [--cases FILE]\n"
                        << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Morvane 2.0\n"
                             << "";
    QTest::newRow("unknown") << QStringList{"--fullscreen"} << 2 << ""
                             << "Morvane: unknown argument '--fullscreen'\n";
    QTest::newRow("cases without FILE") << QStringList{"--cases"} << 2 << ""
                                        << "--cases";
}

// Any attempt at a window here would fail: there is no X display to open.
void TestCommandLine::programAnswersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // Naming xcb keeps Qt from choosing another platform plugin that could start without an X
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Home, data folder and working directory all lie in the temporary folder, so a file made
    // through any of them shows in the listing at the end.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(MORVANE_EXE), arguments);
    // Also false if the program could not start; the limit ends the wait for one that keeps
    // running.
    QVERIFY(program.waitForFinished(30000));

    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    // An empty expectation is strict: a refusal may print nothing on standard output, and help or
    // version nothing on standard error.
    if (out.isEmpty())
        QCOMPARE(stdOut, QString());
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    if (err.isEmpty())
        QCOMPARE(stdErr, QString());
    else
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    // Nothing was read or made: no case file anywhere.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// Runs on a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)

#include "tst_commandline.moc"
