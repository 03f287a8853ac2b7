// Engine fixtures as small strings: a board from its column-major letters, stars from pairs.
#pragma once

#include "engine/board.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>

namespace fixture {

// Sides above 10, or k above 1, as the engine holds them beyond the case file.
inline engine::Board board(int n, const std::string& cells, int k = 1)
{
    const engine::ParsedBoard parsed = engine::ParseAnyBoard(n, cells, k);
    if (parsed.error != engine::BoardError::None)
        qFatal("bad fixture %s", cells.c_str());
    return parsed.board;
}

// Stars from "col,row" pairs counted from 0, separated by blanks.
inline engine::Stars stars(const QString& pairs)
{
    engine::Stars s;
    for (const QString& pair : pairs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(','));
        s.Set({parts[0].toInt(), parts[1].toInt()});
    }
    return s;
}

} // namespace fixture
