// Morvane's entry: the application, its one window, the message loop.
#include "app/u_morvane.h"
#include "toolkit/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    toolkit::PrepareApplication();
    QApplication application(argc, argv);
    Tflist flist;
    flist.show();
    return application.exec();
}
