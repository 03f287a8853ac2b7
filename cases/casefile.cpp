// The case file Morvane.ini (beside the executable, or where FormCreate found it): one INI section
// per case, with its title, its size N and its cells in column-major order. Each operation opens
// the file afresh.
#include "app/u_morvane.h"

#include "casestore/casebook.h"
#include "casestore/celltext.h"
#include "inifile/filelock.h"

#include "play/history.h"
#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"
#include "toolkit/waiting.h"

#include <QScopedValueRollback>

using casestore::CaseBook;
using casestore::CellLetter;
using casestore::StoredCase;

QString Tflist::CaseFileName() const
{
    return CaseFile;
}

void Tflist::LoadCaseList()
{
    const QStringList names = CaseBook(CaseFileName()).ListedCases();
    CaseInBox->clear();
    CaseInBox->addItems(names);
    if (CaseInBox->count() > 0)
        CaseInBox->setCurrentIndex(0);
}

bool Tflist::OfferSave()
{
    if (!Modified)
        return true;
    switch (toolkit::MessageDlg(
        QStringLiteral("Save current case first?"),
        {toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo, toolkit::MsgDlgBtn::mbCancel})) {
    case toolkit::ModalResult::mrYes:
        SaveCase();
        return true;
    case toolkit::ModalResult::mrNo:
        return true;
    default:
        return false;
    }
}

void Tflist::LoadCase(const QString& Name)
{
    if (!OfferSave())
        return;
    // Title, size and cells as the file gives them, with the reading defaults, the size brought
    // into range and one letter for each of the N x N cells.
    const StoredCase stored = CaseBook(CaseFileName()).Read(Name);
    CaseName = Name;
    CaseTitle = stored.Title;
    StarCount = stored.StarCount;
    StarsPerUnit = stored.StarsPerUnit;
    DescribeStarsPerUnit();
    {
        // The user has already said whether the outgoing board is to be saved; the size
        // handler must not ask again with the incoming case's name in place.
        const QScopedValueRollback<bool> loading(Loading, true);
        StarCountSpin->SetValue(StarCount);
    }
    const int n = StarCount;
    ClearCrosses();
    ForgetHint();
    StringGrid2->SetColCount(n);
    StringGrid2->SetRowCount(n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            StringGrid2->SetCells(c, r, stored.Cells.value(c * n + r, QStringLiteral(" ")));
    ListBox1->Items().Clear();
    CaseLbl->SetCaption(QStringLiteral("Case: ") + CaseName);
    TitleLbl->SetCaption(QStringLiteral("Title: ") + CaseTitle);
    ShowCaseLine();
    StartingUp = false;
    ManualMode = false;
    UnsavedNewCase = false;
    ShownSolution.clear();
    History->Clear();
}

void Tflist::SaveCase()
{
    // While another program holds the file's lock, the window keeps painting and says why.
    toolkit::Waiting wait = ShownWait(
        QStringLiteral("Another program is writing the case file; waiting for it to finish."));
    const inifile::FileLock::WhileWaiting ticks([&wait] { wait.Tick(); });
    // Under the file's lock from the read to the rename: a save of another window or of
    // morvane-cases in the meantime keeps its case, since this one changes only its own keys
    // in the file as it finds it then.
    CaseBook book(CaseFileName(), inifile::IniFile::Access::Update);
    StoredCase stored{CaseTitle, StarCount, {}};
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            stored.Cells << CellLetter(StringGrid2->Cells(c, r));
    // Always one the side holds: a new size brings the count down where it must.
    stored.StarsPerUnit = StarsPerUnit;
    // The file is stored whole here or not at all; a failure (a name or title the file cannot
    // hold, the lock, the disk, a permission) raises before anything below.
    try {
        book.Save(CaseName, stored);
    } catch (...) {
        // Nothing is stored under the name the board now has, so it is unsaved as a new board
        // is: "Clear Stars" must not reload that name from the file, which may not hold it.
        UnsavedNewCase = true;
        throw;
    }
    UnsavedNewCase = false;
    CaseLbl->SetCaption(CaseName);
    TitleLbl->SetCaption(CaseTitle);
    ShowCaseLine();
    Modified = false;
    History->Clear();
    LoadCaseList();
    CaseInBox->setCurrentIndex(CaseInBox->count() - 1);
}

void Tflist::ShowCaseLine(bool WithStars)
{
    QString line = CaseLbl->Caption() + QStringLiteral("     ") + TitleLbl->Caption();
    if (WithStars || StarsPerUnit > 1)
        line += QStringLiteral("     ") + StarsPerUnitText();
    ShowNeutral(line);
}
