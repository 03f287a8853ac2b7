// The picture module of morvane-cases: boards drawn as SVG or PNG with Qt Gui, loaded only by
// the commands that draw, so that the others start without Qt Gui's libraries.
#include "cli/picturejob.h"
#include "sharing/boardpicture.h"

#include <QGuiApplication>

#include <type_traits>

#include <cstdio>

namespace {

// What `make` gives, made with a QGuiApplication, which text drawing needs: one for the while,
// needing no display, unless there is one already.
template <class Make> QByteArray withGuiApplication(const Make& make)
{
    if (QGuiApplication::instance())
        return make();
    // Qt's own notes on its set-up (no runtime folder, say) are not the tool's messages.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    QByteArray bytes;
    {
        static char name[] = "morvane-cases", option[] = "-platform", platform[] = "offscreen";
        char* argv[] = {name, option, platform, nullptr};
        int argc = 3;
        QGuiApplication app(argc, argv);
        bytes = make();
    }
    qInstallMessageHandler(previous);
    return bytes;
}

} // namespace

extern "C" Q_DECL_EXPORT void morvane_cases_draw_picture(const PictureJob& job, QByteArray& bytes,
                                                         QString& warning)
{
    static_assert(std::is_same_v<decltype(&morvane_cases_draw_picture), DrawPictureEntry>);
    sharing::PictureOptions options;
    options.colour = job.colour;
    options.letters = job.letters;
    options.stars = job.stars;
    bytes = withGuiApplication([&] {
        warning = sharing::PictureLegibility(job.board, options, job.pixels);
        return job.svg ? sharing::BoardSvg(job.board, options, job.pixels, job.title)
                       : sharing::BoardPng(job.board, options, job.pixels);
    });
}
