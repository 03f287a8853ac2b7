// Boards in the engine's shared formats: the known link and pzprv3 text both ways, every form of
// link the editor opens, sections taken from the borders, every way a text is refused, and what
// writing refuses.
#include "engine/formats.h"
#include "engine/generator.h"

#include <QTest>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The board whose rows read as given, one digit per cell: the section numbers.
engine::Board fromRows(const std::vector<std::string>& rows)
{
    // The number of strings sets the side, and the loops read that many characters from each
    // string too, so each string must be at least as long as the list. Nothing here checks this.
    engine::Board board(static_cast<int>(rows.size()));
    // Cells are addressed as {column, row}, the reverse of rows[r][c]: in "000111" as the first
    // string, the first 1 lands at {3, 0}. Subtracting '0' suits the digits 0 to 9 only, which
    // limits these literals to ten sections.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows.size(); ++c)
            board.SetSection({static_cast<int>(c), static_cast<int>(r)},
                             static_cast<std::uint8_t>(rows[r][c] - '0'));
    return board;
}

// The board of the known pair; no reflection or transposition maps it onto itself.
const std::vector<std::string> kKnownRows = {"000111", "011122", "033442",
                                             "553342", "544442", "522222"};
// The last part tells where borders run, not which section a cell is in. A 6 x 6 board has 6 * 5
// inner edges between columns and 5 * 6 between rows, 60 in all, held by twelve characters at five
// edges each.
const std::string kKnownLink = "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou";
const std::string kKnownPzprv3 = "pzprv3\nstarbattle\n6\n6\n1\n6\n"
                                 "0 0 0 1 1 1 \n0 1 1 1 2 2 \n0 3 3 4 4 2 \n"
                                 "5 5 3 3 4 2 \n5 4 4 4 4 2 \n5 2 2 2 2 2 \n"
                                 "+ # + + + + \n+ + + # + + \n+ + + + + # \n"
                                 ". + # + + + \n. + + + # + \n# + + + + + \n";

// The editor's copy of a whole file as a link ("duplicate"): each line as encodeURIComponent
// writes it, between slashes, and a slash more where the link would not end in a letter or digit.
std::string editorCopy(const std::string& file, const std::string& query = "type=editor&")
{
    std::string link = "https://puzz.link/p?" + query;
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : file) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            link += '/';
        else if (std::isalnum(u) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos)
            link += c;
        else
            link += std::string("%") + hex[u >> 4] + hex[u & 15];
    }
    if (!std::isalnum(static_cast<unsigned char>(link.back())))
        link += '/';
    return link;
}

// The marks of kKnownPzprv3, built separately so that reader and writer are checked against
// something other than each other. They must be kept in step with that text by hand.
engine::Marks knownMarks()
{
    // '#' is a star and '+' a cross. The two '.' cells, in the first column of the fourth and
    // fifth rows, go into neither set, so an unmarked cell is told apart from a crossed one.
    const std::vector<std::string> states = {"+#++++", "+++#++", "+++++#",
                                             ".+#+++", ".+++#+", "#+++++"};
    engine::Marks marks;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            marks.stars.Set({c, r}, states[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#');
            marks.crosses.Set({c, r},
                              states[static_cast<size_t>(r)][static_cast<size_t>(c)] == '+');
        }
    return marks;
}

} // namespace

// QTest stores the table's columns through QMetaType; these declarations let both enums be used in
// addColumn and QFETCH. They stand at global scope, outside the unnamed namespace, as the macro
// expects.
Q_DECLARE_METATYPE(engine::FormatError)
Q_DECLARE_METATYPE(engine::Malformed)

class TestFormats : public QObject
{
    Q_OBJECT

  private slots:
    void knownLinkReadsAsItsBoard_data();
    void knownLinkReadsAsItsBoard();
    void knownBoardWritesAsItsLink();
    void editorCopyReadsAsItsBoardAndMarks();
    void knownPzprv3ReadsAsItsBoardAndMarks();
    void pzprv3SectionsComeFromTheBorders_data();
    void pzprv3SectionsComeFromTheBorders();
    void knownBoardWritesAsItsPzprv3();
    void knownPairCarriesStarsPerUnit_data();
    void knownPairCarriesStarsPerUnit();
    void limitsRefuseWhatLiesPast_data();
    void limitsRefuseWhatLiesPast();
    void refusedTexts_data();
    void refusedTexts();
    void bothRefuseSectionsInPieces();
    void bothRefuseAWrongNumberOfSections();
    void generatedBoardsGoBothWays();
    void sectionsAreNumberedByAppearance();
};

void TestFormats::knownLinkReadsAsItsBoard_data()
{
    // Every form of link the editor opens, and a link as people paste it.
    QTest::addColumn<QString>("link");
    QTest::newRow("as written") << QString::fromStdString(kKnownLink);
    QTest::newRow("edit") << "https://puzz.link/p?starbattle_edit/6/6/1/4ilbhgdnmhou";
    QTest::newRow("play") << "https://puzz.link/p?starbattle_play/6/6/1/4ilbhgdnmhou";
    QTest::newRow("editor type") << "https://puzz.link/p?type=editor&starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("player type") << "https://puzz.link/p?type=player&starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("any key=value&") << "puzz.link/p?ui=2&type=player&starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("the editor's getURL()") << "http://pzv.jp/p.html?starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("www") << "https://www.puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("p.html") << "https://puzz.link/p.html?starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("bare") << "starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("upper case") << "HTTPS://PUZZ.LINK/p?starbattle/6/6/1/4ILBHGDNMHOU";
    QTest::newRow("http, blanks, line end")
        << "  http://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou\r\n";
    QTest::newRow("no scheme") << "puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("a saved text file's mark")
        << "\xEF\xBB\xBFhttps://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou\n";
    QTest::newRow("trailing slash") << "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou/";
    QTest::newRow("full stop") << "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou.";
    QTest::newRow("in brackets") << "(https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou)";
    QTest::newRow("comma") << "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou, then";
    QTest::newRow("angle brackets") << "<https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou>";
    QTest::newRow("a second line")
        << "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou\nSolve it!";
    QTest::newRow("in a sentence")
        << "Today's board is https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou: have fun!";
    QTest::newRow("bare in a sentence") << "Try starbattle/6/6/1/4ilbhgdnmhou.";
    QTest::newRow("the first of two") << "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou or "
                                         "https://puzz.link/p?starbattle/1/1/1//";
}

void TestFormats::knownLinkReadsAsItsBoard()
{
    QFETCH(QString, link);
    for (const auto read : {engine::ReadLink, engine::ReadBoardText}) {
        const engine::ReadResult result = read(link.toStdString(), {});
        QCOMPARE(result.problem.error, engine::FormatError::None);
        QCOMPARE(result.format, engine::BoardFormat::Link);
        QVERIFY(result.board == fromRows(kKnownRows));
        QCOMPARE(result.marks, engine::Marks{});
    }
}

void TestFormats::knownBoardWritesAsItsLink()
{
    const engine::WriteResult written = engine::WriteLink(fromRows(kKnownRows));
    QCOMPARE(written.problem.error, engine::FormatError::None);
    // Of the spellings the reader accepts, the writer must produce exactly this one: https, lower
    // case, plain "starbattle" and no slash at the end.
    QCOMPARE(written.text, kKnownLink);
}

void TestFormats::editorCopyReadsAsItsBoardAndMarks()
{
    // As the editor's "duplicate" writes it, after any key=value&, bare, and inside a sentence.
    for (const std::string& link :
         {editorCopy(kKnownPzprv3), editorCopy(kKnownPzprv3, "ui=1&"),
          editorCopy(kKnownPzprv3).substr(std::string("https://puzz.link/p?type=editor&").size()),
          "See " + editorCopy(kKnownPzprv3) + "."}) {
        const engine::ReadResult result = engine::ReadBoardText(link);
        QCOMPARE(result.problem.error, engine::FormatError::None);
        QCOMPARE(result.format, engine::BoardFormat::Link);
        QVERIFY(result.board == fromRows(kKnownRows));
        QCOMPARE(result.marks, knownMarks());
    }
    // Another puzzle's copy names its type.
    const engine::ReadResult other = engine::ReadBoardText(editorCopy("pzprv3.1\nlits\n6\n6\n"));
    QCOMPARE(other.problem.error, engine::FormatError::OtherPuzzle);
    QCOMPARE(other.problem.text, std::string("lits"));
}

void TestFormats::knownPzprv3ReadsAsItsBoardAndMarks()
{
    std::string crlf, cr;
    for (const char c : kKnownPzprv3) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    // As written; with Windows line ends and a byte order mark; with old Macintosh line ends;
    // without its marks; with more lines after the board, which are not ours to read; with a
    // version; with a count of sections that the numbers below it do not bear out, which the
    // editor does not read either.
    const std::string bare = kKnownPzprv3.substr(0, kKnownPzprv3.find("+ #"));
    std::string miscounted = kKnownPzprv3;
    miscounted.replace(miscounted.find("\n1\n6\n"), 5, "\n1\n7\n");
    for (const std::string& text :
         {kKnownPzprv3, "\xEF\xBB\xBF" + crlf, cr, bare, kKnownPzprv3 + "history\n1 2 3\n",
          "pzprv3.1" + kKnownPzprv3.substr(6), miscounted}) {
        const engine::ReadResult result = engine::ReadBoardText(text);
        QCOMPARE(result.problem.error, engine::FormatError::None);
        QCOMPARE(result.format, engine::BoardFormat::Pzprv3);
        QVERIFY(result.board == fromRows(kKnownRows));
        QCOMPARE(result.marks, text == bare ? engine::Marks{} : knownMarks());
    }
}

void TestFormats::pzprv3SectionsComeFromTheBorders_data()
{
    QTest::addColumn<QString>("numbers"); // the section lines of a 4 x 4 pzprv3 text
    QTest::addColumn<QString>("rows");    // the board read, or empty for a refusal ...
    QTest::addColumn<int>("sections");    // ... of a board of this many sections
    // Number 0 in two pieces, with three numbers in all: four sections, read.
    QTest::newRow("a number in two pieces makes N") << "0 0 1 1\n2 2 1 1\n2 2 1 1\n0 0 1 1\n"
                                                    << "0011\n2211\n2211\n3311" << 0;
    // Number 0 in two pieces beside four other numbers: five sections on a 4 x 4 board.
    QTest::newRow("a number in two pieces makes N + 1") << "0 1 1 0\n2 1 1 3\n2 2 3 3\n2 2 3 3\n"
                                                        << "" << 5;
    // The editor compares the numbers as words: "01" and "1" are two sections.
    QTest::newRow("numbers as words") << "01 01 1 1\n01 01 1 1\nx x y y\nx x y y\n"
                                      << "0011\n0011\n2233\n2233" << 0;
}

void TestFormats::pzprv3SectionsComeFromTheBorders()
{
    QFETCH(QString, numbers);
    QFETCH(QString, rows);
    QFETCH(int, sections);
    const engine::ReadResult read =
        engine::ReadPzprv3("pzprv3\nstarbattle\n4\n4\n1\n4\n" + numbers.toStdString());
    if (rows.isEmpty()) {
        QCOMPARE(read.problem.error, engine::FormatError::SectionCount);
        QCOMPARE(read.problem.number, sections);
        return;
    }
    QCOMPARE(read.problem.error, engine::FormatError::None);
    std::vector<std::string> expected;
    for (const QString& row : rows.split('\n'))
        expected.push_back(row.toStdString());
    QVERIFY(read.board == fromRows(expected));
}

void TestFormats::knownBoardWritesAsItsPzprv3()
{
    const engine::WriteResult written = engine::WritePzprv3(fromRows(kKnownRows), knownMarks());
    QCOMPARE(written.problem.error, engine::FormatError::None);
    QCOMPARE(written.text, kKnownPzprv3);
}

// The known pair with its star count changed reads as the same board of k stars per unit and
// writes back as the same texts, also a k that no 6 x 6 board can hold, as the editor opens it.
void TestFormats::knownPairCarriesStarsPerUnit_data()
{
    QTest::addColumn<int>("k");
    for (const int k : {1, 2, 6})
        QTest::newRow(qPrintable(QString::number(k))) << k;
}

void TestFormats::knownPairCarriesStarsPerUnit()
{
    QFETCH(int, k);
    const std::string stars = std::to_string(k);
    const size_t inLink = kKnownLink.find("/1/") + 1, inText = kKnownPzprv3.find("\n1\n") + 1;
    const std::string link = kKnownLink.substr(0, inLink) + stars + kKnownLink.substr(inLink + 1);
    const std::string text =
        kKnownPzprv3.substr(0, inText) + stars + kKnownPzprv3.substr(inText + 1);
    engine::Board board = fromRows(kKnownRows);
    board.SetStarsPerUnit(k);
    for (const std::string& source : {link, text}) {
        const engine::ReadResult read = engine::ReadBoardText(source, engine::kEveryBoard);
        QCOMPARE(read.problem.error, engine::FormatError::None);
        QVERIFY(read.board == board);
        QCOMPARE(read.board.StarsPerUnit(), k);
    }
    QCOMPARE(engine::WriteLink(board).text, link);
    QCOMPARE(engine::WritePzprv3(board, knownMarks()).text, text);
}

// Each row: a text, the limits, and the refusal with the limit it names (or None).
void TestFormats::limitsRefuseWhatLiesPast_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("every"); // every board's limits, else a case file's
    QTest::addColumn<engine::FormatError>("error");
    QTest::addColumn<int>("expected");
    using E = engine::FormatError;
    const QString twelve = QStringLiteral("https://puzz.link/p?starbattle/12/12/1/") +
                           QString(27, QLatin1Char('0')) + QString(26, QLatin1Char('v')) +
                           QLatin1Char('o');
    QTest::newRow("two stars, a case file's") << "https://puzz.link/p?starbattle/6/6/2/4ilbhgdnmhou"
                                              << false << E::StarCount << 1;
    QTest::newRow("seven stars, every board's")
        << "https://puzz.link/p?starbattle/6/6/7/4ilbhgdnmhou" << true << E::StarCount << 6;
    QTest::newRow("no stars, every board's")
        << "https://puzz.link/p?starbattle/6/6/0/4ilbhgdnmhou" << true << E::StarCount << 6;
    QTest::newRow("12 x 12, a case file's") << twelve << false << E::SideOutOfRange << 10;
    QTest::newRow("12 x 12, every board's") << twelve << true << E::None << 0;
    QTest::newRow("26 x 26, every board's")
        << "pzprv3\nstarbattle\n26\n26\n1\n26\n" << true << E::SideOutOfRange << 25;
}

void TestFormats::limitsRefuseWhatLiesPast()
{
    QFETCH(QString, text);
    QFETCH(bool, every);
    QFETCH(engine::FormatError, error);
    QFETCH(int, expected);
    const engine::ReadResult read =
        engine::ReadBoardText(text.toStdString(), every ? engine::kEveryBoard : engine::ReadLimits{});
    QCOMPARE(read.problem.error, error);
    QCOMPARE(read.problem.expected, expected);
}

void TestFormats::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<engine::FormatError>("error");
    QTest::addColumn<engine::Malformed>("malformed");
    QTest::addColumn<int>("number"); // stars, sections, border characters or -1: not looked at
    QTest::addColumn<int>("line");   // pzprv3 only, else 0
    QTest::addColumn<QString>("shown");

    using E = engine::FormatError;
    using M = engine::Malformed;
    const QString head = QStringLiteral("pzprv3\nstarbattle\n");
    const QString rows = QStringLiteral("0 0 0 1 1 1 \n0 1 1 1 2 2 \n0 3 3 4 4 2 \n"
                                        "5 5 3 3 4 2 \n5 4 4 4 4 2 \n5 2 2 2 2 2 \n");
    const QString good = head + "6\n6\n1\n6\n" + rows;
    const auto link = [](const char* rest) {
        return QStringLiteral("https://puzz.link/p?") + rest;
    };

    QTest::newRow("empty") << "" << E::Unrecognised << M::None << -1 << 0 << "";
    QTest::newRow("other site") << "https://example.org/p?starbattle/6/6/1/4ilbhgdnmhou"
                                << E::Unrecognised << M::None << -1 << 0 << "";
    QTest::newRow("link, other type")
        << link("nurikabe_edit/6/6/1/abc") << E::OtherPuzzle << M::None << -1 << 0 << "nurikabe";
    QTest::newRow("link, no type") << link("") << E::Malformed << M::LinkParts << -1 << 0 << "";
    QTest::newRow("link, two stars")
        << link("starbattle/6/6/2/4ilbhgdnmhou") << E::StarCount << M::None << 2 << 0 << "";
    QTest::newRow("link, no stars")
        << link("starbattle/6/6/0/4ilbhgdnmhou") << E::StarCount << M::None << 0 << 0 << "";
    QTest::newRow("link, not square")
        << link("starbattle/6/5/1/4ilbhgdnmhou") << E::NotSquare << M::None << -1 << 0 << "";
    QTest::newRow("link, 11 x 11")
        << link("starbattle/11/11/1/00") << E::SideOutOfRange << M::None << -1 << 0 << "";
    QTest::newRow("link, 0 x 0") << link("starbattle/0/0/1/") << E::SideOutOfRange << M::None << -1
                                 << 0 << "";
    QTest::newRow("link, huge side") << link("starbattle/99999999999/99999999999/1/")
                                     << E::SideOutOfRange << M::None << -1 << 0 << "";
    QTest::newRow("link, a million stars") << link("starbattle/6/6/1000000/4ilbhgdnmhou")
                                           << E::StarCount << M::None << 1000000 << 0 << "";
    QTest::newRow("link, a side of 19 digits") << link("starbattle/1000000000000000000/6/1/")
                                               << E::Malformed << M::LinkNumber << -1 << 0 << "";
    // The editor reads a link without borders as a board without them.
    QTest::newRow("link, no borders")
        << link("starbattle/6/6/1") << E::Malformed << M::LinkBorderCount << 0 << 0 << "";
    QTest::newRow("link, a part more")
        << link("starbattle/6/6/1/4ilbhgdnmhou/x") << E::Malformed << M::LinkParts << -1 << 0 << "";
    QTest::newRow("link, signed number")
        << link("starbattle/+6/6/1/4ilbhgdnmhou") << E::Malformed << M::LinkNumber << -1 << 0 << "";
    QTest::newRow("link, short borders") << link("starbattle/6/6/1/4ilbhgdnmho") << E::Malformed
                                         << M::LinkBorderCount << 11 << 0 << "";
    QTest::newRow("link, border digit w") << link("starbattle/6/6/1/4ilbhgdnmhow") << E::Malformed
                                          << M::LinkBorderDigit << -1 << 0 << "w";
    QTest::newRow("link, a hyphen in the borders")
        << link("starbattle/6/6/1/4ilbhgdnmho-") << E::Malformed << M::LinkBorderDigit << -1 << 0
        << "-";
    // A control byte is no part of a link: it ends it.
    QTest::newRow("link, ended by a control byte")
        << link("starbattle/6/6/1/4ilbhgdnmho\x01u") << E::Malformed << M::LinkBorderCount << 11
        << 0 << "";
    QTest::newRow("link, an editor's copy with a broken escape")
        << link("type=editor&pzprv3/starbattle/6/6/1/6/0%2") << E::Malformed << M::LinkEscape << -1
        << 0 << "";
    QTest::newRow("link, an editor's copy of another puzzle")
        << link("pzprv3/nurikabe/6/6/") << E::OtherPuzzle << M::None << -1 << 2 << "nurikabe";
    QTest::newRow("link, another puzzle bare")
        << "nurikabe/6/6/abc" << E::Unrecognised << M::None << -1 << 0 << "";
    // No borders: one section on a 6 x 6 board.
    QTest::newRow("link, one section")
        << link("starbattle/6/6/1/000000000000") << E::SectionCount << M::None << 1 << 0 << "";
    // Every border: 36 sections.
    QTest::newRow("link, every border")
        << link("starbattle/6/6/1/vvvvvvvvvvvv") << E::SectionCount << M::None << 36 << 0 << "";

    QTest::newRow("pzprv3, other type") << "pzprv3\nheyawake\n6\n6\n"
                                        << E::OtherPuzzle << M::None << -1 << 2 << "heyawake";
    QTest::newRow("pzprv3, no type") << "pzprv3\n"
                                     << E::Malformed << M::Pzprv3Ended << -1 << 2 << "";
    QTest::newRow("pzprv3, blank type") << "pzprv3\n \n"
                                        << E::Malformed << M::Pzprv3Type << -1 << 2 << "";
    QTest::newRow("pzprv3, ends at the rows")
        << head << E::Malformed << M::Pzprv3Ended << -1 << 3 << "";
    QTest::newRow("pzprv3, columns no number") << head + "6\nsix\n"
                                               << E::Malformed << M::Pzprv3Number << -1 << 4 << "";
    QTest::newRow("pzprv3, two stars") << head + "6\n6\n2\n6\n"
                                       << E::StarCount << M::None << 2 << 0 << "";
    QTest::newRow("pzprv3, not square") << head + "5\n6\n1\n6\n"
                                        << E::NotSquare << M::None << -1 << 0 << "";
    QTest::newRow("pzprv3, 12 x 12") << head + "12\n12\n1\n12\n"
                                     << E::SideOutOfRange << M::None << -1 << 0 << "";
    QTest::newRow("pzprv3, no count of sections")
        << head + "6\n6\n1\n"
        << E::Malformed << M::Pzprv3Ended << -1 << 6 << "";
    QTest::newRow("pzprv3, a million rows") << head + "1000000\n6\n1\n6\n"
                                            << E::NotSquare << M::None << -1 << 0 << "";
    QTest::newRow("pzprv3, rows of 19 digits") << head + "1000000000000000000\n"
                                               << E::Malformed << M::Pzprv3Number << -1 << 3 << "";
    QTest::newRow("pzprv3.2, other type") << "pzprv3.2\nlits\n6\n6\n"
                                          << E::OtherPuzzle << M::None << -1 << 2 << "lits";
    QTest::newRow("pzprv3, CR line ends, other type")
        << "pzprv3\rlits\r6\r" << E::OtherPuzzle << M::None << -1 << 2 << "lits";
    QTest::newRow("pzprv3, five sections used")
        << head + "6\n6\n1\n6\n" + QString(rows).replace('5', '4') << E::SectionCount << M::None
        << 5 << 0 << "";
    // A seventh number below the sixth's piece: seven sections.
    QTest::newRow("pzprv3, a seventh number")
        << head + "6\n6\n1\n6\n" + QString(rows).replace("5 2 2", "6 2 2") << E::SectionCount
        << M::None << 7 << 0 << "";
    QTest::newRow("pzprv3, short row") << head + "6\n6\n1\n6\n0 0 0 1 1\n"
                                       << E::Malformed << M::Pzprv3Sections << -1 << 7 << "";
    QTest::newRow("pzprv3, ends in the sections")
        << head + "6\n6\n1\n6\n" + rows.left(24) << E::Malformed << M::Pzprv3Ended << -1 << 9 << "";
    QTest::newRow("pzprv3, unknown state") << good + "+ # + + + x \n"
                                           << E::Malformed << M::Pzprv3States << -1 << 13 << "";
    QTest::newRow("pzprv3, ends in the states") << good + "+ # + + + + \n"
                                                << E::Malformed << M::Pzprv3Ended << -1 << 14 << "";
}

void TestFormats::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(engine::FormatError, error);
    QFETCH(engine::Malformed, malformed);
    QFETCH(int, number);
    QFETCH(int, line);
    QFETCH(QString, shown);

    const engine::ReadResult result = engine::ReadBoardText(text.toStdString());
    QCOMPARE(result.problem.error, error);
    QCOMPARE(result.problem.malformed, malformed);
    // -1 marks rows where the number has no expected value.
    if (number >= 0)
        QCOMPARE(result.problem.number, number);
    QCOMPARE(result.problem.line, line);
    QCOMPARE(QString::fromStdString(result.problem.text), shown);
    // Nothing of the board comes with a refusal.
    QVERIFY(result.board == engine::Board());
    // A caller that overlooks the problem must not find a half-read board or marks.
    QCOMPARE(result.marks, engine::Marks{});
}

void TestFormats::bothRefuseSectionsInPieces()
{
    // Section 2 ("C") is the top right corner and the bottom left one: the editor would read
    // five sections from either text.
    const engine::Board board = fromRows({"0012", "0011", "3331", "2333"});
    for (const auto& [written, format] :
         {std::pair{engine::WriteLink(board), engine::BoardFormat::Link},
          std::pair{engine::WritePzprv3(board), engine::BoardFormat::Pzprv3}}) {
        QCOMPARE(written.problem.error, engine::FormatError::SectionInPieces);
        QCOMPARE(written.problem.format, format);
        QCOMPARE(written.problem.section, 2);
        QCOMPARE(written.problem.number, 2);
        QVERIFY(written.text.empty());
    }
}

void TestFormats::bothRefuseAWrongNumberOfSections()
{
    const engine::Board five = fromRows({"0012", "0011", "3341", "3331"});
    for (const engine::WriteResult& written :
         {engine::WriteLink(five), engine::WritePzprv3(five)}) {
        QCOMPARE(written.problem.error, engine::FormatError::SectionCount);
        QCOMPARE(written.problem.number, 5);
        QCOMPARE(written.problem.cols, 4);
    }
}

void TestFormats::generatedBoardsGoBothWays()
{
    // Every side, the largest with its last border character carrying padding.
    for (const int n : {1, 4, 5, 6, 7, 8, 9, 10}) {
        const engine::Board board = engine::GenerateBoard(n, 7).board;
        const engine::WriteResult link = engine::WriteLink(board);
        QCOMPARE(link.problem.error, engine::FormatError::None);
        const engine::ReadResult fromLink = engine::ReadBoardText(link.text);
        QCOMPARE(fromLink.problem.error, engine::FormatError::None);
        QVERIFY(fromLink.board == engine::NumberedByAppearance(board));
        const engine::ReadResult fromText = engine::ReadBoardText(engine::WritePzprv3(board).text);
        QCOMPARE(fromText.problem.error, engine::FormatError::None);
        QVERIFY(fromText.board == fromLink.board);
    }
    // As the editor writes it: a link that would end in a slash gets one more.
    QCOMPARE(engine::WriteLink(engine::Board(1)).text,
             std::string("https://puzz.link/p?starbattle/1/1/1//"));
}

void TestFormats::sectionsAreNumberedByAppearance()
{
    // Read row after row: a board numbered column after column would start 0 2 1 ...
    const engine::ReadResult read = engine::ReadPzprv3("pzprv3\nstarbattle\n4\n4\n1\n4\n"
                                                       "3 1 1 1\n3 3 2 1\n0 3 2 2\n0 0 0 2\n");
    QCOMPARE(read.problem.error, engine::FormatError::None);
    // Going along the rows, 3 is met first and becomes 0, 1 stays 1, 2 stays 2, and 0 comes last
    // and becomes 3. So the third row, 0 3 2 2, reads as 3022.
    QVERIFY(read.board == fromRows({"0111", "0021", "3022", "3332"}));
}

// Creates no application object, which these tests do without; a test that needs an event loop or
// widgets would need another main.
QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
