// The sentence of each technique, which the ladder's rows in logic.cpp name beside their
// finders: the engine's own, not for callers (they call DescribeStep).
#pragma once

#include "engine/logic.h"

namespace engine::detail {

// A cell as the sentences name it, counted from 1: "column 4, row 7".
std::string CellName(Cell at);
// The text with its first letter a capital.
std::string Capitalised(std::string text);

std::string SayLastCell(const Board& board, const Step& step);
// Confined to one line and confined groups: the confined units lie within the others.
std::string SayConfined(const Board& board, const Step& step);
std::string SayTouch(const Board& board, const Step& step);
std::string SaySqueeze(const Board& board, const Step& step);
// 2 x 2 blocks, of one unit or of two neighbouring lines.
std::string SayBlocks(const Board& board, const Step& step);
std::string SayCounting(const Board& board, const Step& step);
std::string SayContradiction(const Board& board, const Step& step);

} // namespace engine::detail
