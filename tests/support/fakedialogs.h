// A scripted stand-in for the modal boxes: it answers each box in turn from a queue, records
// what every box showed, and fails the test on a box nobody expected.
#pragma once

#include "toolkit/dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

class FakeDialogs : public toolkit::DialogService
{
  public:
    FakeDialogs();           // installs itself
    ~FakeDialogs() override; // restores the real boxes

    // The answers for the coming boxes, in order.
    FakeDialogs& Answer(toolkit::ModalResult result);
    FakeDialogs& AnswerText(const QString& text); // an input box closed with OK, or the
                                                  // item chosen in a choice box
    FakeDialogs& Ok() { return Answer(toolkit::ModalResult::mrOk); }

    toolkit::BoxAnswer Run(const toolkit::BoxRequest& request) override;

    // Runs as each box is shown, before it is answered: a test can act as the user would while
    // the box is open (move the pointer, look at the window).
    std::function<void(const toolkit::BoxRequest&)> OnShow;

    // Every box shown so far.
    QList<toolkit::BoxRequest> shown;
    // Answers given but not yet used.
    int Pending() const { return static_cast<int>(m_answers.size()); }
    // Texts of the boxes shown, in order.
    QStringList Texts() const;

  private:
    QQueue<toolkit::BoxAnswer> m_answers;
};
