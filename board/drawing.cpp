// Drawing of the board (each cell in its section colour, the star on starred cells, the cross on
// crossed ones) and of the palette (the first N section colours from the top).
#include "app/u_morvane.h"

#include "casestore/celltext.h"
#include "sharing/sectioncolors.h"
#include "toolkit/image.h"
#include "toolkit/stringgrid.h"

using casestore::CellLetter;
using casestore::CellStarred;
using sharing::LetterColor;
using sharing::SectionColor;

void Tflist::StringGrid2DrawCell(toolkit::StringGrid& Sender, int ACol, int ARow, const QRect& Rect)
{
    const QString s = StringGrid2->Cells(ACol, ARow);
    toolkit::Canvas& canvas = Sender.GetCanvas();
    if (s.isEmpty())
        return; // nothing to show; the grid's background stays
    canvas.SetBrushColor(SectionColor(s.at(0)));
    canvas.SetPenColor(QColor(128, 128, 128));
    canvas.Rectangle(Rect);
    if (CellStarred(s))
        canvas.StretchDraw(Rect, StarImage->TransparentPicture());
    // Black or white, as the section's letter would be.
    if (HasCross(ACol, ARow))
        DrawCross(canvas, Rect, LetterColor(SectionColor(s.at(0))));
    DrawHintMarks(canvas, ACol, ARow, Rect);
    DrawCursor(canvas, ACol, ARow, Rect);
    DrawSectionLetter(canvas, Rect, CellLetter(s));
}

void Tflist::ColorGridDrawCell(toolkit::StringGrid& Sender, int /*ACol*/, int ARow,
                               const QRect& Rect)
{
    toolkit::Canvas& canvas = Sender.GetCanvas();
    canvas.SetBrushColor(SectionColor(QChar('A' + ARow)));
    // The pen stays the one the grid drew its lines with.
    canvas.Rectangle(Rect);
    DrawSectionLetter(canvas, Rect, QString(QChar('A' + ARow)));
}
