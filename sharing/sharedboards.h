// Boards shared as links and pzprv3 text, between the engine's formats and the case file: what
// a refusal says, and a read board as a case. The window and morvane-cases say the same.
#pragma once

#include "casestore/storedcase.h"

#include "engine/formats.h"

#include <QString>

namespace sharing {

// Why a text was not read, or a board not written, in a sentence for the user.
QString FormatProblemText(const engine::FormatProblem& problem);

// The board as a case: its sections as the letters "A" onwards, with `title`.
casestore::StoredCase CaseOfBoard(const engine::Board& board, const QString& title);

// The title of a board read from a link or from pzprv3 text whose file has no name to give.
QString ImportedTitle(engine::BoardFormat format);

} // namespace sharing
