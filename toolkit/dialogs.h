// The program's modal boxes: the confirmation box, the plain message box, the input box and
// the error box of the default handler. All of them go through one replaceable service, so a
// test can answer them from a script.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace toolkit {

enum class MsgDlgBtn
{
    mbYes,
    mbNo,
    mbCancel,
    mbOK
};
using MsgDlgButtons = QList<MsgDlgBtn>;
enum class ModalResult
{
    mrNone,
    mrYes,
    mrNo,
    mrCancel,
    mrOk
};

enum class BoxKind
{
    Confirmation,
    Message,
    Error,
    Input,
    Choice
};

// Everything a box shows.
struct BoxRequest
{
    BoxKind kind = BoxKind::Message;
    QString caption;
    QString text;          // the message, or the input or choice box's prompt
    MsgDlgButtons buttons; // in the order shown
    QString defaultAnswer; // input box: the text it holds; choice box: the item chosen at first
    QStringList items;     // choice box only: what it offers, in order
};

// How the user closed a box. `text` is the input box's edited text after OK.
struct BoxAnswer
{
    ModalResult result = ModalResult::mrOk;
    QString text;
};

class DialogService
{
  public:
    virtual ~DialogService() = default;
    virtual BoxAnswer Run(const BoxRequest& request) = 0;
};

// The real boxes, shown with Qt's widgets.
class QtDialogService : public DialogService
{
  public:
    BoxAnswer Run(const BoxRequest& request) override;
};

// The service in use; the real boxes unless a test installed its own. The caller keeps
// ownership of what it installs; nullptr restores the real boxes.
DialogService& Dialogs();
void SetDialogsForTesting(DialogService* service);

// Caption "Confirm", question icon, Yes the default button. Escape or closing the box answers
// Cancel, or No where there is no Cancel button.
ModalResult MessageDlg(const QString& text, const MsgDlgButtons& buttons);

// One OK button, the application's title as caption.
void ShowMessage(const QString& text);

// An edit field of at most 255 characters holding `defaultAnswer`. Returns the edited text on
// OK and `defaultAnswer` on Cancel.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultAnswer);

// A list of `items` to choose one from, `current` chosen at first, with OK and Cancel. Returns
// the index of the item chosen on OK (a double click or Enter too), -1 on Cancel or Escape.
int ChooseFromList(const QString& caption, const QString& prompt, const QStringList& items,
                   int current);

// The default handler's box: error icon, the application's title as caption.
void ShowError(const QString& text);

} // namespace toolkit
