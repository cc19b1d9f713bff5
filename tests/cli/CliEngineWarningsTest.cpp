// What the sending engine reports beside its result reaches formsmith-cli's stderr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/StIniFiles.h"
#include "base/StrUtils.h"
#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

namespace {

// Result of one program run; Status stays -1 unless the program exited by itself.
struct TCliRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

class CliEngineWarningsTest : public THttpSuiteTest {
protected:
    // Arguments are single-quoted for the shell; none of them holds a quote.
    TCliRun Run(const std::string& Arguments)
    {
        // Both output streams go to files in the temporary directory, because std::system hands
        // back a status alone. Input comes from /dev/null, so the program can't wait for a
        // terminal.
        const std::string command = std::string("'") + FORMSMITH_DIST_DIR + "/formsmith-cli' " + Arguments
            + " >'" + Dir.File("out") + "' 2>'" + Dir.File("err") + "' </dev/null";
        // This is a wait status, not an exit code, so it has to be taken apart with the macros
        // below.
        const int status = std::system(command.c_str());
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Dir.File("out")),
            ReadFile(Dir.File("err")) };
    }

    // Sets up a gateway and two definitions, one protected and one usable for prefix 602. Call it
    // before Run, as the tests pass this folder to --defs.
    void Definitions()
    {
        std::filesystem::create_directory(Dir.File("defs"));
        Http->SetRoutes({ Route("", "/page", "<form action=/send method=post><input name=f></form>"),
            Route("POST", "/send", "sent") });
        WriteFile(Dir.File("defs/a.def"), std::string(ProtectedHeader) + "00FF\r\n");
        WriteFile(Dir.File("defs/b.def"),
            "[Main]\r\nGateURL=" + Http->Url("/page")
                + "\r\n[Messages]\r\nSentOk=sent\r\n[Prefixes]\r\n602=6\r\n");
    }

    TTempDir Dir;
};

TEST_F(CliEngineWarningsTest, ProtectedDefinitionSkippedWithItsReason)
{
    Definitions();
    TCliRun run = Run("prefixes --defs '" + Dir.File("defs") + "'");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "602\t6\t" + Dir.File("defs/b.def") + "\n");
    // The skipped file is reported on stderr, while the listing on stdout and status 0 are
    // unaffected.
    EXPECT_NE(run.Err.find(Dir.File("defs/a.def") + " is skipped: Bad password!"), std::string::npos)
        << run.Err;

    // Sending reads the same folder, so the warning must show up here too, beside a successful
    // result.
    run = Run("send --defs '" + Dir.File("defs") + "' --prefix 602 --number 123456 --message hi");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "sent\n");
    EXPECT_NE(run.Err.find("a.def is skipped"), std::string::npos) << run.Err;
}

TEST_F(CliEngineWarningsTest, UnwritableResponseFileKeepsTheOutcome)
{
    Definitions();
    // The path runs through b.def, which is a regular file, so answers.txt can't be created under
    // any permissions. The message has already gone out, so the result must still be "sent".
    const TCliRun run = Run("send --defs '" + Dir.File("defs") + "' --prefix 602 --number 123456 --message hi"
        + " --response-file '" + Dir.File("defs/b.def/answers.txt") + "'");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "sent\n");
    EXPECT_NE(run.Err.find("answers.txt"), std::string::npos) << run.Err;
}

TEST_F(CliEngineWarningsTest, RepeatAboveTwentyIsAnErrorBeforeAnyTransfer)
{
    Definitions();
    // Replaces the b.def from Definitions with one whose Repeat is just above the limit of 20.
    WriteFile(Dir.File("defs/b.def"),
        "[Main]\r\nGateURL=" + Http->Url("/page")
            + "\r\nRepeat=21\r\n[Messages]\r\nSentOk=sent\r\n[Prefixes]\r\n602=6\r\n");
    const TCliRun run
        = Run("send --defs '" + Dir.File("defs") + "' --prefix 602 --number 123456 --message hi");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "error\n");
    EXPECT_NE(run.Err.find("Repeat 21 is more than 20"), std::string::npos) << run.Err;
    // The definition is refused before even the form page is fetched.
    EXPECT_TRUE(Http->Requests().empty());
}

} // namespace
