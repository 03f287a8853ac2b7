// GridUtils: sizes a grid control so that exactly its cells are visible.
#pragma once

namespace toolkit {
class StringGrid;
}

namespace util {

// Sets the grid's width and height to the smallest that shows every column and row whole,
// at least 1 pixel more than the cells themselves, then repaints it. The position stays.
void FitGridToCells(toolkit::StringGrid& Grid);

} // namespace util
