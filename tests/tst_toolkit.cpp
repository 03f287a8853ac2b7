// The toolkit's own behaviour: the real modal boxes, the scripted stand-in for them, the default
// error handler, the application title, the spin edit's change rule, Format, and the grid's
// cell geometry and repainting, and the cutting of a window's controls off from it.
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/dialogs.h"
#include "toolkit/format.h"
#include "toolkit/handlers.h"
#include "toolkit/listbox.h"
#include "toolkit/scaling.h"
#include "toolkit/spinedit.h"
#include "toolkit/stringgrid.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <stdexcept>

using toolkit::ModalResult;
using toolkit::MsgDlgBtn;
using toolkit::MsgDlgButtons;

// The three types are used in data columns or compared by QtTest's macros; the declarations must
// come before the tables that use them.
Q_DECLARE_METATYPE(toolkit::ModalResult)
Q_DECLARE_METATYPE(toolkit::MsgDlgBtn)
Q_DECLARE_METATYPE(toolkit::StringGrid::BorderStyle)

namespace {

// How a test closes a real box.
enum class CloseBy
{
    Enter,
    Escape,
    CloseButton,
    Ok,
    Cancel
};

// Runs `act` on the modal box as soon as it is up, the way Qt's own dialog tests do. A box
// that `act` failed to close is closed after a while, so that a fault fails the test instead
// of hanging it; `stuck` tells.
class BoxDriver
{
  public:
    // A modal call does not return until its box is closed, so the code that answers the box has
    // to be in place beforehand. Create the driver before the call under test: its timer then
    // fires inside the event loop that the box itself runs, looking every 10 ms for an active
    // modal widget.
    explicit BoxDriver(std::function<void(QWidget* box)> act) : m_act(std::move(act))
    {
        auto* poll = new QTimer(&m_owner);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, &m_owner, [this, poll] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            // Stopped before `act` runs, so that the action happens once even though the key
            // presses and clicks in it may let other events through.
            poll->stop();
            // The box is normally gone long before the two seconds are over. The guarded pointer
            // is then null, the cast below gives null and nothing is closed.
            QPointer<QWidget> watched(box);
            m_act(box);
            // `m_owner` is the context of the delayed call as well as of the connection above:
            // when the driver goes out of scope earlier, the call is dropped and `this` is not
            // used after its end.
            QTimer::singleShot(2000, &m_owner, [this, watched] {
                // An `act` that returns early because the box is of another kind ends up here too.
                // The modal loop ends with Rejected and the blocked test goes on.
                if (auto* dialog = qobject_cast<QDialog*>(watched.data())) {
                    stuck = true;
                    dialog->done(QDialog::Rejected);
                }
            });
        });
        poll->start();
    }

    // Read it after the modal call and before the answer: a box closed by force also returns an
    // answer, one that could pass for the user's own refusal.
    bool stuck = false;

  private:
    QObject m_owner;
    std::function<void(QWidget*)> m_act;
};

// Where a key typed into the box goes: the box's focus widget, as for a real key press.
QWidget* keyTarget(QWidget* box)
{
    QWidget* focus = box->focusWidget();
    return focus ? focus : box;
}

// Enter and Escape go in as key presses, so the test learns which answer the box itself ties to
// them; CloseButton sends the close event that the title bar would.
void closeBox(QWidget* box, CloseBy how)
{
    switch (how) {
    case CloseBy::Enter:
        QTest::keyClick(keyTarget(box), Qt::Key_Return);
        break;
    case CloseBy::Escape:
        QTest::keyClick(keyTarget(box), Qt::Key_Escape);
        break;
    case CloseBy::CloseButton:
        box->close();
        break;
    case CloseBy::Ok:
    case CloseBy::Cancel: {
        // Looked up by role and not by label, so the caption of the button does not matter.
        const auto role =
            how == CloseBy::Ok ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole;
        for (auto* buttons : box->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == role) {
                    // Returns at once, since the click may close the box whose buttons are being
                    // walked. If no button has the role, the box stays open and BoxDriver reports
                    // it as stuck.
                    button->click();
                    return;
                }
        break;
    }
    }
}

// Top-level widgets that exist but are hidden do not count, so a window kept for later use is no
// failure.
bool anyWindowVisible()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// Shows `window`, active, with the focus on `control`.
bool showAndFocus(QWidget& window, QWidget* control)
{
    // A control has the keyboard focus only while its window is active, so the wait comes before
    // setFocus. The result is false when the window does not become active in time or the control
    // does not take the focus; callers check it with QVERIFY.
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    control->setFocus(Qt::TabFocusReason);
    return control->hasFocus();
}

// A spin edit as the window has it, in a window of its own beside a field to move the focus to.
struct SpinHost
{
    SpinHost()
    {
        auto* layout = new QVBoxLayout(&window);
        spin = new toolkit::SpinEdit(&window);
        spin->setRange(1, 10);
        other = new QLineEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
    }
    void Start(int value)
    {
        // Set before OnChange is assigned, so the starting value does not appear in `seen`.
        // Calling Start a second time on the same host would record it if it differed from the
        // number shown.
        spin->SetValue(value);
        spin->OnChange = [this] { seen << spin->Value(); };
    }
    bool ShowAndFocus() { return showAndFocus(window, spin); }
    QWidget window;
    toolkit::SpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
    QList<int> seen; // the value the handler saw, once per run
};

// Every paint the grid receives.
class PaintLog : public QObject
{
  public:
    QRegion painted;
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        // The event goes on to the grid; a true here would swallow the paint and the cell would
        // not be drawn.
        return false;
    }
};

} // namespace

// A slot with _data supplies the rows for the slot of the same name. The real modal boxes are
// driven through BoxDriver, while tests of code that merely asks something put FakeDialogs in
// their place. Controls are tested in small windows of their own, and cleanup() runs after every
// row.
class TestToolkit : public QObject
{
    Q_OBJECT

  private slots:
    void confirmationBox_data();
    void confirmationBox();
    void messageBox();
    void errorBox();
    void inputBoxAnswer_data();
    void inputBoxAnswer();
    void inputBoxHoldsAtMost255Characters();
    void choiceBoxAnswer_data();
    void choiceBoxAnswer();

    void fakeDialogsAnswerInOrderAndRecord();
    void fakeDialogsFailOnUnexpectedBox();

    void defaultHandlerShowsFailureAndCarriesOn();
    void titleFromExeName_data();
    void titleFromExeName();

    void spinSetValue_data();
    void spinSetValue();
    void spinSetValueInsideChangeRunsNoSecondChange();
    void spinHandlerFailureReachesCallerAndSpinStaysUsable();
    void spinArrowKeys_data();
    void spinArrowKeys();
    void spinOtherStepKeysStepOnce_data();
    void spinOtherStepKeysStepOnce();
    void spinWheelStepsOnlyWhenFocused_data();
    void spinWheelStepsOnlyWhenFocused();
    void spinEmptiedFieldRunsNothingAndComesBack();
    void spinTypedNumberAppliesOnEnter_data();
    void spinTypedNumberAppliesOnEnter();
    void spinTypedTextStaysInRange_data();
    void spinTypedTextStaysInRange();

    void buttonKeys_data();
    void buttonKeys();
    void buttonLooksAsQtDraws();

    void format_data();
    void format();
    void scalingKeepsNeighboursTouching_data();
    void scalingKeepsNeighboursTouching();

    void gridMouseToCell_data();
    void gridMouseToCell();
    void gridScaledCellsTile_data();
    void gridScaledCellsTile();
    void gridVisibleCounts_data();
    void gridVisibleCounts();
    void gridSetCellsRepaintsThatCellOnly();

    void detachedControlsReachTheirWindowNoMore();

    void cleanup();
};

// QtTest calls this after each test function and each of its rows, also when the test has failed,
// so a window left behind is reported next to the test that left it.
void TestToolkit::cleanup()
{
    // Replaces a name such as /x/MORVANE.EXE set by a test, so that the next one does not inherit
    // its title.
    toolkit::SetExeNameForTesting(QString());
    QVERIFY2(!anyWindowVisible(), "a window was left open");
}

void TestToolkit::confirmationBox_data()
{
    QTest::addColumn<MsgDlgButtons>("buttons");
    // CloseBy is not declared as a meta-type; it travels through the table as an int and is cast
    // back at the call of closeBox.
    QTest::addColumn<int>("how");
    QTest::addColumn<ModalResult>("expected");

    const MsgDlgButtons yesNoCancel{MsgDlgBtn::mbYes, MsgDlgBtn::mbNo, MsgDlgBtn::mbCancel};
    const MsgDlgButtons yesNo{MsgDlgBtn::mbYes, MsgDlgBtn::mbNo};
    QTest::newRow("Yes/No/Cancel, Enter")
        << yesNoCancel << int(CloseBy::Enter) << ModalResult::mrYes;
    QTest::newRow("Yes/No/Cancel, Escape")
        << yesNoCancel << int(CloseBy::Escape) << ModalResult::mrCancel;
    QTest::newRow("Yes/No/Cancel, closed")
        << yesNoCancel << int(CloseBy::CloseButton) << ModalResult::mrCancel;
    // Without a Cancel button, Escape and closing the box answer No. With one they answer Cancel,
    // as in the rows above, so a caller offering only Yes and No cannot get mrCancel from these
    // two ways out.
    QTest::newRow("Yes/No, Enter") << yesNo << int(CloseBy::Enter) << ModalResult::mrYes;
    QTest::newRow("Yes/No, Escape") << yesNo << int(CloseBy::Escape) << ModalResult::mrNo;
    QTest::newRow("Yes/No, closed") << yesNo << int(CloseBy::CloseButton) << ModalResult::mrNo;
}

void TestToolkit::confirmationBox()
{
    QFETCH(MsgDlgButtons, buttons);
    QFETCH(int, how);
    QFETCH(ModalResult, expected);

    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shown;
    bool yesIsDefault = false;
    // The box lives only as long as the call, so what is to be checked is copied out while it is
    // up. The copies are declared before the driver, which refers to them.
    BoxDriver driver([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        shown = box->standardButtons();
        // Would also hold if the box had neither a Yes nor a default button, both sides being
        // null; the comparison of the shown buttons further down rules that out.
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        // Closing comes last: once it returns, the box may no longer be in a state to be asked
        // anything.
        closeBox(box, CloseBy(how));
    });
    const ModalResult result = toolkit::MessageDlg(QStringLiteral("Save it?"), buttons);

    QVERIFY(!driver.stuck);
    QCOMPARE(result, expected);
    QCOMPARE(caption, QStringLiteral("Confirm"));
    QCOMPARE(text, QStringLiteral("Save it?"));
    QCOMPARE(icon, QMessageBox::Question);
    QMessageBox::StandardButtons wanted = QMessageBox::Yes | QMessageBox::No;
    if (buttons.contains(MsgDlgBtn::mbCancel))
        wanted |= QMessageBox::Cancel;
    // Compared as a whole set, so a button too many fails as surely as a missing one.
    QCOMPARE(shown, wanted);
    QVERIFY(yesIsDefault);
}

void TestToolkit::messageBox()
{
    toolkit::SetExeNameForTesting(QStringLiteral("/x/MORVANE.EXE"));
    QString caption;
    QString text;
    // A list and not a set of flags: a button outside the standard ones would appear as NoButton
    // and spoil the comparison with the single OK.
    QList<QMessageBox::StandardButton> buttons;
    BoxDriver driver([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << box->standardButton(b);
        box->buttons().first()->click();
    });
    toolkit::ShowMessage(QStringLiteral("No solutions"));

    QVERIFY(!driver.stuck);
    // Follows from the name set above: the title is cut at the first full stop and letters after
    // the first are lowered, so MORVANE.EXE becomes Morvane.
    QCOMPARE(caption, QStringLiteral("Morvane"));
    QCOMPARE(text, QStringLiteral("No solutions"));
    QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void TestToolkit::errorBox()
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    BoxDriver driver([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        closeBox(box, CloseBy::Enter);
    });
    toolkit::ShowError(QStringLiteral("Unable to write to /x/Morvane.ini"));

    QVERIFY(!driver.stuck);
    // No name is set in this test, so the caption is compared with whatever title the test program
    // has.
    QCOMPARE(caption, toolkit::ApplicationTitle());
    QCOMPARE(text, QStringLiteral("Unable to write to /x/Morvane.ini"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
}

void TestToolkit::inputBoxAnswer_data()
{
    QTest::addColumn<bool>("edit"); // the default is cleared and `typed` typed in its place
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("expected");

    QTest::newRow("OK after editing") << true << "Puzzle 7" << int(CloseBy::Ok) << "Puzzle 7";
    QTest::newRow("Enter after editing") << true << "Puzzle 7" << int(CloseBy::Enter) << "Puzzle 7";
    // An unedited OK and a Cancel both return "Default", so a caller cannot tell them apart by the
    // answer. An emptied field confirmed with OK gives the empty text and does not fall back to
    // the default.
    QTest::newRow("OK unedited") << false << "" << int(CloseBy::Ok) << "Default";
    QTest::newRow("OK on an emptied field") << true << "" << int(CloseBy::Ok) << "";
    // The default answer comes back, not what was typed before giving up.
    QTest::newRow("Cancel after editing")
        << true << "Puzzle 7" << int(CloseBy::Cancel) << "Default";
    QTest::newRow("Escape after editing")
        << true << "Puzzle 7" << int(CloseBy::Escape) << "Default";
    QTest::newRow("closed after editing")
        << true << "Puzzle 7" << int(CloseBy::CloseButton) << "Default";
}

void TestToolkit::inputBoxAnswer()
{
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(QString, expected);

    QString caption;
    QString prompt;
    QString prefilled;
    BoxDriver driver([&](QWidget* box) {
        auto* field = box->findChild<QLineEdit*>();
        if (!field)
            return;
        caption = box->windowTitle();
        if (const auto* label = box->findChild<QLabel*>())
            prompt = label->text();
        // Read before any typing, as the keys below replace the text.
        prefilled = field->text();
        if (edit) {
            field->setFocus();
            // Ctrl+A selects the whole default and Backspace removes it, whatever the field had
            // selected when it opened. With an empty `typed` the field stays empty, which the
            // emptied-field row relies on.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, typed);
        }
        closeBox(box, CloseBy(how));
    });
    const QString answer = toolkit::InputBox(
        QStringLiteral("Save case"), QStringLiteral("Case name:"), QStringLiteral("Default"));

    QVERIFY(!driver.stuck);
    QCOMPARE(answer, expected);
    QCOMPARE(caption, QStringLiteral("Save case"));
    QCOMPARE(prompt, QStringLiteral("Case name:"));
    QCOMPARE(prefilled, QStringLiteral("Default"));
}

void TestToolkit::inputBoxHoldsAtMost255Characters()
{
    int held = -1;
    BoxDriver driver([&](QWidget* box) {
        auto* edit = box->findChild<QLineEdit*>();
        if (!edit)
            return;
        edit->setFocus();
        // Moves the cursor behind "ab" and drops any selection. If the default were still
        // selected, the first x would replace it and the field would end up with 255 x's instead.
        edit->end(false);
        QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
        held = int(edit->text().size());
        closeBox(box, CloseBy::Ok);
    });
    const QString answer = toolkit::InputBox(QStringLiteral("Save case"), QStringLiteral("Title:"),
                                             QStringLiteral("ab"));
    QVERIFY(!driver.stuck);
    QCOMPARE(held, 255);
    // 2 + 253 makes 255: the last 47 of the 300 keys found the field full and were dropped without
    // disturbing what was there.
    QCOMPARE(answer, QStringLiteral("ab") + QString(253, QLatin1Char('x')));
}

void TestToolkit::choiceBoxAnswer_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("keys"); // U, D: Up, Down in the list before closing
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("expected");

    QTest::newRow("Enter keeps the current item") << 1 << "" << int(CloseBy::Enter) << 1;
    QTest::newRow("OK keeps the current item") << 2 << "" << int(CloseBy::Ok) << 2;
    QTest::newRow("Down, Enter") << 1 << "D" << int(CloseBy::Enter) << 2;
    // The list does not wrap: from item 1 the first Up reaches 0 and the second stays there. In
    // the next row, the first Down goes from 2 to 3, and two more change nothing.
    QTest::newRow("Up stops at the first") << 1 << "UU" << int(CloseBy::Ok) << 0;
    QTest::newRow("Down stops at the last") << 2 << "DDD" << int(CloseBy::Enter) << 3;
    // Giving up yields -1 even though the Down key has already moved the selection to item 2.
    QTest::newRow("Escape") << 1 << "D" << int(CloseBy::Escape) << -1;
    QTest::newRow("Cancel") << 1 << "" << int(CloseBy::Cancel) << -1;
    QTest::newRow("closed") << 1 << "" << int(CloseBy::CloseButton) << -1;
    // An index beyond the items starts on the first.
    QTest::newRow("no such current item") << 9 << "" << int(CloseBy::Enter) << 0;
}

void TestToolkit::choiceBoxAnswer()
{
    QFETCH(int, current);
    QFETCH(QString, keys);
    QFETCH(int, how);
    QFETCH(int, expected);

    const QStringList items = {QStringLiteral("Easy"), QStringLiteral("Medium"),
                               QStringLiteral("Hard"), QStringLiteral("Expert")};
    QString caption;
    QString prompt;
    QStringList shown;
    BoxDriver driver([&](QWidget* box) {
        auto* list = box->findChild<QListWidget*>();
        if (!list)
            return;
        caption = box->windowTitle();
        if (const auto* label = box->findChild<QLabel*>())
            prompt = label->text();
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // The keys go to whatever has the focus when the box opens, so these rows also show that
        // the list can be used from the keyboard without a click first. The focus is looked up
        // again for each key.
        for (const QChar k : keys)
            QTest::keyClick(keyTarget(box), k == QLatin1Char('U') ? Qt::Key_Up : Qt::Key_Down);
        closeBox(box, CloseBy(how));
    });
    const int answer = toolkit::ChooseFromList(QStringLiteral("New Board"),
                                               QStringLiteral("Grade:"), items, current);

    QVERIFY(!driver.stuck);
    QCOMPARE(answer, expected);
    QCOMPARE(caption, QStringLiteral("New Board"));
    QCOMPARE(prompt, QStringLiteral("Grade:"));
    QCOMPARE(shown, items);
    // The box must be gone when the call returns, not merely by the end of the test.
    QVERIFY(!anyWindowVisible());
}

void TestToolkit::fakeDialogsAnswerInOrderAndRecord()
{
    FakeDialogs dialogs;
    // Answers are used up in the order queued, one for each box, whatever its kind: No goes to the
    // confirmation, the text to the first input box and Cancel to the second.
    dialogs.Answer(ModalResult::mrNo)
        .AnswerText(QStringLiteral("typed"))
        .Answer(ModalResult::mrCancel);

    QCOMPARE(toolkit::MessageDlg(QStringLiteral("Save?"), {MsgDlgBtn::mbYes, MsgDlgBtn::mbNo}),
             ModalResult::mrNo);
    QCOMPARE(
        toolkit::InputBox(QStringLiteral("Cap"), QStringLiteral("Prompt"), QStringLiteral("def")),
        QStringLiteral("typed"));
    // An input box answered other than OK gives its default, as the real one does.
    QCOMPARE(
        toolkit::InputBox(QStringLiteral("Cap"), QStringLiteral("Again"), QStringLiteral("def")),
        QStringLiteral("def"));
    // Zero means that every queued answer was used; one left over would mean that an expected box
    // did not appear.
    QCOMPARE(dialogs.Pending(), 0);

    QCOMPARE(dialogs.shown.size(), 3);
    const toolkit::BoxRequest& confirm = dialogs.shown.at(0);
    QCOMPARE(confirm.kind, toolkit::BoxKind::Confirmation);
    QCOMPARE(confirm.caption, QStringLiteral("Confirm"));
    QCOMPARE(confirm.text, QStringLiteral("Save?"));
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(confirm.buttons, (MsgDlgButtons{MsgDlgBtn::mbYes, MsgDlgBtn::mbNo}));
    const toolkit::BoxRequest& input = dialogs.shown.at(1);
    QCOMPARE(input.kind, toolkit::BoxKind::Input);
    QCOMPARE(input.caption, QStringLiteral("Cap"));
    QCOMPARE(input.text, QStringLiteral("Prompt"));
    QCOMPARE(input.defaultAnswer, QStringLiteral("def"));
    QCOMPARE(dialogs.Texts(), (QStringList{"Save?", "Prompt", "Again"}));
}

void TestToolkit::fakeDialogsFailOnUnexpectedBox()
{
    FakeDialogs dialogs;
    // Applies to the next check made, which is the one the fake makes inside MessageDlg, so it has
    // to stand before that call. Should the fake accept the box, the test fails with an unexpected
    // pass. Continue lets the checks below still run.
    QEXPECT_FAIL("", "no answer was queued for this box", Continue);
    const ModalResult result = toolkit::MessageDlg(
        QStringLiteral("Save?"), {MsgDlgBtn::mbYes, MsgDlgBtn::mbNo, MsgDlgBtn::mbCancel});
    // Recorded all the same, and answered as Escape would.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(result, ModalResult::mrCancel);
}

void TestToolkit::defaultHandlerShowsFailureAndCarriesOn()
{
    toolkit::SetExeNameForTesting(QStringLiteral("/x/Morvane"));
    FakeDialogs dialogs;
    // Queues the answer for the error box that the failing handler is about to cause; without it
    // the fake itself would report an unexpected box.
    dialogs.Ok();
    bool ranToThrow = false;
    // The exception must not get past RunHandler, or the checks below would not be reached. Its
    // what() text becomes the text of the box, and the caption is the application title.
    toolkit::RunHandler([&] {
        ranToThrow = true;
        throw std::runtime_error("boom");
    });
    QVERIFY(ranToThrow);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, toolkit::BoxKind::Error);
    QCOMPARE(dialogs.shown.first().text, QStringLiteral("boom"));
    QCOMPARE(dialogs.shown.first().caption, QStringLiteral("Morvane"));

    // A handler that does not fail shows nothing.
    toolkit::RunHandler([] {});
    QCOMPARE(dialogs.shown.size(), 1);
}

void TestToolkit::titleFromExeName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/x/Morvane"
                           << "Morvane";
    QTest::newRow("upper case with extension") << "/x/MORVANE.EXE"
                                               << "Morvane";
    // Up to the first full stop; the first letter keeps its case, the others are lowered.
    QTest::newRow("several full stops") << "/x/my.app.bin"
                                        << "my";
    QTest::newRow("lower case, no extension") << "/x/tst_window"
                                              << "tst_window";
    // Only the file name is searched for a full stop. A cut at the first one in the whole path
    // would lose the name altogether.
    QTest::newRow("dotted folder") << "/x.y/Morvane"
                                   << "Morvane";
}

void TestToolkit::titleFromExeName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(toolkit::TitleFromExeName(path), title);
}

void TestToolkit::spinSetValue_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("seen");

    QTest::newRow("another number") << 5 << 7 << 7 << QList<int>{7};
    QTest::newRow("the shown number") << 5 << 5 << 5 << QList<int>{};
    // The number is brought into range first and compared with the shown one afterwards: 0 becomes
    // 1, which differs from 5, so the handler runs once and sees 1 and not 0.
    QTest::newRow("below the range") << 5 << 0 << 1 << QList<int>{1};
    QTest::newRow("above the range") << 5 << 11 << 10 << QList<int>{10};
    // Clamped to the number already shown: no change, no handler.
    QTest::newRow("below the range at 1") << 1 << -3 << 1 << QList<int>{};
    QTest::newRow("above the range at 10") << 10 << 99 << 10 << QList<int>{};
}

void TestToolkit::spinSetValue()
{
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, shown);
    QFETCH(QList<int>, seen);

    SpinHost host;
    host.Start(start);
    host.spin->SetValue(set);
    // Checked right after the call: the handler has run before SetValue returned.
    QCOMPARE(host.seen, seen);
    QCOMPARE(host.spin->Value(), shown);
    QCOMPARE(host.spin->text(), QString::number(shown));
}

void TestToolkit::spinSetValueInsideChangeRunsNoSecondChange()
{
    SpinHost host;
    host.Start(5);
    // Replaces the handler that Start set. The inner SetValue takes effect, so the field ends at
    // 3, but it does not run the handler again and `seen` keeps the single 7. Without that rule a
    // handler correcting its own value would call itself.
    host.spin->OnChange = [&] {
        host.seen << host.spin->Value();
        host.spin->SetValue(3); // as the size handler does when the user cancels
    };
    host.spin->SetValue(7);
    QCOMPARE(host.seen, QList<int>{7});
    QCOMPARE(host.spin->Value(), 3);
}

void TestToolkit::spinHandlerFailureReachesCallerAndSpinStaysUsable()
{
    SpinHost host;
    host.Start(5);
    host.spin->OnChange = [&] {
        host.seen << host.spin->Value();
        // Only the first run throws. The value is recorded before that, which is why 7 is in the
        // list checked at the end.
        if (host.seen.size() == 1)
            throw std::runtime_error("disk full");
    };
    // SetValue lets a handler's exception through to its caller; it is not turned into an error
    // box at this level.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, host.spin->SetValue(7));
    // Fault caught: a failed handler run left the spin edit believing it was still inside it.
    host.spin->SetValue(8);
    QCOMPARE(host.seen, (QList<int>{7, 8}));
}

void TestToolkit::spinArrowKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<int>>("seen");
    QTest::newRow("Up from 6 to 9") << 6 << int(Qt::Key_Up) << 3 << QList<int>{7, 8, 9};
    QTest::newRow("Down from 3 to 1") << 3 << int(Qt::Key_Down) << 2 << QList<int>{2, 1};
    // At either end of the range the arrow does nothing: the value neither wraps round nor runs
    // the handler with the same number again.
    QTest::newRow("Down at 1") << 1 << int(Qt::Key_Down) << 2 << QList<int>{};
    QTest::newRow("Up at 10") << 10 << int(Qt::Key_Up) << 1 << QList<int>{};
}

void TestToolkit::spinArrowKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QList<int>, seen);

    SpinHost host;
    host.Start(start);
    QVERIFY(host.ShowAndFocus());
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(host.spin, Qt::Key(key));
    // Each press gives a run of its own with the value after that step, so three presses from 6
    // must give 7, 8, 9 and not just the final 9.
    QCOMPARE(host.seen, seen);
}

void TestToolkit::spinOtherStepKeysStepOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("seen");
    const auto none = Qt::KeyboardModifiers();
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    // All four start from 5, so a single step gives 6 or 4. A step of ten would be stopped by the
    // range and show as 10 or 1.
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << none << QList<int>{6};
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << none << QList<int>{4};
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << QList<int>{6};
    QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << ctrl << QList<int>{4};
}

// Qt's spin box jumps ten steps on PageUp and PageDown and with Ctrl held: one key would resize
// the board by ten in a single run of the handler.
void TestToolkit::spinOtherStepKeysStepOnce()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, seen);

    SpinHost host;
    host.Start(5);
    QVERIFY(host.ShowAndFocus());
    QTest::keyClick(host.spin, Qt::Key(key), modifiers);
    QCOMPARE(host.seen, seen);
}

void TestToolkit::spinWheelStepsOnlyWhenFocused_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("delta"); // in eighths of a degree; 120 is one notch
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("seen");
    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("focused, a notch up") << true << 120 << none << QList<int>{6};
    QTest::newRow("focused, a notch down") << true << -120 << none << QList<int>{4};
    QTest::newRow("focused, Ctrl held")
        << true << 120 << Qt::KeyboardModifiers(Qt::ControlModifier) << QList<int>{6};
    QTest::newRow("not focused") << false << 120 << none << QList<int>{};
    QTest::newRow("not focused, down") << false << -120 << none << QList<int>{};
}

// A stray wheel turn over the field once resized the board and wiped its stars and list.
void TestToolkit::spinWheelStepsOnlyWhenFocused()
{
    QFETCH(bool, focused);
    QFETCH(int, delta);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, seen);

    SpinHost host;
    host.Start(5);
    QVERIFY(host.ShowAndFocus());
    // ShowAndFocus has put the focus on the spin edit; moving it to the field beside keeps the
    // window active, so focus is the one thing that differs between the rows.
    if (!focused)
        host.other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(host.spin->hasFocus(), focused);
    const QPointF at = host.spin->rect().center();
    // Made by hand and sent straight to the control, so the outcome depends on the spin edit's own
    // rule and not on where the mouse pointer happens to be. The turn is given as an angle only;
    // the pixel distance is left null.
    QWheelEvent wheel(at, host.spin->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host.spin, &wheel);
    QCOMPARE(host.seen, seen);
    QCOMPARE(host.spin->hasFocus(), focused); // the wheel gives no focus either
}

void TestToolkit::spinEmptiedFieldRunsNothingAndComesBack()
{
    SpinHost host;
    host.Start(5);
    QVERIFY(host.ShowAndFocus());
    QTest::keyClick(host.spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(host.spin, Qt::Key_Backspace);
    QCOMPARE(host.spin->text(), QString());
    // Return on an empty field has no number to apply. Together with the loss of focus on the next
    // line it covers both ways in which typed text is taken over.
    QTest::keyClick(host.spin, Qt::Key_Return);
    host.other->setFocus(Qt::TabFocusReason);
    QVERIFY(!host.spin->hasFocus());

    QCOMPARE(host.seen, QList<int>{});
    QCOMPARE(host.spin->Value(), 5);
    // The field shows the last valid number again; left empty, it would disagree with Value(),
    // which has stayed 5.
    QCOMPARE(host.spin->text(), QStringLiteral("5"));
}

void TestToolkit::spinTypedNumberAppliesOnEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("seen");
    QTest::newRow("8") << "8" << QList<int>{8};
    // The "1" typed on the way to 10 never reaches the handler.
    QTest::newRow("10") << "10" << QList<int>{10};
    QTest::newRow("the shown number") << "5" << QList<int>{};
}

void TestToolkit::spinTypedNumberAppliesOnEnter()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, seen);

    SpinHost host;
    host.Start(5);
    QVERIFY(host.ShowAndFocus());
    // Selecting everything makes the first typed character replace the 5; otherwise "8" would be
    // added to it.
    QTest::keyClick(host.spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(host.spin, typed);
    QCOMPARE(host.seen, QList<int>{}); // typing alone applies nothing
    QTest::keyClick(host.spin, Qt::Key_Return);
    QCOMPARE(host.seen, seen);
    // Leaving the field afterwards applies nothing again.
    host.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(host.seen, seen);
}

void TestToolkit::spinTypedTextStaysInRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // else the field is left without Enter
    // Each text is tried twice, once confirmed with Return and once by leaving the field, which
    // makes ten rows from the five texts.
    for (const char* text : {"0", "11", "abc", "-3", "100"}) {
        QTest::addRow("%s, Enter", text) << text << true;
        QTest::addRow("%s, leave", text) << text << false;
    }
}

void TestToolkit::spinTypedTextStaysInRange()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);

    SpinHost host;
    host.Start(5);
    QVERIFY(host.ShowAndFocus());
    QTest::keyClick(host.spin, Qt::Key_A, Qt::ControlModifier);
    // The field may turn away single characters, so what remains of "100" or "abc" is left open.
    // The checks below ask only that whatever is applied lies from 1 to 10 and that field, value
    // and handler agree.
    QTest::keyClicks(host.spin, typed);
    if (enter)
        QTest::keyClick(host.spin, Qt::Key_Return);
    // Done in the Return rows as well, so that leaving the field afterwards cannot bring in a
    // value out of range either.
    host.other->setFocus(Qt::TabFocusReason);

    for (int value : host.seen)
        QVERIFY2(value >= 1 && value <= 10, qPrintable(QString::number(value)));
    QVERIFY(host.spin->Value() >= 1 && host.spin->Value() <= 10);
    // What the field shows is the number the handler last saw.
    QCOMPARE(host.spin->text(), QString::number(host.spin->Value()));
    // If the handler did not run, the value must still be the starting 5: a change made without
    // telling the handler would be caught here.
    if (!host.seen.isEmpty())
        QCOMPARE(host.seen.last(), host.spin->Value());
    else
        QCOMPARE(host.spin->Value(), 5);
}

// A toolkit button in a window of its own, focused, beside a field.
struct ButtonHost
{
    ButtonHost()
    {
        auto* layout = new QVBoxLayout(&window);
        button = new toolkit::Button(QStringLiteral("FIND ALL SOLUTIONS"), &window);
        layout->addWidget(button);
        layout->addWidget(new QLineEdit(&window));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    bool ShowAndFocus() { return showAndFocus(window, button); }
    QWidget window;
    toolkit::Button* button = nullptr;
    int clicks = 0;
};

void TestToolkit::buttonKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat"); // the key is held: a second press repeats
    QTest::addColumn<int>("clicks");

    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("Return") << int(Qt::Key_Return) << none << false << 1;
    // The keypad's key carries a modifier of its own. A button that asked for no modifiers at all
    // would turn it away, while Alt in the row further down has to be refused.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << false << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << false << 1;
    QTest::newRow("Return held") << int(Qt::Key_Return) << none << true << 1;
    QTest::newRow("Space held") << int(Qt::Key_Space) << none << true << 1;
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier)
                                << false << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << false << 0;
    QTest::newRow("a letter") << int(Qt::Key_F) << none << false << 0;
}

// Qt presses a button on Return only when it is a dialog's default; the toolkit's focused
// button takes Return and the keypad's Enter as well as Space, once for each press.
void TestToolkit::buttonKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);

    ButtonHost host;
    QVERIFY(host.ShowAndFocus());
    // Press and release are sent apart so that the repeat of a held key can come between them, as
    // it does at a real keyboard.
    QTest::sendKeyEvent(QTest::KeyAction::Press, host.button, Qt::Key(key), QString(), modifiers);
    if (autoRepeat) {
        // sendKeyEvent cannot mark a press as a repeat, so the event is built directly; the last
        // argument sets the auto-repeat flag.
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(host.button, &repeat);
    }
    QTest::sendKeyEvent(QTest::KeyAction::Release, host.button, Qt::Key(key), QString(), modifiers);
    // Counted after the release, so it makes no difference whether a key clicks on going down or
    // on coming up. A held key still has to end at exactly one.
    QCOMPARE(host.clicks, clicks);
    QVERIFY(host.button->hasFocus());
}

// Taking Return must not make a button a default one, which some styles frame differently.
void TestToolkit::buttonLooksAsQtDraws()
{
    ButtonHost host;
    QVERIFY(host.ShowAndFocus());
    // Lives on the stack though it has a parent, so it must be declared after the host: it is then
    // destroyed first and removes itself from the window, which would otherwise delete it.
    QPushButton plain(host.button->text(), &host.window);
    // The plain button is not part of the layout, so its place and size are copied by hand. It
    // also has to be shown explicitly, having been added to a window that is already visible.
    plain.setGeometry(host.button->geometry());
    plain.show();
    for (const bool focused : {true, false}) {
        if (!focused)
            host.window.findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
        // The plain button's look with the same focus, drawn in the same place.
        plain.setAttribute(Qt::WA_UnderMouse, false);
        const QImage mine = host.button->grab().toImage();
        // Both buttons occupy the same spot, so one is hidden while the other is drawn. Hiding
        // also takes the focus away from the toolkit button, and in the first round the plain one
        // then receives it.
        host.button->hide();
        if (focused)
            plain.setFocus(Qt::TabFocusReason);
        const QImage qts = plain.grab().toImage();
        // Showing the button again does not give it the focus back. The second round does not need
        // that, as it puts the focus on the line edit before drawing.
        host.button->show();
        QVERIFY(mine == qts);
    }
}

void TestToolkit::format_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two numbers") << "%d of %d" << QVariantList{5, 6} << "5 of 6";
    // The plural is made by the caller: 1 goes with an empty text and 2 with "s", and the empty
    // text must count as an argument that is present.
    QTest::newRow("number and empty text")
        << " %d solution%s found" << QVariantList{1, QString()} << " 1 solution found";
    QTest::newRow("number and text")
        << " %d solution%s found" << QVariantList{2, QStringLiteral("s")} << " 2 solutions found";
    QTest::newRow("negative number") << "%d" << QVariantList{-3} << "-3";
    QTest::newRow("percent sign") << "%%" << QVariantList{} << "%";
    // Read from left to right: the first two signs give one "%", and the third begins the
    // placeholder that takes 7.
    QTest::newRow("percent sign then number") << "%%%d" << QVariantList{7} << "%7";
    // A placeholder without an argument stays in the text as written, so a wrong call shows in the
    // result and does not fail.
    QTest::newRow("missing argument") << "%d of %d" << QVariantList{5} << "5 of %d";
    QTest::newRow("no arguments") << "row %d" << QVariantList{} << "row %d";
    QTest::newRow("trailing percent") << "100%" << QVariantList{} << "100%";
    // A filled-in text is not read again for placeholders.
    QTest::newRow("text holding a placeholder")
        << "%s and %d" << QVariantList{QStringLiteral("%d"), 4} << "%d and 4";
}

void TestToolkit::format()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(toolkit::Format(format, args), expected);
}

void TestToolkit::scalingKeepsNeighboursTouching_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QRect>("scaled");

    QTest::newRow("design density") << 144 << QRect(51, 366, 299, 207) << QRect(51, 366, 299, 207);
    // Edges are rounded, not sizes: the credit line starts where the panel (0, 0, 1274, 859)
    // ends, 572.67 rounded to 573, and its height is what is left, not round(20.0).
    QTest::newRow("credit line at 96 ppi")
        << 96 << QRect(0, 859, 1274, 30) << QRect(0, 573, 849, 20);
    QTest::newRow("panel at 96 ppi") << 96 << QRect(0, 0, 1274, 859) << QRect(0, 0, 849, 573);
    // The left edge, 0.67, and the right one, 1.33, both round to 1, so the width is 0. That is
    // the price of rounding edges, and code using a scaled rectangle has to expect an empty one
    // for very small figures.
    QTest::newRow("odd figures at 96 ppi")
        << 96 << QRect(1, 1, 1, 2) << QRect(1, 1, 0, 1); // (0.67, 0.67) to (1.33, 2)
    // At 4/3 the edges 49 and 101 become 65.33 and 134.67, so 65 to 135 and a width of 70; scaling
    // the width alone, 69.33, would have given 69. The height is 36 - 1 = 35.
    QTest::newRow("192 ppi") << 192 << QRect(49, 1, 52, 26) << QRect(65, 1, 70, 35);
}

void TestToolkit::scalingKeepsNeighboursTouching()
{
    QFETCH(int, dpi);
    QFETCH(QRect, design);
    QFETCH(QRect, scaled);
    const toolkit::Scaling scale(dpi);
    QCOMPARE(scale.Rect(design.x(), design.y(), design.width(), design.height()), scaled);
}

void TestToolkit::gridMouseToCell_data()
{
    QTest::addColumn<QSize>("size"); // the grid control's size
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cell");

    // A 3 x 2 grid of 32-pixel cells and 1-pixel lines: columns start at 0, 33 and 66,
    // rows at 0 and 33; the control is larger, so there is room beyond the cells.
    const QSize roomy(120, 90);
    const QPoint none(-1, -1);
    QTest::newRow("first cell's corner") << roomy << QPoint(0, 0) << QPoint(0, 0);
    // The last pixel of the last cell: 66 + 31 = 97 across and 33 + 31 = 64 down. Three steps of
    // 33 end at 99 and two at 66, which the rows for points beyond the cells use.
    QTest::newRow("inside the last cell") << roomy << QPoint(97, 64) << QPoint(2, 1);
    QTest::newRow("column's own first pixel") << roomy << QPoint(33, 10) << QPoint(1, 0);
    // A grid line pixel belongs to the cell before it.
    QTest::newRow("line right of column 0") << roomy << QPoint(32, 10) << QPoint(0, 0);
    QTest::newRow("line below row 0") << roomy << QPoint(40, 32) << QPoint(1, 0);
    QTest::newRow("beyond the last column") << roomy << QPoint(99, 10) << none;
    QTest::newRow("beyond the last row") << roomy << QPoint(10, 66) << none;
    QTest::newRow("negative x") << roomy << QPoint(-1, 10) << none;
    QTest::newRow("negative y") << roomy << QPoint(10, -1) << none;
    QTest::newRow("both outside") << roomy << QPoint(110, 80) << none;
    // Column 1 exists but the control ends before it.
    QTest::newRow("past a narrow control") << QSize(40, 90) << QPoint(45, 10) << none;
}

void TestToolkit::gridMouseToCell()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(QPoint, cell);

    toolkit::StringGrid grid;
    // Without a border the control's coordinates start at the first cell, so the points in the
    // table need no offset.
    grid.SetBorder(toolkit::StringGrid::BorderStyle::bsNone);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    grid.resize(size);
    // 99 occurs in no row, so a MouseToCell that left its outputs untouched for a point outside
    // would not be mistaken for one answering -1, -1.
    int col = 99;
    int row = 99;
    grid.MouseToCell(point.x(), point.y(), col, row);
    QCOMPARE(QPoint(col, row), cell);
}

void TestToolkit::gridScaledCellsTile_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pitch"); // ten cells with their lines, in pixels
    // Ten times the 33 design pixels of a cell and its line, scaled: 33 * 120 / 144 is 27.5, so
    // ten take 275. Single steps must then differ by a pixel; rounding every cell to 27 and adding
    // its line would give 280.
    QTest::newRow("96 ppi") << 96 << 220;
    QTest::newRow("120 ppi") << 120 << 275;
    QTest::newRow("design density") << 144 << 330;
    QTest::newRow("192 ppi") << 192 << 440;
}

// Scaled cells round to whole pixels: each cell and its line end where the next cell starts,
// every pixel along the grid belongs to exactly one cell, and the cells fill the scaled extent.
void TestToolkit::gridScaledCellsTile()
{
    QFETCH(int, dpi);
    QFETCH(int, pitch);

    toolkit::StringGrid grid;
    grid.SetBorder(toolkit::StringGrid::BorderStyle::bsNone);
    grid.SetCellScale(toolkit::Scaling(dpi).Ratio());
    grid.SetColCount(10);
    grid.SetRowCount(10);
    // Ten pixels larger than the cells, so the point at `pitch` checked at the end lies inside the
    // control and misses only because no cell is there.
    grid.resize(pitch + 10, pitch + 10);
    const int line = grid.GridLineWidth();
    // The line stays one pixel wide at all four densities; only the cells take up the scaling.
    QCOMPARE(line, 1);
    int start = 0;
    // Walks the diagonal, so each round tests a column and a row of the same number together.
    for (int k = 0; k < 10; ++k) {
        const QRect cell = grid.CellRect(k, k);
        QCOMPARE(cell.topLeft(), QPoint(start, start));
        QCOMPARE(cell.width(), grid.ColWidths(k));
        QCOMPARE(cell.height(), grid.RowHeights(k));
        // Within a pixel of the scaled side, the same for every density's rounding.
        QVERIFY(qAbs(cell.width() - 32.0 * dpi / 144) <= 1.0);
        // Runs one line width past the cell, because the line's pixel is counted as part of the
        // cell before it. With the next round starting right after, no pixel from 0 to pitch - 1
        // is left out.
        for (int x = start; x < start + cell.width() + line; ++x) {
            int col = -1;
            int row = -1;
            grid.MouseToCell(x, x, col, row);
            QCOMPARE(QPoint(col, row), QPoint(k, k));
        }
        start += cell.width() + line;
    }
    // The rounding of single cells must not add up: after ten of them the position has to be
    // exactly the scaled extent.
    QCOMPARE(start, pitch);
    int col = 0;
    int row = 0;
    grid.MouseToCell(pitch, pitch, col, row);
    QCOMPARE(QPoint(col, row), QPoint(-1, -1));
}

void TestToolkit::gridVisibleCounts_data()
{
    QTest::addColumn<toolkit::StringGrid::BorderStyle>("border");
    QTest::addColumn<int>("count"); // columns and rows
    QTest::addColumn<int>("size");  // the control's width and height
    QTest::addColumn<int>("visible");

    using B = toolkit::StringGrid::BorderStyle;
    // Three cells and the two lines between them take 3 * 33 - 1 = 98 pixels. The line after the
    // last cell need not fit, but the cell itself must do so entirely, so 97 leaves two.
    QTest::newRow("fitted to 3") << B::bsNone << 3 << 98 << 3;
    QTest::newRow("one pixel short of 3") << B::bsNone << 3 << 97 << 2;
    QTest::newRow("wider than the cells") << B::bsNone << 3 << 300 << 3;
    // The count does not fall below 1, even when the control is smaller than a single cell, so a
    // caller may divide by it or page by it.
    QTest::newRow("too small for one") << B::bsNone << 3 << 10 << 1;
    // The border takes 2 pixels on each side.
    QTest::newRow("bordered, fitted to 5") << B::bsSingle << 5 << 168 << 5;
    QTest::newRow("bordered, one pixel short") << B::bsSingle << 5 << 167 << 4;
    // 33 less 4 for the border leaves 29, not enough for a 32-pixel cell, and the answer is still
    // 1. For five cells, 5 * 33 - 1 + 4 gives the 168 used above.
    QTest::newRow("bordered, one cell cut") << B::bsSingle << 1 << 33 << 1;
}

void TestToolkit::gridVisibleCounts()
{
    QFETCH(toolkit::StringGrid::BorderStyle, border);
    QFETCH(int, count);
    QFETCH(int, size);
    QFETCH(int, visible);

    toolkit::StringGrid grid;
    grid.SetBorder(border);
    grid.SetColCount(count);
    grid.SetRowCount(count);
    grid.resize(size, size);
    QCOMPARE(grid.VisibleColCount(), visible);
    QCOMPARE(grid.VisibleRowCount(), visible);
}

void TestToolkit::gridSetCellsRepaintsThatCellOnly()
{
    // Bordered, so that a cell rectangle left in client coordinates would show.
    toolkit::StringGrid grid;
    grid.SetBorder(toolkit::StringGrid::BorderStyle::bsSingle);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    // Room for all cells, their lines and the border: 3 * 33 + 4 = 103 across and 2 * 33 + 4 = 70
    // down.
    grid.resize(103, 70);
    QList<QPoint> drawn;
    grid.OnDrawCell = [&](toolkit::StringGrid&, int col, int row, const QRect&,
                          toolkit::StringGrid::DrawState) { drawn << QPoint(col, row); };
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Six cells in a 3 x 2 grid. The first paint and the short wait after it have to be over
    // before the log is attached, or they would be counted as an effect of SetCells.
    QTRY_VERIFY(drawn.size() >= 6); // the first full paint
    QTest::qWait(20);

    PaintLog log;
    grid.installEventFilter(&log);
    drawn.clear();
    grid.SetCells(2, 1, QStringLiteral("B*"));
    QTRY_VERIFY(log.paints > 0);
    // Gives a second, unwanted repaint time to arrive; stopping at the first paint would miss it.
    QTest::qWait(20);
    grid.removeEventFilter(&log);
    grid.hide();

    // CellRect counts from inside the border and the paint region from the control's corner, hence
    // the shift by 2. The grid line beside the cell is not part of the region.
    QCOMPARE(log.painted, QRegion(grid.CellRect(2, 1).translated(2, 2)));
    QCOMPARE(drawn, QList<QPoint>{QPoint(2, 1)});
    QCOMPARE(grid.Cells(2, 1), QStringLiteral("B*"));
}

// Catches a control left bound to a window that is going: a handler, a connection or an event
// filter reaching the window from a control nested a level down.
void TestToolkit::detachedControlsReachTheirWindowNoMore()
{
    int reached = 0;
    // The window watches a control's events, as the form watches its keys.
    struct Window : QWidget
    {
        int* reached = nullptr;
        // Counts the event and, by the comma, returns false, so the grid still receives it.
        bool eventFilter(QObject*, QEvent*) override { return ++*reached, false; }
    } window;
    window.reached = &reached;
    // The controls hang on a panel and not on the window itself, so a DetachControls that looked
    // only at direct children would leave them bound.
    auto* panel = new QWidget(&window);
    auto* grid = new toolkit::StringGrid(panel);
    auto* spin = new toolkit::SpinEdit(panel);
    auto* list = new toolkit::ListBox(panel);
    auto* button = new QPushButton(QStringLiteral("Go"), panel);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->resize(80, 80);
    list->resize(100, 100);
    list->Items().Add(QStringLiteral("first"));
    list->Items().Add(QStringLiteral("second"));
    spin->setRange(1, 10);

    const auto count = [&reached] { ++reached; };
    grid->OnDrawCell = [&](toolkit::StringGrid&, int, int, const QRect&,
                           toolkit::StringGrid::DrawState) { count(); };
    grid->OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { count(); };
    grid->OnClick = count;
    grid->OnExit = count;
    // The handlers that must return something give neutral values; only the counting matters.
    grid->OnCellName = [&](int, int) {
        count();
        return QString();
    };
    grid->OnCellSelected = [&](int, int) {
        count();
        return true;
    };
    grid->OnFocusCell = [&] {
        count();
        return QPoint(-1, -1);
    };
    spin->OnChange = count;
    list->OnClick = count;
    // The window is the receiver of this connection, which makes it one that leads from a control
    // back to the window, besides the toolkit's own handlers and the event filter.
    QObject::connect(button, &QPushButton::clicked, &window, count);
    grid->installEventFilter(&window);

    // Bound, they reach the window.
    spin->SetValue(2);
    QVERIFY(reached > 0);

    toolkit::DetachControls(&window);
    // Reset after the detaching, so events caused by that call itself are not held against it.
    reached = 0;
    // Draws the grid without showing a window, which would call OnDrawCell for its cells if the
    // handler were still set.
    grid->grab();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    // With the naming handler gone, a cell's accessible name is the text of the cell. The two
    // calls after it also have to cope with no handler being set.
    QCOMPARE(grid->AccessibleCellName(0, 0), grid->Cells(0, 0));
    grid->AccessibleCellSelected(0, 0);
    grid->AccessibleFocusCell();
    // 3 differs from the 2 set earlier, so a handler still in place would run; setting 2 again
    // would prove nothing.
    spin->SetValue(3);
    // A list view takes its mouse events on the viewport, and the item's rectangle is given to the
    // click in the same coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(1).center());
    button->click();
    QCOMPARE(reached, 0);
}

MORVANE_TEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"
