// Tests of the design panel: painting, zoom, the rubber band, placement, selection and commands.
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/fontform.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/region.h"
#include "support/designglobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

// The smallest label object: a filled box that records the font it was given.
class TTestObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
    // Keeps just the name and size, so a test can tell whether the panel's font command reached
    // this object. Nothing is painted or passed on to the base class.
    void ApplyFont(const TFont* Font) override
    {
        AppliedName = Font->Name();
        AppliedSize = Font->Size();
    }
    // Stays empty until ApplyFont runs. The font test reads an empty name as "no font was
    // applied", and clears the field before its second run for that reason.
    AnsiString AppliedName;
    int AppliedSize = 0;
};

// An object that paints its box black.
class TInkObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;

protected:
    // Fills the whole client area, so a pixel inside the object's bounds is black in the panel's
    // store while the object is painted there, and stands out against the white panel.
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clBlack);
        Canvas()->FillRect(ClientRect());
    }
};

// Puts an object on the panel directly, bypassing PlaceObject: it gets no name, no minimum size
// and no zoom value. The bounds are therefore taken as given, even with zero width. HookObject
// comes last and gives the object the panel's handlers; without it mouse events on the object
// would not reach the selection code. Owner owns the result, so a test need not free it.
TTestObject* AddObject(TGMarquetelPanel* Panel, TComponent* Owner, int L, int T, int W, int H)
{
    auto* obj = new TTestObject(Owner);
    obj->Loaded();
    obj->SetParent(Panel);
    obj->SetBounds(L, T, W, H);
    Panel->HookObject(obj);
    return obj;
}

// Reads the panel's off-screen store, not the screen, so the panel must have been painted first. A
// QRgb carries alpha in its top byte; the mask drops it so the value can be compared with the
// constants below.
QRgb Px(TGBasePanel* P, int X, int Y) { return P->Store()->pixel(X, Y) & 0xFFFFFF; }

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;
constexpr QRgb Green = 0x008000;

// Builds one panel with its owner and replaces the outside world with fixture fields: the clock is
// Now, the keyboard is Keys, and a popup menu answers with PickCaption. Tests drive the panel
// through its mouse, key and command methods and then read back bounds, selection, store pixels
// and the counters kept here.
class PanelTest : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    // The hooks capture this fixture, so they are installed anew for each test. They have to be in
    // place before the panel exists and starts to use the clock, the keyboard or the program
    // folder.
    void SetUp() override
    {
        // Tests run in parallel processes: each gets its own clipboard file.
        static QTemporaryDir Folder;
        // The folder is static and so shared by the tests of one process. That is why SetUp ends
        // by removing the clipboard file: one left by an earlier test would make Paste look
        // available.
        SetProgramFolderOverride(Folder.path().toStdString());
        SetTickSource([this] { return Now; });
        SetKeyboardStateSource([this] { return Keys; });
        // No menu is shown. The handler notes which menu was opened and returns the item to pick;
        // with PickCaption empty it returns null, which stands for a menu closed without a choice.
        TPopupMenu::SetPopupHandler([this](TPopupMenu& M, TPoint) {
            Popups.push_back(&M);
            return PickCaption.empty() ? nullptr : FindItemByCaption(M, PickCaption);
        });
        // The panel and the test objects are owned by this component, so destroying it frees them
        // together. Panel is a plain pointer that must not be used after Owner is reset.
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 254, 96);
        Panel->LabelChangedEvent = [this](TComponent*) { ++Changes; };
        // A kind has two callbacks: the first makes the bare object, the second is told about it
        // once it is placed. The maker sets neither parent, name nor bounds, since placing does
        // that. Registration is static, so it applies to the class and not just to this panel.
        TGMarquetelPanel::RegisterObjectKind(psRectangle,
            { [](TGMarquetelPanel&, TComponent* O) {
                 auto* obj = new TTestObject(O);
                 obj->Loaded();
                 return static_cast<TGGraphicControl*>(obj);
             },
                [this](TGGraphicControl* Obj) { AfterPlaced.push_back(Obj); } });
        std::remove(Panel->ClipboardFile().c_str());
    }
    // The panel has to go while the fixture's fields are still alive. Fields are destroyed in
    // reverse order of declaration, so without this Filing and Changes would be gone before Owner
    // frees a panel that still points to them.
    void TearDown() override { Owner.reset(); }
    // One press, one move and one release at the same tick, without Shift. With From equal to To
    // it amounts to a click. Tests that need time to pass, or a modifier, call the mouse methods
    // themselves.
    void Drag(TPoint From, TPoint To)
    {
        Panel->MouseDownAt(mbLeft, TShiftState(), From);
        Panel->MouseMoveAt(TShiftState(ssLeft), To);
        Panel->MouseUpAt(mbLeft, TShiftState(), To);
    }
    // A filer stand-in: the clipboard file lists the bounds of the written objects, a paste makes
    // a new object for each, 15 pixels right and down.
    class TFakeFiling : public TObjectFiling {
    public:
        explicit TFakeFiling(int& APasted)
            : Pasted(APasted)
        {
        }
        // With nothing selected the file is left as it was, so an earlier copy is not overwritten
        // by an empty list.
        void WriteSelection(TGHandle* H, const AnsiString& File) override
        {
            std::vector<TGGraphicControl*> objs;
            for (int i = 0; i < H->SelectedCount(); ++i)
                objs.push_back(H->SelectedObject(i));
            if (!objs.empty())
                Write(objs, File);
        }
        void WriteObject(TGGraphicControl* O, const AnsiString& File) override
        {
            Write({ O }, File);
        }
        // A missing file pastes nothing. Reading stops at the first incomplete group of four
        // numbers. The new objects get a parent and bounds but no handlers and no zoom: the panel
        // must add both after the call, and the paste tests check that it does.
        void PasteObjects(TComponent* O, TGBasePanel* P, const AnsiString& File) override
        {
            // Names are Windows-1252 text, as the program keeps them.
            QFile f(AnsiToQString(File));
            if (!f.open(QIODevice::ReadOnly))
                return;
            std::istringstream in(f.readAll().toStdString());
            int l, t, w, h;
            while (in >> l >> t >> w >> h) {
                auto* obj = new TTestObject(O);
                obj->Loaded();
                obj->SetParent(P);
                // The offset is in pixels of the current zoom. An object at 10,5 comes back at
                // 25,20 whether the panel is at 100 % or 50 %; at 50 % that shift is worth 30
                // pixels at full size.
                obj->SetBounds(l + 15, t + 15, w, h);
                ++Pasted;
            }
        }
        void DuplicateObject(TGGraphicControl*, TComponent*, TWinControl*) override { }

    private:
        // Opening with WriteOnly truncates the file, so it holds the last write and nothing older.
        // An object at 10,5 sized 50 by 20 becomes the line "10 5 50 20".
        static void Write(const std::vector<TGGraphicControl*>& Objs, const AnsiString& File)
        {
            std::ostringstream out;
            for (auto* o : Objs)
                out << o->Left() << ' ' << o->Top() << ' ' << o->Width() << ' ' << o->Height()
                    << '\n';
            QFile f(AnsiToQString(File));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray::fromStdString(out.str()));
        }
        int& Pasted;
    };
    void InstallFakeFiler() { Panel->SetObjectFiling(&Filing); }
    // Lists the bounds in the order of Objects(), which the tests compare with the order of
    // creation. ObjectCount leaves out the selection handle, although the handle is a control of
    // the panel too.
    std::vector<TRect> ObjectBounds() const
    {
        std::vector<TRect> r;
        for (int i = 0; i < Panel->ObjectCount(); ++i)
            r.push_back(Panel->Objects(i)->BoundsRect());
        return r;
    }

    // The fake tick count. It stands still unless a test adds to it, so two events without an
    // addition between them happen at the same instant.
    uint32_t Now = 5000;
    // What the panel sees when it asks for the keyboard state. It is separate from the shift state
    // passed to the mouse methods; SelectInRect takes no such argument, so Shift can reach it just
    // through this field.
    TShiftState Keys;
    std::vector<TPopupMenu*> Popups;
    AnsiString PickCaption;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    int Pasted = 0;
    // Counts pasted objects in Pasted through a reference. It is a fixture field so that the
    // pointer handed to the panel stays valid until TearDown has freed the panel.
    TFakeFiling Filing { Pasted };
    int Changes = 0;
    std::vector<TGGraphicControl*> AfterPlaced;
};

// ---- Painting

class PanelOutline : public PanelTest, public ::testing::WithParamInterface<TLabelShapeType> { };

// Draws the same shape on a separate canvas of the panel's size and compares pixel by pixel. This
// pins the outline to the full panel area and its interior to white, without describing the curves
// by hand.
TEST_P(PanelOutline, MatchesTheCanvasShapeAndLeavesCornersOfRoundShapesWhite)
{
    Panel->SetBounds(0, 0, 100, 60);
    Panel->SetDrawOutline(true);
    Panel->SetShape(GetParam());
    Panel->Repaint();

    TCanvas ref(100, 60);
    switch (GetParam()) {
    case lsRectangle:
        ref.Rectangle(0, 0, 100, 60);
        break;
    case lsRoundRect:
        ref.RoundRect(0, 0, 100, 60, 24, 24);
        break;
    case lsEllipse:
        ref.Ellipse(0, 0, 100, 60);
        break;
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(Px(Panel, x, y), ref.Image()->pixel(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(Px(Panel, 50, 0), Black);
    EXPECT_EQ(Px(Panel, 50, 30), White);
    EXPECT_EQ(Px(Panel, 0, 0), GetParam() == lsRectangle ? Black : White);
    // Right and bottom are exclusive: a rectangle of 100 by 60 has its last pixel at 99,59. There
    // the rectangle is black, while both round shapes leave the corner white.
    EXPECT_EQ(Px(Panel, 99, 59), GetParam() == lsRectangle ? Black : White);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PanelOutline, ::testing::Values(lsRectangle, lsRoundRect, lsEllipse));

TEST_F(PanelTest, GridDotsLieOnTheFourPixelLatticeInsideTheEllipseOnly)
{
    Panel->SetBounds(0, 0, 100, 60);
    Panel->SetShape(lsEllipse);
    Panel->SetShowGrid(true);
    Panel->SetGridSize(gs8x8); // the dots do not follow the snapping step
    Panel->Repaint();
    // The region is one pixel larger than the panel in both directions. Dots near the right and
    // bottom rim depend on this, so a region of 100 by 60 could disagree with the panel there.
    TRegion inside = TRegion::Ellipse(TRect(0, 0, 101, 61));
    int dots = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            // Dots sit at x = 0, 4, 8 and so on, but at y = 2, 6, 10: the rows are shifted by two.
            // The point 48,30 fits, as 48 % 4 is 0 and 30 % 4 is 2. The point 0,2 fits as well but
            // lies outside the ellipse and stays white.
            bool lattice = x % 4 == 0 && y % 4 == 2 && inside.Contains(TPoint(x, y));
            ASSERT_EQ(Px(Panel, x, y), lattice ? Green : White) << x << "," << y;
            dots += lattice;
        }
    // Guards against a test that passes with no dots at all. The lattice has 25 columns and 15
    // rows, 375 points, of which an ellipse covers about four fifths, well above 200.
    EXPECT_GT(dots, 200);
    EXPECT_EQ(Px(Panel, 0, 2), White);
    EXPECT_EQ(Px(Panel, 48, 30), Green);
}

TEST_F(PanelTest, PictureIsStretchedInsideTheOutlineClip)
{
    Panel->SetBounds(0, 0, 100, 60);
    Panel->SetShape(lsEllipse);
    TBitmap red(2, 2);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 2, 2));
    TPicture pic;
    pic.Assign(&red);
    Panel->SetPicture(&pic);
    Panel->Repaint();
    // A bitmap of two by two pixels reaches the middle of the panel, so it was stretched. QRgb
    // keeps red in the high byte, hence 0xFF0000. The corner checked next lies outside the ellipse
    // and must not be covered.
    EXPECT_EQ(Px(Panel, 50, 30), 0xFF0000u);
    EXPECT_EQ(Px(Panel, 0, 0), White);
}

TEST_F(PanelTest, RubberBandXorRectangleIsRemovedByTheNextPaint)
{
    Panel->Repaint();
    // A deep copy, because the panel goes on drawing into the same store. Without it the later
    // comparisons would not have an independent picture to compare with.
    QImage before = Panel->Store()->copy();
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(10, 10));
    EXPECT_TRUE(Panel->Banding());
    EXPECT_EQ(Screen->Cursor(), crUpArrow);
    Panel->MouseMoveAt(TShiftState(ssLeft), TPoint(60, 40));
    EXPECT_NE(*Panel->Store(), before);
    EXPECT_EQ(Px(Panel, 10, 10), Black); // white XOR white
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(60, 40));
    EXPECT_FALSE(Panel->Banding());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // Ending the band and cleaning the store are separate steps: after the release Banding is
    // false, and the comparison waits for this paint.
    Panel->Update();
    EXPECT_EQ(*Panel->Store(), before);
}

// Drawing by XOR is its own inverse, so a drag rectangle is erased by drawing it again with the
// same coordinates. Code that moves the rectangle must therefore remember the one it drew last;
// different coordinates would leave both visible.
TEST_F(PanelTest, DrawingTheSameDragRectTwiceRestoresTheStore)
{
    Panel->Repaint();
    QImage before = Panel->Store()->copy();
    Panel->DrawDragRect(TRect(5, 5, 50, 30));
    EXPECT_NE(*Panel->Store(), before);
    Panel->DrawDragRect(TRect(5, 5, 50, 30));
    EXPECT_EQ(*Panel->Store(), before);
}

// ---- Zoom and notification

TEST_F(PanelTest, ZoomScalesPanelAndObjectsSilently)
{
    Panel->SetBounds(0, 0, 96, 254);
    TTestObject* obj = AddObject(Panel, Owner.get(), 10, 11, 100, 15);
    // Adding an object may itself report changes, so the count starts again here. What follows
    // then measures the zoom alone.
    Changes = 0;
    Panel->SetZoom(1.5f);
    EXPECT_EQ(Panel->Width(), 144);
    EXPECT_EQ(Panel->Height(), 381);
    EXPECT_EQ(obj->BoundsRect(), Bounds(15, 16, 150, 22)); // 16.5 and 22.5 round to even
    EXPECT_EQ(obj->Zoom, 1.5f);
    EXPECT_EQ(Changes, 0);
    EXPECT_FALSE(Panel->Zooming());
    // Zooming moves the object without a notification, but an ordinary move afterwards must report
    // again. This catches a silence that is not lifted when SetZoom returns.
    obj->SetLeft(20);
    EXPECT_GT(Changes, 0);
}

// The main window's zoom step: taken in extended precision, stored as a 32-bit float.
Single ZoomStepFrom(Single Z, bool Up)
{
    // The sum is rounded to 32 bits at every step, and the next step starts from the rounded
    // value. After several steps down and up the result may differ slightly from 1.0, so callers
    // cannot recognise 100 % by comparing with 1.0f.
    return static_cast<Single>(Extended(Z) + (Up ? 0.1L : -0.1L));
}

struct ZoomPath {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* Name;
    std::vector<bool> Steps; // true = up
};

class PanelZoomPath : public PanelTest, public ::testing::WithParamInterface<ZoomPath> { };

// Demands that zooming works from remembered 100 % geometry, not from the current pixels. A width
// of 13 is 6.5 at 50 % and rounds to 6; doubled again it would be 12. A width of 1 would round to
// 0 there and be lost for good.
TEST_P(PanelZoomPath, BackAtHundredPercentRestoresPanelAndObjectsExactly)
{
    const std::vector<TRect> start
        = { Bounds(7, 3, 13, 9), Bounds(1, 1, 1, 1), Bounds(251, 93, 3, 5), Bounds(33, 17, 101, 15),
              Bounds(0, 0, 254, 96), Bounds(45, 61, 77, 23) };
    for (const TRect& r : start)
        AddObject(Panel, Owner.get(), r.Left, r.Top, r.Width(), r.Height());
    Single z = 1.0f;
    // Counts steps instead of looking at z, because z may miss 1.0 by a rounding error. Geometry
    // must be exact even then.
    int level = 0;
    for (bool up : GetParam().Steps) {
        z = ZoomStepFrom(z, up);
        level += up ? 1 : -1;
        Panel->SetZoom(z);
        // Also checked in the middle of a path: ZigZag is back at 100 % after its second step, and
        // FullSweepTwice crosses it several times between 50 % and 150 %.
        if (level == 0) {
            EXPECT_EQ(Panel->Width(), 254);
            EXPECT_EQ(Panel->Height(), 96);
            EXPECT_EQ(ObjectBounds(), start);
        }
    }
    ASSERT_EQ(level, 0) << "every path ends at 100 %";
    // Repeats the check with exactly 1.0, since the last value of z may only be close to it.
    Panel->SetZoom(1.0f);
    EXPECT_EQ(Panel->Width(), 254);
    EXPECT_EQ(Panel->Height(), 96);
    EXPECT_EQ(ObjectBounds(), start);
}

// In the lists 0 is a step down and 1 a step up. Five steps lead from 100 % to 50 % or 150 %, and
// a list needs as many ones as zeros to end where it started.
INSTANTIATE_TEST_SUITE_P(Paths, PanelZoomPath,
    ::testing::Values(ZoomPath { "DownToFiftyAndBack", { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 } },
        ZoomPath { "UpToHundredFiftyAndBack", { 1, 1, 1, 1, 1, 0, 0, 0, 0, 0 } },
        ZoomPath { "ZigZag", { 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1 } },
        ZoomPath { "FullSweepTwice",
            { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1,
                1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0 } }),
    [](const auto& Info) { return Info.param.Name; });

TEST_F(PanelTest, MovesAndResizesAtAZoomReachTheHundredPercentGeometryDividedByIt)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 10, 20, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 40, 5, 31, 17);
    Panel->SetZoom(1.5f);
    ASSERT_EQ(a->BoundsRect(), Bounds(15, 15, 30, 30));
    a->SetLeft(a->Left() + 3); // 18 / 1.5: two pixels at 100 %
    b->SetBounds(b->Left(), b->Top(), b->Width() + 7, b->Height()); // (46 + 7) / 1.5: 35
    Panel->SetZoom(1.0f);
    // Left was changed at 150 %, so 18 / 1.5 gives the new 12. Width and height were not touched
    // and keep their 20 instead of being recomputed.
    EXPECT_EQ(a->BoundsRect(), Bounds(12, 10, 20, 20)) << "the size is kept as it was";
    // The width 31 showed as 46 at 150 %, from 46.5. Widened to 53 it comes back as 35, from
    // 35.33. The top showed as 8, from 7.5, and returns to 5 because it was not changed.
    EXPECT_EQ(b->BoundsRect(), Bounds(40, 5, 35, 17));

    // A one-step zoom from 100 % gives the single-step numbers; halves go to even.
    Panel->SetZoom(1.1f);
    EXPECT_EQ(a->BoundsRect(), Bounds(13, 11, 22, 22));
    EXPECT_EQ(Panel->Width(), 279); // 279.4
    EXPECT_EQ(Panel->Height(), 106); // 105.6
}

TEST_F(PanelTest, ObjectsPastedOrPlacedAtAZoomKeepTheirGeometryThroughLaterZooms)
{
    InstallFakeFiler();
    Panel->SetZoom(0.5f);
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 25, 11);
    // AddObject leaves the zoom value alone, so the test states it here: these bounds are meant as
    // pixels at 50 %. At 100 % the object is then 20,10 with size 50 by 22.
    a->Zoom = Panel->Zoom();
    Panel->SelectionHandle()->Select(a);
    Panel->ClipboardCommand(ccCopy);
    Panel->ClipboardCommand(ccPaste); // the copy lies 15 pixels right and down, at 50 %
    ASSERT_EQ(Panel->ObjectCount(), 2);
    TGGraphicControl* pasted = Panel->Objects(1);
    EXPECT_EQ(pasted->Zoom, 0.5f);
    Panel->SetZoom(1.0f);
    EXPECT_EQ(a->BoundsRect(), Bounds(20, 10, 50, 22));
    // The copy was pasted at 25,20 while the panel was at 50 %. Doubled, that is 50,40, so the
    // paste offset grows with the zoom like the rest of the geometry.
    EXPECT_EQ(pasted->BoundsRect(), Bounds(50, 40, 50, 22));
    Panel->SetZoom(0.5f);
    EXPECT_EQ(pasted->BoundsRect(), Bounds(25, 20, 25, 11));
}

TEST_F(PanelTest, RemoveObjectsOutsideFreesObjectsPastTheLimits)
{
    struct Row {
        TRect Bounds;
        bool Kept;
    };
    // The limits are inclusive: on a panel of 254 by 96 an object stays with Left at 244 and Top
    // at 86, and goes one pixel further on. An object without width or height goes wherever it
    // lies.
    const std::vector<Row> rows = {
        { Bounds(10, 87, 20, 15), false }, // Top > 96 - 10
        { Bounds(10, 86, 20, 15), true },
        { Bounds(10, 10, 0, 15), false }, // no width
        { Bounds(10, 10, 20, 0), false },
        { Bounds(245, 10, 20, 15), false }, // Left > 254 - 10
        { Bounds(244, 10, 20, 15), true },
    };
    std::vector<TTestObject*> objs;
    for (const Row& r : rows)
        objs.push_back(AddObject(
            Panel, Owner.get(), r.Bounds.Left, r.Bounds.Top, r.Bounds.Width(), r.Bounds.Height()));
    // This object survives the call. The selection must be empty afterwards even though what was
    // selected is still on the panel.
    Panel->SelectionHandle()->Select(objs[1]);
    Panel->RemoveObjectsOutside();
    EXPECT_FALSE(Panel->SelectionHandle()->HasSelection());
    // Compared by bounds because the removed objects are freed: their pointers in objs dangle
    // after the call and must not be followed.
    std::vector<TRect> kept;
    for (const Row& r : rows)
        if (r.Kept)
            kept.push_back(r.Bounds);
    EXPECT_EQ(ObjectBounds(), kept);
}

// Top is limited to 96 - 10 = 86 and Left to 254 - 20 = 234; the two margins differ. Size plays no
// part: the third object, at 230,80, is within both limits and stays, although it reaches to 330
// on a panel 254 wide.
TEST_F(PanelTest, KeepObjectsInsidePullsOnlyTheTopLeftCornerWithinTheLimits)
{
    TTestObject* low = AddObject(Panel, Owner.get(), 10, 200, 20, 15);
    TTestObject* right = AddObject(Panel, Owner.get(), 300, 10, 20, 15);
    TTestObject* partly = AddObject(Panel, Owner.get(), 230, 80, 100, 50);
    Panel->KeepObjectsInside();
    EXPECT_EQ(low->BoundsRect(), Bounds(10, 86, 20, 15));
    EXPECT_EQ(right->BoundsRect(), Bounds(234, 10, 20, 15));
    EXPECT_EQ(partly->BoundsRect(), Bounds(230, 80, 100, 50));
}

TEST_F(PanelTest, PanelStateSetsPointingAndTheCursor)
{
    Panel->SetPanelState(psRectangle);
    EXPECT_FALSE(Panel->Pointing());
    EXPECT_EQ(Screen->Cursor(), crDrag);
    Panel->SetPanelState(psPointing);
    EXPECT_TRUE(Panel->Pointing());
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The step chosen while snapping is off must not enable it on the handle. The panel remembers the
// step: turning snapping on hands over the last one, 4, and a change made while it is on reaches
// the handle at once.
TEST_F(PanelTest, GridSizeDoesNotSwitchSnappingOn)
{
    TGHandle* h = Panel->SelectionHandle();
    Panel->SetGridSize(gs8x8);
    Panel->SetGridSize(gs4x4);
    EXPECT_FALSE(h->SnapToGrid());
    Panel->SetSnapToGrid(true);
    EXPECT_EQ(h->GridX(), 4);
    Panel->SetGridSize(gs8x8);
    EXPECT_EQ(h->GridY(), 8);
    Panel->SetSnapToGrid(false);
    EXPECT_FALSE(h->SnapToGrid());
}

// ---- Creating objects

TEST_F(PanelTest, ClickWithAToolCreatesANamedDefaultSizeObjectAndRaisesTheDrop)
{
    std::vector<TRect> drops;
    // Leaving the drawing state is up to the handler of the drop event; the panel stays in it
    // otherwise. Without this line the click at the end of the test would place a second object
    // instead of selecting the first.
    Panel->DroppedObjectEvent = [&](TComponent*, const TRect& r) {
        drops.push_back(r);
        Panel->SetPanelState(psPointing);
    };
    Panel->SetPanelState(psRectangle);
    Changes = 0;
    Drag(TPoint(30, 40), TPoint(30, 40));
    ASSERT_EQ(Panel->ObjectCount(), 1);
    TGGraphicControl* obj = Panel->Objects(0);
    EXPECT_EQ(obj->BoundsRect(), Bounds(30, 40, 50, 15));
    EXPECT_EQ(obj->Name(), "Special1");
    EXPECT_TRUE(obj->Visible());
    EXPECT_EQ(AfterPlaced, std::vector<TGGraphicControl*> { obj });
    ASSERT_EQ(drops.size(), 1u);
    // The event passes the band as drawn, here empty because the mouse did not move, not the 50 by
    // 15 bounds the object received.
    EXPECT_EQ(drops[0], TRect(30, 40, 30, 40));
    EXPECT_EQ(Panel->PanelState(), psPointing);
    EXPECT_FALSE(Panel->SelectionHandle()->HasSelection());
    EXPECT_GT(Changes, 0);
    // The new object has the panel's handlers: a click on it selects it.
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(35, 45));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(35, 45));
    EXPECT_EQ(Panel->SelectionHandle()->SelectedObject(0), obj);
}

// A side that is too short gets its default, 50 for the width and 15 for the height, and each side
// is judged alone. The first band is 20 by 10 once its corners are swapped, so both are replaced;
// in the second, 30 is kept while 12 becomes 15.
TEST_F(PanelTest, BandRulesGiveTheObjectSize)
{
    struct Row {
        const char* What;
        TPoint From, To;
        TRect Expected;
    };
    const std::vector<Row> rows = {
        { "reversed drag normalised, both too small", { 100, 100 }, { 80, 90 },
            Bounds(80, 90, 50, 15) },
        { "wide enough, too low", { 10, 10 }, { 40, 22 }, Bounds(10, 10, 30, 15) },
        { "too narrow, high enough", { 10, 10 }, { 20, 60 }, Bounds(10, 10, 50, 50) },
        { "both large enough", { 10, 10 }, { 110, 40 }, Bounds(10, 10, 100, 30) },
    };
    Panel->SetBounds(0, 0, 254, 200);
    Panel->SetPanelState(psRectangle);
    for (const Row& r : rows) {
        // The panel stays in its drawing state from row to row, so clearing is enough to make
        // Objects(0) the object of the current row.
        Panel->ClearObjects();
        Drag(r.From, r.To);
        ASSERT_EQ(Panel->ObjectCount(), 1) << r.What;
        EXPECT_EQ(Panel->Objects(0)->BoundsRect(), r.Expected) << r.What;
    }
}

TEST_F(PanelTest, StatesWithoutAKindCreateNothing)
{
    int drops = 0;
    Panel->DroppedObjectEvent = [&](TComponent*, const TRect&) { ++drops; };
    for (TLPanelState s : { psEllipse, psLabel }) {
        // Registers an empty kind, which replaces whatever was registered for that state. The drag
        // then makes no object, yet the drop event is still raised once per drag.
        TGMarquetelPanel::RegisterObjectKind(s, {});
        Panel->SetPanelState(s);
        Drag(TPoint(30, 40), TPoint(90, 70));
    }
    EXPECT_EQ(Panel->ObjectCount(), 0);
    EXPECT_EQ(drops, 2);
}

TEST_F(PanelTest, PlaceObjectNamesWithTheSmallestFreeNumberAndEnforcesTheMinimumSize)
{
    (new TComponent(Owner.get()))->SetName("Special1");
    (new TComponent(Owner.get()))->SetName("special3");
    auto* a = new TTestObject(Owner.get());
    // The rectangle is 3 by 4 pixels, and the result is 10 by 15. This minimum differs from the
    // default size of 50 by 15 that a small band gets before an object is placed.
    Panel->PlaceObject(a, TRect(5, 5, 8, 9));
    EXPECT_EQ(a->Name(), "Special2");
    EXPECT_EQ(a->BoundsRect(), Bounds(5, 5, 10, 15));
    auto* b = new TTestObject(Owner.get());
    Panel->PlaceObject(b, TRect(5, 5, 8, 9));
    // Special1 belongs to a plain component of the same owner and still counts as taken. After
    // Special2 is used, special3 blocks the number 3 despite its lower case, so 4 is next.
    EXPECT_EQ(b->Name(), "Special4"); // names compare without case
}

TEST_F(PanelTest, WhenAllThousandNamesAreTakenTheNewObjectIsUnnamed)
{
    // Numbers are tried up to 1000. When they run out, the object is still placed and simply has
    // no name, so code that looks objects up by name must allow for that.
    for (int n = 1; n <= 1000; ++n)
        (new TComponent(Owner.get()))->SetName("Special" + std::to_string(n));
    Panel->SetPanelState(psRectangle);
    Drag(TPoint(30, 40), TPoint(30, 40));
    ASSERT_EQ(Panel->ObjectCount(), 1);
    EXPECT_EQ(Panel->Objects(0)->Name(), "");
}

TEST_F(PanelTest, RightClickInADrawingStateShowsThePanelMenuAndCreatesNothing)
{
    Panel->SetPanelState(psRectangle);
    Panel->MouseDownAt(mbRight, TShiftState(), TPoint(30, 40));
    Panel->MouseUpAt(mbRight, TShiftState(), TPoint(30, 40));
    Application->ProcessMessages();
    ASSERT_EQ(Popups.size(), 1u);
    EXPECT_EQ(Popups[0], Panel->PanelMenu());
    EXPECT_FALSE(Panel->Banding());
    EXPECT_EQ(Panel->ObjectCount(), 0);
}

// ---- Selecting with the mouse

TEST_F(PanelTest, ClickSelectsShiftClickAddsAndShiftClickOnASelectedObjectRemovesIt)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 10, 40, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 50, 40, 20);
    TGHandle* h = Panel->SelectionHandle();
    // Keys serves both as the event's shift state and as the polled keyboard state, so the two
    // agree. Running the queue after the click lets the handle refit itself around the selection
    // before the next click has to hit it or miss it.
    auto click = [&](int x, int y) {
        Panel->MouseDownAt(mbLeft, Keys, TPoint(x, y));
        Panel->MouseUpAt(mbLeft, Keys, TPoint(x, y));
        Application->ProcessMessages();
    };
    click(20, 20);
    EXPECT_EQ(h->SelectedCount(), 1);
    EXPECT_EQ(Screen->Cursor(), crHandGrab);
    Keys = TShiftState(ssShift);
    click(110, 60);
    ASSERT_EQ(h->SelectedCount(), 2);
    click(20, 20); // lands on the handle, over the selected a
    ASSERT_EQ(h->SelectedCount(), 1);
    EXPECT_EQ(h->SelectedObject(0), b);
    Keys = TShiftState();
    click(20, 20);
    EXPECT_EQ(h->SelectedObject(0), a);
    EXPECT_EQ(h->SelectedCount(), 1);
}

// The band covers 25 to 75 across and 25 to 40 down. It touches a corner of a, the lower part of b
// and the left part of c, and partial overlap is enough. Both a and b were selected and drop out,
// c comes in, and d is out of reach and stays, which leaves d and then c.
TEST_F(PanelTest, ShiftBandTogglesTheObjectsItTouches)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 10, 20, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 40, 10, 20, 20);
    TTestObject* c = AddObject(Panel, Owner.get(), 70, 10, 20, 20);
    TTestObject* d = AddObject(Panel, Owner.get(), 150, 60, 20, 20);
    TGHandle* h = Panel->SelectionHandle();
    for (auto* o : { a, b, d })
        h->Select(o);
    Keys = TShiftState(ssShift);
    Panel->SelectInRect(TRect(25, 25, 75, 40));
    ASSERT_EQ(h->SelectedCount(), 2);
    EXPECT_EQ(h->SelectedObject(0), d);
    EXPECT_EQ(h->SelectedObject(1), c);
    // Without Shift an empty band clears the selection; with it, it keeps it.
    Panel->SelectInRect(TRect(200, 5, 200, 5));
    EXPECT_EQ(h->SelectedCount(), 2);
    Keys = TShiftState();
    Panel->SelectInRect(TRect(200, 5, 200, 5));
    EXPECT_FALSE(h->HasSelection());
}

// The press at 5,5 is on bare panel, so a band starts. It encloses a and b, but b is marked
// unselectable and is skipped; the third object lies beyond the band.
TEST_F(PanelTest, BandInSelectionModeSelectsTheTouchedObjectsSkippingUnselectableOnes)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 10, 20, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 40, 10, 20, 20);
    AddObject(Panel, Owner.get(), 150, 60, 20, 20);
    b->SetUnselectable(true);
    Drag(TPoint(5, 5), TPoint(70, 35));
    TGHandle* h = Panel->SelectionHandle();
    ASSERT_EQ(h->SelectedCount(), 1);
    EXPECT_EQ(h->SelectedObject(0), a);
}

TEST_F(PanelTest, DoubleClickOpensTheObjectMenuAlsoOnAnUnselectableObject)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 10, 40, 20);
    a->SetUnselectable(true);
    Panel->DblClickAt(mbLeft, TShiftState(), TPoint(20, 20));
    ASSERT_FALSE(Popups.empty());
    EXPECT_EQ(Popups[0], a->ObjectMenu);
    EXPECT_TRUE(Panel->SelectionHandle()->DblClicked());
}

// The release of the press that began the double click went to the menu: that press must not
// start a band that follows the pointer, nor keep the mouse captured.
TEST_F(PanelTest, DoubleClickThatOpensAnUnselectableObjectsMenuLeavesNoBandBehind)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 10, 40, 20);
    a->SetUnselectable(true);
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(20, 20));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(20, 20));
    Panel->DblClickAt(mbLeft, TShiftState(), TPoint(20, 20));
    ASSERT_EQ(Popups.size(), 1u);
    EXPECT_FALSE(Panel->Banding());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // A move with no button pressed. If the panel still considered the band pending from the
    // earlier press, this is where it would start to follow the pointer.
    Panel->MouseMoveAt(TShiftState(), TPoint(35, 25));
    EXPECT_FALSE(Panel->Banding());

    // Presses afterwards band as before.
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(20, 20));
    // A press on an unselectable object starts a band, as a press on the bare panel does.
    EXPECT_TRUE(Panel->Banding());
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(30, 30));
    EXPECT_FALSE(Panel->Banding());
}

// Removed from its own menu, an object that is not selected left its pixels on the label.
TEST_F(PanelTest, DeleteAndCutFromTheObjectsOwnMenuRepaintItsArea)
{
    for (const char* command : { "Delete", "Cut" }) {
        SCOPED_TRACE(command);
        auto* a = new TInkObject(Owner.get());
        a->Loaded();
        a->SetParent(Panel);
        a->SetBounds(60, 30, 40, 20);
        Panel->HookObject(a);
        // Keeps the double click from selecting the object. The command must then act on an
        // unselected object, which has no handle over it whose removal could repaint the area by
        // accident.
        a->SetUnselectable(true);
        Panel->Repaint();
        Panel->PaintDirty();
        ASSERT_EQ(Px(Panel, 70, 40), Black);
        PickCaption = command;
        Panel->DblClickAt(mbLeft, TShiftState(), TPoint(70, 40));
        Application->ProcessMessages();
        PickCaption.clear();
        EXPECT_EQ(Panel->ObjectCount(), 0);
        // PaintDirty instead of Repaint: a full repaint would turn the pixel white in any case and
        // hide a command that did not mark the object's area for painting.
        Panel->PaintDirty();
        EXPECT_EQ(Px(Panel, 70, 40), White);
    }
}

TEST_F(PanelTest, LockAllThenDragMovesTheHandleButNotTheObjects)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 20, 20, 40, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 80, 20, 40, 20);
    Panel->SelectAllClick(nullptr);
    Panel->LockAllClick(nullptr);
    TGHandle* h = Panel->SelectionHandle();
    ASSERT_EQ(h->SelectedCount(), 2);
    int handleLeft = h->Left();
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(30, 30));
    // The clock moves between press, move and release so that the gesture has a duration, as a
    // real drag does; otherwise the three events would share one tick.
    Now += 200;
    Panel->MouseMoveAt(TShiftState(ssLeft), TPoint(50, 30));
    Now += 200;
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(50, 30));
    Application->ProcessMessages();
    EXPECT_NE(h->Left(), handleLeft);
    EXPECT_EQ(a->BoundsRect(), Bounds(20, 20, 40, 20));
    EXPECT_EQ(b->BoundsRect(), Bounds(80, 20, 40, 20));
    // Unlocked, the same drag moves them.
    Panel->UnlockAllClick(nullptr);
    Panel->SelectAllClick(nullptr);
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(30, 30));
    Now += 200;
    Panel->MouseMoveAt(TShiftState(ssLeft), TPoint(50, 30));
    Now += 200;
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(50, 30));
    EXPECT_EQ(a->Left(), 38);
}

TEST_F(PanelTest, RefitMessageFitsTheHandleAroundTheMovedSelection)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 20, 20, 40, 20);
    Panel->SelectionHandle()->Select(a);
    a->SetBounds(50, 30, 40, 20);
    Application->ProcessMessages();
    // The handle surrounds the selection with a margin of 2 at the left and top and is 6 larger in
    // both extents: 50,30 with size 40 by 20 gives 48,28 with size 46 by 26. It follows through a
    // queued message, so the queue has to run first.
    EXPECT_EQ(Panel->SelectionHandle()->BoundsRect(), Bounds(48, 28, 46, 26));
}

// Moving the handle moves 40 objects, and each move asks for a refit. The requests must collapse
// into one pending message, or large selections would flood the queue.
TEST_F(PanelTest, MovingTheWholeSelectionQueuesOneRefitOfTheHandle)
{
    for (int i = 0; i < 40; ++i)
        AddObject(Panel, Owner.get(), 5 + (i % 10) * 20, 5 + (i / 10) * 20, 15, 12);
    Panel->SelectAllClick(nullptr);
    Application->ProcessMessages();
    TGHandle* h = Panel->SelectionHandle();
    ASSERT_EQ(h->SelectedCount(), 40);
    const size_t before = Application->PendingMessageCount();
    h->SetBounds(h->Left() + 3, h->Top() + 2, h->Width(), h->Height()); // what a drop does
    EXPECT_EQ(Application->PendingMessageCount(), before + 1);
    Application->ProcessMessages();
    // The last object starts at 5 + 9 * 20 = 185 and 5 + 3 * 20 = 65, and moves by 3 and 2.
    EXPECT_EQ(Panel->Objects(39)->BoundsRect(), Bounds(188, 67, 15, 12));
    EXPECT_EQ(h->BoundsRect(), Bounds(6, 5, 201, 78)); // the refit: margins 2, extent + 6
    // The next move queues its own refit again.
    Panel->Objects(0)->SetLeft(0);
    // The mark for a pending refit must be cleared when the message is handled. If it stayed set,
    // this move would queue nothing and the handle would remain behind.
    EXPECT_EQ(Application->PendingMessageCount(), before + 1);
    Application->ProcessMessages();
    EXPECT_EQ(h->Left(), -2);
}

TEST_F(PanelTest, SelectingAListInOnePassEqualsSelectingItsObjectsOneByOne)
{
    std::vector<TGGraphicControl*> objs;
    for (int i = 0; i < 6; ++i)
        objs.push_back(AddObject(Panel, Owner.get(), 10 + i * 31, 40 - i * 5, 20 + i, 10 + 2 * i));
    objs[3]->SetUnselectable(true);
    // Contains the awkward cases: a null entry, an unselectable object and a duplicate.
    // SelectObjects has to skip these just as repeated calls of Select do, and keep the order of
    // the rest.
    const std::vector<TGGraphicControl*> list
        = { objs[4], objs[1], nullptr, objs[3], objs[4], objs[5], objs[0] };
    TGHandle* h = Panel->SelectionHandle();
    // Collects what selecting affects: the order of the selection, the handle's bounds,
    // visibility, enabling and press tick, and its place among the panel's controls. A shortcut in
    // SelectObjects that forgets one of them shows up as a difference.
    auto state = [this, h] {
        std::vector<TGGraphicControl*> sel;
        for (int i = 0; i < h->SelectedCount(); ++i)
            sel.push_back(h->SelectedObject(i));
        return std::make_tuple(sel, h->BoundsRect(), h->Visible(), h->Enabled(), h->MouseDownTick(),
            Panel->IndexOfControl(h));
    };
    for (bool prior : { false, true }) {
        h->ClearSelection();
        if (prior)
            h->Select(objs[2]);
        // Both ways of selecting run at the same new tick, so the recorded press ticks can be
        // compared, while a tick left over from the previous round would differ.
        Now += 10;
        for (TGGraphicControl* o : list)
            h->Select(o);
        const auto oneByOne = state();
        h->ClearSelection();
        if (prior)
            h->Select(objs[2]);
        h->SelectObjects(list);
        EXPECT_EQ(state(), oneByOne) << (prior ? "added to a selection" : "from none");
        EXPECT_FALSE(h->IsSelected(objs[3]));
    }
}

// ---- The panel menu and its commands

TEST_F(PanelTest, PanelMenuHasItsCaptionsInOrder)
{
    std::vector<AnsiString> captions;
    TMenuItem* root = Panel->PanelMenu()->Items();
    for (int i = 0; i < root->Count(); ++i)
        captions.push_back(root->Items(i)->Caption());
    const std::vector<AnsiString> expected = { "Bring To Front", "Send To Back", "-", "Cut", "Copy",
        "Paste", "-", "Delete", "-", "Align Left", "Align Right", "Align Tops", "Align Bottoms",
        "-", "Center Vertically", "Center Horizontally", "-", "Lock All", "Unlock All", "-",
        "Mark All Selectable", "Mark All Unselectable", "Select All", "-", "Font" };
    EXPECT_EQ(captions, expected);
    // The handle covers the selected objects, so it needs the panel's menu as well. Both hold the
    // same menu object, not a copy.
    EXPECT_EQ(Panel->SelectionHandle()->PanelMenu(), Panel->PanelMenu());
}

TEST_F(PanelTest, UpdatePanelMenuEnablesBySelectionClipboardAndChildren)
{
    const std::vector<AnsiString> bySelection
        = { "Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Align Left", "Align Right",
              "Align Tops", "Align Bottoms", "Center Vertically", "Center Horizontally", "Font" };
    auto enabled
        = [&](const AnsiString& c) { return FindItemByCaption(*Panel->PanelMenu(), c)->Enabled(); };
    // Enabling is not live: it is worked out when this handler runs, so the test calls it again
    // after changing the selection and the clipboard.
    Panel->UpdatePanelMenu(nullptr);
    for (const auto& c : bySelection)
        EXPECT_FALSE(enabled(c)) << c;
    EXPECT_FALSE(enabled("Paste"));
    EXPECT_FALSE(enabled("Lock All"));
    EXPECT_FALSE(enabled("Unlock All"));
    EXPECT_TRUE(enabled("Select All"));

    InstallFakeFiler();
    TTestObject* a = AddObject(Panel, Owner.get(), 20, 20, 40, 20);
    Panel->SelectionHandle()->Select(a);
    Panel->ClipboardCommand(ccCopy);
    Panel->UpdatePanelMenu(nullptr);
    // One selected object is enough for the align commands too, although there is nothing to align
    // it with.
    for (const auto& c : bySelection)
        EXPECT_TRUE(enabled(c)) << c;
    EXPECT_TRUE(enabled("Paste"));
    EXPECT_TRUE(enabled("Lock All"));
    EXPECT_TRUE(enabled("Unlock All"));
}

TEST_F(PanelTest, AlignCommandsLineUpTheSelection)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    TGHandle* h = Panel->SelectionHandle();
    h->Select(a);
    h->Select(b);
    Panel->AlignRightClick(nullptr);
    // Each command starts from the result of the one before. The right edges are 60 and 120, so a
    // goes to 120 - 50 = 70. Aligning left then takes the smaller Left, 70. The bottoms are 25 and
    // 40, so a gets the Top 40 - 20 = 20, which is also the smaller Top for the last command.
    EXPECT_EQ(a->Left(), 70);
    EXPECT_EQ(b->Left(), 100);
    Panel->AlignLeftClick(nullptr);
    EXPECT_EQ(b->Left(), 70);
    Panel->AlignBottomsClick(nullptr);
    EXPECT_EQ(a->Top(), 20);
    EXPECT_EQ(b->Top(), 30);
    Panel->AlignTopsClick(nullptr);
    EXPECT_EQ(b->Top(), 20);
}

// The panel width caps the common left edge. The smallest Left is 300, which is beyond 254, so
// both objects go to 254 and not to 300.
TEST_F(PanelTest, AlignLeftBeyondTheRightEdgeGoesToThePanelWidth)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 300, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 400, 30, 20, 10);
    Panel->SelectAllClick(nullptr);
    Panel->AlignLeftClick(nullptr);
    EXPECT_EQ(a->Left(), 254);
    EXPECT_EQ(b->Left(), 254);
}

TEST_F(PanelTest, MarkAllUnselectableEmptiesTheSelectionAndSelectAllThenSkipsThem)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    TGHandle* h = Panel->SelectionHandle();
    Panel->SelectAllClick(nullptr);
    EXPECT_EQ(h->SelectedCount(), 2);
    Panel->MarkAllUnselectableClick(nullptr);
    EXPECT_FALSE(h->HasSelection());
    Panel->SelectAllClick(nullptr);
    EXPECT_FALSE(h->HasSelection());
    Panel->MarkAllSelectableClick(nullptr);
    Panel->SelectAllClick(nullptr);
    EXPECT_EQ(h->SelectedObject(0), a);
    Panel->SendToBackClick(nullptr);
    // Sending to the back also ends the selection, unlike the align commands, which keep it for
    // the next command.
    EXPECT_FALSE(h->HasSelection());
}

TEST_F(PanelTest, FontCommandAppliesTheChosenFontToTheSelection)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    Panel->SelectionHandle()->Select(a);
    Application->SetModalHandler([](QDialog& D) {
        // Casting to a reference throws if some other dialog is shown, so the test cannot pass by
        // answering the wrong one.
        auto& fd = dynamic_cast<TFontDialogForm&>(D);
        fd.setCurrentFont(QFont("Liberation Serif", 14));
        return mrOk;
    });
    Panel->FontClick(nullptr);
    EXPECT_EQ(a->AppliedName, "Liberation Serif");
    EXPECT_EQ(a->AppliedSize, 14);
    EXPECT_EQ(b->AppliedName, "");
    Application->SetModalHandler([](QDialog&) { return mrCancel; });
    a->AppliedName.clear();
    Panel->FontClick(nullptr);
    EXPECT_EQ(a->AppliedName, "");
}

// ---- Clipboard and keys

TEST_F(PanelTest, DeleteKeyFreesTheSelection)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    Panel->SelectionHandle()->Select(a);
    Changes = 0;
    uint16_t key = VK_DELETE;
    // Delete works with Ctrl held down as well. The removal is reported exactly once.
    Panel->KeyDown(key, TShiftState(ssCtrl));
    EXPECT_EQ(Panel->ObjectCount(), 1);
    EXPECT_EQ(Panel->Objects(0), b);
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Panel->SelectionHandle()->HasSelection());
}

TEST_F(PanelTest, ObjectCommandOnAnUnselectedObjectLeavesTheSelectionAlone)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    Panel->SelectionHandle()->Select(a);
    // The command acts on its argument alone when that object is not selected. Afterwards b is
    // freed and its pointer must not be used.
    Panel->ObjectClipboardCommand(b, ccDelete);
    EXPECT_EQ(Panel->ObjectCount(), 1);
    EXPECT_EQ(Panel->SelectionHandle()->SelectedObject(0), a);
    Panel->ObjectClipboardCommand(a, ccDelete); // selected: the whole selection
    EXPECT_EQ(Panel->ObjectCount(), 0);
}

TEST_F(PanelTest, ObjectMenuDeleteFreesTheObjectItWasOpenedOn)
{
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    Panel->SelectionHandle()->Select(a);
    PickCaption = "Delete";
    Changes = 0;
    Panel->MouseMoveAt(TShiftState(), TPoint(110, 35)); // the handle lets go of the mouse
    Panel->DblClickAt(mbLeft, TShiftState(), TPoint(110, 35));
    // The command picked in the menu frees the very object whose menu was open, so the results are
    // read after the queue has been run.
    Application->ProcessMessages();
    ASSERT_FALSE(Popups.empty());
    EXPECT_EQ(ObjectBounds(), std::vector<TRect> { Bounds(10, 5, 50, 20) });
    // The press of the double-click had selected b alone, so the selection is empty now.
    EXPECT_FALSE(Panel->SelectionHandle()->HasSelection());
    EXPECT_GT(Changes, 0);
}

TEST_F(PanelTest, CtrlVReachingThePanelTwicePastesOnceAndAgainAfterASecond)
{
    InstallFakeFiler();
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    Panel->SelectionHandle()->Select(a);
    uint16_t key = 'C';
    Panel->KeyDown(key, TShiftState(ssCtrl));
    for (int press = 0; press < 2; ++press) {
        key = 'V';
        // One key press can arrive twice, at the panel and through the handle. Both calls fall on
        // the same tick, and the second must paste nothing. The 1001 ticks added after them make
        // the next press count again, so two presses give two objects, not four.
        Panel->KeyDown(key, TShiftState(ssCtrl));
        Panel->HandleKeyDown(Panel->SelectionHandle(), key, TShiftState(ssCtrl));
        Now += 1001;
    }
    EXPECT_EQ(Pasted, 2);
    std::vector<TRect> expected
        = { Bounds(10, 5, 50, 20), Bounds(25, 20, 50, 20), Bounds(25, 20, 50, 20) };
    EXPECT_EQ(ObjectBounds(), expected);
    // Pasted objects get the panel's handlers and zoom but are not selected.
    EXPECT_EQ(Panel->SelectionHandle()->SelectedCount(), 1);
    Panel->MouseMoveAt(TShiftState(), TPoint(70, 30)); // the handle lets go of the mouse
    Panel->MouseDownAt(mbLeft, TShiftState(), TPoint(70, 30));
    Panel->MouseUpAt(mbLeft, TShiftState(), TPoint(70, 30));
    // Both copies lie at 25,20 because each paste starts from the unchanged file. The point 70,30
    // is outside the handle of a, which ends at 64 across and 29 down, and hits both copies; the
    // later one is on top.
    EXPECT_EQ(Panel->SelectionHandle()->SelectedObject(0), Panel->Objects(2));
}

TEST_F(PanelTest, CopyThenCutOfAnotherSelectionThenPasteBringsTheCutObjects)
{
    InstallFakeFiler();
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    TGHandle* h = Panel->SelectionHandle();
    h->Select(a);
    Panel->ClipboardCommand(ccCopy);
    h->ClearSelection();
    h->Select(b);
    Panel->ClipboardCommand(ccCut);
    // If this call wrote an empty selection to the file, the paste below would bring nothing. It
    // must leave the cut object there.
    Panel->ClipboardCommand(ccCut); // the second arrival of the same press finds nothing selected
    EXPECT_EQ(ObjectBounds(), std::vector<TRect> { Bounds(10, 5, 50, 20) });
    Panel->ClipboardCommand(ccPaste);
    std::vector<TRect> expected = { Bounds(10, 5, 50, 20), Bounds(115, 45, 20, 10) };
    EXPECT_EQ(ObjectBounds(), expected);
}

TEST_F(PanelTest, ObjectMenuCopyOfAnUnselectedObjectWritesThatObjectOnly)
{
    InstallFakeFiler();
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    TTestObject* b = AddObject(Panel, Owner.get(), 100, 30, 20, 10);
    Panel->SelectionHandle()->Select(a);
    // The selected object a must not get into the file. The paste then adds a single object at b's
    // position plus 15, three in total.
    Panel->ObjectClipboardCommand(b, ccCopy);
    Panel->ClipboardCommand(ccPaste);
    EXPECT_EQ(ObjectBounds().back(), Bounds(115, 45, 20, 10));
    EXPECT_EQ(Panel->ObjectCount(), 3);
}

TEST_F(PanelTest, OnlyThePanelThatWroteTheClipboardDeletesIt)
{
    InstallFakeFiler();
    TTestObject* a = AddObject(Panel, Owner.get(), 10, 5, 50, 20);
    Panel->SelectionHandle()->Select(a);
    Panel->ClipboardCommand(ccCopy);
    const AnsiString file = Panel->ClipboardFile();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    // Print preparation's hidden panel uses the same file name.
    delete new TGMarquetelPanel(nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    Panel->UpdatePanelMenu(nullptr);
    EXPECT_TRUE(Panel->PasteItem->Enabled());
    // Frees the panel that wrote the file, and with it Panel and a become invalid. TearDown resets
    // Owner once more, which does nothing on an empty pointer.
    Owner.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

TEST_F(PanelTest, ClipboardAndTempFilesAreFoundInAFolderWithAccentedLetters)
{
    // Folder names are Windows-1252 text like every name the program keeps.
    QTemporaryDir root;
    const QString accented = root.path() + QString::fromUtf8("/Caf\u00e9");
    ASSERT_TRUE(QDir().mkpath(accented));
    // In Windows-1252 the accented letter is one byte, which is not valid UTF-8. A path handed to
    // Qt without AnsiToQString would name another folder, and the files would be neither found nor
    // deleted. The panel under test is made after this call.
    SetProgramFolderOverride(QStringToAnsi(accented));
    auto panel = std::make_unique<TGMarquetelPanel>(nullptr);
    ASSERT_EQ(AnsiToQString(panel->ClipboardFile()), accented + "/Clipbrd.tmp");
    panel->SetObjectFiling(&Filing);
    TTestObject* a = AddObject(panel.get(), Owner.get(), 10, 5, 50, 20);
    panel->SelectionHandle()->Select(a);
    panel->ClipboardCommand(ccCopy);
    // The copy lives in the file, so Paste stays enabled without the object. Owner owns it while
    // its parent is the local panel, so it is freed here before that panel goes.
    delete a;
    panel->UpdatePanelMenu(nullptr);
    EXPECT_TRUE(panel->PasteItem->Enabled());
    // Creates an empty file: the temporary QFile closes it again at the end of the statement. The
    // destructor of the panel should then find and delete it.
    QFile(AnsiToQString(panel->TempFile())).open(QIODevice::WriteOnly);
    panel.reset();
    EXPECT_FALSE(QFile::exists(accented + "/Clipbrd.tmp"));
    EXPECT_FALSE(QFile::exists(accented + "/TempFile.tmp"));
}

TEST_F(PanelTest, ClipboardAndTempFilesLieInTheProgramFolder)
{
    SetProgramFolderOverride("");
    AnsiString folder = TGBasePanel::ProgramFolder();
    // Checked first because the lines below index the last two characters. The folder must end in
    // exactly one slash, since the file names are appended to it directly.
    ASSERT_GE(folder.size(), 2u);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder[folder.size() - 2], '/');
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath().toStdString() + "/");
    auto panel = std::make_unique<TGMarquetelPanel>(nullptr);
    EXPECT_EQ(panel->ClipboardFile(), folder + "Clipbrd.tmp");
    EXPECT_EQ(panel->TempFile(), folder + "TempFile.tmp");
    // Nothing writes the temporary file; a panel deletes it when it finds it.
    std::ofstream(panel->TempFile()) << "x";
    panel.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "TempFile.tmp")));
}

} // namespace
