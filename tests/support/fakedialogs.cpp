// The scripted boxes.
#include "tests/support/fakedialogs.h"

#include <QTest>

// Plays the user for modal boxes: from construction to destruction this object is the toolkit's
// dialog service, so boxes arrive at Run. A test queues its answers beforehand; Run logs the
// request, calls OnShow, then takes the oldest answer. With the queue empty it records a test
// failure but still returns an answer.
FakeDialogs::FakeDialogs()
{
    toolkit::SetDialogsForTesting(this);
}

FakeDialogs::~FakeDialogs()
{
    toolkit::SetDialogsForTesting(nullptr);
}

FakeDialogs& FakeDialogs::Answer(toolkit::ModalResult result)
{
    m_answers.enqueue({result, {}});
    return *this;
}

FakeDialogs& FakeDialogs::AnswerText(const QString& text)
{
    m_answers.enqueue({toolkit::ModalResult::mrOk, text});
    return *this;
}

toolkit::BoxAnswer FakeDialogs::Run(const toolkit::BoxRequest& request)
{
    shown.append(request);
    if (OnShow)
        OnShow(request);
    if (m_answers.isEmpty()) {
        QTest::qFail(
            qPrintable(
                QStringLiteral("unexpected box \"%1\": %2").arg(request.caption, request.text)),
            __FILE__, __LINE__);
        // Answer as Escape would, so the program goes its most careful way.
        const bool hasCancel = request.buttons.contains(toolkit::MsgDlgBtn::mbCancel);
        const bool hasNo = request.buttons.contains(toolkit::MsgDlgBtn::mbNo);
        // Cancel wins over No: Yes/No/Cancel gets mrCancel, Yes/No gets mrNo. With neither button,
        // input and choice boxes cancel and the rest get mrOk.
        return {hasCancel ? toolkit::ModalResult::mrCancel
                : hasNo   ? toolkit::ModalResult::mrNo
                          : (request.kind == toolkit::BoxKind::Input ||
                                   request.kind == toolkit::BoxKind::Choice
                                 ? toolkit::ModalResult::mrCancel
                                 : toolkit::ModalResult::mrOk),
                request.defaultAnswer};
    }
    toolkit::BoxAnswer answer = m_answers.dequeue();
    // A cancelled input box hands back its default text, whatever the queue held.
    if (request.kind == toolkit::BoxKind::Input && answer.result != toolkit::ModalResult::mrOk)
        answer.text = request.defaultAnswer;
    return answer;
}

QStringList FakeDialogs::Texts() const
{
    QStringList texts;
    for (const toolkit::BoxRequest& box : shown)
        texts << box.text;
    return texts;
}
