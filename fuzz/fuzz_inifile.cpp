// libFuzzer target for the INI layer's work on bytes (inifile::IniDocument), in memory. The
// input is the file. Checked for every input:
// - rendering what was read gives the very bytes back;
// - reading, listing and looking up every listed section take time linear in the input;
// - a write that the layer refuses leaves the bytes as they were, and it refuses exactly what
//   its problem checks name;
// - after writes that it accepts, a fresh read gives every written value back, every other
//   value read before is unchanged, the sections listed before are listed first, and every
//   line that was not written stands as it was, in its order, with its line end; a written
//   line ends as the file's first line does.
// Any difference aborts.
#include "fuzz/require.h"
#include "inifile/inidocument.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using inifile::IniDocument;

std::string_view bytes(const QByteArray& b)
{
    return {b.constData(), std::size_t(b.size())};
}

// How names match in the file being fuzzed, by its character set, as IniFile reads it.
IniDocument::FoldName fold = nullptr;

// The matching key of a name, by the same rule as the document (ASCII folded, the rest by
// the text layer's rule).
std::string folded(std::string_view name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::string key;
            fold(name, key);
            return key;
        }
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    return s;
}

std::string swapAsciiCase(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            c = char(c ^ 0x20);
    return s;
}

// A line and its line end (empty for a last line without one).
struct LineOf
{
    std::string_view text, end;
};

// Lines after a byte-order mark. The next CR and the next LF are kept until passed, so that a
// file with one kind of line end is not searched to its end per line.
void linesOf(std::string_view s, std::vector<LineOf>& lines)
{
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    lines.clear();
    std::size_t cr = s.find('\r'), lf = s.find('\n'), pos = 0;
    while (pos < s.size()) {
        if (cr < pos)
            cr = s.find('\r', pos);
        if (lf < pos)
            lf = s.find('\n', pos);
        const std::size_t end = std::min(cr, lf);
        if (end == s.npos) {
            lines.push_back({s.substr(pos), {}});
            break;
        }
        const std::size_t next = end + (s.substr(end, 2) == "\r\n" ? 2 : 1);
        lines.push_back({s.substr(pos, end - pos), s.substr(end, next - end)});
        pos = next;
    }
}

// Picks bytes from the input: a control byte at a time, and pieces of it as names and values.
class Picker
{
  public:
    Picker(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    unsigned byte() { return m_size == 0 ? 0 : m_data[(m_size - 1 - m_next++ % m_size)]; }
    std::string piece(std::size_t length)
    {
        std::string s;
        if (m_size == 0)
            return s;
        s.reserve(length);
        const std::size_t start = (byte() << 8 | byte()) % m_size;
        const char* data = reinterpret_cast<const char*>(m_data);
        while (s.size() < length) {
            const std::size_t from = (start + s.size()) % m_size;
            s.append(data + from, std::min(length - s.size(), m_size - from));
        }
        return s;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
};

using Entry = std::pair<std::string, std::string>; // folded section, folded key

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The document keeps the bytes it is given; the input outlives it, so it need not be copied.
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Reading and each lookup take time linear in the input, whatever its shape.
    const std::size_t linear = 16 * (size + 64);
    fold = inifile::IniFile::NameFold(inifile::DetectEncoding(bytes(input)));
    IniDocument doc(input, fold);
    require(doc.Render() == input);

    // Read as the program reads a case file: the list, then a case's keys. The cases looked
    // into are the last and one that the input picks.
    Picker pick(data, size);
    std::vector<std::string> keys = {"Title", "Starcount", "Cells", pick.piece(pick.byte() % 8)};
    const std::vector<std::string_view> listed = doc.SectionNames(); // views into `input`
    require(doc.Work() <= linear);
    std::vector<std::size_t> looked;
    if (!listed.empty()) {
        looked = {listed.size() - 1, pick.byte() % listed.size()};
        if (looked[1] == looked[0])
            looked.pop_back();
    }
    struct Read
    {
        std::string_view section;
        std::size_t key;
        std::optional<std::string_view> value; // a view into `input`
    };
    std::vector<Read> before;
    before.reserve(2 * keys.size());
    for (const std::size_t i : looked)
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::size_t work = doc.Work();
            before.push_back({listed[i], k, doc.Value(listed[i], keys[k])});
            require(doc.Work() - work <= linear);
        }

    // Writes of names and values picked from the input, as SaveCase makes them and beyond.
    // Folded names -> the names as written and the value.
    struct Written
    {
        std::string section, key, value;
    };
    std::map<Entry, Written> written;
    const unsigned writes = 1 + pick.byte() % 4;
    for (unsigned w = 0; w < writes; ++w) {
        const unsigned control = pick.byte();
        std::string section;
        if (!listed.empty() && (control & 1)) {
            section = std::string(listed[pick.byte() % listed.size()]);
            if (control & 2)
                section = swapAsciiCase(section); // names match without regard to ASCII case
        } else {
            section = pick.piece(pick.byte() % 24);
        }
        std::string key =
            (control & 4) ? keys[pick.byte() % keys.size()] : pick.piece(pick.byte() % 12);
        if (control & 8)
            key = swapAsciiCase(key);
        const std::size_t length =
            (control & 16) ? (pick.byte() << 8 | pick.byte()) % 2100 : pick.byte() % 48;
        const std::string value = pick.piece(length);

        const bool problem = !IniDocument::KeyNameProblem(key).isEmpty() ||
                             !IniDocument::ValueProblem(value).isEmpty();
        // Only a write that may be refused needs the bytes before it.
        const QByteArray rendered = problem || !IniDocument::SectionNameProblem(section).isEmpty()
                                        ? doc.Render()
                                        : QByteArray();
        const bool accepted = doc.SetValue(section, key, value);
        if (!accepted) {
            require(doc.Render() == rendered);
            // Refused only for a problem; a section's name matters only for a new section.
            require(problem || !IniDocument::SectionNameProblem(section).isEmpty());
            continue;
        }
        require(!problem);
        require(doc.Value(section, key) == std::optional<std::string_view>(value));
        written[{folded(section), folded(key)}] = {section, key, value};
        keys.push_back(key);
    }

    const QByteArray out = doc.Render();
    if (written.empty()) {
        require(out == input);
        return 0;
    }
    IniDocument after(out, fold);
    require(after.Render() == out);
    // Every written value back, under any spelling of its names.
    for (const auto& [entry, w] : written)
        require(after.Value(swapAsciiCase(w.section), w.key) ==
                std::optional<std::string_view>(w.value));
    // Every other value unchanged.
    for (const Read& read : before)
        if (!written.contains({folded(read.section), folded(keys[read.key])}))
            require(after.Value(read.section, keys[read.key]) == read.value);
    // The sections listed before, first and in their order.
    const auto listedAfter = after.SectionNames();
    require(listedAfter.size() >= listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        require(listedAfter[i] == listed[i]);

    // The byte-order mark kept, and every line that was not written in its place with its line
    // end: each line of the new bytes is the next line of the old, a written key line that
    // replaces it, or a written key line (or a new section's header) added. Written lines end
    // as the file's first line does (CRLF when it has none).
    const bool bom = input.startsWith("\xEF\xBB\xBF");
    require(out.startsWith("\xEF\xBB\xBF") == bom);
    // Kept from input to input, so that their memory is taken once.
    static std::vector<LineOf> old, now;
    linesOf(bytes(input), old);
    linesOf(bytes(out), now);
    const std::string_view eol = old.empty() || old[0].end.empty() ? "\r\n" : old[0].end;
    // A written line ends with `eol`, or with CRLF where a lone CR would join the LF after it.
    const auto writtenEnd = [eol](std::string_view end) {
        return end == eol || (eol == "\r" && end == "\r\n");
    };
    std::set<std::string> writtenKeys;
    for (const auto& [entry, w] : written)
        writtenKeys.insert(entry.second);
    const auto writtenLine = [&](std::string_view line) {
        const auto key = IniDocument::KeyOfLine(line);
        return key && writtenKeys.contains(folded(*key));
    };
    std::size_t j = 0;
    for (std::size_t i = 0; i < old.size(); ++i) {
        const LineOf& line = old[i];
        for (;; ++j) {
            require(j < now.size());
            if (now[j].text == line.text) {
                // Its own end; a last line without one gets the file's when lines follow.
                require(now[j].end == line.end ||
                        (writtenEnd(now[j].end) && (writtenLine(now[j].text) || line.end.empty())));
                break;
            }
            require(writtenLine(now[j].text) && writtenEnd(now[j].end));
            const auto key = IniDocument::KeyOfLine(line.text);
            if (key && folded(*key) == folded(*IniDocument::KeyOfLine(now[j].text)))
                break; // replaced where it stood
        }
        ++j;
    }
    for (; j < now.size(); ++j)
        require((writtenLine(now[j].text) || now[j].text.starts_with('[')) &&
                writtenEnd(now[j].end));
    return 0;
}
