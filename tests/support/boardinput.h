// A player's clicks and arrow keys on the board, as the tests of the board's input send them.
#pragma once

#include "app/u_morvane.h"
#include "toolkit/stringgrid.h"

#include <QCursor>
#include <QTest>

// A click on a board cell with the pointer left where it was released, as a real mouse does.
inline void ClickCell(Tflist& form, int col, int row, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = {})
{
    const QPoint centre = form.StringGrid2->CellRect(col, row).center();
    QTest::mousePress(form.StringGrid2, button, mods, centre);
    QCursor::setPos(form.StringGrid2->mapToGlobal(centre));
    QTest::mouseRelease(form.StringGrid2, button, mods, centre);
}

// The board's cursor moved onto (col, row) with the arrows, from wherever it was.
inline void CursorTo(Tflist& form, int col, int row)
{
    QTest::keyClick(form.StringGrid2,
                    Qt::Key_Left); // shows it, at the top left or on a clicked cell
    for (int k = 1; k < 10; ++k) {
        QTest::keyClick(form.StringGrid2, Qt::Key_Left);
        QTest::keyClick(form.StringGrid2, Qt::Key_Up);
    }
    for (int c = 0; c < col; ++c)
        QTest::keyClick(form.StringGrid2, Qt::Key_Right);
    for (int r = 0; r < row; ++r)
        QTest::keyClick(form.StringGrid2, Qt::Key_Down);
}
