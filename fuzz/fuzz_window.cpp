// libFuzzer target for the main window itself, run headless, with the case file held in memory:
// for any bytes as Morvane.ini the case list is read afresh into the combo box, then "Default"
// or a listed case is loaded (spin, grid, labels), drawn, saved and loaded again. Every loaded
// board must be N x N with N from 1 to 10 and one whole character in every cell, and a save of
// it must read back as the same board and title, leaving the cases listed before in their
// order. Any difference aborts. The widgets bound its speed; fuzz_caseload checks the case
// file itself, many times faster, and this one that the window puts it to the same use.
#include "fuzz/casepick.h"
#include "fuzz/memorystore.h"
#include "fuzz/require.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "casestore/celltext.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"
#include "toolkit/application.h"
#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"
#include "toolkit/stringgrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using casestore::CellLetter;

namespace {

// Answers every box as Escape would, so no box ever waits for a user.
class SilentDialogs : public toolkit::DialogService
{
  public:
    toolkit::BoxAnswer Run(const toolkit::BoxRequest& request) override
    {
        return {request.buttons.contains(toolkit::MsgDlgBtn::mbCancel)
                    ? toolkit::ModalResult::mrCancel
                    : toolkit::ModalResult::mrNo,
                request.defaultAnswer};
    }
};

struct World
{
    QTemporaryDir dir;
    SilentDialogs dialogs;
    MemoryStore store;
    Tflist* form = nullptr;
    QImage canvas{40, 40, QImage::Format_RGB32};
};

World* world = nullptr;

QStringList listed(const Tflist& form)
{
    QStringList names;
    for (int i = 0; i < form.CaseInBox->count(); ++i)
        names << form.CaseInBox->itemText(i);
    return names;
}

// The board as loaded: N, the title and the cells, each checked to be one whole character.
struct Board
{
    int n = 0;
    QString title;
    QStringList cells;

    static Board Of(Tflist& form)
    {
        TflistProbe p(form);
        const toolkit::StringGrid& grid = *form.StringGrid2;
        require(p.StarCount() >= 1 && p.StarCount() <= 10);
        require(grid.ColCount() == p.StarCount() && grid.RowCount() == p.StarCount());
        Board b{p.StarCount(), p.CaseTitle(), p.Cells()};
        for (const QString& cell : std::as_const(b.cells))
            require(!cell.isEmpty() && CellLetter(cell) == cell);
        return b;
    }
    bool operator==(const Board&) const = default;
};

// Every cell through the board's draw handler, scaled down so that little is filled.
void draw(Tflist& form)
{
    QPainter painter(&world->canvas);
    painter.scale(0.1, 0.1);
    form.StringGrid2->render(&painter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::PrepareApplication();
    static QApplication app(*argc, *argv);
    world = new World;
    // An empty folder of its own as the executable's, so the case file's path is beside it;
    // its bytes never reach the disk.
    toolkit::SetExeNameForTesting(world->dir.path() + QStringLiteral("/Morvane"));
    toolkit::SetDialogsForTesting(&world->dialogs);
    inifile::IniFile::SetStoreForTesting(&world->store);
    world->form = new Tflist;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    world->store.exists = true;
    world->store.bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    Tflist& form = *world->form;
    TflistProbe p(form);
    p.Modified() = false;

    p.LoadCaseList();
    const QStringList names = listed(form);
    // Each load sets the labels, whose text layout costs most of the time, so one case is
    // enough.
    const QString name = PickedCase(names, data, size);
    {
        p.LoadCase(name);
        require(p.CaseName() == name);
        const Board loaded = Board::Of(form);
        draw(form);
        const QByteArray stored = world->store.bytes;
        try {
            p.SaveCase();
        } catch (const inifile::EIniFileEncodingError&) {
            // A Windows-1252 file that the save would leave reading as UTF-8, which would
            // change its accented letters: refused, and nothing changed.
            require(world->store.bytes == stored);
            require(Board::Of(form) == loaded);
            return 0;
        } catch (const inifile::EIniFileException& e) {
            // A file in UTF-16 or UTF-32 is no case file: nothing was read, nothing written.
            if (inifile::WideEncoding({reinterpret_cast<const char*>(data), size})) {
                require(names.isEmpty());
                require(world->store.bytes == stored);
                return 0;
            }
            std::fprintf(stderr, "the save failed: %s\n", e.what());
            std::abort(); // a loaded case must store as it stands
        }
        require(p.Modified() == false);
        const QStringList after = listed(form);
        require(after.mid(0, names.size()) == names);
        require(after.size() <= names.size() + 1);
        p.LoadCase(name);
        require(Board::Of(form) == loaded);
    }
    return 0;
}
