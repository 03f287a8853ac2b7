// A hint on the board, kept until the next action: what it marks, the board it was asked for,
// and where a further hint (Ctrl+H again) or its application (Ctrl+Shift+H) goes on from.
#pragma once

#include "engine/hint.h"

struct BoardHint : engine::HintSeries
{
    // The marks beside the cells read: the cells the hints of the series star or cross.
    engine::Stars starMarks;
    engine::Stars crossMarks;
};
