/*
 * Constructs a Tflist after the scripted dialogs are in place and checks that construction alone
 * shows no box.
 */
#include "app/u_morvane.h"
#include "tests/support/casefolder.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
class TestStartup : public QObject { Q_OBJECT
private slots:
  void opens() { CaseFolder folder; FakeDialogs dialogs; Tflist f; QCOMPARE(dialogs.shown.size(), 0); }
};
MORVANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
