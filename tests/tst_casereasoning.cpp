// morvane-cases explain, the grade in list, check --max-grade and generate --grade, run as a
// script runs them: the text, the JSON, the exit status and the refusals.
#include "tests/support/casetoolrun.h"
#include "testsupport/casefolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The macro is a string literal joined to the rest at compile time, so the path points into the
// source tree whatever folder the test runs from.
const QString kShipped = QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini");

// One case of each grade (the engine's table of boards), one with two solutions and one that
// breaks the rules' count of sections.
const QStringList kGraded = {
    QStringLiteral("[Easy]"),      QStringLiteral("Title=e"),
    QStringLiteral("Starcount=4"), QStringLiteral("Cells=AABCAACCDCCCDDCC"),
    QStringLiteral("[Medium]"),    QStringLiteral("Title=m"),
    QStringLiteral("Starcount=4"), QStringLiteral("Cells=ABBBAABCADDCDDCC"),
    QStringLiteral("[Hard]"),      QStringLiteral("Title=h"),
    QStringLiteral("Starcount=6"), QStringLiteral("Cells=AAAABBAAACBBAADCCCAADDDCEEDDFFEEEEFF"),
    QStringLiteral("[Expert]"),    QStringLiteral("Title=x"),
    QStringLiteral("Starcount=5"), QStringLiteral("Cells=AABCCABBCDAABCDEABEDEEEED"),
    QStringLiteral("[Rows]"),      QStringLiteral("Title=r"),
    QStringLiteral("Starcount=4"), QStringLiteral("Cells=ABCDABCDABCDABCD"),
};

} // namespace

class TestCaseReasoning : public QObject
{
    Q_OBJECT

  private slots:
    void explainShippedCase();
    void explainTwoStarCase();
    void explainStopsShort();
    void explainSaysWhyThereIsNoSolution();
    void explainJson();
    void refuses_data();
    void refuses();
    void listGradesEveryCase();
    void listGradesCopiesOfABoardAlike();
    void checkMaxGrade_data();
    void checkMaxGrade();
    void generateGrade_data();
    void generateGrade();
};

void TestCaseReasoning::explainShippedCase()
{
    // The whole explanation of a shipped case: a change to the ladder, its order or its words
    // shows here as a person would read it.
    const Run run = tool({"explain", kShipped, "Starter5"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral(
                 "1. Section C lies within row 1, so no other cell of row 1 can hold a star: "
                 "columns 1 to 3 of row 1 are crossed out.\n"
                 "2. A star on column 4 or column 5 of row 2 would leave row 1 without an open "
                 "cell, so both are crossed out.\n"
                 "3. A star on column 2, row 3 would leave row 2 without an open cell, so that "
                 "cell is crossed out.\n"
                 "4. A star on column 3, row 3 would leave column 2 without an open cell, so "
                 "that cell is crossed out.\n"
                 "5. A star on column 3, row 4 or column 4, row 1 would leave section B without "
                 "an open cell, so both are crossed out.\n"
                 "6. Row 1 has one open cell left, so column 5, row 1 holds a star.\n"
                 "7. Section E lies within column 4, so no other cell of column 4 can hold a "
                 "star: column 4, row 3 is crossed out.\n"
                 "8. Row 3 has one open cell left, so column 1, row 3 holds a star.\n"
                 "9. Row 2 has one open cell left, so column 3, row 2 holds a star.\n"
                 "10. Row 4 has one open cell left, so column 4, row 4 holds a star.\n"
                 "11. Row 5 has one open cell left, so column 2, row 5 holds a star.\n"
                 "Grade: Medium (score 29)\n"));
}

void TestCaseReasoning::explainTwoStarCase()
{
    // The shipped Easy case of two stars a unit: the counts say why each step holds.
    const Run run = tool({"explain", kShipped, "Twins10"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral(
                 "1. Section E needs 2 more stars, all within row 1, which needs 2 too, so no "
                 "other cell of row 1 can hold a star: column 1 and columns 5 to 10 of row 1 are "
                 "crossed out.\n"
                 "2. Column 10 needs 2 more stars, all within section J, which needs 2 too, so "
                 "no other cell of section J can hold a star: row 9 of column 8, and row 2, row "
                 "3, row 5 and rows 7 to 10 of column 9 are crossed out.\n"
                 "3. Column 9 needs 2 more stars and has as many open cells left, none touching, "
                 "so row 4 and row 6 of column 9 hold stars.\n"
                 "4. Column 8 needs 2 more stars and has as many open cells left, none touching, "
                 "so row 8 and row 10 of column 8 hold stars.\n"
                 "5. Column 7 needs 2 more stars, all within section F, which needs 2 too, so no "
                 "other cell of section F can hold a star: columns 2 to 6 of row 2, column 6 of "
                 "row 3, column 5 and column 6 of row 4, and column 5 and column 6 of row 5 are "
                 "crossed out.\n"
                 "6. Column 6 needs 2 more stars and has as many open cells left, none touching, "
                 "so row 6 and row 8 of column 6 hold stars.\n"
                 "7. Column 5 needs 2 more stars and has as many open cells left, none touching, "
                 "so row 3 and row 10 of column 5 hold stars.\n"
                 "8. Row 9 needs 2 more stars and has as many open cells left, none touching, so "
                 "column 1 and column 10 of row 9 hold stars.\n"
                 "9. Column 7 needs 2 more stars and has as many open cells left, none touching, "
                 "so row 2 and row 4 of column 7 hold stars.\n"
                 "10. Column 10 has one open cell left, so column 10, row 2 holds a star.\n"
                 "11. Section C has one open cell left, so column 2, row 7 holds a star.\n"
                 "12. Row 7 has one open cell left, so column 4, row 7 holds a star.\n"
                 "13. Column 4 has one open cell left, so column 4, row 1 holds a star.\n"
                 "14. Row 1 has one open cell left, so column 2, row 1 holds a star.\n"
                 "15. Row 5 needs 2 more stars and has as many open cells left, none touching, "
                 "so column 1 and column 3 of row 5 hold stars.\n"
                 "16. Row 3 has one open cell left, so column 3, row 3 holds a star.\n"
                 "Grade: Easy (score 16)\n"));
}

void TestCaseReasoning::explainStopsShort()
{
    // Two solutions: the ladder crosses what neither has, then stops with the cells of both.
    CaseFolder folder(IniLines(kGraded));
    const Run run = tool({"explain", folder.CaseFile(), "Rows"});
    QCOMPARE(run.status, 1);
    // In Rows each section is one whole row, which leaves the solutions 2413 and 3142, each digit
    // being the row of the star in that column. The open cells are the two taken together: column
    // 1 has rows 2 and 3, column 2 rows 4 and 1, and so on.
    QVERIFY2(run.out.endsWith(QStringLiteral(
                 "Open cells left: column 1: rows 2 and 3; column 2: rows 1 and 4; column 3: "
                 "rows 1 and 4; column 4: rows 2 and 3.\nGrade: no single solution\n")),
             qPrintable(run.out));
    // Shows that at least one step was written before the ladder stopped, not just the closing
    // lines.
    QVERIFY(run.out.startsWith(QStringLiteral("1. ")));
}

void TestCaseReasoning::explainSaysWhyThereIsNoSolution()
{
    // No solution: the steps run row 4 out of open cells, and the text says so.
    CaseFolder folder(
        IniLines({QStringLiteral("[None]"), QStringLiteral("Title=n"),
                  QStringLiteral("Starcount=4"), QStringLiteral("Cells=ABCADBAADBBCBBBB")}));
    const Run run = tool({"explain", folder.CaseFile(), "None"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.out.endsWith(QStringLiteral("Row 4 has no open cell left for its star.\n"
                                             "No open cell is left.\nGrade: no single solution\n")),
             qPrintable(run.out));
}

void TestCaseReasoning::explainJson()
{
    CaseFolder folder(IniLines(kGraded));
    const Run text = tool({"explain", folder.CaseFile(), "Expert"});
    const Run run = tool({"explain", folder.CaseFile(), "expert", "--json"});
    QCOMPARE(run.status, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value("name").toString(), QStringLiteral("Expert"));
    QCOMPARE(root.value("grade").toString(), QStringLiteral("Expert"));
    QVERIFY(root.value("score").toInt() > 75 && root.value("score").toInt() <= 100);
    QCOMPARE(root.value("solved").toBool(), true);
    QCOMPARE(root.value("open").toArray().size(), 0);
    const QJsonArray steps = root.value("steps").toArray();
    // The same steps as the text, in its order and words.
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(steps.size(), lines.size() - 1);
    bool chained = false;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const QJsonObject step = steps[k].toObject();
        QCOMPARE(QStringLiteral("%1. %2").arg(k + 1).arg(step.value("text").toString()), lines[k]);
        if (step.value("technique").toString() == QStringLiteral("Contradiction")) {
            chained = true;
            QCOMPARE(step.value("level").toInt(), 5);
            QVERIFY(!step.value("chain").toArray().isEmpty());
            QCOMPARE(step.value("crosses").toArray().size(), 1);
        }
    }
    QVERIFY(chained);
}

void TestCaseReasoning::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << QStringList{"explain"} << "explain takes [FILE] NAME";
    QTest::newRow("three words") << QStringList{"explain", "a", "b", "c"}
                                 << "explain takes [FILE] NAME";
    QTest::newRow("unknown case") << QStringList{"explain", kShipped, "Absent"}
                                  << "no case named \"Absent\"";
    QTest::newRow("missing file") << QStringList{"explain", "/nonexistent/Morvane.ini", "Default"}
                                  << "no such case file";
    QTest::newRow("unknown option")
        << QStringList{"explain", kShipped, "Default", "--grade"} << "unknown option '--grade'";
    QTest::newRow("unknown grade") << QStringList{"generate", "6", "--grade", "Beyond logic"}
                                   << "the grade must be Easy, Medium, Hard or Expert";
    QTest::newRow("no value") << QStringList{"generate", "6", "--grade"}
                              << "option '--grade' needs a value";
    QTest::newRow("side 4 is never hard")
        << QStringList{"generate", "4", "--grade", "Hard"} << "no board of side 4 is Hard";
    QTest::newRow("side 1 is easy only")
        << QStringList{"generate", "1", "--grade", "Medium"} << "no board of side 1 is Medium";
    QTest::newRow("check: unknown grade")
        << QStringList{"check", kShipped, "--max-grade", "Hardest"}
        << "the grade must be Easy, Medium, Hard or Expert";
    QTest::newRow("check: --grade")
        << QStringList{"check", kShipped, "--grade", "Easy"} << "unknown option '--grade'";
}

void TestCaseReasoning::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = tool(args);
    QCOMPARE(run.status, 2);
    // A refused command writes nothing to standard output, so a script that reads it never takes a
    // message for data.
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestCaseReasoning::listGradesEveryCase()
{
    CaseFolder folder(IniLines(kGraded));
    // list only reports: its status is 0 even though Rows has no single solution, which check
    // would answer with 1.
    const Run run = tool({"list", folder.CaseFile()});
    QCOMPARE(run.status, 0);
    // Tabs separate the name, side, number of solutions, connectedness, title and grade. "2+"
    // stands for more than one solution.
    QCOMPARE(run.out, QStringLiteral("Easy\t4\t1\tconnected\te\tEasy\n"
                                     "Medium\t4\t1\tconnected\tm\tMedium\n"
                                     "Hard\t6\t1\tconnected\th\tHard\n"
                                     "Expert\t5\t1\tconnected\tx\tExpert\n"
                                     "Rows\t4\t2+\tconnected\tr\tno single solution\n"));
    const Run json = tool({"list", "--json", folder.CaseFile()});
    const QJsonArray cases = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(cases.size(), 5);
    // The array keeps the order of the file, so index 2 is Hard and index 4 is Rows.
    QCOMPARE(cases[2].toObject().value("grade").toString(), QStringLiteral("Hard"));
    QCOMPARE(cases[4].toObject().value("grade").toString(), QStringLiteral("no single solution"));
}

// Catches a board graded once for all its copies whose grade lands in another case's row: the
// copies lie apart, between cases of other grades.
void TestCaseReasoning::listGradesCopiesOfABoardAlike()
{
    const QStringList hard = kGraded.mid(8, 4);
    QStringList copy = hard;
    copy[0] = QStringLiteral("[Hard again]");
    CaseFolder folder(IniLines(hard + kGraded.mid(16, 4) + kGraded.mid(0, 4) + copy));
    const Run run = tool({"list", folder.CaseFile()});
    QCOMPARE(run.out, QStringLiteral("Hard\t6\t1\tconnected\th\tHard\n"
                                     "Rows\t4\t2+\tconnected\tr\tno single solution\n"
                                     "Easy\t4\t1\tconnected\te\tEasy\n"
                                     "Hard again\t6\t1\tconnected\th\tHard\n"));
    QCOMPARE(tool({"check", folder.CaseFile(), "--max-grade", "Medium"}).out,
             QStringLiteral("Hard: grade Hard, above Medium\nRows: more than one solution\n"
                            "Hard again: grade Hard, above Medium\n"));
}

void TestCaseReasoning::checkMaxGrade_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    const QString rows = QStringLiteral("Rows: more than one solution\n");
    QTest::newRow("none") << QStringList{} << 1 << rows;
    QTest::newRow("Expert") << QStringList{"--max-grade", "Expert"} << 1 << rows;
    QTest::newRow("medium, in small letters")
        << QStringList{"--max-grade", "medium"} << 1
        << "Hard: grade Hard, above Medium\nExpert: grade Expert, above Medium\n" + rows;
    QTest::newRow("Easy") << QStringList{"--max-grade", "Easy"} << 1
                          << "Medium: grade Medium, above Easy\nHard: grade Hard, above Easy\n"
                             "Expert: grade Expert, above Easy\n" +
                                 rows;
}

void TestCaseReasoning::checkMaxGrade()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, out);
    CaseFolder folder(IniLines(kGraded));
    const Run run = tool(QStringList{"check", folder.CaseFile()} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    // Only the status is compared. It would be 1 if a shipped case had no single solution, or
    // sections that are not connected.
    QCOMPARE(run.status, status);
    // Each shipped case stays within Expert and solvable by logic.
    QCOMPARE(tool({"check", kShipped, "--max-grade", "Expert"}).status, 0);
}

void TestCaseReasoning::generateGrade_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("grade");
    QTest::newRow("5 Easy") << 5 << 1 << "Easy";
    QTest::newRow("8 Hard") << 8 << 1 << "Hard";
    QTest::newRow("7 expert") << 7 << 1 << "expert";
    QTest::newRow("10 two stars Medium") << 10 << 2 << "Medium";
}

void TestCaseReasoning::generateGrade()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, grade);
    const QString side = QString::number(n);
    const QStringList stars = {QStringLiteral("--stars"), QString::number(k)};
    const Run printed =
        tool(QStringList{"generate", side, "--seed", "12", "--grade", grade} + stars);
    QCOMPARE(printed.status, 0);
    const QString named = grade.left(1).toUpper() + grade.mid(1);
    // Two stars a unit: the title names them, and list gives k after the grade.
    const QString title = QStringLiteral("Generated %1 x %1, %2%3, seed 12")
                              .arg(n)
                              .arg(k > 1 ? QStringLiteral("%1 stars, ").arg(k) : QString())
                              .arg(named);
    QVERIFY2(printed.out.contains(QStringLiteral("Title=%1\r\n").arg(title)),
             qPrintable(printed.out));
    // Stored, it lists with that grade; the same seed and grade give the same board.
    CaseFolder folder(QByteArray(""));
    const Run stored = tool(QStringList{"generate", side, "--seed", "12", "--grade", grade,
                                        "--name", "G", folder.CaseFile()} +
                            stars);
    QCOMPARE(stored.status, 0);
    QCOMPARE(tool({"list", folder.CaseFile()}).out,
             QStringLiteral("G\t%1\t1\tconnected\t%2\t%3%4\n")
                 .arg(n)
                 .arg(title, named, k > 1 ? QStringLiteral("\t%1").arg(k) : QString()));
    const QString cells = printed.out.mid(printed.out.indexOf(QStringLiteral("Cells=")));
    QVERIFY(QString::fromUtf8(folder.Read()).contains(cells));
}

QTEST_GUILESS_MAIN(TestCaseReasoning)
#include "tst_casereasoning.moc"
