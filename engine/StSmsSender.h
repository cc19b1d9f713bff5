// Sends one short text message to one phone number through the gateway definitions of a folder:
// by the gateway's web form, or by e-mail when asked and the gateway takes it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/StringList.h"
#include "engine/StWebFormDef.h"

class TStDefinitionFile;
class TStFolderWatch;
class TStSmsSender;

enum TOption { soStripDiacritic };
using TOptions = std::set<TOption>;

enum class TSmsType { normal, display };

// Raised at the start of every send; what the handler returns is not used.
using TGetNameEvent = std::function<void(TStSmsSender& Sender, const std::string& Prefix,
    const std::string& Number, std::string& Name, std::string& Group)>;

class TStSmsSender : public TStWebFormDef {
public:
    TStSmsSender();
    ~TStSmsSender() override;

    // Result codes of Send.
    static constexpr int srSent = 0;
    static constexpr int srError = 1;
    static constexpr int srWait = 2;

    std::string Prefix;
    std::string Number;
    TStringList Message;
    std::string Email;
    std::string OwnState;
    std::string OwnPrefix;
    std::string OwnNumber;
    TOptions Options;
    TSmsType SmsType = TSmsType::normal;
    bool SendAsMail = false;
    std::string FromMail;
    // The SMTP login of the mail path, a pair of its own: UserName and Password are the web
    // server's and never reach the mail server, nor these a web server.
    std::string MailUserName;
    std::string MailPassword;
    // The sender address of the e-mails when FromMail is not a valid address.
    std::string DefaultFromMail = "sms@quillworks.example";
    // Seconds to wait, read from the answer of the last send that returned srWait.
    int SmsTimeOut = 0;
    // When set, every answer page of a web send is appended here.
    std::string ResponseFile;
    TGetNameEvent OnGetName;

    // Every prefix of every definition, with parallel lists of its length text as read and the
    // definition that lists it.
    const TStringList& Prefixes() const { return FPrefixes; }
    const TStringList& PrefixLengths() const { return FPrefixLengths; }
    const TStringList& PrefixFiles() const { return FPrefixFiles; }

    // Lists the definitions and reloads the prefix table. A definition that cannot be read (a
    // protected one) lists no prefixes and is reported through OnWarning; the others serve.
    void Refresh() override;
    // 0 sent, 1 error, 2 wait (SmsTimeOut seconds).
    int Send();
    // The placeholders of a field template replaced by this send's values; the definition is read
    // as its file is at the time.
    std::string ExpandValue(const std::string& Template) override;

    // The first definition, in DefFiles order, whose "Prefixes" list holds P; empty when none.
    // Definitions that cannot be read are passed over. The files are looked at as they are now:
    // those the folder's watch reports changed (all of them when there is no watch).
    std::string FindDefinition(const std::string& P) const;
    int NumberLength(const std::string& P) const;
    bool NumberValid(const std::string& P, const std::string& N) const;
    // Consecutive pieces of PartLength - Reserve characters, the last holding the rest; the whole
    // text as one part when that length is not positive; no parts for an empty text.
    static TStringList SplitText(const std::string& Text, int PartLength, int Reserve);

    // The divided text of the last send.
    const TStringList& Parts() const { return FParts; }
    int MessagesCount() const { return FMessagesCount; }
    int CharCount() const { return FCharCount; }
    int CharLeft() const { return FCharLeft; }

private:
    struct TDefinitionEntry {
        // The definition as the last look at its file found it (empty when the file is gone). A
        // holder keeps it alive even when a later look finds the file gone and opens it anew.
        std::shared_ptr<TStDefinitionFile> File;
        // AnsiFoldCase of the keys of its "Prefixes" section, as the last look found them.
        std::vector<std::string> Keys;
        // Why the last look could not read it; empty when it could.
        std::string Problem;
        // A symbolic link: an edit of its target does not show in the folder's watch.
        bool Linked = false;
    };

    // Looks at the file of Entries[Index] and files its prefixes anew; Changed: read it again
    // whatever its time stamp says.
    void LookAt(int Index, bool Changed) const;
    // Looks at the files that may have changed since the last look.
    void LookAtChanged() const;
    // The entry of a file of DefFiles, or null.
    const TDefinitionEntry* EntryOf(const std::string& File) const;
    void LoadPrefixes();
    std::string DefinitionValue(
        const std::string& P, const std::string& Section, const std::string& Key) const;
    std::string MessageLines() const;
    int SendWeb();
    int SendMail();
    void ReadRequestLists(TStringList& UserAgents, TStringList& Accept) override;
    void RecheckDefinition(TStDefinitionFile& Definition) override;

    TStringList FPrefixes;
    TStringList FPrefixLengths;
    TStringList FPrefixFiles;
    // AnsiFoldCase of a prefix -> its first position in FPrefixes.
    std::unordered_map<std::string, int> PrefixPositions;
    std::string MessageText;
    int FCharCount = 0;
    int FCharLeft = 0;
    int FMessagesCount = 0;
    TStringList FParts;
    // Definitions stay open between sends, one entry per file of DefFiles. Every search for a
    // prefix looks again at the files the watch reports changed and reloads them, so an edit takes
    // effect at the next search, also in the middle of a send, while the other files cost nothing.
    mutable std::vector<TDefinitionEntry> Entries;
    std::unordered_map<std::string, int> EntryByPath;
    std::unordered_map<std::string, int> EntryByName;
    // The entries that are symbolic links, looked at by every search.
    std::vector<int> LinkedEntries;
    // AnsiFoldCase of a prefix -> the entries that list it, in DefFiles order.
    mutable std::unordered_map<std::string, std::set<int>> PrefixOwners;
    mutable std::unique_ptr<TStFolderWatch> Watch;
    // DefsFolder() as the watch was started.
    std::string WatchedFolder;
    // The entry whose definition the web send in progress sends; -1 when none.
    int SendingEntry = -1;
    // The folder's agent and accept lines as last read; current while the watch has reported no
    // change of their files.
    TStringList FolderAgents;
    TStringList FolderAccept;
    mutable bool FolderListsCurrent = false;
};
