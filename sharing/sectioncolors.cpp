// The colour of a section's letter over its section's colour.
#include "sharing/sectioncolors.h"

#include <cmath>

namespace sharing {

namespace {

// Relative luminance, as the contrast rules for text on a coloured ground define it.
double Luminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

} // namespace

QColor LetterColor(const QColor& fill)
{
    // Contrast ratios against black (luminance 0) and white (luminance 1).
    const double l = Luminance(fill);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace sharing
