// The private-profile rules on bytes in memory: one linear pass indexes the sections, lookups go
// through one section's lines, writes are kept beside the bytes until they are rendered.
#include "toolkit/inidocument.h"

#include <algorithm>
#include <cstring>

namespace toolkit {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// True when the text begins and ends with the same quote character (two characters at least).
bool quotedPair(std::string_view s)
{
    return s.size() >= 2 && isQuote(s.front()) && s.front() == s.back();
}

bool hasLineBreak(std::string_view s)
{
    return std::memchr(s.data(), '\r', s.size()) || std::memchr(s.data(), '\n', s.size());
}

// One line: its content [start, end) and where the next line starts. CR, LF and CRLF each end
// a line; bytes after the last line end make one more line.
struct Line
{
    std::uint32_t start, end, next;
};

// Goes through lines from the front. The next CR and the next LF are found with memchr and
// kept until passed, so each byte is looked at a bounded number of times however the line
// ends are mixed.
class LineScanner
{
  public:
    LineScanner(const char* d, std::uint32_t size) : m_d(d), m_size(size) {}

    // The line that holds `pos` from `pos` on.
    Line at(std::uint32_t pos)
    {
        if (m_cr < std::int64_t(pos))
            m_cr = find('\r', pos);
        if (m_lf < std::int64_t(pos))
            m_lf = find('\n', pos);
        const auto end = std::uint32_t(std::min(m_cr, m_lf));
        std::uint32_t next = end;
        if (end < m_size) {
            next = end + 1;
            if (m_d[end] == '\r' && next < m_size && m_d[next] == '\n')
                ++next;
        }
        return {pos, end, next};
    }

  private:
    std::uint32_t find(char c, std::uint32_t from) const
    {
        const void* found = std::memchr(m_d + from, c, m_size - from);
        return found ? std::uint32_t(static_cast<const char*>(found) - m_d) : m_size;
    }

    const char* m_d;
    std::uint32_t m_size;
    // Where the next CR and LF stand (m_size when there is none); -1 before the first look.
    std::int64_t m_cr = -1;
    std::int64_t m_lf = -1;
};

// The key of a key line, as it stands in the file; nothing for a line that is no key line
// (a comment, a header, a line without "=").
std::optional<std::string_view> keyName(std::string_view line)
{
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trimmed(t.substr(0, eq));
}

// The value of a key line: after the first "=", trimmed, one pair of quotes removed, and cut
// to what the value buffer holds.
std::string_view lineValue(std::string_view line)
{
    std::string_view v = trimmed(line.substr(line.find('=') + 1));
    if (quotedPair(v))
        v = v.substr(1, v.size() - 2);
    return v.substr(0, std::min<std::size_t>(v.size(), IniDocument::kMaxValueBytes));
}

// The value is written after "=" between double quotes when reading would otherwise trim it or
// take a pair of quotes off it.
bool needsQuotes(std::string_view v)
{
    return (!v.empty() && (isBlank(v.front()) || isBlank(v.back()))) || quotedPair(v);
}

QByteArray keyLine(std::string_view key, std::string_view value)
{
    const bool quotes = needsQuotes(value);
    QByteArray line;
    line.reserve(qsizetype(key.size() + value.size()) + 3);
    line.append(key.data(), qsizetype(key.size())).append('=');
    if (quotes)
        line.append('"');
    line.append(value.data(), qsizetype(value.size()));
    if (quotes)
        line.append('"');
    return line;
}

std::uint32_t hashOf(std::string_view folded)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const char c : folded)
        h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}

} // namespace

IniDocument::IniDocument(QByteArray bytes, FoldName fold) : m_data(std::move(bytes)), m_fold(fold)
{
    index();
}

void IniDocument::foldInto(std::string_view name, std::string& out) const
{
    m_work += name.size();
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c >= 0; });
    if (!ascii && m_fold) {
        const QByteArray key = m_fold(name);
        out.assign(key.constData(), std::size_t(key.size()));
        return;
    }
    out.assign(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
}

bool IniDocument::matchesFolded(std::string_view name, const std::string& folded) const
{
    // An ASCII name's key is the name lower-cased, so the first byte that differs settles it;
    // only a name with other bytes needs its whole key.
    m_work += name.size();
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0; })) {
        foldInto(name, m_foldB);
        return m_foldB == folded;
    }
    if (name.size() != folded.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != folded[i])
            return false;
    }
    return true;
}

bool IniDocument::sameName(std::string_view a, std::string_view b) const
{
    if (a == b)
        return true;
    foldInto(a, m_foldA);
    foldInto(b, m_foldB);
    return m_foldA == m_foldB;
}

void IniDocument::index()
{
    const char* d = m_data.constData();
    const auto size = std::uint32_t(m_data.size());
    if (std::string_view(d, size).starts_with(kBom))
        m_begin = std::uint32_t(kBom.size());
    std::size_t used = 0; // slots taken in m_table
    const auto grow = [this] {
        std::vector<Slot> table(std::max<std::size_t>(16, m_table.size() * 2));
        const std::size_t mask = table.size() - 1;
        for (const Slot& old : m_table) {
            if (old.section == 0)
                continue;
            std::size_t slot = old.hash & mask;
            while (table[slot].section != 0)
                slot = (slot + 1) & mask;
            table[slot] = old;
        }
        m_table = std::move(table);
    };
    bool open = false; // the last header began a section that is kept
    LineScanner scan(d, size);
    for (std::uint32_t pos = m_begin; pos < size;) {
        const Line l = scan.at(pos);
        m_work += l.next - pos;
        std::uint32_t i = pos;
        while (i < l.end && isBlank(d[i]))
            ++i;
        if (i < l.end && d[i] == '[') {
            if (open)
                m_sections.back().end = pos;
            open = false;
            // The name: up to the first "]" or the line's end, trimmed.
            std::uint32_t a = i + 1;
            const void* close = std::memchr(d + a, ']', l.end - a);
            std::uint32_t b = close ? std::uint32_t(static_cast<const char*>(close) - d) : l.end;
            while (a < b && isBlank(d[a]))
                ++a;
            while (b > a && isBlank(d[b - 1]))
                --b;
            if ((used + 1) * 3 > m_table.size() * 2)
                grow();
            foldInto(view(a, b), m_foldA);
            const std::uint32_t hash = hashOf(m_foldA);
            const Probe found = probe(hash, view(a, b));
            // A later section of a name already found is only lines.
            if (!found.section) {
                m_sections.push_back({a, b, size});
                m_table[found.slot] = {std::uint32_t(m_sections.size()), hash};
                ++used;
                open = true;
            }
        }
        pos = l.next;
    }
    m_sections.shrink_to_fit();
}

IniDocument::Probe IniDocument::probe(std::uint32_t hash, std::string_view name) const
{
    const std::size_t mask = m_table.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_table[slot].section != 0; slot = (slot + 1) & mask) {
        if (m_table[slot].hash != hash)
            continue;
        const std::size_t s = m_table[slot].section - 1;
        if (sectionName(m_sections[s]) == name ||
            matchesFolded(sectionName(m_sections[s]), m_foldA))
            return {slot, s};
    }
    return {slot, std::nullopt};
}

std::optional<std::size_t> IniDocument::findSection(std::string_view name) const
{
    if (m_table.empty())
        return std::nullopt;
    // A load reads several keys of one section in a row.
    if (m_lastLookup && m_lastLookup->first == name)
        return m_lastLookup->second;
    foldInto(name, m_foldA);
    const auto found = probe(hashOf(m_foldA), name).section;
    m_lastLookup.emplace(std::string(name), found);
    return found;
}

const IniDocument::NewSection* IniDocument::findNewSection(std::string_view name) const
{
    for (const NewSection& s : m_new)
        if (sameName({s.name.constData(), std::size_t(s.name.size())}, name))
            return &s;
    return nullptr;
}

std::vector<std::string_view> IniDocument::SectionNames() const
{
    std::vector<std::string_view> names;
    std::size_t used = 0;
    for (const Section& s : m_sections) {
        used += s.nameEnd - s.name + 1;
        if (used > std::size_t(kMaxListedBytes))
            break;
        names.push_back(sectionName(s));
    }
    return names;
}

std::optional<IniDocument::KeyPlace> IniDocument::findKey(std::string_view section,
                                                          std::string_view key,
                                                          std::uint32_t* lastKeyAnchor,
                                                          bool* inFile) const
{
    foldInto(key, m_foldKey);
    const auto matches = [&](std::string_view line) {
        const auto name = keyName(line);
        if (!name)
            return false;
        return *name == key || matchesFolded(*name, m_foldKey);
    };
    const auto inLines = [&](const std::vector<QByteArray>& lines) -> std::optional<KeyPlace> {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            m_work += std::size_t(lines[i].size());
            if (matches({lines[i].constData(), std::size_t(lines[i].size())}))
                return KeyPlace{const_cast<std::vector<QByteArray>*>(&lines), i, 0, 0};
        }
        return std::nullopt;
    };
    *inFile = false;
    if (const auto s = findSection(section)) {
        *inFile = true;
        const Section& sec = m_sections[*s];
        const char* d = m_data.constData();
        // The header line's end: new keys go after it while the section has none.
        LineScanner scan(d, sec.end);
        const Line header = scan.at(sec.nameEnd);
        m_work += header.next - sec.nameEnd;
        *lastKeyAnchor = header.end;
        for (std::uint32_t pos = header.next; pos < sec.end;) {
            const Line l = scan.at(pos);
            m_work += l.next - pos;
            const auto replaced = m_replaced.find(l.end);
            const std::string_view line =
                replaced != m_replaced.end()
                    ? std::string_view(replaced->second.constData(), replaced->second.size())
                    : view(l.start, l.end);
            if (keyName(line)) {
                *lastKeyAnchor = l.end;
                if (matches(line))
                    return KeyPlace{nullptr, 0, l.start, l.end};
            }
            pos = l.next;
        }
        if (const auto added = m_added.find(*lastKeyAnchor); added != m_added.end())
            return inLines(added->second);
        return std::nullopt;
    }
    if (const NewSection* s = findNewSection(section))
        return inLines(s->lines);
    return std::nullopt;
}

std::optional<std::string_view> IniDocument::Value(std::string_view section,
                                                   std::string_view key) const
{
    std::uint32_t anchor = 0;
    bool inFile = false;
    const auto place = findKey(section, key, &anchor, &inFile);
    if (!place)
        return std::nullopt;
    const QByteArray* line = nullptr;
    if (place->lines) {
        line = &(*place->lines)[place->index];
    } else if (const auto replaced = m_replaced.find(place->anchor); replaced != m_replaced.end()) {
        line = &replaced->second;
    } else {
        return lineValue(view(place->start, place->anchor));
    }
    return lineValue({line->constData(), std::size_t(line->size())});
}

std::optional<std::string_view> IniDocument::KeyOfLine(std::string_view line)
{
    return keyName(line);
}

QString IniDocument::SectionNameProblem(std::string_view name)
{
    if (hasLineBreak(name))
        return QStringLiteral("The name contains a line break.");
    if (!name.empty() && (isBlank(name.front()) || isBlank(name.back())))
        return QStringLiteral("The name begins or ends with a blank.");
    if (name.find(']') != std::string_view::npos)
        return QStringLiteral("The name contains \"]\".");
    return {};
}

QString IniDocument::KeyNameProblem(std::string_view key)
{
    if (hasLineBreak(key))
        return QStringLiteral("The key contains a line break.");
    if (!key.empty() && (isBlank(key.front()) || isBlank(key.back())))
        return QStringLiteral("The key begins or ends with a blank.");
    if (key.find('=') != std::string_view::npos)
        return QStringLiteral("The key contains \"=\".");
    if (!key.empty() && (key.front() == ';' || key.front() == '['))
        return QStringLiteral("The key begins with \"%1\".").arg(QLatin1Char(key.front()));
    return {};
}

QString IniDocument::ValueProblem(std::string_view value)
{
    if (hasLineBreak(value))
        return QStringLiteral("The text contains a line break.");
    if (qsizetype(value.size()) + (needsQuotes(value) ? 2 : 0) > kMaxValueBytes)
        return QStringLiteral("The text is longer than %1 bytes as stored.").arg(kMaxValueBytes);
    return {};
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    if (!KeyNameProblem(key).isEmpty() || !ValueProblem(value).isEmpty())
        return false;
    std::uint32_t lastKeyAnchor = 0;
    bool inFile = false;
    if (const auto place = findKey(section, key, &lastKeyAnchor, &inFile)) {
        // In place, under the key's name as the file spells it.
        QByteArray* line = place->lines ? &(*place->lines)[place->index] : nullptr;
        std::string_view old;
        if (line) {
            old = {line->constData(), std::size_t(line->size())};
        } else if (const auto r = m_replaced.find(place->anchor); r != m_replaced.end()) {
            line = &r->second;
            old = {line->constData(), std::size_t(line->size())};
        } else {
            old = view(place->start, place->anchor);
        }
        QByteArray updated = keyLine(*keyName(old), value);
        if (line)
            *line = std::move(updated);
        else
            m_replaced[place->anchor] = std::move(updated);
        return true;
    }
    if (inFile) {
        m_added[lastKeyAnchor].push_back(keyLine(key, value));
        return true;
    }
    if (const NewSection* s = findNewSection(section)) {
        const_cast<NewSection*>(s)->lines.push_back(keyLine(key, value));
        return true;
    }
    if (!SectionNameProblem(section).isEmpty())
        return false;
    m_new.push_back({QByteArray(section.data(), qsizetype(section.size())), {keyLine(key, value)}});
    return true;
}

QByteArray IniDocument::Render() const
{
    if (!Modified())
        return m_data;
    QByteArray out;
    out.reserve(m_data.size() + 1024);
    const auto put = [&out](std::string_view line) {
        out.append(line.data(), qsizetype(line.size()));
        out.append(kLineEnd.data(), qsizetype(kLineEnd.size()));
    };
    const auto bytes = [](const QByteArray& b) {
        return std::string_view(b.constData(), std::size_t(b.size()));
    };
    out.append(m_data.constData(), m_begin);
    const char* d = m_data.constData();
    const auto size = std::uint32_t(m_data.size());
    auto replaced = m_replaced.begin();
    auto added = m_added.begin();
    LineScanner scan(d, size);
    for (std::uint32_t pos = m_begin; pos < size;) {
        const Line l = scan.at(pos);
        if (replaced != m_replaced.end() && replaced->first == l.end) {
            put(bytes(replaced->second));
            ++replaced;
        } else {
            put(view(l.start, l.end));
        }
        if (added != m_added.end() && added->first == l.end) {
            for (const QByteArray& line : added->second)
                put(bytes(line));
            ++added;
        }
        pos = l.next;
    }
    for (const NewSection& s : m_new) {
        put(bytes('[' + s.name + ']'));
        for (const QByteArray& line : s.lines)
            put(bytes(line));
    }
    return out;
}

} // namespace toolkit
