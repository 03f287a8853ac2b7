// k, the stars per row, column and section: Ctrl+K steps through the counts a board of its side
// can hold, a new side keeps the count where it can, and the labels tell a reader the count.
#include "app/u_morvane.h"

#include "play/history.h"
#include "toolkit/format.h"
#include "toolkit/label.h"

#include "engine/board.h"

void Tflist::CycleStarsPerUnit()
{
    int next = 1;
    for (int k = StarsPerUnit + 1; k <= engine::kMaxStarsPerUnit; ++k)
        if (engine::SideHoldsStars(StarCount, k)) {
            next = k;
            break;
        }
    if (next == StarsPerUnit) {
        ShowNeutral(toolkit::Format(
            QStringLiteral("A %d x %d board holds no more than one star per row, column and "
                           "section."),
            {StarCount, StarCount}));
        return;
    }
    // A change of the case, as a new size is: nothing of the old count's play stays, and
    // the save question comes before the board is replaced.
    ClearStarsAndList();
    StarsPerUnit = next;
    Modified = true;
    History->Clear();
    DescribeStarsPerUnit();
    ShowCaseLine(true);
}

bool Tflist::FitStarsPerUnit()
{
    const int before = StarsPerUnit;
    while (StarsPerUnit > 1 && !engine::SideHoldsStars(StarCount, StarsPerUnit))
        --StarsPerUnit;
    DescribeStarsPerUnit();
    return StarsPerUnit != before;
}

QString Tflist::StarsPerUnitText() const
{
    return QString::number(StarsPerUnit) +
           (StarsPerUnit == 1 ? QStringLiteral(" star") : QStringLiteral(" stars")) +
           QStringLiteral(" per row, column and section");
}

void Tflist::DescribeStarsPerUnit()
{
    const QString description = StarsPerUnit > 1 ? StarsPerUnitText() : QString();
    CaseLbl->setAccessibleDescription(description);
    TitleLbl->setAccessibleDescription(description);
}
