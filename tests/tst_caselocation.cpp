// Where the case file lives: beside the executable where the user can write there, in the
// user's data folder for an installed or read-only copy (first made from the shipped cases),
// and the file named for the run with --cases, whatever its state.
#include "casestore/caselocation.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "inifile/filelock.h"
#include "toolkit/application.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The three contents differ in title and cells, so comparing bytes is enough to tell which file
// was chosen or copied. Lines end in CRLF, and the save test later expects its new section to
// follow these bytes directly.
const QByteArray kShipped = "[Default]\r\nTitle=Shipped\r\nStarcount=3\r\nCells=AABABBCCC\r\n";
const QByteArray kBeside = "[Default]\r\nTitle=Beside\r\nStarcount=3\r\nCells=CCCBBBAAA\r\n";
const QByteArray kOwn = "[Mine]\r\nTitle=Saved before\r\nStarcount=2\r\nCells=ABAB\r\n";

// A file that cannot be opened gives a null array, which compares equal to an empty one. A
// comparison alone therefore cannot tell a missing file from an empty one; where that matters, the
// test also asks whether the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so callers can write straight into a layout that does not
// exist yet. A failing QVERIFY returns from this helper only: the test is marked as failed, but
// its function goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The execute bits stay set because a folder needs them to be entered: files inside can still be
// read, but no entry can be added or removed.
constexpr QFileDevice::Permissions kReadOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kReadOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther;

// An install laid out as cmake --install lays it out: prefix/bin for the executable and the
// shipped cases in prefix/share/morvane, with a data folder of the user's own beside it.
class Install
{
  public:
    // Only the bin folder is made. The data folder is left out on purpose, so that a test can see
    // whether choosing a case file created it. XDG_DATA_HOME has to be set before the code under
    // test asks for the user's data folder.
    Install()
    {
        QDir().mkpath(Bin());
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
    }
    // The body runs before the members are destroyed, so the folders are writable again by the
    // time QTemporaryDir removes the tree. The data folder may not exist; setting its permissions
    // then simply fails, and the result is ignored.
    ~Install()
    {
        // Folders made read-only are opened again so that the temporary folder can go.
        for (const QString& dir : {Bin(), DataHome() + QStringLiteral("/Morvane")})
            QFile::setPermissions(dir, kReadOnlyFolder | QFileDevice::WriteOwner);
        qputenv("XDG_DATA_HOME", m_savedDataHome);
    }

    QString Bin() const { return m_dir.path() + QStringLiteral("/prefix/bin"); }
    QString Beside() const { return Bin() + QStringLiteral("/Morvane.ini"); }
    QString Original() const
    {
        return m_dir.path() + QStringLiteral("/prefix/share/morvane/Morvane.ini");
    }
    QString DataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    QString UserFile() const { return DataHome() + QStringLiteral("/Morvane/Morvane.ini"); }
    // Read-only by its permission bits, which the program honours even for root.
    bool MakeBinReadOnly() const { return QFile::setPermissions(Bin(), kReadOnlyFolder); }

  private:
    QTemporaryDir m_dir;
    // Initialised before the constructor's body runs, so it holds the value from before the
    // override.
    QByteArray m_savedDataHome = qgetenv("XDG_DATA_HOME");
};

} // namespace

// Tests the choice at two levels: first CaseFilePath alone on a laid-out install, then the whole
// form, which has to load from the chosen file and save back into it. An Install or CaseFolder is
// set up before the choice is made, and afterwards the files that were not chosen are compared
// with what was put there.
class TestCaseLocation : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test runs this after each test function and each data row, even a failed one, so an
    // executable name set by one test does not reach the next.
    void cleanup() { toolkit::SetExeNameForTesting(QString()); }

    void caseFileFollowsTheFolder_data();
    void caseFileFollowsTheFolder();
    void copyOfReadOnlyOriginalTakesSaves();

    void installedCopySavesIntoTheUserFile();
    void unwritableUserFileNamesItsPath_data();
    void unwritableUserFileNamesItsPath();

    void namedCaseFileRulesTheRun_data();
    void namedCaseFileRulesTheRun();
};

void TestCaseLocation::caseFileFollowsTheFolder_data()
{
    QTest::addColumn<QByteArray>("beside");     // null: no Morvane.ini beside the executable
    QTest::addColumn<QByteArray>("original");   // null: no installed original
    QTest::addColumn<bool>("writable");         // the executable's folder
    QTest::addColumn<QByteArray>("userBefore"); // the user's file from an earlier start
    QTest::addColumn<bool>("expectBeside");
    QTest::addColumn<QByteArray>("expectContents"); // null: the chosen file does not exist

    // A default-constructed array is null, which the test reads as "do not make this file". An
    // empty but non-null array would make an empty file instead.
    const QByteArray none;
    // clang-format off
    QTest::newRow("build tree or portable copy")
        << kBeside << none << true << none << true << kBeside;
    QTest::newRow("portable copy without a case file: the first save makes it")
        << none << none << true << none << true << none;
    // With both files present, the one beside the executable wins and the shipped one is not
    // copied.
    QTest::newRow("a case file beside an installed copy is the user's")
        << kBeside << kShipped << true << none << true << kBeside;
    // The folder is writable here, yet the user's file is chosen: an installed original with
    // nothing beside the executable is enough to decide it. Compare the portable copy without a
    // case file, where no original exists and the same writable folder is used.
    QTest::newRow("installed into a prefix of the user's own")
        << none << kShipped << true << none << false << kShipped;
    QTest::newRow("installed into a read-only prefix")
        << none << kShipped << false << none << false << kShipped;
    QTest::newRow("later starts keep the user's own file")
        << none << kShipped << false << kOwn << false << kOwn;
    // With no installed original, the file beside the executable serves as the source of the
    // user's copy.
    QTest::newRow("read-only portable copy starts from the file beside it")
        << kBeside << none << false << none << false << kBeside;
    // There is nothing to copy, so the path names the user's file without making it.
    QTest::newRow("read-only copy without any cases starts empty")
        << none << none << false << none << false << none;
    // clang-format on
}

void TestCaseLocation::caseFileFollowsTheFolder()
{
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, original);
    QFETCH(bool, writable);
    QFETCH(QByteArray, userBefore);
    QFETCH(bool, expectBeside);
    QFETCH(QByteArray, expectContents);

    Install install;
    if (!beside.isNull())
        writeAll(install.Beside(), beside);
    if (!original.isNull())
        writeAll(install.Original(), original);
    if (!userBefore.isNull())
        writeAll(install.UserFile(), userBefore);
    if (!writable)
        QVERIFY(install.MakeBinReadOnly());

    const QString chosen = casestore::CaseFilePath(install.Bin());

    QCOMPARE(chosen, expectBeside ? install.Beside() : install.UserFile());
    QCOMPARE(QFileInfo::exists(chosen), !expectContents.isNull());
    QCOMPARE(readAll(chosen), expectContents);
    // Neither the shipped cases nor the folder beside the executable are ever written.
    QCOMPARE(readAll(install.Original()), original);
    QCOMPARE(readAll(install.Beside()), beside);
    QCOMPARE(QDir(install.Bin()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             beside.isNull() ? QStringList() : QStringList{"Morvane.ini"});
    if (expectBeside)
        QVERIFY(!QFileInfo::exists(install.DataHome()));
    else // no temporary file is left behind
        QCOMPARE(QDir(install.DataHome() + QStringLiteral("/Morvane"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 expectContents.isNull() ? QStringList() : QStringList{"Morvane.ini"});
}

// An original installed read-only must not make the user's copy read-only too.
void TestCaseLocation::copyOfReadOnlyOriginalTakesSaves()
{
    Install install;
    writeAll(install.Original(), kShipped);
    QVERIFY(QFile::setPermissions(install.Original(), kReadOnlyFile));

    const QString chosen = casestore::CaseFilePath(install.Bin());

    QCOMPARE(chosen, install.UserFile());
    QVERIFY(QFileInfo(chosen).permissions().testFlag(QFileDevice::WriteOwner));
    QVERIFY(QFileInfo(chosen).isWritable());
}

void TestCaseLocation::installedCopySavesIntoTheUserFile()
{
    Install install;
    writeAll(install.Original(), kShipped);
    QVERIFY(install.MakeBinReadOnly());
    // Set before the form is built, because the form already has its case file and first case when
    // the next lines read them.
    toolkit::SetExeNameForTesting(install.Bin() + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QCOMPARE(p.CaseFile(), install.UserFile());
    QCOMPARE(p.CaseTitle(), QStringLiteral("Shipped"));
    QCOMPARE(p.Letters(), QStringLiteral("AABABBCCC"));

    p.CaseName() = QStringLiteral("Mine");
    p.CaseTitle() = QStringLiteral("My own");
    p.SaveCase();

    QCOMPARE(dialogs.shown.size(), 0);
    // Only the name and title were changed, so the new section repeats the size and cells of the
    // loaded case and follows the old bytes unchanged.
    QCOMPARE(readAll(install.UserFile()),
             kShipped + "[Mine]\r\nTitle=My own\r\nStarcount=3\r\nCells=AABABBCCC\r\n");
    QCOMPARE(readAll(install.Original()), kShipped);
    QCOMPARE(form.CaseInBox->count(), 2);
}

void TestCaseLocation::unwritableUserFileNamesItsPath_data()
{
    QTest::addColumn<bool>("dataHomeIsAFile");
    QTest::newRow("the data folder cannot be made") << true;
    QTest::newRow("the user's file is read-only") << false;
}

void TestCaseLocation::unwritableUserFileNamesItsPath()
{
    QFETCH(bool, dataHomeIsAFile);
    Install install;
    writeAll(install.Original(), kShipped);
    QVERIFY(install.MakeBinReadOnly());
    if (dataHomeIsAFile) {
        writeAll(install.DataHome(), "not a folder");
    } else {
        writeAll(install.UserFile(), kOwn);
        QVERIFY(QFile::setPermissions(install.UserFile(), kReadOnlyFile));
    }
    toolkit::SetExeNameForTesting(install.Bin() + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QCOMPARE(p.CaseFile(), install.UserFile());
    // Without its copy the board starts empty, as with a missing case file.
    QCOMPARE(form.CaseInBox->count(), dataHomeIsAFile ? 0 : 1);
    const QString bar = form.MsgBar->Caption();

    dialogs.Ok();
    toolkit::RunHandler([&p] { p.SaveCase(); });

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, toolkit::BoxKind::Error);
    const QString why =
        dataHomeIsAFile
            ? QStringLiteral("The folder %1 does not exist.").arg(install.DataHome() + "/Morvane")
            : inifile::SystemReason(EACCES) + QStringLiteral(" The file is read-only.");
    QCOMPARE(dialogs.shown[0].text,
             QStringLiteral("Unable to write to ") + install.UserFile() + u'\n' + why);
    QCOMPARE(form.MsgBar->Caption(), bar);
    QCOMPARE(readAll(install.Original()), kShipped);
    QCOMPARE(readAll(install.Beside()), QByteArray());
}

void TestCaseLocation::namedCaseFileRulesTheRun_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("missing: the board starts empty, the first save makes it") << "missing";
    QTest::newRow("damaged: what can be read is loaded") << "damaged";
    QTest::newRow("read-only: the save names the file") << "read-only";
    QTest::newRow("relative: taken from the working folder") << "relative";
}

void TestCaseLocation::namedCaseFileRulesTheRun()
{
    QFETCH(QString, state);
    // The usual case file is there and writable; the run must not touch it.
    CaseFolder folder(kBeside);
    QTemporaryDir other;
    const QString named = other.path() + QStringLiteral("/cases.ini");
    const QString savedCurrent = QDir::currentPath();
    QString argument = named;
    if (state == QLatin1String("damaged"))
        // Damaged, but no UTF-16 byte-order mark, which would make it no case file at all.
        writeAll(named, QByteArray("\xff\xfd") + QByteArray(1, '\0') +
                            "garbage\r\n[Default]\r\nTitle=Half read\r\nStarcount=3\r\n"
                            "Cells=CAB\r\n\x01\x02[Tail");
    else if (state != QLatin1String("missing"))
        writeAll(named, kShipped);
    if (state == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(named, kReadOnlyFile));
    if (state == QLatin1String("relative")) {
        QVERIFY(QDir::setCurrent(other.path()));
        argument = QStringLiteral("cases.ini");
    }

    FakeDialogs dialogs;
    Tflist form(nullptr, argument);
    QDir::setCurrent(savedCurrent);
    TflistProbe p(form);
    QCOMPARE(p.CaseFile(), named);

    if (state == QLatin1String("missing")) {
        QCOMPARE(p.CaseTitle(), QStringLiteral("Unnamed"));
        QCOMPARE(p.StarCount(), 6);
        QCOMPARE(form.CaseInBox->count(), 0);
    } else if (state == QLatin1String("damaged")) {
        QCOMPARE(p.CaseTitle(), QStringLiteral("Half read"));
        QCOMPARE(p.Letters(), QStringLiteral("CAB      "));
    } else {
        QCOMPARE(p.CaseTitle(), QStringLiteral("Shipped"));
    }

    const QByteArray before = readAll(named);
    p.CaseName() = QStringLiteral("Mine");
    p.CaseTitle() = QStringLiteral("My own");
    if (state == QLatin1String("read-only"))
        dialogs.Ok();
    toolkit::RunHandler([&p] { p.SaveCase(); });

    if (state == QLatin1String("read-only")) {
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Unable to write to ") + named +
                                              u'\n' + inifile::SystemReason(EACCES) +
                                              QStringLiteral(" The file is read-only.")});
        QCOMPARE(readAll(named), before);
    } else {
        QCOMPARE(dialogs.shown.size(), 0);
        QVERIFY(readAll(named).startsWith(before));
        QVERIFY(readAll(named).contains("[Mine]\r\nTitle=My own\r\n"));
    }
    QCOMPARE(folder.Read(), kBeside);
}

MORVANE_TEST_MAIN(TestCaseLocation)

#include "tst_caselocation.moc"
