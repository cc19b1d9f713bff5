// Sends one short text message to one phone number through the gateway definitions of a folder:
// by the gateway's web form, or by e-mail when asked and the gateway takes it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base/StringList.h"
#include "engine/StWebFormDef.h"

class TStDefinitionFile;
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

    // Lists the definitions and reloads the prefix table.
    void Refresh() override;
    // 0 sent, 1 error, 2 wait (SmsTimeOut seconds).
    int Send();
    // The placeholders of a field template replaced by this send's values; the definition is read
    // as its file is at the time.
    std::string ExpandValue(const std::string& Template) override;

    // The first definition, in DefFiles order, whose "Prefixes" list holds P; empty when none. The
    // files are looked at as they are now.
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
    // The definition as the last look at its file found it (empty when the file is gone). A holder
    // keeps it alive even when a later look finds the file gone and opens it anew.
    std::shared_ptr<TStDefinitionFile> OpenDefinition(const std::string& File) const;
    void LoadPrefixes();
    std::string DefinitionValue(
        const std::string& P, const std::string& Section, const std::string& Key) const;
    std::string MessageLines() const;
    int SendWeb();
    int SendMail();

    TStringList FPrefixes;
    TStringList FPrefixLengths;
    TStringList FPrefixFiles;
    std::string MessageText;
    int FCharCount = 0;
    int FCharLeft = 0;
    int FMessagesCount = 0;
    TStringList FParts;
    // Definitions stay open between sends. Every search for a prefix looks at the files again and
    // reloads a changed one, so an edit takes effect at the next search, also in the middle of a
    // send, while an unchanged file is not parsed again.
    mutable std::map<std::string, std::shared_ptr<TStDefinitionFile>> Opened;
};
