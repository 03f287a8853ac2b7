// The board as people print and share it, one layout for every surface: an image, a PNG, the
// clipboard, and an SVG written from the same layout.
#pragma once

#include "engine/board.h"

#include <QByteArray>
#include <QImage>

class QPainter;

namespace sharing {

struct PictureOptions
{
    bool colour = false;  // fill each cell with its section's colour instead of white
    bool letters = false; // each cell's section letter in its top left corner
    engine::Stars stars;  // a star on each of these cells
};

// Where the picture's lines fall, for a picture of `side` x `side` pixels of an N x N board:
// cell k spans [origin + k * cell, origin + (k + 1) * cell) across and down; a thick line is
// `thick` pixels wide and centred on a cell edge, a thin one `thin` pixels.
struct PictureGeometry
{
    int origin = 0;
    int cell = 1;
    int thick = 2;
    int thin = 1;
};
PictureGeometry PictureGeometryFor(int side, int n);

// The largest picture side the pictures are drawn at, in pixels (64 MB of image).
inline constexpr int kMostPictureSide = 4096;

// What a picture of `side` pixels is too small to show legibly, as a sentence without its
// subject's capital ("at 120 pixels the cells of this 10 x 10 board are 11 pixels wide, too
// small to make out the stars; 174 pixels or more show them."), or empty when it shows all. Needs
// a QGuiApplication, as the letters are measured in their font.
QString PictureLegibility(const engine::Board& board, const PictureOptions& options, int side);

// Paints the board over the `side` x `side` pixels from the painter's origin. Text needs a
// QGuiApplication. Precondition: side >= 1.
void PaintBoard(QPainter& painter, int side, const engine::Board& board,
                const PictureOptions& options);

// The picture as an image, as PNG bytes, and as an SVG document titled `title`. A letter never
// touches a star: where a cell shows both, the star keeps clear of the letter, towards the
// cell's bottom right corner.
QImage BoardImage(const engine::Board& board, const PictureOptions& options, int side);
QByteArray BoardPng(const engine::Board& board, const PictureOptions& options, int side);
QByteArray BoardSvg(const engine::Board& board, const PictureOptions& options, int side,
                    const QString& title);

} // namespace sharing
