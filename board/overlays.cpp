// What the keys add over a drawn cell: the section's letter, for players who cannot tell the
// colours apart, the board's keyboard cursor, and the player's crosses. None is drawn until its
// key (or, for a cross, the middle button) is used.
#include "app/u_morvane.h"

#include "sharing/sectioncolors.h"
#include "toolkit/canvas.h"
#include "toolkit/stringgrid.h"

#include <QFontMetrics>

using sharing::LetterColor;
using sharing::SectionColor;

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
    // as the section's letter would be, so it shows on all ten colours.
    const int inset = std::max(1, Rect.height() / 32);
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

void Tflist::DrawCross(toolkit::Canvas& Canvas, const QRect& Rect, const QColor& Ink, bool Thin)
{
    // A small diagonal cross in the middle third of the cell, clear of the letter's corner.
    const int inset = Rect.height() * 11 / 32;
    const QRect box = Rect.adjusted(inset, inset, -inset, -inset);
    Canvas.SetPenColor(Ink);
    const int width = Thin ? std::max(1, Rect.height() / 32) : std::max(2, Rect.height() * 3 / 32);
    Canvas.Line(box.topLeft(), box.bottomRight(), width);
    Canvas.Line(box.topRight(), box.bottomLeft(), width);
}
