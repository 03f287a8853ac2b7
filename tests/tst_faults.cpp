// Nothing is lost whatever the disk does: failed saves leave the old case file byte for byte
// and the board as it was, a save killed half-way leaves no trace, and two windows saving
// into one case file keep both cases.
#include "app/u_morvane.h"
#include "inifile/filelock.h"
#include "inifile/inifile.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/probe.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kCaseFile =
    "[Default]\r\nTitle=Three in a row\r\nStarcount=3\r\nCells=AABABBCCC\r\n"
    "[Other]\r\nTitle=Another\r\nStarcount=4\r\nCells=AAAABBBBCCCCDDDD\r\n";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool isRoot()
{
    return geteuid() == 0;
}

// A small file system of its own mounted on a folder, for faults that permission bits cannot
// cause for root: a read-only folder, a full disk. Unmounted when it goes.
class Mount
{
  public:
    bool Make(const QString& dir, const QString& size)
    {
        m_dir = dir;
        m_mounted = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir});
        return m_mounted;
    }
    bool ReadOnly()
    {
        return run(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir});
    }
    ~Mount()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir});
    }

  private:
    QString m_dir;
    bool m_mounted = false;
};

// Fills what a small disk has left with `filler`, which must not be open yet.
bool fillDisk(QFile& filler)
{
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

// A folder as the executable's with kCaseFile in it, and a window on that file.
struct WindowOnFile
{
    QTemporaryDir dir;
    QString caseFile = dir.path() + QStringLiteral("/Morvane.ini");
    bool ready = writeAll(caseFile, kCaseFile) &&
                 (toolkit::SetExeNameForTesting(dir.path() + QStringLiteral("/Morvane")), true);
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p{form};
};

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

  private slots:
    void cleanup() { toolkit::SetExeNameForTesting(QString()); }

    void failedSaveLosesNothing_data();
    void failedSaveLosesNothing();
    void killedSaveLeavesTheOldFile();
    void strayTemporaryFileIsNeitherReadNorInTheWay();
    void twoWindowsSavingIntoOneFileKeepBothCases();
    void twoWindowsSavingAtOnceKeepBothCases();
    void saveThatCannotGetTheLockIsRefused();
    void refusedSaveAsLeavesAnUnsavedBoard_data();
    void refusedSaveAsLeavesAnUnsavedBoard();
    void saveByRootKeepsTheFilesOwner();
};

void TestFaults::failedSaveLosesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("read-only case file") << "read-only case file";
    QTest::newRow("a folder in place of the case file") << "folder in place";
    QTest::newRow("the folder gone") << "folder gone";
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("no free inodes") << "no inodes";
    // The owner's write bit rules, even for root, whom the system would let write.
    QTest::newRow("folder without its owner's write permission") << "folder 555";
    // The same for the folder at a link's end, where the save really writes.
    QTest::newRow("link to a case file in such a folder") << "link into 555";
    QTest::newRow("dangling link into such a folder") << "dangling into 555";
}

void TestFaults::failedSaveLosesNothing()
{
    QFETCH(QString, fault);
    QTemporaryDir top;
    const QString dir = top.path() + QStringLiteral("/app");
    QVERIFY(QDir().mkdir(dir));
    const QString caseFile = dir + QStringLiteral("/Morvane.ini");
    Mount mount;

    const bool inodes = fault == QLatin1String("no inodes");
    if (fault == QLatin1String("read-only folder") || fault == QLatin1String("full disk") ||
        inodes) {
        if (isRoot() &&
            !mount.Make(dir, inodes ? QStringLiteral("64k,nr_inodes=8") : QStringLiteral("64k")))
            QSKIP("mounting a small tmpfs failed; the fault cannot be made here");
        if (!isRoot() && fault != QLatin1String("read-only folder"))
            QSKIP("a full disk needs a tmpfs of its own, which only root can mount");
    }
    // Where a link at the case file leads.
    const QString linked = top.path() + QStringLiteral("/linked");
    const bool throughLink = fault.endsWith(QLatin1String("into 555"));
    if (throughLink) {
        QVERIFY(QDir().mkdir(linked));
        QVERIFY(QFile::link(linked + QStringLiteral("/Morvane.ini"), caseFile));
    }
    if (fault == QLatin1String("folder in place"))
        QVERIFY(QDir().mkdir(caseFile));
    else if (fault != QLatin1String("dangling into 555"))
        QVERIFY(writeAll(caseFile, kCaseFile));

    toolkit::SetExeNameForTesting(dir + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("CABABBCCA"));
    p.Modified() = true;

    if (fault == QLatin1String("read-only folder")) {
        if (isRoot())
            QVERIFY(mount.ReadOnly());
        else
            QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (fault == QLatin1String("read-only case file")) {
        QVERIFY(QFile::setPermissions(caseFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else if (fault == QLatin1String("folder gone")) {
        QVERIFY(QDir(dir).removeRecursively());
    } else if (fault == QLatin1String("full disk")) {
        QFile filler(dir + QStringLiteral("/filler"));
        QVERIFY(fillDisk(filler));
    } else if (inodes) {
        // Take every inode that is left.
        for (int i = 0; writeAll(dir + QStringLiteral("/f%1").arg(i), QByteArray()); ++i) {
        }
    } else if (fault == QLatin1String("folder 555") || throughLink) {
        QVERIFY(QFile::setPermissions(throughLink ? linked : dir,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    // The system's reason, on the message's second line.
    const QString readOnlyFolder =
        inifile::SystemReason(EACCES) + QStringLiteral(" The folder %1 is read-only.").arg(dir);
    const QMap<QString, QString> reasons = {
        {"read-only folder", isRoot() ? inifile::SystemReason(EROFS) : readOnlyFolder},
        {"read-only case file", inifile::SystemReason(EACCES) + " The file is read-only."},
        {"folder in place", inifile::SystemReason(EISDIR)},
        {"folder gone", QStringLiteral("The folder %1 does not exist.").arg(dir)},
        {"full disk", inifile::SystemReason(ENOSPC)},
        {"no inodes", inifile::SystemReason(ENOSPC)},
        {"folder 555", readOnlyFolder},
        {"link into 555", inifile::SystemReason(EACCES) +
                              QStringLiteral(" The folder %1 is read-only.").arg(linked)},
    };

    const QByteArray before = readAll(caseFile);
    const QStringList linkedBefore = QDir(linked).entryList(QDir::Files | QDir::Hidden);
    const QString caseLabel = form.CaseLbl->Caption();
    const QString titleLabel = form.TitleLbl->Caption();
    const QString bar = form.MsgBar->Caption();
    const QStringList items = [&] {
        QStringList names;
        for (int i = 0; i < form.CaseInBox->count(); ++i)
            names << form.CaseInBox->itemText(i);
        return names;
    }();
    const int selected = form.CaseInBox->currentIndex();

    // Cancel in both input boxes: the save runs under the current name and title.
    dialogs.Answer(toolkit::ModalResult::mrCancel).Answer(toolkit::ModalResult::mrCancel).Ok();
    form.SaveBtn->click();

    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown.last().kind, toolkit::BoxKind::Error);
    QCOMPARE(dialogs.shown.last().text, QStringLiteral("Unable to write to ") +
                                            QFileInfo(caseFile).absoluteFilePath() + u'\n' +
                                            reasons.value(throughLink ? "link into 555" : fault));
    QCOMPARE(readAll(caseFile), before);
    if (fault == QLatin1String("folder gone"))
        QVERIFY(!QFileInfo::exists(dir));
    if (fault == QLatin1String("folder in place"))
        QVERIFY(QFileInfo(caseFile).isDir());
    QCOMPARE(p.Letters(), QStringLiteral("CABABBCCA"));
    QVERIFY(p.Modified());
    QCOMPARE(form.CaseLbl->Caption(), caseLabel);
    QCOMPARE(form.TitleLbl->Caption(), titleLabel);
    QCOMPARE(form.MsgBar->Caption(), bar);
    QCOMPARE(form.CaseInBox->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(form.CaseInBox->itemText(i), items.at(i));
    QCOMPARE(form.CaseInBox->currentIndex(), selected);
    // Only the case file and what the fault put there: no temporary file is left behind.
    if (QFileInfo::exists(dir)) {
        const QStringList left =
            QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : left)
            QVERIFY2(name == QLatin1String("Morvane.ini") || name == QLatin1String("filler") ||
                         (inodes && name.startsWith(u'f')),
                     qPrintable(name));
    }
    if (throughLink) {
        QVERIFY(QFileInfo(caseFile).isSymLink());
        QCOMPARE(QDir(linked).entryList(QDir::Files | QDir::Hidden), linkedBefore);
    }
    for (const QString& folder : {dir, linked})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}

// The child half of killedSaveLeavesTheOldFile: a save that dies between writing the new
// contents and putting them in place.
static int killedSave(const QString& dir)
{
    toolkit::SetExeNameForTesting(dir + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("CCCBBBAAA"));
    p.Modified() = true;
    inifile::IniFile::SetBeforeReplaceForTesting([] { ::raise(SIGKILL); });
    p.SaveCase();
    return 0; // not reached
}

// The child half of twoWindowsSavingAtOnceKeepBothCases: the second window's save, which says
// on standard output when it finds the lock taken.
static int secondWindowSave(const QString& dir)
{
    toolkit::SetExeNameForTesting(dir + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("CBACBACBA"));
    p.CaseName() = QStringLiteral("Beta");
    p.CaseTitle() = QStringLiteral("Second window");
    bool told = false;
    inifile::FileLock::SetBusyForTesting([&told] {
        if (!told)
            std::fputs("busy\n", stdout);
        std::fflush(stdout);
        told = true;
    });
    try {
        p.SaveCase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}

void TestFaults::killedSaveLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString caseFile = dir.path() + QStringLiteral("/Morvane.ini");
    QVERIFY(writeAll(caseFile, kCaseFile));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--killed-save"), dir.path()});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readAll(caseFile), kCaseFile);
    // It died holding the save's lock, which the kernel has let go of: the next save must not
    // wait for it (it would wait the whole minute allowed below, and be refused).

    // Whatever the dead save left in the folder is no case file, and the next save goes through.
    toolkit::SetExeNameForTesting(dir.path() + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    QCOMPARE(form.CaseInBox->count(), 2);
    TflistProbe p(form);
    p.SetBoard(QStringLiteral("CCCBBBAAA"));
    inifile::FileLock::SetTimeoutForTesting(std::chrono::milliseconds(60000));
    p.SaveCase();
    inifile::FileLock::SetTimeoutForTesting({});
    QVERIFY(readAll(caseFile).contains("Cells=CCCBBBAAA\r\n"));
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestFaults::strayTemporaryFileIsNeitherReadNorInTheWay()
{
    QTemporaryDir dir;
    const QString caseFile = dir.path() + QStringLiteral("/Morvane.ini");
    QVERIFY(writeAll(caseFile, kCaseFile));
    // What a save killed by an older system could leave: a half-written copy beside the file.
    const QString stray = caseFile + QStringLiteral(".Xq3zPd");
    const QByteArray strayBytes = "[Stray]\r\nTitle=half writ";
    QVERIFY(writeAll(stray, strayBytes));

    toolkit::SetExeNameForTesting(dir.path() + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    QCOMPARE(form.CaseInBox->count(), 2);
    QCOMPARE(form.CaseInBox->itemText(0), QStringLiteral("Default"));
    QCOMPARE(form.CaseInBox->itemText(1), QStringLiteral("Other"));

    p.SetBoard(QStringLiteral("BBBAAACCC"));
    p.SaveCase();
    QCOMPARE(dialogs.shown.size(), 0);
    QVERIFY(readAll(caseFile).contains("Cells=BBBAAACCC\r\n"));
    QVERIFY(!readAll(caseFile).contains("Stray"));
    QCOMPARE(readAll(stray), strayBytes);
}

void TestFaults::twoWindowsSavingIntoOneFileKeepBothCases()
{
    QTemporaryDir dir;
    const QString caseFile = dir.path() + QStringLiteral("/Morvane.ini");
    QVERIFY(writeAll(caseFile, kCaseFile));
    toolkit::SetExeNameForTesting(dir.path() + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist first;
    Tflist second;
    TflistProbe p1(first);
    TflistProbe p2(second);

    // Each window saves a case of its own, one after the other; each save reads the file afresh.
    p1.SetBoard(QStringLiteral("ABCABCABC"));
    dialogs.AnswerText(QStringLiteral("Alpha")).AnswerText(QStringLiteral("First window"));
    first.SaveBtn->click();
    p2.SetBoard(QStringLiteral("CBACBACBA"));
    dialogs.AnswerText(QStringLiteral("Beta")).AnswerText(QStringLiteral("Second window"));
    second.SaveBtn->click();
    QCOMPARE(dialogs.Pending(), 0);

    QCOMPARE(readAll(caseFile),
             kCaseFile + "[Alpha]\r\nTitle=First window\r\nStarcount=3\r\nCells=ABCABCABC\r\n"
                         "[Beta]\r\nTitle=Second window\r\nStarcount=3\r\nCells=CBACBACBA\r\n");
    // The first window sees the second one's case at its next look into the file.
    p1.LoadCase(QStringLiteral("Beta"));
    QCOMPARE(p1.Letters(), QStringLiteral("CBACBACBA"));
    QCOMPARE(first.CaseInBox->count(), 3);
    p1.LoadCaseList();
    QCOMPARE(first.CaseInBox->count(), 4);
}

// Two windows on one file whose saves overlap: the second reads the file while the first has
// written its new copy and not yet put it in place. Each read the file before the other's
// rename, so the second rename dropped the first window's case. The first window's save stops
// before its rename until the second one (another process) waits for the lock, or has done.
void TestFaults::twoWindowsSavingAtOnceKeepBothCases()
{
    WindowOnFile first;
    QVERIFY(first.ready);
    TflistProbe& p = first.p;
    const QString& caseFile = first.caseFile;
    p.SetBoard(QStringLiteral("ABCABCABC"));
    p.CaseName() = QStringLiteral("Alpha");
    p.CaseTitle() = QStringLiteral("First window");

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bool overlapped = false;
    inifile::IniFile::SetBeforeReplaceForTesting([&] {
        second.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--second-window"), first.dir.path()});
        // Either the second save waits for this one, or (without a lock) it has gone through.
        while (second.state() != QProcess::NotRunning && !second.canReadLine())
            second.waitForReadyRead(100);
        overlapped = second.readLine() == "busy\n";
    });
    inifile::FileLock::SetTimeoutForTesting(std::chrono::milliseconds(60000));
    p.SaveCase();
    inifile::IniFile::SetBeforeReplaceForTesting(nullptr);
    QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(60000));
    inifile::FileLock::SetTimeoutForTesting({});
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(overlapped);

    QCOMPARE(readAll(caseFile),
             kCaseFile + "[Alpha]\r\nTitle=First window\r\nStarcount=3\r\nCells=ABCABCABC\r\n"
                         "[Beta]\r\nTitle=Second window\r\nStarcount=3\r\nCells=CBACBACBA\r\n");
    QCOMPARE(QDir(first.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Morvane.ini"});
}

// While another program holds the lock, a save waits a few seconds, then is refused with the
// reason; nothing is stored and the board keeps its changes for the next try.
void TestFaults::saveThatCannotGetTheLockIsRefused()
{
    WindowOnFile w;
    QVERIFY(w.ready);
    TflistProbe& p = w.p;
    FakeDialogs& dialogs = w.dialogs;
    const QString& caseFile = w.caseFile;
    p.SetBoard(QStringLiteral("CABABBCCA"));
    p.Modified() = true;
    int waits = 0;
    inifile::FileLock::SetBusyForTesting([&waits] { ++waits; });
    inifile::FileLock::SetTimeoutForTesting(std::chrono::milliseconds(20));
    {
        const inifile::FileLock other(caseFile); // another program's save
        QVERIFY(other.Held());
        dialogs.Ok();
        toolkit::RunHandler([&p] { p.SaveCase(); });
    }
    inifile::FileLock::SetBusyForTesting(nullptr);
    inifile::FileLock::SetTimeoutForTesting({});
    QVERIFY(waits > 0);
    QCOMPARE(dialogs.Texts(), QStringList{"Unable to write to " + caseFile +
                                          "\nAnother program is writing the file; nothing was "
                                          "saved. Try again in a moment."});
    QCOMPARE(readAll(caseFile), kCaseFile);
    QVERIFY(p.Modified());
    QCOMPARE(p.Letters(), QStringLiteral("CABABBCCA"));

    p.SaveCase(); // the lock is free again
    QVERIFY(readAll(caseFile).contains("Cells=CABABBCCA\r\n"));
}

void TestFaults::refusedSaveAsLeavesAnUnsavedBoard_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("lock held") << "lock";
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("case file without its owner's write permission") << "permission";
}

// A Save As under a new name that is refused leaves the window on that name, which the file
// does not hold: "Clear Stars" loaded it as the reading defaults, an empty "Unnamed" board, and
// the painted board was gone. Now the board is unsaved as a new one is: "Clear Stars" takes
// only its stars and crosses, Ctrl+Z brings them back, a load still offers the save, and the
// next Save As proposes the entered name and title and stores the board.
void TestFaults::refusedSaveAsLeavesAnUnsavedBoard()
{
    QFETCH(QString, fault);
    QTemporaryDir top;
    const QString dir = top.path() + QStringLiteral("/app");
    QVERIFY(QDir().mkdir(dir));
    const QString caseFile = dir + QStringLiteral("/Morvane.ini");
    Mount mount;
    if (fault == QLatin1String("full disk")) {
        if (!isRoot())
            QSKIP("a full disk needs a tmpfs of its own, which only root can mount");
        if (!mount.Make(dir, QStringLiteral("64k")))
            QSKIP("mounting a small tmpfs failed; the fault cannot be made here");
    }
    QVERIFY(writeAll(caseFile, kCaseFile));
    toolkit::SetExeNameForTesting(dir + QStringLiteral("/Morvane"));
    FakeDialogs dialogs;
    Tflist form;
    TflistProbe p(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    p.SetBoard(QStringLiteral("CABABBCCA"));
    p.Modified() = true;
    QTest::mouseClick(form.StringGrid2, Qt::RightButton, {}, p.CellCentre(0, 1));
    QTest::mouseClick(form.StringGrid2, Qt::MiddleButton, {}, p.CellCentre(2, 2));
    const QStringList stars = p.Stars();
    const QStringList crosses = p.Crosses();
    QCOMPARE(stars, QStringList{"0,1"});
    QCOMPARE(crosses, QStringList{"2,2"});
    const QString caseLine =
        form.CaseLbl->Caption() + QStringLiteral("     ") + form.TitleLbl->Caption();

    // The fault, and what lifts it again for the save at the end.
    std::unique_ptr<inifile::FileLock> other;
    QFile filler(dir + QStringLiteral("/filler"));
    if (fault == QLatin1String("lock")) {
        inifile::FileLock::SetTimeoutForTesting(std::chrono::milliseconds(20));
        other = std::make_unique<inifile::FileLock>(caseFile); // another program's save
        QVERIFY(other->Held());
    } else if (fault == QLatin1String("full disk")) {
        QVERIFY(fillDisk(filler));
    } else {
        QVERIFY(QFile::setPermissions(caseFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    const auto lift = [&] {
        other.reset();
        inifile::FileLock::SetTimeoutForTesting({});
        filler.close(); // its last buffered block finds no room; removing it makes room
        QFile::remove(filler.fileName());
        QFile::setPermissions(caseFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const auto lifted = qScopeGuard(lift);

    dialogs.AnswerText(QStringLiteral("Mine")).AnswerText(QStringLiteral("My own")).Ok();
    form.SaveBtn->click();
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown[2].kind, toolkit::BoxKind::Error);
    QVERIFY(dialogs.shown[2].text.startsWith(QStringLiteral("Unable to write to ")));
    QCOMPARE(readAll(caseFile), kCaseFile);

    // "Clear Stars": nothing to load, nothing asked; the board, its name and title stay.
    form.ResettBtn->click();
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(p.Letters(), QStringLiteral("CABABBCCA"));
    QCOMPARE(p.Stars(), QStringList());
    QCOMPARE(p.Crosses(), QStringList());
    QCOMPARE(p.CaseName(), QStringLiteral("Mine"));
    QCOMPARE(p.CaseTitle(), QStringLiteral("My own"));
    QCOMPARE(p.StarCount(), 3);
    QVERIFY(p.Modified());
    QCOMPARE(form.MsgBar->Caption(), caseLine);
    QTest::keyClick(form.StringGrid2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Stars(), stars);
    QCOMPARE(p.Crosses(), crosses);

    // A load still offers the save first; Cancel keeps the board.
    dialogs.Answer(toolkit::ModalResult::mrCancel);
    p.LoadCase(QStringLiteral("Other"));
    QCOMPARE(dialogs.shown.size(), 4);
    QCOMPARE(dialogs.shown[3].text, QStringLiteral("Save current case first?"));
    QCOMPARE(p.Letters(), QStringLiteral("CABABBCCA"));

    // Once the fault is gone, Save As proposes the entered name and title and stores the board.
    lift();
    dialogs.Answer(toolkit::ModalResult::mrCancel).Answer(toolkit::ModalResult::mrCancel);
    form.SaveBtn->click();
    QCOMPARE(dialogs.shown.size(), 6);
    QCOMPARE(dialogs.shown[4].defaultAnswer, QStringLiteral("Mine"));
    QCOMPARE(dialogs.shown[5].defaultAnswer, QStringLiteral("My own"));
    QCOMPARE(readAll(caseFile),
             kCaseFile + "[Mine]\r\nTitle=My own\r\nStarcount=3\r\nCells=CABABBCCA\r\n");
    QVERIFY(!p.Modified());
    QCOMPARE(form.CaseLbl->Caption(), QStringLiteral("Mine"));
}

// A save by root gives the new file the old one's owner and group: the file stays its user's,
// who can go on saving into it.
void TestFaults::saveByRootKeepsTheFilesOwner()
{
    if (!isRoot())
        QSKIP("only root can give a file to another user");
    WindowOnFile w;
    QVERIFY(w.ready);
    const QString& caseFile = w.caseFile;
    constexpr uid_t kUser = 65534; // nobody
    constexpr gid_t kGroup = 65534;
    QCOMPARE(::chown(QFile::encodeName(caseFile).constData(), kUser, kGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(caseFile).constData(), 0640), 0);
    TflistProbe& p = w.p;
    p.SetBoard(QStringLiteral("CABABBCCA"));
    p.SaveCase();
    QVERIFY(readAll(caseFile).contains("Cells=CABABBCCA\r\n"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(caseFile).constData(), &st), 0);
    QCOMPARE(st.st_uid, kUser);
    QCOMPARE(st.st_gid, kGroup);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

int main(int argc, char* argv[])
{
    toolkit::PrepareApplication();
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--killed-save")
        return killedSave(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--second-window")
        return secondWindowSave(QString::fromLocal8Bit(argv[2]));
    TestFaults tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_faults.moc"
