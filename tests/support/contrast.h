// How well a mark stands out, from its pixels: the contrast of its fill with what lies just
// around it, as the rules for graphics define it (at least 3:1 to be made out).
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>

// Relative luminance of a colour, from 0 (black) to 1 (white).
inline double Luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

inline double ContrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

inline double ContrastRatio(QRgb a, QRgb b)
{
    return ContrastRatio(Luminance(a), Luminance(b));
}

// The mean light of the pixels of `area` in `shown` where `fill` holds, against that of the band
// of `band` pixels around them; 0 when either is empty.
inline double FillContrast(const QImage& shown, const QRect& area,
                           const std::function<bool(int x, int y)>& fill, int band)
{
    double fillLight = 0;
    double bandLight = 0;
    int fillPixels = 0;
    int bandPixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double l = Luminance(shown.pixel(x, y));
            if (fill(x, y)) {
                fillLight += l;
                ++fillPixels;
                continue;
            }
            bool near = false;
            for (int dy = -band; dy <= band && !near; ++dy)
                for (int dx = -band; dx <= band && !near; ++dx)
                    near = area.contains(x + dx, y + dy) && fill(x + dx, y + dy);
            if (near) {
                bandLight += l;
                ++bandPixels;
            }
        }
    if (fillPixels == 0 || bandPixels == 0)
        return 0;
    return ContrastRatio(fillLight / fillPixels, bandLight / bandPixels);
}
