// The printable board: its size, a thick line exactly where neighbouring cells lie in different
// sections and a thin one elsewhere, the colours, letters and stars when asked for, and the SVG
// read back as XML and drawn again with the same lines.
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

using sharing::BoardImage;
using sharing::BoardPng;
using sharing::BoardSvg;
using sharing::FormatProblemText;
using sharing::PictureGeometry;
using sharing::PictureGeometryFor;
using sharing::PictureOptions;
using sharing::SectionColor;

namespace {

// The board of the known link; no reflection or transposition maps it onto itself.
engine::Board knownBoard()
{
    return engine::ReadLink("https://puzz.link/p?starbattle/6/6/1/4ilbhgdnmhou").board;
}

enum class Ink
{
    White,
    Thin,
    Black,
    Other
};

Ink inkAt(const QImage& image, int x, int y)
{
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
    QVERIFY(g.origin >= g.thick);
    QVERIFY(g.origin + n * g.cell + g.thick <= side);
    const auto at = [&](int k) { return g.origin + k * g.cell; };
    for (int r = 0; r < n; ++r)
        for (int k = 0; k <= n; ++k) {
            const bool thick =
                k == 0 || k == n || board.Section({k - 1, r}) != board.Section({k, r});
            QCOMPARE(inkAt(image, at(k), at(r) + g.cell / 2), thick ? Ink::Black : Ink::Thin);
            QCOMPARE(inkAt(image, at(r) + g.cell / 2, at(k)),
                     k == 0 || k == n || board.Section({r, k - 1}) != board.Section({r, k})
                         ? Ink::Black
                         : Ink::Thin);
        }
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            // Below the middle, clear of the letter and of a star's inner pentagon.
            const QPoint inside(at(c) + g.cell / 2, at(r) + g.cell - g.thick - 2);
            QCOMPARE(image.pixel(inside) & 0xFFFFFF, fill({c, r}) & 0xFFFFFF);
        }
    QCOMPARE(inkAt(image, 0, 0), Ink::White);
    QCOMPARE(inkAt(image, side - 1, side - 1), Ink::White);
}

QRgb white(engine::Cell)
{
    return 0xFFFFFF;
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
    checkLines(image, read.board, side, white);
    // The PNG holds the same picture.
    QImage png;
    QVERIFY(png.loadFromData(BoardPng(read.board, {}, side), "PNG"));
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
    QVERIFY(elements > 36);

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

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
