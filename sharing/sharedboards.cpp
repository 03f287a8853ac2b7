// Read boards as cases, and the texts of shared boards as the window takes them.
#include "sharing/sharedboards.h"
#include "sharing/boardtexts.h"

using casestore::StoredCase;

namespace sharing {

QString FormatProblemText(const engine::FormatProblem& p)
{
    return QString::fromStdString(FormatProblemSentence(p));
}

StoredCase CaseOfBoard(const engine::Board& board, const QString& title)
{
    StoredCase stored;
    stored.Title = title;
    stored.StarCount = board.Side();
    stored.StarsPerUnit = board.StarsPerUnit();
    for (const char letter : engine::Letters(board))
        stored.Cells << QString(QLatin1Char(letter));
    return stored;
}

QString ImportedTitle(engine::BoardFormat format)
{
    return QString::fromLatin1(ImportedTitleText(format));
}

} // namespace sharing
