// The private-profile rules on bytes in memory: one linear pass indexes the sections, lookups go
// through one section's lines, writes are kept beside the bytes until they are rendered.
#include "inifile/inidocument.h"

#include "inifile/textcodec.h"

#include <algorithm>
#include <cstring>

namespace inifile {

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

// The first CR or LF in [from, to), or `to`. Eight bytes are tested at once, so that a
// line costs few loads and branches whatever its length, and each byte is looked at once.
std::uint32_t lineEnd(const char* d, std::uint32_t from, std::uint32_t to)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const auto hasZeroByte = [](std::uint64_t w) { return ((w - ones) & ~w & highs) != 0; };
    for (std::uint64_t w; from + 8 <= to; from += 8) {
        std::memcpy(&w, d + from, 8);
        if (hasZeroByte(w ^ (ones * '\r')) || hasZeroByte(w ^ (ones * '\n')))
            break;
    }
    while (from < to && d[from] != '\r' && d[from] != '\n')
        ++from;
    return from;
}

// Goes through lines; each costs the bytes up to its end.
class LineScanner
{
  public:
    LineScanner(const char* d, std::uint32_t size) : m_d(d), m_size(size) {}

    // The line that holds `pos` from `pos` on.
    Line at(std::uint32_t pos) const
    {
        const std::uint32_t end = lineEnd(m_d, pos, m_size);
        std::uint32_t next = end;
        if (end < m_size) {
            next = end + 1;
            if (m_d[end] == '\r' && next < m_size && m_d[next] == '\n')
                ++next;
        }
        return {pos, end, next};
    }

  private:
    const char* m_d;
    std::uint32_t m_size;
};

// A header line: blanks, "[", the name up to the first "]" or the line's end.
struct Header
{
    std::uint32_t start;         // the line's first byte
    std::uint32_t name, nameEnd; // the name, trimmed
    std::uint32_t end, next;     // the line's content end, and where the next line starts
};

// Goes from header to header: "[" is found with memchr, and taken where only blanks stand
// between it and the line's start, so lines without one cost next to nothing.
class HeaderScanner
{
  public:
    HeaderScanner(const char* d, std::uint32_t size, std::uint32_t begin)
        : m_d(d), m_size(size), m_begin(begin), m_lines(d, size)
    {
    }

    // The first header line that starts at `from` or later; `from` is a line's start.
    std::optional<Header> next(std::uint32_t from)
    {
        // Headers often follow each other: look at the line at `from` before searching.
        std::uint32_t bracket = from;
        while (bracket < m_size && isBlank(m_d[bracket]))
            ++bracket;
        if (bracket >= m_size || m_d[bracket] != '[') {
            bracket = m_size;
            while (from < m_size) {
                const void* found = std::memchr(m_d + from, '[', m_size - from);
                if (!found)
                    return std::nullopt;
                const auto at = std::uint32_t(static_cast<const char*>(found) - m_d);
                const std::uint32_t start = lineStart(at);
                from = at + 1;
                if (start == m_begin || m_d[start - 1] == '\r' || m_d[start - 1] == '\n') {
                    bracket = at;
                    break;
                }
            }
            if (bracket == m_size)
                return std::nullopt;
        }
        const std::uint32_t start = lineStart(bracket);
        const Line l = m_lines.at(bracket);
        // The name: up to the first "]" or the line's end, trimmed.
        std::uint32_t a = bracket + 1;
        std::uint32_t b = a;
        while (b < l.end && m_d[b] != ']')
            ++b;
        while (a < b && isBlank(m_d[a]))
            ++a;
        while (b > a && isBlank(m_d[b - 1]))
            --b;
        return Header{start, a, b, l.end, l.next};
    }

  private:
    // Where the blanks before `at` begin.
    std::uint32_t lineStart(std::uint32_t at) const
    {
        while (at > m_begin && isBlank(m_d[at - 1]))
            --at;
        return at;
    }

    const char* m_d;
    std::uint32_t m_size, m_begin;
    LineScanner m_lines;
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
    if (std::string_view(m_data.constData(), std::size_t(m_data.size())).starts_with(kBom))
        m_begin = std::uint32_t(kBom.size());
}

void IniDocument::foldInto(std::string_view name, std::string& out) const
{
    m_work += name.size();
    if (m_fold && !IsAscii(name)) {
        m_fold(name, out);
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
    if (!IsAscii(name)) {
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

void IniDocument::grow(std::vector<Slot>& table)
{
    std::vector<Slot> grown(std::max<std::size_t>(16, table.size() * 2));
    const std::size_t mask = grown.size() - 1;
    for (const Slot& old : table) {
        if (old.entry == 0)
            continue;
        std::size_t slot = old.hash & mask;
        while (grown[slot].entry != 0)
            slot = (slot + 1) & mask;
        grown[slot] = old;
    }
    table = std::move(grown);
}

template <class NameOf>
IniDocument::Probe IniDocument::probe(const std::vector<Slot>& table, std::uint32_t hash,
                                      std::string_view name, NameOf nameOf) const
{
    const std::size_t mask = table.size() - 1;
    std::size_t slot = hash & mask;
    for (; table[slot].entry != 0; slot = (slot + 1) & mask) {
        if (table[slot].hash != hash)
            continue;
        const std::size_t entry = table[slot].entry - 1;
        const std::string_view other = nameOf(entry);
        if (other == name || matchesFolded(other, m_foldA))
            return {slot, entry};
    }
    return {slot, std::nullopt};
}

std::optional<std::size_t> IniDocument::probeSection(std::uint32_t hash,
                                                     std::string_view name) const
{
    if (m_table.empty())
        return std::nullopt;
    return probe(m_table, hash, name, [this](std::size_t s) { return sectionName(m_sections[s]); })
        .entry;
}

void IniDocument::index() const
{
    m_indexed = true;
    m_sections.reserve(16); // a case file's few sections, in one allocation
    const auto size = std::uint32_t(m_data.size());
    bool open = false; // the last header began a section that is kept
    HeaderScanner scan(m_data.constData(), size, m_begin);
    std::uint32_t pos = m_begin;
    while (const auto h = scan.next(pos)) {
        m_work += h->next - pos;
        pos = h->next;
        if (open)
            m_sections.back().end = h->start;
        open = false;
        if ((m_sections.size() + 1) * 3 > m_table.size() * 2)
            grow(m_table);
        const std::string_view name = view(h->name, h->nameEnd);
        foldInto(name, m_foldA);
        const std::uint32_t hash = hashOf(m_foldA);
        const Probe found = probe(m_table, hash, name,
                                  [this](std::size_t s) { return sectionName(m_sections[s]); });
        // A later section of a name already found is only lines.
        if (!found.entry) {
            m_sections.push_back({h->name, h->nameEnd, size});
            m_table[found.slot] = {std::uint32_t(m_sections.size()), hash};
            open = true;
        }
    }
    m_work += size - pos;
}

std::optional<IniDocument::Section> IniDocument::findSection(std::string_view name) const
{
    // A load reads several keys of one section in a row.
    if (m_lastLookup && m_lastLookup->first == name)
        return m_lastLookup->second;
    std::optional<Section> found;
    if (!m_indexed && !m_lastLookup) {
        foldInto(name, m_foldA);
        // The first lookup goes through the headers once; only a reader of many sections
        // (a second name) pays for the index.
        const auto size = std::uint32_t(m_data.size());
        HeaderScanner scan(m_data.constData(), size, m_begin);
        std::uint32_t pos = m_begin;
        while (const auto h = scan.next(pos)) {
            m_work += h->next - pos;
            pos = h->next;
            if (found) {
                found->end = h->start;
                break;
            }
            const std::string_view header = view(h->name, h->nameEnd);
            if (header == name || matchesFolded(header, m_foldA))
                found = Section{h->name, h->nameEnd, size};
        }
    } else {
        if (!m_indexed)
            index(); // which folds every header into m_foldA
        foldInto(name, m_foldA);
        if (const auto s = probeSection(hashOf(m_foldA), name))
            found = m_sections[*s];
    }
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

std::optional<qsizetype> IniDocument::FirstNulOutsideValue() const
{
    const char* d = m_data.constData();
    const auto size = std::uint32_t(m_data.size());
    const void* nul = std::memchr(d, '\0', size);
    if (!nul)
        return std::nullopt;
    const LineScanner scan(d, size);
    qsizetype number = 1;
    for (std::uint32_t pos = m_begin; pos < size; ++number) {
        const Line l = scan.at(pos);
        pos = l.next;
        const std::string_view line = view(l.start, l.end);
        const std::size_t at = line.find('\0');
        if (at == std::string_view::npos)
            continue;
        // In a key line, bytes after the first "=" are the value's.
        if (!keyName(line) || at < line.find('='))
            return number;
    }
    return std::nullopt;
}

std::vector<std::string_view> IniDocument::SectionNames(Names which) const
{
    // Only names that fit the list buffer need telling apart from the ones before them, so
    // a small table of them does, whatever the file holds.
    std::vector<std::string_view> names;
    names.reserve(16);
    std::vector<Slot> seen; // the listed names by the hash of their folded name
    std::string_view previous;
    std::size_t used = 0;
    HeaderScanner scan(m_data.constData(), std::uint32_t(m_data.size()), m_begin);
    std::uint32_t pos = m_begin;
    while (const auto h = scan.next(pos)) {
        m_work += h->next - pos;
        pos = h->next;
        const std::string_view name = view(h->name, h->nameEnd);
        if (!names.empty() && name == previous)
            continue;
        previous = name;
        if ((names.size() + 1) * 3 > seen.size() * 2)
            grow(seen);
        foldInto(name, m_foldA);
        const std::uint32_t hash = hashOf(m_foldA);
        const Probe found = probe(seen, hash, name, [&names](std::size_t i) { return names[i]; });
        if (found.entry)
            continue;
        used += name.size() + 1;
        if (which == Names::Listed && used > std::size_t(kMaxListedBytes))
            break;
        names.push_back(name);
        seen[found.slot] = {std::uint32_t(names.size()), hash};
    }
    return names;
}

std::optional<IniDocument::KeyPlace> IniDocument::findKey(std::string_view section,
                                                          std::string_view key,
                                                          std::uint32_t* lastKeyAnchor,
                                                          bool* inFile, bool writing) const
{
    foldInto(key, m_foldKey);
    // A read needs the last key line only to find keys added after it. Where the key is
    // ASCII, a line whose first byte is another ASCII letter or sign is no match (a line's key
    // with other bytes after an ASCII first one keeps that first one, lower-cased, when folded),
    // so most lines are passed over at their first byte.
    const bool track = writing || !m_added.empty();
    const bool quick = !track && !key.empty() && IsAscii(key);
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
        const Section& sec = *s;
        const char* d = m_data.constData();
        // The header line's end: new keys go after it while the section has none.
        LineScanner scan(d, sec.end);
        const Line header = scan.at(sec.nameEnd);
        m_work += header.next - sec.nameEnd;
        *lastKeyAnchor = header.end;
        for (std::uint32_t pos = header.next; pos < sec.end;) {
            const Line l = scan.at(pos);
            m_work += l.next - pos;
            if (quick) {
                std::uint32_t i = l.start;
                while (i < l.end && isBlank(d[i]))
                    ++i;
                // Unsigned, so that the ASCII test holds wherever char is unsigned too.
                unsigned char c = i < l.end ? static_cast<unsigned char>(d[i]) : 0;
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<unsigned char>(c + ('a' - 'A'));
                // A line that starts with another byte may still fold to the key ("\u017Ftar"
                // is "star"), so only an ASCII first letter rules it out.
                if (c < 0x80 && c != static_cast<unsigned char>(m_foldKey[0]) &&
                    m_replaced.empty()) {
                    pos = l.next;
                    continue;
                }
            }
            if (m_removed.contains(l.end)) {
                pos = l.next;
                continue;
            }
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
    const auto place = findKey(section, key, &anchor, &inFile, false);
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
    if (const auto place = findKey(section, key, &lastKeyAnchor, &inFile, true)) {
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

bool IniDocument::RemoveKey(std::string_view section, std::string_view key)
{
    bool removed = false;
    std::uint32_t lastKeyAnchor = 0;
    bool inFile = false;
    // Duplicates too: the one after a removed key would otherwise be read in its place.
    while (const auto place = findKey(section, key, &lastKeyAnchor, &inFile, true)) {
        if (place->lines) {
            place->lines->erase(place->lines->begin() + std::ptrdiff_t(place->index));
            // No lines added after a line leaves that line as it stood, its end included.
            std::erase_if(m_added, [](const auto& added) { return added.second.empty(); });
        } else {
            m_replaced.erase(place->anchor);
            m_removed.insert(place->anchor);
        }
        removed = true;
    }
    return removed;
}

QByteArray IniDocument::Render() const
{
    if (!Modified())
        return m_data;
    const auto bytes = [](const QByteArray& b) {
        return std::string_view(b.constData(), std::size_t(b.size()));
    };
    const char* d = m_data.constData();
    const auto size = std::uint32_t(m_data.size());
    const LineScanner scan(d, size);
    // The file's own line end, from its first line: a file kept with LF stays LF.
    std::string_view eol = kLineEnd;
    if (const Line first = scan.at(m_begin); first.end < size)
        eol = view(first.end, first.next);
    // At most: the file, a line end after its last line, each set line with its end, and an
    // LF after each run of set lines.
    qsizetype bound =
        qsizetype(size) + qsizetype(eol.size()) + qsizetype(m_replaced.size() + m_added.size());
    for (const auto& [anchor, line] : m_replaced)
        bound += line.size() + qsizetype(eol.size());
    for (const auto& [anchor, lines] : m_added)
        for (const QByteArray& line : lines)
            bound += line.size() + qsizetype(eol.size());
    for (const NewSection& s : m_new) {
        bound += s.name.size() + 2 + qsizetype(eol.size());
        for (const QByteArray& line : s.lines)
            bound += line.size() + qsizetype(eol.size());
    }
    QByteArray out(bound, Qt::Uninitialized);
    char* o = out.data();
    const auto put = [&o](std::string_view text) {
        std::memcpy(o, text.data(), text.size());
        o += text.size();
    };
    const auto putLine = [&put, eol](std::string_view line) {
        put(line);
        put(eol);
    };
    put(view(0, m_begin));
    // Lines that stand as they were are copied in runs, their line ends with them.
    std::uint32_t run = m_begin;
    auto replaced = m_replaced.begin();
    auto added = m_added.begin();
    auto removed = m_removed.begin();
    for (std::uint32_t pos = m_begin; pos < size;) {
        const Line l = scan.at(pos);
        pos = l.next;
        const bool isReplaced = replaced != m_replaced.end() && replaced->first == l.end;
        const bool hasAdded = added != m_added.end() && added->first == l.end;
        const bool isRemoved = removed != m_removed.end() && *removed == l.end;
        if (!isReplaced && !hasAdded && !isRemoved)
            continue;
        if (isRemoved) {
            // The line goes with its line end; lines added after it keep their place.
            put(view(run, l.start));
            ++removed;
        } else if (isReplaced) {
            put(view(run, l.start));
            putLine(bytes(replaced->second));
            ++replaced;
        } else {
            // The line stays; lines added after the last one need a line end between.
            put(view(run, l.next));
            if (l.next == l.end)
                put(eol);
        }
        if (hasAdded) {
            for (const QByteArray& line : added->second)
                putLine(bytes(line));
            ++added;
        }
        // A CR before an empty LF line of the file would read as one CRLF. A written line then
        // ends in CRLF, so that the LF stays a line of its own. Where a removed line brought a
        // line of the file next to it, a blank line keeps its place instead: the file's line
        // must keep its CR, or a first line's end, which later writes follow, would change.
        if (o > out.constData() && o[-1] == '\r' && l.next < size && d[l.next] == '\n')
            put(isRemoved && !hasAdded ? " \n" : "\n");
        run = l.next;
    }
    put(view(run, size));
    // A new section starts on a line of its own.
    if (!m_new.empty() && o > out.constData() + m_begin && o[-1] != '\n' && o[-1] != '\r')
        put(eol);
    for (const NewSection& s : m_new) {
        put("[");
        put(bytes(s.name));
        put("]");
        put(eol);
        for (const QByteArray& line : s.lines)
            putLine(bytes(line));
    }
    out.resize(o - out.constData());
    return out;
}

} // namespace inifile
