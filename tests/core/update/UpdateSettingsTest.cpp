/*
 * Loads the update settings of a program folder twice, first without and then with an installation
 * file, to show which values the file replaces.
 */
#include "core/StUpdateSettings.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/StUpdateSignature.h"
#include "tests/fixtures/TestServers.h"

namespace {

TEST(UpdateSettingsTest, InstallationFileOverridesTheBuiltInDefaults)
{
    TTempDir app;
    TUpdateSettings settings = LoadUpdateSettings(app.Path());
    EXPECT_EQ(settings.RemoteFile, DefaultUpdateAddress);
    EXPECT_EQ(settings.PublicKey, DefaultUpdatePublicKey);
    EXPECT_TRUE(settings.RemoteFile.ends_with("/update/kestrel.php"));

    // Up to here the folder has no System/install.dat, so the first load could give nothing but
    // the defaults.
    std::filesystem::create_directories(app.File("System"));
    WriteFile(app.File("System/install.dat"),
        "[WebUpdate]\r\nRemoteFile=http://mirror.local/k.php\r\nPublicKey=\r\n");
    settings = LoadUpdateSettings(app.Path());
    EXPECT_EQ(settings.RemoteFile, "http://mirror.local/k.php");
    EXPECT_EQ(settings.PublicKey, DefaultUpdatePublicKey);
}

} // namespace
