// The rows of the window's keys and gestures, and the lookups and the F1 text made from them.
// A key or gesture added here is bound, listed by F1, and wanted in the README's key table.
#include "play/keytable.h"

#include "app/u_morvane.h"
#include "toolkit/stringgrid.h"

#include <QStringList>

namespace {

// One table drives both the behaviour and the help text. KeyRowFor and GestureRowFor search its
// rows for a key or a mouse button and hand back the row, whose action then runs on the form;
// KeyListText prints the same rows for F1. The lookups return null when nothing matches, which for
// a key lets the event go on to the control. This mask keeps just the modifiers that count when a
// window key is compared.
constexpr Qt::KeyboardModifiers kModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The switch has no default; the empty string after it only serves a value outside the
// enumerators.
const char* heading(KeyPlace where)
{
    switch (where) {
    case KeyPlace::Mouse:
        return "MOUSE";
    case KeyPlace::Board:
        return "KEYS ON THE BOARD";
    case KeyPlace::Window:
        return "ALSO ON PALETTE, LISTS, BUTTONS";
    case KeyPlace::Control:
        return "OTHER KEYS";
    }
    return "";
}

} // namespace

std::span<const KeyRow> Tflist::KeyTable()
{
    using Form = Tflist;
    // A click's toggle at the cursor's cell, as one undo step; nothing without a cursor.
    static constexpr auto atCursor = [](Form& f, void (Form::*toggle)(int, int)) {
        if (!f.CursorShown)
            return;
        f.RecordStep([&f, toggle] {
            const QPoint at = f.CursorCentre();
            (f.*toggle)(at.x(), at.y());
        });
    };
    static const std::vector<KeyRow> rows = {
        // The board's mouse-up handler places the cursor, then runs one of these as an undo step.
        {KeyPlace::Mouse,
         "Left click a cell",
         "paint it",
         {{.buttons = Qt::LeftButton}},
         [](Form& f, const KeyInput&) { f.StringGrid2Click(f.StringGrid2); }},
        {KeyPlace::Mouse,
         "Right or Shift+click",
         "star",
         {{.buttons = Qt::RightButton},
          {.modifiers = Qt::ShiftModifier, .buttons = Qt::AllButtons}},
         [](Form& f, const KeyInput& in) { f.ToggleStar(in.at.x(), in.at.y()); }},
        {KeyPlace::Mouse,
         "Middle click",
         "cross, no star",
         {{.buttons = Qt::MiddleButton}},
         [](Form& f, const KeyInput& in) { f.ToggleCross(in.at.x(), in.at.y()); }},
        {KeyPlace::Mouse, "Palette", "choose the colour", {}},
        {KeyPlace::Mouse, "Solution line", "show it", {}},
        {KeyPlace::Mouse, "Case list", "load a case", {}},
        {KeyPlace::Mouse, "Spin edit", "change N", {}},
        {KeyPlace::Mouse, "Buttons", "as they are named", {}},

        {KeyPlace::Board,
         "Arrows",
         "show, move the cursor",
         {{Qt::Key_Left}, {Qt::Key_Right}, {Qt::Key_Up}, {Qt::Key_Down}},
         [](Form& f, const KeyInput& in) {
             f.MoveCursor(in.key == Qt::Key_Left    ? -1
                          : in.key == Qt::Key_Right ? 1
                                                    : 0,
                          in.key == Qt::Key_Up     ? -1
                          : in.key == Qt::Key_Down ? 1
                                                   : 0);
         }},
        {KeyPlace::Board,
         "Space",
         "paint the cursor's cell",
         {{Qt::Key_Space}},
         [](Form& f, const KeyInput&) {
             // Painting reads the cell from a screen point, as a click does. The board has no
             // border, so its client pixels are its own.
             if (f.CursorShown)
                 f.RecordStep([&f] { f.PaintAt(f.StringGrid2->mapToGlobal(f.CursorCentre())); });
         }},
        {KeyPlace::Board,
         "Enter or S",
         "star there",
         {{Qt::Key_Return}, {Qt::Key_Enter}, {Qt::Key_S}},
         [](Form& f, const KeyInput&) { atCursor(f, &Form::ToggleStar); }},
        {KeyPlace::Board,
         "X",
         "cross there",
         {{Qt::Key_X}},
         [](Form& f, const KeyInput&) { atCursor(f, &Form::ToggleCross); }},
        {KeyPlace::Board,
         "H",
         "a hint, again: the next",
         {{Qt::Key_H}},
         [](Form& f, const KeyInput&) { f.ShowHint(); }},

        {KeyPlace::Window,
         "Ctrl+Z",
         "undo a paint or star",
         {{Qt::Key_Z, kCtrl}},
         [](Form& f, const KeyInput&) { f.UndoStep(); }},
        {KeyPlace::Window,
         "Ctrl+Shift+Z, Ctrl+Y",
         "redo",
         {{Qt::Key_Z, kCtrlShift}, {Qt::Key_Y, kCtrl}},
         [](Form& f, const KeyInput&) { f.RedoStep(); }},
        {KeyPlace::Window,
         "Ctrl+H",
         "a hint, again: the next",
         {{Qt::Key_H, kCtrl}},
         [](Form& f, const KeyInput&) { f.ShowHint(); }},
        {KeyPlace::Window,
         "Ctrl+Shift+H",
         "make the hinted step",
         {{Qt::Key_H, kCtrlShift}},
         [](Form& f, const KeyInput&) { f.ApplyHint(); }},
        {KeyPlace::Window,
         "Ctrl+L",
         "section letters",
         {{Qt::Key_L, kCtrl}},
         [](Form& f, const KeyInput&) { f.ToggleLetters(); }},
        {KeyPlace::Window,
         "Ctrl+K",
         "stars per row, column, section",
         {{Qt::Key_K, kCtrl}},
         [](Form& f, const KeyInput&) { f.CycleStarsPerUnit(); }},
        {KeyPlace::Window,
         "Ctrl+N",
         "a new board, same grade",
         {{Qt::Key_N, kCtrl}},
         [](Form& f, const KeyInput&) { f.NewBoard(); }},
        {KeyPlace::Window,
         "Ctrl+Shift+N",
         "choose its grade",
         {{Qt::Key_N, kCtrlShift}},
         [](Form& f, const KeyInput&) { f.NewBoardOfGrade(); }},
        {KeyPlace::Window,
         "Ctrl+C",
         "copy as link and picture",
         {{Qt::Key_C, kCtrl}},
         [](Form& f, const KeyInput&) { f.CopyBoard(); }},
        {KeyPlace::Window,
         "Ctrl+V",
         "open a copied board",
         {{Qt::Key_V, kCtrl}},
         [](Form& f, const KeyInput&) { f.PasteBoard(); }},
        {KeyPlace::Window,
         "F1",
         "this list",
         {{Qt::Key_F1}},
         [](Form& f, const KeyInput&) { f.ShowKeys(); }},

        {KeyPlace::Control, "Tab, Shift+Tab", "next control", {}},
        {KeyPlace::Control, "Palette arrows", "choose colour", {}},
        {KeyPlace::Control, "List arrows", "show a solution", {}},
        {KeyPlace::Control, "Space, Enter", "press a button", {}},
        {KeyPlace::Control, "Spin edit Up, Down, Enter", "N", {}},
    };
    return rows;
}

// For a key on the board the event filter asks with Board first and with Window only if that finds
// nothing. Ctrl+H therefore passes over the plain H row and reaches the window's row, while H on
// the palette finds no row and stays with the palette.
const KeyRow* KeyRowFor(std::span<const KeyRow> rows, KeyPlace where, Qt::Key key,
                        Qt::KeyboardModifiers modifiers)
{
    // Where the board lets Shift through (a capital S), Ctrl, Alt and Meta belong to the
    // window's keys; the keypad's flag is no modifier the user holds.
    if (where == KeyPlace::Board &&
        (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return nullptr;
    for (const KeyRow& row : rows) {
        if (row.where != where)
            continue;
        // Window rows need exactly the modifiers held: Ctrl+Shift+Z matches the redo row and not
        // Ctrl+Z, even though the undo row comes first. Board rows compare the key alone, so S and
        // Shift+S both toggle a star.
        for (const KeyChord& chord : row.chords)
            if (chord.key == key &&
                (where == KeyPlace::Board || chord.modifiers == (modifiers & kModifiers)))
                return &row;
    }
    return nullptr;
}

// Only Shift is compared, so Ctrl or Alt held during a click changes nothing. With Shift down, the
// star row takes any button: Shift+middle click gives a star, not a cross.
const KeyRow* GestureRowFor(std::span<const KeyRow> rows, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers)
{
    for (const KeyRow& row : rows) {
        if (row.where != KeyPlace::Mouse)
            continue;
        // Buttons are tested as a bit mask, which lets one chord with AllButtons stand for them
        // all.
        for (const KeyChord& chord : row.chords)
            if ((chord.buttons & button) && chord.modifiers == (modifiers & Qt::ShiftModifier))
                return &row;
    }
    return nullptr;
}

// Makes one "keys: help" line per row, such as "X: cross there", with a heading above each group.
// No rows give an empty string.
QString KeyListText(std::span<const KeyRow> rows)
{
    // Short lines: the box is narrow.
    QStringList lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeyRow& row = rows[i];
        // The test for the first row must come first, as it keeps rows[i - 1] from being read
        // before the start. Later headings get a blank line above them.
        if (i == 0 || rows[i - 1].where != row.where) {
            if (i > 0)
                lines << QString();
            lines << QString::fromLatin1(heading(row.where));
        }
        // Read as Latin-1, so the texts in the table must keep to those characters.
        lines << QString::fromLatin1(row.keys) + QStringLiteral(": ") +
                     QString::fromLatin1(row.help);
    }
    return lines.join(QLatin1Char('\n'));
}
