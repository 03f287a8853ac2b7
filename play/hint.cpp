// Ctrl+H and H: the ladder's next step from the stars and crosses on the board, in the message
// bar, with its cells marked on the board until the next action; again, the step after that
// one. Ctrl+Shift+H applies the hinted steps as one undo step. Which hint to show is the
// engine's (engine::NextHint); the window shows it and marks its cells.
#include "app/u_morvane.h"

#include "app/messagebar.h"
#include "play/hint.h"

#include "casestore/celltext.h"
#include "sharing/sectioncolors.h"

#include "toolkit/label.h"
#include "toolkit/stringgrid.h"

#include "engine/hint.h"

using casestore::CellLetter;

engine::Position Tflist::PositionOnGrid() const
{
    engine::Position position{BoardOnGrid(), {}, {}};
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r) {
            position.stars.Set({c, r}, HasStar(c, r));
            position.crosses.Set({c, r}, HasCross(c, r));
        }
    return position;
}

void Tflist::ShowHint()
{
    const engine::Position now = PositionOnGrid();
    engine::HintContext context;
    context.programsSolution = !ShownSolution.isEmpty();
    // Without the letters on the board, a section is named by its colour too.
    if (!ShowLetters)
        for (const char* colour : sharing::SectionColorNames)
            context.sectionColours.emplace_back(colour);
    const engine::ShownHint shown = engine::NextHint(now, HintShown.get(), context);
    BoardHint hint;
    static_cast<engine::HintSeries&>(hint) = shown.series;
    const engine::Board& board = now.board;
    // Marked: every star and cross the hints of the series add, so that a step that builds on
    // the ones before shows them too.
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r) {
            hint.starMarks.Set({c, r}, hint.stars.Has({c, r}) && !now.stars.Has({c, r}));
            hint.crossMarks.Set({c, r}, hint.crosses.Has({c, r}) && !now.crosses.Has({c, r}));
        }
    ForgetHint();
    HintShown = std::make_unique<BoardHint>(hint);
    StringGrid2->update();
    RenameHintCells();
    MsgBar->SetFontColor(shown.warning ? kBarWarning : kBarProgress);
    MsgBar->SetFontBold(shown.bold);
    MsgBar->SetCaption(QString::fromStdString(shown.text));
}

void Tflist::ApplyHint()
{
    // Without a hint on this board, the next one, which is then applied at once.
    if (!HintShown || HintShown->base != PositionOnGrid())
        ShowHint();
    if (!HintShown || !HintShown->applies)
        return;
    const BoardHint hint = *HintShown;
    RecordStep([&] {
        for (int c = 0; c < StarCount; ++c)
            for (int r = 0; r < StarCount; ++r) {
                const QString letter = CellLetter(StringGrid2->Cells(c, r));
                const QString s = hint.stars.Has({c, r}) ? letter + QLatin1Char('*') : letter;
                if (StringGrid2->Cells(c, r) != s)
                    StringGrid2->SetCells(c, r, s);
            }
        SetCrosses(hint.crosses);
        ManualMode = true;
    });
    // The bar tells what was done, or that the stars are now a solution.
    if (hint.stars.Count() == StarCount * StarsPerUnit) {
        CheckPlayerStars();
        return;
    }
    MsgBar->SetFontColor(kBarProgress);
    MsgBar->SetFontBold(false);
    MsgBar->SetCaption(QString::fromStdString(engine::HintApplied(hint)));
}

void Tflist::ForgetHint()
{
    if (!HintShown)
        return;
    // A reader asks for the new names once told, after the marks are gone.
    RenameHintCells();
    HintShown.reset();
    StringGrid2->update();
}
