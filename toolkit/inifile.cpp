// The private-profile rules (GetPrivateProfileString / WritePrivateProfileString) over a file
// read whole into memory. The file is split into lines once; untouched lines stay views into
// the bytes as read, so whatever they hold is written back byte for byte, and only the text
// written goes through the file's character set.
#include "toolkit/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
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
// to what the value buffer holds, never inside a character.
std::string_view lineValue(std::string_view line, TextEncoding encoding)
{
    std::string_view v = trimmed(line.substr(line.find('=') + 1));
    if (quotedPair(v))
        v = v.substr(1, v.size() - 2);
    return v.substr(0, WholeCharacterPrefix(v, kMaxValueBytes, encoding));
}

// Why `encoding` cannot store `text`, or empty when it can. `subject` is "name" or "text".
QString unencodable(const QString& text, TextEncoding encoding, const char* subject)
{
    const auto c = FirstUnencodable(text, encoding);
    if (!c)
        return {};
    const QString code = QStringLiteral("U+%1").arg(uint(*c), 4, 16, QChar(u'0')).toUpper();
    if (QChar::isSurrogate(*c))
        return QStringLiteral("The %1 contains a character that cannot be stored (%2).")
            .arg(QLatin1String(subject), code);
    return QStringLiteral("The case file is stored in the %1 character set, which cannot hold "
                          "the character \"%2\" (%3).")
        .arg(EncodingName(encoding), QString::fromUcs4(&*c, 1), code);
}

// What the buffers count: every character is one byte in Windows-1252.
QString sizeUnit(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("bytes in UTF-8")
                                          : QStringLiteral("characters");
}

// The value as it is written after "=": between double quotes when reading would otherwise
// trim it or take a pair of quotes off it. The value must be encodable.
QByteArray storedValue(const QString& value, TextEncoding encoding)
{
    const QByteArray bytes = Encode(value, encoding);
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
    m_encoding = DetectEncoding({m_data.constData(), std::size_t(m_data.size())});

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
        const QString key = fold(decode(headerName(m_lines[m_sections[i].header])));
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
        const QString key = fold(decode(*name));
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
    // A name the file's character set cannot hold is in no file; it finds nothing.
    const qsizetype s = findSection(fold(section));
    if (s < 0)
        return std::nullopt;
    SectionKeys& keys = keysOf(s);
    const auto found = keys.keys.constFind(fold(key));
    if (found == keys.keys.cend())
        return std::nullopt;
    return lineValue(lineAt(keys, found.value()), m_encoding);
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

TextEncoding IniFile::Encoding()
{
    load();
    return m_encoding;
}

void IniFile::fail(const QString& why) const
{
    QString message =
        QStringLiteral("Unable to write to ") + QFileInfo(m_fileName).absoluteFilePath();
    if (why.isEmpty())
        throw EIniFileException(message.toStdString());
    throw EIniFileEncodingError((message + QStringLiteral(". ") + why).toStdString());
}

QByteArray IniFile::encode(const QString& text) const
{
    if (const QString why = unencodable(text, m_encoding, "text"); !why.isEmpty())
        fail(why);
    return Encode(text, m_encoding);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    load();
    // Everything is encoded before anything changes, so a refused write leaves no trace.
    const QByteArray sectionBytes = encode(section);
    const QByteArray keyBytes = encode(key);
    encode(value);
    const QByteArray stored = storedValue(value, m_encoding);
    const QString sectionKey = fold(section);
    qsizetype s = findSection(sectionKey);
    if (s < 0) {
        // A new section goes at the end of the file, with no blank line before it.
        const qsizetype header = qsizetype(m_lines.size());
        m_lines.push_back(own('[' + sectionBytes + ']'));
        s = qsizetype(m_sections.size());
        m_sections.push_back({header, header + 1});
        m_sectionIndex.insert(sectionKey, s);
    }
    SectionKeys& keys = keysOf(s);
    const QString keyKey = fold(key);
    if (const auto found = keys.keys.constFind(keyKey); found != keys.keys.cend()) {
        // In place, under the key's name as the file spells it.
        std::string_view& line = lineAt(keys, found.value());
        const std::string_view name = storedKeyName(line);
        line = own(QByteArray(name.data(), qsizetype(name.size())) + '=' + stored);
    } else {
        keys.added.push_back(own(keyBytes + '=' + stored));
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
        if (m_sectionIndex.value(fold(name)) != i)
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
    // A file that could not be read would lose its contents; a read-only one stays read-only,
    // even for a user (root) whom the system would let write it.
    if (m_unreadable)
        fail();
    if (info.exists() && (info.isDir() || !info.isWritable() ||
                          !info.permissions().testFlag(QFileDevice::WriteOwner)))
        fail();
    const QByteArray bytes = render();
    // A Windows-1252 file whose high bytes all happen to form UTF-8 after this save would be
    // read as UTF-8 next time, and its text would change; one without high bytes reads alike.
    if (m_encoding == TextEncoding::Windows1252) {
        const std::string_view body =
            std::string_view(bytes.constData(), bytes.size()).substr(m_bom.size());
        const bool high = std::any_of(body.begin(), body.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (high && IsValidUtf8(body))
            fail(QStringLiteral("The case file is stored in the Windows-1252 character set, and "
                                "with this text it would be read as UTF-8, which would change "
                                "its accented letters. Nothing was saved."));
    }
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

QString IniFile::SectionNameProblem(const QString& name, TextEncoding encoding)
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
    if (const QString why = unencodable(name, encoding, "name"); !why.isEmpty())
        return why;
    // Alone in the file, the name and its terminator must fit the list buffer.
    if (Encode(name, encoding).size() > kMaxListedBytes - 1)
        return QStringLiteral("The name is longer than %1 %2.")
            .arg(kMaxListedBytes - 1)
            .arg(sizeUnit(encoding));
    return {};
}

QString IniFile::ValueProblem(const QString& value, TextEncoding encoding)
{
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("The text contains a line break.");
        if (c == u'\0')
            return QStringLiteral("The text contains a NUL character.");
    }
    if (const QString why = unencodable(value, encoding, "text"); !why.isEmpty())
        return why;
    if (storedValue(value, encoding).size() > kMaxValueBytes)
        return QStringLiteral("The text is longer than %1 %2 as stored.")
            .arg(kMaxValueBytes)
            .arg(sizeUnit(encoding));
    return {};
}

} // namespace toolkit
