#include "engine/StSmsSender.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "base/CodePage.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/SysUtils.h"
#include "engine/CharFinder.h"
#include "engine/StDefinitionFile.h"
#include "engine/StFolderWatch.h"
#include "net/StProcThread.h"
#include "net/StSmtp.h"
#include "net/StWebUtils.h"

namespace {

// The largest "MaxLength" and "MessageLength" taken from a definition, and the longest text
// counted: every count made with them fits an int.
constexpr int kMaxDefinitionLength = 1000000;
constexpr std::size_t kMaxMessageLength = INT_MAX - 1;

// Replaces every occurrence, making the replacement only when there is one to replace.
template <typename Make> void ReplaceWith(std::string& Text, std::string_view Placeholder, Make&& MakeValue)
{
    if (Text.find(Placeholder) != std::string::npos)
        Text = ReplaceAll(Text, Placeholder, MakeValue());
}

void Replace(std::string& Text, std::string_view Placeholder, const std::string& Value)
{
    ReplaceWith(Text, Placeholder, [&] { return Value; });
}

void Replace(std::string& Text, std::string_view Placeholder, int Value)
{
    ReplaceWith(Text, Placeholder, [&] { return IntToStr(Value); });
}

// The code page's upper-case mapping as a table the search loop can inline.
const std::array<unsigned char, 256> kUpperTable = [] {
    std::array<unsigned char, 256> table {};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(i)));
    return table;
}();

inline unsigned char Upper(char c) { return kUpperTable[static_cast<unsigned char>(c)]; }

// AnsiFindText(Text, SubStr) for a long answer page: the places where the first character can
// match (every byte with its upper-case form) are found sixteen bytes at a time, and a place is
// compared whole only when its last character matches too.
std::size_t FindAnswerText(std::string_view Text, std::string_view SubStr)
{
    if (SubStr.empty() || Text.size() < SubStr.size())
        return AnsiFindText(Text, SubStr);
    const unsigned char first = Upper(SubStr.front());
    const unsigned char lastChar = Upper(SubStr.back());
    const std::size_t tail = SubStr.size() - 1;
    std::string firstChars;
    for (std::size_t byte = 0; byte < kUpperTable.size(); ++byte)
        if (kUpperTable[byte] == first)
            firstChars += static_cast<char>(byte);
    const TCharFinder candidates(firstChars);
    const char* const last = Text.data() + (Text.size() - SubStr.size()) + 1;
    const char* const end = Text.data() + Text.size();
    for (const char* at = candidates.Find(Text.data(), last, end); at < last;
         at = candidates.Find(at + 1, last, end)) {
        if (Upper(at[tail]) != lastChar)
            continue;
        std::size_t k = 1;
        while (k < tail && Upper(at[k]) == Upper(SubStr[k]))
            ++k;
        if (k >= tail)
            return static_cast<std::size_t>(at - Text.data());
    }
    return std::string_view::npos;
}

// The files of the folder beside the definitions that every web send reads.
constexpr std::string_view kAgentsFile = "agents.dat";
constexpr std::string_view kAcceptFile = "accept.dat";

// A file that is there and no link, or not there at all: the folder's watch reports its edits.
bool WatchShowsEdits(const std::string& File)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(File, error).type();
    return type == std::filesystem::file_type::not_found
        || (!error && type != std::filesystem::file_type::symlink);
}

std::string SubjectOf(int Part, int Count)
{
    char subject[32];
    std::snprintf(subject, sizeof subject, "(%d/%d)", Part, Count);
    return subject;
}

} // namespace

TStSmsSender::TStSmsSender() = default;
TStSmsSender::~TStSmsSender() = default;

void TStSmsSender::LookAt(int Index, bool Changed) const
{
    TDefinitionEntry& entry = Entries[static_cast<std::size_t>(Index)];
    const std::string& file = FDefFiles[Index];
    std::vector<std::string> keys;
    std::string problem;
    try {
        // A file the watch reports changed is read again even when its time and size look the
        // same, as after two writes within one tick of the file system's clock.
        if (Changed)
            entry.File = std::make_shared<TStDefinitionFile>(file);
        entry.File->Recheck();
        entry.File->EnsureLoaded();
        // A file-bound store keeps the text it loaded last when its file goes away; a deleted
        // definition must read as empty.
        if (entry.File->Missing())
            entry.File = std::make_shared<TStDefinitionFile>(file);
        TStringList list;
        entry.File->ReadSection("Prefixes", list);
        for (const std::string& key : list)
            keys.push_back(AnsiFoldCase(key));
    } catch (const std::exception& error) {
        problem = error.what();
        keys.clear();
    }
    if (!problem.empty() && problem != entry.Problem)
        Warn("The definition " + file + " is skipped: " + problem);
    entry.Problem = problem;
    if (keys == entry.Keys)
        return;
    for (const std::string& key : entry.Keys)
        PrefixOwners[key].erase(Index);
    for (const std::string& key : keys)
        PrefixOwners[key].insert(Index);
    entry.Keys = std::move(keys);
}

void TStSmsSender::LookAtChanged() const
{
    const int count = static_cast<int>(Entries.size());
    TStFolderWatch::TChanges changes;
    if (Watch && Watch->Watching())
        changes = Watch->Take();
    if (!Watch || !Watch->Watching() || changes.All) {
        FolderListsCurrent = false;
        for (int i = 0; i < count; ++i)
            LookAt(i, changes.All);
        return;
    }
    std::set<int> changed;
    for (const std::string& name : changes.Names) {
        if (name == kAgentsFile || name == kAcceptFile)
            FolderListsCurrent = false;
        else if (const auto it = EntryByName.find(name); it != EntryByName.end())
            changed.insert(it->second);
    }
    for (const int index : changed)
        LookAt(index, true);
    for (const int i : LinkedEntries)
        if (!changed.count(i))
            LookAt(i, false);
}

const TStSmsSender::TDefinitionEntry* TStSmsSender::EntryOf(const std::string& File) const
{
    const auto it = EntryByPath.find(File);
    return it == EntryByPath.end() ? nullptr : &Entries[static_cast<std::size_t>(it->second)];
}

void TStSmsSender::ReadRequestLists(TStringList& UserAgents, TStringList& Accept)
{
    LookAtChanged();
    const std::string folder = DefsFolder();
    // A folder other than the watched one is read every time.
    if (!Watch || !Watch->Watching() || folder != WatchedFolder) {
        TStWebFormDef::ReadRequestLists(UserAgents, Accept);
        return;
    }
    if (!FolderListsCurrent) {
        FolderAgents.Clear();
        FolderAccept.Clear();
        TStWebFormDef::ReadRequestLists(FolderAgents, FolderAccept);
        // An edit behind a link does not show in the watch: such lists are read every time.
        FolderListsCurrent = WatchShowsEdits(folder + std::string(kAgentsFile))
            && WatchShowsEdits(folder + std::string(kAcceptFile));
    }
    UserAgents = FolderAgents;
    Accept = FolderAccept;
}

void TStSmsSender::RecheckDefinition(TStDefinitionFile& Definition)
{
    // After a look at the changed files (and the links) the entry's definition is current: one
    // still the entry's needs no look of its own.
    if (SendingEntry >= 0 && Watch && Watch->Watching()) {
        LookAtChanged();
        if (static_cast<std::size_t>(SendingEntry) < Entries.size()
            && Entries[static_cast<std::size_t>(SendingEntry)].File.get() == &Definition)
            return;
    }
    Definition.Recheck();
}

void TStSmsSender::Refresh()
{
    // Watching starts before the files are read, so that no edit slips in between.
    Watch = std::make_unique<TStFolderWatch>(DefsDir);
    WatchedFolder = DefsFolder();
    FolderListsCurrent = false;
    TStWebFormDef::Refresh();
    Entries.clear();
    EntryByPath.clear();
    EntryByName.clear();
    PrefixOwners.clear();
    LinkedEntries.clear();
    const std::size_t folder = DefsFolder().size();
    for (int i = 0; i < FDefFiles.Count(); ++i) {
        const std::string& file = FDefFiles[i];
        std::error_code error;
        Entries.push_back(
            { std::make_shared<TStDefinitionFile>(file), {}, {}, std::filesystem::is_symlink(file, error) });
        EntryByPath.emplace(file, i);
        EntryByName.emplace(file.substr(folder), i);
        if (Entries.back().Linked)
            LinkedEntries.push_back(i);
        LookAt(i, false);
    }
    LoadPrefixes();
}

void TStSmsSender::LoadPrefixes()
{
    FPrefixes.Clear();
    FPrefixLengths.Clear();
    FPrefixFiles.Clear();
    PrefixPositions.clear();
    TStringList keys;
    for (int i = 0; i < FDefFiles.Count(); ++i) {
        const TDefinitionEntry& entry = Entries[static_cast<std::size_t>(i)];
        if (!entry.Problem.empty())
            continue;
        entry.File->ReadSection("Prefixes", keys);
        for (const std::string& key : keys) {
            PrefixPositions.emplace(AnsiFoldCase(key), FPrefixes.Count());
            FPrefixes.Add(key);
            FPrefixLengths.Add(entry.File->ReadString("Prefixes", key, "0"));
            FPrefixFiles.Add(FDefFiles[i]);
        }
    }
}

std::string TStSmsSender::FindDefinition(const std::string& P) const
{
    LookAtChanged();
    const auto owners = PrefixOwners.find(AnsiFoldCase(P));
    if (owners == PrefixOwners.end() || owners->second.empty())
        return {};
    return FDefFiles[*owners->second.begin()];
}

std::string TStSmsSender::DefinitionValue(
    const std::string& P, const std::string& Section, const std::string& Key) const
{
    const TDefinitionEntry* entry = EntryOf(FindDefinition(P));
    return entry ? entry->File->ReadString(Section, Key, "") : std::string();
}

int TStSmsSender::NumberLength(const std::string& P) const
{
    const auto at = PrefixPositions.find(AnsiFoldCase(P));
    return at == PrefixPositions.end() ? 0 : StrToIntDef(FPrefixLengths[at->second], 0);
}

bool TStSmsSender::NumberValid(const std::string& P, const std::string& N) const
{
    const int length = NumberLength(P);
    return length == static_cast<int>(N.size()) || (length == 0 && !N.empty());
}

TStringList TStSmsSender::SplitText(const std::string& Text, int PartLength, int Reserve)
{
    TStringList parts;
    if (Text.empty())
        return parts;
    // Both come from a definition: the difference is taken without overflow.
    const long long length = static_cast<long long>(PartLength) - Reserve;
    if (length <= 0) {
        parts.Add(Text);
        return parts;
    }
    for (std::size_t at = 0; at < Text.size(); at += static_cast<std::size_t>(length))
        parts.Add(Text.substr(at, static_cast<std::size_t>(length)));
    return parts;
}

std::string TStSmsSender::MessageLines() const
{
    const std::string text = Message.Text();
    return Options.count(soStripDiacritic) ? StripDiacritics(text) : text;
}

int TStSmsSender::Send()
{
    if (OnGetName) {
        std::string name;
        std::string group;
        OnGetName(*this, Prefix, Number, name, group);
    }
    if (SendAsMail && !DefinitionValue(Prefix, "Email", "Format").empty())
        return SendMail();
    return SendWeb();
}

int TStSmsSender::SendWeb()
{
    const std::string text = MessageLines();
    if (!NumberValid(Prefix, Number) || text.empty())
        return srError;
    MessageText = TrimTrailingLineBreak(text);
    // The form page is fetched soon: the worker wakes while the definition is read.
    ExpectThreadWork();

    const TDefinitionEntry* entry = EntryOf(FindDefinition(Prefix));
    // Without a definition for the prefix the send goes through an empty one.
    const std::shared_ptr<TStDefinitionFile> definition
        = entry ? entry->File : std::make_shared<TStDefinitionFile>(std::string());
    // Lengths beyond any gateway's are cut to that range before they are counted with.
    const int maxLength
        = std::clamp(definition->ReadInteger("Main", "MaxLength", 0), 0, kMaxDefinitionLength);
    const int partLength
        = std::clamp(definition->ReadInteger("Main", "MessageLength", 0), 0, kMaxDefinitionLength);
    const std::string sentOk = definition->ReadString("Messages", "SentOk", "");
    const std::string timeoutText = definition->ReadString("Messages", "Timeout", "");
    TStringList successes;
    SplitList(sentOk, '|', successes, '\0', '\0');

    FCharCount = static_cast<int>(std::min<std::size_t>(MessageText.size(), kMaxMessageLength));
    FCharLeft = maxLength - FCharCount;
    if (partLength != 0) {
        FMessagesCount = FCharCount / partLength + 1;
        FParts = SplitText(MessageText, partLength, 0);
    } else {
        FMessagesCount = 0;
        FParts.Clear();
    }

    // Ends with the send, also when it raises.
    struct TSendingScope {
        int& Entry;
        ~TSendingScope() { Entry = -1; }
    } sending { SendingEntry };
    SendingEntry = entry ? static_cast<int>(entry - Entries.data()) : -1;
    try {
        const std::string answer = SendOpenDefinition(*definition);
        // The outcome comes from the answer: a response file that cannot be written is reported,
        // since a caller that took the send for failed would send the message again.
        if (!ResponseFile.empty()) {
            try {
                AppendTextToFile(ResponseFile, answer);
            } catch (const std::exception& error) {
                Warn(error.what());
            }
        }
        for (const std::string& success : successes)
            if (!success.empty() && FindAnswerText(answer, success) != std::string::npos)
                return srSent;
        if (timeoutText.empty())
            return srError;
        const std::size_t at = FindAnswerText(answer, timeoutText);
        if (at == std::string::npos)
            return srError;
        std::string seconds;
        for (std::size_t i = at + timeoutText.size(); i < answer.size(); ++i) {
            const char c = answer[i];
            if (c != ' ' && (c < '0' || c > '9'))
                break;
            seconds += c;
        }
        SmsTimeOut = StrToIntDef(Trim(seconds), 10);
        return srWait;
    } catch (...) {
        return srError;
    }
}

int TStSmsSender::SendMail()
{
    int result = srSent;
    try {
        const std::string text = MessageLines();
        // As on the web path nothing goes out for an empty text or a number of the wrong length;
        // the number becomes part of the address, so anything but digits is refused.
        if (text.empty() || !NumberValid(Prefix, Number)
            || Number.find_first_not_of("0123456789") != std::string::npos)
            return srError;
        const std::string from = IsEmailAddress(FromMail) ? FromMail : DefaultFromMail;
        TStSmtp smtp;
        smtp.Host = Host;
        smtp.UserName = MailUserName;
        smtp.Password = MailPassword;
        // The mail sender keeps its own port unless this component names one.
        if (Port > 0)
            smtp.Port = Port;
        std::string address = DefinitionValue(Prefix, "Email", "Format");
        address = ReplaceAll(address, "<prefix>", Prefix);
        address = ReplaceAll(address, "<number>", Number);
        const int partLength = StrToIntDef(DefinitionValue(Prefix, "Email", "MessageLength"), 0);
        std::vector<TSmtpMessage> mails;
        if (partLength < 1) {
            mails.push_back({ SubjectOf(1, 1), from, address, text, "" });
        } else {
            FParts = SplitText(text, partLength, static_cast<int>(address.size()));
            for (int i = 0; i < FParts.Count(); ++i)
                mails.push_back({ SubjectOf(i + 1, FParts.Count()), from, address, FParts[i], "" });
        }
        // One wait for all parts, over one connection.
        for (const bool accepted : smtp.QuickSendAll(mails))
            if (!accepted)
                result = srError;
    } catch (...) {
        return srError;
    }
    return result;
}

std::string TStSmsSender::ExpandValue(const std::string& Template)
{
    std::string value = Template;
    ReplaceWith(value, "<prefix>", [this] {
        const std::string subst = DefinitionValue(Prefix, "PrefixesSubsts", Prefix);
        return subst.empty() ? Prefix : subst;
    });
    Replace(value, "<number>", Number);
    Replace(value, "<email>", Email);
    ReplaceWith(value, "<type>", [this] {
        return DefinitionValue(Prefix, "Substs", SmsType == TSmsType::display ? "Display" : "Normal");
    });
    Replace(value, "<message>", MessageText);
    Replace(value, "<charcount>", FCharCount);
    Replace(value, "<charleft>", FCharLeft);
    Replace(value, "<messagescount>", FMessagesCount);
    Replace(value, "<myprefix_state>", OwnState);
    Replace(value, "<myprefix>", OwnPrefix);
    ReplaceWith(value, "<myprefix_nozero>",
        [this] { return OwnPrefix.starts_with('0') ? OwnPrefix.substr(1) : OwnPrefix; });
    Replace(value, "<mynumber>", OwnNumber);
    for (int i = 0; i < 10 && value.find("<messages[") != std::string::npos; ++i) {
        const std::string placeholder = "<messages[" + IntToStr(i) + "]>";
        ReplaceWith(value, placeholder, [&] { return i < FParts.Count() ? FParts[i] : std::string(); });
    }
    return value;
}
