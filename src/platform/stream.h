// The tagged value encoding of design files: a writer and a reader over memory or a file.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

// One-byte tags that start every value.
enum class TValueType : uint8_t {
    vaNull = 0x00, // end of list
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaIdent = 0x07,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaLString = 0x0C,
    vaNil = 0x0D,
    vaCollection = 0x0E,
};

// Flag bits of the optional prefix byte (0xF0 | flags) before a record's class name.
enum TFilerFlag : int { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Writes tagged values to a byte buffer or to a file; file output goes out in 1000-byte blocks.
class TValueWriter {
public:
    // Appends to Buffer, which must outlive the writer.
    explicit TValueWriter(std::vector<uint8_t>& Buffer);
    // Creates (or truncates) the file; FileName is a system (Windows-1252) string.
    // Raises EFCreateError "Cannot create file %s".
    explicit TValueWriter(const AnsiString& FileName);
    // Flushes what is left; errors at that point are lost, so call FlushBuffer first.
    ~TValueWriter();
    TValueWriter(const TValueWriter&) = delete;
    TValueWriter& operator=(const TValueWriter&) = delete;

    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(TValueType::vaList); }
    void WriteListEnd() { WriteValue(TValueType::vaNull); }
    // Smallest of the three integer tags that holds Value.
    void WriteInteger(int32_t Value);
    // Exactly the 10 bytes of the 80-bit value.
    void WriteFloat(Extended Value);
    // Tag 0x06 below 256 characters, 0x0C from 256 on.
    void WriteString(const AnsiString& Value);
    void WriteIdent(const AnsiString& Ident);
    void WriteBoolean(bool Value);
    // Member names in the order given, then the empty short text.
    void WriteSet(const std::vector<AnsiString>& Members);
    void WriteBinary(const uint8_t* Data, size_t Count);
    void WriteBinary(const std::vector<uint8_t>& Data) { WriteBinary(Data.data(), Data.size()); }
    void WriteNil() { WriteValue(TValueType::vaNil); }
    void WriteSignature();
    // Short text without a tag: only the first 255 characters of a longer text.
    void WriteStr(const AnsiString& Text);
    void Write(const void* Data, size_t Count);

    // Pushes buffered bytes to the file; raises EWriteError "Stream write error" on failure.
    void FlushBuffer();
    // Bytes written so far, buffered ones included.
    uint64_t Position() const { return FPosition; }

private:
    std::vector<uint8_t>* FTarget = nullptr;
    struct FileSink;
    std::unique_ptr<FileSink> FFile;
    std::vector<uint8_t> FBlock;
    uint64_t FPosition = 0;
};

// Reads tagged values from memory or a file. Every failure is an EReadError: a wrong tag gives
// "Invalid stream format", running off the end EStreamReadError. Lengths read from the data are
// checked against the bytes that remain before anything is allocated.
class TValueReader {
public:
    // Reads Data[0..Size); the memory must outlive the reader.
    TValueReader(const uint8_t* Data, size_t Size);
    explicit TValueReader(const std::vector<uint8_t>& Data)
        : TValueReader(Data.data(), Data.size())
    {
    }
    // A copy would point into the other reader's loaded file.
    TValueReader(const TValueReader&) = delete;
    TValueReader& operator=(const TValueReader&) = delete;
    TValueReader(TValueReader&&) = default;
    TValueReader& operator=(TValueReader&&) = default;
    // Loads the whole file; raises EFOpenError "Cannot open file %s".
    static std::unique_ptr<TValueReader> FromFile(const AnsiString& FileName);

    // The next tag without consuming it.
    TValueType NextValue() const;
    TValueType ReadValueTag();
    // Accepts any of the three integer tags.
    int32_t ReadInteger();
    // Tag 0x05 or an integer tag.
    Extended ReadFloat();
    // Tag 0x06 or 0x0C.
    AnsiString ReadString();
    // Tag 0x07; False/True/nil/Null tags give "False", "True", "nil", "Null".
    AnsiString ReadIdent();
    bool ReadBoolean();
    std::vector<AnsiString> ReadSet();
    std::vector<uint8_t> ReadBinary();
    void ReadListBegin();
    void ReadListEnd();
    bool EndOfList() const { return NextValue() == TValueType::vaNull; }
    // The four bytes "TPF0".
    void ReadSignature();
    // The optional flag byte before a class name; ChildPos is -1 unless the flag says one follows.
    void ReadPrefix(int& Flags, int32_t& ChildPos);
    // Short text without a tag.
    AnsiString ReadStr();
    void Read(void* Data, size_t Count);
    // Skips one whole value of any kind (lists included).
    void SkipValue();

    size_t Position() const { return FPos; }
    size_t Size() const { return FSize; }
    size_t Remaining() const { return FSize - FPos; }

private:
    uint8_t ReadByte();
    void Need(uint64_t Count) const;
    uint32_t ReadUInt32();
    void SkipOneValueBody(TValueType Tag, size_t& Depth);

    std::vector<uint8_t> FOwned;
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
    size_t FPos = 0;
};
