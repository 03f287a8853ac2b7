// The printable board: its size, a thick line exactly where neighbouring cells lie in different
// sections and a thin one elsewhere, the colours, letters and stars when asked for, a letter and a
// star apart in every cell at every size, the thick lines seen in greyscale, what is too small to
// read, and the SVG (its star defined once) read back as XML and drawn again with the same lines
// and letters.
#include "sharing/boardpicture.h"
#include "sharing/sectioncolors.h"
#include "sharing/sharedboards.h"

#include "engine/formats.h"
#include "engine/generator.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdlib>
#include <vector>

using sharing::BoardImage;
using sharing::BoardPng;
using sharing::BoardSvg;
using sharing::FormatProblemText;
using sharing::PictureGeometry;
using sharing::PictureGeometryFor;
using sharing::PictureLegibility;
using sharing::PictureOptions;
using sharing::SectionColor;

namespace {

// The board of the known link; no reflection or transposition maps it onto itself.
engine::Board knownBoard()
{
    // Because of that lack of symmetry, a picture drawn mirrored or with rows and columns swapped
    // puts at least one thick line in the wrong place, and checkLines catches it.
    return engine::ReadLink("https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou").board;
}

// Inks are matched exactly. A pixel blended by smoothing falls into Other, so it fails a
// comparison instead of passing as the nearest ink.
enum class Ink
{
    White,
    Thin,
    Black,
    Other
};

Ink inkAt(const QImage& image, int x, int y)
{
    // The mask drops the alpha byte, so opaque white, 0xFFFFFFFF, compares equal to 0xFFFFFF.
    const QRgb p = image.pixel(x, y) & 0xFFFFFF;
    if (p == 0xFFFFFF)
        return Ink::White;
    if (p == 0x000000)
        return Ink::Black;
    if (p == 0x808080)
        return Ink::Thin;
    return Ink::Other;
}

// Every edge between two cells at its middle, and the outline beside every cell: black where the
// sections differ or the board ends, the thin grey elsewhere; inside each cell, `fill`.
void checkLines(const QImage& image, const engine::Board& board, int side,
                const std::function<QRgb(engine::Cell)>& fill)
{
    const int n = board.Side();
    const PictureGeometry g = PictureGeometryFor(side, n);
    // The outline may reach one thick line width beyond the grid on each side, and it still has to
    // fit into the image.
    QVERIFY(g.origin >= g.thick);
    QVERIFY(g.origin + n * g.cell + g.thick <= side);
    const auto at = [&](int k) { return g.origin + k * g.cell; };
    for (int r = 0; r < n; ++r)
        for (int k = 0; k <= n; ++k) {
            // The two outline tests come first so that Section is not asked for column -1 or
            // column n. Cells are {column, row}.
            const bool thick =
                k == 0 || k == n || board.Section({k - 1, r}) != board.Section({k, r});
            QCOMPARE(inkAt(image, at(k), at(r) + g.cell / 2), thick ? Ink::Black : Ink::Thin);
            // The same pair of loops serves the horizontal lines with the roles swapped: here r is
            // the column and k the line between rows k - 1 and k.
            QCOMPARE(inkAt(image, at(r) + g.cell / 2, at(k)),
                     k == 0 || k == n || board.Section({r, k - 1}) != board.Section({r, k})
                         ? Ink::Black
                         : Ink::Thin);
        }
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            // Below the middle, clear of the letter and of a star's inner pentagon.
            const QPoint inside(at(c) + g.cell / 2, at(r) + g.cell - g.thick - 2);
            // Both sides are masked because the colours that QColor::rgb() returns carry an alpha
            // byte of 0xFF.
            QCOMPARE(image.pixel(inside) & 0xFFFFFF, fill({c, r}) & 0xFFFFFF);
        }
    QCOMPARE(inkAt(image, 0, 0), Ink::White);
    QCOMPARE(inkAt(image, side - 1, side - 1), Ink::White);
}

QRgb white(engine::Cell)
{
    return 0xFFFFFF;
}

engine::Board generated(int n)
{
    return engine::NumberedByAppearance(engine::GenerateBoard(n, 3).board);
}

PictureOptions everything(const engine::Board& board, bool colour)
{
    PictureOptions options;
    options.colour = colour;
    options.letters = true;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            options.stars.Set({c, r});
    return options;
}

// Inside the cell, clear of every line and the white beside the thick ones.
QRect interior(const PictureGeometry& g, engine::Cell at)
{
    const int clear = g.thick / 2 + std::max(1, g.thick / 4) + 1;
    return QRect(g.origin + at.col * g.cell, g.origin + at.row * g.cell, g.cell, g.cell)
        .adjusted(clear, clear, -clear, -clear);
}

// A pixel far from the cell's fill: letter or star, not smoothing's faint edge.
bool isInk(QRgb pixel, QRgb fill)
{
    const auto far = [](int a, int b) { return std::abs(a - b) > 100; };
    return far(qRed(pixel), qRed(fill)) || far(qGreen(pixel), qGreen(fill)) ||
           far(qBlue(pixel), qBlue(fill));
}

// The pieces of ink within `area`, pixels joined by a side or a corner.
int inkPieces(const QImage& image, const QRect& area, QRgb fill)
{
    std::vector<char> seen(static_cast<size_t>(area.width() * area.height()), 0);
    const auto index = [&](int x, int y) {
        return static_cast<size_t>((y - area.top()) * area.width() + (x - area.left()));
    };
    int pieces = 0;
    std::vector<QPoint> todo;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index(x, y)] || !isInk(image.pixel(x, y), fill))
                continue;
            ++pieces;
            seen[index(x, y)] = 1;
            todo.push_back({x, y});
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (!area.contains(q) || seen[index(q.x(), q.y())] ||
                            !isInk(image.pixel(q), fill))
                            continue;
                        seen[index(q.x(), q.y())] = 1;
                        todo.push_back(q);
                    }
            }
        }
    return pieces;
}

// The box around the ink within `area`, or an empty one.
QRect inkBox(const QImage& image, const QRect& area, QRgb fill)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y), fill))
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage rendered(const QByteArray& svg, int side)
{
    QSvgRenderer renderer(svg);
    QImage drawn(side, side, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    return drawn;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

  private slots:
    void linesWhereSectionsMeet_data();
    void linesWhereSectionsMeet();
    void coloursLettersAndStars();
    void svgReadsBackAsXmlWithTheSameLines();
    void refusalsReadAsSentences_data();
    void refusalsReadAsSentences();
    void piecesRefusalNamesTheSection_data();
    void piecesRefusalNamesTheSection();
    void letterAndStarNeverTouch_data();
    void letterAndStarNeverTouch();
    void pngLettersAreTheSvgs_data();
    void pngLettersAreTheSvgs();
    void thickLinesShowInGreyscale_data();
    void thickLinesShowInGreyscale();
    void tooSmallToRead_data();
    void tooSmallToRead();
    void svgDefinesTheStarOnce();
    void twoLetterNamesFitTheirCells();
    void fillsBeyondJExtendThePalette();
};

void TestPicture::linesWhereSectionsMeet_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("side");
    const QString known = QStringLiteral("https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou");
    QTest::newRow("6x6 small") << known << 61;
    QTest::newRow("6x6 default") << known << 480;
    QTest::newRow("6x6 large") << known << 1234;
    QTest::newRow("1x1") << "https://puzz.link/p?starbattle/1/1/1/" << 100;
    QTest::newRow("10x10 generated")
        << QString::fromStdString(engine::WriteLink(engine::GenerateBoard(10, 3).board).text)
        << 333;
}

void TestPicture::linesWhereSectionsMeet()
{
    QFETCH(QString, link);
    QFETCH(int, side);
    const engine::ReadResult read = engine::ReadLink(link.toStdString());
    QCOMPARE(read.problem.error, engine::FormatError::None);
    const QImage image = BoardImage(read.board, {}, side);
    QCOMPARE(image.size(), QSize(side, side));
    // A failed comparison in checkLines returns from that helper only; the test function runs on,
    // already marked as failed.
    checkLines(image, read.board, side, white);
    // The PNG holds the same picture.
    QImage png;
    QVERIFY(png.loadFromData(BoardPng(read.board, {}, side), "PNG"));
    // QImage's comparison also requires equal formats, and the PNG reader picks its own, hence the
    // conversion.
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32), image);
}

void TestPicture::coloursLettersAndStars()
{
    const engine::Board board = knownBoard();
    PictureOptions options;
    options.colour = true;
    options.letters = true;
    options.stars.Set({1, 0});
    options.stars.Set({0, 5});
    const int side = 480;
    const QImage image = BoardImage(board, options, side);
    checkLines(image, board, side,
               [&](engine::Cell at) { return SectionColor(QChar('A' + board.Section(at))).rgb(); });
    const PictureGeometry g = PictureGeometryFor(side, 6);
    const auto centre = [&](int c, int r) {
        return QPoint(g.origin + c * g.cell + g.cell / 2, g.origin + r * g.cell + g.cell / 2);
    };
    // A star in the ink that shows on its section: white on blue (A), black on red (C).
    QCOMPARE(image.pixel(centre(1, 0)) & 0xFFFFFF, 0xFFFFFFu);
    options.stars.Set({5, 5});
    QCOMPARE(BoardImage(board, options, side).pixel(centre(5, 5)) & 0xFFFFFF, 0x000000u);
    QCOMPARE(image.pixel(centre(5, 5)) & 0xFFFFFF, 0xFF0000u);
    // The letters are drawn in the top left corners only: each corner holds letter ink.
    const QRect corner(g.origin + g.thick + 1, g.origin + g.thick, g.cell / 3, g.cell / 3);
    int ink = 0;
    for (int x = corner.left(); x <= corner.right(); ++x)
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            ink += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; // white "A" on blue
    QVERIFY(ink > 5);
    const QImage plain = BoardImage(board, {}, side);
    QCOMPARE(plain.pixel(centre(1, 0)) & 0xFFFFFF, 0xFFFFFFu);
    for (int x = corner.left(); x <= corner.right(); ++x)
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            QCOMPARE(inkAt(plain, x, y), Ink::White);
}

void TestPicture::svgReadsBackAsXmlWithTheSameLines()
{
    const engine::Board board = knownBoard();
    const int side = 300;
    PictureOptions options;
    options.stars.Set({2, 3});
    const QByteArray svg =
        BoardSvg(board, options, side, QStringLiteral("Tom & \"Jerry\" <1>\x01"));

    QXmlStreamReader xml(svg);
    QString root, viewBox, title;
    int elements = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        ++elements;
        if (root.isEmpty()) {
            root = xml.name().toString();
            viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        } else if (xml.name() == QStringLiteral("title")) {
            title = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, QStringLiteral("svg"));
    QCOMPARE(viewBox, QStringLiteral("0 0 %1 %1").arg(side));
    QCOMPARE(title, QStringLiteral("Tom & \"Jerry\" <1>"));
    QVERIFY(elements > 3);

    // Drawn again, the lines and the star stand where the image has them.
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QImage drawn(side, side, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    checkLines(drawn, board, side, white);
    const PictureGeometry g = PictureGeometryFor(side, 6);
    QCOMPARE(inkAt(drawn, g.origin + 2 * g.cell + g.cell / 2, g.origin + 3 * g.cell + g.cell / 2),
             Ink::Black);
}

void TestPicture::refusalsReadAsSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("two stars") << "https://puzz.link/p?starbattle/6/6/2/4ilbhgdnmhou"
                               << "Morvane places one star per row, column and section; this "
                                  "board has 2 stars per row, column and section.";
    QTest::newRow("other puzzle") << "https://puzz.link/p?nurikabe/6/6"
                                  << "This is a \"nurikabe\" puzzle; Morvane opens star battle "
                                     "boards only.";
    QTest::newRow("not square") << "https://puzz.link/p?starbattle/6/5/1/0"
                                << "This board is 6 x 5 (columns x rows); Morvane's boards are "
                                   "square.";
    QTest::newRow("too large") << "https://puzz.link/p?starbattle/12/12/1/0"
                               << "This board is 12 x 12; Morvane's boards are 1 x 1 to 10 x 10.";
    QTest::newRow("one section") << "https://puzz.link/p?starbattle/6/6/1/000000000000"
                                 << "This board has 1 section; a 6 x 6 board needs 6.";
    QTest::newRow("nothing") << "hello"
                             << "This is neither a puzz.link link nor a pzprv3 file.";
    QTest::newRow("short borders")
        << "https://puzz.link/p?starbattle/6/6/1/4ilb"
        << "This puzz.link link is damaged: its borders should be 12 characters long, not 4.";
    QTest::newRow("pzprv3 states") << "pzprv3\nstarbattle\n1\n1\n1\n1\n0\nx\n"
                                   << "This pzprv3 file is damaged: line 8 should hold 1 cell "
                                      "state, each # (a star), + (a cross) or . (neither).";
    // The real numbers, however large.
    QTest::newRow("a million stars") << "https://puzz.link/p?starbattle/6/6/1000000/4ilbhgdnmhou"
                                     << "Morvane places one star per row, column and section; "
                                        "this board has 1000000 stars per row, column and section.";
    QTest::newRow("a side of 12 digits") << "https://puzz.link/p?starbattle/999999999999/"
                                            "999999999999/1/"
                                         << "This board is 999999999999 x 999999999999; Morvane's "
                                            "boards are 1 x 1 to 10 x 10.";
    QTest::newRow("a side of 19 digits")
        << "https://puzz.link/p?starbattle/1000000000000000000/6/1/"
        << "This puzz.link link is damaged: its columns, rows and stars should be plain numbers "
           "of at most 18 digits.";
    // Counted from the numbers, whatever line 6 says.
    QTest::newRow("a count of sections that is wrong")
        << "pzprv3\nstarbattle\n2\n2\n1\n5\n0 1\n2 2\n"
        << "This board has 3 sections; a 2 x 2 board needs 2.";
    QTest::newRow("pzprv3 rows no number") << "pzprv3\nstarbattle\nsix\n"
                                           << "This pzprv3 file is damaged: line 3 should be the "
                                              "number of rows, in at most 18 digits.";
}

void TestPicture::refusalsReadAsSentences()
{
    QFETCH(QString, text);
    QFETCH(QString, sentence);
    QCOMPARE(FormatProblemText(engine::ReadBoardText(text.toStdString()).problem), sentence);
}

void TestPicture::piecesRefusalNamesTheSection_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("named");
    // A case's "X" in two pieces is no section beyond "J"; an 11 x 11 board's eleventh is "K",
    // here cut in two by a cell of "J".
    QTest::newRow("a case's foreign letter") << 4 << "XACCAACCBBXXBBXX"
                                             << "?";
    QTest::newRow("the eleventh of eleven")
        << 11
        << "AAAAAAAAAAABBBBBBBBBBBCCCCCCCCCCCDDDDDDDDDDDEEEEEEEEEEEFFFFFFFFFFFGGGGGGGGGGG"
           "HHHHHHHHHHHIIIIIIIIIIIJJJJJJJJJJJKKKKKJKKKKK"
        << "K";
}

void TestPicture::piecesRefusalNamesTheSection()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QString, named);
    const engine::ParsedBoard parsed = engine::ParseAnyBoard(n, cells.toStdString());
    QCOMPARE(parsed.error, engine::BoardError::None);
    QCOMPARE(FormatProblemText(engine::WriteLink(parsed.board).problem),
             QStringLiteral("Section %1 is in two pieces; a link can only hold connected "
                            "sections.")
                 .arg(named));
}

void TestPicture::letterAndStarNeverTouch_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("colour");
    // Where they ran into each other, and sizes around them, down to the smallest size that
    // shows both legibly on 10 x 10.
    QTest::newRow("1 x 1, 480") << 1 << 480 << false;
    QTest::newRow("1 x 1, 4096") << 1 << 4096 << true;
    QTest::newRow("6 x 6, 200") << 6 << 200 << true;
    QTest::newRow("6 x 6, 777") << 6 << 777 << false;
    QTest::newRow("10 x 10, 180") << 10 << 180 << false;
    QTest::newRow("10 x 10, 480") << 10 << 480 << true;
    QTest::newRow("10 x 10, 1000") << 10 << 1000 << false;
    QTest::newRow("10 x 10, 4096") << 10 << 4096 << true;
}

// In every cell with a star and a letter, the star is a piece of ink of its own: it neither
// covers the letter nor touches it. The letter's pieces are counted in the picture without stars.
void TestPicture::letterAndStarNeverTouch()
{
    QFETCH(int, n);
    QFETCH(int, side);
    QFETCH(bool, colour);
    const engine::Board board = n == 6 ? knownBoard() : generated(n);
    const PictureOptions both = everything(board, colour);
    PictureOptions letters = both;
    letters.stars = {};
    const QImage withStars = BoardImage(board, both, side);
    const QImage without = BoardImage(board, letters, side);
    const PictureGeometry g = PictureGeometryFor(side, n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const QRect area = interior(g, {c, r});
            const QRgb fill =
                colour ? SectionColor(QChar('A' + board.Section({c, r}))).rgb() : 0xFFFFFFFF;
            const int letterPieces = inkPieces(without, area, fill);
            QVERIFY(letterPieces >= 1);
            QCOMPARE(inkPieces(withStars, area, fill), letterPieces + 1);
        }
}

void TestPicture::pngLettersAreTheSvgs_data()
{
    QTest::addColumn<int>("side");
    // At 120 pixels the PNG's J was cut to an I where the SVG's was whole.
    QTest::newRow("120") << 120;
    QTest::newRow("114") << 114;
    QTest::newRow("480") << 480;
}

// The letters stand in the PNG as the SVG draws them: whole, the same size, at the same place.
void TestPicture::pngLettersAreTheSvgs()
{
    QFETCH(int, side);
    const engine::Board board = generated(10);
    PictureOptions options;
    options.letters = true;
    const QImage png = BoardImage(board, options, side);
    const QImage svg = rendered(BoardSvg(board, options, side, QString()), side);
    const PictureGeometry g = PictureGeometryFor(side, 10);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) {
            // The whole cell between the lines' middles: a cut letter would be smaller.
            const QRect cell(g.origin + c * g.cell + g.thick / 2 + 1,
                             g.origin + r * g.cell + g.thick / 2 + 1, g.cell - g.thick - 1,
                             g.cell - g.thick - 1);
            const QRect fromPng = inkBox(png, cell, 0xFFFFFFFF);
            const QRect fromSvg = inkBox(svg, cell, 0xFFFFFFFF);
            QVERIFY(!fromPng.isEmpty());
            for (const int d :
                 {fromPng.left() - fromSvg.left(), fromPng.top() - fromSvg.top(),
                  fromPng.right() - fromSvg.right(), fromPng.bottom() - fromSvg.bottom()})
                QVERIFY2(std::abs(d) <= 1,
                         qPrintable(QStringLiteral("column %1, row %2").arg(c + 1).arg(r + 1)));
        }
}

void TestPicture::thickLinesShowInGreyscale_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("side");
    QTest::newRow("6 x 6, 480") << 6 << 480;
    QTest::newRow("10 x 10, 333") << 10 << 333;
    QTest::newRow("10 x 10, 2000") << 10 << 2000;
}

// Printed in greyscale, a black line between navy and maroon sections would vanish: across the
// middle of every thick line, the colour picture goes from light to black and back to light.
void TestPicture::thickLinesShowInGreyscale()
{
    QFETCH(int, n);
    QFETCH(int, side);
    const engine::Board board = n == 6 ? knownBoard() : generated(n);
    PictureOptions options;
    options.colour = true;
    const QImage grey = BoardImage(board, options, side).convertToFormat(QImage::Format_Grayscale8);
    const PictureGeometry g = PictureGeometryFor(side, n);
    const auto at = [&](int k) { return g.origin + k * g.cell; };
    const int first = -(g.thick / 2), last = first + g.thick - 1; // the line, from the edge
    const auto light = [&](int x, int y) { return qGray(grey.pixel(x, y)) >= 200; };
    const auto dark = [&](int x, int y) { return qGray(grey.pixel(x, y)) == 0; };
    for (int a = 0; a < n; ++a)
        for (int k = 0; k <= n; ++k) {
            const int middle = at(a) + g.cell / 2;
            if (k == 0 || k == n || board.Section({k - 1, a}) != board.Section({k, a})) {
                QVERIFY(dark(at(k) + first, middle) && dark(at(k) + last, middle));
                QVERIFY(light(at(k) + first - 1, middle) && light(at(k) + last + 1, middle));
            }
            if (k == 0 || k == n || board.Section({a, k - 1}) != board.Section({a, k})) {
                QVERIFY(dark(middle, at(k) + first) && dark(middle, at(k) + last));
                QVERIFY(light(middle, at(k) + first - 1) && light(middle, at(k) + last + 1));
            }
        }
}

void TestPicture::tooSmallToRead_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<bool>("stars");
    QTest::addColumn<QString>("said"); // part of what is said, or empty for nothing
    // A 10 x 10 board: at 16 pixels a black square.
    QTest::newRow("16") << 16 << false << false << "1 pixel wide, too small to show the sections";
    QTest::newRow("60, letters") << 60 << true << false << "too small to read the letters";
    QTest::newRow("160, letters") << 160 << true << false << "";
    QTest::newRow("120, letters and stars") << 120 << true << true << "make out the stars; ";
    QTest::newRow("60, stars") << 60 << false << true << "make out the stars";
    QTest::newRow("480, letters and stars") << 480 << true << true << "";
}

void TestPicture::tooSmallToRead()
{
    QFETCH(int, side);
    QFETCH(bool, letters);
    QFETCH(bool, stars);
    QFETCH(QString, said);
    const engine::Board board = generated(10);
    PictureOptions options = everything(board, false);
    options.letters = letters;
    if (!stars)
        options.stars = {};
    const QString legibility = PictureLegibility(board, options, side);
    if (said.isEmpty()) {
        QCOMPARE(legibility, QString());
        return;
    }
    QVERIFY2(legibility.contains(said), qPrintable(legibility));
    // The size it names shows everything.
    const QString more =
        legibility.section(QStringLiteral("; "), 1).section(QLatin1Char(' '), 0, 0);
    QVERIFY(more.toInt() > side);
    QCOMPARE(PictureLegibility(board, options, more.toInt()), QString());
    QVERIFY(!PictureLegibility(board, options, more.toInt() - 1).isEmpty());
}

// One star shape, reused at each star; small enough: at most twice the 10 to 13 KB that the
// puzz.link editor's SVG takes for such a board.
void TestPicture::svgDefinesTheStarOnce()
{
    const engine::Board board = generated(10);
    PictureOptions options = everything(board, true);
    options.stars = {};
    for (int c = 0; c < 10; ++c)
        options.stars.Set({c, (c * 3) % 10});
    const QByteArray svg = BoardSvg(board, options, 480, QStringLiteral("Ten"));
    QCOMPARE(svg.count("<path id="), 1);
    QCOMPARE(svg.count("<use "), 10);
    QVERIFY2(svg.size() <= 20000, qPrintable(QString::number(svg.size())));
    // Drawn again, each star is where the image has it.
    const QImage drawn = rendered(svg, 480);
    const QImage image = BoardImage(board, options, 480);
    const PictureGeometry g = PictureGeometryFor(480, 10);
    for (int c = 0; c < 10; ++c) {
        const QRect area = interior(g, {c, (c * 3) % 10});
        const QRgb fill = SectionColor(QChar('A' + board.Section({c, (c * 3) % 10}))).rgb();
        QCOMPARE(inkPieces(drawn, area, fill), inkPieces(image, area, fill));
    }
}

QTEST_MAIN(TestPicture)
// A board of a hundred one-cell sections, "A" to "CV": each two-letter name legible in its
// cell at the usual size, clear of the cell's star, as the single letters are.
void TestPicture::twoLetterNamesFitTheirCells()
{
    engine::Board board(10);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            board.SetSection({c, r}, static_cast<std::uint8_t>(c * 10 + r));
    const int side = 480;
    const PictureOptions both = everything(board, false);
    QCOMPARE(PictureLegibility(board, both, side), QString());
    PictureOptions letters = both;
    letters.stars = {};
    const QImage withStars = BoardImage(board, both, side);
    const QImage without = BoardImage(board, letters, side);
    const PictureGeometry g = PictureGeometryFor(side, 10);
    for (const engine::Cell at : {engine::Cell{2, 5}, engine::Cell{3, 8}, engine::Cell{9, 9}}) {
        const QRect area = interior(g, at);
        const int letterPieces = inkPieces(without, area, 0xFFFFFFFF); // "CF", "DI", "CV"
        QVERIFY(letterPieces >= 1);
        QCOMPARE(inkPieces(withStars, area, 0xFFFFFFFF), letterPieces + 1);
    }
    PictureOptions colour = letters;
    colour.colour = true;
    const QByteArray svg = BoardSvg(board, colour, side, QString());
    QVERIFY(svg.contains(">CV</text>"));
    QVERIFY(svg.contains("fill=\"" + sharing::SectionFill(99).name().toLatin1() + "\""));
}

// The first ten fills are the window's colours; the further ones are fixed and each plainly
// unlike the one before it and unlike white, the unpainted cell.
void TestPicture::fillsBeyondJExtendThePalette()
{
    for (int s = 0; s < 10; ++s)
        QCOMPARE(sharing::SectionFill(s).rgb(), SectionColor(QChar('A' + s)).rgb());
    QCOMPARE(sharing::SectionFill(10), QColor(0xFFA500));
    QCOMPARE(sharing::SectionFill(26), QColor::fromHsv(20, 200, 235));
    const auto apart = [](const QColor& a, const QColor& b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    };
    for (int s = 10; s < 256; ++s) {
        const QColor fill = sharing::SectionFill(s);
        QVERIFY2(apart(fill, sharing::SectionFill(s - 1)) >= 64, qPrintable(QString::number(s)));
        QVERIFY2(apart(fill, Qt::white) >= 64, qPrintable(QString::number(s)));
    }
}

#include "tst_picture.moc"
