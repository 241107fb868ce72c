// Tests of the super shape: figure geometry, setters and ranges, surfaces, shadow, paper output
// on the page recorder, design files, and the properties dialog with its texture chooser.
#include "objects/shapes/Gbimageb.h"
#include "objects/shapes/Gsshape.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/pagerecorder.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "support/bytes.h"
#include "support/designglobals.h"
#include "support/recordedcalls.h"
#include "surface/Gmqpanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The mask drops the alpha byte, so a TColor and a stored pixel compare on red, green and blue
// alone; Px masks in the same way.
uint32_t Rgb(TColor C) { return static_cast<uint32_t>(ToQColor(C).rgb()) & 0xFFFFFFu; }
uint32_t Px(const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFFu; }

// A W x H bitmap of one colour with a marker colour in its top-left pixel.
std::unique_ptr<TBitmap> Tile(int W, int H, TColor Fill, TColor Marker)
{
    // The marker shows where a tile begins: a test that finds the marker colour at some pixel
    // knows that a copy of the tile starts there.
    auto b = std::make_unique<TBitmap>(W, H);
    TCanvas& c = *b->Canvas();
    c.Brush()->SetColor(Fill);
    c.FillRect(TRect(0, 0, W, H));
    c.SetPixel(0, 0, Marker);
    return b;
}

// Owner owns the panel and the shapes, so the raw pointers in the tests need no delete. Globals is
// declared first and therefore destroyed last, after TearDown has already released the components
// that use those globals.
class SuperShape : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        // A popup is answered at once with no item chosen, so no test waits for a user.
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        // Counts the change reports of the panel. A test sets Changes to 0 just before the action
        // it measures, because the steps that set up the scene may report too.
        Panel->LabelChangedEvent = [this](TComponent*) { ++Changes; };
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        // The components go while the changed globals are still in force; the messages still
        // queued are then handled before the next test starts.
        Owner.reset();
        Application->ProcessMessages();
    }

    // Brings a shape onto the panel by hand: parent and bounds first, then Loaded as after reading
    // from a file, then HookObject to make the panel manage it. L and T are panel pixels.
    TSuperShape* Add(int L, int T, int W, int H)
    {
        auto* s = new TSuperShape(Owner.get());
        s->SetParent(Panel);
        s->SetBounds(L, T, W, H);
        s->Loaded();
        Panel->HookObject(s);
        Application->ProcessMessages();
        return s;
    }
    // Returns a reference into the panel's own store, not a copy. Read the pixels you need before
    // the next PaintNow, which draws into the store again.
    const QImage& PaintNow()
    {
        Panel->Invalidate();
        Panel->Repaint();
        return *Panel->Store();
    }
    // The calls of one PrintTo on a page recorder of the given device.
    std::vector<TReportCall> Print(
        TSuperShape* S, double X = 0, double Y = 0, TDeviceMetrics M = TDeviceMetrics())
    {
        // The recorder stays in a member, so it lives on after the call. The handler below
        // captures the parameters by reference and must not run again once Print has returned.
        Recorder = std::make_unique<TPageRecorder>(M);
        Recorder->OnPrint = [&](TBaseReport& R) { S->PrintTo(&R, X, Y); };
        Recorder->Execute();
        // The calls are copied out. Of gives pointers into the vector it receives, so a caller has
        // to keep this result in a named variable for as long as it uses them.
        return Recorder->Stream().Pages.at(0).Calls;
    }
    // Fill rectangles with the brush colour in force at each.
    static std::vector<std::pair<TRect, TColor>> Fills(const std::vector<TReportCall>& Calls)
    {
        // Replays the calls in order and remembers the last brush, since a FillRect call is paired
        // here with the colour set before it. White stands until the first SetBrush.
        std::vector<std::pair<TRect, TColor>> out;
        TColor brush = clWhite;
        for (const TReportCall& c : Calls) {
            if (c.Op == TReportOp::SetBrush)
                brush = c.Brush.Color;
            if (c.Op == TReportOp::FillRect)
                out.emplace_back(c.Rect, brush);
        }
        return out;
    }

    int Changes = 0;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    std::unique_ptr<TPageRecorder> Recorder;
};

// ---- geometry

TEST_F(SuperShape, NewObjectIsATransparentOnePixelBlackRectangle)
{
    // Built without Add, so the checks see what the constructor alone has set, including the 25 x
    // 25 size.
    auto* s = new TSuperShape(Owner.get());
    EXPECT_EQ(s->Width(), 25);
    EXPECT_EQ(s->Height(), 25);
    EXPECT_EQ(s->SurfaceType(), stBrushTransparent);
    EXPECT_EQ(s->Shape(), gstRectangle);
    EXPECT_EQ(s->ShadowOrient(), soNone);
    EXPECT_EQ(s->ShadowDepth(), 5);
    EXPECT_EQ(s->Vectors(), 10);
    EXPECT_EQ(s->InVectorPercent(), 50);
    EXPECT_EQ(s->StartingAngle(), 90);
    EXPECT_EQ(s->RoundPerc(), 25);
    EXPECT_EQ(s->BackColor(), clWhite);
    EXPECT_EQ(s->Pattern(), bsClear);
    EXPECT_TRUE(s->Image()->Empty());
    // Something behind shows through the transparent figure.
    auto* back = Add(0, 0, 100, 100);
    back->SetSurfaceType(stBrushPattern);
    back->SetBackColor(clRed);
    back->SetOutlineStyle(psClear);
    // The shape gets its parent after the red one and so lies above it.
    s->SetParent(Panel);
    s->SetBounds(30, 30, 25, 25);
    const QImage& img = PaintNow();
    // A 25 pixel shape at 30 ends at 30 + 25 - 1 = 54, so the four edges are row and column 30 and
    // 54. Pixel 55 below is already outside and shows the red shape.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(Px(img, 30 + i, 30), Rgb(clBlack)) << i;
        EXPECT_EQ(Px(img, 30 + i, 54), Rgb(clBlack)) << i;
        EXPECT_EQ(Px(img, 30, 30 + i), Rgb(clBlack)) << i;
        EXPECT_EQ(Px(img, 54, 30 + i), Rgb(clBlack)) << i;
    }
    EXPECT_EQ(Px(img, 42, 42), Rgb(clRed));
    EXPECT_EQ(Px(img, 55, 42), Rgb(clRed));
}

// One case for CalcShapeRects. Figure and Shadow are relative to the object, and right and bottom
// lie one past the last pixel; an empty Shadow means none is expected.
struct TRectCase {
    const char* Name;
    int W, H, OutlineWidth;
    TGPShapeType Shape;
    TShadowOrient Orient;
    TRect Figure, Shadow;
};

class SuperShapeRects : public SuperShape, public ::testing::WithParamInterface<TRectCase> { };

TEST_P(SuperShapeRects, FigureAndShadowRectangles)
{
    const TRectCase& c = GetParam();
    TSuperShape* s = Add(10, 10, c.W, c.H);
    s->SetOutlineWidth(c.OutlineWidth);
    s->SetShape(c.Shape);
    s->SetShadowOrient(c.Orient);
    // Called directly, so the two rectangles are current without a paint.
    s->CalcShapeRects();
    EXPECT_EQ(s->ShapeRect, c.Figure);
    EXPECT_EQ(s->ShadowRect, c.Shadow);
}

// A 3 pixel outline insets the 60 x 40 figure by 1 at left and top and by 2 at right and bottom,
// giving 58 and 38. With the default depth of 5, figure and shadow each shrink to 100 - 5 = 95 by
// 80 - 5 = 75 and sit in opposite corners. A diamond shifts sideways only, so it keeps the full
// height of 80.
INSTANTIATE_TEST_SUITE_P(Cases, SuperShapeRects,
    ::testing::Values(TRectCase { "WideOutlineInset", 60, 40, 3, gstRectangle, soNone,
                          { 1, 1, 58, 38 }, { 0, 0, 0, 0 } },
        TRectCase { "LowerRight", 100, 80, 1, gstRectangle, soLowerRight, { 0, 0, 95, 75 },
            { 5, 5, 100, 80 } },
        TRectCase { "UpperRight", 100, 80, 1, gstEllipse, soUpperRight, { 0, 5, 95, 80 },
            { 5, 0, 100, 75 } },
        TRectCase {
            "UpperLeft", 100, 80, 1, gstStar, soUpperLeft, { 5, 5, 100, 80 }, { 0, 0, 95, 75 } },
        TRectCase { "LowerLeft", 100, 80, 1, gstTriangleUp, soLowerLeft, { 5, 0, 100, 75 },
            { 0, 5, 95, 80 } },
        TRectCase { "DiamondUpperLeftMovesSideways", 100, 80, 1, gstDiamond, soUpperLeft,
            { 5, 0, 100, 80 }, { 0, 0, 95, 80 } },
        TRectCase { "DiamondLowerRightMovesSideways", 100, 80, 1, gstDiamond, soLowerRight,
            { 0, 0, 95, 80 }, { 5, 0, 100, 80 } }),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SuperShape, DownwardTriangleAndItsShadow)
{
    TSuperShape* s = Add(10, 10, 100, 80);
    s->SetShape(gstTriangleDown);
    s->SetShadowOrient(soLowerRight);
    s->CalcShapeRects();
    // The figure is 95 x 75, so its last pixels are 94 and 74 and the tip lies at 94 / 2 = 47. The
    // shadow has the same points moved by 5 both ways.
    EXPECT_EQ(
        s->FigurePoints(s->ShapeRect), (std::vector<TPoint> { { 0, 0 }, { 47, 74 }, { 94, 0 } }));
    EXPECT_EQ(
        s->FigurePoints(s->ShadowRect), (std::vector<TPoint> { { 5, 5 }, { 52, 79 }, { 99, 5 } }));
    // The shadow is filled in the shadow colour and framed in black; the figure is transparent.
    s->SetShadowColor(clBlue);
    s->SetOutlineColor(clRed);
    const QImage& img = PaintNow();
    // Point (52, 60) lies inside both triangles, so blue here proves that the figure lets its
    // shadow through. Point (40, 0) is on the figure's top edge, above the shadow, which starts at
    // row 5.
    EXPECT_EQ(Px(img, 10 + 52, 10 + 60), Rgb(clBlue));
    EXPECT_EQ(Px(img, 10 + 40, 10 + 0), Rgb(clRed));
}

TEST_F(SuperShape, StarPointsOfTheWorkedExample)
{
    TSuperShape* s = Add(0, 0, 100, 100);
    s->SetShape(gstStar);
    // Vectors counts outer and inner corners together, so 10 make a five-pointed star. From the
    // centre (50, 50) the first corner goes straight up by 46 to (50, 4). The next is 36 degrees
    // clockwise at half that radius, 23: 50 + 13.5 and 50 - 18.6 give (64, 31).
    EXPECT_EQ(s->CalcStarPoints(TRect(0, 0, 100, 100)),
        (std::vector<TPoint> { { 50, 4 }, { 64, 31 }, { 94, 36 }, { 72, 57 }, { 77, 87 },
            { 50, 73 }, { 23, 87 }, { 28, 57 }, { 6, 36 }, { 36, 31 } }));
    s->SetVectors(6);
    s->SetInVectorPercent(0);
    // With 0 percent no corner is pulled in, so the six corners stay at radius 46, 60 degrees
    // apart, and form a hexagon: the second is 50 + 39.8 and 50 - 23, or (90, 27).
    EXPECT_EQ(s->CalcStarPoints(TRect(0, 0, 100, 100)),
        (std::vector<TPoint> {
            { 50, 4 }, { 90, 27 }, { 90, 73 }, { 50, 96 }, { 10, 73 }, { 10, 27 } }));
}

TEST_F(SuperShape, BecomingAStarRestoresTheStarDefaultsOnce)
{
    TSuperShape* s = Add(0, 0, 100, 100);
    s->SetVectors(6);
    s->SetInVectorPercent(0);
    s->SetStartingAngle(45);
    // The change of shape overwrites the three values set just before, so code that wants its own
    // star values must set them after the shape.
    s->SetShape(gstStar);
    EXPECT_EQ(s->Vectors(), 10);
    EXPECT_EQ(s->InVectorPercent(), 50);
    EXPECT_EQ(s->StartingAngle(), 90);
    s->SetVectors(6);
    s->SetInVectorPercent(0);
    s->SetShape(gstStar); // no change, no side effects
    EXPECT_EQ(s->Vectors(), 6);
    EXPECT_EQ(s->InVectorPercent(), 0);
}

TEST_F(SuperShape, OutOfRangeValuesAreIgnoredAlsoFromADesignFile)
{
    TSuperShape* s = Add(0, 0, 100, 100);
    // A setter drops a value outside its range and keeps the one it holds; it doesn't move it to
    // the nearest limit. 360 and 61 fail here, while 359 and 60 are accepted below.
    s->SetStartingAngle(360);
    s->SetVectors(2);
    s->SetVectors(61);
    s->SetInVectorPercent(101);
    s->SetInVectorPercent(-1);
    s->SetShadowOrient(static_cast<TShadowOrient>(5));
    EXPECT_EQ(s->StartingAngle(), 90);
    EXPECT_EQ(s->Vectors(), 10);
    EXPECT_EQ(s->InVectorPercent(), 50);
    EXPECT_EQ(s->ShadowOrient(), soNone);
    s->SetVectors(60);
    s->SetStartingAngle(359);
    s->SetInVectorPercent(100);
    EXPECT_EQ(s->Vectors(), 60);
    EXPECT_EQ(s->StartingAngle(), 359);
    EXPECT_EQ(s->InVectorPercent(), 100);

    // A record whose values lie outside the ranges reads, keeping the defaults.
    std::vector<uint8_t> x { 0x01, 'T', 'P', 'F', '0' };
    // A string goes in as one length byte followed by its characters, so it can hold at most 255
    // of them.
    auto str = [&](const std::string& t) {
        x.push_back(uint8_t(t.size()));
        x.insert(x.end(), t.begin(), t.end());
    };
    str("TSuperShape");
    str("Bad");
    // The size is valid and the other three values are too large, so the checks can tell a skipped
    // value from a refused record.
    for (auto [name, value] : { std::pair { "Width", 50 }, { "Height", 50 },
             { "InVectorPercent", 101 }, { "StartingAngle", 400 }, { "Vectors", 61 } }) {
        str(name);
        // The value follows its tag with the low byte first: 400 is 0x0190 and becomes 0x90, 0x01.
        x.insert(x.end(), { 0x03, uint8_t(value), uint8_t(value >> 8) });
    }
    x.insert(x.end(), { 0x00, 0x00, 0x00 });
    TValueReader r(x);
    auto read = TGLabelObjectFiler().ReadObjectList(r, Owner.get(), Panel);
    ASSERT_EQ(read.size(), 1u);
    auto* t = dynamic_cast<TSuperShape*>(read[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->InVectorPercent(), 50);
    EXPECT_EQ(t->StartingAngle(), 90);
    EXPECT_EQ(t->Vectors(), 10);
}

TEST_F(SuperShape, AbsurdWidthsAndDepthsDrawAndPrintWithoutOverflow)
{
    // The two extremes are the values at which negating, doubling or scaling in 32 bits would
    // overflow; -7 covers a plain negative.
    for (int v : { INT32_MIN, -7, INT32_MAX }) {
        TSuperShape* s = Add(20, 20, 60, 40);
        s->SetShape(gstDiamond);
        s->SetSurfaceType(stGradientFill);
        s->SetShadowOrient(soUpperLeft);
        // The held depth of 5 is well within half of the 60 x 40 size, so the setter's test of the
        // held depth doesn't keep the absurd value out.
        s->SetShadowDepth(v);
        s->SetOutlineWidth(v);
        PaintNow();
        auto calls = Print(s);
        ASSERT_FALSE(Of(calls, TReportOp::Polygon).empty()) << v;
        // Widened before abs, because the absolute value of INT32_MIN doesn't fit into 32 bits.
        EXPECT_LE(std::abs(int64_t(Of(calls, TReportOp::SetPen).back()->Pen.Width)), 1 << 29);
        // Deleted in each round, so the next shape is drawn without this one on the panel.
        delete s;
    }
}

// The depth already held decides, not the one offered. At 16 x 16 the limit is 8, so 10 gets in
// over the held 5, and from then on even the smaller 3 is refused.
TEST_F(SuperShape, ShadowDepthTestsTheHeldDepthAgainstHalfTheSize)
{
    TSuperShape* s = Add(0, 0, 16, 16);
    s->SetShadowDepth(10); // the held 5 is at most 8
    EXPECT_EQ(s->ShadowDepth(), 10);
    s->SetShadowDepth(3); // the held 10 is more than 8
    EXPECT_EQ(s->ShadowDepth(), 10);
    s->SetShadowDepth(20);
    EXPECT_EQ(s->ShadowDepth(), 10);
}

TEST_F(SuperShape, PolygonFromADesignFileDrawsAndPrintsLikeAStar)
{
    TSuperShape* star = Add(10, 10, 100, 100);
    star->SetShape(gstStar);
    star->SetSurfaceType(stBrushPattern);
    star->SetBackColor(clYellow);
    std::vector<uint8_t> data;
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { star });
    }
    // The same record naming the polygon.
    const std::string from = "gstStar", to = "gstPolyGon";
    auto found = std::search(data.begin(), data.end(), from.begin(), from.end());
    ASSERT_NE(found, data.end());
    // Kept as an index, because the erase and insert below invalidate the iterator. The byte at
    // index at - 1 is the length of the name and changes from 7 to 10 along with the text.
    const long at = long(found - data.begin());
    data[size_t(at - 1)] = uint8_t(to.size());
    data.erase(data.begin() + at, data.begin() + at + long(from.size()));
    data.insert(data.begin() + at, to.begin(), to.end());
    TValueReader r(data);
    auto read = TGLabelObjectFiler().ReadObjectList(r, Owner.get(), Panel);
    ASSERT_EQ(read.size(), 1u);
    auto* poly = dynamic_cast<TSuperShape*>(read[0]);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->Shape(), gstPolyGon);
    // Side by side with the star, 140 pixels further right, so one paint holds both for the
    // comparison.
    poly->SetLeft(150);

    const QImage& img = PaintNow();
    int differ = 0, yellow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            differ += Px(img, 10 + x, 10 + y) != Px(img, 150 + x, 10 + y);
            yellow += Px(img, 10 + x, 10 + y) == Rgb(clYellow);
        }
    EXPECT_EQ(differ, 0);
    // Guards the comparison: two empty areas would be equal too.
    EXPECT_GT(yellow, 1000);
    // Back at the star's position, since printer points depend on where the object lies.
    poly->SetLeft(10);
    const auto starCalls = Print(star), polyCalls = Print(poly);
    auto a = Of(starCalls, TReportOp::Polygon);
    auto b = Of(polyCalls, TReportOp::Polygon);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0]->Points.size(), 10u);
    EXPECT_EQ(a[0]->Points, b[0]->Points);
}

// ---- paper conversions

TEST_F(SuperShape, PrintConversionOfTheWorkedExample)
{
    TSuperShape* s = Add(20, 10, 100, 80);
    TDeviceMetrics m; // 600 x 600 dpi
    m.LeftWaste = 150;
    m.TopWaste = 150;
    auto calls = Print(s, 0.5, 1.0, m);
    // 600 dpi over 96 screen pixels per inch gives 6.25. The label origin is the print position in
    // printer pixels, 0.5 x 600 and 1.0 x 600, and the page offset is the unprintable margin.
    EXPECT_FLOAT_EQ(s->PrintScaleX, 6.25f);
    EXPECT_FLOAT_EQ(s->PrintScaleY, 6.25f);
    EXPECT_EQ(s->LabelOriginX, 300);
    EXPECT_EQ(s->LabelOriginY, 600);
    EXPECT_EQ(s->PageOffsetX, 150);
    EXPECT_EQ(s->PageOffsetY, 150);
    // Across: 20 x 6.25 + 300 - 150 = 275. Down: 10 x 6.25 + 600 - 150 = 512.5, which becomes 512.
    EXPECT_EQ(s->ToPrinterPoints({ TPoint(0, 0) }), (std::vector<TPoint> { TPoint(275, 512) }));
    auto rects = Of(calls, TReportOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    // A rectangle is given in inches from the edge of the sheet, so the margin isn't subtracted
    // here as it is for points.
    EXPECT_NEAR(rects[0]->X1, 20 / 96.0 + 0.5, 1e-9);
    EXPECT_NEAR(rects[0]->Y1, 10 / 96.0 + 1.0, 1e-9);

    // The outline: clear brush, the outline pen in hundredths of an inch.
    s->SetOutlineWidth(3);
    s->SetOutlineColor(clGreen);
    s->SetOutlineStyle(psDash);
    calls = Print(s, 0.5, 1.0, m);
    // The outline is drawn last, so its pen is the last one set. The pointer leads into calls and
    // has to be read before calls is assigned again.
    const TReportCall* pen = Of(calls, TReportOp::SetPen).back();
    EXPECT_EQ(pen->Pen.Width, -3);
    EXPECT_EQ(pen->Pen.Color, clGreen);
    EXPECT_EQ(pen->Pen.Style, psDash);
    EXPECT_EQ(Of(calls, TReportOp::SetBrush).back()->Brush.Style, bsClear);

    // Polygons go in printer pixels of the printable area; a shadow comes first, framed thin.
    s->SetShape(gstDiamond);
    s->SetShadowOrient(soLowerRight);
    s->SetShadowColor(clGray);
    calls = Print(s, 0.5, 1.0, m);
    auto polys = Of(calls, TReportOp::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    // Brings both rectangles up to date before the expected points are worked out from them.
    s->CalcShapeRects();
    EXPECT_EQ(polys[0]->Points, s->ToPrinterPoints(s->FigurePoints(s->ShadowRect)));
    EXPECT_EQ(polys[1]->Points, s->ToPrinterPoints(s->FigurePoints(s->ShapeRect)));
    // The pen in force at the shadow (each page opens with the pen of the moment).
    TReportPen shadowPen;
    // Stops at the first polygon, which is the shadow, so shadowPen holds the last pen set before
    // it and not the outline's.
    for (const TReportCall& c : calls) {
        if (c.Op == TReportOp::SetPen)
            shadowPen = c.Pen;
        if (c.Op == TReportOp::Polygon)
            break;
    }
    EXPECT_EQ(shadowPen.Width, -1);
    EXPECT_EQ(shadowPen.Color, clBlack);
}

// ---- surfaces

TEST_F(SuperShape, ScreenGradientRowsAndBandWidths)
{
    TSuperShape* s = Add(10, 10, 60, 100);
    // Without an outline the border pixels show the gradient too, which the checks of the first
    // and last row need.
    s->SetOutlineStyle(psClear);
    s->SetBackColor(clBlack);
    s->SetGradientToColor(clWhite);
    s->SetFillDirection(gdDown);
    s->SetSurfaceType(stGradientFill);
    // The setters have already built the bitmap; no paint has happened yet. A later change of size
    // or direction rebuilds it, so the test fetches the image again after each.
    const QImage& g = s->GradientBitmap->Image();
    ASSERT_EQ(g.height(), 100);
    // 256 greys on 100 rows leave about 2.56 to a row, so some are skipped: row 0 shows 1, row 1
    // shows 3 and row 99 shows 254. Pure black and pure white don't appear at this height.
    EXPECT_EQ(Px(g, 5, 0), 0x010101u);
    EXPECT_EQ(Px(g, 5, 1), 0x030303u);
    EXPECT_EQ(Px(g, 5, 50), 0x818181u);
    EXPECT_EQ(Px(g, 5, 99), 0xFEFEFEu);
    // Paint only copies the ready bitmap into the figure.
    const QImage& img = PaintNow();
    EXPECT_EQ(Px(img, 15, 10), 0x010101u);
    EXPECT_EQ(Px(img, 15, 109), 0xFEFEFEu);

    s->SetBounds(10, 10, 300, 20);
    s->SetFillDirection(gdRight);
    const QImage& h = s->GradientBitmap->Image();
    ASSERT_EQ(h.width(), 300) << "a size change rebuilds the gradient";
    EXPECT_EQ(Px(h, 0, 5), 0x000000u);
    EXPECT_EQ(Px(h, 1, 5), 0x010101u);
    // 300 columns are more than the 256 greys, so some greys take two columns; here columns 2 and
    // 3 share grey 2.
    EXPECT_EQ(Px(h, 2, 5), 0x020202u);
    EXPECT_EQ(Px(h, 3, 5), 0x020202u);
    EXPECT_EQ(Px(h, 4, 5), 0x030303u);
    EXPECT_EQ(Px(h, 299, 5), 0xFFFFFFu);
    // Up and left run from the "To" colour.
    s->SetFillDirection(gdLeft);
    EXPECT_EQ(Px(s->GradientBitmap->Image(), 0, 5), 0xFFFFFFu);
}

TEST_F(SuperShape, PaperGradientRunsAsOnScreenAcrossTheObjectExactly)
{
    TSuperShape* s = Add(20, 10, 60, 100);
    s->SetBackColor(clBlack);
    s->SetGradientToColor(clWhite);
    s->SetFillDirection(gdDown);
    s->SetSurfaceType(stGradientFill);
    TDeviceMetrics m;
    m.LeftWaste = 30;
    m.TopWaste = 40;
    auto calls = Print(s, 1.0, 2.0, m);
    auto fills = Fills(calls);
    // The object is 625 printer pixels high, enough for each of the 256 colours to get a band of
    // its own.
    ASSERT_EQ(fills.size(), 256u);
    const TRect obj = s->ObjectPrinterRect();
    // Left is 20 x 6.25 + 600 = 725 and top is 10 x 6.25 + 1200 = 1262.5, taken as 1262; the size
    // is 60 x 6.25 = 375 by 100 x 6.25 = 625.
    EXPECT_EQ(obj, TRect(725, 1262, 725 + 375, 1262 + 625));
    EXPECT_EQ(fills.front().second, clBlack);
    EXPECT_EQ(fills.back().second, clWhite);
    // The object rectangle counts from the edge of the sheet and the fills from the printable
    // area, hence the 40 and 30 taken off.
    EXPECT_EQ(fills.front().first.Top, obj.Top - 40);
    EXPECT_EQ(fills.front().first.Left, obj.Left - 30);
    EXPECT_EQ(fills.back().first.Bottom, obj.Bottom - 40);
    EXPECT_EQ(fills.back().first.Right, obj.Right - 30);
    // Each band starts exactly where the one before ends, so there is neither a gap nor an
    // overlap.
    for (size_t i = 1; i < fills.size(); ++i)
        EXPECT_EQ(fills[i].first.Top, fills[i - 1].first.Bottom) << i;
    // Clipped to the figure, and the clip is gone before the outline.
    auto rgn = Of(calls, TReportOp::CreateRectRgn);
    ASSERT_EQ(rgn.size(), 1u);
    EXPECT_EQ(Of(calls, TReportOp::SelectRgn).size(), 1u);
    EXPECT_EQ(Of(calls, TReportOp::DeleteRgn).size(), 1u);
}

TEST_F(SuperShape, TextureTilesFromTheObjectCornerOnScreenAndPaper)
{
    TSuperShape* s = Add(40, 40, 25, 25);
    s->SetOutlineStyle(psClear);
    s->SetSurfaceType(stBrushImage);
    auto tile = Tile(10, 10, clGreen, clRed);
    s->SetImage(tile.get());
    const QImage& img = PaintNow();
    // Tiles of 10 start at 0, 10 and 20 in the 25 pixel object, and the last one is cut after 5
    // pixels. Pixel 24 is therefore pixel 4 of its tile and has the fill colour.
    for (int y : { 0, 10, 20 })
        for (int x : { 0, 10, 20 })
            EXPECT_EQ(Px(img, 40 + x, 40 + y), Rgb(clRed)) << x << "," << y;
    EXPECT_EQ(Px(img, 41, 40), Rgb(clGreen));
    EXPECT_EQ(Px(img, 40 + 24, 40 + 24), Rgb(clGreen));

    // 600 dpi from 96: tiles of Round(62.5) = 62 pixels in an object 156 pixels across.
    const auto tileCalls = Print(s, 0, 0);
    auto tiles = Of(tileCalls, TReportOp::PrintImageRect);
    ASSERT_EQ(tiles.size(), 9u);
    const TRect obj = s->ObjectPrinterRect();
    // 25 x 6.25 = 156.25, taken as 156. Tiles of 62 start at 0, 62 and 124, so three each way are
    // needed to cover it, nine in all.
    EXPECT_EQ(obj.Right - obj.Left, 156);
    std::vector<double> xs;
    // Picks the tiles of the first row by their common top and turns inches back into printer
    // pixels counted from the object's left edge.
    for (const TReportCall* t : tiles)
        if (t->Y1 == tiles[0]->Y1)
            xs.push_back(t->X1 * 600 - obj.Left);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 0, 1e-6);
    EXPECT_NEAR(xs[1], 62, 1e-6);
    EXPECT_NEAR(xs[2], 124, 1e-6);
    EXPECT_NEAR((tiles[0]->X2 - tiles[0]->X1) * 600, 62, 1e-6);

    // For the preview file the tiles arrive as one bitmap over the object.
    Panel->SetPreviewRendering(true);
    const auto oneCalls = Print(s, 0, 0);
    auto one = Of(oneCalls, TReportOp::PrintImageRect);
    // Switched off before the ASSERT, which leaves the test at once if it fails.
    Panel->SetPreviewRendering(false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->Image.width(), 156);
    EXPECT_NEAR(one[0]->X1 * 600, obj.Left, 1e-6);
    // Column 62 holds the marker of the second tile and column 61 is the last of the first, so the
    // bitmap uses the same 62 pixel step as the separate tiles.
    EXPECT_EQ(Px(one[0]->Image, 62, 0), Rgb(clRed));
    EXPECT_EQ(Px(one[0]->Image, 61, 0), Rgb(clGreen));
}

TEST_F(SuperShape, SolidSurfaceAndMissingTexture)
{
    TSuperShape* s = Add(40, 40, 30, 30);
    s->SetSurfaceType(stBrushPattern);
    s->SetBackColor(clNavy);
    // The setters have already filled the bitmap, before anything is painted.
    EXPECT_EQ(Px(s->SolidBitmap->Image(), 3, 3), Rgb(clNavy));
    EXPECT_EQ(Px(PaintNow(), 50, 50), Rgb(clNavy));
    const auto patterned = Print(s);
    EXPECT_EQ(Of(patterned, TReportOp::PrintImageRect).size(), 1u);
    // A texture surface without a texture paints nothing inside, on screen and paper.
    s->SetSurfaceType(stBrushImage);
    EXPECT_EQ(Px(PaintNow(), 50, 50), Rgb(clWhite));
    const auto textured = Print(s);
    EXPECT_TRUE(Of(textured, TReportOp::PrintImageRect).empty());
}

TEST_F(SuperShape, SurfaceSetterDropsTheTextureAndTransparentClearsShadowAndClearOutline)
{
    TSuperShape* s = Add(40, 40, 30, 30);
    s->SetSurfaceType(stBrushImage);
    auto tile = Tile(4, 4, clGreen, clRed);
    s->SetImage(tile.get());
    // Leaving the texture surface empties the image, and going back doesn't bring it back. Code
    // that only wants to try another surface must keep a copy of the texture.
    s->SetSurfaceType(stBrushPattern);
    EXPECT_TRUE(s->Image()->Empty());
    s->SetSurfaceType(stBrushImage);
    EXPECT_TRUE(s->Image()->Empty()) << "the setter alone loses the texture for good";

    s->SetShadowOrient(soLowerLeft);
    s->SetPattern(bsCross);
    s->SetOutlineStyle(psClear);
    // Moving to the transparent surface resets shadow, pattern and a clear outline together. With
    // nothing inside and no outline the shape would be invisible.
    s->SetSurfaceType(stBrushTransparent);
    EXPECT_EQ(s->ShadowOrient(), soNone);
    EXPECT_EQ(s->Pattern(), bsClear);
    EXPECT_EQ(s->OutlineStyle(), psSolid);
}

TEST_F(SuperShape, ClearOutlineOnATransparentShapeDrawsNothing)
{
    TSuperShape* s = Add(40, 40, 30, 30);
    // The setter for the transparent surface resets a clear outline only at the moment it is
    // called; one set afterwards, as here, stays.
    s->SetOutlineStyle(psClear);
    const QImage& img = PaintNow();
    // Covers the shape, 40 to 69, and two pixels around it, so stray drawing outside the edge is
    // noticed too.
    for (int y = 38; y < 72; ++y)
        for (int x = 38; x < 72; ++x)
            ASSERT_EQ(Px(img, x, y), Rgb(clWhite)) << x << "," << y;
    // A shadow shows through the transparent figure.
    s->SetShadowOrient(soLowerRight);
    s->SetShadowColor(clMaroon);
    // The figure covers 0 to 24 and the shadow 5 to 29, so (15, 15) lies in both.
    EXPECT_EQ(Px(PaintNow(), 40 + 15, 40 + 15), Rgb(clMaroon));
}

// ---- tool, menu and design files

TEST_F(SuperShape, ToolCreatesTheDefaultShapeWithAPropertiesEntry)
{
    int dialogs = 0;
    Application->SetModalHandler([&](QDialog&) {
        ++dialogs;
        return mrCancel;
    });
    Panel->SetPanelState(psSuperShape);
    Panel->CreateObject(TRect(30, 40, 130, 120));
    Panel->SetPanelState(psPointing);
    ASSERT_EQ(Panel->ObjectCount(), 1);
    auto* s = dynamic_cast<TSuperShape*>(Panel->Objects(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->BoundsRect(), TRect(30, 40, 130, 120));
    // Drawing a shape with the tool opens no dialog; the defaults are taken as they are.
    EXPECT_EQ(dialogs, 0);
    TMenuItem* items = s->ObjectMenu->Items();
    // The shape's own entry comes at the end of the menu after a separator, so both are found by
    // counting from the end.
    EXPECT_EQ(items->Items(items->Count() - 2)->Caption(), "-");
    EXPECT_EQ(items->Items(items->Count() - 1)->Caption(), "Properties");
    Changes = 0;
    items->Items(items->Count() - 1)->Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Changes, 0) << "Cancel reports nothing";
}

TEST_F(SuperShape, EveryPropertySurvivesSaveAndLoadByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSuperShape* s = Add(12, 14, 120, 90);
    s->SetName(TGLabelObjectFiler::UniqueComponentName(Owner.get(), ""));
    s->SetBackColor(0x123456);
    s->SetFillDirection(gdRight);
    s->SetForeColor(clTeal);
    s->SetGradientToColor(clYellow);
    s->SetInVectorPercent(30);
    s->SetOutlineColor(clPurple);
    s->SetOutlineStyle(psDashDot);
    s->SetOutlineWidth(4);
    s->SetPattern(bsDiagCross);
    s->SetRoundPerc(40);
    s->SetShadowColor(clGray);
    s->SetShadowDepth(7);
    s->SetShadowOrient(soUpperLeft);
    s->SetShape(gstStar);
    s->SetStartingAngle(45);
    s->SetSurfaceType(stBrushImage);
    s->SetVectors(14);
    auto tile = Tile(6, 5, clLime, clBlue);
    // The texture follows the surface type, since a change of surface can empty the image.
    s->SetImage(tile.get());
    // Kept as plain text. The texture travels inside the design file, so nothing has to exist at
    // this path for the picture to load.
    s->SetLastBitmapFileNameandPath("/somewhere/Wood.bmp");
    TSuperShape* g = Add(150, 14, 80, 60);
    g->SetName(TGLabelObjectFiler::UniqueComponentName(Owner.get(), ""));
    g->SetSurfaceType(stGradientFill);
    g->SetShape(gstTriangleLeft);

    const QString a = dir.filePath("a.mq"), b = dir.filePath("b.mq");
    TGLabelObjectFiler().WriteDesign(Panel, a.toStdString(), DefaultLabelLayout());
    // A second owner, so the loaded shapes can bear the same names as the originals without a
    // clash.
    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGMarquetelPanel(form2.get());
    TLabelLayout layout;
    ASSERT_TRUE(TGLabelObjectFiler().ReadDesign(form2.get(), panel2, layout, a.toStdString()));
    ASSERT_EQ(panel2->ObjectCount(), 2);
    auto* t = dynamic_cast<TSuperShape*>(panel2->Objects(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->BackColor(), TColor(0x123456));
    EXPECT_EQ(t->FillDirection(), gdRight);
    EXPECT_EQ(t->ForeColor(), clTeal);
    EXPECT_EQ(t->GradientToColor(), clYellow);
    EXPECT_EQ(t->InVectorPercent(), 30);
    EXPECT_EQ(t->OutlineColor(), clPurple);
    EXPECT_EQ(t->OutlineStyle(), psDashDot);
    EXPECT_EQ(t->OutlineWidth(), 4);
    EXPECT_EQ(t->Pattern(), bsDiagCross);
    EXPECT_EQ(t->RoundPerc(), 40);
    EXPECT_EQ(t->ShadowColor(), clGray);
    EXPECT_EQ(t->ShadowDepth(), 7);
    EXPECT_EQ(t->ShadowOrient(), soUpperLeft);
    EXPECT_EQ(t->Shape(), gstStar);
    EXPECT_EQ(t->StartingAngle(), 45);
    EXPECT_EQ(t->SurfaceType(), stBrushImage);
    EXPECT_EQ(t->Vectors(), 14);
    // Size, marker and fill together show that the pixels came back the right way up and in the
    // right colours.
    EXPECT_EQ(t->Image()->Width(), 6);
    EXPECT_EQ(Px(t->Image()->Image(), 0, 0), Rgb(clBlue));
    EXPECT_EQ(Px(t->Image()->Image(), 3, 3), Rgb(clLime));
    EXPECT_EQ(t->LastBitmapFileNameandPath(), "/somewhere/Wood.bmp");
    auto* u = dynamic_cast<TSuperShape*>(panel2->Objects(1));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->GradientBitmap->Width(), 80) << "the gradient is ready for the first paint";
    // Written with the layout that was just read, so the two files can agree in the label data as
    // well as in the shapes. A property lost on the way, even one not checked above, can show up
    // as a difference.
    TGLabelObjectFiler().WriteDesign(panel2, b.toStdString(), layout);
    EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
}

TEST_F(SuperShape, DamagedTextureDataIsAReadingError)
{
    TSuperShape* s = Add(0, 0, 40, 40);
    s->SetSurfaceType(stBrushImage);
    auto tile = Tile(8, 8, clLime, clBlue);
    s->SetImage(tile.get());
    std::vector<uint8_t> data;
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { s });
    }
    // The BMP header inside the record claims a 30000 x 30000 picture.
    const std::string bm = "BM";
    // Finds the start of the bitmap, so the offsets below count from its first byte.
    auto at = std::search(data.begin(), data.end(), bm.begin(), bm.end());
    ASSERT_NE(at, data.end());
    // In a BMP file the width begins at byte 18 and the height at byte 22, low byte first: 0x30,
    // 0x75 is 0x7530 = 30000. The upper bytes are already zero for an 8 x 8 picture.
    for (size_t i : { 18u, 22u }) {
        at[long(i)] = 0x30;
        at[long(i) + 1] = 0x75;
    }
    TValueReader r(data);
    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGMarquetelPanel(form2.get());
    EXPECT_THROW(TGLabelObjectFiler().ReadObjectList(r, form2.get(), panel2), EReadError);
    // The failed read leaves no half-read shape on the panel.
    EXPECT_EQ(panel2->ObjectCount(), 0);
}

// ---- the properties dialog and the texture chooser

class SuperShapeDialog : public SuperShape {
protected:
    // Makes a temporary folder the program folder and puts two textures under bmbrush. They differ
    // in size and marker, 8 with red and 4 with blue, so a test can tell which one was loaded.
    void SetUp() override
    {
        SuperShape::SetUp();
        ASSERT_TRUE(Dir.isValid());
        SetProgramFolderOverride(Dir.path().toStdString());
        QDir(Dir.path()).mkdir("bmbrush");
        Tile(8, 8, clAqua, clRed)->SaveToFile((Dir.path() + "/bmbrush/Aqua.bmp").toStdString());
        Tile(4, 4, clFuchsia, clBlue)->SaveToFile((Dir.path() + "/bmbrush/Pink.bmp").toStdString());
    }
    void TearDown() override { SuperShape::TearDown(); }
    // Finds a control by its object name, so the dialog's names must stay as they are, while its
    // layout can change freely.
    template <class T> static T* Child(QDialog& D, const char* Name)
    {
        T* c = D.findChild<T*>(Name);
        EXPECT_NE(c, nullptr) << Name;
        return c;
    }
    // Qt sends activated only when the user chooses an entry, not on setCurrentIndex, so the
    // signal is sent by hand to make the dialog respond.
    static void Pick(QComboBox* List, int Index)
    {
        List->setCurrentIndex(Index);
        emit List->activated(Index);
    }
    // Asks isHidden and not isVisible, because isVisible is also false for a child whose dialog
    // isn't on screen. A control that can't be found counts as not shown.
    static bool Shown(QDialog& D, const char* Name)
    {
        QWidget* w = D.findChild<QWidget*>(Name);
        return w && !w->isHidden();
    }
    static void ChooseFile(QDialog& Browser, const char* Name)
    {
        auto* files = Child<QListWidget>(Browser, "FileListBox1");
        // The match is on the whole name but ignores case.
        auto found = files->findItems(Name, Qt::MatchFixedString);
        ASSERT_EQ(found.size(), 1) << Name;
        files->setCurrentItem(found.first());
    }
    QTemporaryDir Dir;
};

TEST_F(SuperShapeDialog, StarOpensWithItsPanelAndRectangleHidesItAtOnce)
{
    TSuperShape* s = Add(10, 10, 100, 100);
    s->SetShape(gstStar);
    // These start with values that the checks below reject, so the test also fails if the dialog
    // never opens.
    int points = -1;
    bool starBefore = false, starAfter = true;
    TGPShapeType sample = gstStar;
    Application->SetModalHandler([&](QDialog& D) {
        // The dialog counts star points and the shape counts corners, so 10 vectors show as 5.
        points = Child<QSpinBox>(D, "PointsOnStar")->value();
        starBefore = Shown(D, "StarPanel");
        EXPECT_FALSE(Shown(D, "RRPanel"));
        // Entries stand in the order of the shape type: 0 is the rectangle and 1 the rounded one
        // with its own panel. The cast further down relies on the same order.
        Pick(Child<QComboBox>(D, "ShapeCombo"), 0);
        starAfter = Shown(D, "StarPanel");
        Pick(Child<QComboBox>(D, "ShapeCombo"), 1);
        EXPECT_TRUE(Shown(D, "RRPanel"));
        Pick(Child<QComboBox>(D, "ShapeCombo"), 0);
        sample = TGPShapeType(Child<QComboBox>(D, "ShapeCombo")->currentIndex());
        return mrOk;
    });
    Changes = 0;
    s->EditProperties();
    EXPECT_EQ(points, 5);
    EXPECT_TRUE(starBefore);
    EXPECT_FALSE(starAfter);
    EXPECT_EQ(sample, gstRectangle);
    EXPECT_EQ(s->Shape(), gstRectangle);
    EXPECT_GE(Changes, 1) << "OK reports the change";
}

TEST_F(SuperShapeDialog, OpeningClampsValuesToTheSpinRangesAndCancelKeepsEverything)
{
    TSuperShape* s = Add(10, 10, 100, 100);
    s->SetShape(gstStar);
    s->SetInVectorPercent(95);
    s->SetVectors(50);
    s->SetOutlineWidth(14);
    Application->SetModalHandler([&](QDialog& D) {
        // The fields stop at their limits: 95 percent shows as 90, 50 vectors are 25 points and
        // show as 20, and an outline of 14 shows as 10.
        EXPECT_EQ(Child<QSpinBox>(D, "PercentinVector")->value(), 90);
        EXPECT_EQ(Child<QSpinBox>(D, "PointsOnStar")->value(), 20);
        EXPECT_EQ(Child<QSpinBox>(D, "OutLineWidthSpinner")->value(), 10);
        Pick(Child<QComboBox>(D, "SurfaceTypeCombo"), 3);
        EXPECT_TRUE(Shown(D, "FillPanel"));
        return mrCancel;
    });
    s->EditProperties();
    // Neither the clamped values nor the surface chosen in the dialog reach the shape after
    // Cancel.
    EXPECT_EQ(s->InVectorPercent(), 95);
    EXPECT_EQ(s->Vectors(), 50);
    EXPECT_EQ(s->SurfaceType(), stBrushTransparent);
    // OK without any edit stores what the fields show, so the clamped values replace the old ones:
    // 20 points become 40 vectors.
    Application->SetModalHandler([](QDialog&) { return mrOk; });
    s->EditProperties();
    EXPECT_EQ(s->InVectorPercent(), 90);
    EXPECT_EQ(s->Vectors(), 40);
    EXPECT_EQ(s->OutlineWidth(), 10);
}

TEST_F(SuperShapeDialog, TextureSolidTextureInTheDialogKeepsTheTexture)
{
    TSuperShape* s = Add(10, 10, 100, 100);
    s->SetSurfaceType(stBrushImage);
    auto tile = Tile(8, 8, clAqua, clRed);
    s->SetImage(tile.get());
    Application->SetModalHandler([&](QDialog& D) {
        // The dialog holds on to the texture while another surface is tried, whereas
        // SetSurfaceType on the shape would have emptied it.
        Pick(Child<QComboBox>(D, "SurfaceTypeCombo"), 1);
        EXPECT_TRUE(Shown(D, "PatternPanel"));
        Pick(Child<QComboBox>(D, "SurfaceTypeCombo"), 2);
        EXPECT_TRUE(Shown(D, "ImagePanel"));
        return mrOk;
    });
    s->EditProperties();
    EXPECT_EQ(s->SurfaceType(), stBrushImage);
    ASSERT_EQ(s->Image()->Width(), 8);
    EXPECT_EQ(Px(s->Image()->Image(), 0, 0), Rgb(clRed));
}

TEST_F(SuperShapeDialog, LoadTextureChoosesAFileAndTheNextBrowseOpensThere)
{
    TSuperShape* s = Add(10, 10, 100, 100);
    s->SetSurfaceType(stBrushImage);
    QString firstFolder;
    Application->SetModalHandler([&](QDialog& D) {
        // The same handler serves both dialogs. The click on the button opens the browser while
        // the properties dialog is still in the handler, so it is called again inside itself and
        // tells them apart by object name.
        if (D.objectName() == "GBrushImageBrowser") {
            firstFolder = Child<QLabel>(D, "DirLabel")->text();
            ChooseFile(D, "Pink.bmp");
            return mrOk;
        }
        Child<QPushButton>(D, "LoadImageButton")->click();
        return mrOk;
    });
    s->EditProperties();
    // With no earlier texture path the browser starts in bmbrush under the program folder.
    EXPECT_EQ(firstFolder, QDir(Dir.path() + "/bmbrush").absolutePath());
    ASSERT_EQ(s->Image()->Width(), 4);
    EXPECT_EQ(Px(s->Image()->Image(), 0, 0), Rgb(clBlue));
    const AnsiString pink = QDir(Dir.path()).absoluteFilePath("bmbrush/Pink.bmp").toStdString();
    EXPECT_EQ(s->LastBitmapFileNameandPath(), pink);

    // Next time: that file's folder with the file selected; a cancelled browse keeps it all.
    QString selected;
    Application->SetModalHandler([&](QDialog& D) {
        if (D.objectName() == "GBrushImageBrowser") {
            auto* files = Child<QListWidget>(D, "FileListBox1");
            // Read before ChooseFile moves the selection, so it shows what the browser had
            // selected on opening.
            selected = files->currentItem() ? files->currentItem()->text() : QString();
            ChooseFile(D, "Aqua.bmp");
            return mrCancel;
        }
        Child<QPushButton>(D, "LoadImageButton")->click();
        return mrOk;
    });
    s->EditProperties();
    EXPECT_EQ(selected, "Pink.bmp");
    EXPECT_EQ(s->Image()->Width(), 4);
    EXPECT_EQ(s->LastBitmapFileNameandPath(), pink);
}

TEST_F(SuperShapeDialog, MissingFoldersOpenTheProgramFolderAndBadFilesShowTheError)
{
    TBitmap preview;
    AnsiString chosen = "unchanged";
    // Now both the folder of the last file and the default folder are missing, which leaves the
    // program folder as the place to open.
    QDir(Dir.path() + "/bmbrush").removeRecursively();
    QFile junk(Dir.path() + "/Junk.bmp");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Begins like a bitmap, so the first two letters alone are not enough to accept a file.
    junk.write("BM not a bitmap at all");
    junk.close();
    // A header that claims a huge picture in a small file.
    std::vector<uint8_t> huge = Tile(2, 2, clRed, clRed)->SaveToStream();
    // Width and height both become 0x7530 = 30000, while the file keeps the few bytes of a 2 x 2
    // picture.
    huge[18] = huge[22] = 0x30;
    huge[19] = huge[23] = 0x75;
    QFile big(Dir.path() + "/Huge.bmp");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(reinterpret_cast<const char*>(huge.data()), qint64(huge.size()));
    big.close();
    std::vector<AnsiString> boxes;
    // Collects the texts in place of showing a box, so the errors can be counted and the test
    // doesn't stop for an answer.
    Application->SetMessageBoxHandler([&](const AnsiString& Text, const AnsiString&, int) {
        boxes.push_back(Text);
        return IDOK;
    });
    QString folder;
    Application->SetModalHandler([&](QDialog& D) {
        folder = Child<QLabel>(D, "DirLabel")->text();
        ChooseFile(D, "Junk.bmp");
        ChooseFile(D, "Huge.bmp");
        return mrOk;
    });
    auto start = Tile(3, 3, clRed, clRed);
    // The preview starts with a picture, so finding it empty at the end proves that a failed load
    // clears it.
    preview.Assign(*start);
    EXPECT_TRUE(BrowseTextureBitmap(
        "/no/such/file.bmp", Dir.path().toStdString() + "/bmbrush/", preview, chosen));
    EXPECT_EQ(folder, QDir(Dir.path()).absolutePath());
    EXPECT_EQ(boxes, (std::vector<AnsiString> { "Error loading file!", "Error loading file!" }));
    EXPECT_TRUE(preview.Empty());
    // OK hands back the selected file even though it couldn't be loaded, so a caller has to look
    // at the preview and not only at the path.
    EXPECT_EQ(chosen, QDir(Dir.path()).absoluteFilePath("Huge.bmp").toStdString());
}

} // namespace
