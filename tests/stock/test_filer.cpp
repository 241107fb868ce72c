// Object filer: record bytes, design files, reading rules, naming, paste offsets, damaged files.
#include "stock/Gfiler.h"

#include "objects/text/Gplabel.h"

#include "platform/colors.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/published.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "support/bytes.h"
#include "support/designglobals.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gbasepnl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace {

// A label object kind of the tests only: one property of each kind the filer streams.
class TFilerTestObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
    // The starting values of these fields match the defaults in the property table. A value equal
    // to its default is left out of the record, so a reader gets it back only because a new object
    // already starts with it.
    int Alignment = 0;
    Extended Angle = 0;
    AnsiString Caption;
    bool Transparent = false;
    TColor BackColor = clWhite;
    // Counts the Loaded calls, so that a test can tell one call per object read from none or
    // several.
    int LoadedCalls = 0;

    void Loaded() override
    {
        TGGraphicControl::Loaded();
        ++LoadedCalls;
    }

    // The order of the builder calls is the order in the record, after the inherited control
    // properties; moving one changes the expected bytes. Font is the exception to the plain
    // default rule: it is written only while the object does not take its parent's font.
    static const TPropertyTable& Properties()
    {
        using T = TFilerTestObject;
        static const TPropertyTable table
            = TPropertyBuilder<TFilerTestObject, TControl>(ControlProperties())
                  .Enum(
                      "Alignment", { "taLeftJustify", "taRightJustify", "taCenter" },
                      [](const T& o) { return o.Alignment; }, [](T& o, int v) { o.Alignment = v; },
                      0)
                  .Float(
                      "Angle", [](const T& o) { return o.Angle; },
                      [](T& o, Extended v) { o.Angle = v; }, 0.0L)
                  .String(
                      "Caption", [](const T& o) { return o.Caption; },
                      [](T& o, const AnsiString& v) { o.Caption = v; })
                  .Nested(
                      "Font", [](T& o) { return o.Font(); }, FontProperties())
                  .Stored([](const T& o) { return !o.ParentFont(); })
                  .Boolean(
                      "Transparent", [](const T& o) { return o.Transparent; },
                      [](T& o, bool v) { o.Transparent = v; }, false)
                  .Color(
                      "BackColor", [](const T& o) { return o.BackColor; },
                      [](T& o, TColor v) { o.BackColor = v; }, clWhite)
                  .Table();
        return table;
    }
};

// A registered class whose instances are never of the type the stream names (write failures).
class TUnregisteredObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
};

using Bytes = TBytes;

// The default stock as the main window's working copy holds it (32-bit measures).
TLabelLayout DefaultWorkingLayout()
{
    TLayoutWorkingCopy w;
    w.Assign(DefaultLabelLayout());
    return w.ToLayout();
}

// The record of an object whose bounds alone differ from the defaults.
Bytes PlainRecord(const std::string& Name, int L, int T, int W, int H)
{
    // Each number is a 0x02 tag and one signed byte, so the bounds passed in must stay at or below
    // 127. The two closing zeros end the property list and the list of children.
    Bytes x;
    x.tpf0().str("TFilerTestObject").str(Name);
    x.str("Left").b({ 0x02, L }).str("Top").b({ 0x02, T });
    x.str("Width").b({ 0x02, W }).str("Height").b({ 0x02, H });
    x.b({ 0x00, 0x00 });
    return x;
}

// The form owns the panel and the added objects, while the panel is their visual parent. Component
// counts on the form therefore show leftovers of a failed read, and Objects() shows what is on the
// panel in its order.
class FilerTest : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        // The filer finds classes by the name in the stream, so the test class has to be
        // registered before any reading or writing.
        TClassRegistry::Instance().RegisterClass<TFilerTestObject>(
            "TFilerTestObject", TFilerTestObject::Properties());
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TComponent>(nullptr);
        Panel = new TGBasePanel(Form.get());
        Panel->SetBounds(0, 0, 254, 96);
    }
    void TearDown() override { Form.reset(); }

    // The object is named last, with the first free ComponentN on the form. The expected bytes
    // rely on this: the first object added is Component0, the next Component1.
    TFilerTestObject* Add(int L, int T, int W, int H)
    {
        auto* o = new TFilerTestObject(Form.get());
        o->SetParent(Panel);
        o->SetBounds(L, T, W, H);
        o->SetName(TGLabelObjectFiler::UniqueComponentName(Form.get(), ""));
        return o;
    }
    // Other kinds of control on the panel are skipped, so the index follows the order in which the
    // test objects were added.
    std::vector<TFilerTestObject*> Objects() const
    {
        std::vector<TFilerTestObject*> out;
        for (int i = 0; i < Panel->ControlCount(); ++i)
            if (auto* o = dynamic_cast<TFilerTestObject*>(Panel->Controls(i)))
                out.push_back(o);
        return out;
    }
    AnsiString PathOf(const char* Name) const { return Dir.filePath(Name).toStdString(); }

    QTemporaryDir Dir;
    std::unique_ptr<TComponent> Form;
    // Owned by Form and valid only until TearDown.
    TGBasePanel* Panel = nullptr;
};

TEST_F(FilerTest, EmptyDefaultDesignIsEmptyListAndDefaultLayout)
{
    // A design is an object list followed by the layout. With no objects the list is just its
    // opening 0x01 and closing 0x00.
    TGLabelObjectFiler().WriteDesign(Panel, PathOf("empty.mq"), DefaultWorkingLayout());
    Bytes expected;
    expected.b({ 0x01, 0x00 });
    expected.append(DefaultLayoutBytes());
    EXPECT_EQ(ReadFileBytes(Dir.filePath("empty.mq")), expected.v);
}

TEST_F(FilerTest, RecordHoldsChangedPropertiesInDeclarationOrderAndOmitsDefaults)
{
    TFilerTestObject* full = Add(10, 20, 300, 15);
    full->Tag = 7;
    full->SetHint("hi");
    full->Alignment = 2;
    full->Angle = 90;
    full->Caption = "Hello";
    // Touching the font detaches it from the parent's, and only then is it written. The second
    // object below leaves its font alone and has no Font entries at all.
    full->Font()->SetColor(clRed);
    full->Font()->SetHeight(-13);
    full->Font()->SetName("Arial");
    // The default pitch leaves no trace: no Font.Pitch appears in the expected record although it
    // was set.
    full->Font()->SetPitch(fpDefault);
    full->Font()->SetStyle({ fsBold, fsStrikeOut });
    full->Transparent = true;
    full->BackColor = 0x123456;
    Add(1, 2, 50, 15); // everything else at its default

    std::vector<uint8_t> data;
    {
        // The writer lives in its own block, so it is finished with the buffer before the bytes
        // are compared.
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { Objects()[0], Objects()[1] });
    }
    Bytes x;
    x.b({ 0x01 }).tpf0().str("TFilerTestObject").str("Component0");
    x.str("Tag").b({ 0x02, 7 });
    x.str("Left").b({ 0x02, 10 }).str("Top").b({ 0x02, 20 });
    // 300 does not fit a signed byte, so the tag is 0x03 with two bytes, low one first: 300 =
    // 0x012C gives 2C 01.
    x.str("Width").b({ 0x03, 0x2C, 0x01 }).str("Height").b({ 0x02, 15 });
    x.str("Hint").string("hi");
    x.str("Alignment").ident("taCenter");
    // A float is a ten-byte extended number, low byte first. For 90 the exponent 0x4005 stands for
    // 2^6 and the leading 0xB4 for 1.40625, and 1.40625 x 64 = 90.
    x.str("Angle").b({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0xB4, 0x05, 0x40 });
    x.str("Caption").string("Hello");
    x.str("Font.Color").ident("clRed");
    // The height -13 in one signed byte is 256 - 13 = 243, or 0xF3.
    x.str("Font.Height").b({ 0x02, 0xF3 });
    x.str("Font.Name").string("Arial");
    // A set is its tag, the names of its members and an empty name that ends it.
    x.str("Font.Style").b({ 0x0B }).str("fsBold").str("fsStrikeOut").b({ 0x00 });
    x.str("Transparent").b({ 0x09 });
    // A colour with a known name is written as that name, like clRed above. This one has none and
    // goes out as a four-byte integer, low byte first.
    x.str("BackColor").b({ 0x04, 0x56, 0x34, 0x12, 0x00 });
    x.b({ 0x00, 0x00 });
    const Bytes plain = PlainRecord("Component1", 1, 2, 50, 15);
    x.v.insert(x.v.end(), plain.v.begin(), plain.v.end());
    x.b({ 0x00 });
    EXPECT_EQ(data, x.v);
}

TEST_F(FilerTest, EmptyFontStyleIsTheEmptySet)
{
    TFilerTestObject* o = Add(0, 0, 50, 15);
    o->Font()->SetStyle({});
    // The font is stored only with ParentFont off, and an empty style by itself is no sure way to
    // turn it off.
    o->SetParentFont(false);
    std::vector<uint8_t> data;
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { o });
    }
    Bytes style;
    style.str("Font.Style").b({ 0x0B, 0x00 });
    // Only this entry is looked for, since the rest of the record is covered elsewhere: the set
    // tag must be followed directly by the ending zero.
    auto at = std::search(data.begin(), data.end(), style.v.begin(), style.v.end());
    EXPECT_NE(at, data.end());
}

TEST_F(FilerTest, DesignRoundTripReproducesEveryPropertyAndTheBytes)
{
    TFilerTestObject* a = Add(5, 6, 70, 15);
    a->Caption = "First";
    a->Angle = 45.5L;
    a->Font()->SetName("Courier New");
    a->Font()->SetColor(0x00ABCDEF);
    a->Font()->SetStyle({ fsItalic, fsUnderline });
    TFilerTestObject* b = Add(30, 40, 80, 20);
    // 300 characters are more than a single length byte can count, so this takes the long form of
    // a string.
    b->Caption = AnsiString(300, 'x'); // a long string
    b->BackColor = clWindowText;
    b->Alignment = 1;
    Add(100, 50, 60, 15)->Transparent = true;
    TLabelLayout layout = DefaultLabelLayout();
    layout.TemplateName = "Mine";
    layout.NumberAcross = 2;

    TGLabelObjectFiler().WriteDesign(Panel, PathOf("a.mq"), layout);

    // A second, empty form lets the objects read back take the same names, Component0 to
    // Component2. On the old form those would be taken, and the byte comparison at the end would
    // fail.
    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGBasePanel(form2.get());
    panel2->SetBounds(0, 0, 254, 96);
    TLabelLayout back;
    ASSERT_TRUE(TGLabelObjectFiler().ReadDesign(form2.get(), panel2, back, PathOf("a.mq")));
    EXPECT_EQ(back, layout);
    ASSERT_EQ(panel2->ObjectCount(), 3);
    auto* a2 = dynamic_cast<TFilerTestObject*>(panel2->Objects(0));
    auto* b2 = dynamic_cast<TFilerTestObject*>(panel2->Objects(1));
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->BoundsRect(), a->BoundsRect());
    EXPECT_EQ(a2->Caption, "First");
    EXPECT_EQ(a2->Angle, 45.5L);
    EXPECT_EQ(a2->Font()->Name(), "Courier New");
    EXPECT_EQ(a2->Font()->Color(), TColor(0x00ABCDEF));
    EXPECT_EQ(a2->Font()->Style(), TFontStyles({ fsItalic, fsUnderline }));
    // Reading a font entry has to detach the font as well, or the next save would leave the font
    // out.
    EXPECT_FALSE(a2->ParentFont());
    EXPECT_EQ(b2->Caption, AnsiString(300, 'x'));
    EXPECT_EQ(b2->BackColor, clWindowText);
    EXPECT_EQ(b2->Alignment, 1);
    // Loaded must run once per object, and the reading and loading states must be over when
    // ReadDesign returns.
    EXPECT_EQ(a2->LoadedCalls, 1);
    EXPECT_NE(a2->ObjectMenu, nullptr);
    EXPECT_FALSE(a2->Reading());
    EXPECT_FALSE(a2->Loading());

    // Writing the copy again catches any property lost or altered that the checks above do not
    // name.
    TGLabelObjectFiler().WriteDesign(panel2, PathOf("b.mq"), back);
    EXPECT_EQ(ReadFileBytes(Dir.filePath("a.mq")), ReadFileBytes(Dir.filePath("b.mq")));
}

TEST_F(FilerTest, FlagByteAndChildPositionAreAccepted)
{
    Bytes x;
    // The byte 0xF2 in front of the class name carries flags, and its bit of value 2 announces a
    // child position, here the integer 5. Both have to be consumed, or the class name would be
    // read from the wrong place.
    x.b({ 0x01 }).tpf0().b({ 0xF2, 0x02, 0x05 }).str("TFilerTestObject").str("Old");
    x.str("Left").b({ 0x02, 3 }).str("Width").b({ 0x02, 40 }).str("Angle").b({ 0x02, 30 });
    x.str("BackColor").ident("clAqua");
    x.str("Cursor").ident("crHandPoint"); // cursors by name, as colours
    x.str("OnClick").ident("Special1Click"); // handler references are passed over
    // Three zeros end the properties, the children and the object list.
    x.b({ 0x00, 0x00, 0x00 });
    x.append(DefaultLayoutBytes());
    WriteFileBytes(Dir.filePath("flag.mq"), x.v);

    TLabelLayout layout;
    ASSERT_TRUE(TGLabelObjectFiler().ReadDesign(Form.get(), Panel, layout, PathOf("flag.mq")));
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->Left(), 3);
    EXPECT_EQ(Objects()[0]->Width(), 40);
    EXPECT_EQ(Objects()[0]->Angle, 30.0L); // integer tag for a float
    EXPECT_EQ(Objects()[0]->BackColor, clAqua);
    EXPECT_EQ(Objects()[0]->Cursor(), crHandPoint);
    // The stored name "Old" is replaced by the first free ComponentN even though nothing else uses
    // it.
    EXPECT_EQ(Objects()[0]->Name(), "Component0");
    EXPECT_EQ(layout, DefaultWorkingLayout());
}

struct BadRecord {
    const char* what;
    // Appends the faulty property to a record whose header is already written; the test closes the
    // record itself.
    std::function<void(Bytes&)> properties;
    const char* message;
};

TEST_F(FilerTest, ReadingErrorsCarryThePlatformMessagesAndLeaveNothingBehind)
{
    const BadRecord rows[] = {
        { "unknown property",
            [](Bytes& x) {
                x.str("Colour").b({ 0x02, 1 });
            },
            "Property Colour does not exist" },
        { "string for an integer", [](Bytes& x) { x.str("Left").string("3"); },
            "Invalid property value for Left" },
        { "integer for an enumeration",
            [](Bytes& x) {
                x.str("Alignment").b({ 0x02, 1 });
            },
            "Invalid property value for Alignment" },
        { "unknown colour name", [](Bytes& x) { x.str("BackColor").ident("clPink"); },
            "Invalid property value for BackColor" },
        { "unknown cursor name", [](Bytes& x) { x.str("Cursor").ident("crPencil"); },
            "Invalid property value for Cursor" },
        { "event given a number",
            [](Bytes& x) {
                x.str("OnClick").b({ 0x02, 1 });
            },
            "Property OnClick does not exist" },
        { "unknown nested property",
            [](Bytes& x) {
                x.str("Font.Shape").b({ 0x02, 1 });
            },
            "Property Font.Shape does not exist" },
    };
    Add(0, 0, 50, 15); // already on the panel, must survive
    // Taken with the surviving object in place, so after a failed read the form must be back at
    // exactly this number.
    const int components = Form->ComponentCount();
    for (const BadRecord& row : rows) {
        SCOPED_TRACE(row.what);
        Bytes x;
        x.b({ 0x01 });
        // A sound record comes first, so object A already exists when B fails. The reader has to
        // remove both, not just the one it was working on.
        const Bytes good = PlainRecord("A", 1, 1, 20, 15);
        x.v.insert(x.v.end(), good.v.begin(), good.v.end());
        x.tpf0().str("TFilerTestObject").str("B");
        row.properties(x);
        x.b({ 0x00, 0x00, 0x00 });
        TValueReader r(x.v);
        try {
            TGLabelObjectFiler().ReadObjectList(r, Form.get(), Panel);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), row.message);
        }
        // A and B are both gone, and the object that was there before is still on the panel.
        EXPECT_EQ(Form->ComponentCount(), components);
        EXPECT_EQ(Objects().size(), 1u);
    }
}

TEST_F(FilerTest, UnknownClassAbortsTheDesign)
{
    Bytes x;
    x.b({ 0x01 }).tpf0().str("TFoo").str("X").b({ 0x00, 0x00, 0x00 });
    x.append(DefaultLayoutBytes());
    WriteFileBytes(Dir.filePath("foo.mq"), x.v);
    TLabelLayout layout;
    // A marker: the layout comes after the object list in the file, so an error in the list must
    // leave the caller's layout as it was.
    layout.TemplateName = "untouched";
    try {
        TGLabelObjectFiler().ReadDesign(Form.get(), Panel, layout, PathOf("foo.mq"));
        ADD_FAILURE() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TFoo not found");
    }
    EXPECT_EQ(layout.TemplateName.str(), "untouched");
}

TEST_F(FilerTest, AbsurdSizesAreDamagedFiles)
{
    // Builds a well-formed design around one object and one label width. The layout goes through
    // the real writer, so the size alone can be the reason for refusing it.
    auto design = [](const Bytes& Object, Double LabelWidth) {
        Bytes x;
        x.b({ 0x01 }).append(Object).b({ 0x00 });
        TLabelLayout l = DefaultWorkingLayout();
        l.LabelWidth = LabelWidth;
        std::vector<uint8_t> layout;
        {
            TValueWriter w(layout);
            WriteLayoutList(w, l);
        }
        x.v.insert(x.v.end(), layout.begin(), layout.end());
        return x.v;
    };
    Bytes huge;
    // The four bytes, low one first, are 0x10000000, which is 268,435,456 pixels.
    huge.tpf0().str("TFilerTestObject").str("A").str("Width").b({ 0x04, 0, 0, 0, 0x10 });
    huge.b({ 0x00, 0x00 });
    const Bytes fine = PlainRecord("A", 1, 1, 20, 15);
    // NaN has a row of its own because each ordered comparison with it is false: a test for too
    // small or too large would let it through.
    const std::pair<std::vector<uint8_t>, bool> rows[] = {
        { design(fine, 2.65), true },
        { design(huge, 2.65), false }, // an object 2^28 pixels wide
        { design(fine, 1e6), false }, // a label a million inches wide
        { design(fine, 0), false },
        { design(fine, std::numeric_limits<Double>::quiet_NaN()), false },
    };
    for (const auto& [data, ok] : rows) {
        TValueReader r(data);
        TLabelLayout layout;
        if (ok) {
            EXPECT_NO_THROW(TGLabelObjectFiler().ReadDesignFrom(r, Form.get(), Panel, layout));
        } else {
            EXPECT_THROW(
                TGLabelObjectFiler().ReadDesignFrom(r, Form.get(), Panel, layout), EReadError);
        }
    }
    // The rows share one form and panel. Only the first adds its object, and the four refused
    // designs leave nothing.
    EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(FilerTest, MissingFileReadsNothing)
{
    TLabelLayout layout;
    layout.TemplateName = "untouched";
    // A missing file is no error: reading reports false, pasting simply does nothing, and the
    // layout and the panel stay as they were.
    EXPECT_FALSE(TGLabelObjectFiler().ReadDesign(Form.get(), Panel, layout, PathOf("none.mq")));
    TGLabelObjectFiler().PasteObjects(Form.get(), Panel, PathOf("none.mq"));
    EXPECT_EQ(layout.TemplateName.str(), "untouched");
    EXPECT_TRUE(Objects().empty());
}

TEST_F(FilerTest, PastedObjectsTakeTheNextFreeNamesAndSitFifteenPixelsOffEachTime)
{
    Add(0, 0, 20, 15); // Component0
    Add(0, 0, 20, 15); // Component1
    Bytes x;
    // A clipboard file is an object list alone, without the layout that ends a design.
    x.b({ 0x01 });
    for (const Bytes& r :
        { PlainRecord("Zed", 10, 20, 30, 15), PlainRecord("Component0", 40, 50, 30, 15) })
        x.v.insert(x.v.end(), r.v.begin(), r.v.end());
    x.b({ 0x00 });
    WriteFileBytes(Dir.filePath("Clipbrd.tmp"), x.v);

    TGLabelObjectFiler().PasteObjects(Form.get(), Panel, PathOf("Clipbrd.tmp"));
    // The second paste starts from the stored positions again, so the offset does not add up: an
    // object stored at 10, 20 lands on 25, 35 both times.
    TGLabelObjectFiler().PasteObjects(Form.get(), Panel, PathOf("Clipbrd.tmp"));
    auto objs = Objects();
    ASSERT_EQ(objs.size(), 6u);
    const char* names[]
        = { "Component0", "Component1", "Component2", "Component3", "Component4", "Component5" };
    for (size_t i = 0; i < objs.size(); ++i)
        EXPECT_EQ(objs[i]->Name(), names[i]);
    // The pasted objects come in file order, so 2 and 4 are copies of the first record, and 3 and
    // 5 of the second, moved from 40, 50 to 55, 65.
    for (size_t i : { 2u, 4u })
        EXPECT_EQ(objs[i]->BoundsRect(), Bounds(25, 35, 30, 15));
    for (size_t i : { 3u, 5u })
        EXPECT_EQ(objs[i]->BoundsRect(), Bounds(55, 65, 30, 15));
}

TEST_F(FilerTest, StoredNameIsKeptOnlyWhenAllComponentNamesAreTaken)
{
    TComponent owner(nullptr);
    // Takes Component0 to Component1000, the whole range that is searched; only then does the
    // stored name come back. One name freed in the middle is found again at once.
    for (int n = 0; n <= 1000; ++n) {
        auto* c = new TComponent(&owner);
        c->SetName("Component" + std::to_string(n));
    }
    EXPECT_EQ(TGLabelObjectFiler::UniqueComponentName(&owner, "Kept"), "Kept");
    owner.Components(500)->SetName("Other");
    EXPECT_EQ(TGLabelObjectFiler::UniqueComponentName(&owner, "Kept"), "Component500");
}

TEST_F(FilerTest, SelectionAndSingleObjectClipboardFiles)
{
    TFilerTestObject* a = Add(1, 2, 20, 15);
    TFilerTestObject* b = Add(3, 4, 20, 15);
    TGHandle* h = Panel->SelectionHandle();
    const AnsiString clip = PathOf("Clipbrd.tmp");
    TGLabelObjectFiler().WriteSelection(h, clip); // empty selection: no file
    EXPECT_FALSE(QFile::exists(Dir.filePath("Clipbrd.tmp")));

    // Selected in the reverse of their order on the panel, because the file has to follow the
    // selection order: Component1 comes first.
    h->Select(b);
    h->Select(a);
    TGLabelObjectFiler().WriteSelection(h, clip);
    Bytes sel;
    sel.b({ 0x01 });
    for (const Bytes& r :
        { PlainRecord("Component1", 3, 4, 20, 15), PlainRecord("Component0", 1, 2, 20, 15) })
        sel.v.insert(sel.v.end(), r.v.begin(), r.v.end());
    sel.b({ 0x00 });
    EXPECT_EQ(ReadFileBytes(Dir.filePath("Clipbrd.tmp")), sel.v);

    // Writing to the same path replaces the two records rather than adding a third.
    TGLabelObjectFiler().WriteObject(a, clip);
    Bytes one;
    one.b({ 0x01 });
    const Bytes r = PlainRecord("Component0", 1, 2, 20, 15);
    one.v.insert(one.v.end(), r.v.begin(), r.v.end());
    one.b({ 0x00 });
    EXPECT_EQ(ReadFileBytes(Dir.filePath("Clipbrd.tmp")), one.v);
}

TEST_F(FilerTest, FailingSaveKeepsThePreviousFile)
{
    Add(1, 2, 20, 15);
    TGLabelObjectFiler().WriteDesign(Panel, PathOf("keep.mq"), DefaultLabelLayout());
    // The bytes of a good save, to be found unchanged after the failed one.
    const std::vector<uint8_t> before = ReadFileBytes(Dir.filePath("keep.mq"));

    // It comes after a sound object, so the save fails partway, with Component0 ahead of it. The
    // old file survives only if the new content does not go straight over it.
    auto* stranger = new TUnregisteredObject(Form.get()); // no reader could create it
    stranger->SetParent(Panel);
    EXPECT_THROW(TGLabelObjectFiler().WriteDesign(Panel, PathOf("keep.mq"), DefaultLabelLayout()),
        EWriteError);
    EXPECT_EQ(ReadFileBytes(Dir.filePath("keep.mq")), before);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1); // no temporary left
    // Without the object that cannot be written, the next failure can only come from the missing
    // directory.
    delete stranger;

    EXPECT_THROW(
        TGLabelObjectFiler().WriteDesign(Panel, PathOf("no/such/dir.mq"), DefaultLabelLayout()),
        EFCreateError);
}

TEST_F(FilerTest, CloneMakesACopyLowerInFrontAndSelectedInsteadOfTheSource)
{
    TGLabelObjectFiler filer;
    // CloneObject works through the filer set on the panel, so this has to come before the call.
    Panel->SetObjectFiling(&filer);
    TFilerTestObject* a = Add(10, 10, 40, 15);
    a->Caption = "copy me";
    Add(60, 10, 40, 15);
    Panel->SelectionHandle()->Select(a);
    a->CloneObject();
    auto objs = Objects();
    ASSERT_EQ(objs.size(), 3u);
    // The last object on the panel is the one in front.
    TFilerTestObject* copy = objs.back();
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->Caption, "copy me");
    // The copy keeps the left edge and sits 25 pixels lower, from 10 to 35.
    EXPECT_EQ(copy->BoundsRect(), Bounds(10, 35, 40, 15));
    EXPECT_EQ(copy->Name(), "Component2");
    EXPECT_EQ(Panel->SelectionHandle()->SelectedCount(), 1);
    EXPECT_EQ(Panel->SelectionHandle()->SelectedObject(0), copy);
}

TEST_F(FilerTest, TextLabelWritesEveryChangedPropertyInDeclarationOrder)
{
    auto* l = new TGPLabel(Form.get());
    l->SetParent(Panel);
    l->SetName("Special1");
    l->SetBounds(4, 5, 60, 20);
    l->SetAngle(90); // turning resets the alignment, so it comes first
    l->SetAlignment(taCenter);
    l->SetDepthHighlight(2);
    l->SetDepthShadow(3);
    l->SetDirectionHighlight(hdUp);
    l->SetDirectionShadow(sdDown);
    l->SetcolorHighlight(clRed);
    l->SetcolorShadow(0x010203);
    l->SetCaption("Hi");
    l->Font()->SetName("Arial");
    l->Font()->SetHeight(-13);
    l->Font()->SetColor(clNavy);
    l->Font()->SetStyle({ fsBold, fsItalic });
    l->SetTransparent(true);
    l->SetBackColor(clYellow);
    const TRect r = l->BoundsRect(); // the turn may have swapped the box

    std::vector<uint8_t> data;
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { l });
    }
    Bytes x;
    x.b({ 0x01 }).tpf0().str("TGPLabel").str("Special1");
    x.str("Left").b({ 0x02, r.Left }).str("Top").b({ 0x02, r.Top });
    x.str("Width").b({ 0x02, r.Right - r.Left }).str("Height").b({ 0x02, r.Bottom - r.Top });
    x.str("Alignment").ident("taCenter");
    // The record follows the declaration order, not the order of the calls above: Angle was set
    // first but is written after the colours.
    x.str("DepthHighlight").b({ 0x02, 2 }).str("DepthShadow").b({ 0x02, 3 });
    x.str("DirectionHighlight").ident("hdUp").str("DirectionShadow").ident("sdDown");
    x.str("colorHighlight").ident("clRed");
    x.str("colorShadow").b({ 0x04, 0x03, 0x02, 0x01, 0x00 });
    // The text label writes its angle as an integer, unlike the ten-byte float of the test object.
    x.str("Angle").b({ 0x02, 90 });
    x.str("Caption").string("Hi");
    x.str("Font.Color").ident("clNavy").str("Font.Height").b({ 0x02, 0xF3 });
    x.str("Font.Name").string("Arial");
    x.str("Font.Style").b({ 0x0B }).str("fsBold").str("fsItalic").b({ 0x00 });
    x.str("Transparent").b({ 0x09 });
    x.str("BackColor").ident("clYellow");
    x.b({ 0x00, 0x00, 0x00 });
    // Compared as hex text, so a failure prints both records in a form that can be read side by
    // side.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()))
                  .toHex(' ')
                  .toStdString(),
        QByteArray(reinterpret_cast<const char*>(x.v.data()), qsizetype(x.v.size()))
            .toHex(' ')
            .toStdString());

    // Unturned (reading Angle would reset the alignment), a copy read back writes the same bytes.
    l->SetAngle(0);
    // The turn back to 0 resets the alignment too, so it has to be set once more.
    l->SetAlignment(taCenter);
    // The buffer still holds the turned label's record.
    data.clear();
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { l });
    }
    TValueReader reader(data);
    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGBasePanel(form2.get());
    auto read = TGLabelObjectFiler().ReadObjectList(reader, form2.get(), panel2);
    ASSERT_EQ(read.size(), 1u);
    // The reader names the copy Component0. It gets the original name back, or the two records
    // would differ in the name alone.
    read[0]->SetName("Special1");
    std::vector<uint8_t> again;
    {
        TValueWriter w(again);
        TGLabelObjectFiler().WriteObjectList(w, read);
    }
    EXPECT_EQ(again, data);
}

// Every truncation and many random byte changes of a design either read or fail with a reading
// error; nothing crashes, hangs or stays half-read.
TEST_F(FilerTest, DamagedDesignsFailCleanly)
{
    TFilerTestObject* a = Add(5, 6, 70, 15);
    a->Caption = "Damage";
    a->Font()->SetName("Arial");
    a->Font()->SetStyle({ fsBold });
    Add(30, 40, 80, 20)->Angle = 12.5L;
    TGLabelObjectFiler().WriteDesign(Panel, PathOf("good.mq"), DefaultLabelLayout());
    const std::vector<uint8_t> good = ReadFileBytes(Dir.filePath("good.mq"));

    // Each try gets a form of its own, so leftovers of one cannot hide in the next. Only the
    // platform's Exception is caught; any other kind escapes and fails the test.
    auto attempt = [&](const std::vector<uint8_t>& data) {
        auto form = std::make_unique<TComponent>(nullptr);
        auto* panel = new TGBasePanel(form.get());
        // Counted with the panel already in place, so the panel does not pass for a leftover.
        const int base = form->ComponentCount();
        TValueReader r(data);
        TLabelLayout layout;
        try {
            TGLabelObjectFiler().ReadDesignFrom(r, form.get(), panel, layout);
        } catch (const Exception&) {
            EXPECT_EQ(form->ComponentCount(), base) << "half-read objects left";
            return;
        }
        // A damaged design may still read, but then it must hold at least one label each way.
        EXPECT_GE(layout.NumberAcross, 1);
        EXPECT_GE(layout.NumberDown, 1);
    };
    // Runs from the empty file up to one byte short of the whole design.
    for (size_t n = 0; n < good.size(); ++n)
        attempt(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 rng(20240607);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> bad = good;
        const int changes = 1 + static_cast<int>(rng() % 4);
        // One to four bytes are overwritten. A place may be hit twice or get its old value back,
        // which is another reason why a successful read is allowed.
        for (int c = 0; c < changes; ++c)
            bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
        attempt(bad);
    }
}

} // namespace
