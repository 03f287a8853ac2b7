// Draws the program's icons from the star picture: its transparent colour left out, as the
// board leaves it out, scaled to each icon size, written as PNG files in the layout of an icon
// theme.
// Usage: makeicons STAR.BMP OUTPUT_FOLDER ICON_NAME SIZE...
// writes OUTPUT_FOLDER/<SIZE>x<SIZE>/apps/ICON_NAME.png for every SIZE.

#include "toolkit/canvas.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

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
        // Straight alpha in the file, as icon themes expect; the scaling itself works on the
        // premultiplied picture, so the transparent colour leaves no fringe.
        const QImage icon =
            transparent.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(dir) || !icon.save(path, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
