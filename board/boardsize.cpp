// The board size N: the spin edit's change handler resizes the board and the palette, and fills
// the rings a grown board gains with new sections.
#include "app/u_morvane.h"

#include "play/history.h"
#include "toolkit/dialogs.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"
#include "util/gridutils.h"

#include <algorithm>

void Tflist::CountChange(QObject* /*Sender*/)
{
    if (Modified && !Loading) {
        switch (toolkit::MessageDlg(
            QStringLiteral("Changing size will start a new case.  Do you want to save the old "
                           "case first?"),
            {toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo, toolkit::MsgDlgBtn::mbCancel})) {
        case toolkit::ModalResult::mrYes:
            // The board at its old size, before anything is resized. When that fails, the
            // size stays, and so must the number shown: a later load of a case of that number
            // would otherwise find nothing to change and leave the grids unfitted.
            try {
                SaveCase();
            } catch (...) {
                StarCountSpin->SetValue(StarCount);
                throw;
            }
            break;
        case toolkit::ModalResult::mrNo:
            break;
        default:
            StarCountSpin->SetValue(StarCount); // does not run this handler again
            return;
        }
    }
    const int oldN = StarCount;
    StarCount = StarCountSpin->Value();
    const int n = StarCount;
    StringGrid2->SetRowCount(n);
    StringGrid2->SetColCount(n);
    util::FitGridToCells(*StringGrid2);
    ColorGrid->SetRowCount(n);
    ColorGrid->update();
    util::FitGridToCells(*ColorGrid);
    if (n > oldN) {
        // Ring k, the cells whose larger coordinate is k, becomes the new section "A" + k.
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (c >= oldN || r >= oldN)
                    StringGrid2->SetCells(c, r, QString(QChar('A' + std::max(c, r))));
    }
    if (!StartingUp)
        ClearStarsAndList();
    // A load sets its own count after this; a new size that cannot hold the count says so.
    if (FitStarsPerUnit() && !Loading)
        ShowCaseLine(true);
    Modified = false;
    History->Clear();
}
