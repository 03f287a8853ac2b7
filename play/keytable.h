// The window's keys and gestures, one row each: the key handlers and the board's mouse handler
// dispatch from these rows, F1 lists them, and a test holds the README's key table to them.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <span>
#include <vector>

class Tflist;

// Where a row acts. The F1 box lists the rows under one heading per place, in this order.
enum class KeyPlace
{
    Mouse,   // a gesture; those with chords are released over a board cell
    Board,   // a key on the board: Shift may be held, Ctrl, Alt and Meta not
    Window,  // a key on the board, the palette, the lists or a button, its modifiers exactly
    Control, // a key the focused control answers itself, listed for the user only
};

// One way to set a row off. A key: `key` with exactly `modifiers` of Shift, Ctrl, Alt and Meta
// held (a Board row looks at none of them). The mouse: a release of any of `buttons`, with Shift
// held exactly as in `modifiers` (other modifiers are not looked at).
struct KeyChord
{
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Qt::MouseButtons buttons = Qt::NoButton;
};

// What a row's action is told: the key pressed, or the clicked point in the board's client
// pixels.
struct KeyInput
{
    Qt::Key key = Qt::Key_unknown;
    QPoint at;
};

struct KeyRow
{
    KeyPlace where;
    const char* keys;             // how F1 and the README name the keys or the gesture
    const char* help;             // F1's words for what it does
    std::vector<KeyChord> chords; // none where the control itself answers
    void (*action)(Tflist& form, const KeyInput& input) = nullptr;
};

// The row at `where` that the key with `modifiers` sets off, or null.
const KeyRow* KeyRowFor(std::span<const KeyRow> rows, KeyPlace where, Qt::Key key,
                        Qt::KeyboardModifiers modifiers);
// The Mouse row that a release of `button` with `modifiers` sets off, or null.
const KeyRow* GestureRowFor(std::span<const KeyRow> rows, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers);
// The F1 box's text: under each place's heading, one "keys: help" line per row.
QString KeyListText(std::span<const KeyRow> rows);
