// The main of a test that needs the application: as the program itself, with Qt's own density
// scaling off before the application exists, and a data folder of its own.
#pragma once

#include "toolkit/application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#define MORVANE_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        toolkit::PrepareApplication();                                                             \
        /* A test never reads or writes the user's own data folder. */                             \
        QTemporaryDir dataHome;                                                                    \
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));                              \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
