// The application core: one object per process, held in AppCore, that owns the per-user settings,
// the language, the single-instance guard, the picture library, temporary files, the core menu,
// the handler of unhandled errors and the preparation of every window.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include "base/DateTimeUtils.h"
#include "base/StringList.h"
#include "net/StInternetBase.h"

class QAction;
class QImage;
class QWidget;
class TStIniFile;
class TStImageList;
class TStMemIniFile;
class TStOneInstance;
class TStSmtp;

// Update settings; the web update reads them.
struct TWebUpdate {
    std::string RemoteFile;
    std::string RunFile;
};

// The user's SMTP server.
struct TSmtp {
    std::string Email;
    std::string Host;
    int Port = 25;
    std::string UserName;
    std::string Password;
};

// What a program (or a test) may set beyond title and version.
struct TStAppCoreOptions {
    // The program folder; empty: the folder of the running program.
    std::string AppDir;
    // The command-line parameters without the program path; unset: the application's arguments.
    std::optional<std::vector<std::string>> Params;
    // Off: no single-instance check at all.
    bool SingleInstance = true;
    // Bounds each wait of the single-instance hand-over.
    int InstanceWaitMs = 10000;
    // Runs when a running instance took this start's parameters; by default the process ends with
    // exit code 0. When it returns, the core is constructed with Running false.
    std::function<void()> ExitProcess;
};

// The password key default; an installation may set its own in System/install.dat.
inline constexpr std::string_view DefaultPasswordKey = "D06C3B58-E917-4C2A-B4F0-3E85D17C6B29";

class TStAppCore : public QObject {
    Q_OBJECT

public:
    // Needs a QApplication. Ends with Running false when the language choice was declined. From
    // here on network waits on this thread process the application's events.
    TStAppCore(std::string_view title, std::string_view version, TStAppCoreOptions options = {});
    ~TStAppCore() override;
    TStAppCore(const TStAppCore&) = delete;
    TStAppCore& operator=(const TStAppCore&) = delete;

    // Reads the settings, translates, sets fonts and layouts of every open window, registers the
    // program and builds the core menu.
    void Start();

    std::string FontName;
    int FontSize = 8;
    // Receives the core commands; set by the program after its main window exists.
    QPointer<QMenu> CoreMenu;
    // With trailing slash.
    std::string AppDir;
    bool GrayedInactive = true;
    std::string RandomCode;
    std::string ExeName;
    std::unique_ptr<TStOneInstance> InstanceGuard;
    TStringList Params;
    TDateTime StartTime = 0;
    std::unique_ptr<TStIniFile> Settings;
    TStringList TempFiles;
    std::string Version;
    TSmtp CoreSmtp;
    bool Started = false;
    TWebUpdate WebUpdate;
    bool Running = true;
    TConnectType ConnectionType = ctAuto;
    TProxy CoreProxy;
    // With trailing slash.
    std::string UserDir;
    std::string LanguageFile;
    std::string LastLanguage;
    // The registered picture library file; empty when none was loaded.
    std::string ResourceModule;
    // The system-information library handle (dlopen) of the report window; closed at the end.
    void* InfoModule = nullptr;
    std::unique_ptr<TStMemIniFile> LayoutDefaults;
    std::unique_ptr<TStMemIniFile> OptionsDefaults;

    // The application title given at construction.
    std::string Title;
    // The key of the scrambled passwords in system.dat.
    std::string PasswordKey;

    // The main window: raised by a later start, its visibility never restored from a file.
    void SetMainForm(QWidget* form);

    // Key in section of the current language (default.lng when none is set yet).
    std::string Translate(std::string_view key, int flags = 0, std::string_view section = "_dict");
    // Folder "Language" + "/" + LanguageFile.
    std::string LanguagePath() const;
    void TranslateAllForms();
    void ChooseLanguage();
    void SelectLanguage();

    void LoadSettings(TStIniFile& file);
    void SaveConnection();
    void SaveSmtp();
    std::unique_ptr<TStIniFile> OpenUserSettings() const;
    void DetectConnection();
    void DetectSmtp();
    void AssignConnection(TStInternetBase& component) const;
    void AssignSmtp(TStSmtp& component) const;

    // A unique name in the private temporary folder, listed for deletion; no file is created.
    // Empty when there is no usable temporary folder.
    std::string NewTempFileName();
    void AddTempFile(const std::string& path);
    // True when every listed file is gone; files that resist stay listed.
    bool DeleteTempFiles();

    template <class T> T* CreateCoreForm(T*& form)
    {
        form = new T();
        PrepareForm(form);
        return form;
    }
    // Saved layout restored (designed one remembered), translated, font, reset command.
    void PrepareForm(QWidget* form);
    template <class T> void ReleaseForm(T*& form)
    {
        QWidget* widget = form;
        form = nullptr;
        ReleaseWidget(widget);
    }
    void ReleaseWidget(QWidget* form);
    void ApplyFont(QWidget* form);
    // Name + ".e" (enabled) or ".d" from the picture library into bitmap; a missing picture gives
    // a null image; without a library the bitmap stays as it was.
    void LoadImage(std::string_view name, QImage& bitmap, bool enabled) const;
    void SetFormIcon(QWidget* form, std::string_view imageName) const;

    void RestoreLayout(QWidget* form);
    void SaveLayout(QWidget* form);
    void ResetLayout(QWidget* form);
    // The "resetform" action (id 101) on Ctrl+Shift+R and in a context menu on the window's free
    // area (when the window has no context menu of its own); added once.
    void AddResetCommand(QWidget* form);

    // Appends the settings, update, system information and About items to CoreMenu.
    void BuildCoreMenu();

    // Commands whose windows come from higher layers (see StCoreHandlers.h).
    void ShowSetup();
    void CheckUpdate(bool withMessages);
    void ShowSystemInfo(const std::string& errorText);
    void ShowAbout();

    // The error box for an error no handler caught: text from section "_error" by the class name
    // or that of its nearest ancestor ("_unknown" otherwise); the chain of class names is the
    // source caption, the error's message the source.
    void HandleException(const std::exception& error);
    // Closes the main window (or ends the event loop); when the core is freed, after the
    // single-instance guard, the program starts again with "lang=" + LanguageFile.
    void Restart();

    // Chain: the class names of an error from its nearest ancestor down to its own class, without
    // the base "Exception" (std::exception and the other std:: classes; std::bad_alloc is
    // "EOutOfMemory"). Lookups: the names its text is looked up by, own class first, base last.
    struct TErrorClasses {
        std::vector<std::string> Chain;
        std::vector<std::string> Lookups;
    };
    static TErrorClasses ErrorClasses(const std::exception& error);

    // Every open window of the application, in the order Qt lists them.
    static std::vector<QWidget*> OpenForms();

signals:
    // Params now hold the parameters of a later start of the program.
    void ParamsChanged();

private:
    void SwapPatcher(const std::string& replacement);
    void RegisterPictureLibrary();
    void ReadPasswordKey();
    void CoreMenuClick(QAction* action);
    void InstanceStarted(const TStringList& params);

    TStImageList* FMenuImages = nullptr;
    bool FRestartPending = false;
    std::vector<QPointer<QAction>> FMenuItems;
    // Pictures already read from the library ResourceModule named when they were read; many
    // buttons share a picture and the images are shared, not copied.
    mutable std::string FImagesModule;
    mutable std::map<std::string, QImage, std::less<>> FImages;
};

// The one core of the process; empty before construction and after destruction.
extern TStAppCore* AppCore;

// False (after an error dialog and a request to end the program) when no core exists.
bool RequireCore();
