// Ctrl+C puts the board on the clipboard as a puzz.link link and a picture; Ctrl+V opens a link
// or pzprv3 text from it as a new unsaved case, or says why not and changes nothing.
#include "app/u_morvane.h"

#include "casestore/celltext.h"
#include "sharing/boardpicture.h"
#include "sharing/sharedboards.h"

#include "toolkit/clipboardtext.h"
#include "toolkit/dialogs.h"
#include "toolkit/format.h"
#include "toolkit/stringgrid.h"
#include "toolkit/waiting.h"

#include "engine/formats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using sharing::BoardImage;
using sharing::FormatProblemText;
using sharing::ImportedTitle;
using sharing::PictureOptions;

namespace {

// Far more than any board's text, in bytes; the clipboard may hold a whole book.
constexpr qsizetype kLongestText = 1024 * 1024;
// How long the program holding the clipboard has to answer.
constexpr std::chrono::milliseconds kClipboardWait{2000};

} // namespace

void Tflist::CopyBoard()
{
    const engine::Board board = BoardOnGrid();
    // The picture shows what the board shows: its colours, its stars, and its letters while
    // Ctrl+L shows them.
    PictureOptions options;
    options.colour = true;
    options.letters = ShowLetters;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            options.stars.Set({c, r}, HasStar(c, r));
    auto* data = new QMimeData;
    data->setImageData(BoardImage(board, options, 48 * StarCount + 12));
    const engine::WriteResult link = engine::WriteLink(board);
    if (link.problem.error == engine::FormatError::None)
        data->setText(QString::fromStdString(link.text));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard takes ownership
    if (link.problem.error == engine::FormatError::None)
        ShowNeutral(QStringLiteral("The board is on the clipboard as a link and a picture."));
    else
        ShowNeutral(QStringLiteral("The board is on the clipboard as a picture only: ") +
                    FormatProblemText(link.problem));
}

void Tflist::PasteBoard()
{
    toolkit::ClipboardText held;
    {
        // The program holding the clipboard answers at once, or is given up on: the window keeps
        // painting meanwhile, and says why it waits.
        toolkit::Waiting wait =
            ShownWait(QStringLiteral("Waiting for the program holding the clipboard to answer."));
        held = toolkit::ReadClipboardText(kClipboardWait, kLongestText, [&wait] { wait.Tick(); });
    }
    if (held.answer == toolkit::ClipboardText::Answer::NoAnswer) {
        toolkit::ShowMessage(QStringLiteral("The program holding the clipboard did not answer."));
        return;
    }
    const QString text = held.text;
    if (held.answer == toolkit::ClipboardText::Answer::TooLong) {
        toolkit::ShowMessage(
            QStringLiteral("The text on the clipboard is too long to be a board."));
        return;
    }
    if (text.trimmed().isEmpty()) {
        toolkit::ShowMessage(QStringLiteral("The clipboard holds no text to open: copy a "
                                            "puzz.link link or the text of a pzprv3 file first."));
        return;
    }
    // A case file's sides, with every count of stars per unit the engine holds.
    const engine::ReadResult read = engine::ReadBoardText(
        text.toStdString(), engine::ReadLimits{engine::kMaxSide, engine::kMaxStarsPerUnit});
    if (read.problem.error != engine::FormatError::None) {
        toolkit::ShowMessage(FormatProblemText(read.problem));
        return;
    }
    const int n = read.board.Side();
    const int k = read.board.StarsPerUnit();
    // The editor opens such a board, but it has no solution and no case can store it.
    if (!engine::SideHoldsStars(n, k) && k > 1) {
        toolkit::ShowMessage(toolkit::Format(
            QStringLiteral("No %d x %d board holds %d stars per row, column and section without "
                           "two touching."),
            {n, n, k}));
        return;
    }
    std::uint64_t number = 0;
    const QString name = FreshBoardName(QStringLiteral("Imported"), read.board.Side(), number);
    if (name.isEmpty()) {
        ShowNeutral(QStringLiteral("No name for the board could be found this time; please try "
                                   "again"));
        return;
    }
    if (!OfferSave())
        return;
    OpenUnsavedBoard(read.board, read.marks, name, ImportedTitle(read.format));
}
