// The picture control.
#include "toolkit/image.h"

#include "toolkit/accessible.h"
#include "toolkit/canvas.h"

#include <QImageReader>
#include <QPainter>

namespace toolkit {

// Keeps the picture beside a copy with its transparent colour cut out, made once per SetPicture()
// so that a repaint only stretches that copy over the widget.
Image::Image(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleInterfaces();
    setAttribute(Qt::WA_TranslucentBackground);
}

void Image::SetPicture(const QImage& picture)
{
    m_picture = picture;
    // Qualified because the member of the same name would hide the free function here.
    m_transparent = toolkit::TransparentPicture(picture);
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Canvas(painter).StretchDraw(rect(), m_transparent);
}

QImage ReadBmp(const QString& fileName)
{
    QImageReader reader(fileName, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace toolkit
