// Property tables and the class registry, driven through a small test-only component.
#include "platform/colors.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "support/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// A Font-like nested object.
struct TTestFont {
    // The initial values are what a reader leaves in place when the stream has no entry for a
    // member; Size stays 10 that way in the round trip below.
    TColor Color = clWindowText;
    int Height = -13;
    AnsiString Name = "Arial";
    // An index into the names given to Enum in the table, so 2 is fpFixed.
    int Pitch = 0;
    int Size = 10;
    // One bit for each name given to Set, in their order: fsBold 1, fsItalic 2, fsUnderline 4,
    // fsStrikeOut 8. Reordering the names would change the meaning of stored values.
    uint32_t Style = 0;
};

// Built on the first call and kept for the life of the program. Other tables hold its address and
// a test compares that address, so it must be returned by reference.
const TPropertyTable& TestFontProperties()
{
    // Entries are streamed in the order of these calls. Stored applies to the property declared
    // just before it, here Size, which is thus left out of the output whatever its value. Pitch
    // has a default of 0 and is left out at that value; Color and Height have none and are written
    // even when unchanged.
    static const TPropertyTable table
        = TPropertyBuilder<TTestFont>()
              .Color(
                  "Color", [](const TTestFont& f) { return f.Color; },
                  [](TTestFont& f, TColor v) { f.Color = v; })
              .Integer(
                  "Height", [](const TTestFont& f) { return f.Height; },
                  [](TTestFont& f, int v) { f.Height = v; })
              .String(
                  "Name", [](const TTestFont& f) { return f.Name; },
                  [](TTestFont& f, const AnsiString& v) { f.Name = v; })
              .Enum(
                  "Pitch", { "fpDefault", "fpVariable", "fpFixed" },
                  [](const TTestFont& f) { return f.Pitch; },
                  [](TTestFont& f, int v) { f.Pitch = v; }, 0)
              .Integer(
                  "Size", [](const TTestFont& f) { return f.Size; },
                  [](TTestFont& f, int v) { f.Size = v; })
              .Stored([](const TTestFont&) { return false; })
              .Set(
                  "Style", { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" },
                  [](const TTestFont& f) { return f.Style; },
                  [](TTestFont& f, uint32_t v) { f.Style = v; })
              .Table();
    return table;
}

class TTestControl : public TComponent {
public:
    using TComponent::TComponent;
    // The table gives these four no default, so they are written even at 0.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    AnsiString Hint;
};

// The ancestor level of the label's table. Tag is a member of TComponent and is the one integer
// here with a default, so a Tag of 0 is left out.
const TPropertyTable& TestControlProperties()
{
    static const TPropertyTable table
        = TPropertyBuilder<TTestControl>()
              .Integer(
                  "Tag", [](const TTestControl& c) { return c.Tag; },
                  [](TTestControl& c, int v) { c.Tag = v; }, 0)
              .Integer(
                  "Left", [](const TTestControl& c) { return c.Left; },
                  [](TTestControl& c, int v) { c.Left = v; })
              .Integer(
                  "Top", [](const TTestControl& c) { return c.Top; },
                  [](TTestControl& c, int v) { c.Top = v; })
              .Integer(
                  "Width", [](const TTestControl& c) { return c.Width; },
                  [](TTestControl& c, int v) { c.Width = v; })
              .Integer(
                  "Height", [](const TTestControl& c) { return c.Height; },
                  [](TTestControl& c, int v) { c.Height = v; })
              .String(
                  "Hint", [](const TTestControl& c) { return c.Hint; },
                  [](TTestControl& c, const AnsiString& v) { c.Hint = v; })
              .Table();
    return table;
}

// Placed before the control base so that conversions between the levels move the pointer.
struct TOtherState {
    // Pushes the TTestControl part away from the start of the label. An accessor handed an
    // unconverted label pointer would read these numbers in place of Left or Top.
    double padding[3] = { 1, 2, 3 };
    // Being virtual, it gives this base a vtable pointer of its own, so the usual layout keeps it
    // in front of the component base. Without it, the polymorphic component base could be placed
    // first and the pointer would no longer move.
    virtual ~TOtherState() = default;
};

// The platform's TAlignment stands in for any enumeration property.

class TTestLabel : public TOtherState, public TTestControl {
public:
    using TTestControl::TTestControl;
    // This pair goes to the builder as member function pointers, while the other properties pass
    // lambdas, so both forms are exercised.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v) { FAlignment = v; }
    Extended Angle = 0;
    // This value, like those of Alignment, Angle, Transparent and BackColor, equals the default
    // named in the table. If one side is changed alone, an untouched label starts to write the
    // property.
    TColor colorHighlight = 0xFFFF00;
    AnsiString Caption;
    // Has no entry in the table, so it is not streamed. While it is true the whole Font is left
    // out, and a label that has just been read still has it true.
    bool ParentFont = true;
    TTestFont Font;
    bool Transparent = false;
    TColor BackColor = clWhite;
    std::vector<AnsiString> Items;
    Bytes Picture;

private:
    TAlignment FAlignment = taLeftJustify;
};

// Takes the control's table as its ancestor, whose entries come before the label's own. The Stored
// call after Nested governs the whole font: its members are written, under names such as
// Font.Color, only when ParentFont is false.
const TPropertyTable& TestLabelProperties()
{
    using L = TTestLabel;
    static const TPropertyTable table
        = TPropertyBuilder<L, TTestControl>(TestControlProperties())
              .Enum("Alignment", { "taLeftJustify", "taRightJustify", "taCenter" }, &L::Alignment,
                  &L::SetAlignment, taLeftJustify)
              .Float(
                  "Angle", [](const L& l) { return l.Angle; },
                  [](L& l, Extended v) { l.Angle = v; }, 0.0L)
              .Color(
                  "colorHighlight", [](const L& l) { return l.colorHighlight; },
                  [](L& l, TColor v) { l.colorHighlight = v; }, 0xFFFF00)
              .String(
                  "Caption", [](const L& l) { return l.Caption; },
                  [](L& l, const AnsiString& v) { l.Caption = v; })
              .Nested(
                  "Font", [](L& l) { return &l.Font; }, TestFontProperties())
              .Stored([](const L& l) { return !l.ParentFont; })
              .Boolean(
                  "Transparent", [](const L& l) { return l.Transparent; },
                  [](L& l, bool v) { l.Transparent = v; }, false)
              .Color(
                  "BackColor", [](const L& l) { return l.BackColor; },
                  [](L& l, TColor v) { l.BackColor = v; }, clWhite)
              .StringList(
                  "Items", [](const L& l) { return l.Items; },
                  [](L& l, const std::vector<AnsiString>& v) { l.Items = v; })
              .Binary(
                  "Picture", [](const L& l) { return l.Picture; },
                  [](L& l, const Bytes& v) { l.Picture = v; })
              .Table();
    return table;
}

// Encodes a short string as one length byte and the characters, without a terminator. Text("Left")
// gives 4 and then the four letters. The single length byte limits s to 255 characters.
Bytes Text(const char* s)
{
    Bytes b { static_cast<uint8_t>(std::strlen(s)) };
    b.insert(b.end(), s, s + std::strlen(s));
    return b;
}

// Joins pieces so that expected streams can mix Text results with literal tag and value bytes.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// WriteProperties stops after the last entry, so the closing zero byte is added here; the readers
// below rely on it to find the end of the list.
Bytes Write(const TComponent& c, const TPropertyTable& t)
{
    Bytes out;
    TValueWriter w(out);
    WriteProperties(w, c, t);
    w.WriteListEnd();
    return out;
}

// Reads name/value entries up to the end of the property list, as the object filer does.
void ReadAll(const Bytes& in, TComponent& c, const TPropertyTable& t)
{
    TValueReader r(in);
    // EndOfList looks at the next byte without consuming it, so ReadListEnd must still take the
    // zero byte after the loop. The check for remaining bytes then shows that each value was read
    // at its exact length.
    while (!r.EndOfList()) {
        AnsiString name = r.ReadStr();
        ReadProperty(r, c, t, name);
    }
    r.ReadListEnd();
    EXPECT_EQ(r.Remaining(), 0u);
}

std::vector<AnsiString> EntryNames(const Bytes& in)
{
    std::vector<AnsiString> names;
    TValueReader r(in);
    while (!r.EndOfList()) {
        names.push_back(r.ReadStr());
        // Must step over the whole value, whatever its kind; stopping short would make the next
        // ReadStr take value bytes for a name.
        r.SkipValue();
    }
    return names;
}

} // namespace

TEST(PropertyWalker, DefaultsAreOmittedAndInheritedPropertiesComeFirst)
{
    TTestLabel l(nullptr);
    l.Left = 10;
    l.Top = 300;
    l.Width = 40;
    l.Height = 0;
    // An integer takes the shortest form that holds it: 10 follows tag 0x02 as one byte, while 300
    // is 0x012C and follows tag 0x03 with the low byte first. Height is there although it is 0,
    // because it has no default; Tag and the empty Hint are missing.
    EXPECT_EQ(Write(l, TestLabelProperties()),
        Cat({ Text("Left"), { 0x02, 10 }, Text("Top"), { 0x03, 0x2C, 0x01 }, Text("Width"),
            { 0x02, 40 }, Text("Height"), { 0x02, 0 }, { 0x00 } }));
}

TEST(PropertyWalker, EveryKindIsWrittenWhenNotAtItsDefault)
{
    TTestLabel l(nullptr);
    l.Tag = 7;
    l.Hint = "tip";
    l.SetAlignment(taCenter);
    l.Angle = 45;
    l.colorHighlight = 0x123456;
    l.Caption = "Hello";
    l.ParentFont = false;
    l.Font.Style = 1 | 4;
    // Changed from 10, and yet Font.Size is not among the expected names, because the table marks
    // it as not stored.
    l.Font.Size = 12;
    l.Transparent = true;
    l.BackColor = clBtnFace;
    l.Items = { "one", "two" };
    l.Picture = { 0xAA, 0xBB };
    const Bytes out = Write(l, TestLabelProperties());
    EXPECT_EQ(EntryNames(out),
        (std::vector<AnsiString> { "Tag", "Left", "Top", "Width", "Height", "Hint", "Alignment",
            "Angle", "colorHighlight", "Caption", "Font.Color", "Font.Height", "Font.Name",
            "Font.Style", "Transparent", "BackColor", "Items.Strings", "Picture.Data" }));

    // Walks from the first entry to the named one and returns the reader standing on its value.
    // The loop does not test for the end of the list, so the name has to be among those written.
    auto at = [&](const char* name) {
        TValueReader s(out);
        while (s.ReadStr() != name)
            s.SkipValue();
        return s;
    };
    EXPECT_EQ(at("Alignment").ReadIdent(), "taCenter");
    EXPECT_EQ(at("colorHighlight").ReadInteger(), 0x123456); // no colour name: an integer
    EXPECT_EQ(at("BackColor").ReadIdent(), "clBtnFace");
    EXPECT_EQ(at("Font.Color").ReadIdent(), "clWindowText");
    EXPECT_EQ(at("Font.Style").ReadSet(), (std::vector<AnsiString> { "fsBold", "fsUnderline" }));
    EXPECT_EQ(at("Angle").ReadFloat(), 45.0L);
    EXPECT_EQ(at("Transparent").ReadBoolean(), true);
    EXPECT_EQ(at("Picture.Data").ReadBinary(), (Bytes { 0xAA, 0xBB }));
    // Kept in a variable because the list is read in several steps that must go on from the same
    // position; another call of at would start over.
    TValueReader items = at("Items.Strings");
    items.ReadListBegin();
    EXPECT_EQ(items.ReadString(), "one");
    EXPECT_EQ(items.ReadString(), "two");
    items.ReadListEnd();

    // An empty style is the set tag and one 0 byte; an empty font name is left out.
    l.Font.Style = 0;
    l.Font.Name.clear();
    const Bytes bare = Write(l, TestLabelProperties());
    TValueReader b(bare);
    std::vector<AnsiString> names;
    while (!b.EndOfList()) {
        names.push_back(b.ReadStr());
        if (names.back() == "Font.Style") {
            Bytes raw(2);
            // Takes the two bytes raw because ReadSet would hide the encoding. A set ends with an
            // empty name, so with no members that zero byte directly follows the tag. The loop
            // then goes on at the next entry.
            b.Read(raw.data(), 2);
            EXPECT_EQ(raw, (Bytes { 0x0B, 0x00 }));
        } else {
            b.SkipValue();
        }
    }
    // An empty string is what counts as the default for a string property, although a new font is
    // named Arial.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Font.Name"), 0);
}

TEST(PropertyWalker, WriteReadWriteIsByteEqual)
{
    TTestLabel a(nullptr);
    a.Left = -5;
    // Beyond the 16-bit range, so the 32-bit form is used, while -5 above fits in one signed byte.
    a.Top = 70000;
    a.Width = 100;
    a.Height = 20;
    a.SetAlignment(taRightJustify);
    // Has no exact binary form, so the equality check after reading fails if the value passes
    // through a narrower type on the way.
    a.Angle = 0.1L;
    // Longer than one length byte can count, so the short string form will not do.
    a.Caption = AnsiString(300, 'c');
    a.ParentFont = false;
    // The values follow the member order of TTestFont: colour, height, name, pitch, size, style. A
    // new member in the middle would shift them.
    a.Font = TTestFont { clRed, -27, "Times New Roman", 2, 20, 2 | 8 };
    a.BackColor = 0x010203;
    // An empty item has to survive inside a list, unlike an empty string property, which is left
    // out.
    a.Items = { "", "x" };
    a.Picture = Bytes(5000, 0x5A);
    const Bytes first = Write(a, TestLabelProperties());

    TTestLabel b(nullptr);
    ReadAll(first, b, TestLabelProperties());
    EXPECT_EQ(b.Top, 70000);
    EXPECT_EQ(b.Alignment(), taRightJustify);
    EXPECT_EQ(b.Angle, 0.1L);
    EXPECT_EQ(b.Font.Name, "Times New Roman");
    EXPECT_EQ(b.Font.Style, 2u | 8u);
    EXPECT_EQ(b.Font.Pitch, 2);
    EXPECT_EQ(b.Font.Size, 10); // never written
    EXPECT_EQ(b.Items, a.Items);
    EXPECT_EQ(b.Picture, a.Picture);
    // ParentFont is not in the stream, so b still has it true; without this line the second output
    // would lack the font entries. The sizes differ, 20 against 10, but are written by neither
    // label.
    b.ParentFont = false;
    EXPECT_EQ(Write(b, TestLabelProperties()), first);
}

TEST(PropertyWalker, ReadingRules)
{
    struct Row {
        const char* what;
        const char* path;
        Bytes value;
        std::function<bool(const TTestLabel&)> check; // empty: must fail
    };
    // Each value starts with the tag that tells its kind, and the reader must accept only kinds
    // that suit the property. Small integers are signed, so 0xFE is -2, and wider ones have the
    // low byte first, so 0x00, 0x01 is 256. The spellings tacenter and font.name show that names
    // match regardless of case.
    const Row rows[] = {
        { "integer in 8 bits", "Left", { 0x02, 0xFE },
            [](const TTestLabel& l) { return l.Left == -2; } },
        { "integer in 16 bits", "Left", { 0x03, 0x00, 0x01 },
            [](const TTestLabel& l) { return l.Left == 256; } },
        { "integer in 32 bits", "Left", { 0x04, 1, 0, 0, 0 },
            [](const TTestLabel& l) { return l.Left == 1; } },
        { "float from an integer", "Angle", { 0x02, 90 },
            [](const TTestLabel& l) { return l.Angle == 90; } },
        { "colour from a name", "BackColor", Cat({ { 0x07 }, Text("clRed") }),
            [](const TTestLabel& l) { return l.BackColor == clRed; } },
        { "colour from an integer", "BackColor", { 0x02, 5 },
            [](const TTestLabel& l) { return l.BackColor == 5; } },
        { "enumeration by name", "Alignment", Cat({ { 0x07 }, Text("tacenter") }),
            [](const TTestLabel& l) { return l.Alignment() == taCenter; } },
        { "boolean tag", "Transparent", { 0x09 },
            [](const TTestLabel& l) { return l.Transparent; } },
        { "set of members", "Font.Style", Cat({ { 0x0B }, Text("fsItalic"), { 0x00 } }),
            [](const TTestLabel& l) { return l.Font.Style == 2u; } },
        { "nested name", "font.name", Cat({ { 0x06 }, Text("Wingdings") }),
            [](const TTestLabel& l) { return l.Font.Name == "Wingdings"; } },
        { "enumeration from an integer", "Alignment", { 0x02, 1 }, nullptr },
        { "unknown enumeration name", "Alignment", Cat({ { 0x07 }, Text("taMiddle") }), nullptr },
        { "unknown colour name", "BackColor", Cat({ { 0x07 }, Text("clPink") }), nullptr },
        { "integer from a string", "Left", Cat({ { 0x06 }, Text("5") }), nullptr },
        { "integer from a float", "Left", Cat({ { 0x05 }, Bytes(10, 0) }), nullptr },
        { "string from an integer", "Caption", { 0x02, 1 }, nullptr },
        { "boolean from an integer", "Transparent", { 0x02, 1 }, nullptr },
        { "set from an identifier", "Font.Style", Cat({ { 0x07 }, Text("fsBold") }), nullptr },
        { "unknown set member", "Font.Style", Cat({ { 0x0B }, Text("fsBlink"), { 0x00 } }),
            nullptr },
        { "string list from a string", "Items.Strings", Cat({ { 0x06 }, Text("a") }), nullptr },
        { "string list holding an integer", "Items.Strings", { 0x01, 0x02, 0x01, 0x00 }, nullptr },
        { "binary from a string", "Picture.Data", Cat({ { 0x06 }, Text("a") }), nullptr },
        { "unknown property", "Bogus", { 0x02, 1 }, nullptr },
        { "unknown nested property", "Font.Bogus", { 0x02, 1 }, nullptr },
        { "nested object without a member", "Font", { 0x02, 1 }, nullptr },
        { "string list without Strings", "Items", { 0x01, 0x00 }, nullptr },
        { "too deep a path", "Left.X", { 0x02, 1 }, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new label for each row, so a value read by one row cannot satisfy the check of the
        // next.
        TTestLabel l(nullptr);
        TValueReader r(row.value);
        // A null std::function converts to false, which sends the row to the branch that expects
        // EReadError.
        if (row.check) {
            ReadProperty(r, l, TestLabelProperties(), row.path);
            EXPECT_TRUE(row.check(l));
            // The value must be consumed to its last byte, or a following entry would be read from
            // the wrong place.
            EXPECT_EQ(r.Remaining(), 0u);
        } else {
            EXPECT_THROW(ReadProperty(r, l, TestLabelProperties(), row.path), EReadError);
        }
    }
}

TEST(PropertyWalker, ErrorMessagesNameTheProperty)
{
    TTestLabel l(nullptr);
    // A valid integer 1. For Font.Bogus the lookup fails whatever the value is; Caption is found
    // but needs a string, so the same bytes give the other message.
    Bytes value { 0x02, 1 };
    try {
        TValueReader r(value);
        ReadProperty(r, l, TestLabelProperties(), "Font.Bogus");
        ADD_FAILURE();
    } catch (const EReadError& e) {
        // The message has the whole path, not just the part that could not be found.
        EXPECT_EQ(e.Message(), "Property Font.Bogus does not exist");
    }
    try {
        TValueReader r(value);
        ReadProperty(r, l, TestLabelProperties(), "Caption");
        ADD_FAILURE();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid property value for Caption");
    }
}

TEST(PropertyWalker, TableListsAncestorsFirst)
{
    std::vector<AnsiString> names;
    for (const TPropertyInfo* p : TestLabelProperties().All())
        names.push_back(p->Name);
    // Stops the test before the indexed reads below could run past the end.
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names[0], "Tag");
    EXPECT_EQ(names[5], "Hint");
    // The control's table fills positions 0 to 5, from Tag to Hint, so the label's first property
    // comes at 6.
    EXPECT_EQ(names[6], "Alignment");
    // Finds a property of the ancestor table from the label's table, with the name in another
    // case.
    ASSERT_NE(TestLabelProperties().Find("LEFT"), nullptr);
    EXPECT_EQ(TestLabelProperties().Find("LEFT")->Kind, TPropertyKind::Integer);
    EXPECT_EQ(TestLabelProperties().Find("Font")->NestedTable, &TestFontProperties());
}

// Gives the tests a registry in which TTestLabel is known. The registry is one shared instance, so
// the class is registered before each test and taken out after it, which keeps it from showing up
// in other tests.
class ClassRegistry : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TPlatformGlobalsGuard Globals;
    void SetUp() override
    {
        TClassRegistry::Instance().RegisterClass<TTestLabel>("TTestLabel", TestLabelProperties());
    }
    // One test below removes the class itself, so this call must also cope with a name that is no
    // longer registered.
    void TearDown() override { TClassRegistry::Instance().UnRegisterClass("TTestLabel"); }
};

TEST_F(ClassRegistry, CreatesRegisteredClassesWithTheirOwner)
{
    TComponent owner(nullptr);
    // The name matches regardless of case. The new component belongs to owner, which is why
    // nothing here deletes it.
    TComponent* c = TClassRegistry::Instance().CreateComponent("ttestlabel", &owner);
    ASSERT_NE(dynamic_cast<TTestLabel*>(c), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(c->Owner(), &owner);
    const TComponentClass* cls = TClassRegistry::Instance().ClassOf(*c);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name, "TTestLabel");
    EXPECT_EQ(cls->Properties, &TestLabelProperties());
    // A plain TComponent was not registered, so there is no class for it. ClassOf answers with
    // null here, and does not settle for a related class.
    EXPECT_EQ(TClassRegistry::Instance().ClassOf(owner), nullptr);
}

TEST_F(ClassRegistry, UnknownClassIsClassNotFound)
{
    try {
        // The null owner does no harm, since the lookup fails before a component exists.
        TClassRegistry::Instance().CreateComponent("TGNothing", nullptr);
        ADD_FAILURE();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TGNothing not found");
    }
    TClassRegistry::Instance().UnRegisterClass("TTestLabel");
    // FindClass reports a missing class by returning null, while CreateComponent raises; callers
    // have to handle the two differently.
    EXPECT_EQ(TClassRegistry::Instance().FindClass("TTestLabel"), nullptr);
}
