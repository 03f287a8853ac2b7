// A hint on the board, kept until the next action: what it marks, the board it was asked for,
// and where a further hint (Ctrl+H again) or its application (Ctrl+Shift+H) goes on from.
#pragma once

#include "engine/board.h"
#include "engine/logic.h"

struct BoardHint
{
    // The board, its stars and its crosses when the first hint of the series was asked for;
    // the series goes on only while the board is exactly that.
    engine::Position base;
    // The position the ladder reaches once the hints shown so far are applied; a further hint
    // goes on from here when `continues`.
    engine::Position next;
    bool continues = false;
    // What the board gets from Ctrl+Shift+H: its stars and the player's crosses once every hint
    // of the series is applied (not the crosses a star rules out; those need no mark).
    engine::Stars stars;
    engine::Stars crosses;
    bool applies = false; // false where nothing is to be done ("no solution", "solved")

    // The marks: the cells the hint shown last reads, outlined, and the cells the hints of the
    // series star or cross.
    engine::Stars read;
    engine::Stars starMarks;
    engine::Stars crossMarks;
};
