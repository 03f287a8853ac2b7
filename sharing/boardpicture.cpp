// The printable board: one painting function, and the image, PNG and SVG made with it.
#include "sharing/boardpicture.h"

#include "sharing/sectioncolors.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace sharing {

namespace {

QChar letterOf(int section)
{
    return section < engine::kLetters ? QChar('A' + section) : QChar('?');
}

// A five-pointed star filling most of `box`, its points up, as one path (so an SVG has it as
// one shape).
QPainterPath starPath(const QRectF& box)
{
    const QPointF centre = box.center() + QPointF(0, box.height() * 0.04);
    const double outer = box.width() * 0.4;
    const double inner = outer * 0.4;
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        const double radius = k % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2 + k * M_PI / 5;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// `title` as the SVG's <title> must hold it. Qt 6.4's generator writes the title as it is, so
// "&" or "<" in a case's title made a broken document; whether this Qt escapes is asked once.
QString svgTitle(const QString& title)
{
    static const bool escapes = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator probe;
        probe.setOutputDevice(&buffer);
        probe.setTitle(QStringLiteral("&"));
        QPainter(&probe).end();
        return bytes.contains("&amp;");
    }();
    QString text;
    for (const QChar c : title)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) // others are no XML characters
            text += c;
    return escapes ? text : text.toHtmlEscaped();
}

} // namespace

PictureGeometry PictureGeometryFor(int side, int n)
{
    PictureGeometry g;
    const int rough = std::max(1, side / std::max(1, n));
    g.thick = std::max(2, rough / 12);
    g.thin = std::max(1, rough / 40);
    // The outline's outer half stays inside the picture.
    g.cell = std::max(1, (side - 2 * g.thick) / std::max(1, n));
    g.origin = (side - n * g.cell) / 2;
    return g;
}

void PaintBoard(QPainter& painter, int side, const engine::Board& board,
                const PictureOptions& options)
{
    const int n = board.Side();
    const PictureGeometry g = PictureGeometryFor(side, n);
    const auto at = [&](int k) { return g.origin + k * g.cell; };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, side, side), Qt::white);

    const auto fillOf = [&](engine::Cell cell) {
        return options.colour ? SectionColor(letterOf(board.Section(cell))) : QColor(Qt::white);
    };
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            painter.fillRect(QRect(at(c), at(r), g.cell, g.cell), fillOf({c, r}));

    // Thin lines on every inner edge, then thick ones where the sections differ and around.
    const QColor thinColour(128, 128, 128);
    const int length = n * g.cell;
    for (int k = 1; k < n; ++k) {
        painter.fillRect(QRect(at(k) - g.thin / 2, at(0), g.thin, length), thinColour);
        painter.fillRect(QRect(at(0), at(k) - g.thin / 2, length, g.thin), thinColour);
    }
    const int half = g.thick / 2;
    const auto vertical = [&](int k, int r) { // the edge left of column k in row r
        painter.fillRect(QRect(at(k) - half, at(r) - half, g.thick, g.cell + g.thick), Qt::black);
    };
    const auto horizontal = [&](int c, int k) { // the edge above row k in column c
        painter.fillRect(QRect(at(c) - half, at(k) - half, g.cell + g.thick, g.thick), Qt::black);
    };
    for (int r = 0; r < n; ++r)
        for (int k = 0; k <= n; ++k)
            if (k == 0 || k == n || board.Section({k - 1, r}) != board.Section({k, r}))
                vertical(k, r);
    for (int c = 0; c < n; ++c)
        for (int k = 0; k <= n; ++k)
            if (k == 0 || k == n || board.Section({c, k - 1}) != board.Section({c, k}))
                horizontal(c, k);

    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(6, g.cell * 3 / 10));
    painter.setFont(font);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const QRect cell(at(c), at(r), g.cell, g.cell);
            const QColor ink = LetterColor(fillOf({c, r}));
            if (options.stars.Has({c, r})) {
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.fillPath(
                    starPath(QRectF(cell).adjusted(g.thick, g.thick, -g.thick, -g.thick)), ink);
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            if (options.letters) {
                painter.setPen(ink);
                const int margin = g.thick + std::max(1, g.cell / 16);
                painter.drawText(cell.adjusted(margin, margin - 1, -margin, -margin),
                                 Qt::AlignLeft | Qt::AlignTop,
                                 QString(letterOf(board.Section({c, r}))));
            }
        }
    painter.restore();
}

QImage BoardImage(const engine::Board& board, const PictureOptions& options, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintBoard(painter, side, board, options);
    return image;
}

QByteArray BoardPng(const engine::Board& board, const PictureOptions& options, int side)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BoardImage(board, options, side).save(&buffer, "PNG");
    return bytes;
}

QByteArray BoardSvg(const engine::Board& board, const PictureOptions& options, int side,
                    const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(side, side));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setResolution(96); // a pixel of the picture is a CSS pixel
    svg.setTitle(svgTitle(title));
    svg.setDescription(QStringLiteral("A star battle board of %1 x %1").arg(board.Side()));
    {
        QPainter painter(&svg);
        PaintBoard(painter, side, board, options);
    }
    return bytes;
}

} // namespace sharing
