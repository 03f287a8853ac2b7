// The private-profile rules (GetPrivateProfileString / WritePrivateProfileString) over a file
// read whole into memory. The file is split into lines once; untouched lines stay views into
// the bytes as read, so whatever they hold is written back byte for byte.
#include "toolkit/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdint>

namespace toolkit {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// The longest name or value that the buffers hold, one byte being kept for the terminator.
constexpr qsizetype kMaxValueBytes = IniFile::kValueBuffer - 1;
constexpr qsizetype kMaxListedBytes = IniFile::kSectionBuffer - 1;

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

// A header line: after the blanks, "[" opens it.
bool isHeader(std::string_view line)
{
    const std::string_view t = trimmed(line);
    return !t.empty() && t.front() == '[';
}

// The name of a header line as it stands in the file: up to the first "]", trimmed.
std::string_view headerName(std::string_view line)
{
    std::string_view t = trimmed(line);
    t.remove_prefix(1);
    return trimmed(t.substr(0, t.find(']')));
}

// The key of a key line, as it stands in the file; nothing for a line that is no key line.
std::optional<std::string_view> keyName(std::string_view line)
{
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';')
        return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trimmed(t.substr(0, eq));
}

// The key of a line known to be a key line, as the file spells it.
std::string_view storedKeyName(std::string_view line)
{
    const std::string_view t = trimmed(line);
    return trimmed(t.substr(0, t.find('=')));
}

// The value of a key line: after the first "=", trimmed, one pair of quotes removed, and cut
// to what the value buffer holds.
std::string_view lineValue(std::string_view line)
{
    std::string_view v = trimmed(line.substr(line.find('=') + 1));
    if (quotedPair(v))
        v = v.substr(1, v.size() - 2);
    return v.substr(0, std::min<std::size_t>(v.size(), kMaxValueBytes));
}

// UTF-8 to text; unlike QString::fromUtf8 a leading U+FEFF is kept as a character.
QString decode(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// Names are matched without regard to ASCII letter case.
QString folded(QString s)
{
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return s;
}

// A name as the file would give it back after storing it (an unpaired surrogate, which UTF-8
// cannot hold, comes back changed), folded for matching.
QString lookupKey(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    return folded(decode({bytes.constData(), std::size_t(bytes.size())}));
}

bool hasUnpairedSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (s.at(i).isSurrogate())
            return true;
    }
    return false;
}

// The value as it is written after "=": between double quotes when reading would otherwise
// trim it or take a pair of quotes off it.
QByteArray storedValue(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    const std::string_view v(bytes.constData(), bytes.size());
    const bool outerBlank = !v.empty() && (isBlank(v.front()) || isBlank(v.back()));
    if (outerBlank || quotedPair(v))
        return '"' + bytes + '"';
    return bytes;
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

namespace {
std::function<void()>& beforeReplace()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::SetBeforeReplaceForTesting(std::function<void()> hook)
{
    beforeReplace() = std::move(hook);
}

void IniFile::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    m_data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        m_data.clear();
        return;
    }

    std::string_view all(m_data.constData(), m_data.size());
    if (all.starts_with(kBom)) {
        m_bom = QByteArray(kBom.data(), kBom.size());
        all.remove_prefix(kBom.size());
    }
    // CR, LF and CRLF each end a line; bytes after the last line end make one more line.
    std::size_t start = 0;
    auto addLine = [this, &all](std::size_t from, std::size_t to) {
        const std::string_view line = all.substr(from, to - from);
        if (isHeader(line)) {
            if (!m_sections.empty())
                m_sections.back().end = qsizetype(m_lines.size());
            m_sections.push_back({qsizetype(m_lines.size()), 0});
        }
        m_lines.push_back(line);
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c != '\r' && c != '\n')
            continue;
        addLine(start, i);
        if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < all.size())
        addLine(start, all.size());
    if (!m_sections.empty())
        m_sections.back().end = qsizetype(m_lines.size());

    // The first of sections of the same name is the one that counts.
    for (qsizetype i = 0; i < qsizetype(m_sections.size()); ++i) {
        const QString key = folded(decode(headerName(m_lines[m_sections[i].header])));
        if (!m_sectionIndex.contains(key))
            m_sectionIndex.insert(key, i);
    }
}

qsizetype IniFile::findSection(const QString& foldedName) const
{
    return m_sectionIndex.value(foldedName, -1);
}

IniFile::SectionKeys& IniFile::keysOf(qsizetype section)
{
    auto found = m_keys.find(section);
    if (found != m_keys.end())
        return found->second;
    SectionKeys& keys = m_keys[section];
    const Section& s = m_sections[section];
    keys.lastKey = s.header;
    for (qsizetype i = s.header + 1; i < s.end; ++i) {
        const auto name = keyName(m_lines[i]);
        if (!name)
            continue;
        const QString key = folded(decode(*name));
        if (!keys.keys.contains(key))
            keys.keys.insert(key, i);
        keys.lastKey = i;
    }
    return keys;
}

std::string_view& IniFile::lineAt(SectionKeys& keys, qsizetype ref)
{
    return ref >= 0 ? m_lines[ref] : keys.added[-1 - ref];
}

std::string_view IniFile::own(QByteArray bytes)
{
    m_owned.push_back(std::move(bytes));
    const QByteArray& kept = m_owned.back();
    return {kept.constData(), std::size_t(kept.size())};
}

std::optional<std::string_view> IniFile::rawValue(const QString& section, const QString& key)
{
    load();
    const qsizetype s = findSection(lookupKey(section));
    if (s < 0)
        return std::nullopt;
    SectionKeys& keys = keysOf(s);
    const auto found = keys.keys.constFind(lookupKey(key));
    if (found == keys.keys.cend())
        return std::nullopt;
    return lineValue(lineAt(keys, found.value()));
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def)
{
    const auto value = rawValue(section, key);
    return value ? decode(*value) : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def)
{
    const auto value = rawValue(section, key);
    if (!value)
        return def;
    return ParseInteger(decode(*value)).value_or(def);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    load();
    const QString sectionKey = lookupKey(section);
    qsizetype s = findSection(sectionKey);
    if (s < 0) {
        // A new section goes at the end of the file, with no blank line before it.
        const qsizetype header = qsizetype(m_lines.size());
        m_lines.push_back(own('[' + section.toUtf8() + ']'));
        s = qsizetype(m_sections.size());
        m_sections.push_back({header, header + 1});
        m_sectionIndex.insert(sectionKey, s);
    }
    SectionKeys& keys = keysOf(s);
    const QString keyKey = lookupKey(key);
    const QByteArray stored = storedValue(value);
    if (const auto found = keys.keys.constFind(keyKey); found != keys.keys.cend()) {
        // In place, under the key's name as the file spells it.
        std::string_view& line = lineAt(keys, found.value());
        const std::string_view name = storedKeyName(line);
        line = own(QByteArray(name.data(), qsizetype(name.size())) + '=' + stored);
    } else {
        keys.added.push_back(own(key.toUtf8() + '=' + stored));
        keys.keys.insert(keyKey, -qsizetype(keys.added.size()));
    }
    m_dirty = true;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::ReadSections(QStringList& list)
{
    list.clear();
    load();
    qsizetype used = 0;
    for (qsizetype i = 0; i < qsizetype(m_sections.size()); ++i) {
        const std::string_view raw = headerName(m_lines[m_sections[i].header]);
        const QString name = decode(raw);
        if (m_sectionIndex.value(folded(name)) != i)
            continue; // a later section of a name already listed
        used += qsizetype(raw.size()) + 1;
        if (used > kMaxListedBytes)
            break;
        list.append(name);
    }
}

QByteArray IniFile::render() const
{
    QByteArray out;
    out.reserve(m_data.size() + 2 * qsizetype(m_lines.size()) + 1024);
    auto put = [&out](std::string_view line) {
        out.append(line.data(), qsizetype(line.size()));
        out.append(kLineEnd.data(), qsizetype(kLineEnd.size()));
    };
    out.append(m_bom);
    const qsizetype preamble =
        m_sections.empty() ? qsizetype(m_lines.size()) : m_sections[0].header;
    for (qsizetype i = 0; i < preamble; ++i)
        put(m_lines[i]);
    for (qsizetype s = 0; s < qsizetype(m_sections.size()); ++s) {
        const auto keys = m_keys.find(s);
        for (qsizetype i = m_sections[s].header; i < m_sections[s].end; ++i) {
            put(m_lines[i]);
            if (keys != m_keys.end() && i == keys->second.lastKey)
                for (const std::string_view added : keys->second.added)
                    put(added);
        }
    }
    return out;
}

void IniFile::UpdateFile()
{
    if (!m_dirty)
        return;
    const QFileInfo info(m_fileName);
    const auto fail = [&info]() {
        throw EIniFileException(
            (QStringLiteral("Unable to write to ") + info.absoluteFilePath()).toStdString());
    };
    // A file that could not be read would lose its contents; a read-only one stays read-only,
    // even for a user (root) whom the system would let write it.
    if (m_unreadable)
        fail();
    if (info.exists() && (info.isDir() || !info.isWritable() ||
                          !info.permissions().testFlag(QFileDevice::WriteOwner)))
        fail();
    const QByteArray bytes = render();
    QSaveFile file(m_fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(); // the temporary file is removed with `file`; the old file is untouched
    if (beforeReplace())
        beforeReplace()();
    if (!file.commit())
        fail();
    m_dirty = false;
}

std::optional<int> IniFile::ParseInteger(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text.at(i) == u'0' &&
               (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt; // no digits
    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text.at(i).unicode());
            if (d < 0)
                return std::nullopt;
            if (significant == 0 && d == 0)
                continue;
            if (++significant > 8)
                return std::nullopt;
            value = value * 16 + std::uint32_t(d);
        }
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }
    constexpr std::int64_t kLimit = 2147483648; // the magnitude of the smallest int
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > kLimit)
            return std::nullopt;
    }
    if (negative)
        return static_cast<int>(-value);
    if (value == kLimit)
        return std::nullopt;
    return static_cast<int>(value);
}

QString IniFile::SectionNameProblem(const QString& name)
{
    // The header line starts with "[" and the name runs to the first "]", trimmed, so "=", "["
    // or ";" inside it, or any other character, stay part of the name.
    if (name.isEmpty())
        return QStringLiteral("The name is empty.");
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    if (blank(name.front()) || blank(name.back()))
        return QStringLiteral("The name begins or ends with a blank.");
    if (name.contains(u']'))
        return QStringLiteral("The name contains \"]\".");
    if (name.contains(u'\r') || name.contains(u'\n'))
        return QStringLiteral("The name contains a line break.");
    if (name.contains(u'\0'))
        return QStringLiteral("The name contains a NUL character.");
    if (hasUnpairedSurrogate(name))
        return QStringLiteral("The name contains a character that cannot be stored.");
    // Alone in the file, the name and its terminator must fit the list buffer.
    if (name.toUtf8().size() > kMaxListedBytes - 1)
        return QStringLiteral("The name is longer than %1 bytes.").arg(kMaxListedBytes - 1);
    return {};
}

QString IniFile::ValueProblem(const QString& value)
{
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("The text contains a line break.");
        if (c == u'\0')
            return QStringLiteral("The text contains a NUL character.");
    }
    if (hasUnpairedSurrogate(value))
        return QStringLiteral("The text contains a character that cannot be stored.");
    if (storedValue(value).size() > kMaxValueBytes)
        return QStringLiteral("The text is longer than %1 bytes as stored.").arg(kMaxValueBytes);
    return {};
}

} // namespace toolkit
