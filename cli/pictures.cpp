// morvane-cases' pictures, drawn by its picture module: loaded by the commands that draw, so
// that the others start without Qt Gui.
#include "cli/casefileparts.h"

#include <QLibrary>

namespace casetool {

std::optional<std::string> DrawPicture(const PictureJob& job, QByteArray& bytes,
                                       std::string& warning)
{
    const std::string file = ModuleFile(kPictureModuleName);
    if (file.empty())
        return std::string("pictures cannot be drawn: ") + kPictureModuleName + " is missing";
    // Kept loaded to the end of the process: Qt Gui's own clean-up runs at exit.
    QLibrary module(QString::fromStdString(file));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto draw = reinterpret_cast<DrawPictureEntry>(module.resolve(kDrawPictureEntry));
    if (!draw)
        return "pictures cannot be drawn: " + utf8(module.errorString());
    QString said;
    draw(job, bytes, said);
    warning = utf8(said);
    return std::nullopt;
}

} // namespace casetool
