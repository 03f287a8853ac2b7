// Cell drawing with QPainter, pixel for pixel as the handlers expect it.
#include "toolkit/canvas.h"

#include <QPainter>

namespace toolkit {

void Canvas::FillRect(const QRect& rect)
{
    m_painter.fillRect(rect, m_brush);
}

void Canvas::Rectangle(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    m_painter.fillRect(rect, m_brush);
    // QPainter's outline of a w-wide rectangle would cover w + 1 pixels.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(QPen(m_pen, 0));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

void Canvas::StretchDraw(const QRect& rect, const QImage& picture)
{
    if (rect.isEmpty() || picture.isNull())
        return;
    // Smooth scaling of a premultiplied picture blends only the star's own pixels with the
    // transparent ones, so no trace of the key colour reaches the cell.
    m_painter.drawImage(
        rect, picture.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Canvas::Draw(const QPoint& at, const QImage& picture)
{
    m_painter.drawImage(at, picture);
}

void Canvas::Line(const QPoint& from, const QPoint& to, int width)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(QPen(m_pen, width, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    m_painter.restore();
}

void Canvas::DrawFocusRect(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const auto dot = [&](int x, int y) { m_painter.fillRect(QRect(x, y, 1, 1), Qt::white); };
    // Every other pixel along the edge, as the platform's dotted focus frame does.
    for (int x = rect.left(); x <= rect.right(); x += 2) {
        dot(x, rect.top());
        dot(x, rect.bottom());
    }
    for (int y = rect.top() + 2; y < rect.bottom(); y += 2) {
        dot(rect.left(), y);
        dot(rect.right(), y);
    }
    m_painter.restore();
}

void Canvas::TextRect(const QRect& rect, const QString& text, const QFont& font,
                      const QColor& color)
{
    if (rect.isEmpty())
        return;
    m_painter.save();
    m_painter.setClipRect(rect, Qt::IntersectClip);
    m_painter.setFont(font);
    m_painter.setPen(color);
    m_painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    m_painter.restore();
}

QImage TransparentPicture(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1) & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace toolkit
