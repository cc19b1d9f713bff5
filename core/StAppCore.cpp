/*
 * Runs the program's shared core: folders, settings, the single-instance guard, language, window
 * layouts, the core menu, error texts and temporary files. The constructor prepares what needs no
 * main window and sets Running to false if the program should not go on. Start then loads the
 * settings and translates, styles and lays out the windows open at that moment; later windows go
 * through PrepareForm and ReleaseWidget. Dialogs implemented elsewhere are reached through the
 * CoreHandlers callbacks, which are tested before each call. The destructor saves layouts and the
 * language before it drops the guard.
 */
#include "core/StAppCore.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QResource>
#include <QWidget>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/StrUtils.h"
#include "base/SysUtils.h"
#include "core/QtText.h"
#include "core/StCoreHandlers.h"
#include "core/StFormComponents.h"
#include "core/StFormUtils.h"
#include "core/StImageList.h"
#include "core/StMessages.h"
#include "core/StQtOneInstance.h"
#include "core/StRegisterApp.h"
#include "core/StSaveState.h"
#include "core/StTranslateUtils.h"
#include "core/TfrmSelectLang.h"
#include "net/StSmtp.h"
#include "net/StWebUtils.h"

// Set at the start of the constructor and cleared near the end of the destructor; RequireCore
// tests it.
TStAppCore* AppCore = nullptr;

namespace {

constexpr int ResetCommand = 101;
// Marks the reset action, so AddResetCommand can tell that a window already has one.
constexpr const char* CommandProperty = "stCommand";

// Follows links, so a link to a regular file counts; a folder or a path that cannot be read does
// not.
bool FileExists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The settings file holds scrambled passwords: it is created closed to others, and saves keep
// the mode of the file they replace.
void MakePrivate(const std::string& path)
{
    // The mode given to open applies only to a file it creates, hence the fchmod for one that
    // already exists. O_NOFOLLOW makes the open fail on a link, so the mode of a link's target is
    // never changed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    ::close(fd);
}

// Values are trimmed when read, so spaces at the ends of lines never change what a file says
// (an empty value is written as one space but loaded without it).
bool SameSettings(std::string_view a, std::string_view b)
{
    const TStringList linesA(a);
    const TStringList linesB(b);
    if (linesA.Count() != linesB.Count())
        return false;
    // Position counts: the same lines in another order are a change. "Key= " equals "Key=", but a
    // space at the start of a line makes a difference.
    for (int i = 0; i < linesA.Count(); ++i)
        if (TrimRight(linesA[i]) != TrimRight(linesB[i]))
            return false;
    return true;
}

// Unchanged settings are not written again: every save is a flushed whole-file replacement.
void SaveChanged(TStIniFile& file, const std::string& before)
{
    // The caller must take before ahead of its first write, or the comparison finds no change and
    // nothing is saved.
    if (!SameSettings(file.SaveText(), before))
        file.Save();
}

// The demangler returns a malloc'd buffer, which is why it is released with free; if it fails, the
// raw type name is returned.
std::string Demangled(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

// Walks one step up using the C++ ABI's own type records. A class with several bases is followed
// through its first one only, so struct C : A, B leads to A; a class without bases gives null.
const std::type_info* ParentClass(const std::type_info& type)
{
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return single->__base_type;
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type);
        multiple && multiple->__base_count > 0)
        return multiple->__base_info[0].__base_type;
    return nullptr;
}

// Skips argument 0, the program itself. The texts are kept as file name bytes, since they can be
// paths.
std::vector<std::string> ProgramArguments()
{
    std::vector<std::string> params;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        params.push_back(FromQPath(arguments[i]));
    return params;
}

QPixmap FlagPicture(const std::string& path)
{
    QImage flag(ToQPath(path));
    if (flag.isNull())
        return {};
    // ARGB32 gives each pixel 32 bits with an alpha channel, which the loop below relies on. A
    // smaller picture is padded to 16 by 16 with transparent pixels, a larger one is cropped.
    flag = flag.convertToFormat(QImage::Format_ARGB32).copy(0, 0, 16, 16);
    for (int y = 0; y < flag.height(); ++y) {
        // The mask ignores alpha, so an opaque 0xFFFF00FF compares as 0xFF00FF and becomes 0, a
        // fully transparent pixel.
        auto* line = reinterpret_cast<QRgb*>(flag.scanLine(y));
        for (int x = 0; x < flag.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == 0xFF00FFu)
                line[x] = 0;
    }
    return QPixmap::fromImage(flag);
}

} // namespace

TStCoreHandlers& CoreHandlers()
{
    // Created on first use, so handlers can be filled in before the core exists.
    static TStCoreHandlers handlers;
    return handlers;
}

// An empty title or version leaves the member at its default. After an early return for a second
// instance the layout defaults stay null, which ResetLayout checks.
TStAppCore::TStAppCore(std::string_view title, std::string_view version, TStAppCoreOptions options)
{
    AppCore = this;
    StartTime = NowDateTime();
    if (!title.empty()) {
        Title = std::string(title);
        QCoreApplication::setApplicationName(ToQString(Title));
    }
    if (!version.empty())
        Version = std::string(version);
    ExeName = FromQPath(QCoreApplication::applicationFilePath());
    AppDir = IncludeTrailingSlash(
        options.AppDir.empty() ? FromQPath(QCoreApplication::applicationDirPath()) : options.AppDir);
    CreateFolder(AppDir + "User");
    UserDir = AppDir + "User/";
    ForceFolders(UserDir);
    MakePrivate(UserDir + "system.dat");
    Settings = std::make_unique<TStIniFile>(UserDir + "system.dat");
    // A list given in the options replaces the command line entirely, even when it is empty.
    for (const std::string& param : options.Params ? *options.Params : ProgramArguments())
        Params.Add(param);
    // Kept apart from LanguageFile: it only preselects an entry in the language window.
    LastLanguage = Settings->ReadString("Main", "LastLanguage");
    ReadPasswordKey();

    if (options.SingleInstance) {
        // The guard comes before the patcher swap and the language choice, so an instance that may
        // not start does neither. It receives Params, which must be filled by now.
        InstanceGuard = std::make_unique<TStQtOneInstance>(
            Title, Version, Params.Lines(), options.InstanceWaitMs, std::move(options.ExitProcess));
        if (!InstanceGuard->CanStart()) {
            Running = false;
            return;
        }
        InstanceGuard->OnInstanceStarted
            = [this](TStOneInstance&, const TStringList& params) { InstanceStarted(params); };
    }
    // Network waits on this thread keep the windows alive.
    SetPumpMessagesHook([] { QCoreApplication::processEvents(); });
    RandomCode = RandomText(32);
    RegisterPictureLibrary();
    // With both files present the second rename comes last, so patcher._new is the one that stays.
    SwapPatcher(AppDir + "patcher.new");
    SwapPatcher(AppDir + "patcher._new");
    // These in-memory stores hold each window's state from before its saved layout was applied;
    // RestoreLayout fills them and ResetLayout reads them.
    LayoutDefaults = std::make_unique<TStMemIniFile>();
    OptionsDefaults = std::make_unique<TStMemIniFile>();
    // Comes after the picture library and LastLanguage, which the language window uses for its
    // icon and first selection.
    ChooseLanguage();
}

TStAppCore::~TStAppCore()
{
    // An instance that was refused skips the whole block, so it neither deletes files nor writes
    // layouts or settings over those of the running one. Without a guard the block always runs.
    const bool handedOver = InstanceGuard && !InstanceGuard->CanStart();
    if (!handedOver) {
        if (!ResourceModule.empty())
            QResource::unregisterResource(ToQPath(ResourceModule));
        ResourceModule.clear();
        if (InfoModule)
            ::dlclose(InfoModule);
        InfoModule = nullptr;
        DeleteTempFiles();
        // Covers windows still open at the end; those closed through ReleaseWidget have saved
        // theirs already.
        for (QWidget* form : OpenForms())
            SaveLayout(form);
        LayoutDefaults.reset();
        OptionsDefaults.reset();
        // The presence of patcher.dat is the signal to run the patcher. RunFile is split like a
        // command line, so a quoted argument keeps its spaces.
        if (FileExists(AppDir + "patcher.dat"))
            QProcess::startDetached(ToQPath(AppDir + "patcher"),
                QProcess::splitCommand(ToQString(WebUpdate.RunFile)), ToQPath(AppDir));
        Settings->WriteString("Main", "LastLanguage", LanguageFile);
    }
    InstanceGuard.reset();
    // A hook that was installed elsewhere is left in place.
    if (PumpMessagesInstalledHere())
        SetPumpMessagesHook({});
    FreeLanguageCache();
    AppCore = nullptr;
    // Started only now: a new instance started while this one still held the guard would hand
    // its parameters to it and end.
    if (FRestartPending)
        QProcess::startDetached(ToQPath(ExeName), { QStringLiteral("lang=") + ToQPath(LanguageFile) });
}

// Must run before LoadSettings, which unscrambles the stored passwords with this key. Passwords
// are written with the same key, so a different one in install.dat no longer reads them back.
void TStAppCore::ReadPasswordKey()
{
    TStIniFile install(AppDir + "System/install.dat");
    PasswordKey = install.ReadString("Passwords", "Key");
    if (PasswordKey.empty())
        PasswordKey = std::string(DefaultPasswordKey);
}

void TStAppCore::RegisterPictureLibrary()
{
    const std::string path = AppDir + "System/pictlib.rcc";
    // ResourceModule is set only after a successful registration; a non-empty value therefore
    // tells LoadImage that pictures exist and the destructor that there is something to
    // unregister.
    if (FileExists(path) && QResource::registerResource(ToQPath(path)))
        ResourceModule = path;
}

void TStAppCore::SwapPatcher(const std::string& replacement)
{
    if (!FileExists(replacement))
        return;
    const std::string target = AppDir + "patcher";
    ClearFileAttributes(target);
    // The rename replaces the old patcher in one step, and if it fails the old one stays. The mode
    // is set afterwards because the new file may have arrived without execute permission.
    if (::rename(replacement.c_str(), target.c_str()) == 0)
        ::chmod(target.c_str(), 0755);
}

// Takes over the parameters of a later instance. Params is already replaced when the signal goes
// out, so receivers read the new list.
void TStAppCore::InstanceStarted(const TStringList& params)
{
    Params.Assign(params);
    emit ParamsChanged();
}

// The leading :: selects the free function; without it the method would call itself.
void TStAppCore::SetMainForm(QWidget* form) { ::SetMainForm(form); }

void TStAppCore::Start()
{
    // Comes first because it fills FontName and FontSize, which the loop below applies.
    LoadSettings(*Settings);
    TranslateAllForms();
    for (QWidget* form : OpenForms()) {
        if (!FontName.empty()) {
            ApplyFontName(form, FontName);
            ApplyFontSize(form, FontSize);
        } else {
            ApplyFontName(form, "Verdana");
        }
    }
    // Layouts come after texts and fonts, so the defaults recorded by RestoreLayout already
    // include both.
    for (QWidget* form : OpenForms())
        RestoreLayout(form);
    RegisterApplication(Title, Version, ExeName);
    // Needs CoreMenu to be set before Start; otherwise no menu is built.
    BuildCoreMenu();
    Started = true;
}

std::vector<QWidget*> TStAppCore::OpenForms()
{
    std::vector<QWidget*> forms;
    // The list includes hidden top-level windows. Menus drop out as popups, and names beginning
    // with qt_ belong to Qt's own helper widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        forms.push_back(widget);
    }
    return forms;
}

// Translation

std::string TStAppCore::LanguagePath() const { return AppDir + "Language/" + LanguageFile; }

std::string TStAppCore::Translate(std::string_view key, int flags, std::string_view section)
{
    // With an empty name LanguagePath would give the Language folder itself instead of a file.
    if (LanguageFile.empty())
        LanguageFile = "default.lng";
    return TranslateText(LanguagePath(), key, section, true, flags);
}

void TStAppCore::TranslateAllForms()
{
    if (LanguageFile.empty())
        LanguageFile = "default.lng";
    for (QWidget* form : OpenForms())
        TranslateForm(form, LanguagePath());
}

void TStAppCore::ChooseLanguage()
{
    // A parameter such as lang=default.lng wins over a name set earlier; Restart relies on this to
    // keep the language in the new process. The selection window appears only when the resulting
    // file does not exist.
    const int index = Params.IndexOfName("lang");
    if (index >= 0)
        LanguageFile = Params.ValueFromIndex(index);
    else if (LanguageFile.empty())
        LanguageFile = "default.lng";
    if (!FileExists(LanguagePath()))
        SelectLanguage();
}

void TStAppCore::SelectLanguage()
{
    TStringList files;
    FindFiles(AppDir + "Language/*.lng", files, true);
    // A single language file leaves nothing to choose, so it is taken without a window.
    if (files.Count() == 1) {
        LanguageFile = FileNameOf(files[0]);
        return;
    }
    TfrmSelectLang* form = nullptr;
    CreateCoreForm(form);
    SetFormIcon(form, "language");
    form->lsvLang->clear();
    for (const std::string& file : files) {
        auto* item = new QListWidgetItem(ToQString(GetLanguageTitle(file, "Title")));
        // The item shows a title only, so it carries the full path for reading the choice back.
        item->setData(TfrmSelectLang::PathRole, ToQPath(file));
        // The flag lies beside the language file: default.lng goes with default.bmp. A missing one
        // gives an empty icon.
        item->setIcon(QIcon(FlagPicture(RemoveFileExt(file) + ".bmp")));
        form->lsvLang->addItem(item);
        if (AsciiLowerCase(FileNameOf(file)) == AsciiLowerCase(LastLanguage)) {
            item->setSelected(true);
            form->lsvLang->setCurrentItem(item);
        }
    }
    // Without a match for LastLanguage the first entry is selected, so accepting at once still
    // gives a language.
    if (form->lsvLang->count() > 0 && form->lsvLang->selectedItems().isEmpty())
        form->lsvLang->setCurrentRow(0);
    // With no language files the list is empty, and even an accepted window counts as no choice.
    const bool chosen = form->exec() == QDialog::Accepted && !form->lsvLang->selectedItems().isEmpty();
    if (chosen) {
        LanguageFile = FileNameOf(
            FromQPath(form->lsvLang->selectedItems().first()->data(TfrmSelectLang::PathRole).toString()));
    } else {
        // Carries the refusal out of the constructor, which has no return value.
        Running = false;
    }
    // The selection must be read before this point, because the items go with the window.
    ReleaseForm(form);
    // The chosen file may have disappeared while the window was open; the search then starts
    // again.
    if (chosen && !FileExists(LanguagePath()))
        SelectLanguage();
}

// Settings

void TStAppCore::LoadSettings(TStIniFile& file)
{
    // A stored address marks the section as filled in. Without one the values are detected and
    // saved.
    if (!file.ReadString("Smtp", "Email").empty()) {
        CoreSmtp.Email = file.ReadString("Smtp", "Email");
        CoreSmtp.Host = file.ReadString("Smtp", "Host");
        CoreSmtp.UserName = file.ReadString("Smtp", "UserName");
        // The first flag gives the direction: false here to unscramble, true in SaveSmtp and
        // SaveConnection.
        CoreSmtp.Password = ScrambleText(file.ReadString("Smtp", "Password"), PasswordKey, false, true);
        CoreSmtp.Port = file.ReadInteger("Smtp", "Port", 25);
    } else {
        DetectSmtp();
    }
    GrayedInactive = file.ReadBool("Layout", "GrayedInactive", true);
    FontName = file.ReadString("Layout", "FontName");
    FontSize = file.ReadInteger("Layout", "FontSize", 8);
    if (!file.ReadString("Connection", "Type").empty()) {
        const int type = file.ReadInteger("Connection", "Type", 0);
        // A stored number that matches neither ctDirect nor ctProxy falls back to ctAuto.
        ConnectionType = type == ctDirect ? ctDirect : type == ctProxy ? ctProxy : ctAuto;
        CoreProxy.Host = file.ReadString("Connection", "Host");
        CoreProxy.UserName = file.ReadString("Connection", "UserName");
        CoreProxy.Password
            = ScrambleText(file.ReadString("Connection", "Password"), PasswordKey, false, true);
        CoreProxy.Port = file.ReadInteger("Connection", "Port", 8080);
        CoreProxy.Bypass = file.ReadString("Connection", "Bypass");
        CoreProxy.NoCache = file.ReadBool("Connection", "NoCache", false);
    } else {
        DetectConnection();
    }
    // Gives windows already open what PrepareForm gives later ones. AddResetCommand does nothing
    // on a second call, so a window may pass through both.
    for (QWidget* form : OpenForms()) {
        if (CoreHandlers().PrepareMenus)
            CoreHandlers().PrepareMenus(form);
        if (form->objectName() != QLatin1String("frmSelectLang"))
            AddResetCommand(form);
    }
}

std::unique_ptr<TStIniFile> TStAppCore::OpenUserSettings() const
{
    return std::make_unique<TStIniFile>(UserDir + "system.dat");
}

void TStAppCore::SaveConnection()
{
    const std::unique_ptr<TStIniFile> file = OpenUserSettings();
    // AutoSave is off so the writes below end in one save by SaveChanged, or none if nothing
    // differs.
    file->AutoSave = false;
    const std::string before = file->SaveText();
    file->WriteInteger("Connection", "Type", ConnectionType);
    file->WriteString("Connection", "Host", CoreProxy.Host);
    // Hosts that are not blank also go into the list of proxies used so far.
    if (!Trim(CoreProxy.Host).empty())
        file->AddListValue("Proxies", CoreProxy.Host);
    file->WriteString("Connection", "UserName", CoreProxy.UserName);
    file->WriteString("Connection", "Password", ScrambleText(CoreProxy.Password, PasswordKey, true, true));
    file->WriteInteger("Connection", "Port", CoreProxy.Port);
    file->WriteString("Connection", "Bypass", CoreProxy.Bypass);
    file->WriteBool("Connection", "NoCache", CoreProxy.NoCache);
    SaveChanged(*file, before);
}

void TStAppCore::SaveSmtp()
{
    const std::unique_ptr<TStIniFile> file = OpenUserSettings();
    file->AutoSave = false;
    const std::string before = file->SaveText();
    file->WriteString("Smtp", "Email", CoreSmtp.Email);
    file->WriteString("Smtp", "Host", CoreSmtp.Host);
    if (!Trim(CoreSmtp.Host).empty())
        file->AddListValue("Smtps", CoreSmtp.Host);
    file->WriteString("Smtp", "UserName", CoreSmtp.UserName);
    file->WriteString("Smtp", "Password", ScrambleText(CoreSmtp.Password, PasswordKey, true, true));
    file->WriteInteger("Smtp", "Port", CoreSmtp.Port);
    SaveChanged(*file, before);
}

void TStAppCore::DetectConnection()
{
    bool enabled = false;
    std::string host;
    int port = 0;
    GetSystemProxy(enabled, host, port);
    // Without a system proxy the connection type and proxy fields keep their values.
    if (enabled) {
        ConnectionType = ctProxy;
        CoreProxy.Host = host;
        CoreProxy.Port = port;
    }
}

void TStAppCore::DetectSmtp()
{
    CoreSmtp.Email = GetDefaultMailAddress();
    // A server given as host:2525 yields port 2525; text after the colon that is no number yields
    // 25.
    const auto [host, port] = SplitAt(GetDefaultSmtpServer(), ':');
    CoreSmtp.Host = host;
    CoreSmtp.Port = StrToIntDef(port, 25);
    SaveSmtp();
}

void TStAppCore::AssignConnection(TStInternetBase& component) const
{
    component.ConnectType = ConnectionType;
    // Direct and proxy modes copy the stored proxy settings. Automatic mode asks the system on
    // each call, so a changed system proxy reaches the next component, and only host and port are
    // set.
    if (ConnectionType != ctAuto) {
        component.Proxy.AssignProxy(CoreProxy);
        return;
    }
    bool enabled = false;
    std::string host;
    int port = 0;
    GetSystemProxy(enabled, host, port);
    component.Proxy.Host = host;
    component.Proxy.Port = port;
}

void TStAppCore::AssignSmtp(TStSmtp& component) const
{
    component.Host = CoreSmtp.Host;
    component.Port = CoreSmtp.Port;
    component.UserName = CoreSmtp.UserName;
    component.Password = CoreSmtp.Password;
}

// Temporary files

std::string TStAppCore::NewTempFileName()
{
    const std::string name = TempFileName(SafeFileName(Title), &TempFiles);
    // Recorded at once, so DeleteTempFiles covers the file even if the caller forgets it; an empty
    // name is returned unrecorded.
    if (!name.empty())
        TempFiles.Add(name);
    return name;
}

void TStAppCore::AddTempFile(const std::string& path) { TempFiles.Add(path); }

bool TStAppCore::DeleteTempFiles()
{
    int i = 0;
    // Files that are gone leave the list, and those that remain are kept for another try. The
    // index moves only past a kept entry, because Delete shifts the rest down. With three files of
    // which the second cannot be removed, the loop ends with i at 1, one entry left and a result
    // of false.
    while (i < TempFiles.Count()) {
        const std::string& path = TempFiles[i];
        ::unlink(path.c_str());
        struct stat info { };
        // lstat looks at the link itself, as unlink does; stat would report a link with a missing
        // target as gone. path refers into the list and must not be used after Delete.
        if (::lstat(path.c_str(), &info) != 0)
            TempFiles.Delete(i);
        else
            ++i;
    }
    return TempFiles.Empty();
}

// Windows

void TStAppCore::PrepareForm(QWidget* form)
{
    if (!form)
        return;
    // Runs before translation and fonts, unlike in Start, so the defaults recorded here are those
    // of the untranslated window.
    RestoreLayout(form);
    if (LanguageFile.empty())
        LanguageFile = "default.lng";
    TranslateForm(form, LanguagePath());
    if (!FontName.empty())
        ApplyFont(form);
    if (CoreHandlers().PrepareMenus)
        CoreHandlers().PrepareMenus(form);
    if (form->objectName() != QLatin1String("frmSelectLang"))
        AddResetCommand(form);
}

void TStAppCore::ReleaseWidget(QWidget* form)
{
    if (!form)
        return;
    // The layout is read from the live window, so it has to be saved before the delete. The
    // caller's pointer is invalid afterwards.
    SaveLayout(form);
    delete form;
}

void TStAppCore::ApplyFont(QWidget* form)
{
    if (FontName.empty())
        return;
    ApplyFontName(form, FontName);
    ApplyFontSize(form, FontSize);
}

// Leaves bitmap untouched when no picture library is registered; a picture the library lacks sets
// it to a null image.
void TStAppCore::LoadImage(std::string_view name, QImage& bitmap, bool enabled) const
{
    if (ResourceModule.empty())
        return;
    // Cached pictures belong to one library, so a change of ResourceModule empties the cache.
    if (FImagesModule != ResourceModule) {
        FImages.clear();
        FImagesModule = ResourceModule;
    }
    // Each picture has an enabled and a disabled form: info becomes info.e or info.d, read from
    // :/pictlib/.
    std::string key = std::string(name) + (enabled ? ".e" : ".d");
    auto found = FImages.find(key);
    // A failed load is cached as a null image as well, so it is not tried again.
    if (found == FImages.end())
        found = FImages.emplace(key, QImage(QStringLiteral(":/pictlib/") + ToQString(key))).first;
    bitmap = found->second;
}

void TStAppCore::SetFormIcon(QWidget* form, std::string_view imageName) const
{
    QImage picture;
    LoadImage(imageName, picture, true);
    if (picture.isNull())
        return;
    QPixmap pixmap = QPixmap::fromImage(picture);
    // A picture without an alpha channel takes the colour of its bottom left pixel as transparent.
    if (!picture.hasAlphaChannel())
        pixmap.setMask(pixmap.createMaskFromColor(picture.pixelColor(0, picture.height() - 1)));
    form->setWindowIcon(QIcon(pixmap));
}

void TStAppCore::RestoreLayout(QWidget* form)
{
    TStIniFile layout(UserDir + "layout.dat");
    TStIniFile options(UserDir + "options.dat");
    // A centred window is left where Qt centres it when shown.
    if (FormPosition(form) == poDesigned)
        form->move(0, 0);
    // The current state must be recorded before the saved one is applied; otherwise a reset would
    // only bring back the saved layout.
    SaveControls(*LayoutDefaults, *OptionsDefaults, form);
    SaveFormState(*LayoutDefaults, form);
    RestoreControls(layout, options, form);
    RestoreFormState(layout, form);
}

void TStAppCore::SaveLayout(QWidget* form)
{
    // Both files are read afresh, so a save starts from their present content and keeps the
    // entries of other windows.
    TStIniFile layout(UserDir + "layout.dat");
    TStIniFile options(UserDir + "options.dat");
    layout.AutoSave = false;
    options.AutoSave = false;
    // Taken before any change, for the comparison in SaveChanged.
    const std::string layoutBefore = layout.SaveText();
    const std::string optionsBefore = options.SaveText();
    SaveControls(layout, options, form);
    SaveFormState(layout, form);
    SaveChanged(layout, layoutBefore);
    SaveChanged(options, optionsBefore);
}

void TStAppCore::ResetLayout(QWidget* form)
{
    // The defaults exist only between the end of a full construction and the destructor.
    if (!LayoutDefaults || !OptionsDefaults)
        return;
    RestoreControls(*LayoutDefaults, *OptionsDefaults, form);
    RestoreFormState(*LayoutDefaults, form);
    // Saved at once, so the next opening shows the reset layout and not the old one.
    SaveLayout(form);
}

void TStAppCore::AddResetCommand(QWidget* form)
{
    for (QAction* action : form->actions())
        if (action->property(CommandProperty).toInt() == ResetCommand)
            return;
    auto* reset = new QAction(ToQString(Translate("resetform")), form);
    reset->setObjectName(QStringLiteral("actResetForm"));
    reset->setProperty(CommandProperty, ResetCommand);
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    reset->setShortcutContext(Qt::WindowShortcut);
    // Turns null when the window is destroyed, so a late trigger does nothing.
    QPointer<QWidget> target(form);
    connect(reset, &QAction::triggered, this, [this, target] {
        if (target)
            ResetLayout(target);
    });
    form->addAction(reset);
    // The window's free area offers the command in a menu of its own; a window with a context
    // menu of its own keeps it and has the shortcut.
    if (form->contextMenuPolicy() == Qt::DefaultContextMenu) {
        // Qt emits customContextMenuRequested only under this policy.
        form->setContextMenuPolicy(Qt::CustomContextMenu);
        // With reset as the context object, the connection ends when the action is deleted.
        connect(form, &QWidget::customContextMenuRequested, reset, [form, reset](const QPoint& pos) {
            QMenu menu;
            menu.setObjectName(QStringLiteral("mnuResetForm"));
            menu.addAction(reset);
            menu.exec(form->mapToGlobal(pos));
        });
    }
}

// Core menu and commands

void TStAppCore::BuildCoreMenu()
{
    if (!CoreMenu)
        return;
    if (!FMenuImages)
        FMenuImages = new TStImageList(this);
    // An entry without a name stands for a separator.
    struct TItem {
        const char* Name;
        const char* Key;
        int Flags;
        const char* Image;
    };
    static constexpr TItem Items[] = {
        { "itmCoreSetup", "coresetup", tfKeepAmpersands, "component" },
        { nullptr, nullptr, 0, nullptr },
        { "itmUpdate", "update", 0, "web.execute" },
        { nullptr, nullptr, 0, nullptr },
        { "itmSysInfo", "sysinfo", tfKeepAmpersands, "computer" },
        { nullptr, nullptr, 0, nullptr },
        { "itmAbout", "about", tfKeepAmpersands, "info" },
    };
    // Icons are assigned in a second pass, since the image list is rebuilt only after every
    // picture has been added.
    std::vector<std::pair<QAction*, int>> pictured;
    for (const TItem& item : Items) {
        if (!item.Name) {
            CoreMenu->addSeparator();
            continue;
        }
        QAction* action = CoreMenu->addAction(ToQString(Translate(item.Key, item.Flags)));
        action->setObjectName(QLatin1String(item.Name));
        connect(action, &QAction::triggered, this, [this, action] { CoreMenuClick(action); });
        FMenuItems.emplace_back(action);
        pictured.emplace_back(action, FMenuImages->AddName(item.Image));
        // Decided once, while the menu is built: without a RemoteFile by then the entry is
        // disabled.
        if (std::string_view(item.Key) == "update")
            action->setEnabled(!WebUpdate.RemoteFile.empty());
    }
    FMenuImages->Rebuild();
    for (const auto& [action, index] : pictured)
        action->setIcon(FMenuImages->Icon(index));
    if (CoreHandlers().PrepareMenus)
        CoreHandlers().PrepareMenus(CoreMenu);
}

void TStAppCore::CoreMenuClick(QAction* action)
{
    // The names must match those in the table of BuildCoreMenu; an unknown name is ignored.
    const QString name = action->objectName();
    if (name == QLatin1String("itmCoreSetup"))
        ShowSetup();
    else if (name == QLatin1String("itmUpdate"))
        CheckUpdate(true);
    else if (name == QLatin1String("itmSysInfo"))
        ShowSystemInfo({});
    else if (name == QLatin1String("itmAbout"))
        ShowAbout();
}

void TStAppCore::ShowSetup()
{
    // Without a handler a message says the function is not available. Its caption is the menu text
    // with the ampersands removed, since they only mark shortcut letters.
    if (CoreHandlers().ShowSetup)
        CoreHandlers().ShowSetup();
    else
        InfoMessage(Translate("notavailable"), Translate("coresetup", tfRemoveAmpersands));
}

void TStAppCore::CheckUpdate(bool withMessages)
{
    if (CoreHandlers().CheckUpdate)
        CoreHandlers().CheckUpdate(withMessages);
    else if (withMessages)
        InfoMessage(Translate("notavailable"), Translate("update", tfRemoveAmpersands));
}

void TStAppCore::ShowSystemInfo(const std::string& errorText)
{
    if (CoreHandlers().ShowSystemInfo)
        CoreHandlers().ShowSystemInfo(errorText);
    else
        InfoMessage(Translate("notavailable"), Translate("sysinfo", tfRemoveAmpersands));
}

void TStAppCore::ShowAbout()
{
    // Here the fallback is useful in itself: it shows the title and version.
    if (CoreHandlers().ShowAbout)
        CoreHandlers().ShowAbout();
    else
        InfoMessage(Title + " " + Version, Translate("about", tfRemoveAmpersands));
}

// Errors

TStAppCore::TErrorClasses TStAppCore::ErrorClasses(const std::exception& error)
{
    // Chain runs from base to derived for display, Lookups from derived to base for finding a
    // text. For EB derived from EA derived from std::runtime_error, Chain is EA, EB and Lookups is
    // EB, EA, Exception.
    TErrorClasses classes;
    // typeid on the reference gives the class actually thrown, not std::exception.
    const std::type_info* type = &typeid(error);
    if (*type == typeid(std::exception)) {
        classes.Chain.emplace_back("Exception");
        classes.Lookups.emplace_back("Exception");
        return classes;
    }
    while (type && *type != typeid(std::exception)) {
        std::string name = Demangled(*type);
        // std::bad_alloc is the one standard class reported by name; any other ends the walk, so a
        // plain std::runtime_error leaves Chain empty and looks up only Exception.
        if (name == "std::bad_alloc")
            name = "EOutOfMemory";
        else if (name.rfind("std::", 0) == 0)
            break;
        // Language keys have no namespaces: net::EFail is looked up as EFail.
        const std::size_t scope = name.rfind("::");
        if (scope != std::string::npos)
            name.erase(0, scope + 2);
        classes.Chain.insert(classes.Chain.begin(), name);
        classes.Lookups.push_back(name);
        if (name == "EOutOfMemory")
            break;
        type = ParentClass(*type);
    }
    classes.Lookups.emplace_back("Exception");
    return classes;
}

void TStAppCore::HandleException(const std::exception& error)
{
    const TErrorClasses classes = ErrorClasses(error);
    std::string text;
    // The most specific class with a text wins, then its bases, then Exception, and last the
    // general _unknown text.
    for (const std::string& name : classes.Lookups) {
        text = Translate(name, 0, "_error");
        if (!text.empty())
            break;
    }
    if (text.empty())
        text = Translate("_unknown", 0, "_error");
    std::string chain;
    // Joined from base to derived, as in EA / EB.
    for (const std::string& name : classes.Chain)
        chain += (chain.empty() ? "" : " / ") + name;
    ErrorMessage(text, {}, error.what(), chain, false);
}

void TStAppCore::Restart()
{
    // Only a request: the destructor starts the new process, after the guard has been released.
    FRestartPending = true;
    if (QWidget* form = MainForm())
        form->close();
    else
        QCoreApplication::quit();
}

// Quitting only asks the event loop to end and returns at once, so a caller must stop by itself
// when the result is false. The message is left out while dialogs are being cancelled
// automatically, as nobody would close it.
bool RequireCore()
{
    if (AppCore)
        return true;
    if (!StDialogHooks::AutoCancelling())
        QMessageBox::critical(nullptr, QString(), QStringLiteral("Core not initialized."));
    QCoreApplication::quit();
    return false;
}
