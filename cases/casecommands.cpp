// The case commands: pick a case from the list, reload the current one, save under a name and
// title the user enters.
#include "app/u_morvane.h"

#include "casestore/casebook.h"
#include "casestore/casenames.h"
#include "inifile/inifile.h"
#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"

using casestore::CaseBook;
using casestore::CaseNameRefusal;
using casestore::CaseTitleRefusal;

void Tflist::CaseInBoxClick(QObject* /*Sender*/)
{
    LoadCase(CaseInBox->currentText());
}

void Tflist::ResetBtnClick(QObject* /*Sender*/)
{
    // A new board that the file does not hold would come back as the reading defaults, an
    // empty board: its stars go, and the board, its name and its title stay, as an undo step.
    if (UnsavedNewCase && !CaseInFile(CaseName)) {
        RecordStep([this] { ClearStarsAndList(); });
        ShowCaseLine();
        return;
    }
    LoadCase(CaseName);
}

bool Tflist::CaseInFile(const QString& Name) const
{
    return CaseBook(CaseFileName()).Find(Name).has_value();
}

void Tflist::SaveBtnClick(QObject* /*Sender*/)
{
    const QString name = toolkit::InputBox(
        QStringLiteral("Save Case"), QStringLiteral("Change case name is desired:"), CaseName);
    // A name the case file cannot hold would damage the file or store a case that never loads
    // again: refuse it before anything changes. The current name came from the file (or is
    // "Default") and stores as it stands, even where a hand-edited file holds an odd one; the
    // file's character set must still hold it, since the file may have changed meanwhile.
    const inifile::TextEncoding encoding = CaseBook(CaseFileName()).Encoding();
    QString refusal = CaseNameRefusal(name, encoding);
    if (name == CaseName && !inifile::FirstUnencodable(name, encoding))
        refusal.clear();
    if (!refusal.isEmpty()) {
        toolkit::ShowMessage(refusal);
        return;
    }
    const QString title = toolkit::InputBox(QStringLiteral("Title:"),
                                            QStringLiteral("Change Title if desired:"), CaseTitle);
    if (const QString refusal = CaseTitleRefusal(title, encoding); !refusal.isEmpty()) {
        toolkit::ShowMessage(refusal);
        return;
    }
    CaseName = name;
    CaseTitle = title;
    SaveCase();
}
