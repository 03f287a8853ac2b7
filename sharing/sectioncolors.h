// The ten section letters and their fixed colours. A cell's section is its text's first character.
#pragma once

#include <QChar>
#include <QColor>
#include <QString>

#include <array>

namespace sharing {

inline constexpr std::array<QRgb, 10> SectionColors = {
    0x0000FF, // A blue
    0xFFFF00, // B yellow
    0xFF0000, // C red
    0x008000, // D green
    0x00FF00, // E lime
    0x800000, // F maroon
    0x800080, // G purple
    0x00FFFF, // H aqua
    0xFF00FF, // I fuchsia
    0x000080, // J navy
};

// The colours' names, in the order of the section letters, as a screen reader and the hints
// say them.
inline constexpr std::array<const char*, 10> SectionColorNames = {
    "blue", "yellow", "red", "green", "lime", "maroon", "purple", "aqua", "fuchsia", "navy"};

// A case file can put any character into a cell; those outside "A" to "J" show white, like
// the unpainted cells of a case that has no "Cells".
inline QColor SectionColor(QChar letter)
{
    const int index = letter.unicode() - 'A';
    if (index < 0 || index >= static_cast<int>(SectionColors.size()))
        return QColor(Qt::white);
    return QColor(SectionColors[static_cast<size_t>(index)]);
}

// Black or white, whichever contrasts more with `fill`: the colour of a section's letter.
QColor LetterColor(const QColor& fill);

// What a screen reader says of a section: "Section A, blue"; a letter outside "A" to "J" has
// no colour name (app/accessibility.cpp).
QString SectionName(const QString& Letter);

} // namespace sharing
