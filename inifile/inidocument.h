// The bytes of an INI file in memory, by the rules of the Windows private-profile service:
// sections and keys found in them, values looked up and replaced, and the bytes to store
// rendered. It touches no file and converts no text; IniFile puts both around it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace inifile {

// Names (of sections and keys) are matched without regard to ASCII letter case; names with
// other bytes are matched by the key that a FoldName gives them, so that the text layer
// decides which spellings are the same name. Without one, such bytes must match exactly.
//
// Reading is linear in the input, and keeps the bytes and little else: a lookup goes through
// the header lines (found with memchr) to the first section of the name, and through its lines
// to the key; listing keeps only the names that fit the list buffer. Only a reader of several
// sections gets an index of the first section of each name (12 bytes a section and a hash
// table of 8-byte slots, at most two-thirds full). Lines are never stored.
// Untouched lines are written back byte for byte, their line ends with them; a written line
// ends as the file's first line does (CRLF when it has none, as Windows programs write).
class IniDocument
{
  public:
    static constexpr qsizetype kValueBuffer = 2048; // a value is read through this many bytes
    static constexpr qsizetype kSectionBuffer =
        16384; // section names are listed through one buffer
    // The longest value or list of names that these buffers hold, a byte being kept for the
    // terminator.
    static constexpr qsizetype kMaxValueBytes = kValueBuffer - 1;
    static constexpr qsizetype kMaxListedBytes = kSectionBuffer - 1;

    // Puts into `key` the matching key of a name that holds other bytes than ASCII; called only
    // for such names. The key equals an ASCII name's lower-cased bytes exactly when the two
    // are to match. It writes into the caller's buffer, which lookups reuse.
    using FoldName = void (*)(std::string_view name, std::string& key);

    explicit IniDocument(QByteArray bytes = {}, FoldName fold = nullptr);

    // Every section name in file order, the first spelling of each name once: as many as fit
    // the list buffer (each name and its terminator), as the window lists them, or every one.
    enum class Names
    {
        Listed,
        Every,
    };
    std::vector<std::string_view> SectionNames(Names which = Names::Listed) const;
    // The line, counted from 1, of the first NUL byte outside a key's value (in a header, a
    // comment, a key's name or a line without "="), or nothing: such bytes are no INI text.
    std::optional<qsizetype> FirstNulOutsideValue() const;
    // The key's value: after the first "=", blanks trimmed, one pair of quotes removed, cut to
    // what the value buffer holds. Nothing when the section or the key is missing. The first
    // of duplicate sections or keys wins.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

    // Why a write of these bytes would not read back as written; empty when it would. A
    // section name is checked only when its header must be written (a new section).
    static QString SectionNameProblem(std::string_view name);
    static QString KeyNameProblem(std::string_view key);
    static QString ValueProblem(std::string_view value);
    // Replaces the value where it stands, or adds the key after the last key of its section,
    // or appends the section at the end. A value is put between double quotes where reading
    // would otherwise trim it or take a pair of quotes off it. Returns false, and changes
    // nothing, when one of the problems above stands in the way.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Takes every line of the key out of the first section of that name, so that it reads as
    // missing; a key set later is added anew. Returns whether there was one.
    bool RemoveKey(std::string_view section, std::string_view key);

    // True once a value has been set or a key removed.
    bool Modified() const
    {
        return !m_replaced.empty() || !m_added.empty() || !m_new.empty() || !m_removed.empty();
    }
    // The bytes to store: the bytes as given while nothing is set; otherwise every line, with
    // the set ones in their places, a UTF-8 byte-order mark kept in front. A set line ends with
    // the file's line end; a last line without one gets it only when lines follow.
    QByteArray Render() const;

    // The key of a line as the file spells it; nothing for a line that is no key line.
    static std::optional<std::string_view> KeyOfLine(std::string_view line);

    // Bytes gone through so far by reading and lookups, for checks that reading stays linear.
    std::size_t Work() const { return m_work; }

  private:
    // The first section of each name; later ones of the same name are only lines.
    struct Section
    {
        std::uint32_t name;    // offset of the name's first byte (trimmed)
        std::uint32_t nameEnd; // one past its last byte
        std::uint32_t end;     // one past the section's last line: the next header or the end
    };
    // A section that the file does not hold yet, appended on writing.
    struct NewSection
    {
        QByteArray name;
        std::vector<QByteArray> lines;
    };
    // Where a key was found: a line of the file (its content's end as the anchor), a line
    // added to a section of the file, or a line of a new section.
    struct KeyPlace
    {
        std::vector<QByteArray>* lines = nullptr; // null: the line of the file at `anchor`
        std::size_t index = 0;
        std::uint32_t start = 0, anchor = 0; // the line's start and its content's end
    };

    std::string_view view(std::uint32_t from, std::uint32_t to) const
    {
        return {m_data.constData() + from, to - from};
    }
    std::string_view sectionName(const Section& s) const { return view(s.name, s.nameEnd); }
    void index() const;
    void foldInto(std::string_view name, std::string& out) const;
    bool sameName(std::string_view a, std::string_view b) const;
    bool matchesFolded(std::string_view name, const std::string& folded) const;
    // Names by the hash of their folded name, with open addressing, at most two-thirds full.
    struct Slot
    {
        std::uint32_t entry = 0; // 0 empty, else the index of the name's entry plus one
        std::uint32_t hash = 0;
    };
    static void grow(std::vector<Slot>& table);
    // Where the name folded into m_foldA stands in `table` (`nameOf` gives an entry's name),
    // or the empty slot it would take.
    struct Probe
    {
        std::size_t slot;
        std::optional<std::size_t> entry;
    };
    template <class NameOf>
    Probe probe(const std::vector<Slot>& table, std::uint32_t hash, std::string_view name,
                NameOf nameOf) const;
    // The section of m_table whose name is folded into m_foldA.
    std::optional<std::size_t> probeSection(std::uint32_t hash, std::string_view name) const;
    std::optional<Section> findSection(std::string_view name) const;
    const NewSection* findNewSection(std::string_view name) const;
    // `writing`: *lastKeyAnchor must name the section's last key line.
    std::optional<KeyPlace> findKey(std::string_view section, std::string_view key,
                                    std::uint32_t* lastKeyAnchor, bool* inFile, bool writing) const;

    QByteArray m_data;
    std::uint32_t m_begin = 0; // after a byte-order mark
    FoldName m_fold;
    // Built on the first lookup of a second name; one lookup, or listing, goes through the
    // headers without it.
    mutable bool m_indexed = false;
    mutable std::vector<Section> m_sections;
    // The first section of each name (an index into m_sections).
    mutable std::vector<Slot> m_table;
    mutable std::size_t m_work = 0;
    mutable std::string m_foldA, m_foldB, m_foldKey; // scratch for folded names
    mutable std::optional<std::pair<std::string, std::optional<Section>>> m_lastLookup;

    std::map<std::uint32_t, QByteArray> m_replaced;           // content end -> new line
    std::map<std::uint32_t, std::vector<QByteArray>> m_added; // content end -> lines after it
    std::set<std::uint32_t> m_removed;                        // content ends of removed lines
    std::vector<NewSection> m_new;
};

} // namespace inifile
