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
    // The file is replaced crash-safely (WriteFileSafely); a failure leaves the old file, raises
    // nothing and returns false, with the reason in WriteError. A file that is there but cannot
    // be read is never replaced ("Cannot open file %s"). A name that cannot stand on a
    // line of its own is not written (true). A line break in Value ends the value there, so a
    // value cannot inject lines.
    bool WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
    bool WriteInteger(const AnsiString& Section, const AnsiString& Ident, int32_t Value);
    // Written as "1" or "0".
    bool WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
    // Removes the section's header and all its lines.
    bool EraseSection(const AnsiString& Section);
    // Section, key and value of one of the lines WriteStrings writes.
    struct TValue {
        AnsiString Section;
        AnsiString Ident;
        AnsiString Value;
    };
    // WriteString of each value in turn, with one replacement of the file for all of them, so a
    // kill leaves all of them written or none.
    bool WriteStrings(const std::vector<TValue>& Values);
    // Erases the section and writes it again with Values (key, value) in one replacement of the
    // file, so a kill cannot leave it erased and not yet written.
    bool ReplaceSection(
        const AnsiString& Section, const std::vector<std::pair<AnsiString, AnsiString>>& Values);
    // The message of the last write that failed ("Cannot create file %s", ...); empty after one
    // that succeeded.
    const AnsiString& WriteError() const { return FWriteError; }
    // Removes what saves of this file killed half-way left beside it (RemoveStaleSaves).
    void RemoveStaleSaves() const;

private:
    AnsiString ResolvedPath() const;
    std::vector<AnsiString> Load(bool* Crlf = nullptr, bool* Unreadable = nullptr) const;
    bool LoadForWrite(std::vector<AnsiString>& Lines, bool& Crlf);
    bool Save(const std::vector<AnsiString>& Lines, bool Crlf);

    AnsiString FFileName;
    AnsiString FWriteError;
};
