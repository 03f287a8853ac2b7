// The case file's access around IniDocument: the file read once and whole (a regular file of
// bounded size only), stored whole through QSaveFile, and names and values converted between
// text and the document's bytes in the file's own character set.
#include "inifile/inifile.h"

#include "inifile/filelock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace inifile {

namespace {

// The matching key of a name that holds other bytes than ASCII (IniDocument::FoldName), one
// for each character set. Windows-1252 folds byte by byte, through the code page's own table.
void foldUtf8Name(std::string_view name, std::string& key)
{
    // FoldCase(Decode(name)), without copying the decoded text once more.
    const QByteArray folded = Decode(name, TextEncoding::Utf8).toCaseFolded().toUtf8();
    key.assign(folded.constData(), std::size_t(folded.size()));
}

void fold1252Name(std::string_view name, std::string& key)
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString folded =
                FoldCase(Decode({&byte, 1}, TextEncoding::Windows1252), TextEncoding::Windows1252);
            t[std::size_t(b)] = Encode(folded, TextEncoding::Windows1252).at(0);
        }
        return t;
    }();
    key.resize(name.size());
    std::transform(name.begin(), name.end(), key.begin(),
                   [](char c) { return table[static_cast<unsigned char>(c)]; });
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

// ParseInteger over the code units of a text, UTF-16 or bytes.
template <typename Unit> std::optional<int> parseInteger(const Unit* text, qsizetype n)
{
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt; // no digits
    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(char16_t(text[i]));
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
        const char16_t c = text[i];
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

// The bytes that the checks of what may be stored measure, in a buffer kept from call to call.
std::string& checkBuffer()
{
    thread_local std::string bytes;
    return bytes;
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

// The file system, through ReadFileBytes and QSaveFile, with the save's lock beside the file.
class FileStore : public IniFile::Store
{
  public:
    IniFile::FileBytes Read(const QString& fileName) override
    {
        return IniFile::ReadFileBytes(fileName);
    }

    std::unique_ptr<Hold> Lock(const QString& fileName, QString& why) override
    {
        // Refused before the lock, whose file would be the first thing written.
        why = SaveRefusal(fileName);
        if (!why.isEmpty())
            return nullptr;
        auto hold = std::make_unique<LockHold>(fileName);
        if (!hold->lock.Held()) {
            why = hold->lock.Why();
            return nullptr;
        }
        return hold;
    }

    void Write(const QString& fileName, const QByteArray& bytes) override
    {
        // A read-only file or folder stays read-only, even for a user (root) whom the system
        // would let write it.
        if (const QString why = SaveRefusal(fileName); !why.isEmpty())
            throw IniFile::WriteError(fileName, why);
        // Through a link to the file it names, as the lock is taken beside that file.
        const QString target = SavedFile(fileName);
        struct stat old;
        const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
        QSaveFile file(target);
        file.setDirectWriteFallback(false);
        if (!file.open(QIODevice::WriteOnly))
            throw IniFile::WriteError(fileName, reason(file));
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw IniFile::WriteError(fileName, reason(file)); // the temporary file goes too
        // The new file keeps the old one's owner and group: a save by root must not take the
        // file from its user. Only root may give a file away; another user keeps what the
        // system allows (a group of their own).
        struct stat now;
        if (existed && ::fstat(file.handle(), &now) == 0 &&
            (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
            ::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
            if (::geteuid() == 0)
                throw IniFile::WriteError(fileName, SystemReason(errno));
            (void)::fchown(file.handle(), uid_t(-1), old.st_gid);
        }
        if (beforeReplace())
            beforeReplace()();
        if (!file.commit())
            throw IniFile::WriteError(fileName, reason(file));
    }

  private:
    struct LockHold : Hold
    {
        explicit LockHold(const QString& fileName) : lock(fileName) {}
        FileLock lock;
    };

    static QString reason(const QSaveFile& file)
    {
        const QString why = file.errorString();
        return why.isEmpty() || why.endsWith(u'.') ? why : why + u'.';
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

std::unique_ptr<IniFile::Store::Hold> IniFile::Store::Lock(const QString& /*fileName*/,
                                                           QString& /*why*/)
{
    return std::make_unique<Hold>();
}

IniFile::IniFile(QString fileName, Access access)
    : m_fileName(std::move(fileName)), m_access(access)
{
}

IniFile::~IniFile() = default;

void IniFile::SetBeforeReplaceForTesting(std::function<void()> hook)
{
    beforeReplace() = std::move(hook);
}

IniFile::FileBytes IniFile::ReadFileBytes(const QString& fileName, qint64 limit)
{
    // Opened without blocking, and looked at through the open descriptor, so that a FIFO or a
    // device put in the file's place between a check and the open cannot hold the program.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable,
                {},
                errno};
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {FileState::Unreadable, {}, errno};
    if (!S_ISREG(st.st_mode))
        return {FileState::Unreadable, {}, S_ISDIR(st.st_mode) ? EISDIR : 0};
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
            return {FileState::Unreadable, {}, errno};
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

IniDocument::FoldName IniFile::NameFold(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? &foldUtf8Name : &fold1252Name;
}

void IniFile::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_access == Access::Update) {
        m_hold = store().Lock(m_fileName, m_problem);
        if (!m_hold) {
            m_state = FileState::Unreadable;
            m_lockRefused = true;
            return;
        }
    }
    FileBytes file = store().Read(m_fileName);
    m_state = file.state;
    if (m_state == FileState::Read) {
        // Read in either set, such a file shows no text; a write would damage it.
        if (const auto wide = WideEncoding(bytesOf(file.bytes))) {
            m_state = FileState::Unreadable;
            m_problem = QStringLiteral("The file is %1 text, which Morvane does not read: a case "
                                       "file is UTF-8 or Windows-1252.")
                            .arg(*wide);
            file.bytes.clear();
        }
    } else if (m_state == FileState::Unreadable) {
        m_problem =
            file.error ? SystemReason(file.error) : QStringLiteral("It is not a regular file.");
    } else if (m_state == FileState::TooLarge) {
        m_problem = QStringLiteral("The file is larger than %1 MB, the most a case file may "
                                   "hold, so it was not read.")
                        .arg(kMaxFileBytes >> 20);
    }
    m_encoding = DetectEncoding(bytesOf(file.bytes));
    m_doc = IniDocument(std::move(file.bytes), NameFold(m_encoding));
}

IniFile::FileState IniFile::State()
{
    load();
    return m_state;
}

QString IniFile::StateProblem()
{
    load();
    return m_problem;
}

bool IniFile::LockRefused()
{
    load();
    return m_lockRefused;
}

TextEncoding IniFile::Encoding()
{
    load();
    return m_encoding;
}

bool IniFile::encodeSection(const QString& section)
{
    if (m_section != section) {
        m_sectionEncodable = EncodeInto(section, m_encoding, m_sectionBytes);
        m_section = section;
    }
    return m_sectionEncodable;
}

std::optional<std::string_view> IniFile::valueBytes(const QString& section, const QString& key)
{
    load();
    // A name the file's character set cannot hold is in no file of it.
    if (!encodeSection(section) || !EncodeInto(key, m_encoding, m_keyBytes))
        return std::nullopt;
    const auto value = m_doc.Value(m_sectionBytes, m_keyBytes);
    if (!value)
        return std::nullopt;
    // The value buffer may have cut into a UTF-8 character; the character goes whole.
    return value->substr(0, WholeCharacterLength(*value, m_encoding));
}

std::optional<QString> IniFile::value(const QString& section, const QString& key)
{
    const auto bytes = valueBytes(section, key);
    if (!bytes)
        return std::nullopt;
    return Decode(*bytes, m_encoding);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def)
{
    return value(section, key).value_or(def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def)
{
    // Read from the bytes: every character the rule accepts is ASCII, and no other byte
    // decodes to one, so the text need not be made.
    const auto bytes = valueBytes(section, key);
    if (!bytes)
        return def;
    return parseInteger(reinterpret_cast<const unsigned char*>(bytes->data()),
                        qsizetype(bytes->size()))
        .value_or(def);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    load();
    QString why;
    if (!encodeSection(section))
        why = unencodable(section, m_encoding, "name");
    else if (!EncodeInto(key, m_encoding, m_keyBytes))
        why = unencodable(key, m_encoding, "name");
    else if (!EncodeInto(value, m_encoding, m_valueBytes))
        why = unencodable(value, m_encoding, "text");
    const bool encoding = !why.isEmpty();
    if (why.isEmpty()) {
        if (m_doc.SetValue(m_sectionBytes, m_keyBytes, m_valueBytes)) {
            m_dirty = true;
            return true;
        }
        // SetValue checks the section name only for a new section, and only after the rest.
        for (const QString& problem :
             {IniDocument::KeyNameProblem(m_keyBytes), IniDocument::ValueProblem(m_valueBytes),
              IniDocument::SectionNameProblem(m_sectionBytes)})
            if (why.isEmpty())
                why = problem;
    }
    if (m_refused.isEmpty()) {
        m_refused = why.isEmpty() ? QStringLiteral("The text would not read back unchanged.") : why;
        m_refusedEncoding = encoding;
    }
    return false;
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    load();
    if (encodeSection(section) && EncodeInto(key, m_encoding, m_keyBytes) &&
        m_doc.RemoveKey(m_sectionBytes, m_keyBytes))
        m_dirty = true;
}

void IniFile::ReadSections(QStringList& list)
{
    list.clear();
    load();
    const std::vector<std::string_view> names = m_doc.SectionNames();
    list.reserve(qsizetype(names.size()));
    for (const std::string_view name : names)
        list.append(Decode(name, m_encoding));
}

void IniFile::ReadEverySection(QStringList& list)
{
    list.clear();
    load();
    const std::vector<std::string_view> names = m_doc.SectionNames(IniDocument::Names::Every);
    list.reserve(qsizetype(names.size()));
    for (const std::string_view name : names)
        list.append(Decode(name, m_encoding));
}

std::optional<qsizetype> IniFile::FirstNulOutsideValue()
{
    load();
    return m_doc.FirstNulOutsideValue();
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
    // The lock goes once the file is stored, or once the save is refused.
    struct Release
    {
        std::unique_ptr<Store::Hold>& hold;
        ~Release() { hold.reset(); }
    } release{m_hold};
    if (!m_dirty && m_refused.isEmpty())
        return;
    // Without the lock the file was not read: whatever was written went to an empty file.
    if (m_lockRefused)
        throw WriteError(m_fileName, m_problem);
    // The writes of one access belong together: none is stored once one was refused.
    if (!m_refused.isEmpty()) {
        if (m_refusedEncoding)
            throw EIniFileEncodingError(WriteError(m_fileName, m_refused).what());
        throw WriteError(m_fileName, m_refused);
    }
    // A file that could not be read would lose its contents.
    if (m_state == FileState::TooLarge || m_state == FileState::Unreadable)
        throw WriteError(m_fileName, m_problem);
    const QByteArray bytes = m_doc.Render();
    if (bytes.size() > kMaxFileBytes)
        throw WriteError(m_fileName, QStringLiteral("Stored, the file would be larger than %1 MB, "
                                                    "the most a case file may hold.")
                                         .arg(kMaxFileBytes >> 20));
    // A Windows-1252 file whose high bytes all happen to form UTF-8 after this save would be
    // read as UTF-8 next time, and its text would change; one without high bytes reads alike.
    if (m_encoding == TextEncoding::Windows1252) {
        const std::string_view all = bytesOf(bytes);
        if (!IsAscii(all) && IsValidUtf8(all))
            throw EIniFileEncodingError(
                WriteError(m_fileName,
                           QStringLiteral("The case file is stored in the Windows-1252 character "
                                          "set, and with this text it would be read as UTF-8, "
                                          "which would change its accented letters. Nothing was "
                                          "saved."))
                    .what());
    }
    store().Write(m_fileName, bytes);
    m_dirty = false;
}

std::optional<int> IniFile::ParseInteger(const QString& text)
{
    return parseInteger(text.utf16(), text.size());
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
    EncodeInto(name, encoding, checkBuffer());
    if (qsizetype(checkBuffer().size()) > IniDocument::kMaxListedBytes - 1)
        return QStringLiteral("The name is longer than %1 %2.")
            .arg(IniDocument::kMaxListedBytes - 1)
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
    EncodeInto(value, encoding, checkBuffer());
    const QString why = IniDocument::ValueProblem(checkBuffer());
    if (!why.isEmpty()) // its length as stored
        return QStringLiteral("The text is longer than %1 %2 as stored.")
            .arg(IniDocument::kMaxValueBytes)
            .arg(sizeUnit(encoding));
    return {};
}

} // namespace inifile
