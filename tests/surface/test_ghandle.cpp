// Tests of the selection handle, driven by synthetic mouse and key events and the tick source.
#include "surface/GHandle.h"

#include "platform/application.h"
#include "platform/menus.h"
#include "support/designglobals.h"
#include "surface/GGraphc.h"
#include "surface/Gmqpanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Adds nothing to the base, so the tests see the handle work with plain bounds, lock and menu.
class TTestObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
};

// Sends input through the panel in panel coordinates, so the panel's own routing to the handle is
// tested too. Time stands still unless a test moves Tick, which makes the handle's time limits
// exact. Popup menus are recorded in Popped instead of being shown.
class SelectionHandle : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        SetTickSource([this] { return Tick; });
        SetKeyboardStateSource([] { return TShiftState(); });
        TPopupMenu::SetPopupHandler([this](TPopupMenu& Menu, TPoint) {
            Popped.push_back(&Menu);
            return nullptr;
        });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 254, 96);
        Handle = Panel->SelectionHandle();
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        // The panel and its objects go while the members captured by the callbacks still exist;
        // the messages left over are then run here and not in the next test.
        Owner.reset();
        Application->ProcessMessages();
    }

    // Does not select the object and does not run the message queue, so anything posted waits
    // until the test processes messages.
    TTestObject* AddObject(int L, int T, int W, int H)
    {
        auto* o = new TTestObject(Owner.get());
        o->SetParent(Panel);
        o->SetBounds(L, T, W, H);
        o->Loaded();
        Panel->HookObject(o);
        return o;
    }

    // A left-button drag in panel coordinates; HoldMs passes between press and release.
    void Drag(TPoint From, TPoint To, uint32_t HoldMs = 300, bool Process = true)
    {
        // The handle tells a click from a drag by the time between press and release: the default
        // 300 ms counts as a drag, while 100 ms does not.
        Panel->MouseDownAt(mbLeft, ssLeft, From);
        Tick += HoldMs / 2;
        Panel->MouseMoveAt(ssLeft, TPoint((From.X + To.X) / 2, (From.Y + To.Y) / 2));
        Panel->MouseMoveAt(ssLeft, To);
        // The rest of HoldMs, so that odd values add up as well: 101 passes as 50 and then 51.
        Tick += HoldMs - HoldMs / 2;
        Panel->MouseUpAt(mbLeft, TShiftState(), To);
        // A test passes false to see the handle as the release left it, before the object's posted
        // change makes the panel refit it.
        if (Process)
            Application->ProcessMessages();
    }

    // Several key downs with a single key up, as a held key repeats. The release is what applies
    // the nudge to the objects.
    void Keys(uint16_t Key, TShiftState Shift, int Presses)
    {
        for (int i = 0; i < Presses; ++i)
            Panel->KeyDownAt(Key, Shift);
        Panel->KeyUpAt(Key, Shift);
        Application->ProcessMessages();
    }

    uint32_t Tick = 100000;
    // Menus in the order they were popped up, kept for comparing; they belong to their objects or
    // the panel.
    std::vector<TPopupMenu*> Popped;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    TGHandle* Handle = nullptr;
};

TEST_F(SelectionHandle, EmptyHandleAfterConstruction)
{
    EXPECT_FALSE(Handle->Enabled());
    EXPECT_EQ(Handle->Width(), 24);
    EXPECT_EQ(Handle->Height(), 24);
    EXPECT_EQ(Handle->Color(), 0);
    EXPECT_EQ(Handle->SecondaryColor(), 0x808080);
    // The configured step is kept even while snapping is off.
    EXPECT_EQ(Handle->ConfiguredGridX(), 8);
    EXPECT_FALSE(Handle->SnapToGrid());
    // This answer asks the system to pass the arrow keys to the handle instead of using them to
    // move the focus.
    EXPECT_EQ(Handle->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

// For one object the handle starts at 10 - 2 = 8 and is 100 + 2 + 3 = 105 wide. With the second
// object the joint extent is (10, 10, 170, 60), which gives (8, 8, 173, 63).
TEST_F(SelectionHandle, SelectFitsWithTwoAndThreePixelMarginsAndTakesFocus)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    EXPECT_EQ(Handle->BoundsRect(), Bounds(8, 8, 105, 25));
    EXPECT_TRUE(Handle->Visible());
    EXPECT_TRUE(Handle->Enabled());
    EXPECT_EQ(Panel->FocusedControl(), Handle);
    EXPECT_EQ(Screen->Cursor(), crHandGrab);
    EXPECT_EQ(o->BoundsRect(), Bounds(10, 10, 100, 20)) << "fitting moves no object";

    TTestObject* far = AddObject(150, 50, 20, 10);
    Handle->Select(far);
    EXPECT_EQ(Handle->BoundsRect(), TRect(8, 8, 173, 63));
    Handle->Select(far);
    EXPECT_EQ(Handle->SelectedCount(), 2) << "an object is at most once in the selection";
}

// Object a alone reaches up to 10, so removing it must bring the top down to 40. A handle that
// merely kept its old extent would fail here.
TEST_F(SelectionHandle, RemovingTheFirstOfThreeRefitsAroundTheOtherTwo)
{
    TTestObject* a = AddObject(50, 10, 20, 20);
    TTestObject* b = AddObject(10, 40, 20, 20);
    TTestObject* c = AddObject(80, 60, 20, 20);
    Handle->Select(a);
    Handle->Select(b);
    Handle->Select(c);
    EXPECT_EQ(Handle->SelectionExtent(), TRect(10, 10, 100, 80));
    Handle->Deselect(a);
    EXPECT_EQ(Handle->SelectionExtent(), TRect(10, 40, 100, 80));
    EXPECT_EQ(Handle->BoundsRect(), Bounds(8, 38, 95, 45));
    Handle->Refit(); // one pixel more to the right and below than Deselect
    EXPECT_EQ(Handle->BoundsRect(), Bounds(8, 38, 96, 46));
    // Null is accepted and leaves the selection alone.
    Handle->Deselect(nullptr);
    EXPECT_EQ(Handle->SelectedCount(), 2);
    Handle->Deselect(b);
    Handle->Deselect(c);
    // An empty selection hides and disables the handle.
    EXPECT_FALSE(Handle->Visible());
    EXPECT_FALSE(Handle->Enabled());
}

// Objects that die together leave the selection one after another while their owner is being
// destroyed. The rest must keep their order, and the final fit must not include a freed object.
TEST_F(SelectionHandle, FreeingAnOwnerTakesItsSelectedObjectsOutAndKeepsTheOthers)
{
    // A second window's objects on the same panel, selected among this window's ones.
    auto other = std::make_unique<TComponent>(nullptr);
    std::vector<TTestObject*> dying;
    for (int i = 0; i < 4; ++i) {
        auto* o = new TTestObject(other.get());
        o->SetParent(Panel);
        o->SetBounds(10 + 30 * i, 10, 20, 20);
        dying.push_back(o);
    }
    TTestObject* kept = AddObject(60, 50, 30, 20);
    TTestObject* keptToo = AddObject(120, 60, 10, 10);
    // Dying and surviving objects alternate, so an entry skipped during removal would show. The
    // object dying[1] stays unselected, to cover freeing one the handle does not hold.
    Handle->Select(dying[0]);
    Handle->Select(kept);
    Handle->Select(dying[2]);
    Handle->Select(keptToo);
    Handle->Select(dying[3]);
    // No messages are run afterwards: the selection has to be right as soon as the owner is gone.
    // The survivors span (60, 50, 130, 70), so the handle is 70 + 5 = 75 wide.
    other.reset();
    ASSERT_EQ(Handle->SelectedCount(), 2);
    EXPECT_EQ(Handle->SelectedObject(0), kept);
    EXPECT_EQ(Handle->SelectedObject(1), keptToo);
    EXPECT_FALSE(Handle->IsSelected(dying[0]));
    // Fitted as Deselect fits: 2 pixels left and above, 3 right and below.
    EXPECT_EQ(Handle->BoundsRect(), Bounds(58, 48, 75, 25));
    EXPECT_TRUE(Handle->Visible());

    // Freed on its own, an object leaves the others selected.
    delete keptToo;
    ASSERT_EQ(Handle->SelectedCount(), 1);
    EXPECT_EQ(Handle->BoundsRect(), Bounds(58, 48, 35, 25));
    delete kept;
    EXPECT_EQ(Handle->SelectedCount(), 0);
    EXPECT_FALSE(Handle->Visible());
    EXPECT_FALSE(Handle->Enabled());
}

// Delta is how far the mouse travels from press to release, not how far the object moves.
struct DragCase {
    const char* Name;
    bool Snap;
    TPoint Delta;
    TRect Expect; // the object's bounds afterwards, as Bounds(left, top, width, height)
};

class HandleDrag : public SelectionHandle, public ::testing::WithParamInterface<DragCase> { };

// Without snapping, a handle at 8 dragged by 10 goes to 8 + 10 - 2 = 16, and the object, lying 2
// inside it, to 18. With snapping the sum is rounded down to the grid before the 2 is taken off.
TEST_P(HandleDrag, MoveEndsShortOfTheMouseOrOnTheGrid)
{
    const DragCase& c = GetParam();
    TTestObject* o = AddObject(10, 10, 100, 20);
    // Set on the panel, which passes the grid on to the handle.
    if (c.Snap)
        Panel->SetSnapToGrid(true); // gs4x4
    Handle->Select(o);
    TPoint from(50, 20);
    Drag(from, TPoint(from.X + c.Delta.X, from.Y + c.Delta.Y));
    EXPECT_EQ(o->BoundsRect(), c.Expect);
    EXPECT_FALSE(Handle->Dragging());
    EXPECT_EQ(Handle->FeedbackRect(), TRect());
}

INSTANTIATE_TEST_SUITE_P(Cases, HandleDrag,
    // The handle starts at (8, 8); the -2 of the move formula applies on both axes, so even a
    // purely horizontal drag lifts the selection by 2.
    ::testing::Values(DragCase { "TenRightNoSnap", false, { 10, 0 }, Bounds(18, 8, 100, 20) },
        // SnapX(8 + 10) - 2 = 14 for the handle.
        DragCase { "TenRightSnapFour", true, { 10, 0 }, Bounds(16, 8, 100, 20) },
        DragCase { "DownAndLeftNoSnap", false, { -5, 7 }, Bounds(3, 15, 100, 20) },
        // SnapX(8 + 2) - 2 = 6 and SnapY(8 + 7) - 2 = 10.
        DragCase { "SnapFourRoundsDown", true, { 2, 7 }, Bounds(8, 12, 100, 20) }),
    [](const auto& Info) { return Info.param.Name; });

// The mouse moves by 20 and 10, but the release comes after 100 ms, so the press counts as a click
// and the object stays. The tick of the press goes back to 0.
TEST_F(SelectionHandle, QuickClickWithMovementDoesNotMove)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Drag(TPoint(50, 20), TPoint(70, 30), 100);
    EXPECT_EQ(o->BoundsRect(), Bounds(10, 10, 100, 20));
    EXPECT_EQ(Handle->MouseDownTick(), 0u);
}

TEST_F(SelectionHandle, FeedbackFollowsTheDragAndTheMouseIsClampedToThePanel)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Panel->MouseDownAt(mbLeft, ssLeft, TPoint(50, 20));
    Tick += 200;
    Panel->MouseMoveAt(ssLeft, TPoint(60, 20));
    EXPECT_TRUE(Handle->Dragging());
    // The feedback rectangle has the handle's size and shows where the handle would land: 8 + 10 -
    // 2 = 16 across and 8 - 2 = 6 down. The object itself waits for the release.
    EXPECT_EQ(Handle->FeedbackRect(), Bounds(16, 6, 105, 25));
    // Far beyond the top-left corner: the mouse point is held at (0, 0) of the panel, which is
    // (-8, -8) for the handle; the drag began at (42, 12).
    Panel->MouseMoveAt(ssLeft, TPoint(-100, -100));
    // Only the mouse point is held inside the panel, not the rectangle. The travel is -8 - 42 =
    // -50 and -8 - 12 = -20, so the handle goes to 8 - 50 - 2 = -44 and 8 - 20 - 2 = -14.
    EXPECT_EQ(Handle->FeedbackRect(), Bounds(-44, -14, 105, 25));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(-100, -100));
    EXPECT_EQ(o->BoundsRect(), Bounds(-42, -12, 100, 20));
    EXPECT_EQ(Handle->FeedbackRect(), TRect());
}

// A quick Shift+click: the release is already queued when the panel lets pending messages run
// in the middle of the press, so it never reaches the handle.
TEST_F(SelectionHandle, DragWhoseReleaseWentElsewhereEndsAtTheNextMoveWithoutFeedback)
{
    TTestObject* a = AddObject(10, 10, 40, 15);
    TTestObject* b = AddObject(100, 10, 40, 15);
    Handle->Select(a);
    Handle->Select(b);
    // The keyboard source has to agree with the shift state passed to the press below, or the two
    // would contradict each other about Shift.
    SetKeyboardStateSource([] { return TShiftState(ssShift); });
    Application->PostMessage(Panel, WM_LBUTTONUP, 0, PointToLParam(TPoint(20, 15)));
    Panel->MouseDownAt(mbLeft, TShiftState(ssLeft) | ssShift, TPoint(20, 15));
    ASSERT_EQ(Handle->SelectedCount(), 1);
    ASSERT_EQ(Handle->SelectedObject(0), b);
    // Enough time for a real drag, so a too short press cannot be the reason why b stays.
    Tick += 300;
    // This move reports no button held, which tells the handle that the release has been missed.
    Panel->MouseMoveAt(TShiftState(), TPoint(60, 60));
    EXPECT_FALSE(Handle->Dragging());
    EXPECT_EQ(Handle->FeedbackRect(), TRect()) << "no XOR rectangle is left behind";
    Panel->MouseMoveAt(TShiftState(), TPoint(200, 80));
    EXPECT_EQ(b->BoundsRect(), Bounds(100, 10, 40, 15));
}

// Covers a drag that begins without a press on the handle itself. A move 5 ms after Select is too
// early, one 15 ms after it starts the drag.
TEST_F(SelectionHandle, MovingWithTheButtonHeldStartsADragOnlyAfterTenMilliseconds)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o); // as a press on the object does, with the button still down
    Tick += 5;
    Panel->MouseMoveAt(ssLeft, TPoint(40, 20));
    EXPECT_FALSE(Handle->Dragging());
    Tick += 10;
    Panel->MouseMoveAt(ssLeft, TPoint(40, 20));
    EXPECT_TRUE(Handle->Dragging());
    // The drag starts where the mouse is at that move, relative to the handle: 40 - 8 = 32 and 20
    // - 8 = 12. The next 10 pixels then take the object to 10 + 10 - 2 = 18.
    EXPECT_EQ(Handle->DragStart(), TPoint(32, 12));
    Panel->MouseMoveAt(ssLeft, TPoint(50, 20));
    Tick += 200;
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(50, 20));
    EXPECT_EQ(o->Left(), 18);
}

struct GrabCase {
    const char* Name;
    TPoint At; // handle-relative; the handle is 105 x 25
    uint8_t Grab; // the system's number of the grab point
    TCursor Cursor;
};

class HandleGrab : public SelectionHandle, public ::testing::WithParamInterface<GrabCase> { };

// Grab points are found by moving with no button down, and the cursor changes in the same step.
// The handle lies at (8, 8), so adding 8 turns the case's point into panel coordinates.
TEST_P(HandleGrab, DetectsGrabPointsOfASingleSelection)
{
    const GrabCase& c = GetParam();
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Panel->MouseMoveAt(TShiftState(), TPoint(8 + c.At.X, 8 + c.At.Y));
    EXPECT_EQ(Handle->GrabPoint(), c.Grab);
    EXPECT_EQ(Screen->Cursor(), c.Cursor);
}

// Opposite points share a cursor, so the cursor alone could not tell them apart and the number is
// checked as well. At the bottom, 57 is 4.5 from the middle and still hits.
INSTANTIATE_TEST_SUITE_P(Cases, HandleGrab,
    ::testing::Values(GrabCase { "TopLeft", { 1, 1 }, 1, crSizeNWSE },
        GrabCase { "BottomRight", { 104, 24 }, 4, crSizeNWSE },
        GrabCase { "TopRight", { 100, 2 }, 2, crSizeNESW },
        GrabCase { "BottomLeft", { 3, 20 }, 3, crSizeNESW },
        GrabCase { "Top", { 52, 0 }, 5, crSizeNS }, GrabCase { "Bottom", { 57, 24 }, 7, crSizeNS },
        GrabCase { "Left", { 0, 12 }, 6, crSizeWE }, GrabCase { "Right", { 100, 14 }, 8, crSizeWE },
        // 46 is 6.5 from the half width 52.5.
        GrabCase { "JustOutsideTheTopMiddle", { 46, 0 }, 0, crHandGrab },
        GrabCase { "Inside", { 30, 12 }, 0, crHandGrab }),
    [](const auto& Info) { return Info.param.Name; });

// A resize needs a move without a button first, because that is what sets the grab point; the
// press then uses it.
TEST_F(SelectionHandle, ResizeByTheBottomRightCornerAndNeverBelowFive)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Panel->MouseMoveAt(TShiftState(), TPoint(111, 31));
    ASSERT_EQ(Handle->GrabPoint(), gpBottomRight);
    Drag(TPoint(111, 31), TPoint(121, 36));
    // SnapX(105 + 10) - 3 = 112 and SnapY(25 + 5) - 3 = 27: the object grows by 7 and 2.
    EXPECT_EQ(o->BoundsRect(), Bounds(10, 10, 107, 22));

    // The object's change re-fitted the handle to 113 x 28.
    ASSERT_EQ(Handle->BoundsRect(), Bounds(8, 8, 113, 28));
    Panel->MouseMoveAt(TShiftState(), TPoint(120, 35));
    ASSERT_EQ(Handle->GrabPoint(), gpBottomRight);
    // The messages stay queued here: running them would refit the handle around the object and
    // hide the limit of 5 checked next.
    Drag(TPoint(120, 35), TPoint(0, 0), 300, false);
    EXPECT_EQ(Handle->Width(), 5);
    EXPECT_EQ(Handle->Height(), 5);
    // 107 + (5 - 113) would be negative: an object never gets a negative size.
    EXPECT_EQ(o->BoundsRect(), Bounds(10, 10, 0, 0));
}

// One offset serves the whole selection: 10 - 2 = 8 across and 5 - 2 = 3 down are added to both
// objects, and their sizes stay.
TEST_F(SelectionHandle, TwoSelectedObjectsNeverShowGrabPointsAndMoveTogether)
{
    TTestObject* a = AddObject(10, 10, 100, 20);
    TTestObject* b = AddObject(150, 50, 20, 20);
    Handle->Select(a);
    Handle->Select(b);
    // Over the handle's top-left corner, which would resize a single object.
    Panel->MouseMoveAt(TShiftState(), TPoint(9, 9));
    EXPECT_EQ(Handle->GrabPoint(), gpMove);
    EXPECT_EQ(Screen->Cursor(), crHandGrab);
    Drag(TPoint(9, 9), TPoint(19, 14));
    EXPECT_EQ(a->BoundsRect(), Bounds(18, 13, 100, 20));
    EXPECT_EQ(b->BoundsRect(), Bounds(158, 53, 20, 20));
}

// The lock of a single object holds that object back, but not the selection it belongs to. The
// handle moves with b at first, so it has to be fitted again to take in a, which stayed.
TEST_F(SelectionHandle, ALockedObjectStaysWhileTheOthersMove)
{
    TTestObject* a = AddObject(10, 10, 50, 20);
    TTestObject* b = AddObject(100, 10, 50, 20);
    a->Locked = true;
    Handle->Select(a);
    Handle->Select(b);
    TRect before = Handle->BoundsRect();
    Drag(TPoint(120, 20), TPoint(130, 20));
    EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 50, 20));
    EXPECT_EQ(b->BoundsRect(), Bounds(108, 8, 50, 20));
    // b posted its change; the re-fit spans both objects again, with the refit margins.
    EXPECT_EQ(Handle->BoundsRect(), TRect(8, 6, 162, 34));
    EXPECT_NE(Handle->BoundsRect(), before);
}

// Here the handle is locked and not the object, whose own flag is left alone. Clearing the
// selection lifts this lock and brings back the starting size, so the next selection can be moved.
TEST_F(SelectionHandle, LockedHandleRefusesDragsAndShowsNoDrop)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Handle->SetLocked(true);
    Panel->MouseMoveAt(TShiftState(), TPoint(40, 20));
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    Drag(TPoint(40, 20), TPoint(60, 30));
    EXPECT_EQ(o->BoundsRect(), Bounds(10, 10, 100, 20));
    Handle->ClearSelection();
    EXPECT_FALSE(Handle->Locked());
    EXPECT_EQ(Handle->Width(), 24);
}

// Presses counts key downs before one release.
struct NudgeCase {
    const char* Name;
    TRect Start; // as Bounds(left, top, width, height)
    uint16_t Key;
    bool Shift;
    int Presses;
    TRect Expect;
};

class HandleNudge : public SelectionHandle, public ::testing::WithParamInterface<NudgeCase> { };

// Key downs move or resize just the handle's preview; the release carries the result over to the
// object.
TEST_P(HandleNudge, ArrowKeysMoveOrResizeOnReleaseWithinThePanel)
{
    const NudgeCase& c = GetParam();
    TTestObject* o = AddObject(c.Start.Left, c.Start.Top, c.Start.Width(), c.Start.Height());
    Handle->Select(o);
    for (int i = 0; i < c.Presses; ++i)
        Panel->KeyDownAt(c.Key, c.Shift ? TShiftState(ssShift) : TShiftState());
    EXPECT_TRUE(Handle->Nudging());
    EXPECT_EQ(o->BoundsRect(), c.Start) << "the object waits for the key release";
    // Shift is left out of the release even where the presses had it, so the choice between moving
    // and resizing has to come from the presses.
    Panel->KeyUpAt(c.Key, TShiftState());
    Application->ProcessMessages();
    EXPECT_FALSE(Handle->Nudging());
    EXPECT_EQ(o->BoundsRect(), c.Expect);
}

// The edge cases press more often than there is room for: from left 2, five presses end at 0 and
// not at -3. At the far sides the object stops where 234 + 20 = 254 and 81 + 15 = 96.
INSTANTIATE_TEST_SUITE_P(Cases, HandleNudge,
    ::testing::Values(NudgeCase { "MoveRight", Bounds(10, 10, 20, 15), VK_RIGHT, false, 3,
                          Bounds(13, 10, 20, 15) },
        NudgeCase {
            "StopsAtLeftEdge", Bounds(2, 5, 20, 15), VK_LEFT, false, 5, Bounds(0, 5, 20, 15) },
        NudgeCase { "StopsAtTopEdge", Bounds(5, 2, 20, 15), VK_UP, false, 5, Bounds(5, 0, 20, 15) },
        // The preview stops once its right edge reaches the panel width 254.
        NudgeCase { "StopsAtRightEdge", Bounds(230, 5, 20, 15), VK_RIGHT, false, 10,
            Bounds(234, 5, 20, 15) },
        NudgeCase {
            "StopsAtBottomEdge", Bounds(5, 70, 20, 15), VK_DOWN, false, 20, Bounds(5, 81, 20, 15) },
        // Width counted with both edges is 11: one press shrinks, further presses do nothing.
        NudgeCase { "ShiftLeftShrinkLimit", Bounds(10, 10, 10, 20), VK_LEFT, true, 4,
            Bounds(10, 10, 9, 20) },
        NudgeCase {
            "ShiftUpShrinks", Bounds(10, 10, 10, 20), VK_UP, true, 3, Bounds(10, 10, 10, 17) },
        NudgeCase {
            "ShiftRightGrows", Bounds(10, 10, 10, 20), VK_RIGHT, true, 3, Bounds(10, 10, 13, 20) }),
    [](const auto& Info) { return Info.param.Name; });

// Resizing by key needs a single object. With two selected, Shift makes no difference: both move
// left by 2 and keep their width of 20.
TEST_F(SelectionHandle, ShiftArrowsMoveWhenTwoObjectsAreSelected)
{
    TTestObject* a = AddObject(10, 10, 20, 20);
    TTestObject* b = AddObject(60, 10, 20, 20);
    Handle->Select(a);
    Handle->Select(b);
    Keys(VK_LEFT, TShiftState(ssShift), 2);
    EXPECT_EQ(a->BoundsRect(), Bounds(8, 10, 20, 20));
    EXPECT_EQ(b->BoundsRect(), Bounds(58, 10, 20, 20));
}

// The first and third clicks hit the same point inside a. Selecting b in between is what turns the
// answer from the object's menu to the panel's.
TEST_F(SelectionHandle, RightClickShowsTheObjectMenuOnlyOverASingleSelectedObject)
{
    TTestObject* a = AddObject(10, 10, 100, 20);
    TTestObject* b = AddObject(150, 50, 20, 20);
    Handle->Select(a);
    Panel->MouseDownAt(mbRight, ssRight, TPoint(50, 20));
    Panel->MouseUpAt(mbRight, TShiftState(), TPoint(50, 20));
    // In the handle's right margin, outside the object's bounds enlarged by 2.
    Panel->MouseDownAt(mbRight, ssRight, TPoint(112, 20));
    Panel->MouseUpAt(mbRight, TShiftState(), TPoint(112, 20));
    Handle->Select(b);
    Panel->MouseDownAt(mbRight, ssRight, TPoint(50, 20));
    Panel->MouseUpAt(mbRight, TShiftState(), TPoint(50, 20));
    // Must stop the test on a wrong count, because the entries are indexed next.
    ASSERT_EQ(Popped.size(), 3u);
    EXPECT_EQ(Popped[0], a->ObjectMenu);
    EXPECT_EQ(Popped[1], Panel->PanelMenu());
    EXPECT_EQ(Popped[2], Panel->PanelMenu());
}

// The handle lies over the object but must not take the press while a shape is being drawn, or no
// shape could be started on top of a selected object. The band begins empty at the pressed point.
TEST_F(SelectionHandle, InADrawingStateAPressOnTheHandleReachesThePanel)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Panel->SetPanelState(psRectangle);
    Panel->MouseDownAt(mbLeft, ssLeft, TPoint(40, 20));
    EXPECT_TRUE(Panel->Banding());
    EXPECT_EQ(Panel->BandRect(), TRect(40, 20, 40, 20));
    EXPECT_FALSE(Handle->Dragging());
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(40, 20));
    EXPECT_FALSE(Panel->Banding());
    Panel->SetPanelState(psPointing);
}

TEST_F(SelectionHandle, DoubleClickCancelsTheDragAtTheNextMove)
{
    TTestObject* o = AddObject(10, 10, 100, 20);
    Handle->Select(o);
    Tick += 200;
    // The press that comes with a double click would otherwise leave a drag waiting, and the
    // object would follow the mouse once the menu is gone.
    Panel->DblClickAt(mbLeft, ssLeft, TPoint(50, 20));
    EXPECT_TRUE(Handle->DblClicked());
    EXPECT_EQ(Popped.size(), 1u) << "the panel opens the object's menu";
    Panel->MouseMoveAt(ssLeft, TPoint(60, 20));
    // The flag serves for one move: that move clears it and gives up the drag.
    EXPECT_FALSE(Handle->DblClicked());
    // Long enough for a drag, so it is the double click and not a short press that keeps the
    // object at 10.
    Tick += 200;
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(60, 20));
    EXPECT_EQ(o->Left(), 10);
}

// The step in use and the configured step are separate: with snapping off the first is 1, while
// the second is kept for when snapping comes back.
TEST_F(SelectionHandle, GridStepsFollowTheConfiguredValues)
{
    Handle->SetSnapToGrid(true);
    EXPECT_EQ(Handle->GridX(), 8);
    Handle->SetGridX(4);
    EXPECT_EQ(Handle->GridX(), 4);
    Handle->SetSnapToGrid(false);
    EXPECT_EQ(Handle->GridX(), 1);
    EXPECT_EQ(Handle->GridY(), 1);
    // The configured value again changes nothing while snapping is off.
    Handle->SetGridX(4);
    EXPECT_EQ(Handle->GridX(), 1);
    EXPECT_FALSE(Handle->SnapToGrid());
    Handle->SetSnapToGrid(true);
    EXPECT_EQ(Handle->GridX(), 4);
    // The axes are set separately, so the vertical step still has its starting value of 8.
    EXPECT_EQ(Handle->GridY(), 8);
    Handle->SetGridY(200);
    EXPECT_EQ(Handle->GridY(), 32) << "steps are held to 1..32";
}

// The first-made object a starts behind b, so a changed order shows that the command took effect.
// While the handle is locked, the order must stay as it is.
TEST_F(SelectionHandle, BringAndSendSelectionRespectTheLock)
{
    TTestObject* a = AddObject(10, 10, 20, 20);
    TTestObject* b = AddObject(60, 10, 20, 20);
    Handle->Select(a);
    Handle->SetLocked(true);
    Handle->BringSelectionToFront();
    EXPECT_LT(Panel->IndexOfControl(a), Panel->IndexOfControl(b));
    Handle->SetLocked(false);
    Handle->BringSelectionToFront();
    EXPECT_GT(Panel->IndexOfControl(a), Panel->IndexOfControl(b));
    // Raising objects must leave the handle last in the control order, in front of them, so that
    // it goes on covering the selection.
    EXPECT_EQ(Panel->Controls(Panel->ControlCount() - 1), Handle);
    Handle->SendSelectionToBack();
    EXPECT_EQ(Panel->IndexOfControl(a), 0);
}

} // namespace
