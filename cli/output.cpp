// The output of morvane-cases: its messages and failures, names quoted in them, list's
// tab-separated fields, JSON strings, the window's summary line, and long output in large pieces.
#include "cli/casetoolparts.h"

namespace casetool {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

std::string quoted(const std::string& text)
{
    const std::u32string all = QString::fromStdString(text).toStdU32String();
    if (qsizetype(all.size()) <= kQuotedAtMost)
        return text;
    return utf8(QString::fromStdU32String(all.substr(0, kQuotedAtMost))) + "...";
}

std::string quoted(const QString& text)
{
    return quoted(utf8(text));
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

std::string tsvField(const QString& text)
{
    std::string out;
    for (const char c : utf8(text)) {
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

Failure fileError(const QString& file, const std::string& why)
{
    return {kExitUsage, "morvane-cases: " + utf8(file) + ": " + why + "\n"};
}

QString damageText(const QStringList& damage)
{
    return damage.join(QStringLiteral("; "));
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
}

void Chunks::Add(std::string_view text)
{
    if (m_used + text.size() > kSize) {
        Flush();
        if (text.size() > kSize) {
            m_out(text);
            return;
        }
    }
    text.copy(m_buffer.data() + m_used, text.size());
    m_used += text.size();
}

char* Chunks::Reserve(size_t size)
{
    if (m_used + size > kSize)
        Flush();
    char* at = m_buffer.data() + m_used;
    m_used += size;
    return at;
}

void Chunks::Flush()
{
    if (m_used > 0)
        m_out(std::string_view(m_buffer.data(), m_used));
    m_used = 0;
}

} // namespace casetool
