// Layout figures are pixels at a design density of 144 pixels per inch; this scales them to the
// display. Qt's own density scaling is off (see PrepareApplication), so one unit is one device
// pixel.
#pragma once

#include <QFont>
#include <QRect>

namespace toolkit {

constexpr int kDesignDpi = 144;

// The density of the primary screen, as the window system reports it.
qreal DisplayDpi();

class Scaling
{
  public:
    explicit Scaling(qreal displayDpi) : m_ratio(displayDpi / kDesignDpi) {}

    qreal Ratio() const { return m_ratio; }
    int operator()(int designPixels) const;
    QRect Rect(int left, int top, int width, int height) const;
    // An Arial font whose character (em) height is `designHeight` design pixels.
    QFont Font(int designHeight, bool bold = false, bool underline = false) const;

  private:
    qreal m_ratio;
};

} // namespace toolkit
