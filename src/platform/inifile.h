// TIniFile: a profile file ([Section] and Key=Value lines) with the Windows profile semantics.
#pragma once

#include "platform/types.h"

#include <utility>
#include <vector>

// Reads and writes one profile file. Every call goes to the file itself, as the profile
// functions do: reads see hand edits, writes are on disk when the call returns.
// Section and key names are compared without regard to case; so is the file name's last
// part, so "mq2.ini" and "MQ2.INI" name the same file.
class TIniFile {
public:
    // FileName is a system (Windows-1252) string.
    explicit TIniFile(const AnsiString& FileName);

    const AnsiString& FileName() const { return FFileName; }

    // A missing file, section or key gives Default; a key present with nothing after "=" gives "".
    AnsiString ReadString(
        const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) const;
    // Decimal, or hexadecimal after "0x"; text that is not a 32-bit number gives Default.
    int32_t ReadInteger(const AnsiString& Section, const AnsiString& Ident, int32_t Default) const;
    // True for any non-zero integer.
    bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const;
    // Values of the section's key=value lines, in file order (the text after the first "=").
    std::vector<AnsiString> ReadSection(const AnsiString& Section) const;
    // Key and value of each of the section's key=value lines, in file order.
    std::vector<std::pair<AnsiString, AnsiString>> ReadSectionValues(
        const AnsiString& Section) const;
    bool SectionExists(const AnsiString& Section) const;

    // Writes create the file, section and key as needed and keep every other line in its place.
    // The file is replaced atomically; a failure leaves the old file and is not reported.
    // A line break in Value ends the value there, so a value cannot inject lines.
    void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
    void WriteInteger(const AnsiString& Section, const AnsiString& Ident, int32_t Value);
    // Written as "1" or "0".
    void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
    // Removes the section's header and all its lines.
    void EraseSection(const AnsiString& Section);

private:
    AnsiString ResolvedPath() const;
    std::vector<AnsiString> Load(bool* Crlf = nullptr) const;
    bool Save(const std::vector<AnsiString>& Lines, bool Crlf) const;

    AnsiString FFileName;
};
