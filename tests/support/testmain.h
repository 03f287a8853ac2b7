// The main of a test that needs the application: as the program itself, with Qt's own density
// scaling off before the application exists.
#pragma once

#include "toolkit/application.h"

#include <QApplication>
#include <QTest>

#define MORVANE_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        toolkit::PrepareApplication();                                                             \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
