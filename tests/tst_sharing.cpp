// morvane-cases import and export as a user or a script meets them: boards from links, pzprv3
// files and standard input into the case file under generate's names and refusals, and cases
// out as links, pzprv3 text and pictures, with what each refuses leaving every file as it was.
#include "tests/support/casetoolcopy.h"
#include "testsupport/casefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What one run of the command line tool leaves behind. err is decoded text for comparing with
// messages, while out stays raw bytes, so the \r\n line ends of a printed case and the plain \n
// after a stored name are compared exactly.
struct Run
{
    // Stays -1 when the tool does not start, crashes or runs out of time. No test here expects -1,
    // so such a run cannot pass a status check.
    int status = -1;
    QByteArray out;
    QString err;
};

Run tool(const QStringList& args, const QByteArray& input = {},
         const QString& program = QStringLiteral(MORVANE_CASES_PATH), const QString& folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString kLink = QStringLiteral("https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou");
// Six letters per column, top to bottom: AAAFFF is column 0 and ABDFEC column 1. The pzprv3 text
// below has the same board by rows with numbers for letters, so its first row, 0 0 0 1 1 1, is A A
// A B B B.
const QByteArray kCells = "AAAFFFABDFECABDDECBBEDECBCEEECBCCCCC"; // the link's board, columns
// The same board with its solution and the player's crosses, as its editor saves it.
const QByteArray kPzprv3 = "pzprv3\nstarbattle\n6\n6\n1\n6\n"
                           "0 0 0 1 1 1 \n0 1 1 1 2 2 \n0 3 3 4 4 2 \n"
                           "5 5 3 3 4 2 \n5 4 4 4 4 2 \n5 2 2 2 2 2 \n"
                           "+ # + + + + \n+ + + # + + \n+ + + + + # \n"
                           ". + # + + + \n. + + + # + \n# + + + + + \n";

const QStringList kCases = {
    QStringLiteral("[Known]"),
    QStringLiteral("Title=The known board"),
    QStringLiteral("Starcount=6"),
    QStringLiteral("Cells=") + QString::fromLatin1(kCells),
    QStringLiteral("[Pieces]"),
    QStringLiteral("Starcount=4"),
    QStringLiteral("Cells=ABCDBBCDABCDABCC"),
    QStringLiteral("[Twice]"),
    QStringLiteral("Starcount=4"),
    QStringLiteral("Cells=ABCDABCDABCDABCD"),
    QStringLiteral("[One]"),
    QStringLiteral("Starcount=1"),
    QStringLiteral("Cells=A"),
};

} // namespace

class TestSharing : public QObject
{
    Q_OBJECT

  private slots:
    void importStoresUnderGeneratesNames();
    void importReadsEverySource();
    void importRefusals_data();
    void importRefusals();
    void exportWritesTheKnownTexts();
    void exportPictures();
    void sectionsBeyondJAreNamedAndColoured();
    void exportRefusals_data();
    void exportRefusals();
    void sourceInPlaceOfACase_data();
    void sourceInPlaceOfACase();
    void caseNameComesBeforeABoardFile();
    void boardsNeedNoCaseModule_data();
    void boardsNeedNoCaseModule();
    void sourceRefusals_data();
    void sourceRefusals();
    void starsPerUnitTravelBothWays();
    void exportOut_data();
    void exportOut();
};

void TestSharing::importStoresUnderGeneratesNames()
{
    CaseFolder folder(IniLines(kCases));
    const QString file = folder.CaseFile();
    // Without NAME or FILE: the case as an INI section, nothing written.
    const Run printed = tool({QStringLiteral("import"), kLink});
    QCOMPARE(printed.status, 0);
    QCOMPARE(printed.out, "[Imported]\r\nTitle=Imported from puzz.link\r\nStarcount=6\r\nCells=" +
                              kCells + "\r\n");

    const QByteArray before = folder.Read();
    QCOMPARE(tool({QStringLiteral("import"), kLink, file}).out, QByteArray("Imported\n"));
    QCOMPARE(tool({QStringLiteral("import"), kLink, file}).out, QByteArray("Imported 2\n"));
    QCOMPARE(
        tool({QStringLiteral("import"), kLink, QStringLiteral("--name"), QStringLiteral("Mine"),
              QStringLiteral("--title"), QStringLiteral("From Ann"), file})
            .out,
        QByteArray("Mine\n"));
    const QByteArray after = folder.Read();
    QVERIFY(after.startsWith(before));
    QVERIFY(after.contains("[Imported 2]\r\nTitle=Imported from puzz.link\r\nStarcount=6\r\n"
                           "Cells=" +
                           kCells));
    QVERIFY(after.contains("[Mine]\r\nTitle=From Ann\r\n"));

    // A name the file has, in another case, and one it cannot hold: refused, nothing written.
    for (const QString& name : {QStringLiteral("known"), QStringLiteral("A]B")}) {
        const Run refused =
            tool({QStringLiteral("import"), kLink, QStringLiteral("--name"), name, file});
        QCOMPARE(refused.status, 2);
        QVERIFY2(!refused.err.isEmpty(), qPrintable(name));
        QCOMPARE(folder.Read(), after);
    }
}

void TestSharing::importReadsEverySource()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("known.txt"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kPzprv3);
    // Closing flushes the text to disk; the tool is another process and could otherwise find the
    // file empty or cut short.
    f.close();
    // Starts at Starcount so that each check below can put its own title line in front. The title,
    // star count and cells must then follow one another directly, not just occur somewhere in the
    // output.
    const QString expected = QStringLiteral("Starcount=6\r\nCells=") + QString::fromLatin1(kCells);
    const Run fromFile = tool({QStringLiteral("import"), source});
    QCOMPARE(fromFile.status, 0);
    // The title takes the file's name without its directory.
    QVERIFY(fromFile.out.contains("Title=Imported from known.txt\r\n" + expected.toUtf8()));
    const Run fromInput = tool({QStringLiteral("import"), QStringLiteral("-")}, kPzprv3);
    QCOMPARE(fromInput.status, 0);
    QVERIFY(fromInput.out.contains("Title=Imported from a pzprv3 file\r\n" + expected.toUtf8()));
    // A link in a file, or on standard input, is a link.
    const Run linkInput = tool({QStringLiteral("import"), QStringLiteral("-")}, kLink.toUtf8());
    QVERIFY(linkInput.out.contains("Title=Imported from puzz.link\r\n" + expected.toUtf8()));
}

void TestSharing::importRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    const QString import = QStringLiteral("import");
    // Stars per unit beyond what the engine holds, or what the side can hold, are refused as
    // the text is read; a board larger than a case file's is refused naming what takes it.
    QTest::newRow("seven stars") << QStringList{import, QStringLiteral("-")}
                                 << QByteArray("pzprv3\nstarbattle\n25\n25\n7\n25\n")
                                 << "morvane-cases: Morvane places 1 to 6 stars per row, column "
                                    "and section; this board has 7 stars per row, column and "
                                    "section.\n";
    QTest::newRow("two stars on 6 x 6")
        << QStringList{import, QStringLiteral("-")}
        << QByteArray(kPzprv3).replace("\n6\n6\n1\n", "\n6\n6\n2\n")
        << "morvane-cases: No 6 x 6 board holds 2 stars per row, column and section without two "
           "touching, so a case file does not store it; solve, check, explain and export take it "
           "as it is.\n";
    QTest::newRow("12 x 12")
        << QStringList{import, QStringLiteral("https://puzz.link/p?starbattle/12/12/2/") +
                                   QString(27, QLatin1Char('0')) + QString(26, QLatin1Char('v')) +
                                   QLatin1Char('o')}
        << QByteArray()
        << "morvane-cases: This board is 12 x 12; a case file holds boards up to 10 x 10. solve, "
           "check, explain and export take it as it is, in place of a case name (morvane-cases "
           "solve SOURCE).\n";
    QTest::newRow("26 x 26")
        << QStringList{import, QStringLiteral("https://puzz.link/p?starbattle/26/26/1/")}
        << QByteArray()
        << "morvane-cases: This board is 26 x 26; Morvane's boards are 1 x 1 to 25 x 25.\n";
    QTest::newRow("other puzzle")
        << QStringList{import, QStringLiteral("https://puzz.link/p?lits/6/6/abc")} << QByteArray()
        << "morvane-cases: This is a \"lits\" puzzle; Morvane opens star battle boards only.\n";
    QTest::newRow("missing file")
        << QStringList{import, QStringLiteral("/nonexistent/board.txt")} << QByteArray()
        << "morvane-cases: /nonexistent/board.txt: no such file, and no puzz.link link\n";
    QTest::newRow("seed") << QStringList{import, kLink, QStringLiteral("--seed"),
                                         QStringLiteral("3")}
                          << QByteArray()
                          << "morvane-cases: import takes no --seed\nTry 'morvane-cases --help'.\n";
    QTest::newRow("a word more") << QStringList{import, kLink, QStringLiteral("more")}
                                 << QByteArray()
                                 << "morvane-cases: import takes SOURCE [--name NAME] [--title "
                                    "TITLE] [FILE]\nTry 'morvane-cases --help'.\n";
}

void TestSharing::importRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    CaseFolder folder(IniLines(kCases));
    const QByteArray before = folder.Read();
    // The case file goes last as FILE, so an import that went through by mistake would have
    // somewhere to write and the final comparison would show it.
    const Run run = tool(args + QStringList{folder.CaseFile()}, input);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, message);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(folder.Read(), before);
}

void TestSharing::exportWritesTheKnownTexts()
{
    CaseFolder folder(IniLines(kCases));
    const QString file = folder.CaseFile();
    const Run link = tool({QStringLiteral("export"), file, QStringLiteral("known"),
                           QStringLiteral("--format"), QStringLiteral("link")});
    QCOMPARE(link.status, 0);
    QCOMPARE(link.out, kLink.toUtf8() + "\n");
    // The solution's stars, and no crosses: a case holds none.
    QByteArray solved = kPzprv3;
    solved.replace('+', '.');
    const Run text =
        tool({QStringLiteral("export"), file, QStringLiteral("Known"), QStringLiteral("--format"),
              QStringLiteral("pzprv3"), QStringLiteral("--solution")});
    QCOMPARE(text.out, solved);
    // A board of one cell as the editor writes it.
    const Run one = tool({QStringLiteral("export"), file, QStringLiteral("One"),
                          QStringLiteral("--format"), QStringLiteral("link")});
    QCOMPARE(one.out, QByteArray("https://puzz.link/p?starbattle/1/1/1//\n"));
}

void TestSharing::exportPictures()
{
    CaseFolder folder(IniLines(kCases));
    const QString file = folder.CaseFile();
    const QString out = folder.Path() + QStringLiteral("/known.png");
    const Run png =
        tool({QStringLiteral("export"), file, QStringLiteral("Known"), QStringLiteral("--format"),
              QStringLiteral("png"), QStringLiteral("--size"), QStringLiteral("200"),
              QStringLiteral("--solution"), QStringLiteral("-o"), out});
    QCOMPARE(png.status, 0);
    QCOMPARE(png.err, QString());
    QImage image;
    QVERIFY(image.load(out, "PNG"));
    QCOMPARE(image.size(), QSize(200, 200));

    const Run svg =
        tool({QStringLiteral("export"), file, QStringLiteral("Known"), QStringLiteral("--format"),
              QStringLiteral("svg"), QStringLiteral("--colour"), QStringLiteral("--letters")});
    QCOMPARE(svg.status, 0);
    QXmlStreamReader xml(svg.out);
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(svg.out.contains("viewBox=\"0 0 480 480\""));
    QVERIFY(svg.out.contains("<title>The known board</title>"));

    // Too small to read: drawn all the same, and said on standard error.
    const Run small =
        tool({QStringLiteral("export"), file, QStringLiteral("Known"), QStringLiteral("--format"),
              QStringLiteral("png"), QStringLiteral("--size"), QStringLiteral("40"),
              QStringLiteral("--letters"), QStringLiteral("-o"), out});
    QCOMPARE(small.status, 0);
    QVERIFY2(small.err.startsWith(QStringLiteral("morvane-cases: warning: \"Known\": at 40 pixels "
                                                 "the cells of this 6 x 6 board are 6 pixels wide, "
                                                 "too small to read the letters; ")),
             qPrintable(small.err));
    QVERIFY(image.load(out, "PNG"));
    QCOMPARE(image.size(), QSize(40, 40));
}

// Eleven sections, from a link: the eleventh is drawn and explained as "K", in a colour of its own.
void TestSharing::sectionsBeyondJAreNamedAndColoured()
{
    const QString link = QStringLiteral("https://puzz.link/p?starbattle/11/11/1/"
                                        "2b935283604k54i8a8jag26o20ho4o437sg9e202sotg");
    const Run svg =
        tool({QStringLiteral("export"), link, QStringLiteral("--format"), QStringLiteral("svg"),
              QStringLiteral("--colour"), QStringLiteral("--letters")});
    QCOMPARE(svg.status, 0);
    QCOMPARE(svg.err, QString());
    QMap<QString, int> letters;
    QMap<QString, QString> inks;
    int orangeCells = 0;
    QXmlStreamReader xml(svg.out);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("path") &&
            xml.attributes().value(QLatin1String("fill")) == QLatin1String("#ffa500"))
            orangeCells += static_cast<int>(
                xml.attributes().value(QLatin1String("d")).count(QLatin1Char('M')));
        if (xml.name() == QLatin1String("text")) {
            const QString ink = xml.attributes().value(QLatin1String("fill")).toString();
            const QString letter = xml.readElementText();
            ++letters[letter];
            inks[letter] = ink;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(letters.keys().join(QString()), QStringLiteral("ABCDEFGHIJK"));
    QCOMPARE(orangeCells, letters[QStringLiteral("K")]);
    QCOMPARE(inks[QStringLiteral("K")], QStringLiteral("#000000")); // black on orange

    const Run explain = tool({QStringLiteral("explain"), link});
    QCOMPARE(explain.status, 0);
    QVERIFY2(explain.out.contains("Section K "), explain.out.constData());
    QVERIFY(!explain.out.contains("the section of"));
}

void TestSharing::exportRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString f = QStringLiteral("--format");
    QTest::newRow("pieces as a link")
        << QStringList{QStringLiteral("Pieces"), f, QStringLiteral("link")} << 2
        << "morvane-cases: \"Pieces\": Section A is in two pieces; a link can only hold "
           "connected sections.\n";
    // The editor would read the pieces as sections of their own.
    QTest::newRow("pieces as pzprv3")
        << QStringList{QStringLiteral("Pieces"), f, QStringLiteral("pzprv3")} << 2
        << "morvane-cases: \"Pieces\": Section A is in two pieces; a pzprv3 file can only hold "
           "connected sections.\n";
    QTest::newRow("two solutions drawn")
        << QStringList{QStringLiteral("Twice"), f, QStringLiteral("svg"),
                       QStringLiteral("--solution")}
        << 1
        << "morvane-cases: \"Twice\" has more than one solution; --solution draws only the one\n";
    QTest::newRow("no format") << QStringList{QStringLiteral("Known")} << 2
                               << "morvane-cases: export needs --format link, pzprv3, svg or "
                                  "png\nTry 'morvane-cases --help'.\n";
    QTest::newRow("unknown format")
        << QStringList{QStringLiteral("Known"), f, QStringLiteral("jpg")} << 2
        << "morvane-cases: the format must be link, pzprv3, svg or png, not 'jpg'\nTry "
           "'morvane-cases --help'.\n";
    QTest::newRow("stars in a link")
        << QStringList{QStringLiteral("Known"), f, QStringLiteral("link"),
                       QStringLiteral("--solution")}
        << 2
        << "morvane-cases: a link holds no stars; --solution is for pzprv3, svg and png\nTry "
           "'morvane-cases --help'.\n";
    QTest::newRow("size too small")
        << QStringList{QStringLiteral("Known"), f, QStringLiteral("png"), QStringLiteral("--size"),
                       QStringLiteral("15")}
        << 2
        << "morvane-cases: --size must be a number of pixels from 16 to 4096\nTry "
           "'morvane-cases --help'.\n";
    QTest::newRow("unknown case") << QStringList{QStringLiteral("Nope"), f, QStringLiteral("link")}
                                  << 2 << "";
    // OUT naming the case file would lose every case.
    QTest::newRow("over the case file")
        << QStringList{QStringLiteral("Known"), f, QStringLiteral("png"), QStringLiteral("-o"),
                       QStringLiteral("CASEFILE")}
        << 2 << "";
}

void TestSharing::exportRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    CaseFolder folder(IniLines(kCases));
    const QByteArray before = folder.Read();
    // The folder's path is known only once CaseFolder exists, after the rows are built, so the row
    // writes CASEFILE and the real path goes in here. Rows without that word pass through
    // unchanged.
    args.replaceInStrings(QStringLiteral("CASEFILE"), folder.CaseFile());
    const Run run = tool(QStringList{QStringLiteral("export"), folder.CaseFile()} + args);
    QCOMPARE(run.status, status);
    // Even where the wording is open, a refusal must say something on standard error.
    if (message.isEmpty())
        QVERIFY(!run.err.isEmpty());
    else
        QCOMPARE(run.err, message);
    QVERIFY(run.out.isEmpty());
    // For the row that names the case file as OUT, this is the check that matters: the cases must
    // still be there, not a picture.
    QCOMPARE(folder.Read(), before);
}

// The known board with k stars per unit, as a link and as pzprv3 text.
QString linkWithStars(int k)
{
    return QString(kLink).replace(QStringLiteral("/6/6/1/"), QStringLiteral("/6/6/%1/").arg(k));
}
QByteArray pzprv3WithStars(int k, bool marks)
{
    QByteArray text =
        QByteArray(kPzprv3).replace("\n6\n6\n1\n", "\n6\n6\n" + QByteArray::number(k) + "\n");
    if (!marks) {
        const qsizetype at = text.indexOf("+ # ");
        text = text.left(at) + QByteArray(". . . . . . \n").repeated(6);
    }
    return text;
}

// Each row: a command that takes a case, given a board instead (a link, - with the pzprv3 text
// on standard input, or a pzprv3 file), and the same command on the stored case: both say the
// same, byte for byte, apart from the name.
void TestSharing::sourceInPlaceOfACase_data()
{
    QTest::addColumn<QStringList>("command"); // the words before the board or [FILE] NAME
    QTest::addColumn<QStringList>("after");   // the options after it
    QTest::addColumn<QString>("source");      // "-", "file" or the link
    QTest::addColumn<int>("status");
    const QStringList none;
    QTest::newRow("solve, link") << QStringList{"solve"} << none << kLink << 0;
    QTest::newRow("solve, standard input") << QStringList{"solve"} << none << "-" << 0;
    QTest::newRow("solve, pzprv3 file") << QStringList{"solve"} << none << "file" << 0;
    QTest::newRow("explain, link") << QStringList{"explain"} << none << kLink << 0;
    QTest::newRow("explain --json, file")
        << QStringList{"explain"} << QStringList{"--json"} << "file" << 0;
    QTest::newRow("export pzprv3, link")
        << QStringList{"export"} << QStringList{"--format", "pzprv3"} << kLink << 0;
    QTest::newRow("export link --solution refused, file")
        << QStringList{"export"} << QStringList{"--format", "link", "--solution"} << "file" << 2;
    QTest::newRow("export png, standard input")
        << QStringList{"export"} << QStringList{"--format", "png", "--size", "40"} << "-" << 0;
}

void TestSharing::sourceInPlaceOfACase()
{
    QFETCH(QStringList, command);
    QFETCH(QStringList, after);
    QFETCH(QString, source);
    QFETCH(int, status);
    CaseFolder folder(IniLines(kCases));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("known.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kPzprv3) == kPzprv3.size());
    f.close();
    const QString word = source == QLatin1String("file") ? file : source;
    const Run fromSource =
        tool(command + QStringList{word} + after, source == QLatin1String("-") ? kPzprv3 : "");
    const Run fromCase =
        tool(command + QStringList{folder.CaseFile(), QStringLiteral("Known")} + after);
    QCOMPARE(fromSource.status, status);
    QCOMPARE(fromCase.status, status);
    const QString label = source == QLatin1String("-") ? QStringLiteral("standard input") : word;
    QCOMPARE(fromSource.out,
             QByteArray(fromCase.out).replace("\"Known\"", '"' + label.toUtf8() + '"'));
    QCOMPARE(fromSource.err, fromCase.err);
    QVERIFY(!fromSource.out.isEmpty() || !fromSource.err.isEmpty());
}

namespace {

// A case file with a case named "board.txt" beside a board file of that name, in `folder`.
bool writeCaseAndBoardFile(const QString& folder)
{
    QFile ini(folder + QStringLiteral("/Morvane.ini"));
    QFile board(folder + QStringLiteral("/board.txt"));
    return ini.open(QIODevice::WriteOnly) &&
           ini.write(IniLines({"[board.txt]", "Starcount=4", "Cells=ABCDABCDABCDABCD"})) > 0 &&
           board.open(QIODevice::WriteOnly) && board.write(kPzprv3) == kPzprv3.size();
}

} // namespace

// A word that names a stored case stays that case, though a board file of that name is there;
// check takes a board file, a link or standard input in place of the FILE.
void TestSharing::caseNameComesBeforeABoardFile()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("morvane-cases"));
    QVERIFY(CopyTool(copy));
    QVERIFY(writeCaseAndBoardFile(dir.path()));
    QCOMPARE(tool({"solve", "board.txt"}, {}, copy, dir.path()).out,
             QByteArray("2413\n3142\n 2 solutions found\n"));

    QCOMPARE(tool({"check", QStringLiteral("board.txt")}, {}, copy, dir.path()).status, 0);
    const Run rows = tool({"check", "-"}, "pzprv3\nstarbattle\n4\n4\n1\n4\n0 0 0 0\n"
                                          "1 1 1 1\n2 2 2 2\n3 3 3 3\n");
    QCOMPARE(rows.out, QByteArray("standard input: more than one solution\n"));
    QCOMPARE(rows.status, 1);
}

// The executable runs a board given directly without its case module, and so without Qt, as the
// whole tool runs it; a command that needs the case file, or a word that may name a case, says
// that the module is missing and fails, with nothing written.
void TestSharing::boardsNeedNoCaseModule_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("needsModule");
    QTest::newRow("check of a board file")
        << QStringList{"check", "board.txt"} << QByteArray() << false;
    QTest::newRow("solve of a link")
        << QStringList{"solve", kLink, "--json"} << QByteArray() << false;
    QTest::newRow("explain of standard input") << QStringList{"explain", "-"} << kPzprv3 << false;
    QTest::newRow("export of a link as pzprv3")
        << QStringList{"export", kLink, "--format", "pzprv3", "--solution"} << QByteArray()
        << false;
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << false;
    QTest::newRow("refused option")
        << QStringList{"solve", kLink, "--limit", "0"} << QByteArray() << false;
    QTest::newRow("list") << QStringList{"list", "Morvane.ini"} << QByteArray() << true;
    QTest::newRow("solve of a word that may name a case")
        << QStringList{"solve", "board.txt"} << QByteArray() << true;
    QTest::newRow("export to a file")
        << QStringList{"export", kLink, "--format", "link", "-o", "out.txt"} << QByteArray()
        << true;
    QTest::newRow("export of a picture")
        << QStringList{"export", "-", "--format", "svg"} << kPzprv3 << true;
    QTest::newRow("import") << QStringList{"import", kLink} << QByteArray() << true;
}

void TestSharing::boardsNeedNoCaseModule()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(bool, needsModule);
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("morvane-cases"));
    QVERIFY(QFile::copy(QStringLiteral(MORVANE_CASES_PATH), alone));
    QVERIFY(writeCaseAndBoardFile(dir.path()));

    const Run got = tool(args, input, alone, dir.path());
    if (needsModule) {
        QCOMPARE(got.status, 2);
        QCOMPARE(got.out, QByteArray());
        QCOMPARE(got.err, QStringLiteral("morvane-cases: %1 cannot run: "
                                         "morvane-cases-casefile.so is missing\n")
                              .arg(args.first()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
        return;
    }
    const Run whole = tool(args, input, QStringLiteral(MORVANE_CASES_PATH), dir.path());
    QCOMPARE(got.out, whole.out);
    QCOMPARE(got.err, whole.err);
    QCOMPARE(got.status, whole.status);
    QVERIFY(got.status >= 0); // it ran to its end
}

// A board given in place of a case that cannot be read is refused with the reason, exit 2.
void TestSharing::sourceRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged link")
        << QStringList{"solve", "https://puzz.link/p?starbattle/6/6/1/zz"} << QByteArray()
        << "morvane-cases: This puzz.link link is damaged: \"z\" in its borders is none of 0-9 "
           "and a-v.\n";
    QTest::newRow("no board on standard input")
        << QStringList{"check", "-"} << QByteArray("hello\n")
        << "morvane-cases: This is neither a puzz.link link nor a pzprv3 file.\n";
    QTest::newRow("26 x 26") << QStringList{"explain", "-"}
                             << QByteArray("pzprv3\nstarbattle\n26\n26\n1\n26\n")
                             << "morvane-cases: This board is 26 x 26; Morvane's boards are 1 x 1 "
                                "to 25 x 25.\n";
    QTest::newRow("seven stars") << QStringList{"export", "-", "--format", "link"}
                                 << QByteArray("https://puzz.link/p?starbattle/6/6/7/4ilbhgdnmhou")
                                 << "morvane-cases: Morvane places 1 to 6 stars per row, column "
                                    "and section; this board has 7 stars per row, column and "
                                    "section.\n";
}

void TestSharing::sourceRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    const Run run = tool(args, input);
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.status, 2);
}

// The known pair with two stars per unit: a link becomes pzprv3 text and back with its k, and a
// 10 x 10 board of two stars is stored with StarsPerUnit=2 and exported as it was read.
void TestSharing::starsPerUnitTravelBothWays()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pzprv3WithStars(2, true));
    f.close();
    QCOMPARE(tool({"export", linkWithStars(2), "--format", "pzprv3"}).out,
             pzprv3WithStars(2, false));
    QCOMPARE(tool({"export", file, "--format", "link"}).out, linkWithStars(2).toUtf8() + "\n");
    // No 6 x 6 board holds two stars a unit: it is solved as it is, and has no solution.
    QCOMPARE(tool({"solve", linkWithStars(2)}).out, QByteArray("No solutions found\n"));

    // Rows as sections, 10 x 10.
    const QString rows10 = QStringLiteral("https://puzz.link/p?starbattle/10/10/2/") +
                           QString(18, QLatin1Char('0')) + QString(18, QLatin1Char('v'));
    CaseFolder folder(IniLines(kCases));
    QCOMPARE(tool({"import", rows10, "--name", "Rows", folder.CaseFile()}).status, 0);
    QVERIFY(folder.Read().contains("[Rows]\r\nTitle=Imported from puzz.link\r\nStarcount=10\r\n"
                                   "StarsPerUnit=2\r\nCells="));
    QCOMPARE(tool({"export", folder.CaseFile(), "Rows", "--format", "link"}).out,
             rows10.toUtf8() + "\n");

    // The one solution of a two-star board, drawn and written: twenty stars, two a unit.
    CaseFolder two(IniLines({"[Two]", "Starcount=10", "StarsPerUnit=2",
                             "Cells=AAABBBBBBCAADDDBBBBCAAADBBBEBCAAADBBEECCFDDDEEEEEGFFFHEEEGEG"
                             "FFHHHHHGGGFFHHHHIGGIFHHHJJIIGIFFHJJJIIII"}));
    const QByteArray text =
        tool({"export", two.CaseFile(), "Two", "--format", "pzprv3", "--solution"}).out;
    QVERIFY(text.startsWith("pzprv3\nstarbattle\n10\n10\n2\n10\n"));
    QCOMPARE(text.count('#'), 20);
    const QByteArray svg =
        tool({"export", two.CaseFile(), "Two", "--format", "svg", "--solution"}).out;
    QCOMPARE(svg.count("<use"), 20);
}

void TestSharing::exportOut_data()
{
    // What OUT is (set up in the test), and what the export must then say and do.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // part of standard error, or empty for none
    QTest::newRow("a character device") << "/dev/null" << 0 << "";
    QTest::newRow("a full device")
        << "/dev/full" << 2 << "/dev/full: cannot be written. No space left on device.";
    QTest::newRow("standard output, a pipe") << "/dev/stdout" << 0 << "";
    QTest::newRow("a FIFO") << "fifo" << 0 << "";
    QTest::newRow("a regular file") << "file" << 0 << "";
    QTest::newRow("a link, followed") << "link" << 0 << "";
    QTest::newRow("a link to nothing yet") << "dangling" << 0 << "";
    QTest::newRow("no such folder") << "missing" << 2 << "does not exist.";
    // Without their owner's write permission, also for root, as the suite may run.
    QTest::newRow("a read-only file") << "read-only file" << 2
                                      << "cannot be written. Permission denied. The file is "
                                         "read-only.";
    QTest::newRow("a read-only folder") << "read-only folder" << 2 << "is read-only.";
}

void TestSharing::exportOut()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, message);
    CaseFolder folder(IniLines(kCases));
    const QString dir = folder.Path();
    const QByteArray old = "the old file\n";
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QString out = kind, written; // OUT, and the regular file that should then hold the link
    int fifo = -1;
    if (kind == "/dev/null" || kind == "/dev/full") {
        // As root, a device of the folder's own: an export that replaced it must not replace
        // the system's /dev/null. Elsewhere the system's, which only root could replace.
        const QString own = dir + "/device";
        const dev_t number = makedev(1, kind == "/dev/null" ? 3 : 7);
        if (::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, number) == 0) {
            const int fd = ::open(QFile::encodeName(own).constData(), O_WRONLY);
            if (fd >= 0) {
                ::close(fd);
                out = own;
            }
        }
        if (out == kind && ::geteuid() == 0)
            QSKIP("no device can be made in the test's folder, and root's export must not "
                  "risk the system's");
        message.replace(kind, out);
    } else if (kind == "fifo") {
        out = dir + "/fifo";
        QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
        fifo = ::open(QFile::encodeName(out).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fifo >= 0);
    } else if (kind == "file") {
        out = written = dir + "/out.txt";
        put(out, old);
    } else if (kind == "link" || kind == "dangling") {
        written = dir + "/target.txt";
        if (kind == "link")
            put(written, old);
        out = dir + "/link";
        QVERIFY(QFile::link(QStringLiteral("target.txt"), out));
    } else if (kind == "missing") {
        out = dir + "/nowhere/out.txt";
    } else if (kind == "read-only file") {
        out = dir + "/out.txt";
        put(out, old);
        QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner));
    } else if (kind == "read-only folder") {
        QVERIFY(QDir(dir).mkdir(QStringLiteral("shut")));
        out = dir + "/shut/out.txt";
        QVERIFY(
            QFile::setPermissions(dir + "/shut", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    struct stat before;
    const bool existed = ::stat(QFile::encodeName(out).constData(), &before) == 0;

    const Run run =
        tool({QStringLiteral("export"), folder.CaseFile(), QStringLiteral("Known"),
              QStringLiteral("--format"), QStringLiteral("link"), QStringLiteral("-o"), out});
    QCOMPARE(run.status, status);
    if (message.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    const QByteArray link = kLink.toUtf8() + "\n";
    QCOMPARE(run.out, kind == "/dev/stdout" ? link : QByteArray());

    // A device or a FIFO is still what it was; a link is still a link.
    struct stat after;
    if (existed && !S_ISREG(before.st_mode)) {
        QCOMPARE(::stat(QFile::encodeName(out).constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_rdev, before.st_rdev);
    }
    if (fifo >= 0) {
        char got[256] = {};
        const ssize_t size = ::read(fifo, got, sizeof got);
        ::close(fifo);
        QCOMPARE(QByteArray(got, static_cast<int>(std::max<ssize_t>(size, 0))), link);
    }
    if (kind == "link" || kind == "dangling")
        QVERIFY(QFileInfo(out).isSymLink());
    if (!written.isEmpty()) {
        QFile f(written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), link);
    }
    if (kind == "read-only file") {
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }
    if (kind == "read-only folder") {
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(QFile::setPermissions(dir + "/shut", QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
    }
    // Nothing left beside OUT: no temporary file of a failed export.
    const QStringList ours = {QStringLiteral("device"), QStringLiteral("fifo"),
                              QStringLiteral("out.txt"), QStringLiteral("link"),
                              QStringLiteral("target.txt")};
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden))
        QVERIFY2(ours.contains(name) || name.startsWith(QLatin1String("Morvane.ini")),
                 qPrintable(name));
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included below,
// after the definition it needs; without it the meta-object code would be missing at link time.
QTEST_MAIN(TestSharing)

#include "tst_sharing.moc"
