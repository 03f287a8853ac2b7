// "FIND ALL SOLUTIONS": the section-count gate, the exhaustive search of the puzzle engine over
// the board's sections, its lines in the solution list, and the summary line. A board of more
// stars per unit lists its solutions in morvane-cases solve's form for them, up to a bound.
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
    History->Clear();
    ForgetHint();
    toolkit::ListItems& items = ListBox1->Items();
    // The view learns of the lines once, when the search is over, whichever way it ends.
    const toolkit::ListUpdate update(items);
    items.Clear();
    const engine::Board board = BoardOnGrid();
    if (StarsPerUnit == 1) {
        items.AddLines(engine::SolutionLines(board), StarCount);
        items.Add(QString::fromStdString(engine::SummaryLine(items.Count())));
        return;
    }
    int listed = 0;
    bool more = false;
    engine::ForEachSolutionStars(board, [&](const engine::Stars& stars) {
        if (listed == MostStarsLines) {
            more = true;
            return false;
        }
        items.AddVaried(engine::StarsLine(stars, StarCount));
        ++listed;
        return true;
    });
    QString summary = QString::fromStdString(engine::SummaryLine(listed));
    if (more)
        summary += QStringLiteral("; the board has more, the list stops there");
    items.Add(summary);
}
