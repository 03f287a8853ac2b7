// libFuzzer target for the case file on Qt Core alone, with the file held in memory: for any
// bytes as Morvane.ini, the steps of the window's LoadCaseList, LoadCase and SaveCase
// (cases/casefile.cpp) through the case book they share with morvane-cases. The list is read,
// "Default" or a listed case is read, saved and read again. Every case read must be N x N with
// N from 1 to 10, one whole character in every cell and k stars per unit that the side holds; its save must read back as the same
// case, leave the cases listed before first and in their order, and a second save must store
// the same bytes (or the save is refused with nothing changed, for a Windows-1252 file that it
// would turn into UTF-8). Any difference aborts. fuzz_window puts the window itself through
// the same steps.
#include "fuzz/casepick.h"
#include "fuzz/memorystore.h"
#include "fuzz/require.h"

#include "casestore/casebook.h"
#include "casestore/celltext.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using casestore::CaseBook;
using casestore::CellLetter;
using casestore::StoredCase;

namespace {

MemoryStore* store = nullptr;
const QString kFileName = QStringLiteral("Morvane.ini");

// Each step opens the file afresh, as the window's do.
QStringList listed()
{
    return CaseBook(kFileName).ListedCases();
}

StoredCase loaded(const QString& name)
{
    StoredCase stored = CaseBook(kFileName).Read(name);
    require(stored.StarCount >= 1 && stored.StarCount <= 10);
    require(stored.Cells.size() == stored.StarCount * stored.StarCount);
    require(stored.StarsPerUnit == 1 ||
            engine::SideHoldsStars(stored.StarCount, stored.StarsPerUnit));
    for (const QString& cell : std::as_const(stored.Cells))
        require(!cell.isEmpty() && CellLetter(cell) == cell);
    return stored;
}

// False when the save is refused for the file's character set; any other refusal aborts, as a
// case that was read must store as it stands.
bool saved(const QString& name, const StoredCase& stored)
{
    // As the window's save: under the lock, which the store in memory grants at once.
    CaseBook book(kFileName, inifile::IniFile::Access::Update);
    try {
        book.Save(name, stored);
    } catch (const inifile::EIniFileEncodingError&) {
        return false;
    } catch (const inifile::EIniFileException& e) {
        // A file in UTF-16 or UTF-32 is no case file: nothing in it is read, nothing written.
        if (inifile::WideEncoding({store->bytes.constData(), std::size_t(store->bytes.size())}))
            return false;
        std::fprintf(stderr, "the save failed: %s\n", e.what());
        std::abort();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    store = new MemoryStore;
    inifile::IniFile::SetStoreForTesting(store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input's own bytes, not a copy: no allocation, and a read past their end is caught
    // at once. The next input replaces them before anything reads the file again.
    store->exists = true;
    store->bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList names = listed();
    if (inifile::WideEncoding({reinterpret_cast<const char*>(data), size}))
        require(names.isEmpty());
    const QString name = PickedCase(names, data, size);
    const StoredCase first = loaded(name);

    const QByteArray before = store->bytes;
    if (!saved(name, first)) {
        require(store->bytes == before);
        return 0;
    }
    const QStringList after = listed();
    require(after.mid(0, names.size()) == names);
    require(after.size() <= names.size() + 1);
    const StoredCase again = loaded(name);
    require(again == first);

    // Saving what was read back changes nothing.
    const QByteArray once = store->bytes;
    require(saved(name, again));
    require(store->bytes == once);
    return 0;
}
