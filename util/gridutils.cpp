// GridUtils: fitting a grid to its cells by the grid's own measure of what it shows.
#include "util/gridutils.h"

#include "toolkit/stringgrid.h"

#include <algorithm>

namespace util {

namespace {

// The smallest extent beyond the `cells` pixels of the cells alone whose client area shows all
// `count` cells whole as the grid counts them (StringGrid::VisibleColCount): the last cell's
// grid line may fall outside. `frame` is the border's share; one cell always counts as whole.
int fittedExtent(int count, int cells, int line, int frame)
{
    if (count <= 1)
        return cells + 1;
    return std::max(cells + 1, cells + count * line - line + frame);
}

} // namespace

void FitGridToCells(toolkit::StringGrid& Grid)
{
    int width = 0;
    for (int c = 0; c < Grid.ColCount(); ++c)
        width += Grid.ColWidths(c);
    int height = 0;
    for (int r = 0; r < Grid.RowCount(); ++r)
        height += Grid.RowHeights(r);
    const int frame = Grid.width() - Grid.ClientWidth();
    Grid.resize(fittedExtent(Grid.ColCount(), width, Grid.GridLineWidth(), frame),
                fittedExtent(Grid.RowCount(), height, Grid.GridLineWidth(), frame));
    Grid.update();
}

} // namespace util
