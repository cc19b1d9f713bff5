/*
 * Runs the release tool as a separate process through the shell and judges it by exit code,
 * standard output and the files it leaves behind. Each test works in its own temporary folder and
 * begins with keygen, because signing needs a key file. The signed information file is then read
 * with the program's own parser and signature check, so that the tool and the program are held to
 * the same format. Refusals are tested through a non-zero result and, where a file could be
 * damaged, through its content or absence.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "core/StUpdateInformation.h"
#include "core/StUpdateSignature.h"
#include "tests/fixtures/TestServers.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool with a shell command line; its standard output goes to out.
int Tool(const std::string& args, std::string* out = nullptr, const std::string& outFile = "")
{
    // Returns the exit code, or -1 if the tool did not exit normally. When out is given, outFile
    // must name a writable file, since the output travels through it. Error messages are
    // discarded, which keeps expected refusals out of the test log.
    std::string command = std::string("'") + RELEASE_TOOL + "' " + args;
    if (out)
        command += " > '" + outFile + "'";
    command += " 2>/dev/null";
    const int status = std::system(command.c_str());
    if (out)
        *out = ReadFile(outFile);
    // std::system returns a wait status, not the exit code itself, so it has to be unpacked first.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes stop the shell from interpreting anything in the path, provided the path itself
// contains no single quote.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class ReleaseToolTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return Temp.File(name); }
    TTempDir Temp;
};

TEST_F(ReleaseToolTest, KeyPairIsPrivateAndNeverOverwritten)
{
    std::string publicKey;
    ASSERT_EQ(Tool("keygen " + Quoted(Path("maker.key")), &publicKey, Path("out.txt")), 0);
    struct stat info;
    ASSERT_EQ(stat(Path("maker.key").c_str(), &info), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(publicKey.size(), 45u); // 44 Base64 characters and a line break

    const std::string secret = ReadFile(Path("maker.key"));
    // A second keygen on the same path must fail and leave the key bytes as they were. The pubkey
    // command must then derive the same line that keygen printed.
    EXPECT_NE(Tool("keygen " + Quoted(Path("maker.key"))), 0);
    EXPECT_EQ(ReadFile(Path("maker.key")), secret);

    std::string again;
    ASSERT_EQ(Tool("pubkey " + Quoted(Path("maker.key")), &again, Path("out.txt")), 0);
    EXPECT_EQ(again, publicKey);
}

TEST_F(ReleaseToolTest, InformationFileIsWhatTheProgramAccepts)
{
    std::string publicKey;
    ASSERT_EQ(Tool("keygen " + Quoted(Path("maker.key")), &publicKey, Path("out.txt")), 0);
    // Drops the line break, because both the verify function and the command line take the bare
    // Base64 text.
    publicKey.pop_back();
    // These 22 bytes are an end of central directory record with all counts at zero, which is the
    // smallest valid ZIP archive.
    const std::string archive = "PK\x05\x06" + std::string(18, '\0');
    WriteFile(Path("update.zip"), archive);
    ASSERT_EQ(Tool("sign --key " + Quoted(Path("maker.key")) + " --archive " + Quoted(Path("update.zip"))
                  + " --version 1.03 --file http://main/u.zip --mirror 'Zrcadlo Brno=http://brno/u.zip?a=1'"
                  + " --mirror 'Second=http://second/u.zip' --out " + Quoted(Path("kestrel.txt"))),
        0);

    const TUpdateInformation info = ParseUpdateInformation(ReadFile(Path("kestrel.txt")));
    EXPECT_EQ(info.Version, "1.03");
    EXPECT_EQ(info.File, "http://main/u.zip");
    // A mirror is split at its first equals sign only: the address of the first one keeps its own
    // "a=1". Labels and addresses stay parallel and in command line order.
    EXPECT_EQ(info.Labels.Lines(), (std::vector<std::string> { "Zrcadlo Brno", "Second" }));
    EXPECT_EQ(info.Addresses.Lines(),
        (std::vector<std::string> { "http://brno/u.zip?a=1", "http://second/u.zip" }));
    EXPECT_TRUE(VerifyUpdateSignature(archive, info.Signature, publicKey));
    EXPECT_EQ(Tool("verify --pubkey " + publicKey + " --archive " + Quoted(Path("update.zip")) + " --info "
                  + Quoted(Path("kestrel.txt"))),
        0);

    // One appended byte must be enough to make the unchanged signature fail.
    WriteFile(Path("update.zip"), archive + "x");
    EXPECT_NE(Tool("verify --pubkey " + publicKey + " --archive " + Quoted(Path("update.zip")) + " --info "
                  + Quoted(Path("kestrel.txt"))),
        0);
}

TEST_F(ReleaseToolTest, ValuesThatWouldBreakTheFileAreRefused)
{
    ASSERT_EQ(Tool("keygen " + Quoted(Path("maker.key")), nullptr), 0);
    WriteFile(Path("update.zip"), "bytes");
    // The shell's printf turns the escapes into a real line break, so the first value would start
    // a second [Main] section in the file. The others are an empty address and a label that would
    // read as a section header.
    for (const std::string& bad : { std::string("--version \"$(printf '1.03\\r\\n[Main]')\" --file http://u"),
             std::string("--version 1.03 --file ''"),
             std::string("--version 1.03 --file http://u --mirror '[Main]=http://x'") }) {
        SCOPED_TRACE(bad);
        EXPECT_NE(Tool("sign --key " + Quoted(Path("maker.key")) + " --archive " + Quoted(Path("update.zip"))
                      + " " + bad + " --out " + Quoted(Path("kestrel.txt"))),
            0);
        // A refused value must leave no output file at all, not even a partial one. Since the
        // three cases share one path, a leftover would also show up in the next round.
        EXPECT_FALSE(fs::exists(Path("kestrel.txt")));
    }
    EXPECT_NE(Tool("sign --key " + Quoted(Path("missing.key")) + " --archive " + Quoted(Path("update.zip"))
                  + " --version 1 --file http://u"),
        0);
}

} // namespace
