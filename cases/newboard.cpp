// Ctrl+N: a new board of the current N and stars per unit with connected sections and exactly
// one solution, of the grade chosen last (on boards of more stars, once one was chosen), from
// the engine's generator with a fresh seed. It becomes the current case, unsaved, under a name
// the case file does not hold yet, as a pasted board does (cases/clipboard.cpp). Ctrl+Shift+N
// first asks for the grade.
#include "app/u_morvane.h"

#include "casestore/casebook.h"
#include "inifile/inifile.h"
#include "toolkit/dialogs.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/random.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include "engine/formats.h"
#include "engine/generator.h"
#include "engine/logic.h"
#include "play/history.h"

#include <QScopedValueRollback>

using casestore::CaseBook;

QString Tflist::FreshBoardName(const QString& Prefix, int N, std::uint64_t& Seed) const
{
    CaseBook book(CaseFileName());
    const inifile::TextEncoding encoding = book.Encoding();
    // The name must be new to the file (also past what the list shows) and to the case on the
    // board, which the save offer that follows may store: one or the other by the file's own
    // folding.
    const auto taken = [&](const QString& name) {
        return book.SameName(name, CaseName) || book.Holds(name) ||
               !inifile::IniFile::SectionNameProblem(name, encoding).isEmpty();
    };
    QString name;
    // A million numbers against the names one file can hold: a free one comes at once, but a
    // file full of them must not hang the window.
    for (int draws = 0; name.isEmpty() || taken(name); ++draws) {
        if (draws == 1000)
            return {};
        Seed = toolkit::FreshSeed();
        name = QStringLiteral("%1%2-%3").arg(Prefix).arg(N).arg(Seed);
    }
    return name;
}

void Tflist::OpenUnsavedBoard(const engine::Board& Board, const engine::Marks& Marks,
                              const QString& Name, const QString& Title)
{
    const int n = Board.Side();
    CaseName = Name;
    CaseTitle = Title;
    if (n != StarCount) {
        // As a load changes the size: the user has answered the save offer already.
        StarCount = n;
        {
            const QScopedValueRollback<bool> loading(Loading, true);
            StarCountSpin->SetValue(n);
        }
        StringGrid2->SetColCount(n);
        StringGrid2->SetRowCount(n);
    }
    StarsPerUnit = Board.StarsPerUnit();
    DescribeStarsPerUnit();
    ClearCrosses();
    ForgetHint();
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            StringGrid2->SetCells(c, r,
                                  QString(QChar('A' + Board.Section({c, r}))) +
                                      (Marks.stars.Has({c, r}) ? QStringLiteral("*") : QString()));
    ListBox1->Items().Clear();
    CaseLbl->SetCaption(QStringLiteral("Case: ") + CaseName);
    TitleLbl->SetCaption(QStringLiteral("Title: ") + CaseTitle);
    ShowCaseLine();
    StartingUp = false;
    // Stars that came with the board are the player's own, kept by the next toggle.
    ManualMode = Marks.stars.Count() > 0 || Marks.crosses.Count() > 0;
    ShownSolution.clear();
    Modified = true; // stored only when the user saves it
    UnsavedNewCase = true;
    History->Clear();
    if (ManualMode) {
        SetCrosses(Marks.crosses);
        ReportPlayerStars();
    }
}

void Tflist::NewBoard()
{
    const int n = StarCount;
    const QString couldNot =
        QStringLiteral("No new board could be made this time; please try again.");
    // The seed is in the name, so the board can be made again.
    std::uint64_t seed = 0;
    const QString name = FreshBoardName(QStringLiteral("Random"), n, seed);
    if (name.isEmpty()) {
        ShowNeutral(couldNot);
        return;
    }
    engine::Generated generated;
    std::string title;
    if (StarsPerUnit > 1 && !NewBoardGradeChosen) {
        // Until a grade is chosen, boards of more stars are made without one.
        generated = engine::GenerateBoard(n, seed, StarsPerUnit);
        title = engine::GeneratedTitle(n, seed, StarsPerUnit);
    } else {
        // A size without boards of the chosen grade (the smallest have easy ones only) gets
        // the hardest it has; the choice stays for the next board.
        engine::Grade grade = NewBoardGrade;
        generated = engine::GenerateBoard(n, seed, StarsPerUnit, grade);
        while (generated.error == engine::GenerateError::GradeOutOfReach &&
               grade != engine::LadderGrades().front().grade) {
            grade = static_cast<engine::Grade>(static_cast<int>(grade) - 1); // the next easier
            generated = engine::GenerateBoard(n, seed, StarsPerUnit, grade);
        }
        title = engine::GeneratedTitle(n, seed, StarsPerUnit, grade);
    }
    switch (generated.error) {
    case engine::GenerateError::None:
        break;
    case engine::GenerateError::NoSolution:
        ShowNeutral(QStringLiteral("No board of this size has a solution."));
        return;
    default:
        ShowNeutral(couldNot);
        return;
    }
    if (!OfferSave())
        return;
    OpenUnsavedBoard(generated.board, {}, name, QString::fromStdString(title));
}

void Tflist::NewBoardOfGrade()
{
    // A new board can be of every grade the ladder gives, in its order.
    const std::span<const engine::GradeLevel> choices = engine::LadderGrades();
    QStringList grades;
    int current = 0;
    for (const engine::GradeLevel& choice : choices) {
        if (choice.grade == NewBoardGrade)
            current = static_cast<int>(grades.size());
        grades << QString::fromUtf8(choice.name);
    }
    const int chosen = toolkit::ChooseFromList(
        QStringLiteral("New Board"), QStringLiteral("Grade of the new board:"), grades, current);
    if (chosen < 0)
        return;
    NewBoardGrade = choices[static_cast<size_t>(chosen)].grade;
    NewBoardGradeChosen = true;
    NewBoard();
}
