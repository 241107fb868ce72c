// Damaged designs holding text labels: every one reads and settles or fails with a reading error;
// opening never crashes, never paints forever and an unchanged design saves byte-equal.
#include "objects/text/Gplabel.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "stock/Prefs.h"
#include "support/designglobals.h"
#include "support/opendesign.h"
#include "surface/Gmqpanel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Data = std::vector<uint8_t>;

// A property entry in the value encoding: short-text name, then a 32-bit integer.
Data IntegerEntry(const std::string& Name, int32_t Value)
{
    // The length goes into one byte, so a name may have at most 255 characters.
    // IntegerEntry("Left", 10) gives 04 4C 65 66 74, then 04 for the integer, then 0A 00 00 00.
    Data d;
    d.push_back(static_cast<uint8_t>(Name.size()));
    d.insert(d.end(), Name.begin(), Name.end());
    d.push_back(0x04);
    // The value goes out lowest byte first. The unsigned copy makes the shift well defined for
    // negative values too: -13 becomes F3 FF FF FF.
    const auto u = static_cast<uint32_t>(Value);
    for (int i = 0; i < 4; ++i)
        d.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return d;
}

// Fixture that takes designs through bytes: DesignOf and WithEntries make them, Open reads them
// into Panel and Save writes Panel's objects back. Globals is declared first and so destroyed
// last, after everything that may still use the globals it restores.
class DamagedLabels : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        // Panel and the labels are not deleted by hand: they belong to Owner and go with it.
        // Messages still waiting are handled afterwards, so none is left for the next test.
        Owner.reset();
        Application->ProcessMessages();
    }

    // A design of one text label set up by Change, written as the program writes it.
    static Data DesignOf(const std::function<void(TGPLabel&)>& Change,
        const TLabelLayout& Layout = DefaultLabelLayout())
    {
        // The design is built on a panel of its own, apart from the fixture's, and that panel is
        // freed on return. Only the bytes survive.
        TComponent owner(nullptr);
        auto* panel = new TGMarquetelPanel(&owner);
        panel->SetBounds(0, 0, 400, 300);
        auto* l = new TGPLabel(&owner);
        l->SetParent(panel);
        l->SetName("Component0");
        l->SetBounds(10, 12, 120, 30);
        l->SetCaption("Damaged");
        l->SetParentFont(false);
        // Change comes after the defaults, so it can replace any of them; the test of vertical
        // labels sets another caption and other bounds this way.
        Change(*l);
        Data d;
        TValueWriter w(d);
        // The object list comes first and the layout second. Save keeps the same order, and
        // WithEntries relies on the layout following directly after the list's last zero.
        TGLabelObjectFiler().WriteObjectList(w, { l });
        WriteLayoutList(w, Layout);
        return d;
    }

    // Design with Extra appended to the label's properties (later entries win).
    static Data WithEntries(const Data& Extra)
    {
        Data d = DesignOf([](TGPLabel&) {});
        // The object list ends with: end of properties, end of children, end of list.
        size_t end = 0;
        // Looks for 00 00 00 01: the three end marks and the first byte of the layout list. The
        // first match wins, so no earlier property value may contain these four bytes. The
        // position kept is that of the first zero, the end of the properties.
        for (size_t i = 0; i + 2 < d.size(); ++i)
            if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 0 && i + 3 < d.size() && d[i + 3] == 1) {
                end = i;
                break;
            }
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns Data. A position of 0 means that the end marks were not found.
        EXPECT_NE(end, 0u);
        // Inserting before the first zero keeps the new entries among the label's properties; one
        // byte later they would follow the end of that list.
        d.insert(d.begin() + static_cast<long>(end), Extra.begin(), Extra.end());
        return d;
    }

    // Reads Data into the panel as Open does and paints until nothing is left to paint. False
    // when the design is a damaged file; fails the test when painting never settles.
    bool Open(const Data& D) { return OpenAndSettle(D, *Owner, *Panel); }

    // For labels that a test builds in code. Open already settles what it reads.
    void Settle() { SettlePaint(*Panel); }

    // Writes the objects in panel order but the default layout, not the one that was read. The
    // result can therefore differ from the bytes opened, so tests compare one Save with another.
    Data Save()
    {
        std::vector<TControl*> objects;
        for (int i = 0; i < Panel->ObjectCount(); ++i)
            objects.push_back(Panel->Objects(i));
        Data d;
        TValueWriter w(d);
        TGLabelObjectFiler().WriteObjectList(w, objects);
        WriteLayoutList(w, DefaultLabelLayout());
        return d;
    }

    // Looks the label up on each call, since a further Open puts other objects on the panel. Use
    // it only after an Open that succeeded: the cast gives null for another type, and callers do
    // not check.
    TGPLabel* Label() const { return dynamic_cast<TGPLabel*>(Panel->Objects(0)); }

    // Owns Panel and the labels that tests create with it. The plain pointer below is not valid
    // once TearDown has run.
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
};

// One damaged design: What names it in a failure, Extra holds the property entries to append, and
// Readable is the result expected from Open.
struct TDamageRow {
    const char* What;
    Data Extra;
    bool Readable;
};

TEST_F(DamagedLabels, FontHeightsDepthsAndBoundsOutsideTheirRangesAreReadingErrors)
{
    const int32_t intMin = std::numeric_limits<int32_t>::min();
    const int32_t intMax = std::numeric_limits<int32_t>::max();
    // A negative font height measures the characters, a positive one the whole cell. At 96 dots
    // per inch 512 points are 682.67 pixels, hence -683 as the last size accepted. The depth of
    // -125 is 3 with the top bit of its byte set: 03 becomes 83, which is -125 as a signed byte.
    const TDamageRow rows[] = {
        { "a 10 point font", IntegerEntry("Font.Height", -13), true },
        { "the font dialog's largest size, 512 points", IntegerEntry("Font.Height", -683), true },
        { "a cell height", IntegerEntry("Font.Height", 40), true },
        { "a font height the font engine cannot draw", IntegerEntry("Font.Height", -70000), false },
        { "a 100 point label damaged in one byte", IntegerEntry("Font.Height", -20000), false },
        { "513 points", IntegerEntry("Font.Height", -685), false },
        { "the smallest integer as font height", IntegerEntry("Font.Height", intMin), false },
        { "the largest integer as cell height", IntegerEntry("Font.Height", intMax), false },
        { "font height 0", IntegerEntry("Font.Height", 0), false },
        { "a font size in the font dialog's range", IntegerEntry("Font.Size", 36), true },
        { "a font size that overflows the height", IntegerEntry("Font.Size", intMax), false },
        { "a negative font size", IntegerEntry("Font.Size", -4), false },
        { "a shadow depth above the dialog's 10", IntegerEntry("DepthShadow", 11), true },
        { "a flipped bit in a shadow depth of 3", IntegerEntry("DepthShadow", -125), false },
        { "a negative highlight depth", IntegerEntry("DepthHighlight", -1), false },
        { "the largest integer as Left", IntegerEntry("Left", intMax), false },
        { "the largest integer as Width", IntegerEntry("Width", intMax), false },
        { "the smallest integer as Top", IntegerEntry("Top", intMin), false },
        { "a negative height", IntegerEntry("Height", -1), false },
    };
    for (const TDamageRow& row : rows) {
        SCOPED_TRACE(row.What);
        // All rows share one panel, so a design that fails to read must also leave the panel fit
        // to open the next one.
        EXPECT_EQ(Open(WithEntries(row.Extra)), row.Readable);
    }
}

TEST_F(DamagedLabels, NegativeDepthsWithEveryDirectionNeverPaintForever)
{
    // Depths set by code (not read) are clamped but may be negative; the layout must settle.
    for (int d : { -125, -40, -20, -1000 })
        for (int dir = 0; dir <= 5; ++dir) {
            SCOPED_TRACE(std::to_string(d) + " " + std::to_string(dir));
            // Removes the label of the previous combination, so that each of the 24 pairs of depth
            // and direction settles alone.
            Panel->ClearObjects();
            auto* l = new TGPLabel(Owner.get());
            l->SetParent(Panel);
            l->SetBounds(10, 10, 120, 30);
            // Loaded comes before the depths are set, so the setters work on a finished label and
            // not on one still being read.
            l->Loaded();
            l->SetDirectionShadow(static_cast<TShadowDirection>(dir));
            l->SetDirectionHighlight(static_cast<THighlightDirection>(dir));
            l->SetDepthShadow(d);
            l->SetDepthHighlight(d);
            Panel->HookObject(l);
            Settle();
            // A depth of -1000 is far larger than the 120 by 30 box. If it were simply added to
            // the size, the result would be negative.
            EXPECT_GE(l->Width(), 1);
            EXPECT_GE(l->Height(), 1);
        }
}

// Faces far beyond what the font engine draws report a negative ascent: the layout keeps every
// size at 1 or more and settles, whatever way the font got there.
TEST_F(DamagedLabels, FontsTooLargeForTheEngineLayOutAndSettle)
{
    // The reader refuses -20000 and -70000, as the table of damaged entries shows, so they are set
    // directly on the font here. A height of -1 is the opposite extreme, and the two angles cover
    // lying and standing text.
    for (int height : { -20000, -70000, -1 }) {
        for (int angle : { 0, 90 }) {
            SCOPED_TRACE(std::to_string(height) + " at " + std::to_string(angle));
            Panel->ClearObjects();
            auto* l = new TGPLabel(Owner.get());
            l->SetParent(Panel);
            l->SetBounds(10, 10, 120, 30);
            l->Loaded();
            // The label must have its own font before the height is set, or it would follow the
            // panel's.
            l->SetParentFont(false);
            l->Font()->SetHeight(height);
            l->SetAngle(angle);
            Panel->HookObject(l);
            Settle();
            EXPECT_GE(l->Width(), 1);
            EXPECT_GE(l->Height(), 1);
        }
    }
}

TEST_F(DamagedLabels, VerticalLabelWiderThanTallOpensAndSavesUnchanged)
{
    for (int angle : { 90, 270 }) {
        SCOPED_TRACE(angle);
        const Data first = DesignOf([angle](TGPLabel& l) {
            l.SetCaption("Hi");
            l.SetAngle(angle);
            // The box starts square. The layout run by the first Open gives it the shape that the
            // test needs, which is checked below.
            l.SetBounds(10, 12, 60, 60);
        });
        ASSERT_TRUE(Open(first));
        // The comparison starts from the design as laid out, not from the first bytes, because the
        // first Open may resize the 60 by 60 box. From then on neither the box nor the bytes may
        // change.
        const Data laidOut = Save();
        const TRect box = Label()->BoundsRect();
        ASSERT_GT(box.Right - box.Left, box.Bottom - box.Top) << "the case needs a wide box";
        ASSERT_TRUE(Open(laidOut));
        EXPECT_EQ(Label()->BoundsRect(), box);
        EXPECT_EQ(Save(), laidOut);
    }
}

TEST_F(DamagedLabels, LabelSizesTheLayoutDialogRefusesAreReadingErrors)
{
    // Changes nothing but the two sizes of the default layout and keeps the label intact, so the
    // result of Open depends on the sizes alone.
    auto withSize = [](Double H, Double W) {
        TLabelLayout l = DefaultLabelLayout();
        l.LabelHeight = H;
        l.LabelWidth = W;
        return DesignOf([](TGPLabel&) {}, l);
    };
    // The limits are given in single precision, where 0.3 is slightly more than the Double 0.3.
    // The value 1e-50 is above zero as a Double but becomes 0 as a Single, whose smallest positive
    // value is about 1.4e-45.
    const std::tuple<const char*, Double, Double, bool> rows[] = {
        { "the default stock", 1.0, 2.65, true },
        { "the smallest the dialog takes", static_cast<Single>(0.3), static_cast<Single>(0.5),
            true },
        { "a height the working copy rounds to 0", 1e-50, 2.65, false },
        { "a width the working copy rounds to 0", 1.0, 1e-50, false },
        { "a height below 0.3 inch", 0.29, 2.65, false },
        { "a width below 0.5 inch", 1.0, 0.49, false },
    };
    for (const auto& [what, h, w, ok] : rows) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Open(withSize(h, w)), ok);
    }
}

// Designs of several labels damaged at random (seeded) and cut at every length: each reads and
// settles or fails cleanly, and whatever reads saves as a file that opens and saves the same.
TEST_F(DamagedLabels, MutatedDesignsReadSettleAndSaveAsFilesThatOpenAgain)
{
    Data good;
    {
        TComponent owner(nullptr);
        auto* panel = new TGMarquetelPanel(&owner);
        panel->SetBounds(0, 0, 400, 300);
        std::vector<TControl*> labels;
        const int angles[] = { 0, 90, 180, 270 };
        // The four labels differ in angle, font, depth and direction, so damage can strike many
        // kinds of value. For i = 2 the label lies at 70,52 with 20 point Arial, shadow depth 3
        // and highlight depth 1. The highlight depth ends at 0 for i = 3 and is never negative,
        // which the reader would refuse.
        for (int i = 0; i < 4; ++i) {
            auto* l = new TGPLabel(&owner);
            l->SetParent(panel);
            l->SetName("Component" + std::to_string(i));
            l->SetBounds(10 + 30 * i, 12 + 20 * i, 90, 28);
            l->SetCaption(i % 2 ? "Hi" : "Label text");
            l->SetParentFont(false);
            l->Font()->SetName(i == 3 ? "Courier New" : "Arial");
            l->Font()->SetSize(8 + 6 * i);
            l->Font()->SetStyle(i == 1 ? TFontStyles { fsBold, fsItalic } : TFontStyles {});
            l->SetAngle(angles[i]);
            l->SetDepthShadow(i + 1);
            l->SetDepthHighlight(3 - i);
            l->SetDirectionShadow(static_cast<TShadowDirection>(i + 1));
            l->SetAlignment(i == 0 ? taCenter : taLeftJustify);
            l->SetTransparent(i != 2);
            labels.push_back(l);
        }
        TValueWriter w(good);
        TGLabelObjectFiler().WriteObjectList(w, labels);
        WriteLayoutList(w, DefaultLabelLayout());
    }
    int readable = 0;
    // A design that fails to read ends the attempt without an error. One that reads is saved,
    // opened again and saved again, and the two saves must match. A failed ASSERT leaves only this
    // lambda, so the remaining designs are still tried.
    auto attempt = [&](const Data& D) {
        if (!Open(D))
            return;
        ++readable;
        const Data saved = Save();
        ASSERT_TRUE(Open(saved)) << "a design that opened saved as a file that does not";
        EXPECT_EQ(Save(), saved);
    };
    // Cuts from the empty design up to the one that lacks just its last byte.
    for (size_t n = 0; n < good.size(); ++n)
        attempt(Data(good.begin(), good.begin() + static_cast<long>(n)));
    attempt(good);
    // The seed is fixed and the standard defines the generator's sequence, so a failure can be
    // repeated. Adding or moving a call of rng changes all the designs after it.
    std::mt19937 rng(20261218);
    for (int i = 0; i < 1500; ++i) {
        Data bad = good;
        const int changes = 1 + static_cast<int>(rng() % 3);
        for (int c = 0; c < changes; ++c) {
            const size_t at = rng() % bad.size();
            // Half of the changes put in a random byte, which may equal the old one. The other
            // half flip a single bit, as when 03 becomes 83.
            if (rng() % 2)
                bad[at] = static_cast<uint8_t>(rng());
            else
                bad[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        attempt(bad);
    }
    // Without this the test would also pass if the reader refused everything, and the saving would
    // go untested.
    EXPECT_GT(readable, 100) << "the damage should leave many designs readable";
}

// Damaged preferences give the panel a default font with which a placed label paints and settles.
TEST_F(DamagedLabels, MutatedPreferencesGiveAFontNewLabelsPaintWith)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("MQ2.INI");
    const std::string good = "[Default Font]\nName=Times New Roman\nSize=14\nBold=1\nItalic=0\n"
                             "Underline=1\n[FormPos]\nLFS=0\n";
    std::mt19937 rng(1812);
    for (int i = 0; i < 300; ++i) {
        std::string text = good;
        // The bound is drawn again before each pass. The first pass always runs and a fourth never
        // does, so one to three characters are changed.
        for (int c = 0; c < 1 + static_cast<int>(rng() % 3); ++c)
            text[rng() % text.size()] = "0123456789-x=\n[]Size"[rng() % 21];
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The length is passed because the 21 characters to choose from include the literal's
        // closing zero byte, where a plain C string would end.
        f.write(text.data(), static_cast<qint64>(text.size()));
        // The file must be closed before it is loaded, or the text could still be in the buffer.
        f.close();
        TFormPos pos;
        // Loads straight into the panel's font. The label made below sets no font of its own, so
        // it paints with whatever came out of the damaged text.
        LoadPreferences(ini.toStdString(), *Panel->Font(), pos);
        ASSERT_TRUE(TFont::IsDialogSize(Panel->Font()->Size())) << text;
        Panel->ClearObjects();
        auto* l = new TGPLabel(Owner.get());
        l->SetParent(Panel);
        l->SetBounds(10, 10, 120, 30);
        l->Loaded();
        Panel->HookObject(l);
        Settle();
        EXPECT_GE(l->Height(), 1);
    }
}

} // namespace
