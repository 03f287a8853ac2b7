// morvane-cases' pictures, drawn by its picture module: loaded by the commands that draw, so
// that the others start without Qt Gui.
#include "cli/casetoolparts.h"
#include "cli/defaultcasefile.h"

#include <QLibrary>

namespace casetool {

std::optional<Failure> DrawPicture(const PictureJob& job, QByteArray& bytes)
{
    const QString file = PictureModuleFile();
    if (file.isEmpty())
        return Failure{kExitUsage, std::string("morvane-cases: pictures cannot be drawn: ") +
                                       kPictureModuleName + " is missing\n"};
    // Kept loaded to the end of the process: Qt Gui's own clean-up runs at exit.
    QLibrary module(file);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto draw = reinterpret_cast<DrawPictureEntry>(module.resolve(kDrawPictureEntry));
    if (!draw)
        return Failure{kExitUsage, "morvane-cases: pictures cannot be drawn: " +
                                       utf8(module.errorString()) + "\n"};
    draw(job, bytes);
    return std::nullopt;
}

} // namespace casetool
