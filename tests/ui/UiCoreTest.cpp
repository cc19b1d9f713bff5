/*
 * Builds a throwaway program folder and a separate configuration folder for each test, then starts
 * an application core on them when the test calls MakeCore. Queued answers and shown messages of
 * the dialog hooks are global, so they are cleared both before and after a test.
 */
#include "UiCoreTest.h"

#include <cstdlib>
#include <filesystem>

#include "core/StMessages.h"

void UiCoreTest::SetUp()
{
    Folder = std::make_unique<QTemporaryDir>();
    Config = std::make_unique<QTemporaryDir>();
    // The folders must exist before their paths are used; a failed assertion leaves SetUp at once.
    ASSERT_TRUE(Folder->isValid() && Config->isValid());
    ::setenv("XDG_CONFIG_HOME", Config->path().toLocal8Bit().constData(), 1);
    const std::string dir = Folder->path().toStdString() + "/";
    std::filesystem::create_directories(dir + "Language");
    std::filesystem::create_directories(dir + "System");
    for (const char* name : { "default.lng", "czech.lng" })
        std::filesystem::copy_file(
            std::string(FORMSMITH_SOURCE_DIR) + "/resources/Language/" + name, dir + "Language/" + name);
    std::filesystem::copy_file(
        std::string(FORMSMITH_DIST_DIR) + "/System/pictlib.rcc", dir + "System/pictlib.rcc");
    StDialogHooks::ClearNextAnswers();
    StDialogHooks::ClearShownMessages();
    StDialogHooks::SetAutoCancel(true);
}

void UiCoreTest::TearDown()
{
    // The core goes first, while both temporary folders still exist; they are removed with the
    // fixture.
    Core.reset();
    StDialogHooks::ClearNextAnswers();
    StDialogHooks::ClearShownMessages();
}

TStAppCore& UiCoreTest::MakeCore(bool GrayedInactive)
{
    TStAppCoreOptions options;
    options.AppDir = Folder->path().toStdString() + "/";
    options.Params = std::vector<std::string> {};
    options.SingleInstance = false;
    Core = std::make_unique<TStAppCore>("Controls Test", "1.0", std::move(options));
    Core->Start();
    Core->GrayedInactive = GrayedInactive;
    return *Core;
}
