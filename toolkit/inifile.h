// INI text by the rules of the Windows private-profile service, as the case file relies on them:
// names matched without regard to case, blanks trimmed, one pair of quotes removed, unknown
// lines kept, the first of duplicate sections or keys winning. A file is UTF-8 or Windows-1252
// (see textcodec.h), decided from its bytes when it is read and kept for the write.
#pragma once

#include "toolkit/textcodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit {

// Raised when the file cannot be written; the message is "Unable to write to <full path>".
class EIniFileException : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};
// Raised when the text to be written does not fit the file's character set; nothing is written.
class EIniFileEncodingError : public EIniFileException
{
  public:
    using EIniFileException::EIniFileException;
};

// One object per access: creating it touches nothing, the first call reads the whole file,
// writes are kept in memory until UpdateFile stores the file whole (a temporary file in the
// same folder, renamed over the old one), so a save is all or nothing. Pending writes that
// were never stored are dropped with the object.
class IniFile
{
  public:
    static constexpr int kValueBuffer = 2048;    // a value is read through this many bytes
    static constexpr int kSectionBuffer = 16384; // section names are listed through one buffer

    explicit IniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    // The key's value; `def` when the file, the section or the key is missing. A key with an
    // empty value gives the empty text.
    QString ReadString(const QString& section, const QString& key, const QString& def);
    // The value by the integer rule (ParseInteger); `def` when missing or no valid integer.
    int ReadInteger(const QString& section, const QString& key, int def);
    // The character set the file is read and written in: UTF-8 for a file that is valid UTF-8,
    // that is empty or does not exist yet, else Windows-1252.
    TextEncoding Encoding();
    // Replaces the value where it stands, or adds the key after the last key of its section,
    // or appends the section at the end of the file. Throws EIniFileEncodingError, and changes
    // nothing, when the file's character set cannot hold the section, key or value.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Empties `list`, then adds every section name in file order (duplicates once).
    void ReadSections(QStringList& list);
    // Stores pending writes; does nothing when there are none. Throws EIniFileException, or
    // EIniFileEncodingError when the new bytes of a Windows-1252 file would read as UTF-8.
    void UpdateFile();

    // Runs inside UpdateFile after the new contents are in the temporary file and before it
    // replaces the old one; tests stop the process there. Null removes it.
    static void SetBeforeReplaceForTesting(std::function<void()> hook);

    // Leading spaces, one sign, then decimal (-2147483648 to 2147483647) or hexadecimal after
    // "$", "x", "X", "0x" or "0X" (at most 8 significant digits, read as signed 32 bits); the
    // digits must run to the end of the text.
    static std::optional<int> ParseInteger(const QString& text);

    // Why a section name or a value would not read back unchanged from a file in `encoding`;
    // empty when it would.
    static QString SectionNameProblem(const QString& name, TextEncoding encoding);
    static QString ValueProblem(const QString& value, TextEncoding encoding);

  private:
    // A section as found in the file: its header line and the lines up to the next header.
    struct Section
    {
        qsizetype header; // index in m_lines of the header line
        qsizetype end;    // one past its last line in m_lines
    };
    // What one section's keys are, worked out when the section is first looked into.
    struct SectionKeys
    {
        // Folded key name -> the first line of that name: an index in m_lines, or
        // -1 - i for the i-th line of `added`.
        QHash<QString, qsizetype> keys;
        qsizetype lastKey = 0;               // index in m_lines of its last key line (or header)
        std::vector<std::string_view> added; // new key lines, stored right after lastKey
    };

    void load();
    QString decode(std::string_view bytes) const { return Decode(bytes, m_encoding); }
    QString fold(const QString& name) const { return FoldCase(name, m_encoding); }
    // The text in the file's character set; throws EIniFileEncodingError when it cannot be.
    QByteArray encode(const QString& text) const;
    [[noreturn]] void fail(const QString& why = QString()) const;
    qsizetype findSection(const QString& foldedName) const;
    SectionKeys& keysOf(qsizetype section);
    std::string_view& lineAt(SectionKeys& keys, qsizetype ref);
    std::optional<std::string_view> rawValue(const QString& section, const QString& key);
    std::string_view own(QByteArray bytes);
    QByteArray render() const;

    QString m_fileName;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_unreadable = false; // the file exists but could not be read: never overwrite it
    TextEncoding m_encoding = TextEncoding::Utf8;
    QByteArray m_data; // the file's bytes as read; untouched lines are views into them
    QByteArray m_bom;  // a UTF-8 byte-order mark before the first line, kept as it was
    std::vector<std::string_view> m_lines;    // every line without its line end, in file order
    std::vector<Section> m_sections;          // every header in file order, duplicates included
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section
    std::unordered_map<qsizetype, SectionKeys> m_keys; // per section, once looked into
    std::vector<QByteArray> m_owned; // the bytes of lines written through this object
};

} // namespace toolkit
