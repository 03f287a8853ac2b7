// What the window and morvane-cases say of shared boards, in plain C++ so that the tool says it
// without loading Qt: the sentence of a format problem, and a read board's title.
#pragma once

#include "engine/formats.h"

#include <string>

namespace sharing {

// Why a text was not read, or a board not written, in a sentence for the user with its full
// stop; empty for no problem.
std::string FormatProblemSentence(const engine::FormatProblem& problem);

// The title of a board read from a link or from pzprv3 text whose file has no name to give.
const char* ImportedTitleText(engine::BoardFormat format);

} // namespace sharing
