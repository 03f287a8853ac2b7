// The clipboard's text over X11's selection protocol on a connection of its own, polled with a
// deadline, or over QClipboard where there is no X11 to ask.
#include "toolkit/clipboardtext.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <optional>

#ifdef MORVANE_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <xcb/xcb.h>
#endif

namespace toolkit {

namespace {

ClipboardReader& readerOverride()
{
    static ClipboardReader reader;
    return reader;
}

ClipboardText FromQt(qsizetype longestBytes)
{
    ClipboardText read;
    read.text = QGuiApplication::clipboard()->text();
    read.answer = read.text.isEmpty()                        ? ClipboardText::Answer::NoText
                  : read.text.toUtf8().size() > longestBytes ? ClipboardText::Answer::TooLong
                                                             : ClipboardText::Answer::Text;
    if (read.answer == ClipboardText::Answer::TooLong)
        read.text.clear();
    return read;
}

#ifdef MORVANE_HAVE_XCB

using Clock = std::chrono::steady_clock;

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The next event that `wanted` takes, others dropped; null at the deadline or when the
// connection breaks. Between looks, `whileWaiting`, then a sleep of at most 20 ms that the
// server's next message ends.
Reply<xcb_generic_event_t> WaitFor(xcb_connection_t* c, Clock::time_point deadline,
                                   const std::function<bool(const xcb_generic_event_t&)>& wanted,
                                   const std::function<void()>& whileWaiting)
{
    for (;;) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if (wanted(*event))
                return event;
        }
        if (xcb_connection_has_error(c) || Clock::now() >= deadline)
            return nullptr;
        if (whileWaiting)
            whileWaiting();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 20)));
    }
}

// Nothing when X11 cannot be asked here (no display to connect to): Qt's clipboard answers.
std::optional<ClipboardText> FromX11(std::chrono::milliseconds timeout, qsizetype longestBytes,
                                     const std::function<void()>& whileWaiting)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(nullptr, &screenNumber), xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int k = 0; k < screenNumber && screens.rem > 0; ++k)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return std::nullopt;

    const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const xcb_atom_t incremental = Atom(c, "INCR");
    const xcb_atom_t property = Atom(c, "MORVANE_CLIPBOARD");
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return ClipboardText{};

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    // Read and deleted at once: a deleted property is also what asks an incremental holder
    // for its next piece.
    const auto take = [&] {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c,
            xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             static_cast<uint32_t>(longestBytes / 4 + 1)),
            nullptr));
    };
    const ClipboardText noAnswer{ClipboardText::Answer::NoAnswer, {}};
    const ClipboardText tooLong{ClipboardText::Answer::TooLong, {}};
    for (const xcb_atom_t target : {utf8, xcb_atom_t(XCB_ATOM_STRING)}) {
        xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        const Reply<xcb_generic_event_t> notified = WaitFor(
            c, deadline,
            [&](const xcb_generic_event_t& e) {
                return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                       reinterpret_cast<const xcb_selection_notify_event_t&>(e).requestor == window;
            },
            whileWaiting);
        if (!notified)
            return noAnswer;
        if (reinterpret_cast<const xcb_selection_notify_event_t&>(*notified).property ==
            XCB_ATOM_NONE)
            continue; // not in this form
        Reply<xcb_get_property_reply_t> value = take();
        if (!value)
            return noAnswer;
        QByteArray bytes;
        if (value->type == incremental) {
            // In pieces, each a new value of the property, up to an empty one.
            xcb_flush(c);
            for (;;) {
                const Reply<xcb_generic_event_t> piece = WaitFor(
                    c, deadline,
                    [&](const xcb_generic_event_t& e) {
                        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                        return (e.response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                               p.window == window && p.atom == property &&
                               p.state == XCB_PROPERTY_NEW_VALUE;
                    },
                    whileWaiting);
                if (!piece)
                    return noAnswer;
                value = take();
                if (!value)
                    return noAnswer;
                const int length = xcb_get_property_value_length(value.get());
                if (length == 0)
                    break;
                bytes.append(static_cast<const char*>(xcb_get_property_value(value.get())), length);
                if (bytes.size() > longestBytes)
                    return tooLong;
            }
        } else {
            if (value->bytes_after > 0)
                return tooLong;
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())),
                               xcb_get_property_value_length(value.get()));
            if (bytes.size() > longestBytes)
                return tooLong;
        }
        return ClipboardText{ClipboardText::Answer::Text, target == utf8
                                                              ? QString::fromUtf8(bytes)
                                                              : QString::fromLatin1(bytes)};
    }
    return ClipboardText{};
}

#endif

} // namespace

void SetClipboardReaderForTesting(ClipboardReader reader)
{
    readerOverride() = std::move(reader);
}

ClipboardText ReadClipboardText(std::chrono::milliseconds timeout, qsizetype longestBytes,
                                const std::function<void()>& whileWaiting)
{
    if (readerOverride())
        return readerOverride()(timeout, longestBytes, whileWaiting);
#ifdef MORVANE_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !QGuiApplication::clipboard()->ownsClipboard())
        if (const std::optional<ClipboardText> read = FromX11(timeout, longestBytes, whileWaiting))
            return *read;
#else
    Q_UNUSED(timeout);
    Q_UNUSED(whileWaiting);
#endif
    return FromQt(longestBytes);
}

} // namespace toolkit
