// Boards in the engine's shared formats: the known link and pzprv3 text both ways, every way a
// text is refused, and what writing refuses.
#include "engine/formats.h"
#include "engine/generator.h"

#include <QTest>

#include <string>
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
    // QtTest pairs a test with its table by name: the slot ending in _data runs first, then the
    // test runs once for each row. Renaming one of the pair without the other cuts the test off
    // from its rows.
    void knownLinkReadsAsItsBoard_data();
    void knownLinkReadsAsItsBoard();
    void knownBoardWritesAsItsLink();
    void knownPzprv3ReadsAsItsBoardAndMarks();
    void knownBoardWritesAsItsPzprv3();
    void refusedTexts_data();
    void refusedTexts();
    void linkRefusesSectionsInPieces();
    void bothRefuseAWrongNumberOfSections();
    void generatedBoardsGoBothWays();
    void sectionsAreNumberedByAppearance();
};

void TestFormats::knownLinkReadsAsItsBoard_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("as written") << QString::fromStdString(kKnownLink);
    QTest::newRow("edit") << "https://puzz.link/p?starbattle_edit/6/6/1/4ilbhgdnmhou";
    QTest::newRow("play") << "https://puzz.link/p?starbattle_play/6/6/1/4ilbhgdnmhou";
    QTest::newRow("editor type") << "https://puzz.link/p?type=editor&starbattle/6/6/1/4ilbhgdnmhou";
    // Only the scheme, the host and the border characters are in capitals here; the path and the
    // puzzle type stay in lower case.
    QTest::newRow("upper case") << "HTTPS://PUZZ.LINK/p?starbattle/6/6/1/4ILBHGDNMHOU";
    QTest::newRow("http, blanks, line end") << "  http://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou\r\n";
    QTest::newRow("no scheme") << "puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou";
    QTest::newRow("a saved text file's mark")
        << "\xEF\xBB\xBFhttps://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou\n";
    // An empty part at the end is let through, while a filled one is refused: see "link, a part
    // more" in refusedTexts_data.
    QTest::newRow("trailing slash") << "https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou/";
}

void TestFormats::knownLinkReadsAsItsBoard()
{
    QFETCH(QString, link);
    // The reader for links alone and the one that first works out the format must agree. Both have
    // to keep the same signature, or the braced list has no single type to loop over.
    for (const auto read : {engine::ReadLink, engine::ReadBoardText}) {
        const engine::ReadResult result = read(link.toStdString());
        QCOMPARE(result.problem.error, engine::FormatError::None);
        QCOMPARE(result.format, engine::BoardFormat::Link);
        QVERIFY(result.board == fromRows(kKnownRows));
        // A link carries borders but no stars or crosses, so the marks must come back empty.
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

void TestFormats::knownPzprv3ReadsAsItsBoardAndMarks()
{
    std::string crlf;
    for (const char c : kKnownPzprv3)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // As written; with Windows line ends and a byte order mark; without its marks; with more
    // lines after the board, which are not ours to read.
    const std::string bare = kKnownPzprv3.substr(0, kKnownPzprv3.find("+ #"));
    // Cutting at "+ #" is sound because the header and section lines hold neither sign, so the
    // first match is the start of the states.
    for (const std::string& text :
         {kKnownPzprv3, "\xEF\xBB\xBF" + crlf, bare, kKnownPzprv3 + "history\n1 2 3\n"}) {
        const engine::ReadResult result = engine::ReadBoardText(text);
        QCOMPARE(result.problem.error, engine::FormatError::None);
        QCOMPARE(result.format, engine::BoardFormat::Pzprv3);
        QVERIFY(result.board == fromRows(kKnownRows));
        // Only the text cut before its states has no marks to give; the other three must yield the
        // full set.
        QCOMPARE(result.marks, text == bare ? engine::Marks{} : knownMarks());
    }
}

void TestFormats::knownBoardWritesAsItsPzprv3()
{
    const engine::WriteResult written = engine::WritePzprv3(fromRows(kKnownRows), knownMarks());
    QCOMPARE(written.problem.error, engine::FormatError::None);
    QCOMPARE(written.text, kKnownPzprv3);
}

// Each row is one text with the whole problem expected for it. Several rows stop early on purpose:
// the pzprv3 text with two stars has no section lines, yet must be refused for its stars, so
// header values are judged before missing lines are noticed.
void TestFormats::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<engine::FormatError>("error");
    QTest::addColumn<engine::Malformed>("malformed");
    QTest::addColumn<int>("number"); // stars, sections, border characters or -1: not looked at
    // Also 0 for pzprv3 texts whose fault belongs to the board as a whole, such as a wrong star
    // count or a board that is not square.
    QTest::addColumn<int>("line");   // pzprv3 only, else 0
    QTest::addColumn<QString>("shown");

    using E = engine::FormatError;
    using M = engine::Malformed;
    const QString head = QStringLiteral("pzprv3\nstarbattle\n");
    const QString rows = QStringLiteral("0 0 0 1 1 1 \n0 1 1 1 2 2 \n0 3 3 4 4 2 \n"
                                        "5 5 3 3 4 2 \n5 4 4 4 4 2 \n5 2 2 2 2 2 \n");
    const QString good = head + "6\n6\n1\n6\n" + rows;
    const auto link = [](const char* rest) { return QStringLiteral("https://puzz.link/p?") + rest; };

    QTest::newRow("empty") << "" << E::Unrecognised << M::None << -1 << 0 << "";
    QTest::newRow("other site") << "https://example.org/p?starbattle/6/6/1/4ilbhgdnmhou"
                                << E::Unrecognised << M::None << -1 << 0 << "";
    // The name is reported without its "_edit" ending.
    QTest::newRow("link, other type") << link("nurikabe_edit/6/6/1/abc") << E::OtherPuzzle
                                      << M::None << -1 << 0 << "nurikabe";
    QTest::newRow("link, no type") << link("") << E::Malformed << M::LinkParts << -1 << 0 << "";
    QTest::newRow("link, two stars")
        << link("starbattle/6/6/2/4ilbhgdnmhou") << E::StarCount << M::None << 2 << 0 << "";
    QTest::newRow("link, no stars")
        << link("starbattle/6/6/0/4ilbhgdnmhou") << E::StarCount << M::None << 0 << 0 << "";
    QTest::newRow("link, not square")
        << link("starbattle/6/5/1/4ilbhgdnmhou") << E::NotSquare << M::None << -1 << 0 << "";
    QTest::newRow("link, 11 x 11") << link("starbattle/11/11/1/00") << E::SideOutOfRange
                                   << M::None << -1 << 0 << "";
    QTest::newRow("link, 0 x 0") << link("starbattle/0/0/1/") << E::SideOutOfRange << M::None
                                 << -1 << 0 << "";
    // The side is too large for 32 bits, and must still be reported as out of range, not as a
    // malformed number.
    QTest::newRow("link, huge side") << link("starbattle/99999999999/99999999999/1/")
                                     << E::SideOutOfRange << M::None << -1 << 0 << "";
    QTest::newRow("link, no borders")
        << link("starbattle/6/6/1") << E::Malformed << M::LinkParts << -1 << 0 << "";
    QTest::newRow("link, a part more") << link("starbattle/6/6/1/4ilbhgdnmhou/x") << E::Malformed
                                       << M::LinkParts << -1 << 0 << "";
    QTest::newRow("link, signed number") << link("starbattle/+6/6/1/4ilbhgdnmhou") << E::Malformed
                                         << M::LinkNumber << -1 << 0 << "";
    QTest::newRow("link, short borders")
        << link("starbattle/6/6/1/4ilbhgdnmho") << E::Malformed << M::LinkBorderCount << 11 << 0
        << "";
    // Twelve characters, the right count, so only the last one can be at fault. The digits end at
    // v, as the row with every border shows.
    QTest::newRow("link, border digit w")
        << link("starbattle/6/6/1/4ilbhgdnmhow") << E::Malformed << M::LinkBorderDigit << -1 << 0
        << "w";
    // An unprintable byte is shown as an escape, so the expected text is the four characters \x01.
    QTest::newRow("link, control byte")
        << link("starbattle/6/6/1/4ilbhgdnmho\x01") << E::Malformed << M::LinkBorderDigit << -1
        << 0 << "\\x01";
    // No borders: one section on a 6 x 6 board.
    QTest::newRow("link, one section") << link("starbattle/6/6/1/000000000000") << E::SectionCount
                                       << M::None << 1 << 0 << "";
    // Every border: 36 sections.
    QTest::newRow("link, every border") << link("starbattle/6/6/1/vvvvvvvvvvvv")
                                        << E::SectionCount << M::None << 36 << 0 << "";

    QTest::newRow("pzprv3, other type") << "pzprv3\nheyawake\n6\n6\n" << E::OtherPuzzle << M::None
                                        << -1 << 2 << "heyawake";
    QTest::newRow("pzprv3, no type") << "pzprv3\n" << E::Malformed << M::Pzprv3Ended << -1 << 2
                                     << "";
    QTest::newRow("pzprv3, blank type")
        << "pzprv3\n \n" << E::Malformed << M::Pzprv3Type << -1 << 2 << "";
    QTest::newRow("pzprv3, ends at the rows")
        << head << E::Malformed << M::Pzprv3Ended << -1 << 3 << "";
    QTest::newRow("pzprv3, columns no number")
        << head + "6\nsix\n" << E::Malformed << M::Pzprv3Number << -1 << 4 << "";
    QTest::newRow("pzprv3, two stars")
        << head + "6\n6\n2\n6\n" << E::StarCount << M::None << 2 << 0 << "";
    QTest::newRow("pzprv3, not square")
        << head + "5\n6\n1\n6\n" << E::NotSquare << M::None << -1 << 0 << "";
    QTest::newRow("pzprv3, 12 x 12")
        << head + "12\n12\n1\n12\n" << E::SideOutOfRange << M::None << -1 << 0 << "";
    QTest::newRow("pzprv3, five sections said")
        << head + "6\n6\n1\n5\n" << E::SectionCount << M::None << 5 << 0 << "";
    // The header says six sections, but turning each 5 into a 4 leaves only 0 to 4 in use. The
    // count found in the cells is the one reported.
    QTest::newRow("pzprv3, five sections used")
        << head + "6\n6\n1\n6\n" + QString(rows).replace('5', '4') << E::SectionCount << M::None
        << 5 << 0 << "";
    QTest::newRow("pzprv3, section number too large")
        << head + "6\n6\n1\n6\n" + QString(rows).replace("5 2 2", "6 2 2") << E::Malformed
        << M::Pzprv3Sections << 6 << 12 << "";
    QTest::newRow("pzprv3, short row")
        << head + "6\n6\n1\n6\n0 0 0 1 1\n" << E::Malformed << M::Pzprv3Sections << 6 << 7 << "";
    QTest::newRow("pzprv3, ends in the sections")
        << head + "6\n6\n1\n6\n" + rows.left(24) << E::Malformed << M::Pzprv3Ended << -1 << 9
        << "";
    QTest::newRow("pzprv3, unknown state") << good + "+ # + + + x \n" << E::Malformed
                                           << M::Pzprv3States << -1 << 13 << "";
    QTest::newRow("pzprv3, ends in the states")
        << good + "+ # + + + + \n" << E::Malformed << M::Pzprv3Ended << -1 << 14 << "";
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

void TestFormats::linkRefusesSectionsInPieces()
{
    // Section 2 ("C") is the top right corner and the bottom left one.
    const engine::Board board = fromRows({"0012", "0011", "3331", "2333"});
    // The board has four sections on a side of four, so the count is right and only the split
    // section can be refused. Borders alone would make its two corners separate sections, five in
    // all.
    const engine::WriteResult link = engine::WriteLink(board);
    QCOMPARE(link.problem.error, engine::FormatError::SectionInPieces);
    QCOMPARE(link.problem.section, 2);
    QCOMPARE(link.problem.number, 2);
    QVERIFY(link.text.empty());
    // pzprv3 numbers the sections, so it holds them, and reads them back.
    const engine::WriteResult text = engine::WritePzprv3(board);
    QCOMPARE(text.problem.error, engine::FormatError::None);
    const engine::ReadResult read = engine::ReadPzprv3(text.text);
    QCOMPARE(read.problem.error, engine::FormatError::None);
    // Equality holds without renumbering because the sections already first appear in the order 0,
    // 1, 2, 3.
    QVERIFY(read.board == board);
}

void TestFormats::bothRefuseAWrongNumberOfSections()
{
    // Five sections on a side of four, each in one piece, so neither writer can refuse it for any
    // reason but the count.
    const engine::Board five = fromRows({"0012", "0011", "3341", "3331"});
    for (const engine::WriteResult& written : {engine::WriteLink(five), engine::WritePzprv3(five)}) {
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
        // A link has no section numbers, so the reader has to assign its own; the generated board
        // is renumbered the same way before comparing.
        QVERIFY(fromLink.board == engine::NumberedByAppearance(board));
        const engine::ReadResult fromText = engine::ReadBoardText(engine::WritePzprv3(board).text);
        QCOMPARE(fromText.problem.error, engine::FormatError::None);
        // The pzprv3 text does hold numbers, yet its reader renumbers too, so the same board is
        // equal whichever format it came through.
        QVERIFY(fromText.board == fromLink.board);
    }
    // A single cell has no inner edges: the border part is empty, but the slash before it must
    // stay.
    QCOMPARE(engine::WriteLink(engine::Board(1)).text,
             std::string("https://puzz.link/p?starbattle/1/1/1/"));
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
