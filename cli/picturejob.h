// A picture that morvane-cases asks its picture module to draw. The module alone links Qt Gui
// and Qt SVG, so that every other command starts without loading them; both sides are built
// from this one header.
#pragma once

#include "engine/board.h"

#include <QByteArray>
#include <QString>

struct PictureJob
{
    engine::Board board;
    bool svg = false; // else PNG
    bool colour = false;
    bool letters = false;
    engine::Stars stars;
    int pixels = 480;
    QString title; // the SVG document's
};

// The module's one entry: draws `job` into `bytes`, and says in `warning` what the picture is
// too small to show legibly (or leaves it empty).
using DrawPictureEntry = void (*)(const PictureJob& job, QByteArray& bytes, QString& warning);
inline constexpr char kDrawPictureEntry[] = "morvane_cases_draw_picture";
inline constexpr char kPictureModuleName[] = "morvane-cases-pictures.so";
