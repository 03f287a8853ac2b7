// What a screen reader reads of the window: every control's name, the board's cells by place,
// section and star, the palette's colours, the chosen colour, and the message bar as a status
// bar. Nothing here changes what the window shows.
#include "app/u_morvane.h"

#include "casestore/celltext.h"
#include "play/hint.h"
#include "sharing/sectioncolors.h"
#include "toolkit/combobox.h"
#include "toolkit/format.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/shape.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>

using casestore::CellLetter;
using casestore::CellStarred;
using sharing::SectionColors;
using sharing::SectionName;

static_assert(sharing::SectionColorNames.size() == SectionColors.size());

QString sharing::SectionName(const QString& Letter)
{
    QString name = QStringLiteral("Section ") + Letter;
    const int index = Letter.size() == 1 ? Letter.at(0).unicode() - 'A' : -1;
    if (index >= 0 && index < static_cast<int>(sharing::SectionColorNames.size()))
        name += QStringLiteral(", ") +
                QLatin1String(sharing::SectionColorNames[static_cast<size_t>(index)]);
    return name;
}

void Tflist::SetUpAccessibility()
{
    StarCountSpin->setAccessibleName(Label2->Caption());
    // "LOAD A CASE: Use dropdown list ...": the name is what comes before the colon; the list
    // describes itself by its current case.
    const QString load = Label1->Caption();
    CaseInBox->setAccessibleName(load.left(load.indexOf(QLatin1Char(':'))));
    CaseInBox->view()->setAccessibleName(CaseInBox->accessibleName()); // the list it drops down
    Memo1->setAccessibleName(QStringLiteral("Introduction"));
    Memo2->setAccessibleName(QStringLiteral("Creating and changing cases"));
    Memo3->setAccessibleName(QStringLiteral("Reading the solution list"));
    Memo4->setAccessibleName(QStringLiteral("Placing stars by hand"));
    ListBox1->setAccessibleName(QStringLiteral("Solutions"));

    StringGrid2->setAccessibleName(QStringLiteral("Board"));
    StringGrid2->OnCellName = [this](int col, int row) { return CellName(col, row); };
    StringGrid2->OnCellSelected = [](int, int) { return false; };
    // The keyboard's cursor is the cell a reader follows; there is none until it shows.
    StringGrid2->OnFocusCell = [this] { return CursorShown ? CursorCell() : QPoint(-1, -1); };

    ColorGrid->setAccessibleName(QStringLiteral("Palette"));
    ColorGrid->AccessibleList = true;
    ColorGrid->OnCellName = [](int, int row) { return SectionName(QString(QChar('A' + row))); };
    ColorGrid->OnCellSelected = [this](int, int row) { return row == CurrentColor->Tag; };
    NameCurrentColor();

    MsgBar->Announces = true;
    StarImage->Covered = true;
}

QString Tflist::CellName(int Col, int Row) const
{
    const QString s = StringGrid2->Cells(Col, Row);
    QString name = toolkit::Format(QStringLiteral("Column %d, row %d"), {Col + 1, Row + 1});
    if (!s.isEmpty())
        name += QStringLiteral(", section ") + CellLetter(s);
    if (CellStarred(s))
        name += QStringLiteral(", star");
    else if (HasCross(Col, Row))
        name += QStringLiteral(", cross");
    // What the hint on the board shows of the cell, as its outline and its marks show it.
    if (HintShown) {
        const engine::Cell at{Col, Row};
        if (HintShown->read.Has(at))
            name += QStringLiteral(", outlined by the hint");
        if (HintShown->starMarks.Has(at))
            name += QStringLiteral(", the hint's star");
        if (HintShown->crossMarks.Has(at))
            name += QStringLiteral(", the hint's cross");
    }
    return name;
}

void Tflist::RenameHintCells()
{
    if (!HintShown)
        return;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            if (HintShown->read.Has({c, r}) || HintShown->starMarks.Has({c, r}) ||
                HintShown->crossMarks.Has({c, r}))
                StringGrid2->NotifyCellName(c, r);
}

void Tflist::NameCurrentColor()
{
    const int r = CurrentColor->Tag;
    CurrentColor->setAccessibleName(
        Label3->Caption() + QStringLiteral(": ") +
        (r < 0 ? QStringLiteral("none") : SectionName(QString(QChar('A' + r)))));
}
