// The case file Morvane.ini (beside the executable, or where FormCreate found it): one INI section
// per case, with its title, its size N and its cells in column-major order. Each operation opens
// the file afresh.
#include "app/u_morvane.h"

#include "board/celltext.h"

#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"
#include "toolkit/inifile.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Title");
const QString kStarcount = QStringLiteral("Starcount");
const QString kCells = QStringLiteral("Cells");
constexpr int kMinStars = 1;
constexpr int kMaxStars = 10;
} // namespace

QString Tflist::CaseFileName() const
{
    return CaseFile;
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
    CaseName = Name;
    CaseTitle = ini.ReadString(Name, kTitle, QStringLiteral("Unnamed"));
    // Sizes beyond what the board supports are brought into range; the cells are then read
    // with the N the board really gets.
    StarCount = std::clamp(ini.ReadInteger(Name, kStarcount, 6), kMinStars, kMaxStars);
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
    const QString cells = ini.ReadString(Name, kCells, QString(n * n, QLatin1Char(' ')));
    // One whole character a cell. A short "Cells" leaves the rest of the board unpainted, as
    // a missing one does.
    qsizetype pos = 0;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const qsizetype length = LetterLength(cells, pos);
            StringGrid2->SetCells(c, r, length > 0 ? cells.mid(pos, length) : QStringLiteral(" "));
            pos += length;
        }
    ListBox1->Items().Clear();
    CaseLbl->SetCaption(QStringLiteral("Case: ") + CaseName);
    TitleLbl->SetCaption(QStringLiteral("Title: ") + CaseTitle);
    ShowCaseLine();
    StartingUp = false;
    ManualMode = false;
    History.Clear();
}

void Tflist::SaveCase()
{
    toolkit::IniFile ini(CaseFileName());
    QString cells;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            cells += CellLetter(StringGrid2->Cells(c, r));
    // The layer refuses what would not read back, such as a title from a damaged file that
    // grows past the value buffer as stored, or what the file's character set cannot hold;
    // UpdateFile then stores nothing and raises with the reason.
    ini.WriteString(CaseName, kTitle, CaseTitle);
    ini.WriteInteger(CaseName, kStarcount, StarCount);
    ini.WriteString(CaseName, kCells, cells);
    // The file is stored whole here or not at all; a failure raises before anything below.
    ini.UpdateFile();
    CaseLbl->SetCaption(CaseName);
    TitleLbl->SetCaption(CaseTitle);
    ShowCaseLine();
    Modified = false;
    History.Clear();
    LoadCaseList();
    CaseInBox->setCurrentIndex(CaseInBox->count() - 1);
}

void Tflist::ShowCaseLine()
{
    ShowNeutral(CaseLbl->Caption() + QStringLiteral("     ") + TitleLbl->Caption());
}
