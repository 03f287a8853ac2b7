// Draws the 64x64 star picture (resources/star.bmp): a white anti-aliased five-pointed star
// on a near-black background, written as an uncompressed 24-bit BMP.
// Usage: makestar [output path]   (default: star.bmp)

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr int kSamples = 8;    // per pixel along each axis
constexpr int kBackground = 5; // also the transparent colour when the picture is drawn
constexpr int kWhite = 255;

constexpr std::uint32_t kHeaderBytes = 14 + 40;
constexpr std::uint32_t kRowBytes = kSize * 3; // already a multiple of 4, so no row padding
constexpr std::uint32_t kPixelBytes = kRowBytes * kSize;

struct Point
{
    double x;
    double y;
};

// The ten corners of the outline, alternating outer and inner, clockwise from the top point,
// in pixel coordinates with y growing downwards. The trigonometric values are written with
// square roots rather than std::cos so that every platform draws identical bytes.
std::array<Point, 10> StarOutline()
{
    const double root5 = std::sqrt(5.0);
    const double cos36 = (1.0 + root5) / 4.0;
    const double cos72 = (root5 - 1.0) / 4.0;
    const double sin36 = std::sqrt(10.0 - 2.0 * root5) / 4.0;
    const double sin72 = std::sqrt(10.0 + 2.0 * root5) / 4.0;

    // Unit directions of the corners, counted from straight up: 0, 36, 72, ... degrees.
    // The left half mirrors the right one.
    const std::array<Point, 6> right = {{
        {0.0, 1.0},      // top point
        {sin36, cos36},  // inner
        {sin72, cos72},  // right point
        {sin72, -cos72}, // inner
        {sin36, -cos36}, // lower right point
        {0.0, -1.0},     // inner, below the centre
    }};

    // The side points touch the left and right edges, the top point the top edge and the
    // lower points the bottom edge: the star is stretched vertically to fill the square.
    const double centreX = kSize / 2.0;
    const double radiusX = centreX / sin72;
    const double radiusY = kSize / (1.0 + cos36);
    const double centreY = radiusY;
    const double innerRatio = cos72 / cos36; // keeps the edges of opposite points in line

    std::array<Point, 10> outline{};
    for (int k = 0; k < 10; ++k) {
        const int mirrored = k <= 5 ? k : 10 - k;
        const double sign = k <= 5 ? 1.0 : -1.0;
        const double radius = k % 2 == 0 ? 1.0 : innerRatio;
        const Point u = right[mirrored];
        outline[k] = {centreX + sign * radiusX * radius * u.x, centreY - radiusY * radius * u.y};
    }
    return outline;
}

// Even-odd crossing test; the outline is a simple polygon, so this is plain inside/outside.
bool Inside(const std::array<Point, 10>& outline, Point p)
{
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Point a = outline[i];
        const Point b = outline[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double crossX = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// Grey levels, top row first.
std::vector<std::uint8_t> Render()
{
    const std::array<Point, 10> outline = StarOutline();
    const double centreX = kSize / 2.0;
    std::vector<std::uint8_t> grey(kSize * kSize);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = px + (sx + 0.5) / kSamples;
                    const double y = py + (sy + 0.5) / kSamples;
                    // Folding onto the left half makes the picture exactly symmetric; the
                    // sample positions are exact binary fractions, so the fold is lossless.
                    const double folded = centreX - std::fabs(x - centreX);
                    if (Inside(outline, {folded, y})) {
                        ++covered;
                    }
                }
            }
            constexpr int total = kSamples * kSamples;
            // Rounded in integers so that full coverage gives exactly white.
            grey[py * kSize + px] = static_cast<std::uint8_t>(
                kBackground + ((kWhite - kBackground) * covered + total / 2) / total);
        }
    }
    return grey;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::vector<std::uint8_t> EncodeBmp(const std::vector<std::uint8_t>& grey)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + kPixelBytes);

    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    Put32(out, kHeaderBytes + kPixelBytes);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, kHeaderBytes);

    // BITMAPINFOHEADER; a positive height means the rows are stored bottom row first.
    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, kSize);
    Put16(out, 1);  // planes
    Put16(out, 24); // bits per pixel
    Put32(out, 0);  // BI_RGB
    Put32(out, kPixelBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0); // colours used
    Put32(out, 0); // important colours

    for (int py = kSize - 1; py >= 0; --py) {
        for (int px = 0; px < kSize; ++px) {
            const std::uint8_t g = grey[py * kSize + px];
            out.insert(out.end(), {g, g, g}); // B, G, R
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "star.bmp";
    const std::vector<std::uint8_t> bytes = EncodeBmp(Render());

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "makestar: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
