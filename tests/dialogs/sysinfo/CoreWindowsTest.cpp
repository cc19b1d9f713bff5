/*
 * Checks that InstallCoreWindows fills the core's command handlers and the update downloader, then
 * fetches a 3000-byte file from a local HTTP server through that downloader and compares the saved
 * bytes.
 */
#include "dialogs/StCoreWindows.h"

#include <filesystem>
#include <string>

#include <QApplication>
#include <QTimer>

#include "DialogTestHelpers.h"
#include "core/StCoreHandlers.h"
#include "core/StWebUpdate.h"
#include "dialogs/StUpdateDownload.h"
#include "tests/fixtures/TestServers.h"

namespace {

class CoreWindowsTest : public TDialogTest { };

TEST_F(CoreWindowsTest, CommandsAndTheUpdateDownloaderAreInstalled)
{
    InstallCoreWindows();
    EXPECT_TRUE(CoreHandlers().CheckUpdate);
    EXPECT_TRUE(CoreHandlers().ShowSystemInfo);
    EXPECT_TRUE(CoreHandlers().ShowAbout);
    ASSERT_TRUE(UpdateDownloader());

    ClearProxyEnvironment();
    THttpFixture http;
    THttpRoute slow = Route("GET", "/files/update-1.1.zip", std::string(3000, 'z'));
    // The delay holds the progress window open past the 150 ms at which the screenshot timer
    // fires; an immediate answer could close it first.
    slow.DelayMs = 300;
    http.SetRoutes({ slow });
    // With FORMSMITH_SCREENSHOTS set, a picture of the progress window while it waits.
    if (const char* shots = std::getenv("FORMSMITH_SCREENSHOTS"))
        QTimer::singleShot(150, [folder = QString::fromLocal8Bit(shots)] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    window->grab().save(folder + QStringLiteral("/update-progress.png"));
        });
    AppCore->ConnectionType = ctDirect;
    TTempDir folder;
    UpdateDownloader()(http.Url("/files/update-1.1.zip"), "Dialog Test 1.1", folder.Path());
    EXPECT_EQ(ReadFile(folder.File("update-1.1.zip")), std::string(3000, 'z'));
    // Both handler sets outlive the test, so they are emptied here for whichever test runs next.
    UpdateDownloader() = nullptr;
    CoreHandlers() = {};
}

} // namespace
