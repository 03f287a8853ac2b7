// The printable board: one layout of lines, letters and stars, painted for an image and a PNG and
// written as a small SVG of its own (the star defined once and reused), so that both show the
// same letters whole at the same places.
#include "sharing/boardpicture.h"

#include "sharing/sectioncolors.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sharing {

namespace {

// A five-pointed star filling most of `box`, its points up, as one path.
QPainterPath starPath(const QRectF& box)
{
    const QPointF centre = box.center() + QPointF(0, box.height() * 0.04);
    const double outer = box.width() * 0.4;
    const double inner = outer * 0.4;
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        const double radius = k % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2 + k * M_PI / 5;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// The smallest star and letter that can still be read, in pixels: the star's box, the letter's
// ink height.
constexpr double kLegibleStar = 6;
constexpr double kLegibleLetter = 5;
// The letters' smallest font, in pixels: its capitals are the legible letter's height.
constexpr int kSmallestFont = 7;

// Where one picture's parts go: its lines, and in each cell its letter and its star.
class Layout
{
  public:
    Layout(int side, const engine::Board& board, const PictureOptions& options)
        : g(PictureGeometryFor(side, board.Side())), m_board(board), m_options(options),
          m_sections(engine::SectionCount(board))
    {
        font.setBold(true);
        font.setPixelSize(std::max(kSmallestFont, g.cell * 3 / 10));
        m_metrics = std::make_unique<QFontMetricsF>(font);
        margin = g.thick + std::max(1, g.cell / 16);
    }

    int At(int k) const { return g.origin + k * g.cell; }
    QRect Cell(engine::Cell at) const { return QRect(At(at.col), At(at.row), g.cell, g.cell); }
    QColor Fill(engine::Cell at) const
    {
        const int section = m_board.Section(at);
        return m_options.colour && Label(at) != QLatin1String("?") ? SectionFill(section)
                                                                   : QColor(Qt::white);
    }
    // The cell's section's name; a case file's character outside "A" to "J" shows "?" on white.
    QString Label(engine::Cell at) const
    {
        return QString::fromStdString(engine::SectionLabel(m_board.Section(at), m_sections));
    }
    // The box the letter is drawn in, from its top left corner; its ink lies within the cell.
    QRectF LetterBox(engine::Cell at) const
    {
        return QRectF(Cell(at)).adjusted(margin, margin - 1, -margin, -margin);
    }
    QPointF Baseline(engine::Cell at) const
    {
        const QRectF box = LetterBox(at);
        return {box.left(), box.top() + m_metrics->ascent()};
    }
    QRectF LetterInk(engine::Cell at) const
    {
        return m_metrics->tightBoundingRect(Label(at)).translated(Baseline(at));
    }
    // The star's box: inside the lines, and where the cell shows its letter, clear of the
    // letter's ink by a gap, drawn towards the bottom right corner as far as it takes.
    QRectF StarBox(engine::Cell at) const
    {
        const QRectF full = QRectF(Cell(at)).adjusted(g.thick, g.thick, -g.thick, -g.thick);
        if (!m_options.letters)
            return full;
        const double gap = 1 + std::max(1.0, g.cell / 32.0); // the smoothing's pixel too
        const QRectF letter = LetterInk(at).adjusted(-gap, -gap, gap, gap);
        const auto boxOf = [&](double size) {
            return QRectF(full.right() - size, full.bottom() - size, size, size);
        };
        if (!starPath(full).intersects(letter))
            return full;
        double fits = 0, overlaps = full.width();
        while (overlaps - fits > 0.25) {
            const double size = (fits + overlaps) / 2;
            (starPath(boxOf(size)).intersects(letter) ? overlaps : fits) = size;
        }
        return boxOf(fits);
    }

    // What cannot be read at this size, as the end of a sentence, or empty.
    QString Illegible() const
    {
        if (g.cell - g.thick < 3)
            return QStringLiteral("too small to show the sections");
        const int n = m_board.Side();
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const QRectF inner =
                    QRectF(Cell({c, r}))
                        .adjusted(g.thick / 2.0, g.thick / 2.0, -g.thick / 2.0, -g.thick / 2.0);
                if (m_options.letters && (LetterInk({c, r}).height() < kLegibleLetter ||
                                          !inner.contains(LetterInk({c, r}))))
                    return QStringLiteral("too small to read the letters");
                if (m_options.stars.Has({c, r}) && StarBox({c, r}).width() < kLegibleStar)
                    return QStringLiteral("too small to make out the stars");
            }
        return {};
    }

    PictureGeometry g;
    QFont font;
    int margin = 0;

  private:
    const engine::Board& m_board;
    const PictureOptions& m_options;
    int m_sections;
    std::unique_ptr<QFontMetricsF> m_metrics;
};

// Calls `rect(area, colour)` for every filled rectangle of the picture but the stars and the
// letters, in the order they are painted: the cells, the thin lines, in colour a white edge on
// either side of each thick line (so that it shows against a dark section in greyscale too),
// the thick lines.
template <class Rect>
void forEachRect(const Layout& l, const engine::Board& board, const PictureOptions& options,
                 const Rect& rect)
{
    const int n = board.Side();
    const PictureGeometry& g = l.g;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            rect(l.Cell({c, r}), l.Fill({c, r}));
    const QColor thinColour(128, 128, 128);
    const int length = n * g.cell;
    for (int k = 1; k < n; ++k) {
        rect(QRect(l.At(k) - g.thin / 2, l.At(0), g.thin, length), thinColour);
        rect(QRect(l.At(0), l.At(k) - g.thin / 2, length, g.thin), thinColour);
    }
    const int half = g.thick / 2;
    // The edge left of column k in row r, and above row k in column c, `grow` wider each side.
    const auto vertical = [&](int k, int r, int grow) {
        return QRect(l.At(k) - half - grow, l.At(r) - half, g.thick + 2 * grow, g.cell + g.thick);
    };
    const auto horizontal = [&](int c, int k, int grow) {
        return QRect(l.At(c) - half, l.At(k) - half - grow, g.cell + g.thick, g.thick + 2 * grow);
    };
    const auto thickLines = [&](int grow, const QColor& colour) {
        for (int r = 0; r < n; ++r)
            for (int k = 0; k <= n; ++k)
                if (k == 0 || k == n || board.Section({k - 1, r}) != board.Section({k, r}))
                    rect(vertical(k, r, grow), colour);
        for (int c = 0; c < n; ++c)
            for (int k = 0; k <= n; ++k)
                if (k == 0 || k == n || board.Section({c, k - 1}) != board.Section({c, k}))
                    rect(horizontal(c, k, grow), colour);
    };
    if (options.colour)
        thickLines(std::max(1, g.thick / 4), Qt::white);
    thickLines(0, Qt::black);
}

// `title` as the SVG's <title> holds it: control characters are no XML characters.
QString svgText(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            kept += c;
    return kept.toHtmlEscaped();
}

QString number(double value)
{
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

PictureGeometry PictureGeometryFor(int side, int n)
{
    PictureGeometry g;
    const int rough = std::max(1, side / std::max(1, n));
    g.thick = std::max(2, rough / 12);
    g.thin = std::max(1, rough / 40);
    // The outline's outer half stays inside the picture.
    g.cell = std::max(1, (side - 2 * g.thick) / std::max(1, n));
    g.origin = (side - n * g.cell) / 2;
    return g;
}

void PaintBoard(QPainter& painter, int side, const engine::Board& board,
                const PictureOptions& options)
{
    const Layout l(side, board, options);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, side, side), Qt::white);
    forEachRect(l, board, options,
                [&](const QRect& area, const QColor& colour) { painter.fillRect(area, colour); });
    painter.setFont(l.font);
    const int n = board.Side();
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const QColor ink = LetterColor(l.Fill({c, r}));
            if (options.stars.Has({c, r})) {
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.fillPath(starPath(l.StarBox({c, r})), ink);
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            if (options.letters) {
                painter.setPen(ink);
                // Unclipped, as the SVG's text is: a letter is whole or overlaps the lines.
                painter.drawText(l.LetterBox({c, r}),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, l.Label({c, r}));
            }
        }
    painter.restore();
}

QString PictureLegibility(const engine::Board& board, const PictureOptions& options, int side)
{
    const QString why = Layout(side, board, options).Illegible();
    if (why.isEmpty())
        return why;
    const int n = board.Side();
    int enough = side + 1;
    while (enough <= kMostPictureSide && !Layout(enough, board, options).Illegible().isEmpty())
        ++enough;
    const int cell = PictureGeometryFor(side, n).cell;
    QString text = QStringLiteral("at %1 pixels the cells of this %2 x %2 board are %3 %4 wide, %5")
                       .arg(side)
                       .arg(n)
                       .arg(cell)
                       .arg(cell == 1 ? QStringLiteral("pixel") : QStringLiteral("pixels"))
                       .arg(why);
    if (enough <= kMostPictureSide)
        text += QStringLiteral("; %1 pixels or more show them").arg(enough);
    return text + QLatin1Char('.');
}

QImage BoardImage(const engine::Board& board, const PictureOptions& options, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintBoard(painter, side, board, options);
    return image;
}

QByteArray BoardPng(const engine::Board& board, const PictureOptions& options, int side)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BoardImage(board, options, side).save(&buffer, "PNG");
    return bytes;
}

QByteArray BoardSvg(const engine::Board& board, const PictureOptions& options, int side,
                    const QString& title)
{
    const Layout l(side, board, options);
    const int n = board.Side();
    QString svg;
    svg +=
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\" "
                       "baseProfile=\"tiny\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
            .arg(side);
    svg += QStringLiteral("<title>%1</title>\n<desc>A star battle board of %2 x %2</desc>\n")
               .arg(svgText(title))
               .arg(n);
    // The star once, in a box of 100 units, placed and scaled by each <use>.
    const QPainterPath unit = starPath(QRectF(0, 0, 100, 100));
    QString d;
    for (int i = 0; i < unit.elementCount(); ++i) {
        const QPainterPath::Element e = unit.elementAt(i);
        if (i == 0 || e.isLineTo())
            d += (i == 0 ? QStringLiteral("M") : QStringLiteral("L")) + number(e.x) +
                 QLatin1Char(' ') + number(e.y);
    }
    svg += QStringLiteral("<defs><path id=\"s\" d=\"%1Z\"/></defs>\n").arg(d);
    svg += QStringLiteral("<rect width=\"%1\" height=\"%1\" fill=\"#ffffff\"/>\n").arg(side);
    // The rectangles as one path per colour, in the order they are painted: a run of the same
    // colour is one path.
    std::vector<std::pair<QRgb, QString>> runs;
    forEachRect(l, board, options, [&](const QRect& area, const QColor& colour) {
        if (runs.empty() || runs.back().first != colour.rgb())
            runs.emplace_back(colour.rgb(), QString());
        runs.back().second += QStringLiteral("M%1 %2h%3v%4h-%3z")
                                  .arg(area.x())
                                  .arg(area.y())
                                  .arg(area.width())
                                  .arg(area.height());
    });
    for (const auto& [colour, path] : runs)
        svg += QStringLiteral("<path fill=\"%1\" d=\"%2\"/>\n").arg(QColor(colour).name(), path);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (options.stars.Has({c, r})) {
                const QRectF box = l.StarBox({c, r});
                svg += QStringLiteral("<use xlink:href=\"#s\" fill=\"%1\" "
                                      "transform=\"translate(%2 %3) scale(%4)\"/>\n")
                           .arg(LetterColor(l.Fill({c, r})).name(), number(box.x()),
                                number(box.y()), number(box.width() / 100));
            }
    if (options.letters) {
        svg += QStringLiteral("<g font-family=\"%1\" font-size=\"%2\" font-weight=\"bold\">\n")
                   .arg(svgText(l.font.family()))
                   .arg(l.font.pixelSize());
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const QPointF at = l.Baseline({c, r});
                svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>\n")
                           .arg(number(at.x()), number(at.y()), LetterColor(l.Fill({c, r})).name(),
                                l.Label({c, r}));
            }
        svg += QStringLiteral("</g>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

} // namespace sharing
