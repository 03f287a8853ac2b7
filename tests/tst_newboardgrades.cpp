// New boards of a grade: Ctrl+N makes one of the grade chosen last (Medium at first), Ctrl+Shift+N
// first offers the grades in a list, on boards of more stars per unit too; the title names the
// grade; a size without boards of the grade gets the hardest it has.
#include "tests/support/fakedialogs.h"
#include "tests/support/showwindow.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "engine/generator.h"
#include "engine/logic.h"
#include "toolkit/button.h"
#include "toolkit/random.h"

#include <QTest>

namespace {

QByteArray defaultCase(int n, int k = 1)
{
    QStringList lines = {QStringLiteral("[Default]"), QStringLiteral("Title=Grades"),
                         QStringLiteral("Starcount=%1").arg(n)};
    if (k > 1)
        lines << QStringLiteral("StarsPerUnit=%1").arg(k);
    return IniLines(lines << QStringLiteral("Cells=") +
                                 QStringLiteral("ABCDEFGHIJ").left(n).repeated(n));
}

// The seeds the new boards get, for as long as it lives: 1, 2, 3, ...
struct CountingSeeds
{
    CountingSeeds()
    {
        toolkit::SetSeedsForTesting([this] { return ++last; });
    }
    ~CountingSeeds() { toolkit::SetSeedsForTesting(nullptr); }
    std::uint64_t last = 0;
};

void newBoard(Tflist& form)
{
    QTest::keyClick(form.WirthBtn, Qt::Key_N, Qt::ControlModifier);
}

void newBoardOfGrade(Tflist& form)
{
    QTest::keyClick(form.WirthBtn, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
}

QString gradeName(engine::Grade grade)
{
    return QString::fromUtf8(engine::GradeName(grade));
}

} // namespace

Q_DECLARE_METATYPE(engine::Grade)

class TestNewBoardGrades : public QObject
{
    Q_OBJECT

  private slots:
    void chosenGradeMakesThisAndTheNextBoards_data();
    void chosenGradeMakesThisAndTheNextBoards();
    void cancelledChoiceChangesNothing();
    void sizeWithoutTheGradeGetsTheHardestItHas_data();
    void sizeWithoutTheGradeGetsTheHardestItHas();
};

void TestNewBoardGrades::chosenGradeMakesThisAndTheNextBoards_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<engine::Grade>("grade");
    QTest::addColumn<QString>("title"); // of seed %1
    QTest::newRow("Easy, 6 x 6") << 6 << 1 << "Easy" << engine::Grade::Easy
                                 << "Generated 6 x 6, Easy, seed %1";
    QTest::newRow("Hard, 7 x 7") << 7 << 1 << "Hard" << engine::Grade::Hard
                                 << "Generated 7 x 7, Hard, seed %1";
    QTest::newRow("Expert, 6 x 6")
        << 6 << 1 << "Expert" << engine::Grade::Expert << "Generated 6 x 6, Expert, seed %1";
    // Catches a board of two stars made without the grade, or of one star.
    QTest::newRow("Hard, 10 x 10, 2 stars")
        << 10 << 2 << "Hard" << engine::Grade::Hard << "Generated 10 x 10, 2 stars, Hard, seed %1";
    QTest::newRow("Expert, 8 x 8, 2 stars") << 8 << 2 << "Expert" << engine::Grade::Expert
                                            << "Generated 8 x 8, 2 stars, Expert, seed %1";
}

void TestNewBoardGrades::chosenGradeMakesThisAndTheNextBoards()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, choice);
    QFETCH(engine::Grade, grade);
    QFETCH(QString, title);

    CaseFolder folder(defaultCase(n, k));
    const QByteArray caseFile = folder.Read();
    FakeDialogs dialogs;
    const CountingSeeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));

    dialogs.AnswerText(choice);
    newBoardOfGrade(form);

    // The list offers the four grades, the one chosen last (Medium at first) current.
    QCOMPARE(dialogs.shown.size(), 1);
    const toolkit::BoxRequest& box = dialogs.shown[0];
    QCOMPARE(box.kind, toolkit::BoxKind::Choice);
    QCOMPARE(box.caption, QStringLiteral("New Board"));
    QCOMPARE(box.items, (QStringList{"Easy", "Medium", "Hard", "Expert"}));
    QCOMPARE(box.defaultAnswer, QStringLiteral("Medium"));
    // The board of that grade that its seed makes, titled as morvane-cases titles it.
    for (const std::uint64_t seed : {std::uint64_t(1), std::uint64_t(2)}) {
        if (seed == 2) {
            dialogs.Answer(toolkit::ModalResult::mrNo); // "Save current case first?"
            newBoard(form);                             // Ctrl+N: the grade chosen last
        }
        const engine::Board shown =
            engine::ParseAnyBoard(n, p.Letters().toStdString(), p.StarsPerUnit()).board;
        QCOMPARE(p.StarsPerUnit(), k);
        QCOMPARE(shown, engine::GenerateBoard(n, seed, k, grade).board);
        QCOMPARE(engine::GradeBoard(shown), grade);
        QCOMPARE(p.CaseTitle(), title.arg(seed));
        QCOMPARE(p.CaseName(), QStringLiteral("Random%1-%2").arg(n).arg(seed));
    }
    // And the list shows that grade as current the next time.
    dialogs.shown.clear();
    dialogs.Answer(toolkit::ModalResult::mrCancel);
    newBoardOfGrade(form);
    QCOMPARE(dialogs.shown.at(0).defaultAnswer, choice);
    QCOMPARE(dialogs.Pending(), 0);
    QCOMPARE(folder.Read(), caseFile); // nothing stored until saved
}

void TestNewBoardGrades::cancelledChoiceChangesNothing()
{
    CaseFolder folder(defaultCase(6));
    FakeDialogs dialogs;
    const CountingSeeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    const QString letters = p.Letters();

    dialogs.Answer(toolkit::ModalResult::mrCancel);
    newBoardOfGrade(form);
    QCOMPARE(p.Letters(), letters);
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QCOMPARE(seeds.last, std::uint64_t(0)); // no board was even made

    // Medium stays the grade of Ctrl+N.
    newBoard(form);
    QCOMPARE(engine::GradeBoard(engine::ParseBoard(6, p.Letters().toStdString()).board),
             engine::Grade::Medium);
    QCOMPARE(dialogs.shown.size(), 1);
}

void TestNewBoardGrades::sizeWithoutTheGradeGetsTheHardestItHas_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<engine::Grade>("grade");
    QTest::newRow("one cell, Hard: Easy") << 1 << "Hard" << engine::Grade::Easy;
    QTest::newRow("4 x 4, Expert: Medium") << 4 << "Expert" << engine::Grade::Medium;
    QTest::newRow("4 x 4, Easy: Easy") << 4 << "Easy" << engine::Grade::Easy;
}

void TestNewBoardGrades::sizeWithoutTheGradeGetsTheHardestItHas()
{
    QFETCH(int, n);
    QFETCH(QString, choice);
    QFETCH(engine::Grade, grade);

    CaseFolder folder(defaultCase(n));
    FakeDialogs dialogs;
    const CountingSeeds seeds;
    Tflist form;
    TflistProbe p(form);
    QVERIFY(ShowAndActivate(form));
    dialogs.AnswerText(choice);
    newBoardOfGrade(form);
    const engine::Board shown = engine::ParseBoard(n, p.Letters().toStdString()).board;
    QCOMPARE(engine::GradeBoard(shown), grade);
    QCOMPARE(p.CaseTitle(),
             QStringLiteral("Generated %1 x %1, %2, seed 1").arg(n).arg(gradeName(grade)));
    QCOMPARE(dialogs.Pending(), 0);
}

MORVANE_TEST_MAIN(TestNewBoardGrades)
#include "tst_newboardgrades.moc"
