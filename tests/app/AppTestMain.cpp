// One QApplication and one application core, on a program folder of their own, for every test of
// the editor's windows.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/StAppCore.h"
#include "core/StMessages.h"
#include "tests/fixtures/TestServers.h"

int main(int argc, char* argv[])
{
    ClearProxyEnvironment();
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication Application(argc, argv);
    testing::InitGoogleTest(&argc, argv);

    QTemporaryDir Folder;
    QTemporaryDir Config;
    setenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit().constData(), 1);
    const std::filesystem::path Dir = Folder.path().toStdString();
    std::filesystem::copy(FORMSMITH_DIST_DIR "/Language", Dir / "Language");
    std::filesystem::create_directories(Dir / "System");
    for (const char* File : { "pictlib.rcc", "browserview.so" })
        std::filesystem::copy(
            std::filesystem::path(FORMSMITH_DIST_DIR "/System") / File, Dir / "System" / File);
    TStAppCoreOptions Options;
    Options.AppDir = Dir.string();
    Options.Params = std::vector<std::string> { "lang=default.lng" };
    Options.SingleInstance = false;
    // Every box is answered (cancel unless a test queued another answer) and recorded.
    StDialogHooks::SetAutoCancel(true);
    auto Core = std::make_unique<TStAppCore>("Sms Relayster Editor", "1.02", std::move(Options));
    const int Result = RUN_ALL_TESTS();
    Core.reset();
    return Result;
}
