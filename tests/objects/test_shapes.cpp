// Tests of the basic shape and the line: pixels on the panel, calls on the page recorder, the
// object menus, the shape and line tools and design files.
#include "objects/shapes/Glines.h"
#include "objects/shapes/Glshapes.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/pagerecorder.h"
#include "platform/screen.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "support/bytes.h"
#include "support/designglobals.h"
#include "surface/Gmqpanel.h"

#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The top byte of the Qt colour is its alpha. It is cut off here, and the tests mask the pixels
// they read in the same way.
uint32_t Rgb(TColor C) { return static_cast<uint32_t>(ToQColor(C).rgb()) & 0xFFFFFFu; }

// Pixels of Image inside R that differ from Reference (drawn with R's top-left at 0, 0).
int Differences(const QImage& Image, const TRect& R, const QImage& Reference)
{
    int n = 0;
    // Right and bottom are exclusive. R has to lie inside Image, and Reference must be at least as
    // large as R, since pixel() gives no usable value outside an image.
    for (int y = 0; y < R.Bottom - R.Top; ++y)
        for (int x = 0; x < R.Right - R.Left; ++x)
            if ((Image.pixel(R.Left + x, R.Top + y) & 0xFFFFFFu)
                != (Reference.pixel(x, y) & 0xFFFFFFu))
                ++n;
    return n;
}

// The tests build objects on a 400 by 300 panel and check them in three ways: against a reference
// drawing on a canvas, by the calls recorded for a page, and through the entries of the object
// menu.
class Shapes : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        // With no item returned a popup ends at once, so a test can call Popup and then look at
        // the ticks it has set.
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        // The owner frees the panel and the objects made with it; the pointers kept in the tests
        // do not own anything.
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        // Counts the panel's change notices. Building objects may raise it too, so tests set it to
        // zero just before the step they check.
        Panel->LabelChangedEvent = [this](TComponent*) { ++Changes; };
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        // Undoes the resolution set by the printing tests; it is global and would otherwise shift
        // the positions and pen widths of the next test.
        SetPixelsPerInchOverride(0);
        // Destroyed while the fixture still exists, because the panel's change handler refers to
        // it.
        Owner.reset();
        Application->ProcessMessages();
    }

    template <class T> T* Add(int L, int T_, int W, int H)
    {
        auto* o = new T(Owner.get());
        o->SetParent(Panel);
        o->SetBounds(L, T_, W, H);
        o->Loaded();
        Panel->HookObject(o);
        Application->ProcessMessages();
        return o;
    }
    TGLabelShapes* AddShape(int L, int T, int W, int H, TShapeType S = stRectangle)
    {
        auto* o = new TGLabelShapes(Owner.get());
        // The kind is set before Loaded and HookObject, because the menu gets its rounding entry
        // from the shape the object has when the menu is built. A shape made with Add and changed
        // later would lack it.
        o->SetShape(S);
        o->SetParent(Panel);
        o->SetBounds(L, T, W, H);
        o->Loaded();
        Panel->HookObject(o);
        Application->ProcessMessages();
        return o;
    }

    // Returns the panel's own picture and not a copy. A reference kept from an earlier call shows
    // whatever the panel has painted since and ends with the panel.
    const QImage& PaintNow()
    {
        Panel->Invalidate();
        Panel->Repaint();
        return *Panel->Store();
    }

    // The panel's pixels under Obj compared with a white canvas of its size on which Draw drew.
    template <class F> int DiffersFrom(TGGraphicControl* Obj, F Draw)
    {
        const QImage& img = PaintNow();
        // Draw works in the object's own coordinates, with 0, 0 at its top left corner. Whatever
        // it draws beyond the object's size is cut off by the canvas.
        TCanvas ref(Obj->Width(), Obj->Height());
        Draw(ref);
        return Differences(img, Obj->BoundsRect(), *ref.Image());
    }

    // A missing entry ends only this helper, since ASSERT returns from the function it stands in.
    // The test goes on with the failure recorded.
    static void Click(TGGraphicControl* Obj, const char* Caption)
    {
        TMenuItem* item = FindItemByCaption(*Obj->ObjectMenu, Caption);
        ASSERT_NE(item, nullptr) << Caption;
        item->Click();
    }
    // Lists one menu level only; separators appear as "-" and submenus by their own caption.
    static std::vector<AnsiString> Captions(const TMenuItem* Menu)
    {
        std::vector<AnsiString> out;
        for (int i = 0; i < Menu->Count(); ++i)
            out.push_back(Menu->Items(i)->Caption());
        return out;
    }

    // The calls PrintTo makes for one label at (1, 2) inches on a 600-dpi page.
    std::vector<TReportCall> Print(TGGraphicControl* Obj)
    {
        TPageRecorder rec { TDeviceMetrics() };
        rec.OnPrint = [&](TBaseReport& R) { Obj->PrintTo(&R, 1.0, 2.0); };
        rec.Execute();
        // The calls are returned as a copy because the recorder ends with this function. A
        // recording without a page throws at this point.
        return rec.Stream().Pages.at(0).Calls;
    }
    // The last call counts because a later pen or brush replaces an earlier one. The result points
    // into Calls, so the vector must outlive it, and it is null when the operation never occurs.
    static const TReportCall* Last(const std::vector<TReportCall>& Calls, TReportOp Op)
    {
        const TReportCall* out = nullptr;
        for (const TReportCall& c : Calls)
            if (c.Op == Op)
                out = &c;
        return out;
    }

    // Answers a colour dialog with C and OK and cancels any other dialog, so a wrong menu entry
    // leaves the colour unchanged.
    void AnswerColour(TColor C)
    {
        Application->SetModalHandler([C](QDialog& D) {
            auto* cd = dynamic_cast<QColorDialog*>(&D);
            if (!cd)
                return mrCancel;
            cd->setCurrentColor(ToQColor(C));
            return mrOk;
        });
    }

    int Changes = 0;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
};

// ---- basic shapes on screen

TEST_F(Shapes, NewShapeIsA25By25WhiteRectangleWithABlackOnePixelOutline)
{
    // A red square behind shows that the new shape fills its inside.
    TGLabelShapes* back = AddShape(10, 10, 60, 60);
    back->Brush()->SetColor(clRed);
    // Made by hand and not with AddShape, so that the values below are those of the constructor,
    // before a parent, bounds or Loaded can change them.
    auto* s = new TGLabelShapes(Owner.get());
    EXPECT_EQ(s->Width(), 25);
    EXPECT_EQ(s->Height(), 25);
    EXPECT_EQ(s->Shape(), stRectangle);
    EXPECT_EQ(s->RoundPerc(), 25);
    EXPECT_FALSE(s->Transparent());
    EXPECT_EQ(s->Brush()->Color(), clWhite);
    EXPECT_EQ(s->Brush()->Style(), bsSolid);
    EXPECT_EQ(s->Pen()->Color(), clBlack);
    EXPECT_EQ(s->Pen()->Style(), psSolid);
    EXPECT_EQ(s->Pen()->Width(), 1);
    EXPECT_EQ(s->Pen()->Mode(), pmCopy);
    s->SetParent(Panel);
    s->SetBounds(20, 20, 25, 25);
    s->Loaded();
    const QImage& img = PaintNow();
    // The box starts at 20 and is 25 wide, so its outline lies on 20 and 44; 45 is already
    // outside.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(img.pixel(20 + i, 20) & 0xFFFFFF, Rgb(clBlack)) << i;
        EXPECT_EQ(img.pixel(20 + i, 44) & 0xFFFFFF, Rgb(clBlack)) << i;
        EXPECT_EQ(img.pixel(20, 20 + i) & 0xFFFFFF, Rgb(clBlack)) << i;
        EXPECT_EQ(img.pixel(44, 20 + i) & 0xFFFFFF, Rgb(clBlack)) << i;
    }
    // ASSERT stops at the first wrong pixel; EXPECT could report all 529 of them.
    for (int y = 21; y < 44; ++y)
        for (int x = 21; x < 44; ++x)
            ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, Rgb(clWhite)) << x << "," << y;
    // One pixel beyond the left, right and bottom edges the red square must be untouched, which
    // pins the box to exactly 25 pixels.
    EXPECT_EQ(img.pixel(19, 30) & 0xFFFFFF, Rgb(clRed));
    EXPECT_EQ(img.pixel(45, 30) & 0xFFFFFF, Rgb(clRed));
    EXPECT_EQ(img.pixel(30, 45) & 0xFFFFFF, Rgb(clRed));
}

struct TCornerCase {
    const char* Name;
    int RoundPerc;
    int Corner; // the corner ellipse's width and height on screen
};

class ShapeCorners : public Shapes, public ::testing::WithParamInterface<TCornerCase> { };

TEST_P(ShapeCorners, CornerEllipseIsRoundPercOfTheLongerSide)
{
    const TCornerCase& c = GetParam();
    // With a longer side of 100 the percentage and the corner in pixels would be the same number,
    // which makes the truncation at 20 % visible.
    TGLabelShapes* s = AddShape(20, 20, 100, 50, stRoundRect);
    s->SetRoundPerc(c.RoundPerc);
    EXPECT_EQ(s->CornerSize(100, 50), c.Corner);
    // The inner lambda copies Corner, because it is called after the outer one has returned.
    auto rounded = [](int Corner) {
        return [Corner](TCanvas& R) { R.RoundRect(0, 0, 100, 50, Corner, Corner); };
    };
    EXPECT_EQ(DiffersFrom(s, rounded(c.Corner)), 0);
    // A corner one pixel larger has to show, otherwise the zero above would prove nothing.
    EXPECT_GT(DiffersFrom(s, rounded(c.Corner + 1)), 0);
    // The square kind draws the same figure in the same unsquared box.
    s->SetShape(stRoundSquare);
    EXPECT_EQ(DiffersFrom(s, rounded(c.Corner)), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeCorners,
    ::testing::Values(TCornerCase { "Quarter", 25, 25 },
        // 0.01 in extended precision lies just below 0.01: 20 % of 100 truncates to 19.
        TCornerCase { "TwentyPercentTruncatesLow", 20, 19 }, TCornerCase { "Half", 50, 50 }),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Shapes, WidePenIsInsetByHalfItsWidth)
{
    TGLabelShapes* s = AddShape(20, 20, 25, 25);
    s->Pen()->SetWidth(4);
    auto rect = [](int L, int T, int R, int B) {
        return [=](TCanvas& C) {
            C.Pen()->SetWidth(4);
            C.Rectangle(L, T, R, B);
        };
    };
    // For a pen of 4 the inset is 2 and the far edge 25 - 4 + 1 + 2 = 24.
    EXPECT_EQ(DiffersFrom(s, rect(2, 2, 24, 24)), 0);
    EXPECT_GT(DiffersFrom(s, rect(0, 0, 25, 25)), 0);
    // The outline is four pixels wide and stays inside the box.
    const QImage& img = PaintNow();
    // Character i stands for column 18 + i. Row 32 crosses the middle of the box, so only the left
    // and right bands of the outline are met.
    std::string row;
    for (int x = 18; x < 47; ++x)
        row += (img.pixel(x, 32) & 0xFFFFFF) == Rgb(clBlack) ? '#' : '.';
    // Columns 18..46: the box is 20..44; a left band of four, a right band cut by the box edge.
    EXPECT_EQ(row.substr(0, 2), "..");
    EXPECT_EQ(row.substr(27), "..");
    EXPECT_NE(row.find("####."), std::string::npos) << row;
    // Index 4 is column 22, so the left band must begin near the box edge at 20. A missing band
    // gives npos, a huge number, and fails as well.
    EXPECT_LE(row.find("####."), 4u) << row;
}

struct TZoomPenCase {
    const char* Name;
    float Zoom;
    int Width;
    int Screen;
};

class ShapeZoomedPen : public Shapes, public ::testing::WithParamInterface<TZoomPenCase> { };

TEST_P(ShapeZoomedPen, PenWidthScalesRoundingHalvesToEvenAndNeverVanishes)
{
    const TZoomPenCase& c = GetParam();
    TGLabelShapes* s = AddShape(20, 20, 40, 30);
    s->Pen()->SetWidth(c.Width);
    // Set on the shape alone and not through the panel, so the box stays 40 by 30 and only the pen
    // is scaled.
    s->Zoom = c.Zoom;
    EXPECT_EQ(s->ScreenPenWidth(), c.Screen);
    const int pw = c.Screen, a = pw / 2;
    EXPECT_EQ(DiffersFrom(s,
                  [&](TCanvas& R) {
                      R.Pen()->SetWidth(pw);
                      // A pen of 7 gives an inset of 3 and a rectangle from 3, 3 to 37, 27. A pen
                      // of 1 gives no inset and the full 40 by 30.
                      R.Rectangle(a, a, 40 - pw + 1 + a, 30 - pw + 1 + a);
                  }),
        0);
}

// Halves go to the even neighbour: 1.5 becomes 2, 2.5 becomes 2 and 4.5 becomes 4. The first case
// would give 0.5 and so 0, which is raised to 1.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeZoomedPen,
    ::testing::Values(TZoomPenCase { "HalfOfOneStaysOne", 0.5f, 1, 1 },
        TZoomPenCase { "HalfOfThreeIsTwo", 0.5f, 3, 2 },
        TZoomPenCase { "HalfOfFiveIsTwo", 0.5f, 5, 2 },
        TZoomPenCase { "OneAndAHalfOfThreeIsFour", 1.5f, 3, 4 },
        TZoomPenCase { "UnzoomedKeepsTheWidth", 1.0f, 7, 7 }),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Shapes, PenFarWiderThanTheBoxDrawsInsideItWithoutGiantRegions)
{
    for (TShapeType kind : { stRectangle, stRoundRect, stEllipse }) {
        TGLabelShapes* s = AddShape(20, 20, 30, 20, kind);
        s->Pen()->SetWidth(INT32_MAX);
        // For this 30 by 20 box the pen is held at 62 pixels, however large the stored width is.
        EXPECT_EQ(s->ScreenPenWidth(), 62);
        const QImage& img = PaintNow();
        int black = 0;
        for (int x = 20; x < 50; ++x)
            black += (img.pixel(x, 25) & 0xFFFFFF) == Rgb(clBlack);
        EXPECT_GT(black, 0) << kind;
        EXPECT_EQ(img.pixel(19, 30) & 0xFFFFFF, Rgb(clWhite)) << kind;
        EXPECT_FALSE(Print(s).empty());
        // Removed before the next kind is added, so the pixels read in each round belong to one
        // shape only.
        delete s;
    }
}

TEST_F(Shapes, SquareAndCircleFillTheUnsquaredBox)
{
    TGLabelShapes* s = AddShape(20, 20, 100, 50, stSquare);
    // The kind's name does not shrink the box: a square in 100 by 50 is drawn as the full
    // rectangle, not as 50 by 50.
    EXPECT_EQ(DiffersFrom(s, [](TCanvas& R) { R.Rectangle(0, 0, 100, 50); }), 0);
    s->SetShape(stCircle);
    EXPECT_EQ(DiffersFrom(s, [](TCanvas& R) { R.Ellipse(0, 0, 100, 50); }), 0);
    s->SetShape(stEllipse);
    EXPECT_EQ(DiffersFrom(s, [](TCanvas& R) { R.Ellipse(0, 0, 100, 50); }), 0);
    EXPECT_EQ(s->Width(), 100);
    EXPECT_EQ(s->Height(), 50);
}

TEST_F(Shapes, ScreenOutlineIsSolidWhateverThePenStyle)
{
    TGLabelShapes* s = AddShape(20, 20, 40, 30);
    s->Pen()->SetStyle(psDot);
    // The reference keeps the canvas's default solid pen. The stored style is not lost, since it
    // does reach the printed pen.
    EXPECT_EQ(DiffersFrom(s, [](TCanvas& R) { R.Rectangle(0, 0, 40, 30); }), 0);
}

TEST_F(Shapes, TransparentClearsTheBrushAndBackgroundColorMakesItOpaqueAgain)
{
    TGLabelShapes* back = AddShape(10, 10, 80, 80);
    // The red square makes the difference visible between a clear inside and a white one.
    back->Brush()->SetColor(clRed);
    TGLabelShapes* s = AddShape(20, 20, 40, 40);
    Changes = 0;
    Click(s, "Transparent");
    EXPECT_TRUE(s->Transparent());
    EXPECT_EQ(s->Brush()->Style(), bsClear);
    // At least one notice is required; the exact number is left open, as one command may change
    // several properties.
    EXPECT_GE(Changes, 1);
    const QImage& img = PaintNow();
    EXPECT_EQ(img.pixel(40, 40) & 0xFFFFFF, Rgb(clRed));
    EXPECT_EQ(img.pixel(20, 40) & 0xFFFFFF, Rgb(clBlack));
    // Ticks are brought up to date when the menu opens, not when the property changes.
    s->ObjectMenu->Popup(0, 0);
    EXPECT_TRUE(s->TransparentItem->Checked());

    AnswerColour(clLime);
    Changes = 0;
    Click(s, "Background Color");
    // Choosing a colour also ends transparency, since a clear brush would hide the colour just
    // picked.
    EXPECT_FALSE(s->Transparent());
    EXPECT_EQ(s->Brush()->Style(), bsSolid);
    EXPECT_EQ(s->Brush()->Color(), clLime);
    EXPECT_GE(Changes, 1);
    EXPECT_EQ(PaintNow().pixel(40, 40) & 0xFFFFFF, Rgb(clLime));

    // Cancel changes nothing.
    Application->SetModalHandler([](QDialog&) { return mrCancel; });
    Click(s, "Background Color");
    EXPECT_EQ(s->Brush()->Color(), clLime);
    AnswerColour(clNavy);
    Click(s, "Line Color");
    EXPECT_EQ(s->Pen()->Color(), clNavy);
    EXPECT_EQ(PaintNow().pixel(20, 40) & 0xFFFFFF, Rgb(clNavy));
}

TEST_F(Shapes, MenuEntriesInOrderWithThicknessTicks)
{
    TGLabelShapes* s = AddShape(20, 20, 40, 40);
    std::vector<AnsiString> all = Captions(s->ObjectMenu->Items());
    // The first twelve entries are not compared here. One entry more or less among them would
    // shift this tail and fail the test.
    std::vector<AnsiString> own(all.begin() + 12, all.end());
    EXPECT_EQ(own,
        (std::vector<AnsiString> {
            "-", "Background Color", "Line Color", "Line Thickness", "-", "Transparent" }));
    TMenuItem* thickness = s->ObjectMenu->Items()->Find("Line Thickness");
    ASSERT_EQ(thickness->Count(), 10);
    EXPECT_EQ(thickness->Items(0)->Caption(), "1 Point");
    EXPECT_EQ(thickness->Items(9)->Caption(), "10 Point");
    // The pen width is carried in the entry's tag and is one more than its index.
    EXPECT_EQ(thickness->Items(6)->Tag, 7);
    Changes = 0;
    thickness->Items(6)->Click();
    EXPECT_EQ(s->Pen()->Width(), 7);
    EXPECT_GE(Changes, 1);
    s->ObjectMenu->Popup(0, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(thickness->Items(i)->Checked(), i == 6) << i;
    EXPECT_FALSE(s->TransparentItem->Checked());
}

TEST_F(Shapes, RoundingEntriesOnlyForShapesThatWereRoundedWhenTheMenuWasBuilt)
{
    TGLabelShapes* s = AddShape(20, 20, 100, 50, stRoundRect);
    TMenuItem* rounding = s->ObjectMenu->Items()->Find("Degree of Rounding");
    ASSERT_NE(rounding, nullptr);
    EXPECT_EQ(Captions(rounding),
        (std::vector<AnsiString> { "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %" }));
    // The tag holds the percentage itself, so the fourth entry sets 50.
    EXPECT_EQ(rounding->Items(3)->Tag, 50);
    rounding->Items(1)->Click();
    EXPECT_EQ(s->RoundPerc(), 30);
    s->ObjectMenu->Popup(0, 0);
    // Unlike the thickness entries these carry no ticks, not even for the 30 % just chosen.
    for (int i = 0; i < rounding->Count(); ++i)
        EXPECT_FALSE(rounding->Items(i)->Checked());
    // Changing the shape later does not rebuild the menu.
    TGLabelShapes* r = AddShape(20, 100, 40, 40);
    r->SetShape(stRoundRect);
    EXPECT_EQ(r->ObjectMenu->Items()->Find("Degree of Rounding"), nullptr);

    // Read from a file, the menu follows the stored shape.
    std::vector<uint8_t> data;
    {
        TValueWriter w(data);
        // The second shape lacks the rounding entry here, but its stored kind is a rounded one, so
        // the copy read back must have it.
        TGLabelObjectFiler().WriteObjectList(w, { s, r, AddShape(5, 5, 30, 30, stRoundSquare) });
    }
    // A second owner and panel keep the objects read apart from the originals and free them
    // together.
    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGMarquetelPanel(form2.get());
    TValueReader reader(data);
    auto read = TGLabelObjectFiler().ReadObjectList(reader, form2.get(), panel2);
    ASSERT_EQ(read.size(), 3u);
    for (TControl* c : read) {
        auto* shape = dynamic_cast<TGLabelShapes*>(c);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->ObjectMenu, nullptr);
        EXPECT_NE(shape->ObjectMenu->Items()->Find("Degree of Rounding"), nullptr);
        EXPECT_EQ(shape->ObjectMenu->Items()->Find("Degree of Rounding")->Count(), 7);
    }
    TGLabelShapes* plain = AddShape(5, 5, 30, 30, stEllipse);
    data.clear();
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { plain });
    }
    // The buffer was cleared and filled again, so a fresh reader has to start at its beginning.
    TValueReader reader2(data);
    auto read2 = TGLabelObjectFiler().ReadObjectList(reader2, form2.get(), panel2);
    ASSERT_EQ(read2.size(), 1u);
    EXPECT_EQ(
        dynamic_cast<TGGraphicControl*>(read2[0])->ObjectMenu->Items()->Find("Degree of Rounding"),
        nullptr);
}

// ---- basic shapes on paper

TEST_F(Shapes, PenPrintsInHundredthsOfAnInchThroughTheScreenResolution)
{
    TGLabelShapes* s = AddShape(20, 30, 25, 25);
    s->Pen()->SetWidth(10);
    s->Pen()->SetStyle(psDash);
    s->Pen()->SetColor(clMaroon);
    s->Brush()->SetColor(clYellow);
    auto calls = Print(s);
    const TReportCall* pen = Last(calls, TReportOp::SetPen);
    ASSERT_NE(pen, nullptr);
    // 10 pixels at 96 per inch are 10.4 hundredths of an inch, given as 10. The recorder receives
    // widths in this unit as negative numbers.
    EXPECT_EQ(pen->Pen.Width, -10);
    EXPECT_EQ(pen->Pen.Style, psDash);
    EXPECT_EQ(pen->Pen.Color, clMaroon);
    const TReportCall* brush = Last(calls, TReportOp::SetBrush);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->Brush.Color, clYellow);
    EXPECT_EQ(brush->Brush.Style, bsSolid);
    EXPECT_TRUE(brush->Brush.Bitmap.isNull());

    SetPixelsPerInchOverride(120);
    // Assigning new calls replaces the vector that pen and brush point into, so both are invalid
    // from here on and the pen is looked up again.
    calls = Print(s);
    // At 120 pixels per inch the same 10 pixels are 8.3 hundredths of an inch, given as 8.
    EXPECT_EQ(Last(calls, TReportOp::SetPen)->Pen.Width, -8);
    // Positions go through the same resolution, without an inset for the pen.
    const TReportCall* r = Last(calls, TReportOp::Rectangle);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->X1, 1.0 + 20 / 120.0);
    EXPECT_DOUBLE_EQ(r->Y1, 2.0 + 30 / 120.0);
    // 45 is the left edge 20 plus the width 25, so the far edge is the full box with no pen inset,
    // unlike on screen.
    EXPECT_DOUBLE_EQ(r->X2, 1.0 + 45 / 120.0);
    EXPECT_DOUBLE_EQ(r->Y2, 2.0 + 55 / 120.0);
}

TEST_F(Shapes, EachKindPrintsItsFigure)
{
    TGLabelShapes* s = AddShape(20, 30, 100, 50);
    const std::pair<TShapeType, TReportOp> rows[] = {
        { stRectangle, TReportOp::Rectangle },
        { stSquare, TReportOp::Rectangle },
        { stRoundRect, TReportOp::RoundRect },
        { stRoundSquare, TReportOp::RoundRect },
        { stEllipse, TReportOp::Ellipse },
        { stCircle, TReportOp::Ellipse },
    };
    for (auto [shape, op] : rows) {
        s->SetShape(shape);
        auto calls = Print(s);
        const TReportCall* c = Last(calls, op);
        ASSERT_NE(c, nullptr) << shape;
        EXPECT_DOUBLE_EQ(c->X1, 1.0 + 20 / 96.0);
        // The bottom is 30 + 50 = 80 pixels. The square and round kinds also print the whole box.
        EXPECT_DOUBLE_EQ(c->Y2, 2.0 + 80 / 96.0);
        if (op == TReportOp::RoundRect) {
            // A quarter of the wider side: 100 pixels.
            EXPECT_NEAR(c->X3, 0.25 * 100 / 96.0, 1e-12);
            EXPECT_EQ(c->X3, c->Y3);
        }
    }
    // A tall box takes the height.
    s->SetShape(stRoundRect);
    // Now the height is the longer side: 50 % of 96 pixels is 48, which is half an inch at 96 per
    // inch.
    s->SetBounds(20, 30, 40, 96);
    s->SetRoundPerc(50);
    // The vector from Print lives to the end of this statement, so the pointer from Last may be
    // used here but not kept.
    EXPECT_NEAR(Last(Print(s), TReportOp::RoundRect)->X3, 0.5, 1e-12);
}

// ---- lines on screen

TEST_F(Shapes, NewLineIsAHorizontalTenByTenBoxWithTheDefaultPen)
{
    auto* l = new TGLineShape(Owner.get());
    EXPECT_EQ(l->Width(), 10);
    EXPECT_EQ(l->Height(), 10);
    EXPECT_EQ(l->LineStyle(), stHorizontal);
    EXPECT_EQ(l->Pen()->Width(), 1);
    EXPECT_EQ(l->Pen()->Color(), clBlack);
    l->SetParent(Panel);
    l->SetBounds(20, 20, 10, 10);
    l->Loaded();
    // Move to (0, 0), line to (10, 0): the top row, its end left out.
    const QImage& img = PaintNow();
    int black = 0;
    // The scan reaches five pixels beyond the box on every side, so a stray pixel outside it is
    // found too.
    for (int y = 15; y < 35; ++y)
        for (int x = 15; x < 35; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == Rgb(clBlack)) {
                ++black;
                EXPECT_EQ(y, 20);
                EXPECT_GE(x, 20);
                EXPECT_LE(x, 29);
            }
    // Together with the limits on x and y, the count of ten means that no column of the top row is
    // missing.
    EXPECT_EQ(black, 10);
}

// From and To are relative to the line's box, as the reference canvas has its origin there.
struct TLineCase {
    const char* Name;
    TLineStyle Style;
    int W, H, PenWidth;
    TPoint From, To; // the line call the rules give
};

class LineEnds : public Shapes, public ::testing::WithParamInterface<TLineCase> { };

TEST_P(LineEnds, LineRunsBetweenTheEndPointsTheRulesGive)
{
    const TLineCase& c = GetParam();
    auto* l = Add<TGLineShape>(20, 20, c.W, c.H);
    l->SetLineStyle(c.Style);
    l->Pen()->SetWidth(c.PenWidth);
    auto line = [&](TPoint From, TPoint To) {
        return [=](TCanvas& R) {
            R.Pen()->SetWidth(c.PenWidth);
            R.MoveTo(From.X, From.Y);
            R.LineTo(To.X, To.Y);
        };
    };
    EXPECT_EQ(DiffersFrom(l, line(c.From, c.To)), 0);
    // A start moved by one pixel must be visible, which shows that the comparison above can fail.
    EXPECT_GT(DiffersFrom(l, line(TPoint(c.From.X + 1, c.From.Y + 1), c.To)), 0);
}

// Straight lines are inset by half the pen: a width of 4 over 100 pixels starts at 2 and ends at
// 100 - 4 + 1 + 2 = 99, and 3 over 60 starts at 1 and ends at 59. Sloping lines run from corner to
// corner whatever the pen.
INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
    ::testing::Values(TLineCase { "HorizontalThin", stHorizontal, 10, 10, 1, { 0, 0 }, { 10, 0 } },
        TLineCase { "HorizontalFourPixels", stHorizontal, 100, 20, 4, { 2, 2 }, { 99, 2 } },
        TLineCase { "VerticalThreePixels", stVertical, 20, 60, 3, { 1, 1 }, { 1, 59 } },
        TLineCase { "SlopingUpCornerToCorner", stAngleSlopingUp, 40, 20, 1, { 40, 0 }, { 0, 20 } },
        TLineCase {
            "SlopingDownCornerToCorner", stAngleSlopingDown, 40, 20, 2, { 0, 0 }, { 40, 20 } }),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Shapes, ThinLineAtHalfZoomIsTheThinnestLine)
{
    auto* l = Add<TGLineShape>(20, 20, 10, 30);
    l->SetLineStyle(stVertical);
    // Only the pen follows this zoom, since the panel is not zoomed; the box keeps its 10 by 30
    // pixels.
    l->Zoom = 0.5f;
    // Width 0.5 rounds to 0; the canvas draws one pixel for it, the whole left column.
    const QImage& img = PaintNow();
    for (int y = 20; y < 50; ++y)
        EXPECT_EQ(img.pixel(20, y) & 0xFFFFFF, Rgb(clBlack)) << y;
    EXPECT_EQ(img.pixel(21, 30) & 0xFFFFFF, Rgb(clWhite));
    // The line covers rows 20 to 49; its end point, row 50, is not drawn.
    EXPECT_EQ(img.pixel(20, 50) & 0xFFFFFF, Rgb(clWhite));
    // Three pixels at half zoom are 2 (1.5 to even).
    l->Pen()->SetWidth(3);
    // With a pen of 2 the inset is 1 and the end 30 - 2 + 1 + 1 = 30.
    EXPECT_EQ(DiffersFrom(l,
                  [](TCanvas& R) {
                      R.Pen()->SetWidth(2);
                      R.MoveTo(1, 1);
                      R.LineTo(1, 30);
                  }),
        0);
}

TEST_F(Shapes, LineTakesThePenStyleOnScreen)
{
    auto* l = Add<TGLineShape>(20, 20, 60, 10);
    l->Pen()->SetStyle(psDot);
    EXPECT_EQ(DiffersFrom(l,
                  [](TCanvas& R) {
                      R.Pen()->SetStyle(psDot);
                      // There is no MoveTo first, so the line relies on a new canvas having its
                      // pen position at 0, 0.
                      R.LineTo(60, 0);
                  }),
        0);
    const QImage& img = PaintNow();
    EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, Rgb(clBlack));
    // Three pixels from the start the first gap has begun; a solid line would be black here.
    EXPECT_EQ(img.pixel(23, 20) & 0xFFFFFF, Rgb(clWhite));
}

TEST_F(Shapes, StretchToEdgesSpansThePanelForStraightLinesOnly)
{
    auto* h = Add<TGLineShape>(50, 60, 30, 10);
    Changes = 0;
    Click(h, "Streth To Edges");
    // Only the left edge and the width change. The line keeps its top at 60 and its height of 10.
    EXPECT_EQ(h->BoundsRect(), TRect(0, 60, 400, 70));
    EXPECT_GE(Changes, 1);

    auto* v = Add<TGLineShape>(50, 60, 10, 30);
    v->SetLineStyle(stVertical);
    Click(v, "Streth To Edges");
    EXPECT_EQ(v->BoundsRect(), TRect(50, 0, 60, 300));

    // The sloping kinds have the menu entry too, but using it must leave their bounds alone.
    for (TLineStyle s : { stAngleSlopingUp, stAngleSlopingDown }) {
        auto* d = Add<TGLineShape>(50, 60, 30, 20);
        d->SetLineStyle(s);
        Click(d, "Streth To Edges");
        EXPECT_EQ(d->BoundsRect(), TRect(50, 60, 80, 80));
    }

    // Off the design panel nothing changes.
    auto* loose = new TGLineShape(Owner.get());
    loose->SetBounds(5, 5, 20, 10);
    // Called directly because this line has no parent, and so no panel whose edges it could take.
    loose->StretchToEdges();
    EXPECT_EQ(loose->BoundsRect(), TRect(5, 5, 25, 15));
    delete loose;
}

TEST_F(Shapes, LineMenuStylesNotifyEvenWhenUnchangedAndCarryTicks)
{
    auto* l = Add<TGLineShape>(20, 20, 40, 20);
    std::vector<AnsiString> all = Captions(l->ObjectMenu->Items());
    std::vector<AnsiString> own(all.begin() + 12, all.end());
    EXPECT_EQ(own,
        (std::vector<AnsiString> {
            "-", "Style", "Color", "Line Thickness", "-", "Streth To Edges" }));
    TMenuItem* style = l->ObjectMenu->Items()->Find("Style");
    EXPECT_EQ(Captions(style),
        (std::vector<AnsiString> {
            "Horizontal", "Vertical", "Angled Sloping Up", "Angled Sloping Down" }));
    Changes = 0;
    style->Items(0)->Click(); // already horizontal
    // Exactly one notice, although the style was already horizontal: the menu command reports even
    // without a change.
    EXPECT_EQ(Changes, 1);
    style->Items(3)->Click();
    EXPECT_EQ(l->LineStyle(), stAngleSlopingDown);
    TMenuItem* thickness = l->ObjectMenu->Items()->Find("Line Thickness");
    thickness->Items(2)->Click();
    EXPECT_EQ(l->Pen()->Width(), 3);
    // Opening the menu sets the ticks for both the style and the thickness from the line's current
    // values.
    l->ObjectMenu->Popup(0, 0);
    EXPECT_TRUE(l->SlopingDownItem->Checked());
    EXPECT_FALSE(l->HorizontalItem->Checked());
    EXPECT_FALSE(l->VerticalItem->Checked());
    EXPECT_FALSE(l->SlopingUpItem->Checked());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(thickness->Items(i)->Checked(), i == 2) << i;

    AnswerColour(clGreen);
    Changes = 0;
    Click(l, "Color");
    EXPECT_EQ(l->Pen()->Color(), clGreen);
    EXPECT_GE(Changes, 1);
}

// ---- lines on paper

TEST_F(Shapes, LinePrintsItsWidthInHundredthsWhateverTheScreenResolution)
{
    auto* l = Add<TGLineShape>(20, 30, 40, 10);
    l->Pen()->SetWidth(3);
    l->Pen()->SetColor(clBlue);
    l->Pen()->SetMode(pmXor);
    // The line's width goes to the printer as it is, 3 as 3 hundredths, at either resolution. A
    // shape's pen is converted instead, where 10 pixels become 8 at 120 per inch.
    for (int ppi : { 96, 120 }) {
        SetPixelsPerInchOverride(ppi);
        auto calls = Print(l);
        const TReportCall* pen = Last(calls, TReportOp::SetPen);
        ASSERT_NE(pen, nullptr);
        EXPECT_EQ(pen->Pen.Width, -3) << ppi;
        EXPECT_EQ(pen->Pen.Color, clBlue);
        // The pen's own mode, set to pmXor above, is not passed on; the line prints with pmCopy.
        EXPECT_EQ(pen->Pen.Mode, pmCopy);
    }
}

TEST_F(Shapes, LineEndsOnPaperTakeTheHalfPenDownwardsOnly)
{
    auto* l = Add<TGLineShape>(20, 30, 40, 10);
    l->Pen()->SetWidth(5); // b = 2
    // The half pen moves only the heights: the top is 30 + 2 = 32 and the bottom 40 + 2 = 42,
    // while left and right stay at 20 and 60.
    const double p = 96, x1 = 1 + 20 / p, x2 = 1 + 60 / p, yt = 2 + 32 / p, yb = 2 + 42 / p;
    struct TRow {
        TLineStyle Style;
        double MX, MY, LX, LY;
    };
    // Each row gives the start and then the end of the line. On paper the rising line starts at
    // the lower left, whereas on screen it starts at the upper right.
    const TRow rows[] = {
        { stHorizontal, x1, yt, x2, yt },
        { stVertical, x1, yt, x1, yb },
        { stAngleSlopingUp, x1, yb, x2, yt },
        { stAngleSlopingDown, x1, yt, x2, yb },
    };
    for (const TRow& r : rows) {
        l->SetLineStyle(r.Style);
        auto calls = Print(l);
        const TReportCall* m = Last(calls, TReportOp::MoveTo);
        const TReportCall* t = Last(calls, TReportOp::LineTo);
        // Both pointers are checked first, because Last gives null when the call was never made.
        ASSERT_TRUE(m && t) << r.Style;
        EXPECT_DOUBLE_EQ(m->X1, r.MX) << r.Style;
        EXPECT_DOUBLE_EQ(m->Y1, r.MY) << r.Style;
        EXPECT_DOUBLE_EQ(t->X1, r.LX) << r.Style;
        EXPECT_DOUBLE_EQ(t->Y1, r.LY) << r.Style;
    }
}

// ---- tools and design files

TEST_F(Shapes, ShapeAndLineToolsCreateTheirObjectsWithoutADialog)
{
    int dialogs = 0;
    Application->SetModalHandler([&](QDialog&) {
        ++dialogs;
        return mrCancel;
    });
    // The second member is an int because it holds values of two enumerations, the shape kinds and
    // the line styles.
    const std::pair<TLPanelState, int> rows[] = {
        { psRectangle, stRectangle },
        { psEllipse, stEllipse },
        { psRoundRectangle, stRoundRect },
        { psLine, stVertical },
    };
    int n = 0;
    for (auto [state, kind] : rows) {
        Panel->SetPanelState(state);
        // Each rectangle is 40 high and starts 60 below the last, so the four objects do not
        // overlap and all fit in the panel's 300 pixels.
        Panel->CreateObject(TRect(30, 40 + 60 * n, 90, 80 + 60 * n));
        ASSERT_EQ(Panel->ObjectCount(), n + 1);
        TGGraphicControl* o = Panel->Objects(n);
        EXPECT_EQ(o->BoundsRect(), TRect(30, 40 + 60 * n, 90, 80 + 60 * n));
        ASSERT_NE(o->ObjectMenu, nullptr);
        if (auto* s = dynamic_cast<TGLabelShapes*>(o)) {
            EXPECT_EQ(s->Shape(), kind);
            EXPECT_EQ(
                s->ObjectMenu->Items()->Find("Degree of Rounding") != nullptr, kind == stRoundRect);
        } else {
            auto* l = dynamic_cast<TGLineShape*>(o);
            ASSERT_NE(l, nullptr);
            // The line tool gives a vertical line, although a newly constructed line is
            // horizontal.
            EXPECT_EQ(l->LineStyle(), stVertical);
        }
        ++n;
    }
    Panel->SetPanelState(psPointing);
    EXPECT_EQ(dialogs, 0);
    EXPECT_NE(TClassRegistry::Instance().FindClass("TGLabelShapes"), nullptr);
    EXPECT_NE(TClassRegistry::Instance().FindClass("TGLineShape"), nullptr);
}

TEST_F(Shapes, ShapeRecordHoldsItsPropertiesInDeclarationOrder)
{
    TGLabelShapes* s = AddShape(4, 5, 60, 20, stRoundRect);
    s->SetName("Special1");
    s->SetTransparent(true);
    s->Brush()->SetColor(clRed); // a colour makes the clear brush solid again
    s->Brush()->SetStyle(bsClear);
    s->Pen()->SetWidth(4);
    s->Pen()->SetStyle(psDot);
    s->SetRoundPerc(40);
    TGLineShape* l = Add<TGLineShape>(7, 8, 30, 2);
    l->SetName("Special2");
    l->Pen()->SetColor(0x123456);
    std::vector<uint8_t> data;
    {
        TValueWriter w(data);
        TGLabelObjectFiler().WriteObjectList(w, { s, l, AddShape(1, 2, 25, 25) });
    }
    // A string is one length byte followed by its characters, which is enough for the short names
    // used here.
    auto str = [](std::vector<uint8_t>& v, const std::string& t) {
        v.push_back(uint8_t(t.size()));
        v.insert(v.end(), t.begin(), t.end());
    };
    // The leading 0x01 opens the object list and is written once; the four signature characters
    // are repeated before every object.
    std::vector<uint8_t> x { 0x01, 'T', 'P', 'F', '0' };
    str(x, "TGLabelShapes");
    str(x, "Special1");
    // Writes a name, the tag 0x02 and a single byte, so V must be small. A larger value takes a
    // wider form, as Pen.Color does below.
    auto intProp = [&](const char* Name, int V) {
        str(x, Name);
        x.push_back(0x02);
        x.push_back(uint8_t(V));
    };
    auto identProp = [&](const char* Name, const char* V) {
        str(x, Name);
        x.push_back(0x07);
        str(x, V);
    };
    // Only what differs from the defaults follows the bounds, which is why the shape's black pen
    // colour does not appear. The order is fixed, as the bytes are compared as a whole.
    intProp("Left", 4);
    intProp("Top", 5);
    intProp("Width", 60);
    intProp("Height", 20);
    str(x, "Transparent");
    x.push_back(0x09);
    identProp("Brush.Color", "clRed");
    identProp("Brush.Style", "bsClear");
    identProp("Pen.Style", "psDot");
    intProp("Pen.Width", 4);
    intProp("RoundPerc", 40);
    identProp("Shape", "stRoundRect");
    // The first zero ends the properties and the second the object's empty list of children; then
    // the next object begins.
    x.insert(x.end(), { 0x00, 0x00, 'T', 'P', 'F', '0' });
    str(x, "TGLineShape");
    str(x, "Special2");
    intProp("Left", 7);
    intProp("Top", 8);
    intProp("Width", 30);
    intProp("Height", 2);
    str(x, "Pen.Color");
    // The tag 0x04 is followed by four bytes, lowest first: 0x123456 becomes 56 34 12 00.
    x.insert(x.end(), { 0x04, 0x56, 0x34, 0x12, 0x00 });
    x.insert(x.end(), { 0x00, 0x00, 'T', 'P', 'F', '0' });
    // A new shape writes its bounds and the always-written Transparent only.
    str(x, "TGLabelShapes");
    // The third shape was never named, so its name is a string of length zero.
    str(x, "");
    intProp("Left", 1);
    intProp("Top", 2);
    intProp("Width", 25);
    intProp("Height", 25);
    str(x, "Transparent");
    // Transparent takes no value byte: the tag itself says it, 0x09 for true above and 0x08 for
    // false here.
    x.push_back(0x08);
    // One zero more than between the objects: the last one closes the list opened by the first
    // byte.
    x.insert(x.end(), { 0x00, 0x00, 0x00 });
    EXPECT_EQ(data, x);
}

TEST_F(Shapes, EveryShapeAndLineKindSurvivesSaveAndLoadByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Runs on through both loops, so each object gets its own position and pen width, and each
    // shape its own colours as well.
    int n = 0;
    for (TShapeType kind :
        { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle }) {
        TGLabelShapes* s = AddShape(5 + 30 * n, 10, 28, 40 + n, kind);
        s->SetName(TGLabelObjectFiler::UniqueComponentName(Owner.get(), ""));
        ++n;
        s->Pen()->SetWidth(n);
        s->Pen()->SetColor(RGB(10 * n, 20, 30));
        s->Brush()->SetColor(RGB(200, 10 * n, 5));
        s->SetRoundPerc(20 + n);
        // The second, fourth and sixth shapes become transparent, after the brush colour is set,
        // because setting a colour makes the brush solid again.
        if (n % 2 == 0)
            s->SetTransparent(true);
        if (n == 3)
            s->Pen()->SetMode(pmNotXor);
    }
    for (TLineStyle style : { stHorizontal, stVertical, stAngleSlopingUp, stAngleSlopingDown }) {
        TGLineShape* l = Add<TGLineShape>(10 + 20 * n, 60, 18, 30);
        l->SetName(TGLabelObjectFiler::UniqueComponentName(Owner.get(), ""));
        ++n;
        l->SetLineStyle(style);
        // n is already 7 for the first line, so the four lines get widths of 2 to 5.
        l->Pen()->SetWidth(n - 5);
        l->Pen()->SetStyle(psDashDot);
        l->Pen()->SetColor(clTeal);
    }
    const QString a = dir.filePath("a.mq"), b = dir.filePath("b.mq");
    TGLabelObjectFiler().WriteDesign(Panel, a.toStdString(), DefaultLabelLayout());

    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGMarquetelPanel(form2.get());
    TLabelLayout layout;
    ASSERT_TRUE(TGLabelObjectFiler().ReadDesign(form2.get(), panel2, layout, a.toStdString()));
    ASSERT_EQ(panel2->ObjectCount(), Panel->ObjectCount());
    // Objects are paired by index, so the file has to keep their order on the panel.
    for (int i = 0; i < Panel->ObjectCount(); ++i) {
        TGGraphicControl* was = Panel->Objects(i);
        TGGraphicControl* now = panel2->Objects(i);
        EXPECT_EQ(now->BoundsRect(), was->BoundsRect()) << i;
        if (auto* s = dynamic_cast<TGLabelShapes*>(was)) {
            auto* t = dynamic_cast<TGLabelShapes*>(now);
            ASSERT_NE(t, nullptr) << i;
            EXPECT_EQ(t->Shape(), s->Shape());
            EXPECT_EQ(t->Transparent(), s->Transparent());
            EXPECT_EQ(t->RoundPerc(), s->RoundPerc());
            EXPECT_EQ(t->Brush()->Color(), s->Brush()->Color());
            EXPECT_EQ(t->Brush()->Style(), s->Brush()->Style());
            EXPECT_EQ(t->Pen()->Width(), s->Pen()->Width());
            EXPECT_EQ(t->Pen()->Color(), s->Pen()->Color());
            EXPECT_EQ(t->Pen()->Mode(), s->Pen()->Mode());
        } else {
            auto* l = dynamic_cast<TGLineShape*>(was);
            auto* m = dynamic_cast<TGLineShape*>(now);
            ASSERT_TRUE(l && m) << i;
            EXPECT_EQ(m->LineStyle(), l->LineStyle());
            EXPECT_EQ(m->Pen()->Width(), l->Pen()->Width());
            EXPECT_EQ(m->Pen()->Style(), l->Pen()->Style());
            EXPECT_EQ(m->Pen()->Color(), l->Pen()->Color());
        }
    }
    // Written with the layout read from the first file, so a layout value lost in reading would
    // show up as a difference.
    TGLabelObjectFiler().WriteDesign(panel2, b.toStdString(), layout);
    // Covers what the loop above does not compare, such as the object names and the pen style of
    // the shapes.
    EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
}

} // namespace
