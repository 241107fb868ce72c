// Tests of the label object base: bounds notification, zoom, grab squares, the object menu.
#include "surface/GGraphc.h"

#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "support/designglobals.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The smallest object kind: it paints nothing of its own, so only grab squares show.
class TTestObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
};

// Gives a test a 254 x 96 panel with its selection handle. The clock, keyboard state and popup
// display are replaced, so results do not depend on the real desktop. Owner owns the panel, so
// Panel and Handle may be used until TearDown resets Owner.
class ObjectBase : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        SetTickSource([this] { return Tick; });
        SetKeyboardStateSource([] { return TShiftState(); });
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 254, 96);
        Panel->LabelChangedEvent = [this](TComponent*) { ++Changes; };
        Handle = Panel->SelectionHandle();
        // Runs what building the panel posted, so that the queue a test looks at begins with the
        // test's own actions.
        Application->ProcessMessages();
    }

    // Frees the panel while the fixture its callbacks capture is still whole, then empties the
    // queue so that leftover messages do not run inside the next test.
    void TearDown() override
    {
        Owner.reset();
        Application->ProcessMessages();
    }

    // Leaves the object parented, loaded and hooked, as the panel expects of one it manages.
    // Messages are run before Changes is zeroed, so a test counts what it causes itself and not
    // the set-up. The object belongs to Owner, though a test may delete it earlier.
    TTestObject* AddObject(int L, int T, int W, int H)
    {
        auto* o = new TTestObject(Owner.get());
        o->SetParent(Panel);
        o->SetBounds(L, T, W, H);
        o->Loaded();
        Panel->HookObject(o);
        Application->ProcessMessages();
        Changes = 0;
        return o;
    }

    // Reaching through ObjectMenu builds the menu if need be. A missing caption fails the test and
    // leaves this helper before the null item is used; the assertion returns from here alone, so
    // the calling test goes on.
    static void ClickItem(TGGraphicControl* Obj, const char* Caption)
    {
        TMenuItem* item = FindItemByCaption(*Obj->ObjectMenu, Caption);
        ASSERT_NE(item, nullptr) << Caption;
        item->Click();
    }

    // Reads the panel's stored image, which is up to date after a Repaint. The mask drops the
    // alpha byte, so that colours compare as plain 0xRRGGBB.
    uint32_t PixelAt(int X, int Y) const { return Panel->Store()->pixel(X, Y) & 0xFFFFFFu; }

    uint32_t Tick = 100000;
    int Changes = 0;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    TGHandle* Handle = nullptr;
};

// The first SetBounds merely fills LastBounds; notification needs earlier bounds to differ from.
// The object is neither loaded nor hooked here, so nothing but the bounds logic can raise an
// event.
TEST_F(ObjectBase, FirstBoundsChangeIsSilentAndUnchangedBoundsPostNothing)
{
    auto* o = new TTestObject(Owner.get());
    o->SetParent(Panel);
    size_t queued = Application->PendingMessageCount();
    o->SetBounds(10, 10, 100, 15);
    EXPECT_EQ(o->LastBounds, TRect(10, 10, 110, 25));
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Application->PendingMessageCount(), queued);

    // The bounds still equal LastBounds, so calling the notification directly has no effect
    // either.
    o->BoundsChanged();
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Application->PendingMessageCount(), queued);

    // A real move does two things: the change event fires at once, and one message is left in the
    // queue. The messages are deliberately not run here, so that both can be counted.
    o->SetBounds(12, 10, 100, 15);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(o->LastBounds, TRect(12, 10, 112, 25));
    EXPECT_EQ(Application->PendingMessageCount(), queued + 1);
}

// The object does not touch the handle itself: its posted message makes the panel refit it.
// Without ProcessMessages the handle would still have its old bounds.
TEST_F(ObjectBase, BoundsChangeOfASelectedObjectRefitsTheHandleThroughThePanel)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    o->SetBounds(30, 40, 50, 10);
    Application->ProcessMessages();
    // Refit margins: 2 left and above, extent + 6.
    EXPECT_EQ(Handle->BoundsRect(), Bounds(28, 38, 56, 16));
}

struct ZoomCase {
    const char* Name;
    Single From;
    Single To;
    TRect Start; // as Bounds(left, top, width, height)
    TRect Expect;
};

class ObjectZoom : public ObjectBase, public ::testing::WithParamInterface<ZoomCase> { };

TEST_P(ObjectZoom, ScalesBoundsByThe32BitRatioRoundingHalvesToEven)
{
    const ZoomCase& c = GetParam();
    TTestObject* o = AddObject(c.Start.Left, c.Start.Top, c.Start.Width(), c.Start.Height());
    // Assigning Zoom sets the starting value without scaling the bounds; SetZoom then scales them
    // by To / From.
    o->Zoom = c.From;
    o->SetZoom(c.To);
    EXPECT_EQ(o->BoundsRect(), c.Expect);
    EXPECT_EQ(o->Zoom, c.To);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectZoom,
    ::testing::Values(
        // 1.1f / 1.0 is 1.10000002: 15 x ratio lies just above 16.5.
        ZoomCase { "OneToSingleOnePointOne", 1.0f, 1.1f, Bounds(10, 10, 100, 15),
            Bounds(11, 11, 110, 17) },
        // 7.5 -> 8, 4.5 -> 4, 10.5 -> 10, 13.5 -> 14.
        ZoomCase { "HalvesGoToEven", 1.0f, 1.5f, Bounds(5, 3, 7, 9), Bounds(8, 4, 10, 14) },
        ZoomCase { "SameZoomLeavesBounds", 1.5f, 1.5f, Bounds(5, 3, 7, 9), Bounds(5, 3, 7, 9) }),
    [](const auto& Info) { return Info.param.Name; });

// The squares lie on the object's bounds enlarged by 2 on each side: 20 - 2 = 18 and 120 + 2 =
// 122. A square is 5 pixels wide, so the top left one covers 18 to 22 and the top middle one 68 to
// 72, around (18 + 122) / 2 = 70.
TEST_F(ObjectBase, OneSelectedObjectShowsEightSquaresInColor)
{
    TTestObject* o = AddObject(20, 20, 100, 20);
    Handle->Select(o);
    Panel->Repaint();
    // R = (18, 18, 122, 42); Mx = 70, My = 30.
    const std::vector<TPoint> black
        = { { 18, 18 }, { 22, 22 }, { 121, 18 }, { 117, 22 }, { 121, 41 }, { 18, 41 }, { 68, 18 },
              { 72, 22 }, { 70, 41 }, { 18, 28 }, { 22, 32 }, { 121, 30 } };
    for (TPoint p : black)
        EXPECT_EQ(PixelAt(p.X, p.Y), 0x000000u) << p.X << "," << p.Y;
    // These points lie one pixel beyond a square: 23 follows the corner's 22, and 67 and 73 flank
    // the middle square. The right and bottom of R are exclusive, so (122, 42) is already outside.
    const std::vector<TPoint> white
        = { { 23, 18 }, { 67, 18 }, { 73, 18 }, { 18, 27 }, { 18, 33 }, { 122, 42 }, { 17, 17 } };
    for (TPoint p : white)
        EXPECT_EQ(PixelAt(p.X, p.Y), 0xFFFFFFu) << p.X << "," << p.Y;
}

// With more than one object selected the edge squares go and the corners turn grey. For b the
// enlarged bounds are (148, 48, 202, 72), hence the probes at 148, 48 and 201, 71.
TEST_F(ObjectBase, TwoSelectedObjectsShowFourCornerSquaresInSecondaryColor)
{
    TTestObject* a = AddObject(20, 20, 100, 20);
    TTestObject* b = AddObject(150, 50, 50, 20);
    Handle->Select(a);
    // This paint puts a's edge squares into the image. Without it the later check that they are
    // gone would pass without proving anything.
    Panel->Repaint();
    Handle->Select(b);
    Panel->Repaint();
    for (TPoint p : std::vector<TPoint> { { 18, 18 }, { 121, 41 }, { 148, 48 }, { 201, 71 } })
        EXPECT_EQ(PixelAt(p.X, p.Y), 0x808080u) << p.X << "," << p.Y;
    // Where the edge squares of a single selection were, the panel shows again.
    for (TPoint p : std::vector<TPoint> { { 70, 18 }, { 18, 30 }, { 121, 30 }, { 70, 41 } })
        EXPECT_EQ(PixelAt(p.X, p.Y), 0xFFFFFFu) << p.X << "," << p.Y;

    Handle->ClearSelection();
    Panel->Repaint();
    EXPECT_EQ(PixelAt(18, 18), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(148, 48), 0xFFFFFFu);
}

TEST_F(ObjectBase, ObjectMenuHasTheCommonItemsInOrder)
{
    TTestObject* o = AddObject(10, 10, 50, 15);
    ASSERT_NE(o->ObjectMenu, nullptr);
    std::vector<AnsiString> captions;
    for (int i = 0; i < o->ObjectMenu->Items()->Count(); ++i)
        captions.push_back(o->ObjectMenu->Items()->Items(i)->Caption());
    const std::vector<AnsiString> expected
        = { "Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Clone", "-", "Locked",
              "Unselectable", "-", "Center Vertically", "Center Horizontally" };
    EXPECT_EQ(captions, expected);
    // The kept pointer must be the very item in the menu, since the tick is read through it.
    EXPECT_EQ(o->LockedMenuItem, FindItemByCaption(*o->ObjectMenu, "Locked"));

    // Loading again builds the menu afresh rather than doubling it.
    o->Loaded();
    // Ten commands and two separators; a doubled menu would count 24.
    EXPECT_EQ(o->ObjectMenu->Items()->Count(), 12);
}

TEST_F(ObjectBase, ObjectMenuIsBuiltWhenFirstReached)
{
    auto* bare = new TTestObject(Owner.get());
    EXPECT_EQ(bare->ObjectMenu, nullptr) << "no menu before Loaded";
    EXPECT_EQ(bare->LockedMenuItem, nullptr);

    TTestObject* o = AddObject(10, 10, 50, 15);
    // Built() looks without building. This check has to come before LockedMenuItem is read,
    // because that read creates the menu.
    EXPECT_EQ(o->ObjectMenu.Built(), nullptr);
    EXPECT_EQ(o->ComponentCount(), 0) << "an object whose menu was never opened holds no items";
    // Reaching a kept item builds the whole menu.
    ASSERT_NE(o->LockedMenuItem, nullptr);
    ASSERT_NE(o->ObjectMenu.Built(), nullptr);
    EXPECT_EQ(o->ObjectMenu->Items()->Count(), 12);
    EXPECT_EQ(o->LockedMenuItem, FindItemByCaption(*o->ObjectMenu, "Locked"));

    // The tick shows what the item last set; a menu built afresh by Loaded starts unticked, as
    // one never opened does.
    ClickItem(o, "Locked");
    EXPECT_TRUE(o->LockedMenuItem->Checked());
    o->Loaded();
    EXPECT_TRUE(o->Locked);
    EXPECT_FALSE(o->LockedMenuItem->Checked());
    TTestObject* locked = AddObject(80, 10, 50, 15);
    // The menu is first built after Locked is set and still comes up unticked: the tick follows
    // clicks on the item, not the value of Locked.
    locked->Locked = true;
    EXPECT_FALSE(locked->LockedMenuItem->Checked());
}

// Index 0 is the back. Both objects are selected first, to show that the whole selection is
// dropped and not just the object that moved. Reordering and clearing together still count as one
// change.
TEST_F(ObjectBase, SendToBackMovesToTheBackAndClearsTheSelection)
{
    TTestObject* a = AddObject(10, 10, 50, 15);
    TTestObject* b = AddObject(80, 10, 50, 15);
    Handle->Select(a);
    Handle->Select(b);
    ClickItem(b, "Send To Back");
    EXPECT_EQ(Panel->IndexOfControl(b), 0);
    EXPECT_EQ(Handle->SelectedCount(), 0);
    EXPECT_FALSE(Handle->Visible());
    EXPECT_EQ(Changes, 1);

    ClickItem(b, "Bring To Front");
    EXPECT_GT(Panel->IndexOfControl(b), Panel->IndexOfControl(a));
    EXPECT_EQ(Changes, 2);
}

TEST_F(ObjectBase, LockedAndUnselectableItems)
{
    TTestObject* o = AddObject(10, 10, 50, 15);
    ClickItem(o, "Locked");
    EXPECT_TRUE(o->Locked);
    EXPECT_TRUE(o->LockedMenuItem->Checked());
    ClickItem(o, "Locked");
    EXPECT_FALSE(o->Locked);
    EXPECT_FALSE(o->LockedMenuItem->Checked());

    Handle->Select(o);
    ClickItem(o, "Unselectable");
    EXPECT_TRUE(o->Unselectable);
    EXPECT_EQ(Handle->SelectedCount(), 0);
    // Selecting an unselectable object is ignored without an error; it works again once the flag
    // is taken back.
    Handle->Select(o);
    EXPECT_EQ(Handle->SelectedCount(), 0);
    o->SetUnselectable(false);
    Handle->Select(o);
    EXPECT_EQ(Handle->SelectedCount(), 1);
}

// The odd sizes tell two formulas apart. Halving panel and object separately gives 127 - 50 = 77
// and 48 - 7 = 41, while halving the difference would give 76 and 40.
TEST_F(ObjectBase, CenteringUsesIntegerHalvesOfPanelAndObject)
{
    TTestObject* o = AddObject(3, 4, 101, 15);
    ClickItem(o, "Center Vertically");
    EXPECT_EQ(o->Top(), 48 - 7);
    ClickItem(o, "Center Horizontally");
    EXPECT_EQ(o->Left(), 127 - 50);
    EXPECT_GE(Changes, 2);
}

// The item acts on the object whose menu it is, not on the selection: b is selected and survives.
// After the click a is a dangling pointer, so the checks go through the panel.
TEST_F(ObjectBase, DeleteItemFreesTheObjectThroughThePanel)
{
    TTestObject* a = AddObject(10, 10, 50, 15);
    TTestObject* b = AddObject(80, 10, 50, 15);
    Handle->Select(b);
    ClickItem(a, "Delete");
    EXPECT_EQ(Panel->ObjectCount(), 1);
    EXPECT_EQ(Panel->Objects(0), b);
    EXPECT_EQ(Handle->SelectedCount(), 1);
    EXPECT_GE(Changes, 1);
}

TEST_F(ObjectBase, FreeingASelectedObjectTakesItOutOfTheSelection)
{
    TTestObject* a = AddObject(10, 10, 50, 15);
    TTestObject* b = AddObject(80, 10, 50, 15);
    Handle->Select(a);
    Handle->Select(b);
    // No messages are run after this, so the handle must let go of the object and fit itself
    // around b during the deletion. It fits with 3 pixels to the right and below: 50 + 5 = 55.
    delete a;
    EXPECT_EQ(Handle->SelectedCount(), 1);
    EXPECT_EQ(Handle->SelectedObject(0), b);
    EXPECT_EQ(Handle->BoundsRect(), Bounds(78, 8, 55, 20));
}

TEST_F(ObjectBase, CloneReplacesTheSourceInTheSelectionWithACopyLowerAndInFront)
{
    TTestObject* a = AddObject(10, 10, 50, 15);
    TTestObject* b = AddObject(80, 10, 50, 15);
    ClickItem(a, "Clone");
    EXPECT_EQ(Panel->ObjectCount(), 2) << "a panel without a design-file unit clones nothing";

    // Only the copy matters here; the clipboard half of the interface is the panel's test's.
    struct TCopyingFiling : TObjectFiling {
        void WriteSelection(TGHandle*, const AnsiString&) override { }
        void WriteObject(TGGraphicControl*, const AnsiString&) override { }
        void PasteObjects(TComponent*, TGBasePanel*, const AnsiString&) override { }
        // The copy is put exactly on its source and is neither hooked nor selected. Its lower
        // position, its hook and its place in the selection, checked below, therefore come from
        // the clone command.
        void DuplicateObject(
            TGGraphicControl* Source, TComponent* Owner, TWinControl* Parent) override
        {
            auto* copy = new TTestObject(Owner);
            copy->SetParent(Parent);
            copy->SetBounds(Source->Left(), Source->Top(), Source->Width(), Source->Height());
            copy->Loaded();
        }
    } filing;
    Panel->SetObjectFiling(&filing);
    Handle->Select(a);
    Changes = 0;
    ClickItem(a, "Clone");
    ASSERT_EQ(Panel->ObjectCount(), 3);
    // In front of all other objects.
    TGGraphicControl* copy = Panel->Objects(2);
    EXPECT_NE(copy, a);
    EXPECT_NE(copy, b);
    // The copy ends 25 pixels below its source, which stays where it was.
    EXPECT_EQ(copy->BoundsRect(), Bounds(10, 35, 50, 15));
    EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 50, 15));
    ASSERT_EQ(Handle->SelectedCount(), 1);
    EXPECT_EQ(Handle->SelectedObject(0), copy);
    EXPECT_TRUE(static_cast<bool>(copy->OnMouseDown)) << "the panel hooks the copy";
    EXPECT_GE(Changes, 1);
}

TEST_F(ObjectBase, FontChangeNotifiesAndLeavingSetsTheCursorByTool)
{
    TTestObject* o = AddObject(10, 10, 50, 15);
    o->Font()->SetSize(o->Font()->Size() + 4);
    EXPECT_GE(Changes, 1);

    // A cursor that differs from both expected ones, so that the checks show the leave message
    // really set it.
    Screen->SetCursor(crHandGrab);
    o->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    Panel->SetPanelState(psRectangle);
    o->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    Panel->SetPanelState(psPointing);
}

struct TrimCase {
    const char* Name;
    AnsiString Text;
    AnsiString Leading;
    AnsiString Trailing;
    AnsiString Both;
};

class TrimHelpers : public ::testing::TestWithParam<TrimCase> { };

TEST_P(TrimHelpers, OnlyBlanksAreCut)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(TGGraphicControl::TrimLeadingSpaces(c.Text), c.Leading);
    EXPECT_EQ(TGGraphicControl::TrimTrailingSpaces(c.Text), c.Trailing);
    EXPECT_EQ(TGGraphicControl::TrimSpaces(c.Text), c.Both);
}

// A text of blanks alone must come out empty from all three helpers. A tab stops the cutting even
// with a blank right behind it.
INSTANTIATE_TEST_SUITE_P(Cases, TrimHelpers,
    ::testing::Values(TrimCase { "TwoBlanksEachSide", "  word  ", "word  ", "  word", "word" },
        TrimCase { "OnlyBlanks", "    ", "", "", "" }, TrimCase { "Empty", "", "", "", "" },
        TrimCase { "TabsAreNotBlanks", "\t a \t", "\t a \t", "\t a \t", "\t a \t" },
        TrimCase { "InnerBlanksStay", " a b ", "a b ", " a b", "a b" }),
    [](const auto& Info) { return Info.param.Name; });

} // namespace
