// A gateway definition (.def) as one value: its settings, prefix rows and field rows, read and
// written the way the editor does. The file is a plain settings text (base/StIniFiles.h).
#pragma once

#include <string>
#include <vector>

class TStMemIniFile;

struct TStPrefixRow {
    std::string Prefix;
    // Required length of the number after the prefix, as written; "0" accepts any number.
    std::string Length = "0";
    // What "<prefix>" becomes for this prefix; empty: the prefix itself.
    std::string Substitution;

    int LengthValue() const;
    bool operator==(const TStPrefixRow&) const = default;
};

// A field row addresses a form field by its name or by its position among the form's fields.
enum class TStFieldKind { fkField, fkIndex };

struct TStFieldRow {
    std::string Name;
    // Position of the field, for rows of kind fkIndex; a row of kind fkField does not keep it.
    std::string Index;
    TStFieldKind Kind = TStFieldKind::fkField;
    // Value template; a row with an empty template is not saved.
    std::string Template;

    bool operator==(const TStFieldRow&) const = default;
};

class TStGatewayDefinition {
public:
    // "Main"
    std::string Title;
    std::string Date;
    std::string Author;
    std::string Email;
    std::string UniqueName;
    std::string GateURL;
    int FormIndex = 0;
    std::string PostParams;
    int Repeat = 0;
    int MaxLength = 0;
    int MessageLength = 0;
    // "Email"
    std::string EmailFormat;
    int EmailMessageLength = 0;
    // "Capabilities"
    bool AutoReplyMail = false;
    bool ConfirmMail = false;
    bool MessageType = false;
    // "Substs"
    std::string SubstNormal;
    std::string SubstDisplay;
    // "Messages": the success texts one per line, as the editor shows them, and the wait text.
    std::vector<std::string> SentOk;
    std::string Timeout;

    std::vector<TStPrefixRow> Prefixes;
    std::vector<TStFieldRow> Fields;

    // Replaces everything with the content of the file; a file that cannot be read leaves the
    // defaults and gives false. A protected file raises EStBadPassword.
    bool Load(const std::string& path);
    // Writes the whole definition, sorted, as one atomic replacement of the file; false when it
    // could not be written (the old file then stays as it was).
    [[nodiscard]] bool Save(const std::string& path) const;

    void ReadFrom(TStMemIniFile& ini);
    void WriteTo(TStMemIniFile& ini) const;

    // "SentOk" as stored: the non-empty lines joined by "|", with a leading "|" when the first
    // line is empty.
    std::string SentOkText() const;

    bool operator==(const TStGatewayDefinition&) const = default;
};
