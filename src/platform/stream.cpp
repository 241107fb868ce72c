// Tagged value writer and reader.
#include "platform/stream.h"

#include "platform/ansi.h"
#include "platform/errors.h"

#include <QFile>

#include <cstring>

namespace {

// Turns numbers, strings, names, sets and raw bytes into a one-byte tag followed by a body, and
// reads that form back. The typed write methods funnel into Write, which appends to the caller's
// vector or fills a block that FlushBuffer hands to the file. The reader works on bytes already in
// memory, and Need checks a length before FPos moves past it. Values carry no index, so they must
// be read in the order they were written or passed over with SkipValue. A tag that does not fit
// the method called raises EReadError.
constexpr size_t kBlockSize = 1000;
constexpr size_t kExtendedBytes = 10;

[[noreturn]] void InvalidFormat() { throw EReadError("Invalid stream format"); }

} // namespace

struct TValueWriter::FileSink {
    QFile File;
};

TValueWriter::TValueWriter(std::vector<uint8_t>& Buffer)
    : FTarget(&Buffer)
{
}

TValueWriter::TValueWriter(const AnsiString& FileName)
    : FFile(std::make_unique<FileSink>())
{
    FFile->File.setFileName(AnsiToQString(FileName));
    if (!FFile->File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(Format("Cannot create file %s", FileName));
    FBlock.reserve(kBlockSize);
}

TValueWriter::~TValueWriter()
{
    // An error in this last flush is dropped, because an exception leaving a destructor would end
    // the program.
    try {
        FlushBuffer();
    } catch (const EWriteError&) {
    }
}

void TValueWriter::Write(const void* Data, size_t Count)
{
    const auto* bytes = static_cast<const uint8_t*>(Data);
    // Counts bytes accepted, including those still waiting in FBlock.
    FPosition += Count;
    if (FTarget) {
        FTarget->insert(FTarget->end(), bytes, bytes + Count);
        return;
    }
    // A full block is flushed at once, so room is never zero here. With an empty block, 2500 bytes
    // cause two flushes of 1000 and leave 500 waiting.
    while (Count > 0) {
        size_t room = kBlockSize - FBlock.size();
        size_t n = Count < room ? Count : room;
        FBlock.insert(FBlock.end(), bytes, bytes + n);
        bytes += n;
        Count -= n;
        if (FBlock.size() == kBlockSize)
            FlushBuffer();
    }
}

void TValueWriter::FlushBuffer()
{
    if (!FFile || FBlock.empty())
        return;
    qint64 n = FFile->File.write(
        reinterpret_cast<const char*>(FBlock.data()), static_cast<qint64>(FBlock.size()));
    bool ok = n == static_cast<qint64>(FBlock.size()) && FFile->File.flush();
    // The block is emptied even when the write failed, so a later flush, such as the destructor's,
    // does not send the same bytes again.
    FBlock.clear();
    if (!ok)
        throw EWriteError("Stream write error");
}

void TValueWriter::WriteValue(TValueType Value)
{
    uint8_t b = static_cast<uint8_t>(Value);
    Write(&b, 1);
}

// Picks the smallest of three sizes that holds the value, low byte first. 200 is too big for a
// signed byte and becomes vaInt16 with C8 00; -129 becomes vaInt16 with 7F FF.
void TValueWriter::WriteInteger(int32_t Value)
{
    if (Value >= -128 && Value <= 127) {
        WriteValue(TValueType::vaInt8);
        uint8_t b = static_cast<uint8_t>(Value);
        Write(&b, 1);
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValue(TValueType::vaInt16);
        uint16_t v = static_cast<uint16_t>(Value);
        uint8_t b[2] = { uint8_t(v & 0xFF), uint8_t(v >> 8) };
        Write(b, 2);
    } else {
        WriteValue(TValueType::vaInt32);
        uint32_t v = static_cast<uint32_t>(Value);
        uint8_t b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
        Write(b, 4);
    }
}

void TValueWriter::WriteFloat(Extended Value)
{
    // x86-64 long double: 64-bit mantissa then sign+exponent, little-endian, padded to 16 bytes.
    uint8_t raw[sizeof(Extended)] = {};
    std::memcpy(raw, &Value, sizeof(Extended));
    WriteValue(TValueType::vaExtended);
    // Only the ten bytes that carry the value go out; the padding after them has no defined
    // content.
    Write(raw, kExtendedBytes);
}

void TValueWriter::WriteString(const AnsiString& Value)
{
    // The short form has a one-byte length, so 255 characters is its limit; from 256 on the length
    // takes four bytes.
    if (Value.size() < 256) {
        WriteValue(TValueType::vaString);
        WriteStr(Value);
        return;
    }
    WriteValue(TValueType::vaLString);
    uint32_t n = static_cast<uint32_t>(Value.size());
    uint8_t b[4] = { uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24) };
    Write(b, 4);
    Write(Value.data(), Value.size());
}

void TValueWriter::WriteIdent(const AnsiString& Ident)
{
    WriteValue(TValueType::vaIdent);
    WriteStr(Ident);
}

void TValueWriter::WriteBoolean(bool Value)
{
    WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse);
}

void TValueWriter::WriteSet(const std::vector<AnsiString>& Members)
{
    WriteValue(TValueType::vaSet);
    // An empty name is skipped because its zero length byte is the end mark of the set, and the
    // names after it would be read as something else.
    for (const AnsiString& m : Members)
        if (!m.empty())
            WriteStr(m);
    WriteStr(AnsiString());
}

void TValueWriter::WriteBinary(const uint8_t* Data, size_t Count)
{
    // The length field has 32 bits. Testing before the tag goes out means a refused block leaves
    // nothing half written.
    if (Count > 0xFFFFFFFFu)
        throw EWriteError("Stream write error");
    WriteValue(TValueType::vaBinary);
    uint32_t n = static_cast<uint32_t>(Count);
    uint8_t b[4] = { uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24) };
    Write(b, 4);
    Write(Data, Count);
}

void TValueWriter::WriteSignature() { Write("TPF0", 4); }

// Writes a length byte and the text without a tag. Text beyond 255 bytes is cut, which can affect
// identifiers and set members but not WriteString, which sends longer text in its other form.
void TValueWriter::WriteStr(const AnsiString& Text)
{
    size_t n = Text.size() > 255 ? 255 : Text.size();
    uint8_t len = static_cast<uint8_t>(n);
    Write(&len, 1);
    Write(Text.data(), n);
}

// Keeps a pointer to the caller's bytes, not a copy, so they must outlive the reader. Null data
// counts as empty, whatever Size says.
TValueReader::TValueReader(const uint8_t* Data, size_t Size)
    : FData(Data)
    , FSize(Data ? Size : 0)
{
}

std::unique_ptr<TValueReader> TValueReader::FromFile(const AnsiString& FileName)
{
    QFile file(AnsiToQString(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Format("Cannot open file %s", FileName));
    QByteArray all = file.readAll();
    auto reader = std::unique_ptr<TValueReader>(new TValueReader(nullptr, 0));
    reader->FOwned.assign(all.begin(), all.end());
    // Taken only after FOwned is filled, since filling it can move its storage.
    reader->FData = reader->FOwned.data();
    reader->FSize = reader->FOwned.size();
    return reader;
}

void TValueReader::Need(uint64_t Count) const
{
    // Compares with what is left instead of adding to FPos, so a huge length cannot wrap round and
    // pass.
    if (Count > FSize - FPos)
        throw EStreamReadError();
}

uint8_t TValueReader::ReadByte()
{
    Need(1);
    return FData[FPos++];
}

void TValueReader::Read(void* Data, size_t Count)
{
    Need(Count);
    if (Count)
        std::memcpy(Data, FData + FPos, Count);
    FPos += Count;
}

uint32_t TValueReader::ReadUInt32()
{
    uint8_t b[4];
    Read(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

// Looks at the tag without consuming it, so the caller can choose the read method that will.
TValueType TValueReader::NextValue() const
{
    Need(1);
    return static_cast<TValueType>(FData[FPos]);
}

TValueType TValueReader::ReadValueTag() { return static_cast<TValueType>(ReadByte()); }

int32_t TValueReader::ReadInteger()
{
    switch (ReadValueTag()) {
    case TValueType::vaInt8:
        // The signed cast restores negative values: FF comes back as -1, not 255.
        return static_cast<int8_t>(ReadByte());
    case TValueType::vaInt16: {
        uint8_t b[2];
        Read(b, 2);
        return static_cast<int16_t>(uint16_t(b[0] | (b[1] << 8)));
    }
    case TValueType::vaInt32:
        return static_cast<int32_t>(ReadUInt32());
    default:
        InvalidFormat();
    }
}

Extended TValueReader::ReadFloat()
{
    // Integers are accepted where a float is expected. The tag is only peeked at, because
    // ReadInteger consumes it itself.
    TValueType tag = NextValue();
    if (tag == TValueType::vaInt8 || tag == TValueType::vaInt16 || tag == TValueType::vaInt32)
        return static_cast<Extended>(ReadInteger());
    if (ReadValueTag() != TValueType::vaExtended)
        InvalidFormat();
    uint8_t raw[sizeof(Extended)] = {};
    Read(raw, kExtendedBytes);
    Extended v;
    std::memcpy(&v, raw, sizeof(Extended));
    return v;
}

AnsiString TValueReader::ReadString()
{
    size_t n = 0;
    switch (ReadValueTag()) {
    case TValueType::vaString:
        n = ReadByte();
        break;
    case TValueType::vaLString:
        n = ReadUInt32();
        break;
    default:
        InvalidFormat();
    }
    // Checked before the string is built, so a damaged length raises an error instead of asking
    // for gigabytes of memory.
    Need(n);
    AnsiString s(reinterpret_cast<const char*>(FData + FPos), n);
    FPos += n;
    return s;
}

AnsiString TValueReader::ReadIdent()
{
    switch (ReadValueTag()) {
    case TValueType::vaIdent:
        return ReadStr();
    // These constants are stored as a bare tag with no text, so their names are supplied here; a
    // value from WriteBoolean can therefore also be read as an identifier.
    case TValueType::vaFalse:
        return "False";
    case TValueType::vaTrue:
        return "True";
    case TValueType::vaNil:
        return "nil";
    case TValueType::vaNull:
        return "Null";
    default:
        InvalidFormat();
    }
}

bool TValueReader::ReadBoolean()
{
    switch (ReadValueTag()) {
    case TValueType::vaFalse:
        return false;
    case TValueType::vaTrue:
        return true;
    default:
        InvalidFormat();
    }
}

std::vector<AnsiString> TValueReader::ReadSet()
{
    if (ReadValueTag() != TValueType::vaSet)
        InvalidFormat();
    std::vector<AnsiString> members;
    for (;;) {
        AnsiString m = ReadStr();
        // The zero length that WriteSet puts last ends the loop; if it is missing, ReadStr raises
        // at the end of the data.
        if (m.empty())
            return members;
        members.push_back(std::move(m));
    }
}

std::vector<uint8_t> TValueReader::ReadBinary()
{
    if (ReadValueTag() != TValueType::vaBinary)
        InvalidFormat();
    uint32_t n = ReadUInt32();
    Need(n);
    std::vector<uint8_t> data(FData + FPos, FData + FPos + n);
    FPos += n;
    return data;
}

void TValueReader::ReadListBegin()
{
    if (ReadValueTag() != TValueType::vaList)
        InvalidFormat();
}

// A list has no stored count; a vaNull tag where the next value would start closes it.
void TValueReader::ReadListEnd()
{
    if (ReadValueTag() != TValueType::vaNull)
        InvalidFormat();
}

void TValueReader::ReadSignature()
{
    uint8_t sig[4];
    Read(sig, 4);
    if (std::memcmp(sig, "TPF0", 4) != 0)
        InvalidFormat();
}

void TValueReader::ReadPrefix(int& Flags, int32_t& ChildPos)
{
    Flags = 0;
    ChildPos = -1;
    Need(1);
    // The prefix is optional. A byte below F0 stays unread for the next call, with Flags 0 and
    // ChildPos -1; a byte F2 is consumed and gives Flags 2.
    if (FData[FPos] < 0xF0)
        return;
    Flags = ReadByte() & 0x0F;
    if (Flags & ffChildPos)
        ChildPos = ReadInteger();
}

AnsiString TValueReader::ReadStr()
{
    size_t n = ReadByte();
    Need(n);
    AnsiString s(reinterpret_cast<const char*>(FData + FPos), n);
    FPos += n;
    return s;
}

// Expects the tag to be consumed already. Depth is the number of lists still open: vaList raises
// it and vaNull lowers it, while other tags move FPos past their body.
void TValueReader::SkipOneValueBody(TValueType Tag, size_t& Depth)
{
    auto skip = [this](uint64_t n) {
        Need(n);
        FPos += static_cast<size_t>(n);
    };
    switch (Tag) {
    case TValueType::vaNull:
        if (Depth == 0)
            InvalidFormat();
        --Depth;
        break;
    case TValueType::vaList:
        ++Depth;
        break;
    case TValueType::vaInt8:
        skip(1);
        break;
    case TValueType::vaInt16:
        skip(2);
        break;
    case TValueType::vaInt32:
        skip(4);
        break;
    case TValueType::vaExtended:
        skip(kExtendedBytes);
        break;
    case TValueType::vaString:
    case TValueType::vaIdent:
        // The length byte is read before skip runs, so the check covers just the text after it.
        skip(ReadByte());
        break;
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        break;
    case TValueType::vaBinary:
    case TValueType::vaLString:
        skip(ReadUInt32());
        break;
    case TValueType::vaSet:
        // Steps over one name per turn until the zero length byte, which is consumed too.
        while (size_t n = ReadByte())
            skip(n);
        break;
    default:
        // Collections are never produced by this program's objects.
        InvalidFormat();
    }
}

void TValueReader::SkipValue()
{
    // Iterative, so deeply nested lists in a damaged file cannot exhaust the stack.
    size_t depth = 0;
    // Runs at least once, so a plain value ends after one turn. For a list holding one vaInt8,
    // depth goes to 1, stays there over the number, and returns to 0 at vaNull, leaving FPos just
    // after the list.
    do {
        TValueType tag = ReadValueTag();
        if (tag == TValueType::vaNull && depth == 0)
            InvalidFormat();
        SkipOneValueBody(tag, depth);
    } while (depth > 0);
}
