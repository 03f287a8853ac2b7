// The main window Tflist: every control of the one window, the form's state, and the handlers
// of the five subsystems. Each subsystem folder defines its own members.
#pragma once

#include "engine/board.h"
#include "engine/logic.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>

// The undo list (play/history.h) and the hint on the board (play/hint.h) are held by pointer,
// so that this header needs none of those types.
class BoardHistory;
struct BoardPosition;
struct BoardHint;

class QFrame;
class QKeyEvent;
class QPlainTextEdit;
struct KeyInput;
struct KeyRow;

namespace engine {
struct Marks;
} // namespace engine

namespace toolkit {
class Button;
class Canvas;
class ComboBox;
class Image;
class Label;
class ListBox;
class Shape;
class SpinEdit;
class StringGrid;
class Waiting;
} // namespace toolkit

class Tflist : public QWidget
{
  public:
    // Builds every control, then runs the start-up sequence FormCreate. A `caseFile` names the
    // case file for the whole run (the command line's --cases); empty, the usual place is used.
    explicit Tflist(QWidget* parent = nullptr, const QString& caseFile = QString());
    ~Tflist() override;

    // ---- Controls, in creation (and stacking) order. ----
    QFrame* Panel1 = nullptr;
    toolkit::Label* Label2 = nullptr;
    toolkit::Label* CaseLbl = nullptr;
    toolkit::Shape* CurrentColor = nullptr;
    toolkit::Label* TitleLbl = nullptr;
    toolkit::Label* Label1 = nullptr;
    toolkit::Image* StarImage = nullptr;
    toolkit::Label* Label3 = nullptr;
    toolkit::Button* WirthBtn = nullptr;
    toolkit::ListBox* ListBox1 = nullptr;
    toolkit::StringGrid* StringGrid2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    toolkit::SpinEdit* StarCountSpin = nullptr;
    toolkit::Button* SaveBtn = nullptr;
    toolkit::StringGrid* ColorGrid = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    toolkit::ComboBox* CaseInBox = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    toolkit::Label* MsgBar = nullptr;
    toolkit::Button* ResettBtn = nullptr;
    toolkit::Label* StaticText2 = nullptr;

    // ---- Main window (app/) ----
    void FormCreate(QObject* Sender);

    // ---- Board (board/) ----
    void StringGrid2DrawCell(toolkit::StringGrid& Sender, int ACol, int ARow, const QRect& Rect);
    void ColorGridDrawCell(toolkit::StringGrid& Sender, int ACol, int ARow, const QRect& Rect);
    void CountChange(QObject* Sender);
    void ColorGridClick(QObject* Sender);
    void StringGrid2MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                            int X, int Y);
    void StringGrid2Click(QObject* Sender);
    void StringGrid2Exit(QObject* Sender);

    // ---- Case store (cases/) ----
    void CaseInBoxClick(QObject* Sender);
    void ResetBtnClick(QObject* Sender);
    void SaveBtnClick(QObject* Sender);

    // ---- Solver (solver/) ----
    void WirthBtnClick(QObject* Sender);
    void ListBox1Click(QObject* Sender);

    // ---- Keys (play/): board cursor, undo and redo, hints, section letters, new board ----
    // Keys for the board, the palette, the lists and the buttons; not for the memos or the
    // spin edit, where keys keep their text-editing meaning.
    bool FormKeyDown(QObject* Sender, QKeyEvent* Key);
    bool StringGrid2KeyDown(QObject* Sender, QKeyEvent* Key);
    // Every key and gesture of the window, one row each (play/keytable.h): the handlers above
    // and the board's mouse-up dispatch from it, and F1 lists it.
    static std::span<const KeyRow> KeyTable();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class TflistProbe; // tests read and set the state below

    void CreateControls();
    void BindEvents();

    // What a screen reader reads (app/accessibility.cpp).
    void SetUpAccessibility();
    // A board cell's name: "Column 3, row 5, section C, star", or ", cross" for a cross.
    QString CellName(int Col, int Row) const;
    // The swatch's name: "Current Tile Color: Section A, blue".
    void NameCurrentColor();
    // The cells the hint on the board outlines or marks have new names, as it comes or goes.
    void RenameHintCells();

    // Board
    // Ctrl+K (board/starsperunit.cpp): the next count of stars per unit that a board of this
    // side can hold, after the last back to one; like a new size, the stars, the crosses and
    // the solution list go, and the board counts as changed.
    void CycleStarsPerUnit();
    // The count after a new side: the largest one up to the current one that the side holds.
    // True when that is another count.
    bool FitStarsPerUnit();
    // "2 stars per row, column and section".
    QString StarsPerUnitText() const;
    // The case and title labels describe a board of more than one star by its count for a
    // screen reader; a one-star board's describe nothing.
    void DescribeStarsPerUnit();
    void ClearStars();
    void ClearStarsAndList();
    int CountStars() const;
    bool CheckColorCount();
    // The board's sections as the puzzle engine takes them: every distinct first character of
    // a cell is a section of its own.
    engine::Board BoardOnGrid() const;
    // A left click's painting, for the cell under the screen point P.
    void PaintAt(const QPoint& P);
    // Over a drawn cell: the section's letter (Ctrl+L), the keyboard cursor.
    void DrawSectionLetter(toolkit::Canvas& Canvas, const QRect& Rect, const QString& Letter);
    void DrawCursor(toolkit::Canvas& Canvas, int ACol, int ARow, const QRect& Rect);
    // The player's cross in the middle of the cell, in `Ink`.
    static void DrawCross(toolkit::Canvas& Canvas, const QRect& Rect, const QColor& Ink);

    // Case store
    void LoadCaseList();
    bool OfferSave();
    void LoadCase(const QString& Name);
    void SaveCase();
    QString CaseFileName() const;
    // Whether the case file holds a case of that name, wherever it stands in the file.
    bool CaseInFile(const QString& Name) const;

    // Hand play
    // What a star or a cross does first: a board of the program's stars is cleared, and the
    // stars become the user's. The cell under the point, if any.
    std::optional<engine::Cell> StartHandAction(int X, int Y);
    void ToggleStar(int X, int Y);
    bool HasStar(int Col, int Row) const;
    // Crosses (play/crosses.cpp): the middle button or X puts one on the cell under the point
    // or takes it away; a cross and a star never share a cell.
    void ToggleCross(int X, int Y);
    bool HasCross(int Col, int Row) const;
    void ClearCrosses();
    // The crosses become `Now`: the cells that change are drawn again and renamed for a reader.
    void SetCrosses(const engine::Stars& Now);
    void CheckPlayerStars();
    // The check's verdict in the message bar, without the box; true for a solution.
    bool ReportPlayerStars();

    // Keys (play/)
    QList<QWidget*> KeyControls() const;
    // Runs the row's action as the message loop runs a handler; false without a row.
    bool RunKeyRow(const KeyRow* Row, const KeyInput& Input);
    void BindKeys();
    void MoveCursor(int DCol, int DRow);
    // A click on the board puts the cursor's place on the clicked cell (X, Y in client pixels).
    void PlaceCursor(int X, int Y);
    QPoint CursorCell() const;   // column and row, within the board
    QPoint CursorCentre() const; // the cursor cell's centre in the board's client pixels
    BoardPosition CurrentPosition() const;
    void RecordStep(const std::function<void()>& Action);
    void UndoStep();
    void RedoStep();
    void RestorePosition(const BoardPosition& Position);
    void ToggleLetters();
    void ShowKeys();
    // Hints (play/hint.cpp): the ladder's next step, or the step after the one shown; the
    // hinted step applied as one undo step; the marks gone with the next action.
    void ShowHint();
    void ApplyHint();
    void ForgetHint();
    // The board, its stars and the player's crosses, as the ladder takes them.
    engine::Position PositionOnGrid() const;
    // The hint's outline and its stars and crosses to come (board/overlays.cpp).
    void DrawHintMarks(toolkit::Canvas& Canvas, int ACol, int ARow, const QRect& Rect);
    void NewBoard();        // cases/newboard.cpp
    void NewBoardOfGrade(); // the grade asked for first
    // A name for a new unsaved board: `Prefix`, N, "-" and a fresh number (`Seed`), new to the
    // case file and to the case on the board; empty when none was found.
    QString FreshBoardName(const QString& Prefix, int N, std::uint64_t& Seed) const;
    // `Board` as the current case, unsaved, with the marks as the player's: after the save
    // offer, as a load does, at the board's size.
    void OpenUnsavedBoard(const engine::Board& Board, const engine::Marks& Marks,
                          const QString& Name, const QString& Title);
    // Ctrl+C and Ctrl+V (cases/clipboard.cpp): the board out as a link and a picture, and a
    // link or pzprv3 text in as a new unsaved case.
    void CopyBoard();
    void PasteBoard();

    // The case line in the message bar, in the neutral style, after a load or a save; on a
    // board of more stars than one, or `WithStars`, followed by the count of stars per unit.
    void ShowCaseLine(bool WithStars = false);
    // The message bar's text in the neutral style: window-text colour, regular.
    void ShowNeutral(const QString& text);
    // A wait for another program, shown once it lasts a moment: a busy cursor, and `Why` in
    // the message bar until the wait ends; then the bar as it was, unless another text came.
    toolkit::Waiting ShownWait(const QString& Why);
    // "Program solution ... displayed" for ShownSolution (solver/showsolution.cpp).
    void ShowSolutionLine();

    // ---- State ----
    int StarCount = 0;
    // k: the stars every row, column and section holds in a solution, 1 for every case that
    // does not say otherwise.
    int StarsPerUnit = 1;
    // The most solution lines a search of more stars per unit lists, as morvane-cases solve's
    // default limit for them: the list then says that it stops there. No board of a case
    // file's sides comes near it (a 10 x 10 board of two stars has at most 146,510), but the
    // window must never stand still for as long as a search of millions would take.
    int MostStarsLines = 1000000;
    QString AppDir;
    QString CaseFile; // full path of the case file for this run, chosen by FormCreate
    QString CaseName;
    QString CaseTitle;
    bool Modified = false;
    bool StartingUp = false;
    bool ManualMode = false;
    // The listed line whose stars the board shows; emptied whenever the stars go.
    QString ShownSolution;
    bool Loading = false; // a load is setting the spin edit
    // The board came from Ctrl+N (or another source than the file), or its save under
    // CaseName was refused, and it has not been saved since: where the file does not hold
    // CaseName, "Clear Stars" has no stored version to go back to and only takes the stars away.
    bool UnsavedNewCase = false;
    // Cells the player has ruled out. Not in the cell texts, so the check, the search and the
    // case file never see them; whatever takes the stars away takes these too.
    engine::Stars Crosses;

    // Keys (play/)
    std::unique_ptr<BoardHistory> History; // never null
    bool ShowLetters = false; // Ctrl+L: each section's letter in its cells and palette row
    std::unique_ptr<BoardHint> HintShown; // the hint on the board, until the next action
    engine::Grade NewBoardGrade = engine::Grade::Medium; // of the next new board (Ctrl+N)
    bool NewBoardGradeChosen = false; // by Ctrl+Shift+N: boards of more stars get it too
    bool CursorShown = false; // the board's keyboard cursor, drawn while the board has the focus
    int CursorCol = 0;
    int CursorRow = 0;

    bool m_shownOnce = false;
    std::future<void> m_sessionBus; // connecting while the controls are made
    QString m_caseFileArgument;
};
