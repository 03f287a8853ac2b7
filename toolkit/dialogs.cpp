// The modal boxes over QMessageBox, and small input and choice dialogs of our own.
#include "toolkit/dialogs.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace toolkit {

namespace {

// Each helper at the end packs its arguments into a BoxRequest, passes it to the service that
// Dialogs() returns and turns the BoxAnswer back into what its caller expects. The real service
// picks a runner by the request's kind; the runner builds its dialog on the stack over the active
// window and blocks in exec() until the user closes it. The pointer held by installed() is shared
// by all the helpers, so a replacement takes effect from the next box on.
constexpr int kInputMaxLength = 255;

// Handed out by reference so that Dialogs() reads the same pointer that SetDialogsForTesting()
// writes; null stands for the real boxes.
DialogService*& installed()
{
    static DialogService* service = nullptr;
    return service;
}

QMessageBox::StandardButton standardButton(MsgDlgBtn button)
{
    switch (button) {
    case MsgDlgBtn::mbYes:
        return QMessageBox::Yes;
    case MsgDlgBtn::mbNo:
        return QMessageBox::No;
    case MsgDlgBtn::mbCancel:
        return QMessageBox::Cancel;
    case MsgDlgBtn::mbOK:
        break;
    }
    return QMessageBox::Ok;
}

// The way back from standardButton(); OK has no case of its own and comes out of the default.
ModalResult resultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return ModalResult::mrYes;
    case QMessageBox::No:
        return ModalResult::mrNo;
    case QMessageBox::Cancel:
        return ModalResult::mrCancel;
    default:
        return ModalResult::mrOk;
    }
}

QWidget* activeParent()
{
    return QApplication::activeWindow();
}

BoxAnswer runMessageBox(const BoxRequest& request)
{
    QMessageBox box(activeParent());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.kind) {
    case BoxKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case BoxKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // An empty list becomes a lone OK, so the calls of first() below have an element to return.
    const MsgDlgButtons buttons =
        request.buttons.isEmpty() ? MsgDlgButtons{MsgDlgBtn::mbOK} : request.buttons;
    for (MsgDlgBtn button : buttons)
        box.addButton(standardButton(button));
    // Escape and the close button answer Cancel, else No, else OK.
    const MsgDlgBtn escapeAnswer = buttons.contains(MsgDlgBtn::mbCancel) ? MsgDlgBtn::mbCancel
                                   : buttons.contains(MsgDlgBtn::mbNo)   ? MsgDlgBtn::mbNo
                                                                         : buttons.first();
    QAbstractButton* escape = box.button(standardButton(escapeAnswer));
    box.setEscapeButton(escape);
    // Enter answers Yes where it is offered, else the first button: OK for {mbOK, mbCancel}.
    box.setDefaultButton(
        standardButton(buttons.contains(MsgDlgBtn::mbYes) ? MsgDlgBtn::mbYes : buttons.first()));
    box.exec();
    // A box that ended without a clicked button counts as answered by the escape button, so the
    // lookup below has a button to work on.
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        clicked = escape;
    return {resultOf(box.standardButton(clicked)), {}};
}

// The caption, the prompt over `field` (its buddy), and OK and Cancel below.
void LayOut(QDialog& dialog, const BoxRequest& request, QWidget* field)
{
    dialog.setWindowTitle(request.caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(request.text, &dialog);
    // An "&" in the prompt then makes a shortcut that moves the focus to the field.
    prompt->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(prompt);
    layout->addWidget(field);
    layout->addWidget(buttons);
}

BoxAnswer runInputBox(const BoxRequest& request)
{
    QDialog dialog(activeParent());
    auto* edit = new QLineEdit(&dialog);
    // Set before the text, so that the limit cuts a longer default too.
    edit->setMaxLength(kInputMaxLength);
    edit->setText(request.defaultAnswer);
    // With everything selected, the first key typed replaces the default.
    edit->selectAll();
    LayOut(dialog, request, edit);
    if (dialog.exec() == QDialog::Accepted)
        return {ModalResult::mrOk, edit->text()};
    return {ModalResult::mrCancel, request.defaultAnswer};
}

BoxAnswer runChoiceBox(const BoxRequest& request)
{
    QDialog dialog(activeParent());
    auto* list = new QListWidget(&dialog);
    list->addItems(request.items);
    const QList<QListWidgetItem*> current =
        list->findItems(request.defaultAnswer, Qt::MatchExactly);
    // A default that matches no item falls back to the first row. An empty list has no row at all,
    // and OK on it then ends as Cancel below.
    list->setCurrentItem(current.isEmpty() ? list->item(0) : current.first());
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    LayOut(dialog, request, list);
    list->setFocus();
    if (dialog.exec() == QDialog::Accepted && list->currentItem())
        return {ModalResult::mrOk, list->currentItem()->text()};
    return {ModalResult::mrCancel, {}};
}

} // namespace

BoxAnswer QtDialogService::Run(const BoxRequest& request)
{
    switch (request.kind) {
    case BoxKind::Input:
        return runInputBox(request);
    case BoxKind::Choice:
        return runChoiceBox(request);
    default:
        return runMessageBox(request);
    }
}

DialogService& Dialogs()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static QtDialogService real;
    return installed() ? *installed() : real;
}

void SetDialogsForTesting(DialogService* service)
{
    installed() = service;
}

ModalResult MessageDlg(const QString& text, const MsgDlgButtons& buttons)
{
    return Dialogs()
        .Run({BoxKind::Confirmation, QStringLiteral("Confirm"), text, buttons, {}, {}})
        .result;
}

void ShowMessage(const QString& text)
{
    Dialogs().Run({BoxKind::Message, ApplicationTitle(), text, {MsgDlgBtn::mbOK}, {}, {}});
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultAnswer)
{
    // Only the request carries the shortened default. With 300 characters the box shows 255, while
    // Cancel returns all 300 unchanged.
    const BoxAnswer answer = Dialogs().Run(
        {BoxKind::Input, caption, prompt, {}, defaultAnswer.left(kInputMaxLength), {}});
    return answer.result == ModalResult::mrOk ? answer.text : defaultAnswer;
}

void ShowError(const QString& text)
{
    Dialogs().Run({BoxKind::Error, ApplicationTitle(), text, {MsgDlgBtn::mbOK}, {}, {}});
}

int ChooseFromList(const QString& caption, const QString& prompt, const QStringList& items,
                   int current)
{
    // An index out of range, such as -1, chooses the first item; an empty list gives an empty
    // text.
    const BoxAnswer answer = Dialogs().Run(
        {BoxKind::Choice, caption, prompt, {}, items.value(current, items.value(0)), items});
    // The answer carries a text, not an index, so it is looked up again; a text that is not among
    // the items gives -1, like Cancel.
    return answer.result == ModalResult::mrOk ? static_cast<int>(items.indexOf(answer.text)) : -1;
}

} // namespace toolkit
