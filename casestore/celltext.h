// A cell's text: its section letter, one whole character, then "*" while a star stands on it.
// A character outside the Basic Multilingual Plane (a case file can hold one) is two UTF-16
// units, so the letter is not always the text's first unit.
#pragma once

#include <QString>

namespace casestore {

// How many UTF-16 units the letter at `pos` takes: 2 for a surrogate pair, else 1 (0 at the end).
inline qsizetype LetterLength(const QString& text, qsizetype pos = 0)
{
    if (pos >= text.size())
        return 0;
    if (text.at(pos).isHighSurrogate() && pos + 1 < text.size() &&
        text.at(pos + 1).isLowSurrogate())
        return 2;
    return 1;
}

inline QString CellLetter(const QString& cell)
{
    return cell.left(LetterLength(cell));
}

inline bool CellStarred(const QString& cell)
{
    return !cell.isEmpty() && cell.size() == LetterLength(cell) + 1;
}

// The letter as one code point; 0 for an empty text.
inline char32_t CellCodePoint(const QString& cell)
{
    if (cell.isEmpty())
        return 0;
    if (LetterLength(cell) == 2)
        return QChar::surrogateToUcs4(cell.at(0), cell.at(1));
    return cell.at(0).unicode();
}

} // namespace casestore
