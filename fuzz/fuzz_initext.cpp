// libFuzzer target for inifile::IniFile's text, in UTF-8 or Windows-1252 as the file is. The
// input is the case file, held in memory: it is listed as the program lists it, the keys of
// two cases are read as a load reads them (the last listed and the one the input picks to
// write to), then a few values picked from the input are saved, as a save
// does. A fresh object must read every one of them back (a number also as a number), still
// list every case listed before, first and in order, and give the values read before the save
// for the keys not written of the cases looked at. A save that a Windows-1252 file would come out
// of reading as UTF-8 must be refused with the bytes untouched. Any difference aborts.
#include "fuzz/memorystore.h"
#include "fuzz/require.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using inifile::IniFile;

const QString kMissing = QStringLiteral("\x01missing");
const std::array<QString, 3> kKeys = {QStringLiteral("Title"), QStringLiteral("Starcount"),
                                      QStringLiteral("Cells")};
const QString& kTitle = kKeys[0];
const QString& kStarcount = kKeys[1];
const QString& kCells = kKeys[2];

// Picks bytes from the input: a control byte at a time, and pieces of it as text.
class Picker
{
  public:
    Picker(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    unsigned byte() { return m_size == 0 ? 0 : m_data[m_next++ % m_size]; }
    // `length` bytes from a place the input chooses (wrapping around), as UTF-8 or Latin-1.
    QString text(std::size_t length)
    {
        if (m_size == 0)
            return {};
        const std::size_t start = (byte() << 8 | byte()) % m_size;
        const bool latin1 = byte() & 1;
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        for (std::size_t done = 0, at = start; done < length; at = 0) {
            const std::size_t n = std::min(length - done, m_size - at);
            std::memcpy(bytes.data() + done, m_data + at, n);
            done += n;
        }
        return latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
};

// A case read before the save, its name folded once by the file's rules.
struct Looked
{
    QString section, folded;
    std::array<QString, 3> values; // of kKeys
};

// A value saved; a later write of the same key replaces it.
struct Written
{
    QString section, folded, key, value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemoryStore store;
    IniFile::SetStoreForTesting(&store);
    const QString path = QStringLiteral("/nonexistent/Morvane.ini");
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    store.exists = true;
    store.bytes = input;
    Picker pick(data, size);
    const unsigned control = pick.byte();

    // List the cases as LoadCaseList does, and read a few as LoadCase does.
    QStringList listed;
    inifile::TextEncoding encoding;
    std::vector<Looked> looked;
    std::optional<QString> listedFirst; // the listed section written to
    {
        IniFile ini(path);
        encoding = ini.Encoding();
        ini.ReadSections(listed);
        const auto n = unsigned(listed.size());
        if (n > 0) {
            const unsigned target = pick.byte() % n;
            for (const unsigned i : {n - 1, target}) {
                if (std::any_of(looked.begin(), looked.end(),
                                [&](const Looked& l) { return l.section == listed.at(i); }))
                    continue;
                Looked l{listed.at(i), inifile::FoldCase(listed.at(i), encoding), {}};
                for (std::size_t k = 0; k < kKeys.size(); ++k)
                    l.values[k] = ini.ReadString(l.section, kKeys[k], kMissing);
                ini.ReadInteger(l.section, kStarcount, 6);
                looked.push_back(std::move(l));
            }
            if (control & 1) {
                listedFirst = listed.at(target);
                if (control & 2)
                    listedFirst = listedFirst->toUpper(); // names match without regard to case
            }
        }
    }

    // Save a few values picked from the input, as SaveCase does, skipping what the checks refuse.
    const QString first = listedFirst ? *listedFirst : pick.text(1 + pick.byte() % 24);
    const QString second = pick.text(1 + pick.byte() % 40);
    const std::size_t longLength = (pick.byte() << 8 | pick.byte()) % 2100;

    std::vector<Written> written;
    std::optional<int> number; // written to `first`'s Starcount
    {
        IniFile ini(path);
        const auto note = [&](const QString& section, const QString& key, const QString& value) {
            const QString folded = inifile::FoldCase(section, encoding);
            for (Written& w : written)
                if (w.key == key && w.folded == folded) {
                    w.value = value;
                    return;
                }
            written.push_back({section, folded, key, value});
        };
        // Whether each section name may be stored at all (the checks WriteString makes).
        const bool firstStorable = IniFile::SectionNameProblem(first, encoding).isEmpty();
        const bool secondStorable = IniFile::SectionNameProblem(second, encoding).isEmpty();
        const auto write = [&](const QString& section, bool storable, const QString& key,
                               const QString& value) {
            if (!storable || !IniFile::ValueProblem(value, encoding).isEmpty())
                return;
            ini.WriteString(section, key, value);
            note(section, key, value);
        };
        write(first, firstStorable, kTitle, pick.text(pick.byte() % 48));
        if (firstStorable) {
            number = int(pick.byte() << 24 | pick.byte() << 16 | pick.byte());
            ini.WriteInteger(first, kStarcount, *number);
            note(first, kStarcount, QString::number(*number));
        }
        write(second, secondStorable, kCells, pick.text(longLength));
        if (control & 4)
            write(first, firstStorable, kTitle,
                  pick.text(pick.byte() % 8)); // again, on the same object
        try {
            ini.UpdateFile();
        } catch (const inifile::EIniFileEncodingError&) {
            // A Windows-1252 file the save would leave reading as UTF-8: refused, untouched.
            require(store.bytes == input);
            return 0;
        } catch (const inifile::EIniFileException&) {
            // The store takes any bytes, so only a file in UTF-16 or UTF-32, which is no case
            // file, may refuse the save; it is left untouched.
            require(inifile::WideEncoding({input.constData(), std::size_t(input.size())}) &&
                    store.bytes == input);
            return 0;
        }
    }

    IniFile after(path);
    QStringList listedAfter;
    after.ReadSections(listedAfter);
    require(listedAfter.mid(0, listed.size()) == listed);
    if (number) // first: the written values start with `first`'s, read in a row
        require(after.ReadInteger(first, kStarcount, 0) == *number);
    for (const Written& w : written)
        require(after.ReadString(w.section, w.key, kMissing) == w.value);
    for (const Looked& l : looked)
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            if (std::none_of(written.begin(), written.end(), [&](const Written& w) {
                    return w.key == kKeys[k] && w.folded == l.folded;
                }))
                require(after.ReadString(l.section, kKeys[k], kMissing) == l.values[k]);
    return 0;
}
