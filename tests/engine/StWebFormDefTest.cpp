/*
 * Checks how TStWebFormDef turns a definition file into web requests. A test sets the server's
 * routes, writes a definition whose GateURL leads to /page, passes its path to SendDefinition and
 * compares the returned answer and the recorded requests. SendDefinition takes the path directly,
 * so Refresh is called just where the listing itself is tested. An absent file and a failing
 * expansion both give the empty answer, whereas a protected file raises an exception.
 */
#include "engine/StWebFormDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/StIniFiles.h"
#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

namespace {

class WebFormDefTest : public THttpSuiteTest {
protected:
    // A definition whose page is /page on the fixture, with the given extra sections.
    std::string Definition(const std::string& Name, const std::string& Main, const std::string& Rest)
    {
        // Main lands inside [Main] and gets its line break here, so callers leave it off.
        const std::string path = Dir.File(Name);
        WriteFile(path, "[Main]\r\nGateURL=" + Http->Url("/page") + "\r\n" + Main + "\r\n" + Rest);
        return path;
    }

    TTempDir Dir;
    TStWebFormDef Def;
};

TEST_F(WebFormDefTest, RefreshListsDefinitionsSortedWithOrWithoutTrailingSlash)
{
    for (const char* name : { "b.def", "A.def", "a2.def", "notes.txt", "c.def.bak" })
        WriteFile(Dir.File(name), "");
    // A folder is left out even though its name ends in ".def".
    std::filesystem::create_directory(Dir.File("folder.def"));

    const std::vector<std::string> expected = { Dir.File("A.def"), Dir.File("a2.def"), Dir.File("b.def") };
    // A slash at the end of the folder must not be doubled in the listed paths.
    for (const std::string& folder : { Dir.Path(), Dir.Path() + "/" }) {
        Def.DefsDir = folder;
        Def.Refresh();
        EXPECT_EQ(Def.DefFiles().Lines(), expected) << folder;
    }
}

TEST_F(WebFormDefTest, FieldEntryByNameWinsOverPositionAndTemplatesAreLowerCased)
{
    Http->SetRoutes(
        { Route("", "/page",
              "<form action=/send method=post><input name=Msg value=page><input name=kept value=page>"
              "<input name=second value=page></form>"),
            Route("POST", "/send", "answer") });
    // MSG matches the field Msg without regard to case and beats @0. Positions count from 0, so @2
    // is "second", and the empty entry for kept leaves the page's value. Lower-casing covers the
    // accented byte too, \xC8 to \xE8, and <number> goes out as text because the base class does
    // not replace it.
    const std::string file = Definition("a.def", "",
        "[Fields]\r\nMSG=Hello <NUMBER> \xC8R\r\n@0=by position\r\n@2=Second By Position\r\nkept=\r\n");

    EXPECT_EQ(Def.SendDefinition(file), "answer");
    const std::vector<TRecordedRequest> got = Http->Requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].Body, "Msg=hello+%3Cnumber%3E+%E8r&kept=page&second=second+by+position\r\n");
}

TEST_F(WebFormDefTest, MainKeysDriveTheForm)
{
    Http->SetRoutes({ Route("POST", "/page", "<form>first</form><form action=/s1><input name=a></form>"),
        Route("", "/s1", "<form></form><form action=/s2 method=post><input name=b></form>"),
        Route("POST", "/s2", "final") });
    // FormIndex=1 picks the second form, counted from 0, on both pages. PostParams turns the first
    // request into a POST with that body. Repeat=1 submits one more form, found in the answer of
    // /s1, and field a is carried along into it.
    const std::string file = Definition("a.def", "FormIndex=1\r\nPostParams=user=me\r\nRepeat=1", "");

    EXPECT_EQ(Def.SendDefinition(file), "final");
    const std::vector<TRecordedRequest> got = Http->Requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Method + " " + got[0].Path + " " + got[0].Body, "POST /page user=me\r\n");
    EXPECT_EQ(got[1].Method + " " + got[1].Path, "GET /s1?a=");
    EXPECT_EQ(got[2].Method + " " + got[2].Path + " " + got[2].Body, "POST /s2 a=&b=\r\n");
}

TEST_F(WebFormDefTest, AgentsAndAcceptBesideTheDefinitionsGoWithEveryRequest)
{
    Http->SetRoutes({ Route("", "/page", "<form action=/send method=post><input name=a></form>"),
        Route("POST", "/send", "ok") });
    WriteFile(Dir.File("agents.dat"), "Agent/7 (one line)\n");
    WriteFile(Dir.File("accept.dat"), "text/html\r\n");
    const std::string file = Definition("a.def", "", "");
    // Tells the object which folder holds agents.dat and accept.dat; the definition itself is
    // passed by path.
    Def.DefsDir = Dir.Path();

    EXPECT_EQ(Def.SendDefinition(file), "ok");
    const std::vector<TRecordedRequest> got = Http->Requests();
    ASSERT_EQ(got.size(), 2u);
    for (const TRecordedRequest& request : got) {
        EXPECT_EQ(request.Header("User-Agent"), "Agent/7 (one line)");
        EXPECT_EQ(request.Header("Accept"), "text/html");
    }
}

TEST_F(WebFormDefTest, MissingDefinitionSendsNothing)
{
    EXPECT_EQ(Def.SendDefinition(Dir.File("missing.def")), "");
    EXPECT_EQ(Def.SendDefinition(""), "");
    EXPECT_TRUE(Http->Requests().empty());
}

TEST_F(WebFormDefTest, ScrambledDefinitionRaisesBadPassword)
{
    const std::string file = Dir.File("locked.def");
    WriteFile(file, std::string(ProtectedHeader) + "00FF\r\n");
    // The file is read before the page is fetched, so the exception leaves no request behind.
    EXPECT_THROW(Def.SendDefinition(file), EStBadPassword);
    EXPECT_TRUE(Http->Requests().empty());
}

// An expansion that fails, as a placeholder handler of a sender might.
class TFailingDef : public TStWebFormDef {
public:
    std::string ExpandValue(const std::string&) override { throw std::runtime_error("expansion failed"); }
};

TEST_F(WebFormDefTest, FailureDuringTheSubmissionGivesTheEmptyAnswer)
{
    Http->SetRoutes(
        { Route("", "/page", "<form action=/send><input name=a></form>"), Route("", "/send", "ok") });
    const std::string file = Definition("a.def", "", "[Fields]\r\na=x\r\n");
    TFailingDef failing;
    EXPECT_EQ(failing.SendDefinition(file), "");
    // The one request is the page: the expansion fails before the form goes out, and
    // SendDefinition turns the exception into an empty answer.
    EXPECT_EQ(Http->Requests().size(), 1u);
}

} // namespace
