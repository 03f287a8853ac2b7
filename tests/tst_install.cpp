// The install: cmake --install into a temporary prefix puts every file in its place, the menu
// entry and the metainfo validate, the icons are the star, the installed program keeps the
// user's cases in their data folder and never writes the original, and the Debian package that
// CPack makes holds the same files and depends on Qt's runtime packages.
#include "tests/support/contrast.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "toolkit/application.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// Part of the names of the desktop entry, the metainfo file and the icons, and also the value
// expected inside the first two, so a change of the id must reach all of them together.
const QString kAppId = QStringLiteral("io.github.morvane.Morvane");
// Feeds the expected file list and the rows of both icon tests: an icon size added to the install
// but not here fails installPutsEveryFileInPlace as an extra file.
const QList<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads the same as an empty one. Callers that compare two
    // results must first make sure that one of them is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `root`, relative to it, sorted.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System make the listing complete: a stray dot file in the install shows up in the
    // comparison too.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, and callers compare the list as a whole with another sorted
    // one.
    files.sort();
    return files;
}

// The keys of a desktop entry's main group; the file has no other.
QHash<QString, QString> desktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(readAll(path)).split(u'\n');
    for (const QString& line : lines) {
        // The first "=" splits the line, so a value may hold more of them. Group headers and blank
        // lines have none and drop out, as does a line with an empty key. If a key comes twice,
        // the last value stays.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u'#'))
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// An Exec value as a desktop environment reads it: the value's own escapes first, then the
// arguments, with reserved characters inside double quotes escaped by a backslash, and "%%"
// standing for "%".
QStringList execArguments(const QString& value)
{
    // First pass, the escapes of the value itself: "\s" gives a blank, "\n" a line break, and
    // otherwise the backslash goes and the next character stays. A doubled backslash before "$"
    // thus becomes a single one, which the second pass then removes inside quotes, leaving a plain
    // "$".
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            unescaped += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
        } else {
            unescaped += value.at(i);
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Remembers that quotes were seen, so that "" counts as an empty argument while a run of
    // blanks yields none.
    bool any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        // Only inside quotes does a backslash escape here; outside them it falls through to the
        // last branch and is kept as it is.
        if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
            current += unescaped.at(++i);
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any || !current.isEmpty())
                arguments << current;
            current.clear();
            // Reset along with the text, or the next blank would add an empty argument after a
            // quoted one.
            any = false;
        } else if (c == u'%' && i + 1 < unescaped.size() && unescaped.at(i + 1) == u'%') {
            // Applies inside quotes as well: "%%u" comes out as "%u". A single "%" is kept, so a
            // field code such as "%U" would stay visible as an argument of its own.
            current += c;
            ++i;
        } else {
            current += c;
        }
    }
    // The last argument has no blank after it to end it, so it is added here.
    if (any || !current.isEmpty())
        arguments << current;
    return arguments;
}

// What a finished program leaves behind. The status is its exit code only after a normal exit; it
// stays -1 if the program did not start, crashed or ran out of time, so a check for 0 covers those
// cases too.
struct Run
{
    int status = -1;
    QString out;
};

// Starts the program directly with its argument list, with no shell between, so blanks and "$" in
// the prefix arrive unchanged. Blocks until the end or the timeout, two minutes by default. Error
// output is merged into `out`, where the tests look for warnings and take their failure messages
// from.
Run run(const QString& program, const QStringList& args, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Run result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        // A program that is still running after the timeout is stopped and waited for, so that its
        // output up to then can go into the message and no process outlives the call.
        process.kill();
        process.waitForFinished();
        result.out = QStringLiteral("%1 did not finish: %2")
                         .arg(program, QString::fromLocal8Bit(process.readAll()));
        return result;
    }
    result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAll());
    return result;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();

    void installPutsEveryFileInPlace();
    void installedReadmeFindsItsPictures();
    void installedFileValidates_data();
    void installedFileValidates();
    void desktopEntryStartsTheInstalledProgram();
    void metainfoDescribesThisRelease();
    void iconIsTheStar_data();
    void iconIsTheStar();
    void iconStandsOutOnLightAndDarkPanels_data();
    void iconStandsOutOnLightAndDarkPanels();
    void firstStartCopiesTheOriginal_data();
    void firstStartCopiesTheOriginal();
    void saveLandsInTheUserFile();
    void installedCaseToolUsesTheUserFile();
    void installedCaseToolDrawsPictures();
    void debianPackageHoldsTheInstall();

  private:
    // Blanks and a shell's reserved characters in the prefix: the menu entry must still start
    // the program.
    QString prefix() const { return m_dir.path() + QStringLiteral("/pre fix$HOME%u"); }
    QString bin() const { return prefix() + QStringLiteral("/bin"); }
    QString original() const { return prefix() + QStringLiteral("/share/morvane/Morvane.ini"); }

    // Holds the prefix, the built package and its unpacked copy; the folder is removed together
    // with this object.
    QTemporaryDir m_dir;
    // The bytes of Morvane.ini in the source tree, never empty once initTestCase has passed. Both
    // the installed original and the user's copy are measured against them.
    QByteArray m_shipped;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Installs from the finished build tree, so the project must be built before this test runs.
    // If this fails, Qt Test runs none of the test functions.
    const Run install =
        run(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                            QStringLiteral("--prefix"), prefix()});
    QVERIFY2(install.status == 0, qPrintable(install.out));
    // Read from the source tree and not from the prefix, so that a file damaged by the install is
    // noticed.
    m_shipped = readAll(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    // With an empty reference, a missing file would compare equal, since readAll returns nothing
    // for it.
    QVERIFY(!m_shipped.isEmpty());
}

// Qt Test calls this after each test function and each data row, even when a check failed and
// returned early. Resetting here rather than at the end of a test therefore also works for failed
// ones.
void TestInstall::cleanup()
{
    toolkit::SetExeNameForTesting(QString());
    // Gives the owner back the write permission that firstStartCopiesTheOriginal takes away.
    // Without it the temporary folder could not delete the files in bin.
    QFile::setPermissions(bin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
}

void TestInstall::installPutsEveryFileInPlace()
{
    QStringList expected = {
        QStringLiteral("bin/Morvane"),
        QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
        QStringLiteral("share/doc/morvane/LICENSE"),
        QStringLiteral("share/doc/morvane/README.md"),
        QStringLiteral("share/doc/morvane/docs/screenshot.png"), // where the README shows it
        QStringLiteral("share/doc/morvane/docs/screenshot-96dpi.png"),
        QStringLiteral("share/doc/morvane/docs/screenshot-twostars.png"),
        QStringLiteral("share/doc/morvane/docs/hint.png"),
        QStringLiteral("share/doc/morvane/docs/hint-96dpi.png"),
        QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("share/morvane/Morvane.ini"),
    };
    if (MORVANE_CASES_TOOL)
        expected << QStringLiteral("bin/morvane-cases")
                 << QStringLiteral(MORVANE_MODULES_DIR "/morvane-cases-casefile.so")
                 << QStringLiteral(MORVANE_MODULES_DIR "/morvane-cases-pictures.so");
    for (const int size : kIconSizes)
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    expected.sort();

    QCOMPARE(filesBelow(prefix()), expected);
    QVERIFY(QFileInfo(bin() + QStringLiteral("/Morvane")).isExecutable());
    QCOMPARE(readAll(original()), m_shipped);
    QCOMPARE(QFileInfo(original()).permissions() &
                 (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// Catches a picture added to the README but not to the install, which a reader of the
// installed README sees as a broken image.
void TestInstall::installedReadmeFindsItsPictures()
{
    const QString doc = prefix() + QStringLiteral("/share/doc/morvane/");
    const QString readme = QString::fromUtf8(readAll(doc + QStringLiteral("README.md")));
    // Matches Markdown pictures and captures the target: "![Board](docs/screenshot.png)" gives
    // "docs/screenshot.png". Plain links lack the "!" and are passed over.
    QRegularExpressionMatchIterator links =
        QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)")).globalMatch(readme);
    int pictures = 0;
    while (links.hasNext()) {
        const QString link = links.next().captured(1);
        ++pictures;
        // The link is resolved against the README's own folder, in the install as in the source
        // tree. The check for content comes first because two missing files would compare equal.
        const QByteArray installed = readAll(doc + link);
        QVERIFY2(!installed.isEmpty(), qPrintable(link));
        QCOMPARE(installed, readAll(QStringLiteral(MORVANE_SOURCE_DIR "/") + link));
    }
    QVERIFY(pictures > 0); // the pattern still finds the README's pictures
}

void TestInstall::installedFileValidates_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry")
        << "desktop-file-validate" << QStringList{} << "share/applications/" + kAppId + ".desktop";
    // With --no-net the validator leaves web addresses unchecked, so the result does not depend on
    // a connection.
    QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                              << "share/metainfo/" + kAppId + ".metainfo.xml";
}

void TestInstall::installedFileValidates()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    // A validator that is not on the PATH skips the row instead of failing it.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is missing (packages desktop-file-utils, "
                                               "appstream)")));

    // The file goes last, after the options of the row.
    const Run check = run(program, args << prefix() + QLatin1Char('/') + file);

    QVERIFY2(check.status == 0, qPrintable(check.out));
    // Warnings pass the validators but are faults of ours all the same.
    QVERIFY2(!check.out.contains(QLatin1String("warning"), Qt::CaseInsensitive) &&
                 !check.out.contains(QLatin1String("W: ")),
             qPrintable(check.out));
}

void TestInstall::desktopEntryStartsTheInstalledProgram()
{
    const QHash<QString, QString> entry = desktopEntry(
        prefix() + QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop"));
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Morvane"));
    QVERIFY(!entry.value(QStringLiteral("Comment")).isEmpty());
    // A semicolon at the end of the list only adds an empty entry, which does not disturb the
    // search.
    const QStringList categories = entry.value(QStringLiteral("Categories")).split(u';');
    QVERIFY2(categories.contains(QLatin1String("Game")) &&
                 categories.contains(QLatin1String("LogicGame")),
             qPrintable(categories.join(u';')));
    // The entry gives a bare icon name, which a desktop looks up in the icon theme, so a file of
    // just that name must exist there.
    const QString icon = entry.value(QStringLiteral("Icon"));
    QCOMPARE(icon, kAppId);
    QVERIFY(QFileInfo::exists(prefix() + QStringLiteral("/share/icons/hicolor/48x48/apps/") + icon +
                              QStringLiteral(".png")));

    // The Exec line names the installed program, which answers without a display.
    const QStringList exec = execArguments(entry.value(QStringLiteral("Exec")));
    QCOMPARE(exec, QStringList{bin() + QStringLiteral("/Morvane")});
    const Run version = run(exec.first(), {QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // The output has to match exactly. As the error channel is merged in, a message printed there
    // would fail this too.
    QCOMPARE(version.out, QStringLiteral("Morvane " MORVANE_VERSION "\n"));
}

void TestInstall::metainfoDescribesThisRelease()
{
    const QString xml = QString::fromUtf8(readAll(prefix() + QStringLiteral("/share/metainfo/") +
                                                  kAppId + QStringLiteral(".metainfo.xml")));
    QVERIFY(xml.contains(QStringLiteral("<id>") + kAppId + QStringLiteral("</id>")));
    // The closing quote belongs to the search text: without it, a version 1.2 would also be found
    // in 1.20.
    QVERIFY(xml.contains(QStringLiteral("<release version=\"" MORVANE_VERSION "\"")));
    QVERIFY(xml.contains(QStringLiteral("<launchable type=\"desktop-id\">") + kAppId +
                         QStringLiteral(".desktop</launchable>")));
    // The licence named is the one shipped.
    QVERIFY(xml.contains(QLatin1String("<project_license>GPL-3.0-or-later</project_license>")));
    // The line break and the indentation are those of the licence's title, so the text must be
    // installed with its layout intact.
    QVERIFY(readAll(prefix() + QStringLiteral("/share/doc/morvane/LICENSE"))
                .contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
}

void TestInstall::iconIsTheStar_data()
{
    QTest::addColumn<int>("size");
    for (const int size : kIconSizes)
        QTest::addRow("%dx%d", size, size) << size;
}

// The star's key colour is left out, as on the board: transparent corners and gaps between
// its points, an opaque white centre.
void TestInstall::iconIsTheStar()
{
    QFETCH(int, size);
    // The prefix is filled in first. Its own "%u" is no numbered marker, so the later arg calls
    // leave it alone; the size replaces both places marked %2.
    const QImage icon(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                          .arg(prefix())
                          .arg(size)
                          .arg(kAppId));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // Pixels count from 0: for size 16 the last is 15, and the gap between the lower points is
    // looked for at (8, 15).
    const int last = size - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last),
                                QPoint(size / 2, last)}) // between the two lower points
        QCOMPARE(qAlpha(icon.pixel(corner)), 0);
    // For an even size this is the pixel just right of and below the exact middle, (8, 8) for size
    // 16. The limit of 240 leaves room for slight shading from scaling.
    const QRgb centre = icon.pixel(size / 2, size / 2);
    QCOMPARE(qAlpha(centre), 255);
    QVERIFY2(qRed(centre) >= 240 && qGreen(centre) >= 240 && qBlue(centre) >= 240,
             qPrintable(QString::number(centre, 16)));
}

void TestInstall::iconStandsOutOnLightAndDarkPanels_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("panel");
    const QList<std::pair<const char*, QColor>> panels = {{"white", QColor(255, 255, 255)},
                                                          {"light menu", QColor(239, 239, 239)},
                                                          {"dark panel", QColor(48, 48, 48)},
                                                          {"black", QColor(0, 0, 0)}};
    for (const int size : kIconSizes)
        for (const auto& [name, colour] : panels)
            QTest::addRow("%dx%d on %s", size, size, name) << size << colour;
}

// The star's white fill against what lies just outside it, the icon drawn on the panel: a
// contrast of at least 3:1, which graphics need to be made out. Catches a white star whose
// edge fades into a light menu.
void TestInstall::iconStandsOutOnLightAndDarkPanels()
{
    QFETCH(int, size);
    QFETCH(QColor, panel);
    QImage icon(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                    .arg(prefix())
                    .arg(size)
                    .arg(kAppId));
    QVERIFY(!icon.isNull());
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(panel);
    {
        QPainter painter(&shown);
        painter.drawImage(0, 0, icon);
    }
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    const auto fill = [&](int x, int y) {
        const QRgb p = icon.pixel(x, y);
        return qAlpha(p) >= 230 && std::min({qRed(p), qGreen(p), qBlue(p)}) >= 230;
    };
    // The band around the fill: a sixteenth of the icon, at least a pixel.
    const double contrast =
        FillContrast(shown, QRect(0, 0, size, size), fill, std::max(1, size / 16));
    QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
}

void TestInstall::firstStartCopiesTheOriginal_data()
{
    QTest::addColumn<bool>("readOnlyBin");
    QTest::newRow("prefix of the user's own") << false;
    QTest::newRow("prefix the user cannot write") << true;
}

// The installed program itself, headless: its first start makes the user's file.
void TestInstall::firstStartCopiesTheOriginal()
{
    QFETCH(bool, readOnlyBin);
    // Takes the write permission from the whole bin folder, so a file cannot be created beside the
    // program; cleanup restores it.
    if (readOnlyBin)
        QVERIFY(QFile::setPermissions(bin(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther));
    QTemporaryDir home;
    const QString userFile = home.path() + QStringLiteral("/data/Morvane/Morvane.ini");
    // The program gets a home and a data folder of its own, new for each row, so it starts without
    // a user file and leaves the real user's cases alone. The offscreen platform lets it open its
    // window without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(bin() + QStringLiteral("/Morvane"), {});
    QVERIFY(program.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    // Looks every 50 ms for the user's file, for at most 30 seconds.
    while (!QFileInfo::exists(userFile) && program.state() == QProcess::Running &&
           clock.elapsed() < 30000)
        QThread::msleep(50);
    const bool running = program.state() == QProcess::Running;
    program.terminate();
    // A request to terminate may go unheeded, so after five seconds the program is killed. It must
    // be gone before its home folder is deleted at the end of the test.
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }

    QVERIFY2(running, qPrintable(QString::fromLocal8Bit(program.readAll())));
    QCOMPARE(readAll(userFile), m_shipped);
    QCOMPARE(readAll(original()), m_shipped);
    // The file must not turn up beside the program, not even in the row where the folder can be
    // written.
    QVERIFY(!QFileInfo::exists(bin() + QStringLiteral("/Morvane.ini")));
}

// The window of this build, pointed at the installed executable's folder.
void TestInstall::saveLandsInTheUserFile()
{
    QTemporaryDir data;
    // The variable belongs to the whole test process, so it is changed only while the form is
    // constructed and put back before the first check, which could leave the function early.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString userFile = data.path() + QStringLiteral("/Morvane/Morvane.ini");
    // Must come before the form is made, as the form has its case file by the time the checks
    // begin.
    toolkit::SetExeNameForTesting(bin() + QStringLiteral("/Morvane"));
    // Made before the form and so destroyed after it; its list of shown dialogs is checked below.
    FakeDialogs dialogs;
    Tflist form;
    qputenv("XDG_DATA_HOME", savedDataHome);
    TflistProbe p(form);
    QCOMPARE(p.CaseFile(), userFile);
    QCOMPARE(p.CaseName(), QStringLiteral("Default"));
    QVERIFY(p.CaseTitle() != QLatin1String("Unnamed"));
    // The board is kept as it was before saving, to be compared with the Cells line in the file.
    const QString cells = p.Letters();

    p.CaseName() = QStringLiteral("Mine");
    p.CaseTitle() = QStringLiteral("Saved after the install");
    p.SaveCase();

    QCOMPARE(dialogs.shown.size(), 0);
    // Saving under a new name leaves the shipped bytes untouched and adds one section at the end,
    // with its keys in this order and CRLF line ends.
    QCOMPARE(readAll(userFile),
             m_shipped + "[Mine]\r\nTitle=Saved after the install\r\nStarcount=" +
                 QByteArray::number(p.StarCount()) + "\r\nCells=" + cells.toLatin1() + "\r\n");
    QCOMPARE(readAll(original()), m_shipped);
    QVERIFY(!QFileInfo::exists(bin() + QStringLiteral("/Morvane.ini")));
}

// morvane-cases without a FILE finds the same file as the window.
void TestInstall::installedCaseToolUsesTheUserFile()
{
    if (!MORVANE_CASES_TOOL)
        QSKIP("morvane-cases is not part of this build");
    QTemporaryDir home;
    const QString userFile = home.path() + QStringLiteral("/data/Morvane/Morvane.ini");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(bin() + QStringLiteral("/morvane-cases"), {QStringLiteral("list")});
    QVERIFY(tool.waitForFinished(60000));

    QCOMPARE(tool.exitCode(), 0);
    // The first line of the list is the case Default, with a tab after its name.
    QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).startsWith(QLatin1String("Default\t")));
    // Listing the cases is enough to create the user's copy.
    QCOMPARE(readAll(userFile), m_shipped);
    QCOMPARE(readAll(original()), m_shipped);
}

// The installed tool finds its picture module where the install put it, not only beside it as in
// the build tree.
void TestInstall::installedCaseToolDrawsPictures()
{
    if (!MORVANE_CASES_TOOL)
        QSKIP("morvane-cases is not part of this build");
    QProcess tool;
    tool.start(bin() + QStringLiteral("/morvane-cases"),
               {QStringLiteral("export"), original(), QStringLiteral("Default"),
                QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--size"),
                QStringLiteral("64")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.readAllStandardError(), QByteArray());
    QCOMPARE(tool.exitCode(), 0);
    QImage picture;
    QVERIFY(picture.loadFromData(tool.readAllStandardOutput(), "PNG"));
    QCOMPARE(picture.size(), QSize(64, 64));
}

void TestInstall::debianPackageHoldsTheInstall()
{
    // The package can be built and inspected only with these programs, so a system lacking one of
    // them skips the test.
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is missing (packages dpkg-dev, file)").arg(tool)));
    const QString out = m_dir.path() + QStringLiteral("/package");
    const Run pack =
        run(QStringLiteral(CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    QVERIFY2(pack.status == 0, qPrintable(pack.out));
    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package, named for this version and for amd64. A mismatch ends the test here, so
    // first() below has an entry to return.
    QCOMPARE(debs, QStringList{QStringLiteral("morvane_" MORVANE_VERSION "_amd64.deb")});
    const QString deb = out + QLatin1Char('/') + debs.first();

    // Its files are the install's, under /usr.
    const Run listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    QCOMPARE(listing.status, 0);
    QStringList packaged;
    // Each line is laid out like a long tar listing: type and permissions first, the path last.
    // The last blank separates the path, which works as long as no packaged path contains one.
    for (const QString& line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('d')))
            continue; // folders
        const QString path = line.section(QLatin1Char(' '), -1);
        QVERIFY2(path.startsWith(QLatin1String("./usr/")), qPrintable(line));
        // Drops the six characters of "./usr/", so "./usr/bin/Morvane" becomes "bin/Morvane", the
        // form filesBelow gives for the prefix.
        packaged << path.mid(6);
    }
    packaged.sort();
    QCOMPARE(packaged, filesBelow(prefix()));

    // Asked for several fields, dpkg-deb prints each on a line with its name in front, which is
    // what the searches below rely on.
    const Run control =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Package"),
                                         QStringLiteral("Version"), QStringLiteral("Depends")});
    QCOMPARE(control.status, 0);
    QVERIFY2(control.out.contains(QLatin1String("Package: morvane\n")), qPrintable(control.out));
    QVERIFY2(control.out.contains(QLatin1String("Version: " MORVANE_VERSION "\n")),
             qPrintable(control.out));
    // The characters around the name keep a longer one from matching: "libqt6core6 (" is found,
    // "libqt6core6-dev" is not.
    for (const char* qt : {"libqt6core6", "libqt6gui6", "libqt6widgets6"})
        QVERIFY2(control.out.contains(QRegularExpression(QStringLiteral("[ ,]%1[ ,(\\n]").arg(qt))),
                 qPrintable(control.out));

    // The packaged menu entry starts the packaged program where the package puts it.
    const QString unpacked = m_dir.path() + QStringLiteral("/unpacked");
    // Extracting only writes the files below the given folder; nothing is installed on the system.
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), deb, unpacked}).status,
             0);
    // The line breaks on both sides make this the whole line: no arguments, and no trace of the
    // temporary prefix used by the install.
    QVERIFY(readAll(unpacked + QStringLiteral("/usr/share/applications/") + kAppId +
                    QStringLiteral(".desktop"))
                .contains("\nExec=/usr/bin/Morvane\n"));
}

MORVANE_TEST_MAIN(TestInstall)

#include "tst_install.moc"
