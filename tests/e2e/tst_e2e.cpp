// End-to-end run of the built program: it gets an X server of its own at 144 ppi (or at the
// density MORVANE_E2E_DPI names), real pointer and key events through xdotool, and every result
// is read back from screenshots of its window or from the case file beside it.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#ifdef MORVANE_E2E_XCB
#include <xcb/xcb.h>
#endif

namespace {

// The density the program runs at: 144 ppi, the design's, unless MORVANE_E2E_DPI names another.
int densityFromEnvironment()
{
    bool ok = false;
    const int dpi = qEnvironmentVariableIntValue("MORVANE_E2E_DPI", &ok);
    return ok && dpi > 0 ? dpi : 144;
}
const int kDpi = densityFromEnvironment();
const bool kDesignDensity = kDpi == 144;

// Design pixels at the running density, as the program scales its layout: edges are rounded,
// so a rectangle's size is the difference of its rounded edges.
int scaled(int designPixels)
{
    return static_cast<int>(std::lround(designPixels * kDpi / 144.0));
}
QPoint scaled(int x, int y)
{
    return {scaled(x), scaled(y)};
}
QRect scaled(int left, int top, int width, int height)
{
    return QRect(scaled(left, top), scaled(left + width, top + height) - QPoint(1, 1));
}
// The first pixel of grid cell k along a row or column: a 32-pixel cell and its 1-pixel line
// at the design density, rounded the same way.
int cellStart(int k)
{
    return static_cast<int>(std::lround(k * 33 * kDpi / 144.0));
}
int cellSide(int k)
{
    return cellStart(k + 1) - cellStart(k) - 1;
}

// Window layout in window pixels (the window has no frame without a window manager).
const int kClientWidth = scaled(1274);
const int kClientHeight = scaled(889);
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
const QPoint kBoard = scaled(390, 477);
const QPoint kPaletteClient = scaled(1165, 439) + QPoint(2, 2); // inside its 2-pixel border
const int kPaletteClientWidth = cellStart(1) - 4;
const QPoint kCurrentColorCentre = scaled(1043, 388, 39, 38).center();
const QRect kWirthBtn = scaled(54, 91, 343, 37);
const QRect kResetBtn = scaled(51, 588, 301, 30);
const QRect kListBox = scaled(51, 366, 299, 207);
const QRect kCaseInBox = scaled(51, 722, 282, 31);
const QRect kSaveBtn = scaled(51, 773, 291, 31);
const QRect kStarCountSpin = scaled(1146, 335, 59, 38);
const int kListItemHeight = scaled(23);
const QRect kMsgBar = scaled(16, 811, 1153, 29);
const QPoint kBarePanel = scaled(385, 480);     // left of the board, below Memo4: bare panel
const QPoint kRestingPlace = scaled(1240, 820); // bare panel: no hover effect, no hint

const QRgb kSectionColors[10] = {0x0000FF, 0xFFFF00, 0xFF0000, 0x008000, 0x00FF00,
                                 0x800000, 0x800080, 0x00FFFF, 0xFF00FF, 0x000080};
const QRgb kCellEdge = 0x808080;

const char* const kWindowName = "^Morvane, Version 2\\.0$";
const char* const kConfirmName = "^Confirm$";
// A plain message box is captioned with the program's name.
const char* const kMessageName = "^Morvane$";
// The combo box's drop-down list carries no WM_NAME of its own, but the program's class.
const char* const kProgramClass = "^Morvane$";

QRgb sectionColor(QChar letter)
{
    const int index = letter.unicode() - 'A';
    return index >= 0 && index < 10 ? kSectionColors[index] : 0xFFFFFF;
}

// Where a picture of the window goes: MORVANE_E2E_PICTURES names the folder, else /tmp; the
// name ends in its density unless that is the design's ("morvane-e2e-hint-96dpi.png").
QString picturePath(const QString& what)
{
    const QString folder = qEnvironmentVariableIsEmpty("MORVANE_E2E_PICTURES")
                               ? QStringLiteral("/tmp")
                               : qEnvironmentVariable("MORVANE_E2E_PICTURES");
    return QStringLiteral("%1/morvane-e2e%2%3.png")
        .arg(folder, what, kDesignDensity ? QString() : QStringLiteral("-%1dpi").arg(kDpi));
}

QString hex(QRgb rgb)
{
    return QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

struct Case
{
    int n = 0;
    QString cells; // column-major: cell (c, r) is character c * n + r
};

// Reads the shipped case file independently of the program, keeping the sections' order.
QList<QPair<QString, Case>> readCases(const QString& path)
{
    QList<QPair<QString, Case>> cases;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            cases.append({line.mid(1, line.size() - 2), Case{}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (cases.isEmpty() || eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("Starcount"))
            cases.last().second.n = value.toInt();
        else if (key == QLatin1String("Cells"))
            cases.last().second.cells = value;
    }
    return cases;
}

// Every solution of a board, in the order the program lists them: for each, the row of each
// column's star. One star per row, column and section; no two stars touching diagonally.
std::vector<std::vector<int>> solve(const Case& board)
{
    std::vector<std::vector<int>> found;
    std::vector<int> rows(static_cast<size_t>(board.n));
    std::iota(rows.begin(), rows.end(), 0);
    do {
        bool ok = true;
        QSet<QChar> sections;
        for (int c = 0; c < board.n && ok; ++c) {
            const int r = rows[static_cast<size_t>(c)];
            ok = !sections.contains(board.cells.at(c * board.n + r)) &&
                 (c == 0 || std::abs(r - rows[static_cast<size_t>(c) - 1]) != 1);
            sections.insert(board.cells.at(c * board.n + r));
        }
        if (ok)
            found.push_back(rows);
    } while (std::next_permutation(rows.begin(), rows.end()));
    return found;
}

// A 10 x 10 board of two stars per row, column and section with one solution, its ten sections
// each one piece, and that solution's stars as (column, row) from 0.
const QString kTwoStarCells = QStringLiteral("AAAABBBBBBAAAACBBDBBAAAACCCDDDAAECCCFFDFEEEGGGGFFFEEG"
                                             "GGGGGFFEEEGGGGGFFEEEHHHGIIIEJJJHHHIIIJJJJHHHIII");
const QList<QPoint> kTwoStarSolution = {{0, 4}, {0, 6}, {1, 0}, {1, 2}, {2, 7}, {2, 9}, {3, 3},
                                        {3, 5}, {4, 1}, {4, 8}, {5, 4}, {5, 6}, {6, 1}, {6, 8},
                                        {7, 3}, {7, 5}, {8, 7}, {8, 9}, {9, 0}, {9, 2}};

bool nearWhite(QRgb p)
{
    return qRed(p) >= 224 && qGreen(p) >= 224 && qBlue(p) >= 224;
}

bool dark(QRgb p)
{
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

// The X server and the program end with the test, even when it is killed before its clean-up.
void endWithTest(QProcess& process)
{
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    Q_UNUSED(process);
#endif
}

#ifdef MORVANE_E2E_XCB
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A program that takes the clipboard and then never answers a request for it, as a hung one
// does: it never reads its connection.
class SilentClipboardOwner
{
  public:
    explicit SilentClipboardOwner(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t clipboard = internAtom(m_connection, "CLIPBOARD");
        xcb_set_selection_owner(m_connection, window, clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, clipboard), nullptr);
        m_holds = owner && owner->owner == window;
        std::free(owner);
    }
    ~SilentClipboardOwner() { xcb_disconnect(m_connection); }
    SilentClipboardOwner(const SilentClipboardOwner&) = delete;
    SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;

    bool Holds() const { return m_holds; }

  private:
    xcb_connection_t* m_connection;
    bool m_holds = false;
};
#endif

// Asks a window to close, as a window manager's close button does: the WM_DELETE_WINDOW
// message of the window-manager protocols, which xdotool cannot send.
bool askToClose(const QString& display, const QString& window)
{
#ifdef MORVANE_E2E_XCB
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const auto atom = [connection](const char* name) { return internAtom(connection, name); };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window.toUInt();
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // A round trip: the server has taken the message before the connection closes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const bool sent = !xcb_connection_has_error(connection) && message.type != XCB_ATOM_NONE;
    xcb_disconnect(connection);
    return sent;
#else
    Q_UNUSED(display);
    Q_UNUSED(window);
    return false;
#endif
}

// The process id that an X server wrote into its lock file for display `n`, or 0.
qint64 lockOwner(int n)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLongLong();
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

  public:
    TestEndToEnd()
    {
        endWithTest(m_xvfb);
        endWithTest(m_app);
    }
    ~TestEndToEnd() override { stopAll(); }

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // One scenario: each step starts from the state the previous one left.
    void windowOpensCentredAtDesignSize();
    void boardShowsDefaultSections();
    void returnOnFocusedSearchButtonSearches();
    void leftClickPaintsChosenColour();
    void rightClickPutsStar();
    void reloadWithoutSavingRestoresStoredCase();
    void hintMarksTheCellsItReads();
    void searchListsSolutionsAndSummary();
    void clickedSolutionShowsItsStars();
    void pickedCaseRefitsBoardAndPalette();
    void keysMoveCursorPaintStarAndUndo();
    void typedNameInOpenListLoadsThatCase();
    void wheelStepsOnlyTheFocusedSpinEdit();
    void pasteGivesUpOnASilentClipboardOwner();
    void saveWaitingForTheLockKeepsPainting();
    void closingWithTypedNumberAsksAndWritesNothing();
    void twoStarBoardPlayedToTheCongratulation();

  private:
    QString run(const QString& program, const QStringList& args, int* exitCode = nullptr,
                int timeoutMs = 10000);
    bool startXServer();
    bool startProgram(const QStringList& args);
    void stopAll();
    void stop(QProcess& process);

    bool grab();
    QString keptShot(const QString& step);
    bool waitUntil(const QString& step, const std::function<QString()>& mismatch,
                   int timeoutMs = 5000);
    QString visibleWindow(const char* option, const char* regex);
    bool waitForWindow(const char* option, const char* regex, QString& id, int timeoutMs);
    void waitForFocus(const QString& window);
    bool answerBox(const char* name, const QString& label, const QString& keyName,
                   const QString& step);
    bool answerNo(const QString& step);
    QString answerNoIfAsked(const QString& step);
    bool openCaseList();
    void click(QPoint at, int button = 1);
    void key(const QStringList& keys);

    QRgb pixel(QPoint at) const { return m_shot.pixel(at) & 0xFFFFFF; }
    QString boardMismatch(const Case& board, const QSet<int>& stars,
                          QPoint cursor = QPoint(-1, -1)) const;
    QString cursorMismatch(const Case& board, QPoint cursor, bool star) const;
    QString paletteMismatch(int n) const;
    QString listMismatch(int lines) const;
    QString refitMismatch(int n, int oldN, QRgb panel) const;
    QString caseFileMismatch() const;
    QString barUnchanged(const QImage& before) const;
    QString waitEndsInBox(const QElapsedTimer& since, const QImage& barBefore, qint64 fromMs,
                          qint64 toMs, const QString& step);
    QPoint cellCentre(int c, int r) const;
    QPoint paletteRowCentre(int r) const;

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_app;
    QProcessEnvironment m_xenv;
    QString m_window;
    QImage m_shot;
    QString m_failure;
    bool m_broken = false;
    bool m_anyFailure = false;

    QByteArray m_shippedCaseFile;
    QList<QPair<QString, Case>> m_cases;
    Case m_default;
    Case m_board; // what the board should show now
    QSet<int> m_stars;
};

// ---- Processes ----

QString TestEndToEnd::run(const QString& program, const QStringList& args, int* exitCode,
                          int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(m_xenv);
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool TestEndToEnd::startXServer()
{
    for (int n = 90; n < 200; ++n) {
        // A socket or lock left by another server, running or not, takes the number.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const QString display = QStringLiteral(":%1").arg(n);
        m_xvfb.setStandardOutputFile(m_dir.filePath(QStringLiteral("xvfb.log")), QIODevice::Append);
        m_xvfb.setStandardErrorFile(m_dir.filePath(QStringLiteral("xvfb.log")), QIODevice::Append);
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {display, QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                      QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted(5000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 15000) {
            int rc = -1;
            run(QStringLiteral("xwininfo"),
                {QStringLiteral("-root"), QStringLiteral("-display"), display}, &rc, 5000);
            // Another server started at the same moment may be the one that answered: the
            // lock file names the server that owns the number.
            if (rc == 0 && lockOwner(n) == m_xvfb.processId()) {
                m_xenv.insert(QStringLiteral("DISPLAY"), display);
                return true;
            }
            if (m_xvfb.waitForFinished(100))
                break; // lost a race for this number: try the next
        }
        stop(m_xvfb);
    }
    return false;
}

void TestEndToEnd::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void TestEndToEnd::stopAll()
{
    stop(m_app);
    stop(m_xvfb);
}

// ---- Screen and input ----

bool TestEndToEnd::grab()
{
    const QString file = m_dir.filePath(QStringLiteral("shot.ppm"));
    QFile::remove(file);
    int rc = -1;
    run(QStringLiteral("import"),
        {QStringLiteral("-window"), m_window, QStringLiteral("-depth"), QStringLiteral("8"),
         QStringLiteral("ppm:") + file},
        &rc);
    QImage image;
    if (rc != 0 || !image.load(file))
        return false;
    m_shot = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

// Polls the window until `mismatch` finds nothing to report; on a timeout keeps the last
// screenshot beside the other test files and names it in the failure.
bool TestEndToEnd::waitUntil(const QString& step, const std::function<QString()>& mismatch,
                             int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QString problem;
    do {
        m_app.waitForFinished(0); // brings the process state up to date
        if (m_app.state() == QProcess::NotRunning)
            problem = QStringLiteral("the program has exited (see morvane.log)");
        else if (!grab())
            problem = QStringLiteral("no screenshot of the window could be taken");
        else if (problem = mismatch(); problem.isEmpty())
            return true;
        QThread::msleep(100);
    } while (timer.elapsed() < timeoutMs);
    m_failure = step + QStringLiteral(": ") + problem + keptShot(step);
    return false;
}

// Saves the last screenshot under the step's name, for the failure message.
QString TestEndToEnd::keptShot(const QString& step)
{
    if (m_shot.isNull())
        return {};
    const QString file = m_dir.filePath(step + QStringLiteral(".png"));
    m_shot.save(file);
    return QStringLiteral(" (screenshot: %1)").arg(file);
}

// The first visible window other than the main one whose name or class (`option`) matches.
QString TestEndToEnd::visibleWindow(const char* option, const char* regex)
{
    const QStringList ids =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QString::fromLatin1(option), QString::fromLatin1(regex)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids)
        if (id.trimmed() != m_window)
            return id.trimmed();
    return {};
}

bool TestEndToEnd::waitForWindow(const char* option, const char* regex, QString& id, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        id = visibleWindow(option, regex);
        if (!id.isEmpty())
            return true;
        QThread::msleep(100);
    } while (timer.elapsed() < timeoutMs);
    return false;
}

// Waits up to five seconds for the window to hold the focus, so that a key reaches it.
void TestEndToEnd::waitForFocus(const QString& window)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 &&
           run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() != window)
        QThread::msleep(100);
}

// Answers the open box named `name` (`label` in messages) with `keyName` from the keyboard. Waits
// for the box to hold the focus first, so the key cannot reach the main window.
bool TestEndToEnd::answerBox(const char* name, const QString& label, const QString& keyName,
                             const QString& step)
{
    QString box;
    if (!waitForWindow("--name", name, box, 10000)) {
        grab();
        m_failure = step + QStringLiteral(": no \"%1\" box appeared").arg(label) + keptShot(step);
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        waitForFocus(box);
        key({keyName});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3000) {
            if (visibleWindow("--name", name).isEmpty())
                return true;
            QThread::msleep(100);
        }
    }
    grab();
    m_failure = step +
                QStringLiteral(": the \"%1\" box did not take the key \"%2\"").arg(label, keyName) +
                keptShot(step);
    return false;
}

// Answers the open confirmation box with No: "n" is its No button's mnemonic.
bool TestEndToEnd::answerNo(const QString& step)
{
    return answerBox(kConfirmName, QStringLiteral("Confirm"), QStringLiteral("n"), step);
}

// For a step that asks only on a painted board: answers No if a "Confirm" box is up, and gives
// the failure when that fails.
QString TestEndToEnd::answerNoIfAsked(const QString& step)
{
    if (visibleWindow("--name", kConfirmName).isEmpty() || answerNo(step))
        return {};
    return m_failure;
}

// Drops the case list down and waits until it can take keys.
bool TestEndToEnd::openCaseList()
{
    click(kCaseInBox.center());
    QString popup;
    if (!waitForWindow("--class", kProgramClass, popup, 5000))
        return false;
    QThread::msleep(200); // the list takes the keyboard once it is up
    return true;
}

void TestEndToEnd::click(QPoint at, int button)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(at.x()),
         QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
}

void TestEndToEnd::key(const QStringList& keys)
{
    run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
}

// ---- Reading the window ----

QPoint TestEndToEnd::cellCentre(int c, int r) const
{
    return kBoard + QPoint(cellStart(c) + cellSide(c) / 2, cellStart(r) + cellSide(r) / 2);
}

QPoint TestEndToEnd::paletteRowCentre(int r) const
{
    return kPaletteClient + QPoint(kPaletteClientWidth / 2, cellStart(r) + cellSide(r) / 2);
}

// Each cell must show its section colour inside its gray edge; a starred cell shows a white
// star over it with the colour left in its corners, an unstarred one no white at all.
QString TestEndToEnd::boardMismatch(const Case& board, const QSet<int>& stars, QPoint cursor) const
{
    for (int c = 0; c < board.n; ++c) {
        for (int r = 0; r < board.n; ++r) {
            if (QPoint(c, r) == cursor) {
                if (QString problem =
                        cursorMismatch(board, cursor, stars.contains(c * board.n + r));
                    !problem.isEmpty())
                    return problem;
                continue;
            }
            const int k = c * board.n + r;
            const QRgb want = sectionColor(board.cells.at(k));
            const QPoint topLeft = kBoard + QPoint(cellStart(c), cellStart(r));
            const int w = cellSide(c);
            const int h = cellSide(r);
            int white = 0;
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    white += nearWhite(pixel(topLeft + QPoint(x, y)));
            const QString where = QStringLiteral("cell (%1, %2)").arg(c).arg(r);
            if (stars.contains(k)) {
                // About 150 of a 32-pixel cell's pixels.
                if (white < w * h / 7)
                    return where + QStringLiteral(" shows no star (%1 white pixels)").arg(white);
                for (const QPoint corner :
                     {QPoint(2, 2), QPoint(w - 3, 2), QPoint(2, h - 3), QPoint(w - 3, h - 3)}) {
                    if (pixel(topLeft + corner) != want)
                        return where + QStringLiteral(" under its star is %1 at a corner, not %2")
                                           .arg(hex(pixel(topLeft + corner)), hex(want));
                }
            } else {
                if (pixel(cellCentre(c, r)) != want)
                    return where +
                           QStringLiteral(" is %1, not %2 of section %3")
                               .arg(hex(pixel(cellCentre(c, r))), hex(want), board.cells.at(k));
                if (white > 0)
                    return where + QStringLiteral(" shows a star it should not have");
            }
        }
    }
    return {};
}

// The keyboard cursor: a frame just inside the cell's gray edge, white on the five dark section
// colours and black on the others, around the cell's colour or its star.
QString TestEndToEnd::cursorMismatch(const Case& board, QPoint cursor, bool star) const
{
    const QChar letter = board.cells.at(cursor.x() * board.n + cursor.y());
    const QRgb frame = QStringLiteral("ADFGJ").contains(letter) ? 0xFFFFFF : 0x000000;
    const QPoint topLeft = kBoard + QPoint(cellStart(cursor.x()), cellStart(cursor.y()));
    const QString where =
        QStringLiteral("the cursor's cell (%1, %2)").arg(cursor.x()).arg(cursor.y());
    for (const QPoint p : {QPoint(2, 20), QPoint(29, 20), QPoint(16, 1), QPoint(16, 30)})
        if (pixel(topLeft + p) != frame)
            return where + QStringLiteral(" has no frame of %1 at (%2, %3), but %4")
                               .arg(hex(frame))
                               .arg(p.x())
                               .arg(p.y())
                               .arg(hex(pixel(topLeft + p)));
    int white = 0;
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            white += nearWhite(pixel(topLeft + QPoint(x, y)));
    if (star != (white > 100))
        return where + (star ? QStringLiteral(" shows no star") : QStringLiteral(" shows a star"));
    if (!star && pixel(topLeft + QPoint(16, 16)) != sectionColor(letter))
        return where + QStringLiteral(" is %1 inside, not %2")
                           .arg(hex(pixel(topLeft + QPoint(16, 16))), hex(sectionColor(letter)));
    return {};
}

QString TestEndToEnd::paletteMismatch(int n) const
{
    for (int r = 0; r < n; ++r)
        if (pixel(paletteRowCentre(r)) != kSectionColors[r])
            return QStringLiteral("palette row %1 is %2, not %3")
                .arg(r)
                .arg(hex(pixel(paletteRowCentre(r))), hex(kSectionColors[r]));
    return {};
}

// The solution list shows text on its first `lines` lines and nothing below them.
QString TestEndToEnd::listMismatch(int lines) const
{
    const int visible = (kListBox.height() - 2) / kListItemHeight;
    for (int i = 0; i < std::min(lines + 1, visible); ++i) {
        const int top = kListBox.top() + 1 + kListItemHeight * i;
        int ink = 0;
        for (int y = top + 2; y < top + kListItemHeight - 2; ++y)
            for (int x = kListBox.left() + 2; x < kListBox.right() - 2; ++x)
                ink += dark(pixel(QPoint(x, y)));
        if (i < lines && ink == 0)
            return QStringLiteral("solution list line %1 is empty").arg(i + 1);
        if (i == lines && ink > 0)
            return QStringLiteral("solution list has text on line %1, beyond %2 lines")
                .arg(i + 1)
                .arg(lines);
    }
    return {};
}

// After a change from oldN to a smaller n: the board ends with its last cell's gray edge at
// 33n - 1 pixels, the panel shows again where the larger board and palette stood.
QString TestEndToEnd::refitMismatch(int n, int oldN, QRgb panel) const
{
    const int last = cellStart(n) - 2;
    const int inFirst = cellSide(0) / 2;
    for (const QPoint p : {kBoard + QPoint(last, inFirst), kBoard + QPoint(inFirst, last)})
        if (pixel(p) != kCellEdge)
            return QStringLiteral("the board's last edge is %1 at (%2, %3)")
                .arg(hex(pixel(p)))
                .arg(p.x())
                .arg(p.y());
    for (const QPoint p : {kBoard + QPoint(last + 1, inFirst), kBoard + QPoint(inFirst, last + 1)})
        if (pixel(p) != panel)
            return QStringLiteral("the board reaches past its last cell at (%1, %2)")
                .arg(p.x())
                .arg(p.y());
    for (int c = 0; c < oldN; ++c)
        for (int r = 0; r < oldN; ++r)
            if ((c >= n || r >= n) && pixel(cellCentre(c, r)) != panel)
                return QStringLiteral("old cell (%1, %2) still shows %3")
                    .arg(c)
                    .arg(r)
                    .arg(hex(pixel(cellCentre(c, r))));
    if (QString problem = paletteMismatch(n); !problem.isEmpty())
        return problem;
    for (int r = n; r < oldN; ++r)
        if (pixel(paletteRowCentre(r)) != panel)
            return QStringLiteral("palette row %1 is still shown").arg(r);
    return {};
}

QString TestEndToEnd::caseFileMismatch() const
{
    QFile file(m_dir.filePath(QStringLiteral("Morvane.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the case file is gone");
    return file.readAll() == m_shippedCaseFile ? QString()
                                               : QStringLiteral("the case file was rewritten");
}

// Empty when the message bar shows what `before` (a picture of it) shows.
QString TestEndToEnd::barUnchanged(const QImage& before) const
{
    return m_shot.copy(kMsgBar) == before ? QString()
                                          : QStringLiteral("the message bar shows another text");
}

// A wait that the window shows, from `since`: a plain message box comes up `fromMs` to `toMs`
// later, pictures of the window taken meanwhile show the message bar repainted with another
// text than `barBefore`, and the box then closes with Return. Empty, or what went wrong.
QString TestEndToEnd::waitEndsInBox(const QElapsedTimer& since, const QImage& barBefore,
                                    qint64 fromMs, qint64 toMs, const QString& step)
{
    bool painted = false;
    qint64 ms = -1;
    while (ms < 0 && since.elapsed() < 2 * toMs) {
        if (!visibleWindow("--name", kMessageName).isEmpty())
            ms = since.elapsed();
        else if (grab() && !barUnchanged(barBefore).isEmpty())
            painted = true;
        else
            QThread::msleep(50);
    }
    qInfo("%s: the box came %lld ms after the request", qPrintable(step), ms);
    if (ms < fromMs || ms > toMs)
        return QStringLiteral("%1: the box came after %2 ms, not %3 to %4 ms")
            .arg(step)
            .arg(ms)
            .arg(fromMs)
            .arg(toMs);
    if (!painted)
        return step + QStringLiteral(": the message bar was not repainted during the wait");
    if (!answerBox(kMessageName, QStringLiteral("Morvane"), QStringLiteral("Return"), step))
        return m_failure;
    return {};
}

// ---- Set-up ----

void TestEndToEnd::initTestCase()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xrdb", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("needs %1 (packages xvfb, xdotool, x11-utils, "
                                        "x11-xserver-utils, imagemagick)")
                             .arg(missing.join(QStringLiteral(", ")))));
    QVERIFY(m_dir.isValid());

    m_cases = readCases(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    const auto byName = [this](const QString& name) {
        const auto it = std::find_if(m_cases.cbegin(), m_cases.cend(),
                                     [&](const auto& entry) { return entry.first == name; });
        return it == m_cases.cend() ? Case{} : it->second;
    };
    m_default = byName(QStringLiteral("Default"));
    QVERIFY2(m_default.n >= 2 && m_default.cells.size() == m_default.n * m_default.n,
             "the shipped case file has no usable case \"Default\"");

    m_xenv = QProcessEnvironment::systemEnvironment();
    QVERIFY2(startXServer(), "Xvfb did not start on any display from :90 up");

    // The program takes its density from the X resources, as on a desktop.
    const QString resources = m_dir.filePath(QStringLiteral("Xresources"));
    {
        QFile file(resources);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Xft.dpi: ") + QByteArray::number(kDpi) + '\n');
    }
    int rc = -1;
    run(QStringLiteral("xrdb"), {QStringLiteral("-nocpp"), QStringLiteral("-merge"), resources},
        &rc);
    QCOMPARE(rc, 0);

    // A copy of the program with its own case file, since it writes beside its executable.
    const QString exe = m_dir.filePath(QStringLiteral("Morvane"));
    const QString ini = m_dir.filePath(QStringLiteral("Morvane.ini"));
    QVERIFY(QFile::copy(QStringLiteral(MORVANE_EXE), exe));
    QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::copy(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"), ini));
    QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_shippedCaseFile = file.readAll();
    }

    QVERIFY2(startProgram({}), qPrintable(m_failure));
    m_board = m_default;
}

// Starts the copy of the program with `args` and waits for its main window.
bool TestEndToEnd::startProgram(const QStringList& args)
{
    const QString exe = m_dir.filePath(QStringLiteral("Morvane"));
    QProcessEnvironment appEnv = m_xenv;
    for (const char* name : {"QT_QPA_PLATFORM", "QT_FONT_DPI", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY"})
        appEnv.remove(QString::fromLatin1(name));
    appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    appEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A copy with its case file in a writable folder keeps using that file: nothing may appear
    // in the user's data folder.
    appEnv.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    m_app.setProcessEnvironment(appEnv);
    m_app.setWorkingDirectory(m_dir.path());
    m_app.setStandardOutputFile(m_dir.filePath(QStringLiteral("morvane.log")), QIODevice::Append);
    m_app.setStandardErrorFile(m_dir.filePath(QStringLiteral("morvane.log")), QIODevice::Append);
    m_app.start(exe, args);
    if (!m_app.waitForStarted(10000)) {
        m_failure = QStringLiteral("the program did not start");
        return false;
    }

    int rc = -1;
    const QString found =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QString::fromLatin1(kWindowName)},
            &rc, 30000);
    m_window = found.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (rc != 0 || m_window.isEmpty()) {
        m_failure = QStringLiteral("the main window did not appear");
        return false;
    }
    return true;
}

void TestEndToEnd::init()
{
    if (m_broken)
        QSKIP("an earlier step of the scenario failed");
}

void TestEndToEnd::cleanup()
{
    if (QTest::currentTestFailed()) {
        m_broken = true;
        m_anyFailure = true;
    }
}

void TestEndToEnd::cleanupTestCase()
{
    stopAll();
    QVERIFY2(!QFileInfo::exists(m_dir.filePath(QStringLiteral("data"))),
             "the program wrote a case file into the user's data folder");
    if (m_anyFailure) {
        m_dir.setAutoRemove(false);
        qInfo("screenshots and logs kept in %s", qPrintable(m_dir.path()));
    }
}

// ---- The scenario ----

void TestEndToEnd::windowOpensCentredAtDesignSize()
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m_window});
    const auto field = [&](const QString& name) {
        const qsizetype at = info.indexOf(name + QLatin1Char(':'));
        return at < 0 ? -1
                      : info.mid(at + name.size() + 1)
                            .section(QLatin1Char('\n'), 0, 0)
                            .trimmed()
                            .toInt();
    };
    QCOMPARE(field(QStringLiteral("Width")), kClientWidth);
    QCOMPARE(field(QStringLiteral("Height")), kClientHeight);
    QVERIFY(std::abs(field(QStringLiteral("Absolute upper-left X")) -
                     (kScreenWidth - kClientWidth) / 2) <= 1);
    QVERIFY(std::abs(field(QStringLiteral("Absolute upper-left Y")) -
                     (kScreenHeight - kClientHeight) / 2) <= 1);
    QVERIFY(grab());
    QCOMPARE(m_shot.size(), QSize(kClientWidth, kClientHeight));
}

void TestEndToEnd::boardShowsDefaultSections()
{
    if (!waitUntil(QStringLiteral("default-board"), [&] {
            QString problem = boardMismatch(m_default, {});
            return problem.isEmpty() ? paletteMismatch(m_default.n) : problem;
        }))
        QFAIL(qPrintable(m_failure));
}

// The search button holds the focus from start-up; a real Return presses it.
void TestEndToEnd::returnOnFocusedSearchButtonSearches()
{
    const int lines = static_cast<int>(solve(m_default).size()) + 1;
    // With no window manager to do it, the test gives the window the keyboard, as a desktop
    // does to a window that opens.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    QThread::msleep(200);
    key({QStringLiteral("Return")});
    if (!waitUntil(QStringLiteral("return-search"), [&] { return listMismatch(lines); }))
        QFAIL(qPrintable(m_failure));
}

void TestEndToEnd::leftClickPaintsChosenColour()
{
    // Two cells in two colours; the second lies off the diagonal, so a swapped column and row
    // would paint another cell.
    const struct
    {
        int paletteRow, c, r;
    } paints[] = {{2, 0, 0}, {7, 6, 1}};
    for (const auto& paint : paints) {
        const QRgb colour = kSectionColors[paint.paletteRow];
        click(paletteRowCentre(paint.paletteRow));
        if (!waitUntil(QStringLiteral("palette-pick"), [&] {
                return pixel(kCurrentColorCentre) == colour
                           ? QString()
                           : QStringLiteral("the current colour shows %1, not %2")
                                 .arg(hex(pixel(kCurrentColorCentre)), hex(colour));
            }))
            QFAIL(qPrintable(m_failure));
        // The program reads the pointer when it handles the release, so the pointer stays on
        // the cell until the paint shows.
        click(cellCentre(paint.c, paint.r));
        m_board.cells[paint.c * m_board.n + paint.r] = QChar('A' + paint.paletteRow);
        if (!waitUntil(QStringLiteral("paint"), [&] { return boardMismatch(m_board, {}); }))
            QFAIL(qPrintable(m_failure));
    }
    QVERIFY2(caseFileMismatch().isEmpty(), "painting wrote the case file");
}

void TestEndToEnd::rightClickPutsStar()
{
    const int c = 3;
    const int r = 2;
    click(cellCentre(c, r), 3);
    m_stars = {c * m_board.n + r};
    if (!waitUntil(QStringLiteral("hand-star"), [&] { return boardMismatch(m_board, m_stars); }))
        QFAIL(qPrintable(m_failure));
}

void TestEndToEnd::reloadWithoutSavingRestoresStoredCase()
{
    click(kResetBtn.center());
    // The painted board is unsaved, so the reload first offers to save it.
    if (!answerNo(QStringLiteral("reload")))
        QFAIL(qPrintable(m_failure));
    m_board = m_default;
    m_stars.clear();
    if (!waitUntil(QStringLiteral("reloaded-board"), [&] { return boardMismatch(m_board, {}); }))
        QFAIL(qPrintable(m_failure));
    QVERIFY2(caseFileMismatch().isEmpty(), "answering No still saved the case");
}

// Ctrl+H three times on the Default case: each time the bar gives the next step and the board
// marks it, the third time the two sections it reads outlined together. The picture of the
// board and the bar then is the README's.
void TestEndToEnd::hintMarksTheCellsItReads()
{
    const QRect board(kBoard, QSize(cellStart(m_board.n), cellStart(m_board.n)));
    for (int k = 0; k < 3; ++k) {
        QVERIFY(grab());
        const QImage before = m_shot;
        key({QStringLiteral("ctrl+h")});
        if (!waitUntil(QStringLiteral("hint"), [&] {
                return m_shot.copy(board) != before.copy(board) &&
                               !barUnchanged(before.copy(kMsgBar)).isEmpty()
                           ? QString()
                           : QStringLiteral("the board and the bar show no new hint");
            }))
            QFAIL(qPrintable(m_failure));
    }
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
         QString::number(kRestingPlace.x()), QString::number(kRestingPlace.y())});
    QThread::msleep(500);
    QVERIFY(grab());
    const QRect shown(QPoint(0, scaled(460)), QPoint(kClientWidth - 1, scaled(858)));
    QVERIFY(m_shot.copy(shown).save(picturePath(QStringLiteral("-hint"))));
}

void TestEndToEnd::searchListsSolutionsAndSummary()
{
    const auto solutions = solve(m_default);
    QVERIFY2(!solutions.empty(), "the case \"Default\" has no solution to show");
    click(kWirthBtn.center());
    // One line per solution, then the summary line.
    const int lines = static_cast<int>(solutions.size()) + 1;
    if (!waitUntil(QStringLiteral("solution-list"), [&] { return listMismatch(lines); }))
        QFAIL(qPrintable(m_failure));
}

void TestEndToEnd::clickedSolutionShowsItsStars()
{
    const std::vector<int> first = solve(m_default).front();
    QSet<int> stars;
    for (int c = 0; c < m_board.n; ++c)
        stars.insert(c * m_board.n + first[static_cast<size_t>(c)]);
    click(QPoint(kListBox.center().x(), kListBox.top() + 1 + kListItemHeight / 2));
    // The stars come after a one-second pause.
    if (!waitUntil(
            QStringLiteral("shown-solution"), [&] { return boardMismatch(m_board, stars); }, 8000))
        QFAIL(qPrintable(m_failure));
    m_stars = stars;

    // A picture of the window at work, with the pointer out of the way.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
         QString::number(kRestingPlace.x()), QString::number(kRestingPlace.y())});
    QThread::msleep(500);
    if (!waitUntil(QStringLiteral("shown-solution-still"),
                   [&] { return boardMismatch(m_board, m_stars); }))
        QFAIL(qPrintable(m_failure));
    QVERIFY(m_shot.save(picturePath(QString())));
}

void TestEndToEnd::pickedCaseRefitsBoardAndPalette()
{
    // A smaller board than the one shown, so the refit must also give back the pixels it used.
    const auto it = std::find_if(m_cases.cbegin(), m_cases.cend(), [&](const auto& entry) {
        return entry.second.n >= 2 && entry.second.n < m_default.n &&
               entry.second.cells.size() == entry.second.n * entry.second.n;
    });
    QVERIFY2(it != m_cases.cend(), "the shipped case file has no case smaller than \"Default\"");
    const int index = static_cast<int>(it - m_cases.cbegin());
    const Case picked = it->second;
    const QRgb panel = pixel(kBarePanel);

    QVERIFY2(openCaseList(), "the case list did not drop down");
    QStringList keys{QStringLiteral("Home")};
    for (int i = 0; i < index; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    key(keys);
    // A load leaves the painted mark set, so this load offers to save as well.
    if (!answerNo(QStringLiteral("pick-case")))
        QFAIL(qPrintable(m_failure));

    m_board = picked;
    m_stars.clear();
    const int n = picked.n;
    const int oldN = m_default.n;
    if (!waitUntil(QStringLiteral("picked-case"), [&] {
            QString problem = boardMismatch(m_board, {});
            return problem.isEmpty() ? refitMismatch(n, oldN, panel) : problem;
        }))
        QFAIL(qPrintable(m_failure));
    QVERIFY2(caseFileMismatch().isEmpty(), "answering No still saved the case");
}

void TestEndToEnd::keysMoveCursorPaintStarAndUndo()
{
    if (!kDesignDensity)
        QSKIP("the cursor's frame is measured at the design density");
    const Case loaded = m_board;
    click(paletteRowCentre(1)); // yellow, whose cursor frame is black
    // A middle click gives the board the focus and puts a cross on the cell, in black or white;
    // a second takes it away. The first arrow then shows the cursor on the clicked cell.
    const QPoint clicked = cellCentre(2, 0);
    click(clicked, 2);
    if (!waitUntil(QStringLiteral("middle-crosses"), [&] {
            const QRgb ink = pixel(clicked);
            return ink == 0x000000 || ink == 0xFFFFFF
                       ? QString()
                       : QStringLiteral("the crossed cell's centre is %1").arg(hex(ink));
        }))
        QFAIL(qPrintable(m_failure));
    click(clicked, 2);
    if (!waitUntil(QStringLiteral("middle-uncrosses"), [&] { return boardMismatch(m_board, {}); }))
        QFAIL(qPrintable(m_failure));
    key({QStringLiteral("Right")});
    if (!waitUntil(QStringLiteral("cursor-shown"),
                   [&] { return boardMismatch(m_board, {}, QPoint(2, 0)); }))
        QFAIL(qPrintable(m_failure));
    key({QStringLiteral("Left"), QStringLiteral("Down")});
    if (!waitUntil(QStringLiteral("cursor-moved"),
                   [&] { return boardMismatch(m_board, {}, QPoint(1, 1)); }))
        QFAIL(qPrintable(m_failure));

    key({QStringLiteral("space")});
    m_board.cells[1 * m_board.n + 1] = QLatin1Char('B');
    if (!waitUntil(QStringLiteral("space-paints"),
                   [&] { return boardMismatch(m_board, {}, QPoint(1, 1)); }))
        QFAIL(qPrintable(m_failure));
    key({QStringLiteral("Return")});
    const QSet<int> star{1 * m_board.n + 1};
    if (!waitUntil(QStringLiteral("enter-stars"),
                   [&] { return boardMismatch(m_board, star, QPoint(1, 1)); }))
        QFAIL(qPrintable(m_failure));

    key({QStringLiteral("ctrl+z")});
    if (!waitUntil(QStringLiteral("undo-star"),
                   [&] { return boardMismatch(m_board, {}, QPoint(1, 1)); }))
        QFAIL(qPrintable(m_failure));
    key({QStringLiteral("ctrl+z")});
    m_board = loaded;
    if (!waitUntil(QStringLiteral("undo-paint"),
                   [&] { return boardMismatch(m_board, {}, QPoint(1, 1)); }))
        QFAIL(qPrintable(m_failure));

    // The palette takes the focus, and the cursor goes.
    click(paletteRowCentre(0));
    if (!waitUntil(QStringLiteral("cursor-gone"), [&] { return boardMismatch(m_board, {}); }))
        QFAIL(qPrintable(m_failure));
    QVERIFY2(caseFileMismatch().isEmpty(), "a key wrote the case file");
}

// Typing a whole case name into the open case list closes it and loads that case.
void TestEndToEnd::typedNameInOpenListLoadsThatCase()
{
    const QString name = QStringLiteral("Coast7");
    const auto it = std::find_if(m_cases.cbegin(), m_cases.cend(),
                                 [&](const auto& entry) { return entry.first == name; });
    QVERIFY2(it != m_cases.cend(), "the shipped case file has no case \"Coast7\"");
    QVERIFY(grab());
    const QRgb panel = pixel(kBarePanel);

    QVERIFY2(openCaseList(), "the case list did not drop down");
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), name});
    m_board = it->second;
    m_stars.clear();
    if (!waitUntil(
            QStringLiteral("typed-case"),
            [&] {
                QString problem = answerNoIfAsked(QStringLiteral("typed-case"));
                if (problem.isEmpty())
                    problem = boardMismatch(m_board, {});
                return problem.isEmpty() ? refitMismatch(m_board.n, m_board.n, panel) : problem;
            },
            10000))
        QFAIL(qPrintable(m_failure));
    QVERIFY2(visibleWindow("--class", kProgramClass).isEmpty(), "the case list stayed open");
    QVERIFY2(caseFileMismatch().isEmpty(), "answering No still saved the case");
}

// A wheel turned over the spin edit in passing changes nothing; over the focused spin edit one
// notch is one step of N.
void TestEndToEnd::wheelStepsOnlyTheFocusedSpinEdit()
{
    const int n = m_board.n;
    QVERIFY(n < 10);
    QVERIFY(grab());
    const QRgb panel = pixel(kBarePanel);
    const QString x = QString::number(kStarCountSpin.center().x());
    const QString y = QString::number(kStarCountSpin.center().y());
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                    m_window, x, y, QStringLiteral("click"), QStringLiteral("4"),
                                    QStringLiteral("click"), QStringLiteral("4")});
    QThread::msleep(700); // time for the program to take the turns, had it wanted them
    if (!waitUntil(QStringLiteral("stray-wheel"), [&] {
            QString problem = boardMismatch(m_board, m_stars);
            return problem.isEmpty() ? refitMismatch(n, n, panel) : problem;
        }))
        QFAIL(qPrintable(m_failure));
    QVERIFY2(visibleWindow("--name", kConfirmName).isEmpty(), "a stray wheel turn asked to save");

    // Into the field, then one notch up.
    click(QPoint(kStarCountSpin.left() + scaled(12), kStarCountSpin.center().y()));
    QThread::msleep(200);
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("4")});
    Case grown{n + 1, QString()};
    for (int c = 0; c <= n; ++c)
        for (int r = 0; r <= n; ++r)
            grown.cells +=
                c < n && r < n ? m_board.cells.at(c * n + r) : QChar('A' + std::max(c, r));
    m_board = grown;
    m_stars.clear();
    // A painted board asks to save first; the question may come at any time until the board
    // has grown.
    if (!waitUntil(
            QStringLiteral("focused-wheel"),
            [&] {
                QString problem = answerNoIfAsked(QStringLiteral("wheel"));
                if (problem.isEmpty())
                    problem = boardMismatch(m_board, {});
                return problem.isEmpty() ? refitMismatch(n + 1, n + 1, panel) : problem;
            },
            10000))
        QFAIL(qPrintable(m_failure));
}

// Ctrl+V while the program holding the clipboard never answers: the window keeps painting and
// says that it waits, gives up after 2 seconds with a box that says so, and keeps its board.
void TestEndToEnd::pasteGivesUpOnASilentClipboardOwner()
{
#ifndef MORVANE_E2E_XCB
    QSKIP("built without xcb, which holds the clipboard here");
#else
    const SilentClipboardOwner owner(m_xenv.value(QStringLiteral("DISPLAY")));
    QVERIFY2(owner.Holds(), "the test could not take the clipboard");
    // The palette takes the keys as the window's own; a text field would paste by itself.
    click(paletteRowCentre(0));
    QThread::msleep(300);
    QVERIFY(grab());
    const QImage bar = m_shot.copy(kMsgBar);
    QElapsedTimer timer;
    timer.start();
    key({QStringLiteral("ctrl+v")});
    const QString problem = waitEndsInBox(timer, bar, 1800, 4000, QStringLiteral("paste-refused"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (!waitUntil(QStringLiteral("paste-refused-board"), [&] {
            const QString problem = boardMismatch(m_board, m_stars);
            return problem.isEmpty() ? barUnchanged(bar) : problem;
        }))
        QFAIL(qPrintable(m_failure));
#endif
}

// A save while another program holds the case file's lock: the window keeps painting and
// says that it waits, and after the 5 seconds of the wait refuses with a box; the file stays.
void TestEndToEnd::saveWaitingForTheLockKeepsPainting()
{
    if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
        QSKIP("needs flock (util-linux) to hold the lock");
    const QString ini = m_dir.filePath(QStringLiteral("Morvane.ini"));
    QProcess holder;
    endWithTest(holder);
    holder.start(QStringLiteral("flock"), {ini, QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted(5000));
    QElapsedTimer held;
    held.start();
    int rc = 0;
    while (rc != 1 && held.elapsed() < 5000)
        run(QStringLiteral("flock"), {QStringLiteral("-n"), ini, QStringLiteral("true")}, &rc);
    QCOMPARE(rc, 1); // taken

    QVERIFY(grab());
    const QImage bar = m_shot.copy(kMsgBar);
    click(kSaveBtn.center());
    if (!answerBox("^Save Case$", QStringLiteral("Save Case"), QStringLiteral("Return"),
                   QStringLiteral("save-name")))
        QFAIL(qPrintable(m_failure));
    QElapsedTimer timer;
    timer.start();
    if (!answerBox("^Title:$", QStringLiteral("Title:"), QStringLiteral("Return"),
                   QStringLiteral("save-title")))
        QFAIL(qPrintable(m_failure));
    const QString problem = waitEndsInBox(timer, bar, 4500, 8000, QStringLiteral("save-refused"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    stop(holder);
    QVERIFY2(caseFileMismatch().isEmpty(), "the refused save wrote the case file");
}

// Closing the window with a number typed into the spin edit and not committed, on a painted
// board: once the save question came up after the window had gone.
void TestEndToEnd::closingWithTypedNumberAsksAndWritesNothing()
{
#ifndef MORVANE_E2E_XCB
    QSKIP("built without xcb, which sends the close request");
#endif
    click(paletteRowCentre(2));
    click(cellCentre(0, 0));
    m_board.cells[0] = QLatin1Char('C');
    if (!waitUntil(QStringLiteral("paint-before-close"),
                   [&] { return boardMismatch(m_board, {}); }))
        QFAIL(qPrintable(m_failure));
    click(QPoint(kStarCountSpin.left() + scaled(12), kStarCountSpin.center().y()));
    key({QStringLiteral("ctrl+a"), m_board.n == 3 ? QStringLiteral("4") : QStringLiteral("3")});
    QThread::msleep(300);

    QVERIFY2(askToClose(m_xenv.value(QStringLiteral("DISPLAY")), m_window),
             "the close request could not be sent");
    QElapsedTimer timer;
    timer.start();
    while (!m_app.waitForFinished(100) && timer.elapsed() < 10000)
        QVERIFY2(visibleWindow("--name", kConfirmName).isEmpty(), "closing asked to save");
    if (m_app.state() != QProcess::NotRunning) {
        QStringList shown;
        for (const QString& id :
             run(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--class"), QString::fromLatin1(kProgramClass)})
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            shown << id + QLatin1Char(' ') +
                         run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})
                             .trimmed();
        grab();
        QFAIL(qPrintable(
            QStringLiteral("the program did not end on closing; shown: %1%2")
                .arg(shown.join(QStringLiteral(", ")), keptShot(QStringLiteral("close")))));
    }
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);
    QVERIFY2(caseFileMismatch().isEmpty(), "closing wrote the case file");
}

// A board of two stars per row, column and section, the case file's own, played star by star
// with right clicks to the congratulation: the running check counts two a unit, and the box
// comes with the twentieth star, not the tenth. Its picture is the README's third.
void TestEndToEnd::twoStarBoardPlayedToTheCongratulation()
{
    stop(m_app); // still running where the close request could not be sent
    const QString file = m_dir.filePath(QStringLiteral("TwoStars.ini"));
    {
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Default]\nTitle=Two stars\nStarcount=10\nStarsPerUnit=2\nCells=" +
                  kTwoStarCells.toLatin1() + '\n');
    }
    QVERIFY2(startProgram({QStringLiteral("--cases"), file}), qPrintable(m_failure));
    m_board = Case{10, kTwoStarCells};
    m_stars.clear();
    if (!waitUntil(
            QStringLiteral("two-star-board"), [&] { return boardMismatch(m_board, {}); }, 10000))
        QFAIL(qPrintable(m_failure));

    const auto barInk = [&](QRgb ink) {
        int found = 0;
        for (int y = kMsgBar.top(); y <= kMsgBar.bottom(); ++y)
            for (int x = kMsgBar.left(); x <= kMsgBar.right(); ++x)
                found += pixel(QPoint(x, y)) == ink;
        return found;
    };
    for (const QPoint star : kTwoStarSolution) {
        QVERIFY2(visibleWindow("--name", kMessageName).isEmpty(),
                 "a box came before the last star");
        click(cellCentre(star.x(), star.y()), 3);
        m_stars.insert(star.x() * 10 + star.y());
        if (m_stars.size() == kTwoStarSolution.size())
            break;
        // Every star so far keeps the rules: the bar is green, never maroon.
        if (!waitUntil(QStringLiteral("two-star-%1").arg(m_stars.size()), [&] {
                const QString problem = boardMismatch(m_board, m_stars);
                if (!problem.isEmpty())
                    return problem;
                return barInk(0x008000) > 0 && barInk(0x800000) == 0
                           ? QString()
                           : QStringLiteral("the message bar is not green");
            }))
            QFAIL(qPrintable(m_failure));
    }

    QString box;
    QVERIFY2(waitForWindow("--name", kMessageName, box, 10000),
             "no congratulation came with the last star");
    waitForFocus(box);
    key({QStringLiteral("Return")});
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && !visibleWindow("--name", kMessageName).isEmpty())
        QThread::msleep(100);
    QVERIFY2(visibleWindow("--name", kMessageName).isEmpty(), "the congratulation stayed open");
    click(kRestingPlace);
    if (!waitUntil(QStringLiteral("two-star-solved"), [&] {
            const QString problem = boardMismatch(m_board, m_stars);
            return !problem.isEmpty()      ? problem
                   : barInk(0x008000) == 0 ? QStringLiteral("the message bar is not green")
                                           : QString();
        }))
        QFAIL(qPrintable(m_failure));
    QVERIFY(m_shot.save(picturePath(QStringLiteral("-twostars"))));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
