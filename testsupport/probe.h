// Test access to the main window's private state and methods, and board fixtures as strings.
#pragma once

#include "app/u_morvane.h"
#include "casestore/celltext.h"
#include "play/hint.h"
#include "toolkit/label.h"
#include "toolkit/stringgrid.h"

#include <QColor>

#include <QString>

class TflistProbe
{
  public:
    explicit TflistProbe(Tflist& form) : f(form) {}

    int& StarCount() { return f.StarCount; }
    int& StarsPerUnit() { return f.StarsPerUnit; }
    int& MostStarsLines() { return f.MostStarsLines; }
    QString& AppDir() { return f.AppDir; }
    QString& CaseFile() { return f.CaseFile; }
    QString& CaseName() { return f.CaseName; }
    QString& CaseTitle() { return f.CaseTitle; }
    bool& Modified() { return f.Modified; }
    bool& StartingUp() { return f.StartingUp; }
    bool& ManualMode() { return f.ManualMode; }
    engine::Grade& NewBoardGrade() { return f.NewBoardGrade; }
    bool& NewBoardGradeChosen() { return f.NewBoardGradeChosen; }

    void ClearStars() { f.ClearStars(); }
    void ClearStarsAndList() { f.ClearStarsAndList(); }
    int CountStars() const { return f.CountStars(); }
    bool CheckColorCount() { return f.CheckColorCount(); }
    void LoadCaseList() { f.LoadCaseList(); }
    bool OfferSave() { return f.OfferSave(); }
    void LoadCase(const QString& name) { f.LoadCase(name); }
    void NewBoard() { f.NewBoard(); }
    void SaveCase() { f.SaveCase(); }
    void ToggleStar(int x, int y) { f.ToggleStar(x, y); }
    bool HasStar(int col, int row) const { return f.HasStar(col, row); }
    void CheckPlayerStars() { f.CheckPlayerStars(); }

    // The board's cell texts, column after column, each cell's full text ("A", "B*").
    QStringList Cells() const
    {
        QStringList cells;
        for (int c = 0; c < f.StringGrid2->ColCount(); ++c)
            for (int r = 0; r < f.StringGrid2->RowCount(); ++r)
                cells << f.StringGrid2->Cells(c, r);
        return cells;
    }
    // The section letters column after column, as the case file stores them.
    QString Letters() const
    {
        QString letters;
        for (const QString& cell : Cells())
            letters += casestore::CellLetter(cell);
        return letters;
    }
    // The starred cells as "col,row" pairs counted from 0, in column-major order.
    QStringList Stars() const
    {
        QStringList stars;
        for (int c = 0; c < f.StringGrid2->ColCount(); ++c)
            for (int r = 0; r < f.StringGrid2->RowCount(); ++r)
                if (casestore::CellStarred(f.StringGrid2->Cells(c, r)))
                    stars << QStringLiteral("%1,%2").arg(c).arg(r);
        return stars;
    }
    // The crossed cells as "col,row" pairs counted from 0, in column-major order.
    QStringList Crosses() const
    {
        QStringList crosses;
        for (int c = 0; c < f.StringGrid2->ColCount(); ++c)
            for (int r = 0; r < f.StringGrid2->RowCount(); ++r)
                if (f.HasCross(c, r))
                    crosses << QStringLiteral("%1,%2").arg(c).arg(r);
        return crosses;
    }
    void ToggleCross(int x, int y) { f.ToggleCross(x, y); }
    // Puts a board of N = sqrt(letters) straight into the grid, as a load would, without
    // touching the spin edit. Letters are column-major; "*" after a letter stars that cell.
    void SetBoard(const QString& letters)
    {
        QStringList cells;
        for (const QChar c : letters) {
            if (c == QLatin1Char('*') && !cells.isEmpty())
                cells.last() += c;
            else
                cells << QString(c);
        }
        int n = 1;
        while (n * n < cells.size())
            ++n;
        f.StarCount = n;
        f.StringGrid2->SetColCount(n);
        f.StringGrid2->SetRowCount(n);
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                f.StringGrid2->SetCells(c, r, cells.value(c * n + r, QStringLiteral(" ")));
    }
    // A hint's marks alone, as a hint shows them: the cells outlined, the stars and crosses to
    // come. "col,row" pairs from 0, as Stars() lists them.
    void ShowHintMarks(const QStringList& read, const QStringList& stars,
                       const QStringList& crosses)
    {
        const auto cells = [](const QStringList& pairs) {
            engine::Stars set;
            for (const QString& pair : pairs)
                set.Set({pair.section(',', 0, 0).toInt(), pair.section(',', 1, 1).toInt()});
            return set;
        };
        BoardHint hint;
        hint.read = cells(read);
        hint.starMarks = cells(stars);
        hint.crossMarks = cells(crosses);
        f.HintShown = std::make_unique<BoardHint>(hint);
        f.StringGrid2->update();
    }
    void ForgetHint() { f.ForgetHint(); }
    // The centre of a board cell in the board's client pixels.
    QPoint CellCentre(int col, int row) const { return f.StringGrid2->CellRect(col, row).center(); }

  private:
    Tflist& f;
};

// The message bar as another handler would have left it.
inline void SetBar(Tflist& form, const QString& text, const QColor& colour, bool bold)
{
    form.MsgBar->SetFontColor(colour);
    form.MsgBar->SetFontBold(bold);
    form.MsgBar->SetCaption(text);
}

// A star the program put there, as a shown solution does: hand mode stays off.
inline void ProgramStar(Tflist& form, int col, int row)
{
    form.StringGrid2->SetCells(col, row, form.StringGrid2->Cells(col, row) + QLatin1Char('*'));
}
