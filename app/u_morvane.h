// The main window Tflist: every control of the one window, the form's state, and the handlers
// of the five subsystems. Each subsystem folder defines its own members.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QPlainTextEdit;

namespace engine {
class Board;
} // namespace engine

namespace toolkit {
class Button;
class Image;
class Label;
class ListBox;
class Shape;
class SpinEdit;
class StringGrid;
} // namespace toolkit

class Tflist : public QWidget
{
  public:
    // Builds every control, then runs the start-up sequence FormCreate.
    explicit Tflist(QWidget* parent = nullptr);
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
    QComboBox* CaseInBox = nullptr;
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

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    friend class TflistProbe; // tests read and set the state below

    void CreateControls();
    void BindEvents();

    // Board
    void ClearStars();
    void ClearStarsAndList();
    int CountStars() const;
    bool CheckColorCount();
    // The board's sections as the puzzle engine takes them: every distinct first character of
    // a cell is a section of its own.
    engine::Board BoardOnGrid() const;

    // Case store
    void LoadCaseList();
    bool OfferSave();
    void LoadCase(const QString& Name);
    void SaveCase();
    QString CaseFileName() const;

    // Hand play
    void ToggleStar(int X, int Y);
    bool HasStar(int Col, int Row) const;
    void CheckPlayerStars();

    // The case line in the message bar, in the neutral style, after a load or a save.
    void ShowCaseLine();
    // The message bar's text in the neutral style: window-text colour, regular.
    void ShowNeutral(const QString& text);

    // ---- State ----
    int StarCount = 0;
    QString AppDir;
    QString CaseName;
    QString CaseTitle;
    bool Modified = false;
    bool StartingUp = false;
    bool ManualMode = false;
    bool Loading = false; // a load is setting the spin edit

    bool m_shownOnce = false;
};
