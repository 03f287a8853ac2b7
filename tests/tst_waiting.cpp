// The window waiting for another program: a save that finds the case file's lock taken keeps
// the window painting, shows a busy cursor and says why in the message bar, then goes on once
// the lock is let go, or is refused at the end of the wait with the bar as it was.
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "inifile/filelock.h"
#include "toolkit/application.h"
#include "toolkit/label.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kWaitingText =
    QStringLiteral("Another program is writing the case file; waiting for it to finish.");

// Counts the message bar's paints while it shows the waiting text.
class PaintWatch : public QObject
{
  public:
    explicit PaintWatch(toolkit::Label* bar) : m_bar(bar) { bar->installEventFilter(this); }
    int waitingPaints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint && m_bar->text() == kWaitingText)
            ++waitingPaints;
        return false;
    }

  private:
    toolkit::Label* m_bar;
};

} // namespace

class TestWaiting : public QObject
{
    Q_OBJECT

  private slots:
    void saveWaitingForTheLockKeepsTheWindowPainting_data();
    void saveWaitingForTheLockKeepsTheWindowPainting();
};

void TestWaiting::saveWaitingForTheLockKeepsTheWindowPainting_data()
{
    QTest::addColumn<int>("heldMs"); // how long the other program holds the lock
    QTest::addColumn<bool>("saved");
    QTest::newRow("let go during the wait") << 600 << true;
    QTest::newRow("held past the wait") << 3000 << false;
}

void TestWaiting::saveWaitingForTheLockKeepsTheWindowPainting()
{
    QFETCH(int, heldMs);
    QFETCH(bool, saved);
    CaseFolder folder(IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Waiting"),
                                QStringLiteral("Starcount=3"), QStringLiteral("Cells=AABBBCCCA")}));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    p.SetBoard(QStringLiteral("CABABBCCA"));
    p.Modified() = true;
    SetBar(form, QStringLiteral("2 Stars placed OK so far."), QColor(0, 128, 0), false);
    const QByteArray before = folder.Read();

    // Another program's save holds the lock; it lets go from the window's own event loop,
    // which runs only while the window keeps painting.
    inifile::FileLock::SetTimeoutForTesting(std::chrono::milliseconds(1500));
    auto other = std::make_unique<inifile::FileLock>(folder.CaseFile());
    QVERIFY(other->Held());
    QTimer::singleShot(heldMs, [&other] { other.reset(); });
    PaintWatch watch(form.MsgBar);
    bool busyCursor = false;
    bool toldWhy = false;
    inifile::FileLock::SetBusyForTesting([&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyCursor = busyCursor || (cursor && cursor->shape() == Qt::WaitCursor);
        toldWhy = toldWhy || form.MsgBar->Caption() == kWaitingText;
    });
    if (!saved)
        dialogs.Ok();
    QElapsedTimer timer;
    timer.start();
    toolkit::RunHandler([&p] { p.SaveCase(); });
    const qint64 waited = timer.elapsed();
    inifile::FileLock::SetBusyForTesting(nullptr);
    inifile::FileLock::SetTimeoutForTesting({});
    other.reset();

    QVERIFY(busyCursor);
    QVERIFY(toldWhy);
    QVERIFY2(watch.waitingPaints > 0, "the bar was never painted during the wait");
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    if (saved) {
        QVERIFY(waited >= heldMs);
        QVERIFY(folder.Read().contains("Cells=CABABBCCA\r\n"));
        QCOMPARE(form.MsgBar->Caption(), QStringLiteral("Default     Waiting"));
        QCOMPARE(dialogs.shown.size(), 0);
    } else {
        // The whole wait, then the reason; the bar shows what it showed before.
        QVERIFY(waited >= 1500);
        QCOMPARE(folder.Read(), before);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(form.MsgBar->Caption(), QStringLiteral("2 Stars placed OK so far."));
        QCOMPARE(form.MsgBar->FontColor(), QColor(0, 128, 0));
    }
}

MORVANE_TEST_MAIN(TestWaiting)

#include "tst_waiting.moc"
