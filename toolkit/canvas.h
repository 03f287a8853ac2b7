// The drawing surface a grid hands to its cell-drawing handler: a brush, a pen, and the few
// operations the handlers use.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

class QPainter;

namespace toolkit {

class Canvas
{
  public:
    explicit Canvas(QPainter& painter) : m_painter(painter) {}

    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor& color) { m_brush = color; }
    QColor PenColor() const { return m_pen; }
    void SetPenColor(const QColor& color) { m_pen = color; }

    // Fills `rect` with the brush.
    void FillRect(const QRect& rect);
    // Fills `rect` with the brush and outlines it with the 1-pixel pen along its outermost
    // pixels, inside the rectangle.
    void Rectangle(const QRect& rect);
    // Draws `picture` scaled to `rect`; pixels of the picture's transparent colour are left out.
    // The picture must come from TransparentPicture.
    void StretchDraw(const QRect& rect, const QImage& picture);
    // Draws `picture` unscaled with its top left corner at `at`, blended by its alpha.
    void Draw(const QPoint& at, const QImage& picture);
    // A straight line from the centre of pixel `from` to that of `to`, `width` pixels wide in
    // the pen's colour, its ends cut square, its edges smoothed.
    void Line(const QPoint& from, const QPoint& to, int width);
    // A dotted rectangle along `rect`'s outermost pixels that inverts what it covers.
    void DrawFocusRect(const QRect& rect);
    // `text` in `font` and `color`, at the top left of `rect` and cut at its edges.
    void TextRect(const QRect& rect, const QString& text, const QFont& font, const QColor& color);

  private:
    QPainter& m_painter;
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
};

// `picture` with every pixel of exactly its bottom-left pixel's colour made transparent.
QImage TransparentPicture(const QImage& picture);

} // namespace toolkit
