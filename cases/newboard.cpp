// Ctrl+N: a new board of the current N with connected sections and exactly one solution, from
// the engine's generator with a fresh seed. It becomes the current case, unsaved, under a name
// the case file does not hold yet.
#include "app/u_morvane.h"

#include "toolkit/inifile.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/random.h"
#include "toolkit/stringgrid.h"

#include "engine/generator.h"

void Tflist::NewBoard()
{
    const int n = StarCount;
    QStringList stored;
    toolkit::IniFile ini(CaseFileName());
    ini.ReadEverySection(stored); // also the cases past what the list shows
    const toolkit::TextEncoding encoding = ini.Encoding();
    // The seed is in the name, so the board can be made again; the name must be new to the
    // file and to the case on the board, which the save offer below may store.
    const auto taken = [&](const QString& name) {
        return name.compare(CaseName, Qt::CaseInsensitive) == 0 ||
               stored.contains(name, Qt::CaseInsensitive) ||
               !toolkit::IniFile::SectionNameProblem(name, encoding).isEmpty();
    };
    const QString couldNot =
        QStringLiteral("No new board could be made this time; please try again");
    std::uint64_t seed = 0;
    QString name;
    // A million seeds against the names one file can hold: a free one comes at once, but a
    // file full of them must not hang the window.
    for (int draws = 0; name.isEmpty() || taken(name); ++draws) {
        if (draws == 1000) {
            ShowNeutral(couldNot);
            return;
        }
        seed = toolkit::FreshSeed();
        name = QStringLiteral("Random%1-%2").arg(n).arg(seed);
    }
    const engine::Generated generated = engine::GenerateBoard(n, seed);
    switch (generated.error) {
    case engine::GenerateError::None:
        break;
    case engine::GenerateError::NoSolution:
        ShowNeutral(QStringLiteral("No board of this size has a solution"));
        return;
    default:
        ShowNeutral(couldNot);
        return;
    }
    if (!OfferSave())
        return;
    ClearCrosses();
    ForgetHint();
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            StringGrid2->SetCells(c, r, QString(QChar('A' + generated.board.Section({c, r}))));
    ListBox1->Items().Clear();
    CaseName = name;
    CaseTitle = QString::fromStdString(engine::GeneratedTitle(n, seed));
    CaseLbl->SetCaption(QStringLiteral("Case: ") + CaseName);
    TitleLbl->SetCaption(QStringLiteral("Title: ") + CaseTitle);
    ShowCaseLine();
    ManualMode = false;
    ShownSolution.clear();
    Modified = true; // stored only when the user saves it
    UnsavedNewCase = true;
    History.Clear();
}
