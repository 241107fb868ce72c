// Tagged value encoding: documented byte sequences, boundaries, and damaged input.
#include "platform/errors.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

// The reader must refuse a huge claimed length before allocating: record the largest request.
namespace {
// Off except around a single read in HugeLengthsFailBeforeAllocating, so what the test framework
// allocates for traces and messages is not measured.
std::atomic<bool> gTrackAllocations { false };
std::atomic<size_t> gLargestAllocation { 0 };

// Every replaced operator new below ends up here, so one check sees both the scalar and the array
// requests of the whole test program.
void* Allocate(std::size_t n)
{
    if (gTrackAllocations.load(std::memory_order_relaxed)) {
        // Lock-free maximum: a failed exchange reloads seen with the current record, so the loop
        // ends once this request is stored or another thread has recorded one at least as large.
        // With 64 recorded, a request of 40 changes nothing and one of 100 replaces it.
        size_t seen = gLargestAllocation.load();
        while (n > seen && !gLargestAllocation.compare_exchange_weak(seen, n)) { }
    }
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // must return a non-null pointer even for zero bytes. Hence at least one byte is requested.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

// These replace the global operators for the whole program. Memory comes from malloc, so each form
// of delete has to hand it to free; replacing only some of the forms would mix two allocators.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too, or their blocks would be freed by an allocator that did not make them.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so a bad_alloc that left it would terminate the program; the
    // nothrow form reports failure as null instead.
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<uint8_t>;

// Expected bytes of a short text: one length byte, then the characters without a terminator, so
// "LJ" gives 02 4C 4A. No tag is added; callers put 0x06 or 0x07 in front where the value has one.
// The cast keeps only the low eight bits of the length, so s must stay within 255 characters.
Bytes Text(const char* s)
{
    Bytes b;
    b.push_back(static_cast<uint8_t>(std::strlen(s)));
    b.insert(b.end(), s, s + std::strlen(s));
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The 18 values of the default layout, as they come out of the 32-bit working copy.
void WriteDefaultLayout(TValueWriter& w)
{
    w.WriteListBegin();
    w.WriteString("Avery 5160 Address");
    w.WriteFloat(Extended(1.0f));
    // The f suffix matters: 2.65 is rounded to 24 significant bits first and then widened, which
    // leaves the low five bytes of the significand zero. With 2.65L those bytes would be filled
    // and the comparison with DefaultLayoutBytes would fail.
    w.WriteFloat(Extended(2.65f));
    w.WriteInteger(3);
    w.WriteInteger(10);
    w.WriteFloat(Extended(0.5f));
    w.WriteFloat(Extended(0.188f));
    w.WriteFloat(Extended(2.765f));
    w.WriteFloat(Extended(1.01f));
    w.WriteFloat(Extended(8.5f));
    w.WriteFloat(Extended(11.0f));
    w.WriteFloat(Extended(0.0));
    w.WriteFloat(Extended(0.0));
    w.WriteString("LJ");
    w.WriteString("LTR");
    w.WriteString("RR");
    w.WriteString("ADDRESS/SHIPPING LABELS");
    w.WriteString("");
    w.WriteListEnd();
}

// The same layout spelled out by hand instead of through TValueWriter, so that an error made alike
// in writing and reading still shows up.
Bytes DefaultLayoutBytes()
{
    // Tag of a float. Ten little-endian bytes follow: eight of significand with an explicit
    // leading one, then two of sign and exponent. 8.5 is 1.0625 times 2^3, so the top significand
    // byte is 0x88 and the exponent is 0x3FFF + 3 = 0x4002, stored as 02 40.
    Bytes f = { 0x05 };
    auto flt = [&](Bytes ten) { return Cat({ f, ten }); };
    return Cat({
        { 0x01 },
        { 0x06 },
        Text("Avery 5160 Address"),
        flt({ 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F }),
        flt({ 0, 0, 0, 0, 0, 0x9A, 0x99, 0xA9, 0x00, 0x40 }),
        { 0x02, 0x03 },
        { 0x02, 0x0A },
        flt({ 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F }),
        flt({ 0, 0, 0, 0, 0, 0x12, 0x83, 0xC0, 0xFC, 0x3F }),
        flt({ 0, 0, 0, 0, 0, 0xC3, 0xF5, 0xB0, 0x00, 0x40 }),
        flt({ 0, 0, 0, 0, 0, 0xAE, 0x47, 0x81, 0xFF, 0x3F }),
        flt({ 0, 0, 0, 0, 0, 0, 0, 0x88, 0x02, 0x40 }),
        flt({ 0, 0, 0, 0, 0, 0, 0, 0xB0, 0x02, 0x40 }),
        flt(Bytes(10, 0)),
        flt(Bytes(10, 0)),
        { 0x06 },
        Text("LJ"),
        { 0x06 },
        Text("LTR"),
        { 0x06 },
        Text("RR"),
        { 0x06 },
        Text("ADDRESS/SHIPPING LABELS"),
        { 0x06, 0x00 },
        { 0x00 },
    });
}

} // namespace

TEST(ValueStream, DefaultLayoutListHasTheDocumentedBytes)
{
    Bytes out;
    {
        TValueWriter w(out);
        WriteDefaultLayout(w);
    }
    ASSERT_EQ(out, DefaultLayoutBytes());

    TValueReader r(out);
    r.ReadListBegin();
    EXPECT_EQ(r.ReadString(), "Avery 5160 Address");
    EXPECT_EQ(r.ReadFloat(), Extended(1.0f));
    // Kept in a variable because reading moves the position and the value is checked twice. The
    // second check names the exact double equal to 2.65f, proving that the float rounding
    // survived.
    Extended width = r.ReadFloat();
    EXPECT_EQ(width, Extended(2.65f));
    EXPECT_EQ(static_cast<double>(width), 2.6500000953674316);
    EXPECT_EQ(r.ReadInteger(), 3);
    EXPECT_EQ(r.ReadInteger(), 10);
    for (float v : { 0.5f, 0.188f, 2.765f, 1.01f, 8.5f, 11.0f })
        EXPECT_EQ(r.ReadFloat(), Extended(v));
    EXPECT_EQ(r.ReadFloat(), 0.0L);
    EXPECT_EQ(r.ReadFloat(), 0.0L);
    for (const char* s : { "LJ", "LTR", "RR", "ADDRESS/SHIPPING LABELS", "" })
        EXPECT_EQ(r.ReadString(), s);
    // EndOfList only looks at the next byte. The end mark is still there for ReadListEnd, which
    // has to consume it before Remaining can be zero.
    EXPECT_TRUE(r.EndOfList());
    r.ReadListEnd();
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ValueStream, IntegersTakeTheSmallestTag)
{
    struct Row {
        int32_t value;
        Bytes bytes;
    };
    // Both sides of each size boundary. Values are little-endian two's complement: 127 still fits
    // one signed byte, while 128 needs the two-byte tag 0x03 and becomes 80 00. -32769 is
    // FFFF7FFF, so it takes tag 0x04 and the bytes FF 7F FF FF.
    const Row rows[] = {
        { 0, { 0x02, 0x00 } },
        { -1, { 0x02, 0xFF } },
        { -128, { 0x02, 0x80 } },
        { 127, { 0x02, 0x7F } },
        { -129, { 0x03, 0x7F, 0xFF } },
        { 128, { 0x03, 0x80, 0x00 } },
        { -32768, { 0x03, 0x00, 0x80 } },
        { 32767, { 0x03, 0xFF, 0x7F } },
        { -32769, { 0x04, 0xFF, 0x7F, 0xFF, 0xFF } },
        { 32768, { 0x04, 0x00, 0x80, 0x00, 0x00 } },
        { std::numeric_limits<int32_t>::min(), { 0x04, 0x00, 0x00, 0x00, 0x80 } },
        { std::numeric_limits<int32_t>::max(), { 0x04, 0xFF, 0xFF, 0xFF, 0x7F } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Bytes out;
        TValueWriter(out).WriteInteger(row.value);
        EXPECT_EQ(out, row.bytes);
        TValueReader r(out);
        EXPECT_EQ(r.ReadInteger(), row.value);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(ValueStream, StringsOf256CharactersAndMoreAreLongStrings)
{
    for (size_t length : { size_t(0), size_t(255), size_t(256), size_t(70000) }) {
        SCOPED_TRACE(length);
        AnsiString s(length, 'x');
        // back() is undefined on an empty string. The last character lies outside ASCII to show
        // that bytes pass through without conversion.
        if (length)
            s.back() = '\xE9';
        Bytes out;
        TValueWriter(out).WriteString(s);
        if (length < 256) {
            // Tag and one length byte precede the text; the long form below has a tag and four
            // length bytes, hence 5.
            ASSERT_EQ(out.size(), 2 + length);
            EXPECT_EQ(out[0], 0x06);
            EXPECT_EQ(out[1], length);
        } else {
            ASSERT_EQ(out.size(), 5 + length);
            EXPECT_EQ(out[0], 0x0C);
            // Little-endian length: 70000 is 0x00011170, stored as 70 11 01 00. The top byte is
            // widened to unsigned before the shift because a byte promotes to int, where a shift
            // by 24 could reach the sign bit.
            uint32_t n = out[1] | (out[2] << 8) | (out[3] << 16) | (uint32_t(out[4]) << 24);
            EXPECT_EQ(n, length);
        }
        TValueReader r(out);
        EXPECT_EQ(r.ReadString(), s);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(ValueStream, ShortTextsKeepOnlyTheFirst255Characters)
{
    // 257 characters, two more than a single length byte can count. WriteStr and WriteIdent drop
    // the tail silently, whereas WriteString changes to the long form.
    AnsiString s(255, 'a');
    s += "bc";
    Bytes out;
    TValueWriter w(out);
    w.WriteStr(s);
    w.WriteIdent(s);
    TValueReader r(out);
    EXPECT_EQ(r.ReadStr(), s.substr(0, 255));
    EXPECT_EQ(r.ReadIdent(), s.substr(0, 255));
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ValueStream, ExtendedValuesKeepAllEightyBits)
{
    // Edge cases of the format: negative zero, a repeating fraction, the largest value, the
    // smallest subnormal and normal ones, and an infinity.
    const Extended values[] = { 0.01L, -0.0L, 1.0L / 3.0L, LDBL_MAX, LDBL_TRUE_MIN, LDBL_MIN,
        -std::numeric_limits<Extended>::infinity(), 123456789.125L };
    for (Extended v : values) {
        SCOPED_TRACE(static_cast<double>(v));
        Bytes out;
        TValueWriter(out).WriteFloat(v);
        ASSERT_EQ(out.size(), 11u);
        // Only ten bytes of an Extended carry the value; the rest of its storage is padding with
        // no defined content. Comparing bytes also tells -0.0 from 0.0, which == would not.
        EXPECT_EQ(std::memcmp(out.data() + 1, &v, 10), 0);
        Extended back = TValueReader(out).ReadFloat();
        EXPECT_EQ(std::memcmp(&back, &v, 10), 0);
    }
    // 0.01L is the extended value nearest 0.01, just below it: not the double widened.
    Bytes out;
    TValueWriter(out).WriteFloat(0.01L);
    EXPECT_NE(TValueReader(out).ReadFloat(), Extended(0.01));
}

TEST(ValueStream, OtherValueKindsRoundTrip)
{
    Bytes out;
    TValueWriter w(out);
    w.WriteSignature();
    w.WriteIdent("taCenter");
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    w.WriteSet({ "fsBold", "fsUnderline" });
    w.WriteSet({});
    w.WriteBinary(Bytes { 1, 2, 3 });
    w.WriteBinary(Bytes {});
    w.WriteNil();
    w.WriteListBegin();
    w.WriteInteger(-5);
    w.WriteListEnd();
    // The signature has no tag of its own. A set is 0x0B followed by untagged names and ended by
    // an empty name, so the empty set is 0B 00. Binary data carries a four-byte count, and -5 is
    // the single byte FB.
    EXPECT_EQ(out,
        Cat({ { 'T', 'P', 'F', '0' }, { 0x07 }, Text("taCenter"), { 0x08, 0x09 }, { 0x0B },
            Text("fsBold"), Text("fsUnderline"), { 0x00 }, { 0x0B, 0x00 },
            { 0x0A, 3, 0, 0, 0, 1, 2, 3 }, { 0x0A, 0, 0, 0, 0 }, { 0x0D },
            { 0x01, 0x02, 0xFB, 0x00 } }));

    TValueReader r(out);
    r.ReadSignature();
    EXPECT_EQ(r.ReadIdent(), "taCenter");
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadSet(), (std::vector<AnsiString> { "fsBold", "fsUnderline" }));
    EXPECT_TRUE(r.ReadSet().empty());
    EXPECT_EQ(r.ReadBinary(), (Bytes { 1, 2, 3 }));
    EXPECT_TRUE(r.ReadBinary().empty());
    // The nil tag stands alone without text, and ReadIdent turns it into the word "nil".
    EXPECT_EQ(r.ReadIdent(), "nil");
    r.ReadListBegin();
    EXPECT_EQ(r.ReadFloat(), -5.0L); // floats accept integer tags
    r.ReadListEnd();
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ValueStream, PrefixByteIsReadAndItsChildPositionSkipped)
{
    struct Row {
        Bytes bytes;
        int flags;
        int32_t childPos;
    };
    // Without a prefix the first byte is the name's length, 8, and ReadPrefix must leave it for
    // ReadStr. In the last row 0xF2 announces a child position, an ordinary tagged integer: 03 2C
    // 01 is 0x012C, or 300.
    const Row rows[] = {
        { Cat({ Text("TGPLabel") }), 0, -1 },
        { Cat({ { 0xF1 }, Text("TGPLabel") }), ffInherited, -1 },
        { Cat({ { 0xF2, 0x03, 0x2C, 0x01 }, Text("TGPLabel") }), ffChildPos, 300 },
    };
    for (const Row& row : rows) {
        TValueReader r(row.bytes);
        // Both start at values that no row expects, so the checks fail if ReadPrefix leaves either
        // one unset.
        int flags = -1;
        int32_t pos = 0;
        r.ReadPrefix(flags, pos);
        EXPECT_EQ(flags, row.flags);
        EXPECT_EQ(pos, row.childPos);
        EXPECT_EQ(r.ReadStr(), "TGPLabel");
    }
}

namespace {

// A small design-like stream holding every value kind, and a typed reader for it.
Bytes SmallStream()
{
    Bytes out;
    TValueWriter w(out);
    w.WriteListBegin();
    w.WriteSignature();
    w.WriteStr("TGPLabel");
    w.WriteStr("Component0");
    w.WriteStr("Left");
    // 300 takes the two-byte integer form and -70000 below the four-byte one, so truncation is
    // tried inside both.
    w.WriteInteger(300);
    w.WriteStr("Tag");
    w.WriteInteger(-70000);
    w.WriteStr("Angle");
    w.WriteFloat(2.5L);
    w.WriteStr("Caption");
    w.WriteString("Hi");
    w.WriteStr("Alignment");
    w.WriteIdent("taCenter");
    w.WriteStr("Transparent");
    w.WriteBoolean(true);
    w.WriteStr("Font.Style");
    w.WriteSet({ "fsBold" });
    w.WriteStr("Picture.Data");
    w.WriteBinary(Bytes { 9, 8, 7 });
    w.WriteStr("Items.Strings");
    w.WriteListBegin();
    // 256 characters is the shortest text that needs the long string tag.
    w.WriteString(AnsiString(256, 'L'));
    w.WriteListEnd();
    // Four ends answer only two begins. The first closed Items.Strings; this one ends the
    // properties and the next an empty list after them, neither of which has a begin tag. The last
    // closes the outer list.
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    return out;
}

// The calls must mirror SmallStream one for one, because names are untagged: a missing or extra
// read would take a length byte for a tag or the reverse.
void ReadSmallStreamTyped(TValueReader& r)
{
    r.ReadListBegin();
    r.ReadSignature();
    int flags;
    int32_t pos;
    // This stream has no prefix byte, so nothing is consumed here.
    r.ReadPrefix(flags, pos);
    r.ReadStr();
    r.ReadStr();
    r.ReadStr();
    r.ReadInteger();
    r.ReadStr();
    r.ReadInteger();
    r.ReadStr();
    r.ReadFloat();
    r.ReadStr();
    r.ReadString();
    r.ReadStr();
    r.ReadIdent();
    r.ReadStr();
    r.ReadBoolean();
    r.ReadStr();
    r.ReadSet();
    r.ReadStr();
    r.ReadBinary();
    r.ReadStr();
    r.ReadListBegin();
    while (!r.EndOfList())
        r.ReadString();
    r.ReadListEnd();
    r.ReadListEnd();
    r.ReadListEnd();
    r.ReadListEnd();
}

// Walks the same stream without knowing the property types: SkipValue finds the extent of each
// value from its tag, including the nested Items.Strings list.
void SkipSmallStream(TValueReader& r)
{
    r.ReadListBegin();
    r.ReadSignature();
    r.ReadStr(); // class name
    r.ReadStr(); // component name
    while (!r.EndOfList()) {
        r.ReadStr();
        r.SkipValue();
    }
    r.ReadListEnd();
    r.ReadListEnd();
    r.ReadListEnd();
}

} // namespace

TEST(ValueStreamDamaged, EveryTruncationIsAReadError)
{
    const Bytes full = SmallStream();
    {
        // The whole stream has to pass both readers first; otherwise the throws expected below
        // could come from a mismatch between reader and stream instead of the cut.
        TValueReader r(full);
        ReadSmallStreamTyped(r);
        EXPECT_EQ(r.Remaining(), 0u);
        TValueReader s(full);
        SkipSmallStream(s);
        EXPECT_EQ(s.Remaining(), 0u);
    }
    // Runs from an empty input to one lacking just the last byte. Even that one must fail, since
    // the final end mark is part of the stream.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        TValueReader typed(part);
        EXPECT_THROW(ReadSmallStreamTyped(typed), EReadError);
        TValueReader skipped(part);
        EXPECT_THROW(SkipSmallStream(skipped), EReadError);
    }
}

TEST(ValueStreamDamaged, HugeLengthsFailBeforeAllocating)
{
    struct Row {
        const char* what;
        Bytes bytes;
        std::function<void(TValueReader&)> read;
    };
    // Each length claims more than the bytes that follow. 00 00 00 80 is 2^31, which would turn
    // negative in a signed 32-bit length and could slip past a plain comparison. The short text
    // has no tag: 200 is its length, with two characters present.
    const Row rows[] = {
        { "binary block of 4 GB", { 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3 },
            [](TValueReader& r) { r.ReadBinary(); } },
        { "binary block of 2 GB", { 0x0A, 0x00, 0x00, 0x00, 0x80, 1 },
            [](TValueReader& r) { r.ReadBinary(); } },
        { "long string of 4 GB", { 0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a' },
            [](TValueReader& r) { r.ReadString(); } },
        { "skipped binary of 4 GB", { 0x0A, 0xFF, 0xFF, 0xFF, 0xFF },
            [](TValueReader& r) { r.SkipValue(); } },
        { "short text past the end", { 200, 'a', 'b' }, [](TValueReader& r) { r.ReadStr(); } },
        { "set member past the end", { 0x0B, 0x06, 'f', 's' },
            [](TValueReader& r) { r.ReadSet(); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TValueReader r(row.bytes);
        // Cleared before tracking starts, and after the trace and the reader exist, so the record
        // belongs to this one read.
        gLargestAllocation = 0;
        gTrackAllocations = true;
        bool threw = false;
        try {
            row.read(r);
        } catch (const EStreamReadError&) {
            threw = true;
        }
        // Switched off before the checks, which may allocate themselves.
        gTrackAllocations = false;
        EXPECT_TRUE(threw);
        // Leaves room for small allocations such as those for raising the error, but not for a
        // buffer of the gigabytes claimed.
        EXPECT_LT(gLargestAllocation.load(), size_t(4096));
    }
}

TEST(ValueStreamDamaged, WrongTagsAreInvalidStreamFormat)
{
    struct Row {
        const char* what;
        Bytes bytes;
        std::function<void(TValueReader&)> read;
    };
    // Here the fault is the kind of value, not a lack of data. The last row has a prefix that
    // promises a child position, but a string tag follows where an integer is required.
    const Row rows[] = {
        { "integer from a string", Cat({ { 0x06 }, Text("12") }),
            [](TValueReader& r) { r.ReadInteger(); } },
        { "integer from a float", Cat({ { 0x05 }, Bytes(10, 0) }),
            [](TValueReader& r) { r.ReadInteger(); } },
        { "float from a string", Cat({ { 0x06 }, Text("1") }),
            [](TValueReader& r) { r.ReadFloat(); } },
        { "string from an identifier", Cat({ { 0x07 }, Text("x") }),
            [](TValueReader& r) { r.ReadString(); } },
        { "identifier from a string", Cat({ { 0x06 }, Text("x") }),
            [](TValueReader& r) { r.ReadIdent(); } },
        { "boolean from an integer", { 0x02, 0x01 }, [](TValueReader& r) { r.ReadBoolean(); } },
        { "set from a list", { 0x01, 0x00 }, [](TValueReader& r) { r.ReadSet(); } },
        { "binary from a long string", { 0x0C, 0, 0, 0, 0 },
            [](TValueReader& r) { r.ReadBinary(); } },
        { "list begin from end", { 0x00 }, [](TValueReader& r) { r.ReadListBegin(); } },
        { "list end from a value", { 0x02, 0x00 }, [](TValueReader& r) { r.ReadListEnd(); } },
        { "signature TPF1", { 'T', 'P', 'F', '1' }, [](TValueReader& r) { r.ReadSignature(); } },
        { "unknown tag 0x0F", { 0x0F }, [](TValueReader& r) { r.SkipValue(); } },
        { "collection", { 0x0E, 0x00 }, [](TValueReader& r) { r.SkipValue(); } },
        { "stray end of list", { 0x00 }, [](TValueReader& r) { r.SkipValue(); } },
        { "child position from a string", Cat({ { 0xF2, 0x06 }, Text("x") }),
            [](TValueReader& r) {
                int f;
                int32_t p;
                r.ReadPrefix(f, p);
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TValueReader r(row.bytes);
        try {
            row.read(r);
            ADD_FAILURE() << "no error";
        } catch (const EStreamReadError&) {
            ADD_FAILURE() << "read past the end instead of a format error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Invalid stream format");
        }
    }
}

TEST(ValueStreamDamaged, DeeplyNestedListsDoNotExhaustTheStack)
{
    // A million list begins with no end: the skip must reach the end of the data and report that.
    // A skip that called itself for every level would need a million stack frames.
    Bytes deep(1000000, 0x01);
    TValueReader r(deep);
    EXPECT_THROW(r.SkipValue(), EStreamReadError);
    // With a matching end for each begin, the bytes form one complete value, and a single
    // SkipValue has to consume all two million of them.
    deep.insert(deep.end(), 1000000, 0x00);
    TValueReader whole(deep);
    whole.SkipValue();
    EXPECT_EQ(whole.Remaining(), 0u);
}

TEST(ValueStreamFile, WritesInBlocksAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AnsiString path = dir.filePath("design.mq").toStdString();
    AnsiString text(1500, 'q');
    {
        TValueWriter w(path);
        w.WriteStr("abc");
        w.Write(text.data(), text.size());
        // 1504 is one length byte, "abc" and 1500 raw characters. Position counts bytes still
        // waiting in the buffer as well.
        EXPECT_EQ(w.Position(), 1504u);
        // One full block is on disk; the rest waits in the buffer.
        EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 1000);
        w.FlushBuffer();
        EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 1504);
        // Written after the flush, so this byte is still pending when the block ends. The size of
        // 1505 below shows that destroying the writer puts it on disk.
        w.WriteListEnd();
    }
    auto r = TValueReader::FromFile(path);
    EXPECT_EQ(r->Size(), 1505u);
    EXPECT_EQ(r->ReadStr(), "abc");
    AnsiString back(1500, '\0');
    // Write stored these characters without tag or length, so the reader must already know how
    // many to ask for.
    r->Read(back.data(), back.size());
    EXPECT_EQ(back, text);
    r->ReadListEnd();
}

TEST(ValueStreamFile, MissingFolderAndMissingFileRaiseThePlatformErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The parent folders do not exist, so the file can be neither created nor opened, and one path
    // serves both checks.
    const AnsiString bad = dir.filePath("no/such/folder/x.mq").toStdString();
    // Caught by hand instead of with EXPECT_THROW because the message, which must include the
    // path, is checked too.
    try {
        TValueWriter w(bad);
        ADD_FAILURE() << "file was created";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + bad);
    }
    EXPECT_THROW(TValueReader::FromFile(bad), EFOpenError);
}
