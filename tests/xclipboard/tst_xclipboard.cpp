// The clipboard's text as Ctrl+V reads it over X11, on an X server of the test's own: a holder of
// the test's making answers in UTF-8, in Latin-1 only, in pieces (INCR), not as text at all, or
// never, and another Qt program answers through its QClipboard; the reader gets the text, says
// there is none or that it is too long, or gives up at its deadline, looking often meanwhile.
#include "toolkit/clipboardtext.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

enum class Holder
{
    None,    // nobody holds the clipboard
    Utf8,    // answers UTF8_STRING
    Latin1,  // refuses UTF8_STRING, answers STRING
    Pieces,  // answers UTF8_STRING in pieces of 64 KiB, as INCR
    NotText, // refuses both
    Silent,  // takes the clipboard and never answers
    Qt,      // another Qt program, through its QClipboard
};

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A program holding the clipboard with `bytes`, on a connection and a thread of its own, that
// answers as `kind` says until it ends.
class ClipboardHolder
{
  public:
    ClipboardHolder(Holder kind, QByteArray bytes) : m_kind(kind), m_bytes(std::move(bytes))
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = internAtom(m_c, "CLIPBOARD");
        m_utf8 = internAtom(m_c, "UTF8_STRING");
        m_incr = internAtom(m_c, "INCR");
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
        m_holds = owner && owner->owner == m_window;
        std::free(owner);
        if (m_holds && m_kind != Holder::Silent)
            m_thread = std::thread([this] { serve(); });
    }
    ~ClipboardHolder()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        xcb_disconnect(m_c);
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    bool Holds() const { return m_holds; }

  private:
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = request.time;
        n.requestor = request.requestor;
        n.selection = request.selection;
        n.target = request.target;
        n.property = property;
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&n));
        xcb_flush(m_c);
    }

    void put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            static_cast<uint32_t>(bytes.size()), bytes.constData());
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        const bool utf8 = request.target == m_utf8;
        const bool latin1 = request.target == XCB_ATOM_STRING;
        const bool given = (m_kind == Holder::Utf8 && utf8) ||
                           (m_kind == Holder::Latin1 && latin1) ||
                           (m_kind == Holder::Pieces && utf8);
        if (!given) {
            notify(request, XCB_ATOM_NONE);
            return;
        }
        if (m_kind != Holder::Pieces) {
            put(request.requestor, request.property, request.target, m_bytes);
            notify(request, request.property);
            return;
        }
        // Told of each deletion of the property, the next piece; an empty one ends.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, request.requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t size = static_cast<uint32_t>(m_bytes.size());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_incr,
                            32, 1, &size);
        m_requestor = request.requestor;
        m_property = request.property;
        m_sent = 0;
        notify(request, request.property);
    }

    void serve()
    {
        while (!m_stop) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_c);
            if (!event) {
                if (xcb_connection_has_error(m_c))
                    return;
                pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
                ::poll(&fd, 1, 20);
                continue;
            }
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto& p = *reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (p.window == m_requestor && p.atom == m_property &&
                    p.state == XCB_PROPERTY_DELETE && m_sent >= 0) {
                    const QByteArray piece = m_bytes.mid(m_sent, 64 * 1024);
                    put(m_requestor, m_property, m_utf8, piece);
                    xcb_flush(m_c);
                    m_sent = piece.isEmpty() ? -1 : m_sent + piece.size();
                }
            }
            std::free(event);
        }
    }

    Holder m_kind;
    QByteArray m_bytes;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_utf8 = 0, m_incr = 0;
    bool m_holds = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    xcb_window_t m_requestor = 0;
    xcb_atom_t m_property = 0;
    qsizetype m_sent = -1;
};

// Ends the test's X server with the test, even when it is killed.
pid_t g_server = 0;

// Starts Xvfb on a display number it picks itself and points DISPLAY at it.
bool startXServer()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    g_server = ::fork();
    if (g_server < 0)
        return false;
    if (g_server == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char ch = 0;
    while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    ::close(fds[0]);
    if (number.empty())
        return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(toolkit::ClipboardText::Answer)

class TestXClipboard : public QObject
{
    Q_OBJECT

  private slots:
    void readsWhatTheHolderGivesOrGivesUp_data();
    void readsWhatTheHolderGivesOrGivesUp();
};

void TestXClipboard::readsWhatTheHolderGivesOrGivesUp_data()
{
    using Answer = toolkit::ClipboardText::Answer;
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");

    const QString link = QStringLiteral("https://puzz.link/p?starbattle/6/6/1/2u0u0u; été");
    const QByteArray big = QByteArray("0123456789abcdef").repeated(20000); // 320,000 bytes
    QTest::newRow("UTF-8") << Holder::Utf8 << link.toUtf8() << Answer::Text << link;
    QTest::newRow("Latin-1 only") << Holder::Latin1 << QByteArray("caf\xe9") << Answer::Text
                                  << QStringLiteral("caf\u00e9");
    QTest::newRow("in pieces") << Holder::Pieces << big << Answer::Text << QString::fromLatin1(big);
    QTest::newRow("in pieces, too long")
        << Holder::Pieces << big.repeated(4) << Answer::TooLong << QString();
    QTest::newRow("at once, too long")
        << Holder::Utf8 << big.repeated(4) << Answer::TooLong << QString();
    QTest::newRow("another Qt program") << Holder::Qt << link.toUtf8() << Answer::Text << link;
    QTest::newRow("no text") << Holder::NotText << QByteArray("x") << Answer::NoText << QString();
    QTest::newRow("nobody") << Holder::None << QByteArray() << Answer::NoText << QString();
    QTest::newRow("never answers")
        << Holder::Silent << QByteArray("x") << Answer::NoAnswer << QString();
}

void TestXClipboard::readsWhatTheHolderGivesOrGivesUp()
{
    QFETCH(Holder, holder);
    QFETCH(QByteArray, bytes);
    QFETCH(toolkit::ClipboardText::Answer, answer);
    QFETCH(QString, text);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    std::unique_ptr<ClipboardHolder> held;
    QProcess program;
    if (holder == Holder::Qt) {
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--hold"), QString::fromUtf8(bytes)});
        QVERIFY(program.waitForReadyRead(10000));
        QCOMPARE(program.readLine(), QByteArray("holding\n"));
    } else if (holder != Holder::None) {
        held = std::make_unique<ClipboardHolder>(holder, bytes);
        QVERIFY(held->Holds());
    }
    // What the window's wait does between looks; a second long at most for the test.
    constexpr auto kTimeout = std::chrono::milliseconds(1000);
    constexpr qsizetype kLongest = 1024 * 1024;
    int looks = 0;
    QElapsedTimer timer;
    timer.start();
    const toolkit::ClipboardText read =
        toolkit::ReadClipboardText(kTimeout, kLongest, [&looks] { ++looks; });
    const qint64 ms = timer.elapsed();
    held.reset();
    program.kill();
    program.waitForFinished();

    QCOMPARE(read.answer, answer);
    QCOMPARE(read.text, text);
    if (answer == toolkit::ClipboardText::Answer::NoAnswer) {
        // The whole wait and no more, looking every 20 ms or sooner.
        QVERIFY2(ms >= 1000 && ms < 1500, qPrintable(QString::number(ms)));
        QVERIFY2(looks >= 25, qPrintable(QString::number(looks)));
    } else {
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
    }
}

int main(int argc, char* argv[])
{
    // The child half of the row "another Qt program": holds the text until it is killed.
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) {
        QGuiApplication app(argc, argv);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]));
        std::puts("holding");
        std::fflush(stdout);
        return QGuiApplication::exec();
    }
    if (!startXServer()) {
        std::fputs("cannot run: Xvfb did not start (Debian: xvfb)\n", stderr);
        return 1;
    }
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        TestXClipboard test;
        status = QTest::qExec(&test, argc, argv);
    }
    ::kill(g_server, SIGTERM);
    ::waitpid(g_server, nullptr, 0);
    return status;
}

#include "tst_xclipboard.moc"
