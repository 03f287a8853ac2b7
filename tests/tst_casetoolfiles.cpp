// morvane-cases on the case file as a whole: saves that overlap keep every case, every section
// counts (not only those the window's list holds), files that are no case files and arguments
// that are no text are refused with the file left byte for byte, and root keeps the owner's rules.
#include "tests/support/casetoolrun.h"
#include "testsupport/casefolder.h"

#include "inifile/filelock.h"
#include "inifile/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tool run from a shell with its arguments as bytes, so that an argument may be bytes that
// are no UTF-8, as a script can give them. "FILE" stands for `file`.
Run toolFromShell(const QList<QByteArray>& args, const QString& file = QString(),
                  const QString& stdoutFile = QString())
{
    QByteArray line = "exec \"$0\"";
    for (const QByteArray& arg : args) {
        const QByteArray bytes = arg == "FILE" ? QFile::encodeName(file) : arg;
        line += " $'";
        for (const char c : bytes)
            line += "\\x" +
                    QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        line += '\'';
    }
    QProcess process;
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromLatin1(line),
                                           QStringLiteral(MORVANE_CASES_PATH)});
    return Finished(process);
}

const QByteArray kCases = "[Single]\r\nTitle=One solution\r\nStarcount=5\r\n"
                          "Cells=AABBBAABBBCABBBCEDDDCEEDD\r\n"
                          "[Rows]\r\nTitle=Rows\r\nStarcount=4\r\nCells=ABCDABCDABCDABCD\r\n";

QByteArray encoded(const char* encoding, bool mark)
{
    QStringEncoder to(encoding,
                      mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return to(QString::fromUtf8(kCases));
}

// A file of `count` one-cell cases named C0000 ..., whose names pass the window's list buffer,
// and after them a case of two solutions.
QByteArray manyCases(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "[C" + QByteArray::number(i).rightJustified(4, '0') +
                 "]\r\nTitle=One\r\nStarcount=1\r\nCells=A\r\n";
    return bytes + "[Broken]\r\nTitle=Two solutions\r\nStarcount=4\r\nCells=ABCDABCDABCDABCD\r\n";
}

} // namespace

class TestCaseToolFiles : public QObject
{
    Q_OBJECT

  private slots:
    void twoToolsAppendingAtOnceKeepEveryCase();
    void casesPastTheListBufferCount();
    void refusalsLeaveTheFile_data();
    void refusalsLeaveTheFile();
    void listEscapesTabsAndLineBreaks();
    void savedCaseIsNoFailureWhenTheOutputFails();
    void generateKeepsTheFilesLineEnds();
    void rootKeepsTheOwnersRules();
    void linksLeadToTheFolderTheToolWrites_data();
    void linksLeadToTheFolderTheToolWrites();
};

// Two loops of 200 generates into one file at once: without a lock between the read and the
// rename, about a third of the cases were lost, every command exiting 0.
void TestCaseToolFiles::twoToolsAppendingAtOnceKeepEveryCase()
{
    CaseFolder folder(kCases.left(kCases.indexOf("[Rows]")));
    const auto loop = [&](const char* prefix) {
        auto* process = new QProcess(this);
        process->start(QStringLiteral("bash"),
                       {QStringLiteral("-c"),
                        QStringLiteral("for i in $(seq 1 200); do \"$0\" generate 4 --seed $i "
                                       "--name %1$i \"$1\" >/dev/null || exit 1; done")
                            .arg(QLatin1String(prefix)),
                        QStringLiteral(MORVANE_CASES_PATH), folder.CaseFile()});
        return process;
    };
    QProcess* first = loop("A");
    QProcess* second = loop("B");
    for (QProcess* process : {first, second}) {
        QVERIFY(process->waitForFinished(240000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }
    const Run listed = toolFromShell({"list", "FILE"}, folder.CaseFile());
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out.count(u'\n'), 401);
    for (int i = 1; i <= 200; ++i)
        for (const char* prefix : {"A", "B"})
            QVERIFY(listed.out.contains(QStringLiteral("\n%1%2\t4\t").arg(prefix).arg(i)));
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Morvane.ini"});
}

// The names of 3,000 cases pass the window's 16,384-character list: generate replaced the case
// of a name it did not see, check passed a broken case past the buffer, and solve found no case.
void TestCaseToolFiles::casesPastTheListBufferCount()
{
    const QByteArray before = manyCases(3000);
    CaseFolder folder(before);
    inifile::IniFile ini(folder.CaseFile());
    QStringList listed;
    ini.ReadSections(listed);
    QVERIFY(!listed.contains(QStringLiteral("C2999"))); // the window's list cannot show it

    const Run generated =
        toolFromShell({"generate", "6", "--name", "c2999", "FILE"}, folder.CaseFile());
    QCOMPARE(generated.status, 2);
    QVERIFY2(generated.err.contains("a case named \"C2999\" is already there"),
             qPrintable(generated.err));
    QCOMPARE(folder.Read(), before);

    const Run checked = toolFromShell({"check", "FILE"}, folder.CaseFile());
    QCOMPARE(checked.status, 1);
    QCOMPARE(
        checked.out,
        QStringLiteral("Broken: no solution\n").replace("no solution", "more than one solution"));
    const Run solved = toolFromShell({"solve", "FILE", "Broken"}, folder.CaseFile());
    QCOMPARE(solved.status, 0);
    QVERIFY(solved.out.endsWith(" 2 solutions found\n"));
    const Run all = toolFromShell({"list", "FILE"}, folder.CaseFile());
    QCOMPARE(all.status, 0);
    QCOMPARE(all.out.count(u'\n'), 3001);
    QCOMPARE(all.err, QStringLiteral("morvane-cases: the window's case list shows the first %1 of "
                                     "these 3001 cases; the names of the others do not fit "
                                     "into it\n")
                          .arg(listed.size()));
    // A free name is free in the whole file.
    const Run free = toolFromShell({"generate", "6", "--seed", "1", "FILE"}, folder.CaseFile());
    QCOMPARE(free.status, 0);
    QCOMPARE(free.out, QStringLiteral("Generated\n"));
}

void TestCaseToolFiles::refusalsLeaveTheFile_data()
{
    QTest::addColumn<QList<QByteArray>>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // a part of standard error

    using A = QList<QByteArray>;
    const QString range =
        QStringLiteral("the seed must be a number from 0 to 18446744073709551615");
    QTest::newRow("seed one past 2^64 - 1")
        << A{"generate", "6", "--seed", "18446744073709551616", "FILE"} << kCases << 2 << range;
    QTest::newRow("seed far past it")
        << A{"generate", "6", "--seed", "99999999999999999999999999", "FILE"} << kCases << 2
        << range;
    QTest::newRow("name not UTF-8") << A{"generate", "6", "--name", "\xFF", "FILE"} << kCases << 2
                                    << "argument 4 is not valid UTF-8: byte 0xFF at position 1";
    QTest::newRow("title cut in a character")
        << A{"generate", "6", "--title", "ab\xC3", "FILE"} << kCases << 2
        << "argument 4 is not valid UTF-8: byte 0xC3 at position 3";
    QTest::newRow("file name not UTF-8")
        << A{"check", "x\xE9.ini"} << kCases << 2
        << "argument 2 is not valid UTF-8: byte 0xE9 at position 2";
    // A refusal quotes a long name or argument by its first 80 characters.
    QTest::newRow("long name") << A{"generate", "6", "--name", QByteArray(100, 'x') + "]", "FILE"}
                               << kCases << 2
                               << "name \"" + QString(80, u'x') + "...\": The name contains \"]\".";
    QTest::newRow("long option") << A{"list", "--" + QByteArray(100, 'y'), "FILE"} << kCases << 2
                                 << "unknown option '--" + QString(78, u'y') + "...'";
    // UTF-16 and UTF-32 are no case files: read in either set, they list nothing, and a write
    // damaged them.
    const QString utf16le = QStringLiteral("cannot be read: The file is UTF-16LE text, which "
                                           "Morvane does not read: a case file is UTF-8 or "
                                           "Windows-1252.");
    for (const char* command : {"list", "check", "generate"}) {
        const A args = QByteArray(command) == "generate"
                           ? A{"generate", "6", "--name", "New", "FILE"}
                           : A{command, "FILE"};
        QTest::addRow("UTF-16LE with its mark, %s", command)
            << args << encoded("UTF-16LE", true) << 2 << utf16le;
    }
    QTest::newRow("UTF-16LE without a mark")
        << A{"check", "FILE"} << encoded("UTF-16LE", false) << 2 << "UTF-16LE text";
    QTest::newRow("UTF-16BE without a mark")
        << A{"generate", "6", "FILE"} << encoded("UTF-16BE", false) << 2 << "UTF-16BE text";
    QTest::newRow("UTF-32LE with its mark")
        << A{"solve", "FILE", "Single"} << encoded("UTF-32LE", true) << 2 << "UTF-32LE text";
    // check && echo "every case has one solution" must not pass a file without cases.
    QTest::newRow("empty file") << A{"check", "FILE"} << QByteArray("") << 1 << ": holds no cases";
    QTest::newRow("text without sections")
        << A{"check", "FILE"} << QByteArray("Title=x\r\nno case here\r\n") << 1
        << ": holds no cases";
    QTest::newRow("bytes that are no text")
        << A{"check", "FILE"} << QByteArray("\x8F\x01\xFE garbage\x00\x7F\x02", 14) << 1
        << ": holds no cases";
    // NUL bytes outside a value: no text to add a section to.
    QTest::newRow("NUL in a header")
        << A{"generate", "6", "--name", "New", "FILE"}
        << QByteArray("[Single]\r\nTitle=a\0b\r\n[Ro\0ws]\r\n", 26) << 2
        << "holds bytes that are not text (a NUL byte on line 3); nothing was added";
}

void TestCaseToolFiles::refusalsLeaveTheFile()
{
    QFETCH(QList<QByteArray>, args);
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, err);

    CaseFolder folder(file);
    const Run run = toolFromShell(args, folder.CaseFile());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QCOMPARE(folder.Read(), file);
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Morvane.ini"});
}

// A tab in a name or a title split list's line into more than five columns.
void TestCaseToolFiles::listEscapesTabsAndLineBreaks()
{
    CaseFolder folder("[Tab\there]\r\nTitle=a\tb \\ c\r\nStarcount=1\r\nCells=A\r\n"
                      "[Plain]\r\nTitle=plain\r\nStarcount=1\r\nCells=A\r\n");
    const Run run = toolFromShell({"list", "FILE"}, folder.CaseFile());
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Tab\\there\t1\t1\tconnected\ta\\tb \\\\ c")),
             qPrintable(lines[0]));
    QCOMPARE(lines[0].count(u'\t'), lines[1].count(u'\t')); // as many columns as a plain case
}

// The case is in the file once stored: a full standard output must not turn that into a failure
// a script would undo or repeat.
void TestCaseToolFiles::savedCaseIsNoFailureWhenTheOutputFails()
{
    CaseFolder folder(kCases);
    const Run run = toolFromShell({"generate", "4", "--seed", "1", "--name", "New", "FILE"},
                                  folder.CaseFile(), QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QStringLiteral("morvane-cases: the case was saved, but its name could not "
                                     "be written to standard output\n"));
    QVERIFY(folder.Read().startsWith(kCases + "[New]\r\n"));
    // Output that fails without a save is still a failure.
    const Run listed =
        toolFromShell({"list", "FILE"}, folder.CaseFile(), QStringLiteral("/dev/full"));
    QCOMPARE(listed.status, 2);
}

// A file kept with LF (as git keeps it on Linux) must not turn CRLF on every line at its first
// save: its lines stay as they were, and the new ones end as the file's first line does.
void TestCaseToolFiles::generateKeepsTheFilesLineEnds()
{
    const QByteArray lf = QByteArray(kCases).replace("\r\n", "\n") + "; the end, no line end";
    CaseFolder folder(lf);
    const Run run =
        toolFromShell({"generate", "4", "--seed", "1", "--name", "New", "FILE"}, folder.CaseFile());
    QCOMPARE(run.status, 0);
    const QByteArray after = folder.Read();
    QVERIFY(after.startsWith(lf + "\n[New]\nTitle="));
    QVERIFY(!after.contains('\r'));
    QVERIFY(after.endsWith("\n"));
}

// Root may write anything, but a folder or a file without its owner's write permission refuses
// the save (as the README says it stays read-only), and a save keeps the file's owner.
void TestCaseToolFiles::rootKeepsTheOwnersRules()
{
    if (::geteuid() != 0)
        QSKIP("the rules that bind root need root");
    const QList<QByteArray> generate = {"generate", "4", "--seed", "1", "--name", "New", "FILE"};
    const QString readOnly = inifile::SystemReason(EACCES);
    {
        CaseFolder folder(kCases);
        QVERIFY(QFile::setPermissions(folder.Path(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther));
        const Run run = toolFromShell(generate, folder.CaseFile());
        QFile::setPermissions(folder.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err,
                 QStringLiteral("morvane-cases: Unable to write to %1\n%2 The folder %3 is "
                                "read-only.\n")
                     .arg(folder.CaseFile(), readOnly, folder.Path()));
        QCOMPARE(folder.Read(), kCases);
    }
    {
        CaseFolder folder(kCases);
        QVERIFY(QFile::setPermissions(folder.CaseFile(), QFileDevice::ReadOwner |
                                                             QFileDevice::ReadGroup |
                                                             QFileDevice::ReadOther));
        const Run run = toolFromShell(generate, folder.CaseFile());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.endsWith(readOnly + " The file is read-only.\n"), qPrintable(run.err));
        QCOMPARE(folder.Read(), kCases);
    }
    {
        CaseFolder folder(kCases);
        const QByteArray path = QFile::encodeName(folder.CaseFile());
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        const Run run = toolFromShell(generate, folder.CaseFile());
        QCOMPARE(run.status, 0);
        struct stat st;
        QCOMPARE(::stat(path.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        QCOMPARE(st.st_gid, gid_t(65534));
        QVERIFY(folder.Read().startsWith(kCases + "[New]\r\n"));
    }
}

// generate's case file and export's OUT follow one rule: the folder and the file at the end of
// any links must have their owner's write permission, for root too. A dangling link into a
// read-only folder was let through, and root wrote into that folder.
void TestCaseToolFiles::linksLeadToTheFolderTheToolWrites_data()
{
    QTest::addColumn<QString>("command"); // "generate" into the path, or "export" to it
    QTest::addColumn<QString>("link");    // what stands at the path
    QTest::addColumn<bool>("refused");
    for (const char* command : {"generate", "export"}) {
        const QString c = QString::fromLatin1(command);
        QTest::addRow("%s: a new file in a read-only folder", command) << c << "none" << true;
        QTest::addRow("%s: a dangling link into it", command) << c << "dangling" << true;
        QTest::addRow("%s: a link to a file in it", command) << c << "to a file" << true;
        QTest::addRow("%s: a dangling link into a writable folder", command)
            << c << "writable" << false;
    }
}

void TestCaseToolFiles::linksLeadToTheFolderTheToolWrites()
{
    QFETCH(QString, command);
    QFETCH(QString, link);
    QFETCH(bool, refused);
    CaseFolder folder(kCases);
    QTemporaryDir locked;
    QTemporaryDir writable;
    const QString end =
        (link == QLatin1String("writable") ? writable.path() : locked.path()) + "/out.ini";
    if (link == QLatin1String("to a file"))
        QVERIFY(QFile::copy(folder.CaseFile(), end));
    const QString path = link == QLatin1String("none") ? end : folder.Path() + "/link.ini";
    if (path != end)
        QVERIFY(QFile::link(end, path));
    QVERIFY(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
    });
    const QStringList lockedBefore = QDir(locked.path()).entryList(QDir::Files | QDir::Hidden);

    const Run run =
        command == QLatin1String("generate")
            ? tool({QStringLiteral("generate"), QStringLiteral("4"), QStringLiteral("--seed"),
                    QStringLiteral("1"), QStringLiteral("--name"), QStringLiteral("New"), path})
            : tool({QStringLiteral("export"), folder.CaseFile(), QStringLiteral("Rows"),
                    QStringLiteral("--format"), QStringLiteral("pzprv3"), QStringLiteral("-o"),
                    path});
    QCOMPARE(folder.Read(), kCases);
    if (!refused) {
        QCOMPARE(run.status, 0);
        QVERIFY(QFileInfo(path).isFile());
        return;
    }
    QCOMPARE(QFileInfo(path).isSymLink(), path != end);
    QCOMPARE(run.status, 2);
    const QString reason = inifile::SystemReason(EACCES) +
                           QStringLiteral(" The folder %1 is read-only.\n").arg(locked.path());
    QVERIFY2(run.err.endsWith(reason), qPrintable(run.err));
    QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden), lockedBefore);
}

QTEST_GUILESS_MAIN(TestCaseToolFiles)

#include "tst_casetoolfiles.moc"
