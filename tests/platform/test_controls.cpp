// Control tree: stacking, hit testing, bounds notification, painting through the store, mouse
// routing and capture, keys and focus, the Qt host.
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/surfacehost.h"
#include "support/globals.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A root that paints itself white and logs what reaches it.
class TTestPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Paint() override
    {
        ++PaintCount;
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        Log.push_back("panel key " + std::to_string(Key));
        TCustomControl::KeyDown(Key, Shift);
    }
    // Stays 0 until a test sets it; the host test sets DLGC_WANTALLKEYS so that Tab reaches
    // KeyDown.
    intptr_t DlgCode = 0;
    void WndProc(TMessage& Message) override
    {
        // Returning before the inherited WndProc keeps the base class from replacing the result
        // set here.
        if (Message.Msg == WM_GETDLGCODE) {
            Message.Result = DlgCode;
            return;
        }
        TCustomControl::WndProc(Message);
    }
    int PaintCount = 0;
    std::vector<std::string> Log;
};

// A windowless child filling itself with one colour and logging its input.
class TBox : public TGraphicControl {
public:
    TBox(TComponent* AOwner, TWinControl* AParent, TRect R, TColor AFill, std::string AName)
        : TGraphicControl(AOwner)
        , Fill(AFill)
        , Label(std::move(AName))
    {
        SetParent(AParent);
        SetBounds(R.Left, R.Top, R.Width(), R.Height());
    }
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        // X and Y are relative to the box, not the panel: a press at panel point 15,15 on a box
        // placed at 10,10 is logged as "down 5,5".
        Log.push_back(Label + " down " + std::to_string(X) + "," + std::to_string(Y)
            + (Shift.Contains(ssDouble) ? " double" : "")
            + (Shift.Contains(ssShift) ? " shift" : ""));
        // The press is passed on after logging because the capture test depends on A's OnMouseDown
        // handler still running behind this override.
        TGraphicControl::MouseDown(Button, Shift, X, Y);
    }
    void MouseMove(TShiftState, int X, int Y) override
    {
        Log.push_back(Label + " move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseUp(TMouseButton, TShiftState, int X, int Y) override
    {
        Log.push_back(Label + " up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void DblClick() override { Log.push_back(Label + " dblclick"); }
    void MouseLeave() override { Log.push_back(Label + " leave"); }
    // Counts notifications instead of acting on them, so a test can tell a real change of bounds
    // from a call that set the same values again.
    void WindowPosChanged() override { ++BoundsNotices; }
    TColor Fill;
    std::string Label;
    std::vector<std::string> Log;
    int BoundsNotices = 0;
};

// A windowed child (like the selection handle).
class TWinBox : public TCustomControl {
public:
    // The mouse and key overrides below log without calling the base class, so a log entry is the
    // whole effect of an input here. SetMouseCapture and SetFocus are left as inherited, which the
    // capture and focus tests use.
    TWinBox(TComponent* AOwner, TWinControl* AParent, TRect R, TColor AFill)
        : TCustomControl(AOwner)
        , Fill(AFill)
    {
        SetParent(AParent);
        SetBounds(R.Left, R.Top, R.Width(), R.Height());
    }
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override
    {
        Log.push_back("win down " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseMove(TShiftState, int X, int Y) override
    {
        Log.push_back("win move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseUp(TMouseButton, TShiftState, int X, int Y) override
    {
        Log.push_back("win up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void KeyDown(uint16_t& Key, TShiftState) override
    {
        Log.push_back("win key " + std::to_string(Key));
    }
    TColor Fill;
    std::vector<std::string> Log;
};

// Form owns the panel and both boxes, while Panel is the parent that shows them. A covers pixels
// 10 to 39 and B covers 30 to 59 in both directions, so they overlap from 30 to 39, where the
// order of the children decides which one is seen or hit.
class ControlTree : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TPlatformGlobalsGuard Globals;
    void SetUp() override
    {
        Form = std::make_unique<TComponent>(nullptr);
        Panel = new TTestPanel(Form.get());
        Panel->SetBounds(0, 0, 100, 80);
        A = new TBox(Form.get(), Panel, Bounds(10, 10, 30, 30), clRed, "A");
        B = new TBox(Form.get(), Panel, Bounds(30, 30, 30, 30), clLime, "B");
        // Runs the first pending paint now, so that tests counting paints or reading pixels start
        // from a painted store.
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        // Freeing the form frees the panel and boxes with it. The capture is released as well, so
        // that a press left open by one test cannot steer the mouse in the next.
        Form.reset();
        ReleaseCapture();
    }
    // Reads what the store holds at this moment in panel coordinates. It does not bring on a
    // pending paint, which lets a test see old pixels after an invalidate.
    TColor At(int X, int Y) { return Panel->Canvas()->Pixel(X, Y); }

    std::unique_ptr<TComponent> Form;
    // These three pointers do not own anything; the form deletes what they point to. A test that
    // deletes one of them must not use it again.
    TTestPanel* Panel = nullptr;
    TBox* A = nullptr;
    TBox* B = nullptr;
};

TEST_F(ControlTree, WindowedChildrenStackAboveGraphicOnesAndWinHitTests)
{
    auto* W = new TWinBox(Form.get(), Panel, Bounds(35, 35, 20, 20), clBlue);
    auto* C = new TBox(Form.get(), Panel, Bounds(0, 0, 5, 5), clNavy, "C"); // added after W
    ASSERT_EQ(Panel->ControlCount(), 4);
    EXPECT_EQ(Panel->Controls(2), C)
        << "a graphic child added later still goes below the windowed one";
    EXPECT_EQ(Panel->Controls(3), W);

    // (36,36) lies in A? no; in B and W: the windowed child wins.
    EXPECT_EQ(Panel->ControlAtPos(TPoint(36, 36)), W);
    // The last argument turns windowed children off, so the search passes over W and finds B
    // beneath it.
    EXPECT_EQ(Panel->ControlAtPos(TPoint(36, 36), false, false), B);
    // A and B overlap at (32,32): the front one (B, added later) wins until A comes forward.
    EXPECT_EQ(Panel->ControlAtPos(TPoint(32, 32)), B);
    // The order goes from A, B, C, W to B, C, A, W, which is why A ends at index 2 and not 3.
    A->BringToFront();
    EXPECT_EQ(Panel->ControlAtPos(TPoint(32, 32)), A);
    EXPECT_EQ(Panel->IndexOfControl(A), 2)
        << "bring-to-front of a graphic child stops below windowed ones";
    A->SendToBack();
    EXPECT_EQ(Panel->IndexOfControl(A), 0);
    W->SendToBack();
    EXPECT_EQ(Panel->IndexOfControl(W), 3) << "a windowed child never goes below graphic ones";

    // Hidden and disabled children are not hit; right/bottom edges are outside.
    B->Hide();
    EXPECT_EQ(Panel->ControlAtPos(TPoint(32, 32)), A);
    A->SetEnabled(false);
    EXPECT_EQ(Panel->ControlAtPos(TPoint(32, 32)), nullptr);
    EXPECT_EQ(Panel->ControlAtPos(TPoint(32, 32), true), A);
    // W spans x from 35 to 54, so 55 is the first column outside it. B would cover this point but
    // is hidden by now.
    EXPECT_EQ(Panel->ControlAtPos(TPoint(55, 40)), nullptr);
    // Unlike ControlAtPos, which gives null where no child is hit, FindControlAt falls back to the
    // panel itself, as the next check at 90,70 shows.
    EXPECT_EQ(Panel->FindControlAt(TPoint(40, 40)), W);
    EXPECT_EQ(Panel->FindControlAt(TPoint(90, 70)), Panel);
}

TEST_F(ControlTree, BoundsNotificationOnlyOnChangeAndNotWhileLoading)
{
    // The box already received its bounds during set-up, so the count has to start afresh here.
    A->BoundsNotices = 0;
    A->SetBounds(10, 10, 30, 30);
    EXPECT_EQ(A->BoundsNotices, 0);
    A->SetLeft(12);
    EXPECT_EQ(A->BoundsNotices, 1);
    // The loading and reading flags are each raised around one change. They silence the
    // notification but not the change itself: the final bounds hold the new width and height while
    // the count stays at 1.
    A->SetState(TComponentStateFlag::csLoading, true);
    A->SetWidth(50);
    A->SetState(TComponentStateFlag::csLoading, false);
    A->SetState(TComponentStateFlag::csReading, true);
    A->SetHeight(50);
    A->SetState(TComponentStateFlag::csReading, false);
    EXPECT_EQ(A->BoundsNotices, 1);
    EXPECT_EQ(A->BoundsRect(), Bounds(12, 10, 50, 50));
}

TEST_F(ControlTree, PaintOrderParentThenGraphicBackToFrontThenWindowed)
{
    new TWinBox(Form.get(), Panel, Bounds(50, 50, 20, 20), clBlue);
    Panel->Repaint();
    EXPECT_EQ(At(5, 5), clWhite);
    EXPECT_EQ(At(15, 15), clRed);
    EXPECT_EQ(At(35, 35), clLime) << "B is in front of A";
    EXPECT_EQ(At(55, 55), clBlue) << "the windowed child paints over B";
    A->BringToFront();
    // Update repaints just what is already marked dirty, so the red pixel also shows that
    // BringToFront invalidated the area by itself.
    Panel->Update();
    EXPECT_EQ(At(35, 35), clRed);
}

TEST_F(ControlTree, KeptIndexesAndBoundsFollowEveryChangeOfTheChildList)
{
    // Random insertions, removals, reorderings and moves, checked against a plain list.
    std::vector<TControl*> expected = { A, B };
    uint32_t seed = 7;
    auto next = [&seed](uint32_t N) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % N;
    };
    for (int step = 0; step < 400; ++step) {
        const uint32_t op = next(6);
        TControl* c = expected.empty() ? nullptr : expected[next(uint32_t(expected.size()))];
        // With no children left there is nothing to remove, reorder or move, so the step becomes
        // an insertion whatever number was drawn.
        if (op == 0 || !c) {
            const bool windowed = next(4) == 0;
            TControl* made = windowed
                ? static_cast<TControl*>(new TWinBox(Form.get(), Panel, Bounds(0, 0, 4, 4), clBlue))
                : new TBox(
                    Form.get(), Panel, Bounds(int(next(90)), int(next(70)), 5, 5), clRed, "n");
            auto firstWin = std::find_if(expected.begin(), expected.end(),
                [](TControl* x) { return dynamic_cast<TWinControl*>(x) != nullptr; });
            // The expected list keeps graphic children before windowed ones. A new graphic child
            // therefore goes just before the first windowed one, in front of its own kind, and a
            // new windowed child goes to the very end.
            expected.insert(windowed ? expected.end() : firstWin, made);
        } else if (op == 1) {
            std::erase(expected, c);
            delete c;
        } else if (op == 2 || op == 3) {
            std::erase(expected, c);
            const bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
            // This search has to come after the erase, which would invalidate an iterator taken
            // earlier and shift the place where the windowed group starts.
            auto firstWin = std::find_if(expected.begin(), expected.end(),
                [](TControl* x) { return dynamic_cast<TWinControl*>(x) != nullptr; });
            // Front and back are the ends of the child's own group. With graphic children at 0 and
            // 1 and windowed ones at 2 and 3, sending the last windowed child back puts it at 2,
            // and bringing the first graphic child forward puts it at 1.
            if (op == 2)
                expected.insert(windowed ? expected.end() : firstWin, c);
            else
                expected.insert(windowed ? firstWin : expected.begin(), c);
            op == 2 ? c->BringToFront() : c->SendToBack();
        } else {
            c->SetBounds(int(next(90)), int(next(70)), 1 + int(next(20)), 1 + int(next(20)));
        }
        ASSERT_EQ(Panel->ControlCount(), int(expected.size())) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i) {
            // Both directions are checked at each position, because an index kept inside a child
            // could go stale while the list itself is still right.
            ASSERT_EQ(Panel->Controls(int(i)), expected[i]) << "step " << step;
            ASSERT_EQ(Panel->IndexOfControl(expected[i]), int(i)) << "step " << step;
        }
    }
    // A paint finds the graphic children where they are now.
    for (TControl* c : expected)
        if (dynamic_cast<TWinBox*>(c))
            delete c;
    // The set-up's box may have been deleted by the random steps, so A is pointed at a new one.
    // With the windowed children gone it is the frontmost child, and older boxes cannot cover the
    // pixel read below.
    A = new TBox(Form.get(), Panel, Bounds(0, 0, 3, 3), clLime, "moved");
    A->SetBounds(91, 71, 3, 3);
    Panel->Repaint();
    EXPECT_EQ(At(92, 72), clLime);
    EXPECT_EQ(Panel->IndexOfControl(nullptr), -1);
}

TEST_F(ControlTree, InvalidateIsDeferredAndRepaintsExactlyTheDirtyRegion)
{
    int before = Panel->PaintCount;
    // Marks drawn outside a paint go straight into the store.
    TCanvas* c = Panel->Canvas();
    c->Brush()->SetColor(clBlack);
    // The black marks act as witnesses: one turns white when its area is repainted and stays black
    // when it is not.
    for (TPoint p : { TPoint(1, 1), TPoint(70, 5), TPoint(90, 70) })
        c->FillRect(Bounds(p.X, p.Y, 2, 2));
    EXPECT_EQ(At(1, 1), clBlack);

    // The two rectangles lie far apart but lead to a single paint. Their bounding box runs from
    // 0,0 to 95,75 and takes in the mark at 70,5, though neither rectangle touches it.
    Panel->InvalidateRootRect(Rect(0, 0, 5, 5));
    Panel->InvalidateRootRect(Rect(88, 68, 95, 75));
    EXPECT_EQ(Panel->PaintCount, before) << "Invalidate paints nothing by itself";
    EXPECT_EQ(At(1, 1), clBlack);
    Application->ProcessMessages();
    EXPECT_EQ(Panel->PaintCount, before + 1);
    EXPECT_EQ(At(1, 1), clWhite);
    EXPECT_EQ(At(90, 70), clWhite);
    EXPECT_EQ(At(70, 5), clBlack) << "inside the dirty bounding box but outside the dirty region";
}

TEST_F(ControlTree, GraphicChildCanvasIsOffsetAndClippedToItsBounds)
{
    TCanvas* own = A->Canvas();
    own->Brush()->SetColor(clBlue);
    // Without clipping, this rectangle would cover the whole panel. Clipped to the 30 by 30 box at
    // 10,10 it fills pixels 10 to 39, and the checks read the last pixel inside and the first ones
    // outside.
    own->FillRect(Rect(-10, -10, 100, 100));
    EXPECT_EQ(At(10, 10), clBlue) << "origin is the child's top-left";
    EXPECT_EQ(At(39, 39), clBlue);
    EXPECT_EQ(At(9, 9), clWhite);
    EXPECT_EQ(At(40, 20), clWhite);
    EXPECT_EQ(At(20, 40), clWhite);

    // The parent's canvas reaches outside the child, as grab squares do.
    TCanvas* parent = Panel->Canvas();
    parent->Brush()->SetColor(clBlack);
    parent->FillRect(Rect(8, 8, 13, 13));
    EXPECT_EQ(At(8, 8), clBlack);

    // Inside a paint the clip is also the dirty area.
    A->Fill = clYellow;
    // The box now fills itself yellow but is dirty just from 10 to 19. The pixel at 25,25 keeps
    // the blue drawn earlier, which an unclipped paint would have replaced.
    Panel->InvalidateRootRect(Rect(10, 10, 20, 20));
    Panel->Update();
    EXPECT_EQ(At(15, 15), clYellow);
    EXPECT_EQ(At(25, 25), clBlue);
}

TEST_F(ControlTree, MouseGoesToControlUnderPointAndCaptureKeepsIt)
{
    auto* W = new TWinBox(Form.get(), Panel, Bounds(60, 5, 30, 20), clBlue);
    std::vector<std::string> panelLog;
    Panel->OnMouseMove = [&](TComponent*, TShiftState, int X, int Y) {
        panelLog.push_back("panel move " + std::to_string(X) + "," + std::to_string(Y));
    };

    Panel->MouseDownAt(mbLeft, ssLeft, TPoint(15, 15));
    EXPECT_EQ(GetCaptureControl(), A);
    // While A holds the capture, points are still given relative to its corner at 10,10, so 95,75
    // becomes 85,65. The leave is logged first, because the pointer has left A even though A keeps
    // receiving the moves.
    Panel->MouseMoveAt(ssLeft, TPoint(95, 75)); // far outside A, over the empty panel
    // The release goes to A as 60,0 although W lies under the pointer, and it ends the capture.
    // The same point sent again as a move then reaches W as 10,5.
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(70, 10)); // over W
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Panel->MouseMoveAt(TShiftState(), TPoint(70, 10));
    Panel->MouseMoveAt(TShiftState(), TPoint(95, 75));
    EXPECT_EQ(A->Log,
        (std::vector<std::string> { "A down 5,5", "A leave", "A move 85,65", "A up 60,0" }));
    EXPECT_EQ(W->Log, (std::vector<std::string> { "win move 10,5" }));
    EXPECT_EQ(panelLog, (std::vector<std::string> { "panel move 95,75" }));

    // A handler handing the capture to a windowed control (as a selection does).
    A->Log.clear();
    W->Log.clear();
    // The handler runs in the middle of the press. If A were given the capture after it, W would
    // lose the mouse again and log nothing.
    A->OnMouseDown
        = [&](TComponent*, TMouseButton, TShiftState, int, int) { W->SetMouseCapture(true); };
    Panel->MouseDownAt(mbLeft, ssLeft, TPoint(12, 12));
    // The point lies left of W, whose corner is at 60,5, so W sees 20 - 60 = -40 and 30 - 5 = 25.
    // Captured coordinates may therefore be negative.
    Panel->MouseMoveAt(ssLeft, TPoint(20, 30));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(20, 30));
    EXPECT_EQ(W->Log, (std::vector<std::string> { "win move -40,25", "win up -40,25" }));
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ControlTree, SentMouseMessageReachesGraphicChildUnderPoint)
{
    // The message is sent to the panel with a point in panel coordinates. B starts at 30,30, so it
    // logs 45 - 30 = 15 on both axes.
    Panel->Perform(WM_LBUTTONDOWN, 0, PointToLParam(TPoint(45, 45)));
    Panel->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(45, 45)));
    EXPECT_EQ(B->Log, (std::vector<std::string> { "B down 15,15", "B up 15,15" }));
    // The negative x checks that the sign survives packing; read back as an unsigned 16-bit half
    // it would become 65533.
    EXPECT_EQ(LParamToPoint(PointToLParam(TPoint(-3, 70))), TPoint(-3, 70));
}

TEST_F(ControlTree, DoubleClickRaisesDblClickBeforeTheDoublePressAndClickOnRelease)
{
    int clicks = 0;
    A->OnClick = [&](TComponent*) { ++clicks; };
    Panel->MouseDownAt(mbLeft, ssLeft, TPoint(15, 15));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(15, 15));
    // The caller passes the left button and Shift without ssDouble, yet the box logs "double", so
    // the flag is added on the way to MouseDown.
    Panel->DblClickAt(mbLeft, ssLeft | ssShift, TPoint(15, 15));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(60, 60)); // released outside: no click
    // The single click comes from the first press and release. The double press adds none by
    // itself, and its release at 50,50 in box coordinates falls outside the 30 by 30 box.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(A->Log,
        (std::vector<std::string> {
            "A down 5,5", "A up 5,5", "A dblclick", "A down 5,5 double shift", "A up 50,50" }));
}

TEST_F(ControlTree, KeysGoToTheFocusedControlElseTheRoot)
{
    auto* W = new TWinBox(Form.get(), Panel, Bounds(60, 5, 30, 20), clBlue);
    // Nothing has the focus yet, so Left, key 37, goes to the panel. Right, key 39, goes to W
    // while it is focused, and Delete, key 46, returns to the panel once W is hidden.
    Panel->KeyDownAt(VK_LEFT, TShiftState());
    W->SetFocus();
    EXPECT_TRUE(W->Focused());
    Panel->KeyDownAt(VK_RIGHT, ssShift);
    W->Hide();
    EXPECT_FALSE(W->Focused()) << "a hidden control loses the focus";
    W->SetFocus();
    EXPECT_FALSE(W->Focused()) << "a hidden control cannot take the focus";
    Panel->KeyDownAt(VK_DELETE, TShiftState());
    EXPECT_EQ(Panel->Log, (std::vector<std::string> { "panel key 37", "panel key 46" }));
    EXPECT_EQ(W->Log, (std::vector<std::string> { "win key 39" }));
}

TEST_F(ControlTree, FreeingControlsUpdatesParentsAndParentsFreeTheirChildren)
{
    delete A;
    EXPECT_EQ(Panel->ControlCount(), 1);
    EXPECT_EQ(Form->ComponentCount(), 2);
    // This point lay in both boxes, but with A gone B takes the press. B is then deleted while it
    // still holds the capture.
    Panel->MouseDownAt(mbLeft, ssLeft, TPoint(35, 35));
    EXPECT_EQ(GetCaptureControl(), B);
    delete B;
    EXPECT_EQ(GetCaptureControl(), nullptr) << "a freed control cannot keep the capture";
    new TBox(Form.get(), Panel, Bounds(1, 1, 2, 2), clRed, "C");
    // The form also owns the new box, so the box has to leave the form's list as it is freed;
    // otherwise TearDown would delete it a second time.
    delete Panel;
    EXPECT_EQ(Form->ComponentCount(), 0) << "the panel freed its child although the form owned it";
}

TEST(SurfaceHostTest, BlitsTheStoreAndForwardsMouseInClientCoordinates)
{
    TComponent form(nullptr);
    auto* panel = new TTestPanel(&form);
    panel->SetBounds(0, 0, 60, 40);
    auto* box = new TBox(&form, panel, Bounds(10, 10, 20, 20), clRed, "box");
    // The host is declared after the form, so it is destroyed first and does not outlive the panel
    // it was given.
    SurfaceHost host(panel);
    EXPECT_EQ(host.size(), QSize(60, 40));
    host.show();
    Application->ProcessMessages();

    QImage shot = host.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));

    QTest::mousePress(&host, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 17));
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 17));
    // The test stops here if the log is too short, because the next lines read its first two
    // entries by index.
    ASSERT_GE(box->Log.size(), 2u);
    EXPECT_EQ(box->Log[0], "box down 5,7 shift");
    EXPECT_EQ(box->Log[1], "box up 5,7");

    panel->SetWidth(80);
    Application->ProcessMessages();
    EXPECT_EQ(host.size(), QSize(80, 40)) << "the host follows the root's size";

    // Qt would normally spend Tab on moving the focus. With this answer to WM_GETDLGCODE the host
    // passes it on as key 9, and the keypad minus arrives as 109.
    panel->DlgCode = DLGC_WANTALLKEYS;
    host.setFocus();
    QTest::keyClick(&host, Qt::Key_Tab);
    QTest::keyClick(&host, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(panel->Log, (std::vector<std::string> { "panel key 9", "panel key 109" }));
}

TEST(SurfaceHostTest, VirtualKeyMapping)
{
    struct Row {
        int QtKey;
        Qt::KeyboardModifiers Mods;
        uint16_t Vk;
    };
    // Plus is listed twice because the keypad modifier alone decides between VK_ADD and 0xBB.
    // Letters and digits give their own character codes, with Control leaving C unchanged, and a
    // key without a mapping gives 0.
    for (Row r : { Row { Qt::Key_C, Qt::ControlModifier, 'C' }, Row { Qt::Key_7, {}, '7' },
             Row { Qt::Key_F1, {}, VK_F1 }, Row { Qt::Key_Left, {}, VK_LEFT },
             Row { Qt::Key_Down, {}, VK_DOWN }, Row { Qt::Key_Delete, {}, VK_DELETE },
             Row { Qt::Key_PageUp, {}, VK_PRIOR }, Row { Qt::Key_Plus, Qt::KeypadModifier, VK_ADD },
             Row { Qt::Key_Plus, {}, 0xBB }, Row { Qt::Key_Shift, {}, VK_SHIFT },
             Row { Qt::Key_unknown, {}, 0 } })
        EXPECT_EQ(SurfaceHost::VirtualKeyOf(r.QtKey, r.Mods), r.Vk) << r.QtKey;
}

} // namespace
