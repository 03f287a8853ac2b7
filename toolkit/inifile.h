// INI text by the rules of the Windows private-profile service, as the case file relies on them:
// names matched without regard to case, blanks trimmed, one pair of quotes removed, unknown
// lines kept, the first of duplicate sections or keys winning.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace toolkit {

// Raised when the file cannot be written; the message is "Unable to write to <full path>".
class EIniFileException : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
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
    // Replaces the value where it stands, or adds the key after the last key of its section,
    // or appends the section at the end of the file.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Empties `list`, then adds every section name in file order (duplicates once).
    void ReadSections(QStringList& list);
    // Stores pending writes; does nothing when there are none. Throws EIniFileException.
    void UpdateFile();

    // Leading spaces, one sign, then decimal (-2147483648 to 2147483647) or hexadecimal after
    // "$", "x", "X", "0x" or "0X" (at most 8 significant digits, read as signed 32 bits); the
    // digits must run to the end of the text.
    static std::optional<int> ParseInteger(const QString& text);

    // Why a section name or a value would not read back unchanged; empty when it would.
    static QString SectionNameProblem(const QString& name);
    static QString ValueProblem(const QString& value);

  private:
    struct Line;
    void load();

    QString m_fileName;
    bool m_loaded = false;
    bool m_dirty = false;
    QList<QByteArray> m_lines; // the file's lines without their line ends
    QByteArray m_bom;          // a UTF-8 byte-order mark before the first line, kept as it was
};

} // namespace toolkit
