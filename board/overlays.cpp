// What the keys add over a drawn cell: the section's letter, for players who cannot tell the
// colours apart, the board's keyboard cursor, the player's crosses, and a hint's marks. None is
// drawn until its key (or, for a cross, the middle button) is used.
#include "app/u_morvane.h"

#include "play/hint.h"
#include "sharing/sectioncolors.h"
#include "toolkit/canvas.h"
#include "toolkit/image.h"
#include "toolkit/stringgrid.h"

#include <QFontMetrics>

#include <functional>
#include <map>
#include <tuple>

using sharing::LetterColor;
using sharing::SectionColor;

namespace {

// A hint's marks are white with a black rim, one figure on every section colour: the white
// stands out on the dark colours, the rim on the light ones, and each against the other. The
// rim is a pixel on a 32-pixel cell.
const QColor kMarkRim(Qt::black);
const QColor kMarkFill(Qt::white);

int MarkRim(const QRect& cell)
{
    return std::max(1, cell.height() / 32);
}

// The hint's outline: a band along the edge of the cells read, rim, white, rim, the same along
// the whole unit whatever its colours. Wider than the cursor's frame and in two inks, where the
// cursor is one, so that the two never look alike.
struct OutlineBand
{
    int rim;
    int fill;
    int Width() const { return 2 * rim + fill; }
};

OutlineBand BandOf(const QRect& cell)
{
    return {MarkRim(cell), std::max(1, cell.height() / 16)};
}

// Where a cell's crosses go: the middle third, clear of the letter's corner.
QRect CrossBox(const QRect& cell)
{
    const int inset = cell.height() * 11 / 32;
    return cell.adjusted(inset, inset, -inset, -inset);
}

// The part of the outline that cell `cell` draws, from its top left corner: its own pixels and
// the grid lines to its right and below where they lie between cells read, so that the band
// runs on unbroken. `read(dc, dr)`: whether the cell at that offset from this one is read (no
// cell off the board is). Each pixel's ink follows from its distance to the nearest cell not
// read, its grid lines counted with it: a straight band along a side, and around a corner,
// inner or outer, the same band bent.
QImage OutlinePiece(const QRect& cell, int line, const std::function<bool(int, int)>& read)
{
    const OutlineBand band = BandOf(cell);
    const int reach = band.Width();
    bool open[3][3]; // [dr + 1][dc + 1]: a cell not read there, or no cell
    bool anyOpen = false;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            open[dr + 1][dc + 1] = (dc != 0 || dr != 0) && !read(dc, dr);
            anyOpen = anyOpen || open[dr + 1][dc + 1];
        }
    if (!anyOpen)
        return {}; // deep inside the cells read: no outline here
    const int width = cell.width() + (open[1][2] ? 0 : line);
    const int height = cell.height() + (open[2][1] ? 0 : line);
    QImage piece(width, height, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    const QRgb rim = kMarkRim.rgba();
    const QRgb fill = kMarkFill.rgba();
    for (int y = 0; y < height; ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(piece.scanLine(y));
        // Away from the top and bottom, only the pixels near the sides can be in the band.
        const bool nearEdge = y < reach || y >= cell.height() - reach;
        for (int x = 0; x < width; ++x) {
            if (!nearEdge && x == reach)
                x = std::max(x, cell.width() - reach);
            if (x >= cell.width() && y >= cell.height() && open[2][2])
                continue; // the crossing of the lines beside a cell not read
            int distance = reach;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if (!open[dr + 1][dc + 1])
                        continue;
                    // How far this pixel lies inside the grid lines around that cell.
                    const int across = std::max(0, dc > 0 ? cell.width() - x : dc < 0 ? x + 1 : 0);
                    const int down = std::max(0, dr > 0 ? cell.height() - y : dr < 0 ? y + 1 : 0);
                    distance = std::min(distance, std::max(across, down) - 1);
                }
            if (distance < reach)
                pixels[x] = distance >= band.rim && distance < band.rim + band.fill ? fill : rim;
        }
    }
    return piece;
}

// `picture`'s shape grown by `radius` pixels all round, in black: the rim to draw under it.
QImage Silhouette(const QImage& picture, int radius)
{
    const QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(picture.width() + 2 * radius, picture.height() + 2 * radius,
               QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int most = 0;
            for (int sy = std::max(0, y - 2 * radius); sy <= std::min(alpha.height() - 1, y);
                 ++sy) {
                const auto* source = reinterpret_cast<const QRgb*>(alpha.constScanLine(sy));
                for (int sx = std::max(0, x - 2 * radius); sx <= std::min(alpha.width() - 1, x);
                     ++sx)
                    most = std::max(most, qAlpha(source[sx]));
            }
            pixels[x] = qRgba(0, 0, 0, most); // premultiplied black is its alpha alone
        }
    }
    return out;
}

// The star to come at `size` over its rim, both made once for each size of the board's cells
// (and each picture): a board repaints often while a hint shows.
const std::pair<QImage, QImage>& RimmedStar(const QImage& star, const QSize& size, int rim)
{
    static std::map<std::tuple<qint64, int, int, int>, std::pair<QImage, QImage>> made;
    const auto key = std::make_tuple(star.cacheKey(), size.width(), size.height(), rim);
    auto it = made.find(key);
    if (it == made.end()) {
        QImage scaled = star.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage under = Silhouette(scaled, rim);
        it = made.emplace(key, std::pair{std::move(scaled), std::move(under)}).first;
    }
    return it->second;
}

} // namespace

void Tflist::DrawSectionLetter(toolkit::Canvas& Canvas, const QRect& Rect, const QString& Letter)
{
    if (!ShowLetters)
        return;
    // Small, in the top left corner, clear of the cell's edge and the cursor's frame, where the
    // star's points leave room. On small cells the star's tips may reach it: a patch of the
    // section's colour just around the glyph keeps the letter on its own colour.
    const int margin = std::max(3, Rect.height() * 3 / 32);
    QFont font = StringGrid2->font();
    font.setBold(true);
    font.setPixelSize(std::max(8, Rect.height() * 10 / 32));
    const QRect box = Rect.adjusted(margin, margin - 1, -margin, -margin);
    const QColor fill = SectionColor(Letter.isEmpty() ? QChar() : Letter.at(0));
    const QFontMetrics metrics(font);
    Canvas.SetBrushColor(fill);
    Canvas.FillRect(metrics.tightBoundingRect(Letter)
                        .translated(box.left(), box.top() + metrics.ascent())
                        .adjusted(-1, -1, 1, 1)
                        .intersected(box));
    Canvas.TextRect(box, Letter, font, LetterColor(fill));
}

QPoint Tflist::CursorCell() const
{
    // A board that shrank under the cursor keeps it on its last cell.
    return {std::clamp(CursorCol, 0, StarCount - 1), std::clamp(CursorRow, 0, StarCount - 1)};
}

void Tflist::DrawCursor(toolkit::Canvas& Canvas, int ACol, int ARow, const QRect& Rect)
{
    if (!CursorShown || !StringGrid2->hasFocus() || CursorCell() != QPoint(ACol, ARow))
        return;
    // A frame just inside the gray edge, two pixels wide on a 32-pixel cell, in black or white
    // as the section's letter would be, so it shows on all ten colours; on a cell that a hint
    // outlines, just inside the outline, so that both show.
    const bool outlined = HintShown && HintShown->read.Has({ACol, ARow});
    const int inset = outlined ? BandOf(Rect).Width() : std::max(1, Rect.height() / 32);
    const int width = std::max(2, Rect.height() / 16);
    const QRect outer = Rect.adjusted(inset, inset, -inset, -inset);
    const QRect inner = outer.adjusted(width, width, -width, -width);
    Canvas.SetBrushColor(LetterColor(SectionColor(StringGrid2->Cells(ACol, ARow).at(0))));
    Canvas.FillRect(QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1)));
    Canvas.FillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()));
    Canvas.FillRect(
        QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())));
    Canvas.FillRect(
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())));
}

void Tflist::DrawCross(toolkit::Canvas& Canvas, const QRect& Rect, const QColor& Ink)
{
    // A small diagonal cross, three pixels wide on a 32-pixel cell.
    const QRect box = CrossBox(Rect);
    Canvas.SetPenColor(Ink);
    const int width = std::max(2, Rect.height() * 3 / 32);
    Canvas.Line(box.topLeft(), box.bottomRight(), width);
    Canvas.Line(box.topRight(), box.bottomLeft(), width);
}

void Tflist::DrawHintMarks(toolkit::Canvas& Canvas, int ACol, int ARow, const QRect& Rect)
{
    if (!HintShown)
        return;
    const engine::Cell at{ACol, ARow};
    const int rim = MarkRim(Rect);
    if (HintShown->read.Has(at)) {
        const auto read = [&](int dc, int dr) {
            const int c = ACol + dc;
            const int r = ARow + dr;
            return c >= 0 && r >= 0 && c < StarCount && r < StarCount &&
                   HintShown->read.Has({c, r});
        };
        const QImage piece = OutlinePiece(Rect, StringGrid2->GridLineWidth(), read);
        if (!piece.isNull())
            Canvas.Draw(Rect.topLeft(), piece);
    }
    if (HintShown->starMarks.Has(at)) {
        // A star of half the cell's size, the board's own picture: one to come.
        const int inset = Rect.height() / 4;
        const QRect box = Rect.adjusted(inset, inset, -inset, -inset);
        const auto& [star, under] = RimmedStar(StarImage->TransparentPicture(), box.size(), rim);
        Canvas.Draw(box.topLeft() - QPoint(rim, rim), under);
        Canvas.Draw(box.topLeft(), star);
    }
    if (HintShown->crossMarks.Has(at)) {
        // A thin white cross in a rim, its ends rimmed too: one to come.
        const QRect box = CrossBox(Rect);
        const int fill = std::max(1, Rect.height() / 32);
        const QPoint end(rim, rim);
        Canvas.SetPenColor(kMarkRim);
        Canvas.Line(box.topLeft() - end, box.bottomRight() + end, fill + 2 * rim);
        Canvas.Line(box.topRight() + QPoint(rim, -rim), box.bottomLeft() + QPoint(-rim, rim),
                    fill + 2 * rim);
        Canvas.SetPenColor(kMarkFill);
        Canvas.Line(box.topLeft(), box.bottomRight(), fill);
        Canvas.Line(box.topRight(), box.bottomLeft(), fill);
    }
}
