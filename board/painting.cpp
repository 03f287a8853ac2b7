// Painting sections by hand: the palette chooses a letter, a left click on the board writes it.
// The board's mouse-up handler also hands right and Shift clicks to hand play, and the middle
// button to the player's crosses.
#include "app/u_morvane.h"

#include "play/keytable.h"
#include "sharing/sectioncolors.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/label.h"
#include "toolkit/shape.h"
#include "toolkit/stringgrid.h"

#include <QCursor>

using sharing::SectionColor;

void Tflist::ColorGridClick(QObject* /*Sender*/)
{
    const int r = ColorGrid->Row();
    const int before = CurrentColor->Tag;
    CurrentColor->SetBrushColor(SectionColor(QChar('A' + r)));
    CurrentColor->Tag = r;
    NameCurrentColor();
    ColorGrid->NotifyCellSelected(0, before);
    ColorGrid->NotifyCellSelected(0, r);
}

void Tflist::StringGrid2MouseUp(QObject* /*Sender*/, Qt::MouseButton Button,
                                Qt::KeyboardModifiers Shift, int X, int Y)
{
    PlaceCursor(X, Y);
    // The key table's gestures: a left click paints, a right or Shift click stars, the middle
    // button crosses.
    if (const KeyRow* row = GestureRowFor(KeyTable(), Button, Shift))
        row->action(*this, {Qt::Key_unknown, QPoint(X, Y)});
}

void Tflist::StringGrid2Click(QObject* /*Sender*/)
{
    // Read before any box can open: the cell painted is the one under the pointer at release.
    PaintAt(QCursor::pos());
}

void Tflist::PaintAt(const QPoint& P)
{
    if (ManualMode && CountStars() > 0 &&
        toolkit::MessageDlg(
            QStringLiteral("You have manually added stars which will be erased. Continue?"),
            {toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo}) == toolkit::ModalResult::mrNo)
        return;
    ClearStarsAndList();
    if (CurrentColor->Tag < 0)
        return;
    const QPoint client = StringGrid2->ScreenToClient(P);
    int col = -1;
    int row = -1;
    StringGrid2->MouseToCell(client.x(), client.y(), col, row);
    toolkit::ProcessMessages();
    if (col < 0 || row < 0)
        return;
    StringGrid2->SetCells(col, row, QString(QChar('A' + CurrentColor->Tag)));
    Modified = true;
}

void Tflist::StringGrid2Exit(QObject* /*Sender*/)
{
    CheckColorCount();
    // Four spaces here, where a load or a save puts five; the bar keeps its colour and style.
    QString line = CaseLbl->Caption() + QStringLiteral("    ") + TitleLbl->Caption();
    if (StarsPerUnit > 1)
        line += QStringLiteral("    ") + StarsPerUnitText();
    MsgBar->SetCaption(line);
}
