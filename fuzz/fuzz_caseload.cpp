// Fuzzes the case load: any bytes as Morvane.ini, then the case list and a load of every case
// listed, through the real main window run headless. Nothing may crash, hang or leave a cell
// without its letter.
#include "app/u_morvane.h"
#include "toolkit/application.h"
#include "toolkit/combobox.h"
#include "toolkit/dialogs.h"
#include "toolkit/stringgrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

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
    Tflist* form = nullptr;
    QString caseFile;
};

World* world = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::PrepareApplication();
    static QApplication app(*argc, *argv);
    world = new World;
    world->caseFile = world->dir.path() + QStringLiteral("/Morvane.ini");
    toolkit::SetExeNameForTesting(world->dir.path() + QStringLiteral("/Morvane"));
    toolkit::SetDialogsForTesting(&world->dialogs);
    world->form = new Tflist;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        QFile file(world->caseFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    Tflist& form = *world->form;
    form.ResetBtnClick(nullptr); // the current case afresh, as "Clear Stars" does
    // A pick of every listed case, as the user makes it.
    const int count = std::min(form.CaseInBox->count(), 16);
    for (int i = 0; i < count; ++i) {
        form.CaseInBox->setCurrentIndex(i);
        form.CaseInBoxClick(form.CaseInBox);
        const toolkit::StringGrid& board = *form.StringGrid2;
        if (board.ColCount() < 1 || board.ColCount() > 10 || board.ColCount() != board.RowCount())
            std::abort();
        for (int c = 0; c < board.ColCount(); ++c)
            for (int r = 0; r < board.RowCount(); ++r)
                if (board.Cells(c, r).size() != 1)
                    std::abort();
    }
    return 0;
}
