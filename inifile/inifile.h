// INI text by the rules of the Windows private-profile service, as the case file relies on them:
// names matched without regard to case, blanks trimmed, one pair of quotes removed, unknown
// lines kept, the first of duplicate sections or keys winning. A file is UTF-8 or Windows-1252
// (textcodec.h), decided from its bytes when it is read and kept for the write.
#pragma once

#include "inifile/inidocument.h"
#include "inifile/textcodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace inifile {

// Raised when the file cannot be written; the message is "Unable to write to <full path>".
class EIniFileException : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};
// The write error when the text does not fit the file's character set.
class EIniFileEncodingError : public EIniFileException
{
  public:
    using EIniFileException::EIniFileException;
};

// One object per access: creating it touches nothing, the first call reads the whole file
// once, writes are kept in memory until UpdateFile stores the file whole (a temporary file in
// the same folder, renamed over the old one), so a save is all or nothing. Pending writes that
// were never stored are dropped with the object. The work on the bytes is IniDocument's; this
// class reads and stores the file and converts names and values between text and bytes.
class IniFile
{
  public:
    static constexpr int kValueBuffer = int(IniDocument::kValueBuffer);
    static constexpr int kSectionBuffer = int(IniDocument::kSectionBuffer);
    // A larger file is not read, and never overwritten: a case file is a few kilobytes, and
    // this keeps the memory and time a damaged one can cost within bounds.
    static constexpr qint64 kMaxFileBytes = 16 << 20;

    // How the file is opened. A save opens it for Update: the first call takes the file's lock
    // (FileLock) and then reads the file, so that everything the save looks at and changes is
    // what it stores; UpdateFile releases the lock, as does the object's end.
    enum class Access
    {
        Read,
        Update,
    };
    explicit IniFile(QString fileName, Access access = Access::Read);
    ~IniFile();

    const QString& FileName() const { return m_fileName; }

    // The key's value; `def` when the file, the section or the key is missing. A key with an
    // empty value gives the empty text.
    QString ReadString(const QString& section, const QString& key, const QString& def);
    // The value by the integer rule (ParseInteger); `def` when missing or no valid integer.
    int ReadInteger(const QString& section, const QString& key, int def);
    // The character set the file is read and written in: UTF-8 for a file that is valid UTF-8,
    // empty, missing or not read, else Windows-1252.
    TextEncoding Encoding();
    // Replaces the value where it stands, or adds the key after the last key of its section,
    // or appends the section at the end of the file. Returns false, and changes nothing, for
    // a name or value that would not read back (IniDocument's problems) or that the file's
    // character set cannot hold; UpdateFile then refuses to store anything.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    // Takes the key out of its section, so that it reads as missing: its line goes at
    // UpdateFile, the lines around it stay byte for byte. Does nothing for a key the file has
    // not got, which includes one its character set cannot hold.
    void DeleteKey(const QString& section, const QString& key);
    // Empties `list`, then adds every section name in file order (duplicates once), as many as
    // the list buffer holds: the window's case list.
    void ReadSections(QStringList& list);
    // The same without the buffer: every section name of the file.
    void ReadEverySection(QStringList& list);
    // The line (counted from 1) of the first NUL byte that stands outside a key's value, or
    // nothing: a file with one holds bytes that are not text.
    std::optional<qsizetype> FirstNulOutsideValue();
    // Stores pending writes; does nothing when there are none. Throws EIniFileException, and
    // stores nothing, after a refused write, so that a save is never stored in part; throws
    // EIniFileEncodingError when the file's character set cannot hold a refused write, or when
    // a Windows-1252 file would read as UTF-8 once stored.
    void UpdateFile();

    // Runs inside UpdateFile after the new contents are in the temporary file and before it
    // replaces the old one; tests stop the process there. Null removes it.
    static void SetBeforeReplaceForTesting(std::function<void()> hook);

    // What reading a file gave. Only a regular file (or a link to one) is read: a FIFO would
    // block the reading for ever, a device could give bytes without end.
    enum class FileState
    {
        Missing,    // nothing there: not an error, every read gives its default
        Read,       // `bytes` holds the whole file
        Unreadable, // not a regular file, or it could not be read
        TooLarge,   // larger than `limit`
    };
    struct FileBytes
    {
        FileState state = FileState::Missing;
        QByteArray bytes;
        int error = 0; // Unreadable: the system's error, 0 for a file that is not regular
    };
    static FileBytes ReadFileBytes(const QString& fileName, qint64 limit = kMaxFileBytes);
    // What reading the file gave, and why it was not read (empty for Read and Missing): the
    // file that is not regular, too large, in a wide encoding (textcodec.h' WideEncoding, which
    // is then read as Unreadable), or, for Update, the lock that could not be had.
    FileState State();
    QString StateProblem();
    // For Update: true when the save may not go on, because its lock was refused (another
    // program is writing, or the folder or file refuses the save); StateProblem says why.
    bool LockRefused();
    // The write error for the file, with a second line saying why when there is one.
    static EIniFileException WriteError(const QString& fileName, const QString& why = QString());

    // Where the bytes come from and go to: the file system (ReadFileBytes, then QSaveFile),
    // unless a test or a fuzzer puts a store in memory in its place.
    class Store
    {
      public:
        virtual ~Store() = default;
        virtual FileBytes Read(const QString& fileName) = 0;
        // Stores the bytes whole, or throws WriteError and leaves the old file as it was.
        virtual void Write(const QString& fileName, const QByteArray& bytes) = 0;
        // What a store holds for one read-modify-write, released when it goes.
        struct Hold
        {
            virtual ~Hold() = default;
        };
        // Holds the file against every other save until the hold goes; null, with `why` set
        // (the write error's second line), when the save must not go on. A store in memory
        // has nobody to keep out.
        virtual std::unique_ptr<Hold> Lock(const QString& fileName, QString& why);
    };
    // Not owned; null puts the file system back.
    static void SetStoreForTesting(Store* store);

    // How names in a file of this character set match (IniDocument::FoldName).
    static IniDocument::FoldName NameFold(TextEncoding encoding);

    // Leading spaces, one sign, then decimal (-2147483648 to 2147483647) or hexadecimal after
    // "$", "x", "X", "0x" or "0X" (at most 8 significant digits, read as signed 32 bits); the
    // digits must run to the end of the text.
    static std::optional<int> ParseInteger(const QString& text);

    // Why a section name or a value should not be stored in a file in `encoding`; empty when
    // it may. Stricter than IniDocument, which refuses only what would not read back.
    static QString SectionNameProblem(const QString& name, TextEncoding encoding);
    static QString ValueProblem(const QString& value, TextEncoding encoding);

  private:
    void load();
    // Puts the section's bytes in m_sectionBytes; false when the file's set cannot hold it. A
    // case's keys are read and written one section at a time, so the last one is kept.
    bool encodeSection(const QString& section);
    // The key's value as stored (a character cut by the value buffer left out); nothing when
    // the section or the key is missing. Valid until the next call.
    std::optional<std::string_view> valueBytes(const QString& section, const QString& key);
    // The key's value as text; nothing when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key);

    QString m_fileName;
    Access m_access;
    std::unique_ptr<Store::Hold> m_hold;
    bool m_lockRefused = false;
    QString m_problem; // why the file was not read (StateProblem)
    bool m_loaded = false;
    bool m_dirty = false;
    FileState m_state = FileState::Missing;
    TextEncoding m_encoding = TextEncoding::Utf8;
    IniDocument m_doc;
    QString m_refused; // why the first refused write was refused
    bool m_refusedEncoding = false;
    // The last section name encoded and its bytes; the key's and the value's bytes, in
    // buffers kept from call to call.
    std::optional<QString> m_section;
    bool m_sectionEncodable = false;
    std::string m_sectionBytes, m_keyBytes, m_valueBytes;
};

} // namespace inifile
