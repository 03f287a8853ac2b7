// A scripted stand-in for the modal boxes: it answers each box in turn from a queue, records
// what every box showed, and fails the test on a box nobody expected.
#pragma once

#include "toolkit/dialogs.h"

#include <QList>
#include <QQueue>

class FakeDialogs : public toolkit::DialogService
{
  public:
    FakeDialogs();  // installs itself
    ~FakeDialogs() override; // restores the real boxes

    // The answers for the coming boxes, in order.
    FakeDialogs& Answer(toolkit::ModalResult result);
    FakeDialogs& AnswerText(const QString& text); // an input box closed with OK
    FakeDialogs& Ok() { return Answer(toolkit::ModalResult::mrOk); }

    toolkit::BoxAnswer Run(const toolkit::BoxRequest& request) override;

    // Every box shown so far.
    QList<toolkit::BoxRequest> shown;
    // Answers given but not yet used.
    int Pending() const { return static_cast<int>(m_answers.size()); }
    // Texts of the boxes shown, in order.
    QStringList Texts() const;

  private:
    QQueue<toolkit::BoxAnswer> m_answers;
};
