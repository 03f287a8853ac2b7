// The case file's access around IniDocument: the file read once and whole (a regular file of
// bounded size only), stored whole through QSaveFile, and names and values converted between
// text and the document's bytes.
#include "toolkit/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {

namespace {

// Names are matched without regard to ASCII letter case.
QString folded(QString s)
{
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return s;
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

std::function<void()>& beforeReplace()
{
    static std::function<void()> hook;
    return hook;
}

std::string_view bytesOf(const QByteArray& b)
{
    return {b.constData(), std::size_t(b.size())};
}

// The file system, through ReadFileBytes and QSaveFile.
class FileStore : public IniFile::Store
{
  public:
    IniFile::FileBytes Read(const QString& fileName) override
    {
        return IniFile::ReadFileBytes(fileName);
    }

    void Write(const QString& fileName, const QByteArray& bytes) override
    {
        // A read-only file stays read-only, even for a user (root) whom the system would let
        // write it.
        const QFileInfo info(fileName);
        if (info.exists() && (info.isDir() || !info.isWritable() ||
                              !info.permissions().testFlag(QFileDevice::WriteOwner)))
            throw IniFile::WriteError(fileName);
        QSaveFile file(fileName);
        file.setDirectWriteFallback(false);
        if (!file.open(QIODevice::WriteOnly))
            throw IniFile::WriteError(fileName);
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw IniFile::WriteError(fileName); // the temporary file goes with `file`
        if (beforeReplace())
            beforeReplace()();
        if (!file.commit())
            throw IniFile::WriteError(fileName);
    }
};

FileStore& fileStore()
{
    static FileStore files;
    return files;
}

IniFile::Store*& storeSlot()
{
    static IniFile::Store* store = &fileStore();
    return store;
}

IniFile::Store& store()
{
    return *storeSlot();
}

} // namespace

void IniFile::SetStoreForTesting(Store* replacement)
{
    storeSlot() = replacement ? replacement : &fileStore();
}

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::SetBeforeReplaceForTesting(std::function<void()> hook)
{
    beforeReplace() = std::move(hook);
}

QString IniFile::Decode(std::string_view bytes)
{
    // Unlike QString::fromUtf8, a leading U+FEFF is kept as a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

QByteArray IniFile::Encode(const QString& text)
{
    return text.toUtf8();
}

QByteArray IniFile::FoldName(std::string_view name)
{
    // Bytes that are no UTF-8 read as U+FFFD, so names that differ only there are one name,
    // as the text shows them.
    return Encode(folded(Decode(name)));
}

IniFile::FileBytes IniFile::ReadFileBytes(const QString& fileName, qint64 limit)
{
    // Opened without blocking, and looked at through the open descriptor, so that a FIFO or a
    // device put in the file's place between a check and the open cannot hold the program.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable,
                {}};
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {FileState::Unreadable, {}};
    if (st.st_size > limit)
        return {FileState::TooLarge, {}};
    // The file may change while it is read: read to its end, but never past the limit.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit)
                return {FileState::TooLarge, {}};
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, qint64(got) * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {FileState::Unreadable, {}};
        if (n == 0)
            break;
        got += n;
    }
    if (got > limit)
        return {FileState::TooLarge, {}};
    bytes.resize(got);
    bytes.squeeze();
    return {FileState::Read, std::move(bytes)};
}

void IniFile::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    FileBytes file = store().Read(m_fileName);
    m_state = file.state;
    m_doc = IniDocument(std::move(file.bytes), &IniFile::FoldName);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def)
{
    load();
    const auto value = m_doc.Value(bytesOf(Encode(section)), bytesOf(Encode(key)));
    return value ? Decode(*value) : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def)
{
    load();
    const auto value = m_doc.Value(bytesOf(Encode(section)), bytesOf(Encode(key)));
    if (!value)
        return def;
    return ParseInteger(Decode(*value)).value_or(def);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    load();
    if (!m_doc.SetValue(bytesOf(Encode(section)), bytesOf(Encode(key)), bytesOf(Encode(value))))
        return false;
    m_dirty = true;
    return true;
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

void IniFile::ReadSections(QStringList& list)
{
    list.clear();
    load();
    for (const std::string_view name : m_doc.SectionNames())
        list.append(Decode(name));
}

EIniFileException IniFile::WriteError(const QString& fileName, const QString& why)
{
    QString message =
        QStringLiteral("Unable to write to ") + QFileInfo(fileName).absoluteFilePath();
    if (!why.isEmpty())
        message += u'\n' + why;
    return EIniFileException(message.toStdString());
}

void IniFile::UpdateFile()
{
    if (!m_dirty)
        return;
    // A file that could not be read would lose its contents.
    if (m_state == FileState::TooLarge)
        throw WriteError(m_fileName, QStringLiteral("The file is larger than %1 MB, the most a "
                                                    "case file may hold, so it was not read.")
                                         .arg(kMaxFileBytes >> 20));
    if (m_state == FileState::Unreadable)
        throw WriteError(m_fileName);
    const QByteArray bytes = m_doc.Render();
    if (bytes.size() > kMaxFileBytes)
        throw WriteError(m_fileName, QStringLiteral("Stored, the file would be larger than %1 MB, "
                                                    "the most a case file may hold.")
                                         .arg(kMaxFileBytes >> 20));
    store().Write(m_fileName, bytes);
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
    if (name.toUtf8().size() > IniDocument::kMaxListedBytes - 1)
        return QStringLiteral("The name is longer than %1 bytes.")
            .arg(IniDocument::kMaxListedBytes - 1);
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
    return IniDocument::ValueProblem(bytesOf(Encode(value))); // its length as stored
}

} // namespace toolkit
