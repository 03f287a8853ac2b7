// Ctrl+H and H: the ladder's next step from the stars and crosses on the board, in the message
// bar, with its cells marked on the board until the next action; again, the step after that
// one. Ctrl+Shift+H applies the hinted steps as one undo step. Where the stars or crosses fit no
// solution, or the ladder finds no step, the engine's FindHint answers.
#include "app/u_morvane.h"

#include "app/messagebar.h"
#include "play/hint.h"

#include "casestore/celltext.h"
#include "sharing/sectioncolors.h"

#include "toolkit/format.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/stringgrid.h"

#include "engine/hint.h"

#include <QSet>

using casestore::CellLetter;
using sharing::LetterColor;
using sharing::SectionColor;

namespace {

struct HintWords
{
    QString text;
    QColor colour = kBarProgress;
    bool bold = false;
};

// The engine's FindHint in words. `crossed`: the player has crosses on the board, which the
// solutions it speaks of avoid.
HintWords WordsOf(const engine::Hint& hint, bool crossed)
{
    const QString cell =
        toolkit::Format(QStringLiteral("Column %d, row %d"), {hint.at.col + 1, hint.at.row + 1});
    const QString keep = crossed ? QStringLiteral("keeps your stars and crosses")
                                 : QStringLiteral("keeps your stars");
    switch (hint.kind) {
    case engine::HintKind::NoSolution:
        return {QStringLiteral("This board has no solution"), kBarWarning, true};
    case engine::HintKind::TakeAway:
        return {cell + QStringLiteral(": take this star away first"), kBarWarning, true};
    case engine::HintKind::TakeAwayCross:
        return {cell + QStringLiteral(": take this cross away first"), kBarWarning, true};
    case engine::HintKind::Solved:
        return {QStringLiteral("Your stars are a solution already"), kBarProgress, true};
    case engine::HintKind::OnlyInRow:
        return {cell + QStringLiteral(": the only cell left in its row")};
    case engine::HintKind::OnlyInColumn:
        return {cell + QStringLiteral(": the only cell left in its column")};
    case engine::HintKind::OnlyInSection:
        return {cell + QStringLiteral(": the only cell left in its section")};
    case engine::HintKind::InEverySolution:
        return {cell + QStringLiteral(" holds a star in every solution that ") + keep};
    case engine::HintKind::InSomeSolution:
        return {cell + QStringLiteral(" holds a star in one of the solutions that ") +
                (crossed ? QStringLiteral("keep your stars and crosses")
                         : QStringLiteral("keep your stars"))};
    }
    return {};
}

// The cells of a unit of the board.
engine::Stars CellsOf(const engine::Board& board, const engine::Unit& unit)
{
    engine::Stars cells;
    const int n = board.Side();
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const bool in = unit.kind == engine::UnitKind::Row ? r == unit.index
                            : unit.kind == engine::UnitKind::Column
                                ? c == unit.index
                                : board.Section({c, r}) == unit.index;
            if (in)
                cells.Set({c, r});
        }
    return cells;
}

// The ladder speaks of "every section holding one star": on a board of more (or fewer)
// sections than N its steps would not hold for the solutions the search lists.
bool LadderFits(const engine::Board& board)
{
    QSet<int> sections;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            sections.insert(board.Section({c, r}));
    return sections.size() == board.Side();
}

} // namespace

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
    // Asked again on the same board: the step after the one shown, not the same one again.
    const bool goingOn = HintShown && HintShown->continues && HintShown->base == now;
    BoardHint hint;
    if (goingOn) {
        hint = *HintShown;
    } else {
        hint.base = now;
        hint.next = now;
        hint.stars = now.stars;
        hint.crosses = now.crosses;
    }
    hint.read = engine::Stars();
    hint.continues = false;
    hint.applies = goingOn;
    const engine::Position& from = hint.next;
    const engine::Board& board = from.board;
    HintWords words;
    if (goingOn && from.stars.Count() == board.Side()) {
        words = {QStringLiteral("No step follows: the steps shown complete the solution")};
        hint.continues = true; // and says so again, rather than start over
    } else {
        const engine::Hint old = engine::FindHint(board, from.stars, from.crosses);
        const bool fits =
            old.kind != engine::HintKind::NoSolution && old.kind != engine::HintKind::TakeAway &&
            old.kind != engine::HintKind::TakeAwayCross && old.kind != engine::HintKind::Solved;
        const std::optional<engine::Step> step =
            fits && LadderFits(board) ? engine::NextStep(from) : std::nullopt;
        if (step) {
            words = {QString::fromStdString(engine::DescribeStep(board, *step))};
            for (const engine::Unit& unit : step->units) {
                const engine::Stars cells = CellsOf(board, unit);
                for (int c = 0; c < board.Side(); ++c)
                    for (int r = 0; r < board.Side(); ++r)
                        if (cells.Has({c, r}))
                            hint.read.Set({c, r});
            }
            for (const engine::Cell& at : step->stars) {
                hint.stars.Set(at);
                hint.crosses.Set(at, false);
            }
            for (const engine::Cell& at : step->crosses)
                hint.crosses.Set(at);
            hint.next = engine::Apply(from, *step);
            hint.continues = hint.applies = true;
        } else {
            // The crosses the ladder made on the way are no crosses of the player's.
            words = WordsOf(old, now.crosses.Count() > 0);
            if (fits && LadderFits(board))
                words.text = QStringLiteral("Logic alone finds no step here. ") + words.text;
            switch (old.kind) {
            case engine::HintKind::TakeAway:
                hint.read.Set(old.at);
                hint.stars.Set(old.at, false);
                hint.next.stars.Set(old.at, false);
                hint.continues = hint.applies = true;
                break;
            case engine::HintKind::TakeAwayCross:
                hint.read.Set(old.at);
                hint.crosses.Set(old.at, false);
                hint.next.crosses.Set(old.at, false);
                hint.continues = hint.applies = true;
                break;
            case engine::HintKind::NoSolution:
            case engine::HintKind::Solved:
                break;
            default:
                hint.stars.Set(old.at);
                hint.crosses.Set(old.at, false);
                hint.next.stars.Set(old.at);
                hint.continues = hint.applies = true;
                break;
            }
        }
    }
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
    MsgBar->SetFontColor(words.colour);
    MsgBar->SetFontBold(words.bold);
    MsgBar->SetCaption(words.text);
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
    // The bar keeps the step's words, unless the stars are now a solution.
    if (hint.stars.Count() == StarCount)
        CheckPlayerStars();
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

void Tflist::DrawHintMarks(toolkit::Canvas& Canvas, int ACol, int ARow, const QRect& Rect)
{
    if (!HintShown)
        return;
    const engine::Cell at{ACol, ARow};
    const QColor ink = LetterColor(SectionColor(StringGrid2->Cells(ACol, ARow).at(0)));
    if (HintShown->read.Has(at)) {
        // The outline of the cells read: a bar along each side that borders a cell not read.
        const int width = std::max(2, Rect.height() / 16);
        const auto read = [&](int c, int r) {
            return c >= 0 && r >= 0 && c < StarCount && r < StarCount &&
                   HintShown->read.Has({c, r});
        };
        Canvas.SetBrushColor(ink);
        if (!read(ACol, ARow - 1))
            Canvas.FillRect(QRect(Rect.left(), Rect.top(), Rect.width(), width));
        if (!read(ACol, ARow + 1))
            Canvas.FillRect(QRect(Rect.left(), Rect.bottom() - width + 1, Rect.width(), width));
        if (!read(ACol - 1, ARow))
            Canvas.FillRect(QRect(Rect.left(), Rect.top(), width, Rect.height()));
        if (!read(ACol + 1, ARow))
            Canvas.FillRect(QRect(Rect.right() - width + 1, Rect.top(), width, Rect.height()));
    }
    if (HintShown->starMarks.Has(at)) {
        // A star of half the cell's size: one to come.
        const int inset = Rect.height() / 4;
        Canvas.StretchDraw(Rect.adjusted(inset, inset, -inset, -inset),
                           StarImage->TransparentPicture());
    }
    if (HintShown->crossMarks.Has(at))
        DrawCross(Canvas, Rect, ink, true); // thin: one to come
}
