// Ctrl+H and H: one hint from the engine for the stars on the board, in the message bar in the
// hand check's colours. It changes nothing on the board.
#include "app/u_morvane.h"

#include "toolkit/format.h"
#include "toolkit/label.h"

#include "engine/hint.h"

void Tflist::ShowHint()
{
    engine::Stars stars;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            stars.Set({c, r}, HasStar(c, r));
    const engine::Hint hint = engine::FindHint(BoardOnGrid(), stars);
    const QString cell =
        toolkit::Format(QStringLiteral("Column %d, row %d"), {hint.at.col + 1, hint.at.row + 1});
    QString text;
    QColor colour(0, 128, 0); // progress
    bool bold = false;
    switch (hint.kind) {
    case engine::HintKind::NoSolution:
        text = QStringLiteral("This board has no solution");
        colour = QColor(128, 0, 0);
        bold = true;
        break;
    case engine::HintKind::TakeAway:
        text = cell + QStringLiteral(": take this star away first");
        colour = QColor(128, 0, 0);
        bold = true;
        break;
    case engine::HintKind::Solved:
        text = QStringLiteral("Your stars are a solution already");
        bold = true;
        break;
    case engine::HintKind::OnlyInRow:
        text = cell + QStringLiteral(": the only cell left in its row");
        break;
    case engine::HintKind::OnlyInColumn:
        text = cell + QStringLiteral(": the only cell left in its column");
        break;
    case engine::HintKind::OnlyInSection:
        text = cell + QStringLiteral(": the only cell left in its section");
        break;
    case engine::HintKind::InEverySolution:
        text = cell + QStringLiteral(" holds a star in every solution that keeps your stars");
        break;
    case engine::HintKind::InSomeSolution:
        text = cell + QStringLiteral(" holds a star in one of the solutions that keep your stars");
        break;
    }
    MsgBar->SetFontColor(colour);
    MsgBar->SetFontBold(bold);
    MsgBar->SetCaption(text);
}
