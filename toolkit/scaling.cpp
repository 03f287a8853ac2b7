// Scaling of design pixels to the display's density.
#include "toolkit/scaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace toolkit {

qreal DisplayDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : kDesignDpi;
}

int Scaling::operator()(int designPixels) const
{
    return static_cast<int>(std::lround(designPixels * m_ratio));
}

QRect Scaling::Rect(int left, int top, int width, int height) const
{
    // Edges are scaled, not sizes, so neighbouring controls keep touching where they touch.
    const int x = (*this)(left);
    const int y = (*this)(top);
    return QRect(x, y, (*this)(left + width) - x, (*this)(top + height) - y);
}

QFont Scaling::Font(int designHeight, bool bold, bool underline) const
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, (*this)(designHeight)));
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace toolkit
