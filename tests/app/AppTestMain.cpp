// One QApplication for every test of the editor's windows.
#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>

#include "tests/fixtures/TestServers.h"

int main(int argc, char* argv[])
{
    ClearProxyEnvironment();
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication Application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
