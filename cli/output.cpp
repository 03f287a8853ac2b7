// The output of morvane-cases: its messages and failures, names quoted in them, list's
// tab-separated fields, JSON strings, the window's summary line, and long output in large pieces.
#include "cli/casetoolparts.h"
#include "inifile/utf8.h"

#include <algorithm>
#include <mutex>
#include <system_error>

namespace casetool {

namespace {

// The length of the UTF-8 sequence that starts with byte `b`; 1 for a byte that starts none.
size_t sequenceLength(unsigned char b)
{
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

} // namespace

std::string quoted(const std::string& text)
{
    size_t at = 0;
    for (int characters = 0; at < text.size(); ++characters) {
        if (characters == kQuotedAtMost)
            return text.substr(0, at) + "...";
        at += sequenceLength(static_cast<unsigned char>(text[at]));
    }
    return text;
}

std::string trimmed(std::string_view text)
{
    // The code point at `at`, and its length; U+FFFD for a byte that starts no valid character.
    const auto codePoint = [&](size_t at, size_t& length) {
        const auto b = static_cast<unsigned char>(text[at]);
        length = std::min(sequenceLength(b), text.size() - at);
        if (!inifile::IsValidUtf8(text.substr(at, length)))
            length = 1;
        if (length == 1)
            return b < 0x80 ? char32_t(b) : char32_t(0xFFFD);
        char32_t c = b & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        return c;
    };
    // Qt's white space: the Unicode separators (Zs, Zl, Zp), the C0 controls 9 to 13 and U+0085.
    const auto isSpace = [](char32_t c) {
        return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
               c == 0x205F || c == 0x3000;
    };
    size_t begin = 0, end = 0, length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        const char32_t c = codePoint(at, length);
        if (isSpace(c)) {
            if (begin == at)
                begin = at + length;
        } else {
            end = at + length;
        }
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

namespace {

// The escape of a character that JSON strings and list's fields both write with a backslash:
// the backslash itself, a tab and the line breaks; null for every other character.
const char* backslashed(char c)
{
    switch (c) {
    case '\\':
        return "\\\\";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    default:
        return nullptr;
    }
}

} // namespace

std::string tsvField(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (const char* escape = backslashed(c))
            out += escape;
        else
            out += c;
    }
    return out;
}

Failure usageError(const std::string& message)
{
    return {kExitUsage, "morvane-cases: " + message + "\nTry 'morvane-cases --help'.\n"};
}

Failure fileError(const std::string& file, const std::string& why)
{
    return {kExitUsage, "morvane-cases: " + file + ": " + why + "\n"};
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"') {
            out += "\\\"";
        } else if (const char* escape = backslashed(static_cast<char>(c))) {
            out += escape;
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

ToolResult fail(const Failure& f)
{
    return {f.status, {}, f.message};
}

Chunks::Chunks(const ToolOutput& out) : m_out(out), m_buffer(kSize) {}

Chunks::~Chunks()
{
    Flush();
    if (m_writer.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_writer.join();
    }
}

void Chunks::Add(std::string_view text)
{
    if (m_used + text.size() > kSize) {
        handOn();
        if (text.size() > kSize) {
            write(text);
            return;
        }
    }
    text.copy(m_buffer.data() + m_used, text.size());
    m_used += text.size();
}

void Chunks::Flush()
{
    if (m_used == 0)
        return;
    // A short output is written here, with no thread started for it.
    if (!m_writer.joinable()) {
        m_out(std::string_view(m_buffer.data(), m_used));
        m_used = 0;
        return;
    }
    handOn();
}

void Chunks::handOn()
{
    if (m_used == 0)
        return;
    // A full buffer goes to the writer, which writes it while the next one fills: the system's
    // copy of a long list into its file costs the search no time.
    if (!m_writer.joinable() && !m_alone) {
        try {
            m_writer = std::thread([this] { writeHandedOn(); });
        } catch (const std::system_error&) {
            m_alone = true; // no thread to be had: every piece is written here
        }
    }
    if (m_alone) {
        m_out(std::string_view(m_buffer.data(), m_used));
        m_used = 0;
        return;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_handedOn == 0; });
    m_buffer.swap(m_writing);
    m_handedOn = m_used;
    m_used = 0;
    lock.unlock();
    m_changed.notify_all();
    if (m_buffer.size() != kSize)
        m_buffer.resize(kSize);
}

void Chunks::write(std::string_view text)
{
    // In order after what the writer holds.
    if (m_writer.joinable()) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_handedOn == 0; });
    }
    m_out(text);
}

void Chunks::writeHandedOn()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_handedOn > 0 || m_done; });
        if (m_handedOn == 0)
            return;
        const std::string_view text(m_writing.data(), m_handedOn);
        lock.unlock();
        m_out(text);
        lock.lock();
        m_handedOn = 0;
        m_changed.notify_all();
    }
}

} // namespace casetool
