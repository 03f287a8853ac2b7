// The case commands: pick a case from the list, reload the current one, save under a name and
// title the user enters.
#include "app/u_morvane.h"

#include "cases/casenames.h"
#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"

void Tflist::CaseInBoxClick(QObject* /*Sender*/)
{
    LoadCase(CaseInBox->currentText());
}

void Tflist::ResetBtnClick(QObject* /*Sender*/)
{
    LoadCase(CaseName);
}

void Tflist::SaveBtnClick(QObject* /*Sender*/)
{
    const QString name = toolkit::InputBox(
        QStringLiteral("Save Case"), QStringLiteral("Change case name is desired:"), CaseName);
    // A name the case file cannot hold would damage the file or store a case that never loads
    // again: refuse it before anything changes. The current name came from the file (or is
    // "Default") and stores as it stands, even where a hand-edited file holds an odd one.
    if (const QString refusal = CaseNameRefusal(name); name != CaseName && !refusal.isEmpty()) {
        toolkit::ShowMessage(refusal);
        return;
    }
    const QString title = toolkit::InputBox(QStringLiteral("Title:"),
                                            QStringLiteral("Change Title if desired:"), CaseTitle);
    if (const QString refusal = CaseTitleRefusal(title); !refusal.isEmpty()) {
        toolkit::ShowMessage(refusal);
        return;
    }
    CaseName = name;
    CaseTitle = title;
    SaveCase();
}
