/*
 * Edits the core's layout, connection and mail settings in one generated dialog. ShowSetup picks a
 * host, turns the SetupLines table into field descriptions and attaches handlers to a TStXmlEdit
 * that Execute then runs. Values travel from the host into a snapshot, from there into the fields,
 * and on confirmation back through the host to the running core and the settings file. The field
 * ids in the table are the only link between descriptions and handlers, so both must change
 * together.
 */
#include "dialogs/StCoreSetup.h"

#include <algorithm>

#include "base/StrUtils.h"
#include "base/SysUtils.h"
#include "core/StAppCore.h"
#include "core/StMessages.h"
#include "dialogs/StCoreLink.h"
#include "dialogs/StXmlEdit.h"

namespace {

// A borrowed pointer that is not deleted here, so an installed host must stay alive until it is
// replaced or cleared.
TCoreSetupHost* InstalledHost = nullptr;

// The running application core as the dialog's host.
class TAppCoreSetupHost : public TCoreSetupHost {
public:
    // Reads AppCore without a null test; ShowSetup selects this host only when AppCore is set.
    TCoreSetupValues Values() override
    {
        TCoreSetupValues V;
        V.FontName = AppCore->FontName;
        V.FontSize = AppCore->FontSize;
        V.GrayedInactive = AppCore->GrayedInactive;
        V.ConnectionType = AppCore->ConnectionType;
        V.Proxy.AssignProxy(AppCore->CoreProxy);
        V.SmtpEmail = AppCore->CoreSmtp.Email;
        V.SmtpHost = AppCore->CoreSmtp.Host;
        V.SmtpPort = AppCore->CoreSmtp.Port;
        V.SmtpUserName = AppCore->CoreSmtp.UserName;
        V.SmtpPassword = AppCore->CoreSmtp.Password;
        return V;
    }
    // Changes the members of the running core only; writing them to disk is left to the save calls
    // that follow in ShowSetup.
    void SetValues(const TCoreSetupValues& V) override
    {
        AppCore->FontName = V.FontName;
        AppCore->FontSize = V.FontSize;
        AppCore->GrayedInactive = V.GrayedInactive;
        AppCore->ConnectionType = V.ConnectionType;
        AppCore->CoreProxy.AssignProxy(V.Proxy);
        AppCore->CoreSmtp.Email = V.SmtpEmail;
        AppCore->CoreSmtp.Host = V.SmtpHost;
        AppCore->CoreSmtp.Port = V.SmtpPort;
        AppCore->CoreSmtp.UserName = V.SmtpUserName;
        AppCore->CoreSmtp.Password = V.SmtpPassword;
    }
    std::unique_ptr<TStIniFile> OpenUserSettings() override { return AppCore->OpenUserSettings(); }
    void SaveConnection() override { AppCore->SaveConnection(); }
    void SaveSmtp() override { AppCore->SaveSmtp(); }
    void Restart() override { AppCore->Restart(); }
};

// Translation flag: remove accelerator ampersands.
constexpr int RemoveAmpersands = 8;

// Description is a field description with %s where the title goes. TitleKey is the dictionary key
// of that title, or null for the mail group, whose title is the fixed word Smtp.
struct TSetupLine {
    const char* Description;
    const char* TitleKey;
};

// Fields are added in this order. A group line's id (l, c or e) is what the group attribute of its
// fields refers to. The mail fields need ids of their own, such as shost and sport, because host
// and port already name the proxy's fields.
constexpr TSetupLine SetupLines[] = {
    { "<group id=\"l\" title=\"%s\" image=\"view\">", "layout" },
    { "<font title=\"%s\" id=\"fontname\" nowrap width=\"210\" group=\"l\">", "defaultfont" },
    { "<integer title=\"%s\" id=\"fontsize\" width=\"80\" group=\"l\">", "size" },
    { "<boolean title=\"%s\" id=\"gray\" group=\"l\">", "graybuttons" },
    { "<group id=\"c\" title=\"%s\" image=\"globe\">", "connection" },
    { "<combo title=\"%s\" id=\"type\" subtype=\"list\" group=\"c\" required>", "connecttype" },
    { "<combo title=\"%s\" id=\"host\" nowrap width=\"210\" group=\"c\" sorted>", "host" },
    { "<integer title=\"%s\" id=\"port\" width=\"80\" group=\"c\">", "port" },
    { "<string title=\"%s\" id=\"user\" group=\"c\">", "user" },
    { "<password title=\"%s\" id=\"pwd\" group=\"c\">", "password" },
    { "<string title=\"%s\" id=\"bypass\" group=\"c\">", "proxybypass" },
    { "<boolean title=\"%s\" id=\"nocache\" group=\"c\">", "nocache" },
    { "<group id=\"e\" title=\"%s\" image=\"email\">", nullptr },
    { "<string title=\"%s\" id=\"email\" group=\"e\">", "email" },
    { "<combo title=\"%s\" id=\"shost\" nowrap width=\"210\" group=\"e\" sorted>", "host" },
    { "<integer title=\"%s\" id=\"sport\" width=\"80\" group=\"e\">", "port" },
    { "<string title=\"%s\" id=\"suser\" group=\"e\">", "user" },
    { "<password title=\"%s\" id=\"spwd\" group=\"e\">", "password" },
};

// The fields that are enabled only while the proxy connection type is chosen.
const char* const ProxyFields[] = { "host", "port", "user", "pwd", "bypass", "nocache" };

std::string Text(TEditParams& P, const char* Id) { return VarToStr(P.FieldById(Id).Value); }

// A title goes into a double-quoted attribute, which cannot hold a double quote.
std::string AttributeText(const std::string& S) { return ReplaceAll(S, "\"", "'"); }

} // namespace

void SetCoreSetupHost(TCoreSetupHost* Host) { InstalledHost = Host; }

void ShowSetup(TCoreSetupHost* Host)
{
    // Declared at function level so that it outlives Execute, since the handlers below use Host by
    // reference.
    TAppCoreSetupHost CoreHost;
    if (Host == nullptr)
        Host = InstalledHost;
    if (Host == nullptr && AppCore != nullptr)
        Host = &CoreHost;
    if (Host == nullptr)
        return;
    TStXmlEdit Edit;
    Edit.SetName("sysCoreSetup");
    Edit.Title = DialogCore::Translate("coresetup", RemoveAmpersands);
    Edit.EditMode = emNone;
    for (const TSetupLine& Line : SetupLines) {
        const std::string Title = Line.TitleKey != nullptr ? DialogCore::Translate(Line.TitleKey) : "Smtp";
        // The title is cleaned before it is inserted: a translated title such as My "big" font
        // becomes My 'big' font, which leaves the attribute's own quotes intact.
        Edit.Fields.Add(ReplaceAll(Line.Description, "%s", AttributeText(Title)));
    }

    // One snapshot serves twice: it fills the fields, and it is the starting point of the
    // confirmed values, so settings without a field are carried over unchanged.
    const TCoreSetupValues Before = Host->Values();
    Edit.OnGetValues = [&](TStXmlEdit&, TEditParams& P) {
        P.FieldById("fontname").Value = Before.FontName;
        P.FieldById("fontsize").Value = Before.FontSize;
        P.FieldById("gray").Value = Before.GrayedInactive;
        P.FieldById("email").Value = Before.SmtpEmail;
        P.FieldById("shost").Value = Before.SmtpHost;
        P.FieldById("suser").Value = Before.SmtpUserName;
        P.FieldById("spwd").Value = Before.SmtpPassword;
        P.FieldById("sport").Value = Before.SmtpPort;
        // The list position stands for the connection type, so the three entries added in
        // OnGetCombo must keep the order of the enum's values.
        P.FieldById("type").ItemIndex = static_cast<int>(Before.ConnectionType);
        P.FieldById("host").Value = Before.Proxy.Host;
        P.FieldById("user").Value = Before.Proxy.UserName;
        P.FieldById("pwd").Value = Before.Proxy.Password;
        P.FieldById("port").Value = Before.Proxy.Port;
        P.FieldById("bypass").Value = Before.Proxy.Bypass;
        P.FieldById("nocache").Value = Before.Proxy.NoCache;
    };
    Edit.OnGetCombo = [&](TStXmlEdit&, const std::string& Id, TEditParams&, TStringList& Values) {
        if (Id == "type") {
            Values.Add(DialogCore::Translate("connectauto"));
            Values.Add(DialogCore::Translate("connectdirect"));
            Values.Add(DialogCore::Translate("connectproxy"));
        } else if (Id == "host" || Id == "shost") {
            // Both host combos offer stored entries from the user's settings, each from its own
            // section. When no settings file is returned, nothing is added to the list.
            if (auto Ini = Host->OpenUserSettings())
                Ini->ReadValues(Id == "host" ? "Proxies" : "Smtps", Values);
        }
    };
    Edit.OnChange = [](TStXmlEdit& Sender, const std::string& Id, TEditParams& P) {
        if (Id == "type") {
            // Position 2 is the proxy entry. Positions 0 and 1, and a negative index for no
            // selection, disable all six proxy fields.
            const bool Proxy = P.FieldById("type").ItemIndex > 1;
            for (const char* Field : ProxyFields)
                Sender.EnableField(Field, Proxy);
        } else if (Id == "fontname") {
            // A size has no use without a font name, so clearing the name disables the size field.
            Sender.EnableField("fontsize", !Text(P, "fontname").empty());
        }
    };
    Edit.OnCheckValues = [](TStXmlEdit& Sender, TEditParams& P) {
        TEditItem& HostField = P.FieldById("host");
        // A host is demanded only for the proxy type, and one made of blanks counts as empty.
        // Valid is cleared on the field itself, and the message names it by its title.
        if (P.FieldById("type").ItemIndex > 1 && Trim(VarToStr(HostField.Value)).empty()) {
            HostField.Valid = false;
            Sender.ShowEmptyField(HostField.Title);
        }
    };
    // The order matters: the host takes the values first, because SaveConnection and SaveSmtp have
    // no parameters and write what the host holds by then. The restart question comes last, when
    // everything has been handed over for saving.
    Edit.OnSetValues = [&](TStXmlEdit&, TEditParams& P) {
        TCoreSetupValues V = Before;
        V.GrayedInactive = VarToBool(P.FieldById("gray").Value);
        V.FontName = Text(P, "fontname");
        V.FontSize = VarToInt(P.FieldById("fontsize").Value);
        // The clamp keeps the cast within the three types: an index of -1, with nothing selected,
        // becomes 0, the automatic connection.
        V.ConnectionType = static_cast<TConnectType>(std::clamp(P.FieldById("type").ItemIndex, 0, 2));
        V.Proxy.Host = Text(P, "host");
        V.Proxy.UserName = Text(P, "user");
        V.Proxy.Password = Text(P, "pwd");
        V.Proxy.Port = VarToInt(P.FieldById("port").Value);
        V.Proxy.Bypass = Text(P, "bypass");
        V.Proxy.NoCache = VarToBool(P.FieldById("nocache").Value);
        V.SmtpEmail = Text(P, "email");
        V.SmtpHost = Text(P, "shost");
        V.SmtpUserName = Text(P, "suser");
        V.SmtpPassword = Text(P, "spwd");
        V.SmtpPort = VarToInt(P.FieldById("sport").Value);
        Host->SetValues(V);
        // The settings object lives only inside this block, so it is destroyed before the two save
        // calls below run.
        if (auto Ini = Host->OpenUserSettings()) {
            Ini->WriteBool("Layout", "GrayedInactive", V.GrayedInactive);
            Ini->WriteString("Layout", "FontName", V.FontName);
            Ini->WriteInteger("Layout", "FontSize", V.FontSize);
        }
        Host->SaveConnection();
        Host->SaveSmtp();
        // Compares the fields with their old values, so confirming without a layout change asks
        // nothing. Changes to the connection or mail fields alone do not lead to the restart
        // question.
        const bool LayoutChanged = !VarSame(P.FieldById("gray").Value, P.FieldById("gray").OldValue)
            || !VarSame(P.FieldById("fontname").Value, P.FieldById("fontname").OldValue)
            || !VarSame(P.FieldById("fontsize").Value, P.FieldById("fontsize").OldValue);
        if (LayoutChanged && ConfirmMessage(DialogCore::Translate("restartapp")))
            Host->Restart();
    };
    Edit.Execute(emNone);
}
