/*
 * Keeps settings text as sections of trimmed lines, finds keys case-insensitively and turns the
 * sections back into plain or scrambled text. Reads and writes go through the virtual
 * EnsureLoaded, which parses RawLines when needed; for a file it first compares the stamp on disk
 * with the stored one and reloads when they differ. A write then alters one section and calls
 * Changed, which for a file saves the whole text and stores the new stamp. A section builds a hash
 * table of its names on first lookup, and it must be dropped whenever lines move.
 */
#include "base/StIniFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CodePage.h"
#include "base/SysUtils.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// char may be signed; the cast keeps letters above 0x7F positive in shifts, sums and table
// indexes.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Needs m in 0..7. The mask turns a counter-shift of 8 into 0, so m = 0 returns the byte
// unchanged. 0x81 turned right by 1 is 0x40 | 0x4080, cut to 0xC0.
unsigned char RotateRight(unsigned char b, unsigned m)
{
    return static_cast<unsigned char>((b >> m) | (b << ((8 - m) & 7)));
}
unsigned char RotateLeft(unsigned char b, unsigned m)
{
    return static_cast<unsigned char>((b << m) | (b >> ((8 - m) & 7)));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Bytes of the leading pairs of hexadecimal digits; decoding stops at the first broken pair.
std::string FromHex(std::string_view hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // A last single digit is left out: "4A6" gives the one byte 0x4A.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::string ToHex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        hex.push_back(kDigits[Byte(c) >> 4]);
        hex.push_back(kDigits[Byte(c) & 15]);
    }
    return hex;
}

// The name of a settings line is the text before its first "="; a line without one has none.
bool LineName(const std::string& line, std::string_view& name)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    name = std::string_view(line).substr(0, eq);
    return true;
}

std::string_view LineValue(const std::string& line)
{
    // "a=b=c" gives "b=c". Callers pass lines that hold an "="; without one, npos + 1 wraps to 0
    // and the whole line comes back.
    return std::string_view(line).substr(line.find('=') + 1);
}

// A trimmed line that opens a section: "[", at least one character, "]".
bool IsSectionLine(std::string_view line)
{
    return line.size() > 2 && line.front() == '[' && line.back() == ']';
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

void CheckSectionName(std::string_view name)
{
    if (name.empty())
        throw EStBadName("A section name cannot be empty");
    // Tests the finished line, not the bare name: "StIniFile1.1]x" gives "[StIniFile1.1]x]", which
    // also starts with the header.
    if (("[" + std::string(name) + "]").starts_with(ProtectedHeader))
        throw EStBadName("Section name " + Quoted(name) + " would read back as the protected-file header");
}

void CheckKeyName(std::string_view section, std::string_view name, std::string_view line)
{
    if (name.find('=') != std::string_view::npos)
        throw EStBadName("Key name " + Quoted(name) + " in section " + Quoted(section) + " holds \"=\"");
    // Trimmed because Parse trims too: key "[a" with value "b] " would come back as section "a=b".
    if (IsSectionLine(Trim(line)))
        throw EStBadName("Key " + Quoted(name) + " in section " + Quoted(section)
            + " with this value would read back as a section header");
}

// A line break inside a key or value would split the line and change the file's structure.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::optional<double> ParseNumber(std::string_view text)
{
    // from_chars accepts no leading plus, so one is dropped. "+-5" keeps its plus and is refused
    // below instead of being read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    // Only plain decimal notation: no "inf", "nan" or hexadecimal forms.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        }))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A partly read text is refused: "2024-02-29" stops after 2024, which lets ReadFloat try it as
    // a date.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes exactly that many digits off the front. On failure text is not shortened, but value may
// already be overwritten.
bool TakeNumber(std::string_view& text, std::size_t digits, int& value)
{
    if (text.size() < digits)
        return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(digits);
    return true;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text[0] != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// Days from 1899-12-30, the date-time origin of the settings texts.
long long DaysFromCivil(int y, int m, int d)
{
    // January and February count to the previous year, so the year starts in March and a leap day
    // falls at its end, where it shifts no later month.
    y -= m <= 2;
    // Division rounds towards zero, so negative years use y - 399 to round down: January of year 0
    // has y = -1 and gives era -1, yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 makes 1970-01-01 day 0, and 25569 moves the
    // origin to 1899-12-30. For 2024-02-29, era 5 and doe 8765 give 19782 + 25569 = 45351.
    return era * 146097 + doe - 719468 + 25569;
}

// A date-time as the machine writes it here, "YYYY-MM-DD" with an optional time "HH:MM[:SS]"
// (spaces are already removed, so the time may follow the date directly or after a "T").
std::optional<double> ParseDateTime(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!TakeNumber(text, 4, y) || !TakeChar(text, '-') || !TakeNumber(text, 2, mo) || !TakeChar(text, '-')
        || !TakeNumber(text, 2, d))
        return std::nullopt;
    if (!text.empty()) {
        TakeChar(text, 'T');
        if (!TakeNumber(text, 2, h) || !TakeChar(text, ':') || !TakeNumber(text, 2, mi))
            return std::nullopt;
        // Seconds are required only after a second ":"; "12:30" leaves s at 0.
        if (TakeChar(text, ':') && !TakeNumber(text, 2, s))
            return std::nullopt;
        if (!text.empty())
            return std::nullopt;
    }
    static constexpr int kMonthDays[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is checked first because it indexes kMonthDays. The table allows 29 days in
    // February, so common years need the separate leap test.
    if (mo < 1 || mo > 12 || d < 1 || d > kMonthDays[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23
        || mi > 59 || s > 59)
        return std::nullopt;
    // The time becomes a fraction of a day: "2024-02-2912:00" gives 45351 + 43200 / 86400.0 =
    // 45351.5.
    return static_cast<double>(DaysFromCivil(y, mo, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

bool LessText(const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; }

// Whole content and the stamp of the same open file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, TStFileStamp& stamp)
{
    // Non-blocking, so a named pipe at the path cannot stall the open; it is no regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    std::optional<std::string> content;
    // fstat uses the open descriptor, so the stamp belongs to the file being read even if the path
    // is replaced meanwhile. Taken before reading, it lets a write during the read show up later
    // as a difference.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string data;
        data.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        ssize_t got = 0;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            data.append(buffer, static_cast<std::size_t>(got));
        // A read error leaves got at -1 and content unset, so a partial text is never taken for
        // the whole file.
        if (got == 0) {
            content = std::move(data);
            stamp.Time.Seconds = st.st_mtim.tv_sec;
            stamp.Time.Nanoseconds = st.st_mtim.tv_nsec;
            stamp.Size = static_cast<std::uint64_t>(st.st_size);
            stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
            stamp.Device = static_cast<std::uint64_t>(st.st_dev);
        }
    }
    close(fd);
    return content;
}

} // namespace

EStBadPassword::EStBadPassword(const std::string& fileName)
    : std::runtime_error("Bad password!\r\n\r\n" + fileName)
{
}

// Each byte is rotated by m = (key byte + sum of the key bytes) % 8, in alternating directions.
// Decrypting uses the same m with the directions swapped, which restores the bytes. Hexadecimal
// digits are made after the rotation and decoded before it.
std::string ScrambleText(std::string_view text, std::string_view key, bool encrypt, bool hexForm)
{
    if (text.empty() || key.empty())
        return {};

    std::string fullKey(key);
    const unsigned n = static_cast<unsigned>(key.size());
    const unsigned c = Byte(key[0]);
    // Keys of 1 to 4 bytes grow to 6: n = 4 adds two bytes (i = 4, 5), n = 1 adds five. Both
    // directions must extend the key alike, or decrypting would use other rotations.
    if (n < 5) {
        for (unsigned i = n; i <= 5; ++i) {
            // Uses the original first byte and length, not the growing key: "a" (c = 97, n = 1)
            // with i = 1 gives 32 + 2 + 97 + 1 = 132.
            const char added = static_cast<char>((c / 3 + 2 * i + c + n) % 256);
            if (c % 3 == 0)
                fullKey.push_back(added);
            else
                fullKey.insert(fullKey.begin(), added);
        }
    }

    std::string bytes = hexForm && !encrypt ? FromHex(text) : std::string(text);
    unsigned sum = 0;
    for (char k : fullKey)
        sum += Byte(k);

    for (std::size_t j = 0; j < bytes.size(); ++j) {
        const unsigned m = (Byte(fullKey[j % fullKey.size()]) + sum) % 8;
        // Positions count from 1, so index 0 is an odd position.
        const bool oddPosition = j % 2 == 0;
        const unsigned char b = Byte(bytes[j]);
        bytes[j] = static_cast<char>(oddPosition == encrypt ? RotateRight(b, m) : RotateLeft(b, m));
    }
    return hexForm && encrypt ? ToHex(bytes) : bytes;
}

TStMemIniFile::TStMemIniFile() = default;

TStMemIniFile::TStMemIniFile(std::string fileName)
    : ErrorFileName(std::move(fileName))
{
}

TStMemIniFile::~TStMemIniFile() = default;

void TStMemIniFile::SetLines(const TStringList& lines)
{
    RawLines = lines;
    // The old sections stay until the next access parses the new lines, so Password can still be
    // set after the text.
    IsLoaded = false;
}

void TStMemIniFile::SetText(std::string_view text)
{
    RawLines.SetText(text);
    IsLoaded = false;
}

void TStMemIniFile::AssignLoadedLines(TStringList&& lines)
{
    RawLines = std::move(lines);
    IsLoaded = false;
}

// A failed Parse leaves IsLoaded false, so the next access tries again.
void TStMemIniFile::EnsureLoaded()
{
    if (!IsLoaded)
        Parse();
}

// A text held only in memory has nothing to write; TStIniFile overrides this to save.
void TStMemIniFile::Changed() { }

namespace {

// FNV-1a over the folded bytes, without building the folded text.
std::uint32_t FoldedHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast avoids sign extension of letters above 0x7F. Names that AnsiSameText calls
        // equal must get equal hashes, or Find would miss them.
        hash ^= static_cast<unsigned char>(AnsiUpperChar(c));
        hash *= 16777619u;
    }
    return hash;
}

std::string_view NameOf(const std::string& line) { return std::string_view(line).substr(0, line.find('=')); }

} // namespace

// Sizes are powers of two from 16 up, so hash & mask serves as the remainder. Entries are placed
// anew because the larger mask can change their slot; the names are distinct, so no text is
// compared.
void TStMemIniFile::TSection::Grow()
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> old(std::max<std::size_t>(16, Slots.size() * 2));
    old.swap(Slots);
    const std::size_t mask = Slots.size() - 1;
    for (const auto& slot : old)
        if (slot.second != 0) {
            std::size_t i = slot.first & mask;
            while (Slots[i].second != 0)
                i = (i + 1) & mask;
            Slots[i] = slot;
        }
}

bool TStMemIniFile::TSection::Index(std::size_t line)
{
    if (Lines[line].find('=') == std::string::npos)
        return true;
    // Keeps the table at most half full, so a probe always ends at an empty slot: with 16 slots
    // the ninth name makes it 32. Must come before mask is taken.
    if ((Used + 1) * 2 > Slots.size())
        Grow();
    const std::string_view name = NameOf(Lines[line]);
    const std::uint32_t hash = FoldedHash(name);
    const std::size_t mask = Slots.size() - 1;
    std::size_t i = hash & mask;
    // Equal hashes only suggest a match, so the names are compared too. The slot keeps the earlier
    // line, which makes the first match win.
    for (; Slots[i].second != 0; i = (i + 1) & mask)
        if (Slots[i].first == hash && AnsiSameText(NameOf(Lines[Slots[i].second - 1]), name))
            return false;
    Slots[i] = { hash, static_cast<std::uint32_t>(line + 1) };
    ++Used;
    return true;
}

std::size_t TStMemIniFile::TSection::Find(std::string_view key)
{
    // The slots hold line positions, so after LinesMoved all lines are indexed again. UniqueNames
    // is found anew as well, so erasing the last duplicate brings the shortcut below back.
    if (!Indexed) {
        Slots.clear();
        Used = 0;
        UniqueNames = true;
        for (std::size_t i = 0; i < Lines.size(); ++i)
            if (!Index(i))
                UniqueNames = false;
        Indexed = true;
    }
    std::string_view name;
    // With nothing found yet, npos + 1 wraps to 0 and the guess is the first line.
    const std::size_t next = LastFound + 1;
    if (UniqueNames && next < Lines.size() && LineName(Lines[next], name) && AnsiSameText(name, key))
        return LastFound = next;
    // No line holds an "=", so no table was made, and size - 1 would be no usable mask.
    if (Slots.empty())
        return std::string::npos;
    const std::uint32_t hash = FoldedHash(key);
    const std::size_t mask = Slots.size() - 1;
    for (std::size_t i = hash & mask; Slots[i].second != 0; i = (i + 1) & mask)
        if (Slots[i].first == hash && AnsiSameText(NameOf(Lines[Slots[i].second - 1]), key))
            return LastFound = Slots[i].second - 1;
    return std::string::npos;
}

// Adding at the end moves no other line, so an existing table only gains an entry; an unbuilt one
// waits for Find.
void TStMemIniFile::TSection::Append(std::string line)
{
    Lines.push_back(std::move(line));
    if (Indexed && !Index(Lines.size() - 1))
        UniqueNames = false;
}

void TStMemIniFile::TSection::Erase(std::size_t position)
{
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(position));
    LinesMoved();
}

void TStMemIniFile::TSection::LinesMoved()
{
    Indexed = false;
    Slots.clear();
    Used = 0;
    LastFound = std::string::npos;
}

void TStMemIniFile::ClearSections()
{
    Sections.clear();
    SectionIndex.clear();
}

void TStMemIniFile::AddSection(std::string name)
{
    // try_emplace leaves an existing entry alone, so lookups reach the first of several sections
    // with one name; later ones keep their lines and are still saved. Appending can move the whole
    // vector, after which older TSection pointers are invalid.
    SectionIndex.try_emplace(AnsiFoldCase(name), Sections.size());
    Sections.emplace_back().Name = std::move(name);
}

void TStMemIniFile::RebuildIndex()
{
    SectionIndex.clear();
    for (std::size_t i = 0; i < Sections.size(); ++i)
        SectionIndex.try_emplace(AnsiFoldCase(Sections[i].Name), i);
}

TStMemIniFile::TSection* TStMemIniFile::FindSection(std::string_view section)
{
    const auto it = SectionIndex.find(AnsiFoldCase(section));
    return it == SectionIndex.end() ? nullptr : &Sections[it->second];
}

void TStMemIniFile::Parse()
{
    // Emptied before anything can throw, so a refused password leaves no sections of an earlier
    // text.
    ClearSections();
    IsLoaded = false;

    // A byte-order mark, as text editors put it in front, would hide the first section.
    std::string_view first = RawLines.Empty() ? std::string_view() : std::string_view(RawLines[0]);
    ByteOrderMark = first.starts_with(kByteOrderMark);
    if (ByteOrderMark)
        first.remove_prefix(kByteOrderMark.size());
    // Only a text with the header needs the password. A plain text is read even when Password is
    // set, and the next save then scrambles it.
    const bool hasHeader = first.starts_with(ProtectedHeader);
    TStringList opened;
    const TStringList* lines = &RawLines;
    if (hasHeader) {
        if (Password.empty())
            throw EStBadPassword(ErrorFileName);
        const std::string text = Trim(RawLines.Text());
        // Counted from the start of the whole text, which still contains the mark that was cut
        // from first.
        const std::size_t skip = (ByteOrderMark ? kByteOrderMark.size() : 0) + ProtectedHeader.size();
        const std::string plain = ScrambleText(std::string_view(text).substr(skip), Password, false, true);
        if (!plain.starts_with(PasswordCheck))
            throw EStBadPassword(ErrorFileName);
        opened.SetText(std::string_view(plain).substr(PasswordCheck.size()));
        lines = &opened;
    }

    // Lines before the first section have no owner: they are dropped here and do not appear in a
    // later save.
    TSection* current = nullptr;
    for (int i = 0; i < lines->Count(); ++i) {
        std::string line = Trim(i == 0 && !hasHeader ? first : std::string_view((*lines)[i]));
        if (IsSectionLine(line)) {
            AddSection(line.substr(1, line.size() - 2));
            current = &Sections.back();
        } else if (current != nullptr) {
            current->Append(std::move(line));
        }
    }
    IsLoaded = true;
}

std::string TStMemIniFile::ReadString(
    std::string_view section, std::string_view key, std::string_view fallback)
{
    EnsureLoaded();
    // A key with an empty value returns the empty text, not fallback; ReadBool and ReadFloat then
    // apply their own.
    if (TSection* found = FindSection(section))
        if (const std::size_t at = found->Find(key); at != std::string::npos)
            return Trim(LineValue(found->Lines[at]));
    return std::string(fallback);
}

int TStMemIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback)
{
    return TryStrToInt(ReadString(section, key)).value_or(fallback);
}

bool TStMemIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback)
{
    const std::string value = ReadString(section, key);
    return value.empty() ? fallback : value == "1";
}

double TStMemIniFile::ReadFloat(std::string_view section, std::string_view key, double fallback)
{
    std::string value = ReadString(section, key);
    if (value.empty())
        return fallback;
    // Lets "1 234,5" read as 1234.5 and joins date and time as ParseDateTime expects.
    std::erase(value, ' ');
    std::replace(value.begin(), value.end(), ',', '.');
    if (const auto number = ParseNumber(value))
        return *number;
    return ParseDateTime(value).value_or(fallback);
}

void TStMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string name = OneLine(Trim(key));
    const std::string sectionName = OneLine(section);
    std::string line = name + "=" + (value.empty() ? std::string(" ") : OneLine(value));
    // Checked before EnsureLoaded, so a refused write neither loads the file nor changes a
    // section.
    CheckSectionName(sectionName);
    CheckKeyName(sectionName, name, line);

    EnsureLoaded();
    TSection* found = FindSection(sectionName);
    if (found == nullptr) {
        AddSection(sectionName);
        found = &Sections.back();
    }
    // The new line has the same name under the folding rule, so its index entry stays right.
    if (const std::size_t at = found->Find(name); at != std::string::npos)
        found->Lines[at] = std::move(line);
    else
        found->Append(std::move(line));
    Changed();
}

void TStMemIniFile::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    WriteString(section, key, IntToStr(value));
}

void TStMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TStMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    char buffer[64];
    // Writes the shortest text that gives the same double back, with "." whatever the locale; 64
    // characters are ample.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    WriteString(section, key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void TStMemIniFile::ReadSection(std::string_view section, TStringList& list)
{
    EnsureLoaded();
    list.Clear();
    if (const TSection* found = FindSection(section)) {
        std::string_view name;
        for (const std::string& line : found->Lines)
            if (LineName(line, name))
                if (std::string trimmed = Trim(name); !trimmed.empty())
                    list.Add(trimmed);
    }
}

void TStMemIniFile::ReadValues(std::string_view section, TStringList& list)
{
    EnsureLoaded();
    list.Clear();
    TSection* found = FindSection(section);
    if (found == nullptr)
        return;
    std::string_view name;
    for (const std::string& line : found->Lines) {
        if (!LineName(line, name))
            continue;
        const std::string trimmed = Trim(name);
        if (trimmed.empty())
            continue;
        // Find changes only the index, so the loop over Lines stays valid. A line like "A =1" is
        // indexed with its space and may not be found by "A"; its empty entry keeps this list in
        // step with ReadSection.
        const std::size_t at = found->Find(trimmed);
        list.Add(at == std::string::npos ? std::string() : Trim(LineValue(found->Lines[at])));
    }
}

void TStMemIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    EnsureLoaded();
    TSection* found = FindSection(section);
    if (found == nullptr)
        return;
    const std::size_t at = found->Find(Trim(key));
    if (at == std::string::npos)
        return;
    // Only the first line goes; a second one of that name becomes the value later reads see.
    found->Erase(at);
    Changed();
}

bool TStMemIniFile::ValueExists(std::string_view section, std::string_view key)
{
    EnsureLoaded();
    TSection* found = FindSection(section);
    return found != nullptr && found->Find(key) != std::string::npos;
}

std::string TStMemIniFile::SaveText()
{
    EnsureLoaded();
    const auto byName
        = [](const TSection& a, const TSection& b) { return AnsiCompareText(a.Name, b.Name) < 0; };
    // Sorting moves the sections, so SectionIndex must be rebuilt before the next FindSection. The
    // stable sort keeps sections of equal name in order, so the first match stays the same.
    if (SortOnSave && !std::is_sorted(Sections.begin(), Sections.end(), byName)) {
        std::stable_sort(Sections.begin(), Sections.end(), byName);
        RebuildIndex();
    }

    std::string text(ByteOrderMark && Password.empty() ? kByteOrderMark : std::string_view());
    for (TSection& section : Sections) {
        if (SortOnSave && !std::is_sorted(section.Lines.begin(), section.Lines.end(), LessText)) {
            std::stable_sort(section.Lines.begin(), section.Lines.end(), LessText);
            section.LinesMoved();
        }
        text += '[';
        text += section.Name;
        text += ']';
        text += kLineBreak;
        for (const std::string& line : section.Lines) {
            // Parsed lines are trimmed and written ones hold "=", so only empty lines are blank.
            if (line.empty())
                continue;
            text += line;
            text += kLineBreak;
        }
        text += kLineBreak;
    }

    if (Password.empty()) {
        // A section of that name read from a file must not turn the plain text into a protected
        // one: an empty line before it is dropped again when reading.
        const std::size_t start = ByteOrderMark ? kByteOrderMark.size() : 0;
        if (std::string_view(text).substr(start).starts_with(ProtectedHeader))
            text.insert(start, kLineBreak);
        return text;
    }
    // The trim removes the empty line after the last section. PasswordCheck is added before
    // scrambling, since Parse looks for it right after decoding.
    const TStringList lines(Trim(text));
    const std::string plain = std::string(PasswordCheck) + lines.Text();
    return std::string(ProtectedHeader) + ScrambleText(plain, Password, true, true) + std::string(kLineBreak);
}

TStIniFile::TStIniFile(std::string fileName)
    : TStMemIniFile(fileName)
    , Path(std::move(fileName))
{
}

// An unchanged file costs a stamp comparison but no read. A different stamp reloads it, and the
// new text replaces the sections in memory, unsaved changes included.
void TStIniFile::EnsureLoaded()
{
    if (const auto now = FileStamp(Path)) {
        if (!StampValid || !(*now == Stamp)) {
            Load();
            return;
        }
    } else {
        // Nothing stands at the path any more, so a save destroys nothing.
        ReadFailed = false;
        if (StampValid) {
            // The file went away: fall back to the text last loaded.
            StampValid = false;
            // Cleared before parsing, so later accesses with the file still missing skip this
            // branch and keep changes made in memory.
            Stamp = {};
            Parse();
            return;
        }
    }
    // Unchanged, or still missing: the sections in memory, with their unsaved changes, are current.
    TStMemIniFile::EnsureLoaded();
}

void TStIniFile::Load()
{
    TStFileStamp loaded;
    std::optional<std::string> content = ReadWholeFile(Path, loaded);
    // Tells a missing file from one that is there but unreadable; only the second must block Save.
    ReadFailed = !content.has_value() && FileStamp(Path).has_value();
    if (content) {
        AssignLoadedLines(TStringList(*content));
        // Parse first: a text the password cannot open is tried again on the next access.
        Parse();
        Stamp = loaded;
        StampValid = true;
    } else {
        // Without a valid stamp the next access tries the file again if it exists; for now the
        // sections come from the raw lines already held.
        Stamp = {};
        StampValid = false;
        Parse();
    }
}

void TStIniFile::Changed()
{
    // With AutoSave off, changes wait in memory until Save is called.
    if (AutoSave)
        Save();
}

bool TStIniFile::Save()
{
    // Must come before the test of ReadFailed: SaveText calls EnsureLoaded, which looks at the
    // file again and updates that flag.
    const std::string text = SaveText();
    // A file that exists but could not be read is never overwritten with what little we hold.
    if (ReadFailed)
        return false;
    TStFileStamp written;
    if (!WriteFileAtomic(
            Path, text, Password.empty() ? TStFileMode::fmKeep : TStFileMode::fmPrivate, &written))
        return false;
    // Recording the stamp of our own write keeps the next EnsureLoaded from taking it for a
    // foreign change and reloading.
    Stamp = written;
    StampValid = true;
    return true;
}

void TStIniFile::AddListValue(std::string_view section, std::string_view value)
{
    TStringList values;
    ReadValues(section, values);
    for (const std::string& existing : values)
        if (AnsiSameText(existing, value))
            return;
    WriteString(section, NextListKey(section), value);
}

std::string TStIniFile::NextListKey(std::string_view section)
{
    EnsureLoaded();
    TSection* found = FindSection(section);
    // Keys 0, 1 and 3 give "2", so gaps left by DeleteKey are filled. The loop ends because a
    // section holds finitely many keys; without a section it ends at "0".
    for (long long i = 0;; ++i)
        if (std::string key = IntToStr(i); found == nullptr || found->Find(key) == std::string::npos)
            return key;
}
