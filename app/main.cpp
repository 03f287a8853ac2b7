// Morvane's entry: the command line, the application, its one window, the message loop.
#include "app/commandline.h"
#include "app/u_morvane.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "Morvane: %s\nTry 'Morvane --help' for more information.\n",
                     line.error.toLocal8Bit().constData());
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    toolkit::PrepareApplication();
    // Qt's own options (-style, -platform, ...) are no part of the program's command line:
    // the application sees the program's name only.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Tflist flist(nullptr, line.caseFile);
    flist.show();
    return application.exec();
}
