/*
 * Maps the sections and keys of a settings text to the members of a definition and back. Load and
 * Save deal with the file's bytes, while ReadFrom and WriteTo do the mapping and must agree on
 * each section and key, or a value is lost between a save and the next load. Prefix and field rows
 * differ from the plain settings in that their keys are data themselves, so they are listed first
 * and then read one by one.
 */
#include "engine/StGatewayDefinition.h"

#include <algorithm>

#include "base/AtomicWrite.h"
#include "base/FileUtils.h"
#include "base/StIniFiles.h"
#include "base/StringList.h"
#include "base/SysUtils.h"

namespace {

// The lines the editor's box shows once every "|" is a line break: a final break adds no line.
std::vector<std::string> SuccessLines(std::string text)
{
    // For example, "Sent|Thanks|" gives the two lines "Sent" and "Thanks".
    std::replace(text.begin(), text.end(), '|', '\n');
    return TStringList(text).Lines();
}

// Rows are compared in order by the definition's operator==, so sorting keeps the order of keys in
// a file from making two equal definitions differ.
TStringList SortedKeys(TStMemIniFile& ini, const char* section)
{
    TStringList keys;
    ini.ReadSection(section, keys);
    keys.Sort();
    return keys;
}

} // namespace

// Text that is not a number counts as 0, the same as a row that accepts any length.
int TStPrefixRow::LengthValue() const { return StrToIntDef(Trim(Length), 0); }

bool TStGatewayDefinition::Load(const std::string& path)
{
    // Read once and parsed in memory: a file-bound store would look at the file at every read.
    std::string content;
    const bool read = ReadFileBytes(path, content);
    TStMemIniFile ini(path);
    ini.SetText(content);
    // Runs even after a failed read, so that values from an earlier Load do not survive.
    ReadFrom(ini);
    return read;
}

// Assigning a fresh definition first matters for the rows: they are appended below and would
// otherwise pile up on a second read.
void TStGatewayDefinition::ReadFrom(TStMemIniFile& ini)
{
    *this = TStGatewayDefinition();
    Title = ini.ReadString("Main", "Title");
    Date = ini.ReadString("Main", "Date");
    Author = ini.ReadString("Main", "Author");
    Email = ini.ReadString("Main", "Email");
    UniqueName = ini.ReadString("Main", "UniqueName");
    GateURL = ini.ReadString("Main", "GateURL");
    FormIndex = ini.ReadInteger("Main", "FormIndex", 0);
    PostParams = ini.ReadString("Main", "PostParams");
    Repeat = ini.ReadInteger("Main", "Repeat", 0);
    MaxLength = ini.ReadInteger("Main", "MaxLength", 0);
    MessageLength = ini.ReadInteger("Main", "MessageLength", 0);
    EmailFormat = ini.ReadString("Email", "Format");
    EmailMessageLength = ini.ReadInteger("Email", "MessageLength", 0);
    AutoReplyMail = ini.ReadBool("Capabilities", "AutoReplyMail", false);
    ConfirmMail = ini.ReadBool("Capabilities", "ConfirmMail", false);
    MessageType = ini.ReadBool("Capabilities", "MessageType", false);
    SubstNormal = ini.ReadString("Substs", "Normal");
    SubstDisplay = ini.ReadString("Substs", "Display");
    SentOk = SuccessLines(ini.ReadString("Messages", "SentOk"));
    Timeout = ini.ReadString("Messages", "Timeout");

    const TStringList prefixes = SortedKeys(ini, "Prefixes");
    Prefixes.reserve(static_cast<std::size_t>(prefixes.Count()));
    // The keys of "Prefixes" alone decide which rows exist; an entry found just in
    // "PrefixesSubsts" is not picked up.
    for (const std::string& prefix : prefixes)
        Prefixes.push_back(
            { prefix, ini.ReadString("Prefixes", prefix, "0"), ini.ReadString("PrefixesSubsts", prefix) });

    const TStringList fields = SortedKeys(ini, "Fields");
    Fields.reserve(static_cast<std::size_t>(fields.Count()));
    for (const std::string& key : fields) {
        TStFieldRow row;
        row.Template = ini.ReadString("Fields", key, "0");
        // The "@" marks a position: key "@3" gives kind fkIndex with Index "3" and an empty Name.
        // Index stays text, so WriteTo can rebuild the key by putting the "@" back.
        if (key.starts_with('@')) {
            row.Kind = TStFieldKind::fkIndex;
            row.Index = key.substr(1);
        } else {
            row.Name = key;
        }
        Fields.push_back(std::move(row));
    }
}

std::string TStGatewayDefinition::SentOkText() const
{
    std::string text;
    for (std::size_t i = 0; i < SentOk.size(); ++i) {
        if (SentOk[i].empty())
            continue;
        // Tests the line's position, not whether text has content, and this is what keeps a
        // leading "|". The lines "", "A", "", "B" give "|A|B": the first is skipped, "A" at
        // position 1 still gets its separator, and the inner empty line vanishes.
        if (i > 0)
            text += '|';
        text += SentOk[i];
    }
    return text;
}

void TStGatewayDefinition::WriteTo(TStMemIniFile& ini) const
{
    ini.WriteString("Main", "Title", Title);
    ini.WriteString("Main", "Date", Date);
    ini.WriteString("Main", "Author", Author);
    ini.WriteString("Main", "Email", Email);
    ini.WriteString("Main", "GateURL", GateURL);
    ini.WriteInteger("Main", "MaxLength", MaxLength);
    ini.WriteInteger("Main", "MessageLength", MessageLength);
    ini.WriteString("Main", "UniqueName", UniqueName);
    ini.WriteInteger("Main", "FormIndex", FormIndex);
    ini.WriteInteger("Main", "Repeat", Repeat);
    ini.WriteString("Main", "PostParams", PostParams);

    ini.WriteString("Email", "Format", EmailFormat);
    ini.WriteInteger("Email", "MessageLength", EmailMessageLength);

    ini.WriteBool("Capabilities", "AutoReplyMail", AutoReplyMail);
    ini.WriteBool("Capabilities", "ConfirmMail", ConfirmMail);
    ini.WriteBool("Capabilities", "MessageType", MessageType);

    ini.WriteString("Substs", "Normal", SubstNormal);
    ini.WriteString("Substs", "Display", SubstDisplay);

    ini.WriteString("Messages", "Timeout", Timeout);
    ini.WriteString("Messages", "SentOk", SentOkText());

    // Written even when the length is "0", because the key itself is what brings the row back on
    // reading.
    for (const TStPrefixRow& row : Prefixes)
        ini.WriteString("Prefixes", row.Prefix, row.Length);
    for (const TStPrefixRow& row : Prefixes)
        if (!row.Substitution.empty())
            ini.WriteString("PrefixesSubsts", row.Prefix, row.Substitution);

    // The row's kind picks the key: Index "3" is stored under "@3", and a Name left in such a row
    // is ignored.
    for (const TStFieldRow& row : Fields)
        if (!row.Template.empty())
            ini.WriteString(
                "Fields", row.Kind == TStFieldKind::fkIndex ? "@" + row.Index : row.Name, row.Template);
}

bool TStGatewayDefinition::Save(const std::string& path) const
{
    // Built in memory and written once, so the file is replaced whole or not at all.
    TStMemIniFile ini;
    ini.SortOnSave = true;
    WriteTo(ini);
    return WriteFileAtomic(path, ini.SaveText());
}
