// GridUtils: fitting a grid to its cells by the grid's own measure of what it shows.
#include "util/gridutils.h"

#include "toolkit/stringgrid.h"

void FitGridToCells(toolkit::StringGrid& Grid)
{
    int width = 0;
    for (int c = 0; c < Grid.ColCount(); ++c)
        width += Grid.ColWidths(c);
    Grid.resize(width, Grid.height());
    do {
        Grid.resize(Grid.width() + 1, Grid.height());
    } while (Grid.VisibleColCount() + Grid.FixedCols() != Grid.ColCount());

    int height = 0;
    for (int r = 0; r < Grid.RowCount(); ++r)
        height += Grid.RowHeights(r);
    Grid.resize(Grid.width(), height);
    do {
        Grid.resize(Grid.width(), Grid.height() + 1);
    } while (Grid.VisibleRowCount() + Grid.FixedRows() != Grid.RowCount());

    Grid.update();
}
