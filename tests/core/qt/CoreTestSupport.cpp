/*
 * Gives each test a temporary program folder and configuration folder, clears the dialog records
 * and builds cores on demand. SetUp must run before Dir, the file helpers or MakeCore, since they
 * use the folder it creates. TearDown stops leftover waits first, then frees the core while its
 * folder still exists, and last resets the dialog, screen and main form settings that outlive a
 * core.
 */
#include "CoreTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/StMessages.h"
#include "core/StSaveState.h"

namespace {

// Waits of WhenModal that never saw their window; a test's end stops them.
std::vector<QPointer<QTimer>>& PendingWaits()
{
    // QPointer turns null when its timer is deleted, so entries of waits that have finished can
    // stay in the list.
    static std::vector<QPointer<QTimer>> waits;
    return waits;
}

} // namespace

void CoreTest::SetUp()
{
    Folder = std::make_unique<QTemporaryDir>();
    Config = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Folder->isValid() && Config->isValid());
    ::setenv("XDG_CONFIG_HOME", Config->path().toLocal8Bit().constData(), 1);
    ::unsetenv("EMAIL");
    ::unsetenv("http_proxy");
    StDialogHooks::ClearNextAnswers();
    StDialogHooks::ClearShownMessages();
    // Boxes are cancelled by default; a test that wants a real window or a queued answer turns
    // this off.
    StDialogHooks::SetAutoCancel(true);
}

void CoreTest::TearDown()
{
    for (const QPointer<QTimer>& wait : PendingWaits())
        delete wait.data();
    PendingWaits().clear();
    FreeCore();
    StDialogHooks::ClearNextAnswers();
    StDialogHooks::ClearShownMessages();
    StDialogHooks::SetAutoCancel(false);
    SetScreenSizeOverride(std::nullopt);
    SetMainForm(nullptr);
}

std::string CoreTest::Dir() const { return Folder->path().toStdString() + "/"; }

void CoreTest::WriteFile(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path path = Dir() + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string CoreTest::ReadFile(const std::string& relative) const
{
    // A missing file reads as an empty string, which lets tests poll for one.
    std::ifstream in(Dir() + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void CoreTest::InstallLanguages() const
{
    std::filesystem::create_directories(Dir() + "Language");
    for (const char* name : { "default.lng", "czech.lng" })
        std::filesystem::copy_file(std::string(FORMSMITH_SOURCE_DIR) + "/resources/Language/" + name,
            Dir() + "Language/" + name, std::filesystem::copy_options::overwrite_existing);
}

void CoreTest::InstallPictures() const
{
    std::filesystem::create_directories(Dir() + "System");
    std::filesystem::copy_file(std::string(FORMSMITH_DIST_DIR) + "/System/pictlib.rcc",
        Dir() + "System/pictlib.rcc", std::filesystem::copy_options::overwrite_existing);
}

TStAppCore& CoreTest::MakeCore(std::vector<std::string> params, const std::string& title)
{
    // The old core must go first: the assignment below would otherwise construct the new one while
    // the old still lived.
    FreeCore();
    TStAppCoreOptions options;
    options.AppDir = Dir();
    options.Params = std::move(params);
    // Lets a test build its core whatever other instances are running.
    options.SingleInstance = false;
    Core = std::make_unique<TStAppCore>(title, "1.0", std::move(options));
    return *Core;
}

void CoreTest::FreeCore() { Core.reset(); }

void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // Not shown yet: the timer stays active and looks again 5 ms later.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action runs, because an action may open another modal window whose
        // event loop would fire this timer again.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    PendingWaits().emplace_back(timer);
    timer->start(5);
}
