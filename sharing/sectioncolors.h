// The ten section letters and their fixed colours, and the colours of sections beyond "J" that
// boards from links have. A cell's section is its text's first character.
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

// The colours of sections "K" to "Z" in pictures, each clearly unlike the one before it; the
// window holds "A" to "J" only and never shows them.
inline constexpr std::array<QRgb, 16> FurtherSectionColors = {
    0xFFA500, // K orange
    0x008080, // L teal
    0xFF69B4, // M hot pink
    0x808000, // N olive
    0x87CEEB, // O sky blue
    0xA0522D, // P sienna
    0x9ACD32, // Q yellow green
    0x4B0082, // R indigo
    0xF0E68C, // S khaki
    0x6A5ACD, // T slate blue
    0x808080, // U grey
    0x90EE90, // V light green
    0xDDA0DD, // W plum
    0xD2691E, // X chocolate
    0x4682B4, // Y steel blue
    0xBDB76B, // Z dark khaki
};

// The fill of section number `section` (from 0) in a picture: "A" to "J" as SectionColors,
// "K" to "Z" as FurtherSectionColors and from "AA" on hues a golden angle apart, in three
// lightnesses by turns, so that neighbours in the order differ in hue and lightness alike.
inline QColor SectionFill(int section)
{
    if (section < 0)
        return QColor(Qt::white);
    if (section < static_cast<int>(SectionColors.size()))
        return QColor(SectionColors[static_cast<size_t>(section)]);
    const int further = section - static_cast<int>(SectionColors.size());
    if (further < static_cast<int>(FurtherSectionColors.size()))
        return QColor(FurtherSectionColors[static_cast<size_t>(further)]);
    const int k = further - static_cast<int>(FurtherSectionColors.size());
    constexpr int kValues[] = {235, 150, 195};
    return QColor::fromHsv((k * 137 + 20) % 360, k % 2 == 0 ? 200 : 140, kValues[k % 3]);
}

// Black or white, whichever contrasts more with `fill`: the colour of a section's letter.
QColor LetterColor(const QColor& fill);

// What a screen reader says of a section: "Section A, blue"; a letter outside "A" to "J" has
// no colour name (app/accessibility.cpp).
QString SectionName(const QString& Letter);

} // namespace sharing
