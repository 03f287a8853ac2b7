// The square shape, centred in its bounds.
#include "toolkit/shape.h"

#include "toolkit/accessible.h"
#include "toolkit/canvas.h"

#include <QPainter>

namespace toolkit {

Shape::Shape(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleInterfaces();
}

void Shape::SetBrushColor(const QColor& color)
{
    m_brush = color;
    // Schedules the repaint in which paintEvent uses the new colour.
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    Canvas canvas(painter);
    canvas.SetBrushColor(m_brush);
    canvas.SetPenColor(m_pen);
    // A widget of 50 by 30 gives a side of 30, placed at x = (50 - 30) / 2 = 10 and y = 0.
    canvas.Rectangle(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

} // namespace toolkit
