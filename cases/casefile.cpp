// The case file Morvane.ini beside the executable: one INI section per case, with its title, its
// size N and its cells in column-major order. Each operation opens the file afresh.
#include "app/u_morvane.h"

#include "cases/storedcase.h"
#include "toolkit/dialogs.h"
#include "toolkit/inifile.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QComboBox>

QString Tflist::CaseFileName() const
{
    return AppDir + QStringLiteral("Morvane.ini");
}

void Tflist::LoadCaseList()
{
    toolkit::IniFile ini(CaseFileName());
    QStringList names;
    ini.ReadSections(names);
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
        QStringLiteral("Save current case first?"), toolkit::MsgDlgType::mtConfirmation,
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
    toolkit::IniFile ini(CaseFileName());
    // Title, size and cells as the case file gives them, with the reading defaults, the size
    // brought into range and exactly N x N cells.
    const StoredCase stored = ReadStoredCase(ini, Name);
    CaseName = Name;
    CaseTitle = stored.Title;
    StarCount = stored.StarCount;
    {
        // The user has already said whether the outgoing board is to be saved; the size
        // handler must not ask again with the incoming case's name in place.
        const bool wasLoading = Loading;
        Loading = true;
        try {
            StarCountSpin->SetValue(StarCount);
        } catch (...) {
            Loading = wasLoading;
            throw;
        }
        Loading = wasLoading;
    }
    const int n = StarCount;
    StringGrid2->SetColCount(n);
    StringGrid2->SetRowCount(n);
    const QString& cells = stored.Cells;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const qsizetype k = static_cast<qsizetype>(c) * n + r;
            StringGrid2->SetCells(c, r,
                                  k < cells.size() ? QString(cells.at(k)) : QStringLiteral(" "));
        }
    ListBox1->Items().Clear();
    CaseLbl->SetCaption(QStringLiteral("Case: ") + CaseName);
    TitleLbl->SetCaption(QStringLiteral("Title: ") + CaseTitle);
    ShowCaseLine();
    StartingUp = false;
    ManualMode = false;
}

void Tflist::SaveCase()
{
    toolkit::IniFile ini(CaseFileName());
    StoredCase stored{CaseTitle, StarCount, QString()};
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            stored.Cells += StringGrid2->Cells(c, r).left(1);
    WriteStoredCase(ini, CaseName, stored);
    // The file is stored whole here or not at all; a failure raises before anything below.
    ini.UpdateFile();
    CaseLbl->SetCaption(CaseName);
    TitleLbl->SetCaption(CaseTitle);
    ShowCaseLine();
    Modified = false;
    LoadCaseList();
    CaseInBox->setCurrentIndex(CaseInBox->count() - 1);
}

void Tflist::ShowCaseLine()
{
    ShowNeutral(CaseLbl->Caption() + QStringLiteral("     ") + TitleLbl->Caption());
}
