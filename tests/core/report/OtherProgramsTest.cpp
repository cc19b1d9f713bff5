/*
 * Writes a small registry file and checks which of its sections are listed as other programs and
 * which are deleted from it.
 */
#include "core/StOtherPrograms.h"

#include <string>

#include <gtest/gtest.h>

#include "core/StRegisterApp.h"
#include "tests/fixtures/TestServers.h"

namespace {

TEST(OtherProgramsTest, ListsInstalledProgramsAndForgetsRemovedOnes)
{
    TTempDir temp;
    WriteFile(temp.File("smsd"), "program");
    WriteFile(temp.File("editor"), "program");
    const std::string registry = temp.File("registry.dat");
    // Five sections, one result: the editor is the asking program, Zeta Gone has a path that does
    // not exist, Deeper lies one level too low and Thing belongs to another maker. Sms Daemon
    // remains.
    WriteFile(registry,
        "[Software\\Quillworks\\Sms Relayster Editor]\r\nPath=" + temp.File("editor") + "\r\nVersion=1.02\r\n"
            + "[Software\\Quillworks\\Zeta Gone]\r\nPath=" + temp.File("missing") + "\r\nVersion=1\r\n"
            + "[Software\\Quillworks\\Sms Daemon]\r\nPath=" + temp.File("smsd")
            + "\r\nVersion=2.5\r\nLastRun=" + EncodeLastRun(46000.5) + "\r\n"
            + "[Software\\Quillworks\\Sms Daemon\\Deeper]\r\nPath=" + temp.File("smsd") + "\r\n"
            + "[Software\\Other\\Thing]\r\nPath=" + temp.File("smsd") + "\r\n");

    // The asking program's title is compared without regard to case.
    const std::vector<TOtherProgram> programs = ListOtherPrograms(registry, "SMS RELAYSTER EDITOR");
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].Title, "Sms Daemon");
    EXPECT_EQ(programs[0].Version, "2.5");
    EXPECT_EQ(programs[0].Path, temp.File("smsd"));
    EXPECT_DOUBLE_EQ(programs[0].LastRun, 46000.5);

    // Listing also rewrites the file: the section with the dead path is gone, while the editor and
    // Thing stay.
    const std::string after = ReadFile(registry);
    EXPECT_EQ(after.find("Zeta Gone"), std::string::npos);
    EXPECT_EQ(after.find(temp.File("missing")), std::string::npos);
    EXPECT_NE(after.find("[Software\\Quillworks\\Sms Relayster Editor]"), std::string::npos);
    EXPECT_NE(after.find("[Software\\Other\\Thing]"), std::string::npos);

    EXPECT_TRUE(ListOtherPrograms(temp.File("none.dat"), "x").empty());
}

} // namespace
