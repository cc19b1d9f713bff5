// Settings texts: sections of name=value lines, kept in memory (TStMemIniFile) or bound to a
// file that is reloaded when it changed on disk and rewritten after every change (TStIniFile).
// Texts are Windows-1250 bytes; lines are written with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/AtomicWrite.h"
#include "base/StringList.h"

// A protected text that the given password (or none) cannot open.
class EStBadPassword : public std::runtime_error {
public:
    explicit EStBadPassword(const std::string& fileName);
};

// A section or key name that would not read back as written: refused by the writes, which then
// change nothing.
class EStBadName : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Put in front of a protected text before scrambling, so a wrong password is recognised.
inline constexpr std::string_view PasswordCheck = "FsIn1";

// First characters of a protected text; the scrambled content follows as hexadecimal digits.
inline constexpr std::string_view ProtectedHeader = "[StIniFile1.1]";

// A keyed rotation of every byte, reversible with the same key. hexForm: the scrambled side is
// written (encrypt) or read (decrypt) as two upper-case hexadecimal digits per byte. An empty
// text or key gives the empty text.
std::string ScrambleText(std::string_view text, std::string_view key, bool encrypt, bool hexForm);

class TStMemIniFile {
public:
    TStMemIniFile();
    // For a text the caller read from fileName; the name is only used in EStBadPassword.
    explicit TStMemIniFile(std::string fileName);
    virtual ~TStMemIniFile();
    TStMemIniFile(const TStMemIniFile&) = delete;
    TStMemIniFile& operator=(const TStMemIniFile&) = delete;

    // Sort sections and their lines case-insensitively when the text is written.
    bool SortOnSave = false;
    // Empty: a plain text. Set it before the first access.
    std::string Password;

    // The raw text the sections are built from; replacing it marks the store not loaded.
    const TStringList& Lines() const { return RawLines; }
    void SetLines(const TStringList& lines);
    void SetText(std::string_view text);
    bool Loaded() const { return IsLoaded; }

    // Section and key names match by one rule, AnsiFoldCase (Windows-1250 letters fold too); the
    // first match wins. Values come back trimmed.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {});
    int ReadInteger(std::string_view section, std::string_view key, int fallback);
    // Empty gives fallback, "1" true, anything else false.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback);
    // "," and "." both read as the decimal point and spaces are ignored; a text that is no number
    // is read as a date-time "YYYY-MM-DD[ HH:MM[:SS]]" in days since 1899-12-30.
    double ReadFloat(std::string_view section, std::string_view key, double fallback);

    // The key is trimmed and the first line of that name (case-insensitive, Windows-1250 aware)
    // is replaced, else a line is appended. An empty value is stored as a single space, so the
    // key stays and reads back empty. Line breaks in names and values become spaces.
    // Throws EStBadName, changing nothing, for names a reload would read otherwise: an empty
    // section name, a section line that starts like the protected header, a key holding "=", and
    // a key starting with "[" whose line would end in "]" (it would read back as a section).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteFloat(std::string_view section, std::string_view key, double value);

    // The trimmed names of the section's lines, empty names skipped.
    void ReadSection(std::string_view section, TStringList& list);
    // ReadString of every name ReadSection gives, values only.
    void ReadValues(std::string_view section, TStringList& list);
    // Removes the first line named like the trimmed key; no change, no save when there is none.
    void DeleteKey(std::string_view section, std::string_view key);
    bool ValueExists(std::string_view section, std::string_view key);

    // The text as a save writes it: sorted when SortOnSave (the sort stays in memory too),
    // scrambled behind the header when Password is set.
    std::string SaveText();

    // Makes the sections current before every access.
    virtual void EnsureLoaded();
    // Called after every change.
    virtual void Changed();

protected:
    // Builds the sections from Lines(); raises EStBadPassword, leaving nothing loaded.
    void Parse();
    void AssignLoadedLines(TStringList&& lines);

    struct TSection {
        std::string Name;
        // Each line trimmed; a name is the text before its first "=".
        std::vector<std::string> Lines;

        // Position of the first line named like key (AnsiFoldCase), or npos.
        std::size_t Find(std::string_view key);
        void Append(std::string line);
        void Erase(std::size_t position);
        // To be called after Lines were reordered.
        void LinesMoved();

    private:
        // Adds the line's name unless an earlier line has it; false for such a second line.
        bool Index(std::size_t line);
        void Grow();

        // An open-addressing table of the names: each slot holds the hash of a folded name and
        // 1 + the position of the first line of that name (0: empty). Built by the first Find,
        // so that a parse costs nothing extra and every later lookup is direct; kept flat, so
        // that a section of many thousand lines stays cheap to reach.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> Slots;
        std::size_t Used = 0;
        bool Indexed = false;
        // No two lines share a name: then a line found by name is the first of that name, and
        // reads in line order (as a definition is read) are answered from the line after the
        // last one found, without the index.
        bool UniqueNames = true;
        std::size_t LastFound = std::string::npos;
    };
    TSection* FindSection(std::string_view section);

private:
    void ClearSections();
    void AddSection(std::string name);
    void RebuildIndex();

    std::string ErrorFileName;
    TStringList RawLines;
    bool IsLoaded = false;
    // The text began with a UTF-8 byte-order mark: it is skipped when parsing and written back.
    bool ByteOrderMark = false;
    std::vector<TSection> Sections;
    // Folded name -> position of the first section of that name.
    std::unordered_map<std::string, std::size_t> SectionIndex;
};

class TStIniFile : public TStMemIniFile {
public:
    // Touches nothing; the first access loads the file.
    explicit TStIniFile(std::string fileName);

    // Every change writes the whole file at once.
    bool AutoSave = true;

    const std::string& FileName() const { return Path; }
    // Last-write time of the file when it was last loaded or saved; zero when it did not exist.
    TStFileTime FileTime() const { return Stamp.Time; }

    // Writes value under NextListKey unless the section already holds it (case-insensitively).
    void AddListValue(std::string_view section, std::string_view value);
    // The first of "0", "1", "2", ... that is not a key of the section.
    std::string NextListKey(std::string_view section);

    // Replaces the file with the whole text. False when it could not be written, or when the file
    // exists but could not be read; the old file then stays as it was.
    bool Save();

    void EnsureLoaded() override;
    void Changed() override;

private:
    void Load();

    std::string Path;
    TStFileStamp Stamp;
    bool StampValid = false;
    // The file exists but could not be read; saving it would destroy its content.
    bool ReadFailed = false;
};
