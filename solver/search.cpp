// "FIND ALL SOLUTIONS": the section-count gate, the exhaustive search of the puzzle engine over
// the board's sections, its lines in the solution list, and the summary line.
#include "app/u_morvane.h"

#include "toolkit/listbox.h"

#include "engine/search.h"
#include "play/history.h"

void Tflist::WirthBtnClick(QObject* /*Sender*/)
{
    if (!CheckColorCount())
        return;
    // The engine's boards have at most ten columns; the load and the spin edit see to that.
    if (StarCount < 1 || StarCount > engine::kMaxSide)
        return;
    // Until the engine searches boards of more stars, such a board lists nothing rather than a
    // wrong "No solutions found".
    if (StarsPerUnit > 1) {
        ShowNeutral(QStringLiteral("The search does not take boards of ") + StarsPerUnitText() +
                    QStringLiteral(" yet"));
        return;
    }
    History->Clear();
    ForgetHint();
    toolkit::ListItems& items = ListBox1->Items();
    // The view learns of the lines once, when the search is over, whichever way it ends.
    const toolkit::ListUpdate update(items);
    items.Clear();
    items.AddLines(engine::SolutionLines(BoardOnGrid()), StarCount);
    items.Add(QString::fromStdString(engine::SummaryLine(items.Count())));
}
