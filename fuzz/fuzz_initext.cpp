// libFuzzer target for toolkit::IniFile's text, in UTF-8 or Windows-1252 as the file is. The
// input is the case file, held in memory: it is read as the program reads it (the list of
// cases, then each case's keys), then a few values picked from the input are saved into it,
// and a fresh object must read every one of them back, still list every case listed before,
// and give the same values as before for every key that was not written. Any difference aborts.
#include "fuzz/memorystore.h"
#include "fuzz/require.h"
#include "toolkit/inifile.h"

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using toolkit::IniFile;

const QString kTitle = QStringLiteral("Title");
const QString kStarcount = QStringLiteral("Starcount");
const QString kCells = QStringLiteral("Cells");
const QString kMissing = QStringLiteral("\x01missing");

// The character set of the file being fuzzed: names match without regard to case by its rules.
toolkit::TextEncoding encoding = toolkit::TextEncoding::Utf8;

QString folded(const QString& s)
{
    return toolkit::FoldCase(s, encoding);
}

QString entry(const QString& section, const QString& key)
{
    return folded(section) + u'\n' + key;
}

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
        QByteArray bytes;
        bytes.reserve(qsizetype(length));
        for (std::size_t i = 0; i < length; ++i)
            bytes.append(char(m_data[(start + i) % m_size]));
        return latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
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

    // Read as LoadCaseList and LoadCase do.
    QStringList listed;
    QHash<QString, QString> before; // entry -> value read
    {
        IniFile ini(path);
        encoding = ini.Encoding();
        ini.ReadSections(listed);
        for (const QString& section : std::as_const(listed)) {
            for (const QString& key : {kTitle, kStarcount, kCells})
                before.insert(entry(section, key), ini.ReadString(section, key, kMissing));
            ini.ReadInteger(section, kStarcount, 6);
        }
    }

    // Save a few values picked from the input, as SaveCase does, skipping what the checks refuse.
    Picker pick(data, size);
    const unsigned control = pick.byte();
    QString first;
    if (!listed.isEmpty() && (control & 1)) {
        first = listed.at(int(pick.byte() % unsigned(listed.size())));
        if (control & 2)
            first = first.toUpper(); // names match without regard to case
    } else {
        first = pick.text(1 + pick.byte() % 24);
    }
    const QString second = pick.text(1 + pick.byte() % 40);
    const std::size_t longLength = (pick.byte() << 8 | pick.byte()) % 2100;

    QHash<QString, QString> written; // entry -> value
    QHash<QString, int> writtenNumbers;
    {
        IniFile ini(path);
        const auto write = [&](const QString& section, const QString& key, const QString& value) {
            if (!IniFile::SectionNameProblem(section, encoding).isEmpty() ||
                !IniFile::ValueProblem(value, encoding).isEmpty())
                return;
            ini.WriteString(section, key, value);
            written.insert(entry(section, key), value);
        };
        write(first, kTitle, pick.text(pick.byte() % 48));
        if (IniFile::SectionNameProblem(first, encoding).isEmpty()) {
            const int number = int(pick.byte() << 24 | pick.byte() << 16 | pick.byte());
            ini.WriteInteger(first, kStarcount, number);
            written.insert(entry(first, kStarcount), QString::number(number));
            writtenNumbers.insert(folded(first), number);
        }
        write(second, kCells, pick.text(longLength));
        if (control & 4)
            write(first, kTitle, pick.text(pick.byte() % 8)); // again, on the same object
        try {
            ini.UpdateFile();
        } catch (const toolkit::EIniFileEncodingError&) {
            // A Windows-1252 file the save would leave reading as UTF-8: refused, untouched.
            require(store.bytes == input);
            return 0;
        } catch (const toolkit::EIniFileException&) {
            std::abort(); // the store takes any bytes: a save must not fail
        }
    }

    IniFile after(path);
    QStringList listedAfter;
    after.ReadSections(listedAfter);
    require(listedAfter.mid(0, listed.size()) == listed);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const qsizetype nl = it.key().indexOf(u'\n');
        require(after.ReadString(it.key().left(nl), it.key().mid(nl + 1), kMissing) == it.value());
    }
    for (auto it = writtenNumbers.cbegin(); it != writtenNumbers.cend(); ++it)
        require(after.ReadInteger(it.key(), kStarcount, 0) == it.value());
    for (const QString& section : std::as_const(listed))
        for (const QString& key : {kTitle, kStarcount, kCells})
            if (!written.contains(entry(section, key)))
                require(after.ReadString(section, key, kMissing) ==
                        before.value(entry(section, key)));
    return 0;
}
