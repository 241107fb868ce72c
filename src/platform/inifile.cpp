// Profile file: parsing, lookups, and atomic rewrites that keep every other line.
#include "platform/inifile.h"

#include "platform/ansi.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Reads and edits a text file of [section] headers and key=value lines. Nothing is cached: each
// read goes through Load and FindSection again, and a write loads all lines, changes them in
// memory and hands the whole list to Save. Section and key names are compared through Lower, which
// folds A to Z only, so other letters must match exactly. Writes report failure by returning false
// with the reason in FWriteError, which a later successful save clears.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameText(const AnsiString& a, const AnsiString& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

AnsiString Trim(const AnsiString& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == AnsiString::npos)
        return AnsiString();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The section name when the line is a section header.
std::optional<AnsiString> SectionName(const AnsiString& line)
{
    AnsiString t = Trim(line);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    // A missing ] is accepted: "[Main" gives Main, as does "[Main]", where close is 5 and 4
    // characters are taken from index 1.
    size_t close = t.find(']');
    return Trim(t.substr(1, close == AnsiString::npos ? AnsiString::npos : close - 1));
}

struct KeyLine {
    AnsiString Key;
    AnsiString Value;
};

// Does not check for headers, so it is meant for the lines of a section's body: "[a=b]" would come
// out as a key.
std::optional<KeyLine> ParseKey(const AnsiString& line)
{
    AnsiString t = Trim(line);
    if (t.empty() || t[0] == ';')
        return std::nullopt;
    size_t eq = t.find('=');
    if (eq == AnsiString::npos)
        return std::nullopt;
    // Only the first = splits, so "a=b=c" gives the value b=c. Trimming comes before the quotes
    // are dropped, so blanks inside quotes are kept.
    KeyLine k { Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)) };
    // The profile functions drop one pair of matching quotes around a value.
    if (k.Value.size() >= 2 && (k.Value.front() == '"' || k.Value.front() == '\'')
        && k.Value.back() == k.Value.front())
        k.Value = k.Value.substr(1, k.Value.size() - 2);
    return k;
}

// Index range [Begin, End) of the lines of a section's body; End is the next header or the end.
struct SectionRange {
    size_t Header;
    size_t End;
};

// Finds the first copy only, so a repeated section further down is not seen by the reading
// methods. For the lines [A], x=1, [B], section A gives Header 0 and End 2.
std::optional<SectionRange> FindSection(
    const std::vector<AnsiString>& lines, const AnsiString& section, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (!name || !SameText(*name, section))
            continue;
        size_t end = i + 1;
        while (end < lines.size() && !SectionName(lines[end]))
            ++end;
        return SectionRange { i, end };
    }
    return std::nullopt;
}

// Accepts the text only if all of it is a number: an optional sign, then decimal digits, or
// hexadecimal ones after 0x or $. "12 px" gives nothing, and "010" is 10, not octal.
std::optional<int32_t> ParseInteger(const AnsiString& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '$') {
        base = 16;
        i += 1;
    }
    if (i >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = Lower(text[i]);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * uint64_t(base) + uint64_t(digit);
        // Testing after each digit keeps value within 32 bits, so the next multiplication cannot
        // overflow the 64-bit type.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    // Hexadecimal takes the full 32 bits, so 0xFFFFFFFF is -1.
    uint32_t bits = static_cast<uint32_t>(value);
    // Negating the unsigned bits avoids signed overflow for -2147483648: 0x80000000 stays
    // 0x80000000, which is that number.
    if (negative)
        bits = 0u - bits;
    return static_cast<int32_t>(bits);
}

AnsiString FirstLine(const AnsiString& s) { return s.substr(0, s.find_first_of("\r\n")); }

// Names that cannot stand on a line of their own are not written.
bool Writable(const AnsiString& Section, const AnsiString& Ident)
{
    return !Trim(Ident).empty() && Ident.find_first_of("=\r\n") == AnsiString::npos
        && Trim(Ident)[0] != '[' && Trim(Ident)[0] != ';' && !Trim(Section).empty()
        && Section.find_first_of("]\r\n") == AnsiString::npos;
}

// Sets the key's value, creating the section (at the end) and the key (after the section's last
// line that is not empty) as needed.
void PutKey(std::vector<AnsiString>& lines, const AnsiString& Section, const AnsiString& Ident,
    const AnsiString& Value)
{
    const AnsiString value = FirstLine(Value);
    auto range = FindSection(lines, Section);
    if (!range) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + Trim(Section) + "]");
        lines.push_back(Trim(Ident) + "=" + value);
        return;
    }
    size_t lastContent = range->Header;
    for (size_t i = range->Header + 1; i < range->End; ++i) {
        auto k = ParseKey(lines[i]);
        if (k && SameText(k->Key, Ident)) {
            lines[i] = k->Key + "=" + value;
            return;
        }
        if (!Trim(lines[i]).empty())
            lastContent = i;
    }
    // With [A], x=1, a blank line and [B], lastContent is 1 and the new key goes to index 2, so
    // the blank line still separates the sections.
    lines.insert(
        lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), Trim(Ident) + "=" + value);
}

// Removes every copy of the section; false when there was none.
bool EraseLines(std::vector<AnsiString>& lines, const AnsiString& Section)
{
    bool changed = false;
    // Each pass removes at least the header line, so the loop ends. The range takes blank lines
    // and comments up to the next header with it.
    while (auto range = FindSection(lines, Section)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->Header),
            lines.begin() + static_cast<std::ptrdiff_t>(range->End));
        changed = true;
    }
    return changed;
}

} // namespace

TIniFile::TIniFile(const AnsiString& FileName)
    : FFileName(FileName)
{
}

// Returns the name unchanged when no spelling matches, so that a write creates the file under the
// name given.
AnsiString TIniFile::ResolvedPath() const
{
    QString path = AnsiToQString(FFileName);
    QFileInfo info(path);
    if (info.exists())
        return FFileName;
    // File names are not case-sensitive for the system; find the existing spelling.
    QDir dir = info.absoluteDir();
    const QString wanted = info.fileName();
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return QStringToAnsi(dir.filePath(entry));
    return FFileName;
}

std::vector<AnsiString> TIniFile::Load(bool* Crlf, bool* Unreadable) const
{
    std::vector<AnsiString> lines;
    if (Crlf)
        *Crlf = false;
    QFile file(AnsiToQString(ResolvedPath()));
    if (!file.open(QIODevice::ReadOnly)) {
        // Set only when opening fails, so the caller has to start it at false. A file that does
        // not exist is not unreadable.
        if (Unreadable)
            *Unreadable = file.exists();
        return lines;
    }
    QByteArray all = file.readAll();
    AnsiString text(all.constData(), static_cast<size_t>(all.size()));
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == AnsiString::npos ? text.size() : nl;
        AnsiString line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            // lines is empty only for the first line, whose ending decides for the whole file;
            // Save then writes mixed endings as one kind.
            if (Crlf && lines.empty())
                *Crlf = true;
        }
        lines.push_back(std::move(line));
        // Without a further line break start passes the end and the loop stops. "a\nb\n" gives two
        // lines, with no empty third.
        start = end + 1;
    }
    return lines;
}

bool TIniFile::Save(const std::vector<AnsiString>& Lines, bool Crlf)
{
    const char* eol = Crlf ? "\r\n" : "\n";
    QByteArray out;
    for (const AnsiString& line : Lines) {
        out.append(line.data(), static_cast<qsizetype>(line.size()));
        out.append(eol);
    }
    try {
        WriteFileSafely(ResolvedPath(), out.constData(), static_cast<size_t>(out.size()));
    } catch (const std::exception& e) {
        FWriteError = e.what();
        return false;
    }
    FWriteError.clear();
    return true;
}

// The :: is needed, because inside the class the plain name means this method.
void TIniFile::RemoveStaleSaves() const { ::RemoveStaleSaves(ResolvedPath()); }

AnsiString TIniFile::ReadString(
    const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) const
{
    std::vector<AnsiString> lines = Load();
    auto range = FindSection(lines, Section);
    if (!range)
        return Default;
    for (size_t i = range->Header + 1; i < range->End; ++i) {
        auto k = ParseKey(lines[i]);
        // The first match wins, and a key with nothing after = returns an empty value, not
        // Default.
        if (k && SameText(k->Key, Ident))
            return k->Value;
    }
    return Default;
}

int32_t TIniFile::ReadInteger(
    const AnsiString& Section, const AnsiString& Ident, int32_t Default) const
{
    // A missing key yields an empty string, which ParseInteger rejects, so missing and malformed
    // values both end in Default.
    return ParseInteger(ReadString(Section, Ident, AnsiString())).value_or(Default);
}

bool TIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const
{
    // Any number but 0 is true; a word such as "true" is not a number and gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

std::vector<std::pair<AnsiString, AnsiString>> TIniFile::ReadSectionValues(
    const AnsiString& Section) const
{
    std::vector<std::pair<AnsiString, AnsiString>> out;
    std::vector<AnsiString> lines = Load();
    auto range = FindSection(lines, Section);
    if (!range)
        return out;
    for (size_t i = range->Header + 1; i < range->End; ++i)
        if (auto k = ParseKey(lines[i]))
            out.emplace_back(k->Key, k->Value);
    return out;
}

std::vector<AnsiString> TIniFile::ReadSection(const AnsiString& Section) const
{
    std::vector<AnsiString> out;
    for (auto& kv : ReadSectionValues(Section))
        out.push_back(std::move(kv.second));
    return out;
}

bool TIniFile::SectionExists(const AnsiString& Section) const
{
    return FindSection(Load(), Section).has_value();
}

// A file that is there but cannot be read is not replaced by one holding only the new lines.
bool TIniFile::LoadForWrite(std::vector<AnsiString>& Lines, bool& Crlf)
{
    // A missing file leaves this false, so writing goes on from an empty list and Save creates the
    // file.
    bool unreadable = false;
    Lines = Load(&Crlf, &unreadable);
    if (unreadable)
        FWriteError = Format("Cannot open file %s", ResolvedPath());
    return !unreadable;
}

bool TIniFile::WriteString(
    const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value)
{
    // A name that cannot be written counts as done: the file is not touched and the result is
    // true.
    if (!Writable(Section, Ident))
        return true;
    bool crlf = false;
    std::vector<AnsiString> lines;
    if (!LoadForWrite(lines, crlf))
        return false;
    PutKey(lines, Section, Ident, Value);
    return Save(lines, crlf);
}

bool TIniFile::WriteStrings(const std::vector<TValue>& Values)
{
    bool crlf = false;
    std::vector<AnsiString> lines;
    if (!LoadForWrite(lines, crlf))
        return false;
    bool changed = false;
    // One load and one save serve the whole batch. When a key occurs twice, the later value
    // replaces the earlier in lines.
    for (const TValue& v : Values)
        if (Writable(v.Section, v.Ident)) {
            PutKey(lines, v.Section, v.Ident, v.Value);
            changed = true;
        }
    return !changed || Save(lines, crlf);
}

bool TIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, int32_t Value)
{
    return WriteString(Section, Ident, std::to_string(Value));
}

bool TIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? "1" : "0");
}

bool TIniFile::EraseSection(const AnsiString& Section)
{
    bool crlf = false;
    std::vector<AnsiString> lines;
    if (!LoadForWrite(lines, crlf))
        return false;
    return !EraseLines(lines, Section) || Save(lines, crlf);
}

bool TIniFile::ReplaceSection(
    const AnsiString& Section, const std::vector<std::pair<AnsiString, AnsiString>>& Values)
{
    bool crlf = false;
    std::vector<AnsiString> lines;
    if (!LoadForWrite(lines, crlf))
        return false;
    // Erasing first drops keys that are not in Values; the first PutKey then creates the section
    // anew at the end of the file. Both happen in memory, so one save holds the whole change.
    bool changed = EraseLines(lines, Section);
    for (const auto& [ident, value] : Values)
        if (Writable(Section, ident)) {
            PutKey(lines, Section, ident, value);
            changed = true;
        }
    return !changed || Save(lines, crlf);
}
