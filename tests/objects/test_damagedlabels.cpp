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
#include "surface/Gmqpanel.h"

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
    Data d;
    d.push_back(static_cast<uint8_t>(Name.size()));
    d.insert(d.end(), Name.begin(), Name.end());
    d.push_back(0x04);
    const auto u = static_cast<uint32_t>(Value);
    for (int i = 0; i < 4; ++i)
        d.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return d;
}

class DamagedLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextLabel();
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        Owner.reset();
        Application->ProcessMessages();
        TPopupMenu::SetPopupHandler(nullptr);
    }

    // A design of one text label set up by Change, written as the program writes it.
    static Data DesignOf(const std::function<void(TGPLabel&)>& Change,
        const TLabelLayout& Layout = DefaultLabelLayout())
    {
        TComponent owner(nullptr);
        auto* panel = new TGMarquetelPanel(&owner);
        panel->SetBounds(0, 0, 400, 300);
        auto* l = new TGPLabel(&owner);
        l->SetParent(panel);
        l->SetName("Component0");
        l->SetBounds(10, 12, 120, 30);
        l->SetCaption("Damaged");
        l->SetParentFont(false);
        Change(*l);
        Data d;
        TValueWriter w(d);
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
        for (size_t i = 0; i + 2 < d.size(); ++i)
            if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 0 && i + 3 < d.size() && d[i + 3] == 1) {
                end = i;
                break;
            }
        EXPECT_NE(end, 0u);
        d.insert(d.begin() + static_cast<long>(end), Extra.begin(), Extra.end());
        return d;
    }

    // Reads Data into the panel as Open does and paints until nothing is left to paint. False
    // when the design is a damaged file; fails the test when painting never settles.
    bool Open(const Data& D)
    {
        Panel->ClearObjects();
        TValueReader r(D);
        TLabelLayout layout;
        try {
            TGLabelObjectFiler().ReadDesignFrom(r, Owner.get(), Panel, layout);
        } catch (const EReadError&) {
            EXPECT_EQ(Panel->ObjectCount(), 0) << "half-read objects left";
            return false;
        }
        Panel->HookAllObjects();
        Settle();
        return true;
    }

    void Settle()
    {
        Panel->Invalidate();
        for (int i = 0; i < 5; ++i) {
            Application->ProcessMessages();
            Panel->PaintDirty();
            if (Panel->DirtyRegion().isEmpty())
                return;
        }
        ADD_FAILURE() << "every paint asks for another";
    }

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

    TGPLabel* Label() const { return dynamic_cast<TGPLabel*>(Panel->Objects(0)); }

    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
};

struct TDamageRow {
    const char* What;
    Data Extra;
    bool Readable;
};

TEST_F(DamagedLabels, FontHeightsDepthsAndBoundsOutsideTheirRangesAreReadingErrors)
{
    const int32_t intMin = std::numeric_limits<int32_t>::min();
    const int32_t intMax = std::numeric_limits<int32_t>::max();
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
        EXPECT_EQ(Open(WithEntries(row.Extra)), row.Readable);
    }
}

TEST_F(DamagedLabels, NegativeDepthsWithEveryDirectionNeverPaintForever)
{
    // Depths set by code (not read) are clamped but may be negative; the layout must settle.
    for (int d : { -125, -40, -20, -1000 })
        for (int dir = 0; dir <= 5; ++dir) {
            SCOPED_TRACE(std::to_string(d) + " " + std::to_string(dir));
            Panel->ClearObjects();
            auto* l = new TGPLabel(Owner.get());
            l->SetParent(Panel);
            l->SetBounds(10, 10, 120, 30);
            l->Loaded();
            l->SetDirectionShadow(static_cast<TShadowDirection>(dir));
            l->SetDirectionHighlight(static_cast<THighlightDirection>(dir));
            l->SetDepthShadow(d);
            l->SetDepthHighlight(d);
            Panel->HookObject(l);
            Settle();
            EXPECT_GE(l->Width(), 1);
            EXPECT_GE(l->Height(), 1);
        }
}

TEST_F(DamagedLabels, VerticalLabelWiderThanTallOpensAndSavesUnchanged)
{
    for (int angle : { 90, 270 }) {
        SCOPED_TRACE(angle);
        const Data first = DesignOf([angle](TGPLabel& l) {
            l.SetCaption("Hi");
            l.SetAngle(angle);
            l.SetBounds(10, 12, 60, 60);
        });
        ASSERT_TRUE(Open(first));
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
    auto withSize = [](Double H, Double W) {
        TLabelLayout l = DefaultLabelLayout();
        l.LabelHeight = H;
        l.LabelWidth = W;
        return DesignOf([](TGPLabel&) {}, l);
    };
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

} // namespace
