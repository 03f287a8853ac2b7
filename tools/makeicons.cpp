// Draws the program's icons from the star picture: its transparent colour left out, as the
// board leaves it out, scaled to each icon size inside a dark outline, written as PNG files in
// the layout of an icon theme.
// Usage: makeicons STAR.BMP OUTPUT_FOLDER ICON_NAME SIZE...
// writes OUTPUT_FOLDER/<SIZE>x<SIZE>/apps/ICON_NAME.png for every SIZE.

#include "toolkit/canvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Dark enough that the white star stands out from it as much as from a black panel, so the
// icon keeps its shape on a light menu, where the white star alone fades into the panel.
const QColor kOutline(24, 24, 32);

// The star shrunk by the outline's width on each side, then the outline: the star's shape,
// grown by a disc of that width, in kOutline under the star. A sixteenth of the icon, and at
// least a pixel, as a small icon needs its edge most.
QImage outlinedStar(const QImage& transparent, int size)
{
    const int width = std::max(1, int(std::lround(size / 16.0)));
    const int inner = size - 2 * width;
    // The scaling works on the premultiplied picture, so the transparent colour leaves no fringe.
    const QImage star =
        transparent.scaled(inner, inner, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage shape = star;
    {
        QPainter tint(&shape);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), kOutline);
    }
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            if (dx * dx + dy * dy <= width * width)
                painter.drawImage(width + dx, width + dy, shape);
    painter.drawImage(width, width, star);
    painter.end();
    // Straight alpha in the file, as icon themes expect.
    return icon.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fputs("usage: makeicons STAR.BMP OUTPUT_FOLDER ICON_NAME SIZE...\n", stderr);
        return 2;
    }
    const QImage star(QString::fromLocal8Bit(argv[1]));
    if (star.isNull()) {
        std::fprintf(stderr, "makeicons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage transparent = toolkit::TransparentPicture(star);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "makeicons: no icon size: %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        const QImage icon = outlinedStar(transparent, size);
        if (!QDir().mkpath(dir) || !icon.save(path, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
