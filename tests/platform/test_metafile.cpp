// The metafile player on hand-made WMF and EMF fixtures: pixels on the canvas and on the image
// report, the frame's place and aspect, text, bitmaps, clipping, PDF output, damaged input.
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/metafile.h"
#include "platform/painterreport.h"
#include "support/metafilewriter.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace mftest;

namespace {

// Builds small WMF and EMF files in memory, plays them and compares single pixels with the colours
// expected there. Cases() pairs each fixture with its pixel checks; one test plays every pair by
// two routes, straight onto a canvas and through a report page, and holds both to the same checks.
// The mutation test damages those same fixtures, with two bitmaps added. The other tests measure
// text ink, frame size, PDF content, the refusal of bad bytes and the round trip of picture data.
// WMF objects are selected by slot in the order they were created, so moving a creating record
// changes what later Select calls mean.
constexpr uint32_t Red = 0x0000FF, Green = 0x00A000, Blue = 0xFF0000, Yellow = 0x00FFFF;

// A COLORREF holds red in its low byte and blue in its third, so Blue, 0xFF0000, becomes QColor(0,
// 0, 255).
QColor Q(uint32_t ColorRef)
{
    return QColor(int(ColorRef & 0xFF), int(ColorRef >> 8 & 0xFF), int(ColorRef >> 16 & 0xFF));
}

// The tolerance applies to each channel separately: with the default 40, a red of 215 still
// matches 255 and 214 does not.
bool Near(QColor A, QColor B, int Tolerance = 40)
{
    return std::abs(A.red() - B.red()) <= Tolerance && std::abs(A.green() - B.green()) <= Tolerance
        && std::abs(A.blue() - B.blue()) <= Tolerance;
}

std::unique_ptr<TMetafile> Loaded(const std::vector<uint8_t>& Data)
{
    auto mf = std::make_unique<TMetafile>();
    mf->LoadFromStream(Data);
    return mf;
}

// The metafile stretched over a W x H white canvas.
QImage OnCanvas(const std::vector<uint8_t>& Data, int W = 100, int H = 100)
{
    TMetafile mf;
    mf.LoadFromStream(Data);
    TCanvas c(W, H);
    c.StretchDraw(TRect(0, 0, W, H), mf);
    // The copy gives the caller pixels of its own, since the canvas ends with this function.
    return c.Image()->copy();
}

// The same through the report: its recorded picture stretched onto a 96-dpi page image.
QImage OnReport(const std::vector<uint8_t>& Data, int W = 100, int H = 100)
{
    TMetafile mf;
    mf.LoadFromStream(Data);
    TDeviceMetrics m;
    // At 96 dpi the 816 x 1056 page is 8.5 x 11 inches, and one report pixel matches one canvas
    // pixel, so both routes can share their check positions.
    m.XDPI = m.YDPI = 96;
    m.PageWidth = 816;
    m.PageHeight = 1056;
    TImageReport report(m);
    report.OnPrint = [&](TBaseReport& R) { R.StretchDraw(TRect(0, 0, W, H), mf.Picture()); };
    report.Execute();
    // Only the W x H corner that was drawn on is kept. Pages() is read after Execute, which is
    // what runs OnPrint.
    return report.Pages().at(0).copy(0, 0, W, H).convertToFormat(QImage::Format_RGB32);
}

// A 1-inch square WMF of 1000 units per inch: 10 units per pixel of a 100 x 100 output.
TWmf Square() { return TWmf(0, 0, 1000, 1000, 1000); }

// Selects a null pen so that fills have no outline. Slot must be the number the new pen receives:
// 0 when it is the first object, 1 when one object was created before it.
void NoPen(TWmf& W, int Slot)
{
    W.Pen(5, 0, 0);
    W.Select(Slot);
}

// A position in pixels of the 100 x 100 output, not in metafile units, with the colour expected
// there.
struct TCheck {
    int X, Y;
    uint32_t Color; // COLORREF
};

// Make builds the bytes on request, so the mutation test can use a case as a seed and ignore its
// checks.
struct TCase {
    const char* Name;
    std::function<std::vector<uint8_t>()> Make;
    std::vector<TCheck> Checks;
};

constexpr uint32_t White = 0xFFFFFF;

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    cases.push_back({ "Rectangle",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Red);
            w.Select(1);
            // 100 to 900 units become pixels 10 to 90, so (5, 5) and (95, 50) lie outside the
            // fill.
            w.Rectangle(100, 100, 900, 900);
            return w.Bytes();
        },
        { { 50, 50, Red }, { 5, 5, White }, { 95, 50, White } } });
    cases.push_back({ "EllipseLeavesItsCorners",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Blue);
            w.Select(1);
            // The circle has a radius of 50 pixels. (8, 8) is about 59 from the centre and stays
            // white, while (50, 3) is 47 away and is filled.
            w.Ellipse(0, 0, 1000, 1000);
            return w.Bytes();
        },
        { { 50, 50, Blue }, { 8, 8, White }, { 50, 3, Blue } } });
    cases.push_back({ "RoundRectangle",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Green);
            w.Select(1);
            // A corner ellipse 400 units wide has a radius of 20 pixels. (2, 2) is about 25 from
            // that corner's centre at (20, 20), so it stays white.
            w.RoundRect(0, 0, 1000, 1000, 400, 400);
            return w.Bytes();
        },
        { { 50, 50, Green }, { 2, 2, White }, { 50, 2, Green } } });
    cases.push_back({ "PieFillsTheQuarterCounterClockwise",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Red);
            w.Select(1);
            // The box is followed by the start point at the right and the end point at the top.
            // Counterclockwise that is the upper right quarter; drawn clockwise, the other three
            // quarters would fill and (25, 25) would turn red.
            w.ArcKind(0x081A, 0, 0, 1000, 1000, 1000, 500, 500, 0);
            return w.Bytes();
        },
        { { 60, 40, Red }, { 75, 25, Red }, { 40, 60, White }, { 25, 25, White } } });
    cases.push_back({ "ChordFillsOnlyTheSegment",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Red);
            w.Select(1);
            // The chord runs from (100, 50) to (50, 0) in pixels, and the segment is where x - y
            // exceeds 50. (80, 18) gives 62 and is filled; (60, 40) gives 20 and stays white,
            // though a pie would cover it.
            w.ArcKind(0x0830, 0, 0, 1000, 1000, 1000, 500, 500, 0);
            return w.Bytes();
        },
        { { 80, 18, Red }, { 60, 40, White } } });
    cases.push_back({ "ArcIsAnOutlineOnly",
        [] {
            TWmf w = Square();
            w.Pen(0, 60, Red);
            w.Select(0);
            w.Brush(0, Blue);
            w.Select(1);
            // The arc goes counterclockwise from the right end to the left end, so only the upper
            // half is drawn. The blue brush is selected to show that an arc ignores it: the centre
            // stays white.
            w.ArcKind(0x0817, 100, 100, 900, 900, 900, 500, 100, 500);
            return w.Bytes();
        },
        { { 50, 10, Red }, { 50, 50, White }, { 50, 90, White } } });
    cases.push_back({ "PolylineWithAWidePen",
        [] {
            TWmf w = Square();
            w.Pen(0, 100, Blue);
            w.Select(0);
            w.Polyline({ { 100, 500 }, { 900, 500 } });
            return w.Bytes();
        },
        { { 50, 50, Blue }, { 50, 30, White } } });
    // This case has no pixel checks, because where the dashes fall is not fixed here. It still has
    // to play on both routes, and it serves as a mutation seed; the gaps are counted in
    // DashedPenAndHatchedBrushLeaveGaps.
    cases.push_back({ "DashedPenLeavesGaps",
        [] {
            TWmf w = Square();
            w.Pen(1, 30, Blue);
            w.Select(0);
            w.Polyline({ { 0, 500 }, { 1000, 500 } });
            return w.Bytes();
        },
        {} });
    cases.push_back({ "PolygonTriangle",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Green);
            w.Select(1);
            // The flag closes the points into a filled polygon. Its long side is the diagonal y =
            // x, with the fill below it: (20, 80) is inside and (80, 20) outside.
            w.Polyline({ { 0, 1000 }, { 1000, 1000 }, { 0, 0 } }, true);
            return w.Bytes();
        },
        { { 20, 80, Green }, { 80, 20, White } } });
    for (int mode : { 1, 2 }) {
        cases.push_back(
            { mode == 1 ? "PolyPolygonHoleUnderAlternate" : "PolyPolygonFilledUnderWinding",
                [mode] {
                    TWmf w = Square();
                    NoPen(w, 0);
                    w.Brush(0, Red);
                    w.Select(1);
                    w.PolyFill(mode);
                    // Both rings run in the same direction, so a point in the inner square has a
                    // winding count of 2. That is even, a hole under alternate, and not zero, so
                    // filled under winding. Reversing one ring would open the hole in both modes.
                    w.PolyPolygon({ { { 100, 100 }, { 900, 100 }, { 900, 900 }, { 100, 900 } },
                        { { 300, 300 }, { 700, 300 }, { 700, 700 }, { 300, 700 } } });
                    return w.Bytes();
                },
                { { 20, 20, Red }, { 50, 50, mode == 1 ? White : Red } } });
    }
    cases.push_back({ "WindowOriginAndExtentMapOntoTheFrame",
        [] {
            TWmf w = Square();
            w.WindowOrg(-500, -500);
            // The window replaces the frame's 1000 units: 100 units now span the whole output. The
            // rectangle covers 50 of them from the origin, which gives pixels 0 to 50.
            w.WindowExt(100, 100);
            NoPen(w, 0);
            w.Brush(0, Blue);
            w.Select(1);
            w.Rectangle(-500, -500, -450, -450);
            return w.Bytes();
        },
        { { 25, 25, Blue }, { 75, 75, White }, { 75, 25, White } } });
    cases.push_back({ "ClipRegionCutsTheFill",
        [] {
            TWmf w = Square();
            // The region takes an object slot like a pen or brush, so the pen below lands in slot
            // 1 and the brush in slot 2.
            w.Region({ { 0, 0, 500, 1000 } });
            w.SelectClipRegion(0);
            NoPen(w, 1);
            w.Brush(0, Red);
            w.Select(2);
            w.Rectangle(0, 0, 1000, 1000);
            return w.Bytes();
        },
        { { 25, 50, Red }, { 75, 50, White } } });
    cases.push_back({ "RestoreDCDropsTheClipOfItsLevel",
        [] {
            TWmf w = Square();
            NoPen(w, 0);
            w.Brush(0, Red);
            w.Select(1);
            w.SaveDC();
            w.IntersectClip(0, 0, 500, 500);
            // The rectangle covers the whole square, so white at (75, 25) proves that the clip was
            // in force.
            w.Rectangle(0, 0, 1000, 1000);
            // -1 goes back to the latest saved state. Were the clip still active, the blue
            // rectangle would lie wholly outside it and (75, 75) would stay white.
            w.RestoreDC(-1);
            w.Brush(0, Blue);
            w.Select(2);
            w.Rectangle(500, 500, 1000, 1000);
            return w.Bytes();
        },
        { { 25, 25, Red }, { 75, 25, White }, { 75, 75, Blue } } });
    cases.push_back({ "StretchedDib24IsUpright",
        [] {
            TWmf w = Square();
            // Dib takes colours with red in the high byte, the reverse of a COLORREF, and lists
            // the top row first. Drawn upside down, the left column would show blue above red.
            w.StretchDib(
                0, 0, 1000, 1000, 2, 2, Dib(2, 2, 24, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00 }));
            return w.Bytes();
        },
        { { 25, 25, Red }, { 75, 25, 0x00FF00 }, { 25, 75, Blue }, { 75, 75, Yellow } } });
    cases.push_back({ "Dib1BitTakesItsPalette",
        [] {
            TWmf w = Square();
            // For one bit per pixel the values are palette indexes: the left pixel takes entry 0,
            // black, and the right one entry 1, yellow.
            w.StretchDib(0, 0, 1000, 1000, 2, 1, Dib(2, 1, 1, { 0, 1 }, { 0x000000, 0xFFFF00 }));
            return w.Bytes();
        },
        { { 25, 50, 0x000000 }, { 75, 50, Yellow } } });
    cases.push_back({ "UnknownRecordIsSkippedByItsLength",
        [] {
            TWmf w = Square();
            // The player has to step over all five parameter words to find the records that
            // follow; a wrong step would lose the green rectangle.
            w.Rec(0x7777, { 0x041B, 1, 2, 3, 4 });
            NoPen(w, 0);
            w.Brush(0, Green);
            w.Select(1);
            w.Rectangle(0, 0, 1000, 1000);
            return w.Bytes();
        },
        { { 50, 50, Green } } });
    cases.push_back({ "EmfRectangleAndPie",
        [] {
            TEmf e(100, 100);
            // EMF records name their own object index, here 1 for the pen and 2 for the brush,
            // whereas the WMF slots follow from creation order.
            e.Pen(1, 5, 0, 0);
            e.Select(1);
            e.Brush(2, 0, Red);
            e.Select(2);
            e.Rectangle(0, 0, 50, 50);
            e.Select(0x80000004); // BLACK_BRUSH
            // The pie spans the upper right quarter, from the right end counterclockwise to the
            // top, and so does not touch the red square in the upper left.
            e.Pie(0, 0, 100, 100, 100, 50, 50, 0);
            return e.Bytes();
        },
        { { 25, 25, Red }, { 75, 30, 0x000000 }, { 30, 75, White } } });
    cases.push_back({ "EmfWorldTransform",
        [] {
            TEmf e(100, 100);
            e.Select(0x80000008); // NULL_PEN
            e.Brush(1, 0, Blue);
            e.Select(1);
            // Each coordinate is halved and then moved by 50, so 0 to 100 becomes 50 to 100 and
            // only the lower right quarter is filled.
            e.WorldTransform(0.5f, 0, 0, 0.5f, 50, 50);
            e.Rectangle(0, 0, 100, 100);
            return e.Bytes();
        },
        { { 75, 75, Blue }, { 25, 25, White }, { 75, 25, White } } });
    cases.push_back({ "EmfPathFilledWithItsFillMode",
        [] {
            TEmf e(100, 100);
            e.Select(0x80000008);
            e.Brush(1, 0, Green);
            e.Select(1);
            // Up to EndPath the lines are only collected. FillPath then paints the triangle with
            // the brush selected at that time.
            e.BeginPath();
            e.MoveTo(0, 100);
            e.LineTo(100, 100);
            e.LineTo(0, 0);
            e.CloseFigure();
            e.EndPath();
            e.FillPath();
            return e.Bytes();
        },
        { { 20, 80, Green }, { 80, 20, White } } });
    cases.push_back({ "EmfClipRegion",
        [] {
            TEmf e(100, 100);
            e.ClipRegion({ { 0, 0, 50, 100 } });
            e.Select(0x80000008);
            e.Brush(1, 0, Red);
            e.Select(1);
            e.Rectangle(0, 0, 100, 100);
            return e.Bytes();
        },
        { { 25, 50, Red }, { 75, 50, White } } });
    cases.push_back({ "EmfPlusCommentIsSkippedForTheGdiRecords",
        [] {
            TEmf e(100, 100);
            // The comment comes before the GDI records, so a player that stopped at it would leave
            // the canvas white.
            e.EmfPlusComment();
            e.Select(0x80000008);
            e.Select(0x80000004);
            e.Rectangle(0, 0, 100, 100);
            return e.Bytes();
        },
        { { 50, 50, 0x000000 } } });
    cases.push_back({ "EmfStretchDibits",
        [] {
            TEmf e(100, 100);
            const std::vector<uint8_t> dib
                = Dib(2, 2, 24, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00 });
            e.StretchDibits(0, 0, 100, 100, 2, 2, dib, DibInfo());
            return e.Bytes();
        },
        { { 25, 25, Red }, { 75, 75, Yellow } } });
    return cases;
}

} // namespace

TEST(MetafilePlayer, RecordFamiliesDrawOnTheCanvasAndOnTheImageReport)
{
    for (const TCase& c : Cases()) {
        // The trace puts the case name into each failure message, since all cases share the same
        // two expectations.
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> data = c.Make();
        const QImage canvas = OnCanvas(data);
        const QImage report = OnReport(data);
        for (const TCheck& k : c.Checks) {
            EXPECT_TRUE(Near(canvas.pixelColor(k.X, k.Y), Q(k.Color)))
                << "canvas at " << k.X << "," << k.Y << ": "
                << canvas.pixelColor(k.X, k.Y).name().toStdString();
            EXPECT_TRUE(Near(report.pixelColor(k.X, k.Y), Q(k.Color)))
                << "report at " << k.X << "," << k.Y << ": "
                << report.pixelColor(k.X, k.Y).name().toStdString();
        }
    }
}

TEST(MetafilePlayer, DashedPenAndHatchedBrushLeaveGaps)
{
    TWmf w = Square();
    w.Pen(1, 30, Blue);
    w.Select(0);
    w.Polyline({ { 0, 200 }, { 1000, 200 } });
    NoPen(w, 1);
    w.BkMode(1);
    w.Brush(2, Red, 0); // horizontal hatch, transparent background
    // Slots 0 and 1 hold the dashed pen and the null pen, so the brush is in slot 2.
    w.Select(2);
    w.Rectangle(0, 400, 1000, 1000);
    const QImage img = OnCanvas(w.Bytes());
    int blue = 0, red = 0, rest = 0;
    // Row 20 is the middle of the dashed line. The count must show enough blue for dashes yet stay
    // below 95, as a solid line would colour nearly all 100 columns.
    for (int x = 0; x < 100; ++x)
        blue += Near(img.pixelColor(x, 20), Q(Blue), 60);
    // One column through the rectangle crosses the horizontal hatch lines. The 50 rows tested
    // start 5 pixels below its top edge, and both line and gap colours must occur among them.
    for (int y = 45; y < 95; ++y)
        (Near(img.pixelColor(50, y), Q(Red), 60) ? red : rest) += 1;
    EXPECT_GT(blue, 30);
    EXPECT_LT(blue, 95);
    EXPECT_GT(red, 3);
    EXPECT_GT(rest, 20);
}

TEST(MetafilePlayer, PlaceableFrameKeepsItsPlaceAndAspect)
{
    // 2 x 1 inches; the left half red.
    TWmf wide(0, 0, 2880, 1440, 1440);
    NoPen(wide, 0);
    wide.Brush(0, Red);
    wide.Select(1);
    wide.Rectangle(0, 0, 1440, 1440);
    const auto mf = Loaded(wide.Bytes());
    // 2880 units at 1440 per inch are 2 inches, or 192 pixels at 96 dpi; the height of 1440 units
    // gives 96.
    EXPECT_EQ(mf->Width(), 192);
    EXPECT_EQ(mf->Height(), 96);
    const QImage img = OnCanvas(wide.Bytes(), 200, 100);
    EXPECT_TRUE(Near(img.pixelColor(50, 50), Q(Red)));
    EXPECT_TRUE(Near(img.pixelColor(150, 50), Q(White)));

    // A frame that does not start at 0 and is larger than what is drawn: the drawing keeps
    // its place in the frame instead of being blown up to fill the target.
    TWmf margins(1000, 1000, 2000, 2000, 1000);
    NoPen(margins, 0);
    margins.Brush(0, Blue);
    margins.Select(1);
    // The frame starts at 1000 and 10 units make a pixel, so 1500 to 1750 becomes pixels 50 to 75.
    // Scaled to the drawing's own bounds, it would also cover (30, 30) and (90, 90).
    margins.Rectangle(1500, 1500, 1750, 1750);
    const QImage m = OnReport(margins.Bytes());
    EXPECT_TRUE(Near(m.pixelColor(62, 62), Q(Blue)));
    EXPECT_TRUE(Near(m.pixelColor(30, 30), Q(White)));
    EXPECT_TRUE(Near(m.pixelColor(90, 90), Q(White)));
}

TEST(MetafilePlayer, TextSitsOnItsBaselineInTheChosenFont)
{
    auto text = [](int Weight) {
        TWmf w = Square();
        // A negative height sets the character size without the extra line spacing: 300 units are
        // 30 pixels.
        w.Font(-300, 0, Weight, "Arial");
        w.Select(0);
        w.TextAlign(24); // TA_BASELINE
        w.BkMode(1);
        w.TextColor(0);
        // H and E have flat tops and feet, so the ink ends exactly at the cap height and the
        // baseline, with no round overshoot.
        w.TextOut(100, 600, "HEH");
        return w.Bytes();
    };
    auto ink = [](const QImage& Img, int& Top, int& Bottom, int& Left) {
        int n = 0;
        // These start values lie outside the image, so an image without ink fails the position
        // checks instead of passing by chance.
        Top = 1000;
        Bottom = -1;
        Left = 1000;
        for (int y = 0; y < Img.height(); ++y)
            for (int x = 0; x < Img.width(); ++x)
                if (qGray(Img.pixel(x, y)) < 128) {
                    ++n;
                    Top = std::min(Top, y);
                    Bottom = std::max(Bottom, y);
                    Left = std::min(Left, x);
                }
        return n;
    };
    for (bool viaReport : { false, true }) {
        SCOPED_TRACE(viaReport ? "report" : "canvas");
        const QImage bold = viaReport ? OnReport(text(700)) : OnCanvas(text(700));
        const QImage regular = viaReport ? OnReport(text(400)) : OnCanvas(text(400));
        int top, bottom, left;
        const int boldInk = ink(bold, top, bottom, left);
        // 30-pixel characters: capitals of Arial's metrics are 0.716 em high.
        EXPECT_NEAR(bottom, 59, 1);
        // The baseline at 600 units is row 60, which makes row 59 the last with ink. The cap
        // height is 0.716 x 30, about 21.5 pixels. The text starts at pixel 10, and the left
        // margin inside the H brings its ink to about 12.
        EXPECT_NEAR(top, 60 - 21.5, 2);
        EXPECT_NEAR(left, 12, 2);
        const int regularInk = ink(regular, top, bottom, left);
        // Bold must have over a quarter more ink than regular, which shows that the weight reaches
        // the font. The checks on top, bottom and left come first, because the second ink call
        // overwrites them.
        EXPECT_GT(boldInk, regularInk * 5 / 4);
    }
}

TEST(MetafilePlayer, EmfTextOutWAndEscapement)
{
    // Escapement is in tenths of a degree, counterclockwise, so 900 turns the text to run upward.
    auto make = [](int Escapement) {
        TEmf e(200, 200);
        e.Font(1, -40, Escapement, 400, u"Arial");
        e.Select(1);
        e.TextAlign(24);
        e.BkMode(1);
        e.TextColor(0);
        e.TextOutW(100, 100, u"IIIIII");
        return e.Bytes();
    };
    // Flat text lies right of the origin; at 90 degrees it rises above it.
    const QImage flat = OnCanvas(make(0), 200, 200);
    const QImage up = OnCanvas(make(900), 200, 200);
    auto inkIn = [](const QImage& Img, QRect R) {
        int n = 0;
        // QRect's bottom and right are the last pixels inside, hence the inclusive loops.
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                n += qGray(Img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(inkIn(flat, QRect(100, 70, 100, 30)), 50);
    EXPECT_EQ(inkIn(flat, QRect(70, 0, 60, 60)), 0);
    // Turned by 90 degrees, the letters' tops point left, so the ink lies left of x = 100 and the
    // area where the flat text stood must be empty.
    EXPECT_GT(inkIn(up, QRect(70, 0, 30, 100)), 50);
    EXPECT_EQ(inkIn(up, QRect(110, 70, 90, 30)), 0);
}

TEST(MetafilePlayer, PdfKeepsTheMetafileVectorWithFindableText)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TWmf w(0, 0, 2880, 1440, 1440);
    NoPen(w, 0);
    w.Brush(0, Red);
    w.Select(1);
    w.Ellipse(0, 0, 1440, 1440);
    w.Font(-200, 0, 700, "Arial");
    w.Select(2);
    w.TextAlign(24);
    w.BkMode(1);
    w.TextOut(1500, 800, "WMF ok");
    const auto mf = Loaded(w.Bytes());
    QTemporaryDir dir;
    // If the variable is set, the PDF goes to that path and outlives the test; otherwise it is
    // removed with the temporary directory.
    const QString pdf = qEnvironmentVariableIsSet("MQ_KEEP_PDF")
        ? qEnvironmentVariable("MQ_KEEP_PDF")
        : dir.filePath("mf.pdf");
    {
        // The report lives in a block of its own, so it is destroyed before pdftotext and QFile
        // open the file.
        TPdfReport report(pdf.toStdString());
        report.OnPrint
            = [&](TBaseReport& R) { R.StretchDraw(R.CreateRect(1, 1, 3, 2), mf->Picture()); };
        report.Execute();
    }
    QProcess p;
    // The dash sends the extracted text to standard output, where the test reads it.
    p.start("pdftotext", { pdf, "-" });
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString words = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(words.contains("WMF ok")) << words.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // No raster image stands in for the drawing.
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    // An embedded font program shows that the text was written as text in its own font.
    EXPECT_TRUE(bytes.contains("/FontFile2") || bytes.contains("/FontFile"));
}

TEST(MetafilePlayer, RefusesWhatIsNoMetafileOrDoesNotFitItsBytes)
{
    TWmf w = Square();
    w.Rectangle(0, 0, 10, 10);
    std::vector<uint8_t> cut = w.Bytes();
    cut.resize(cut.size() - 8); // the rectangle's record runs past the end
    TEmf e(10, 10);
    std::vector<uint8_t> badSize = e.Bytes();
    // Byte 92 follows the 88-byte header and the 4-byte type of the next record. A size of at
    // least 240 cannot fit in what is left of this short file.
    badSize[92] = 0xF0; // first record's size beyond the file
    // The later entries are 64 bytes of 0xFF, a frame without area, and a frame of 30000 units at
    // 1 per inch, which would be 30000 inches wide.
    const std::vector<std::vector<uint8_t>> bad { {}, { 1, 2, 3 }, cut, badSize,
        std::vector<uint8_t>(64, 0xFF), TWmf(0, 0, 0, 0, 1440).Bytes(),
        TWmf(0, 0, 30000, 30000, 1).Bytes() };
    for (const auto& b : bad) {
        TMetafile mf;
        EXPECT_THROW(mf.LoadFromStream(b), EInvalidGraphic);
        // A refused load must leave the metafile empty, with nothing half read in it.
        EXPECT_TRUE(mf.Empty());
    }
}

TEST(MetafilePlayer, WmfWithoutPlaceableHeaderGetsOneFromItsWindow)
{
    // This frame is a dummy: it goes with the header that is cut off below, so the size can come
    // only from the window records.
    TWmf w(0, 0, 1, 1, 1440);
    w.WindowOrg(0, 0);
    w.WindowExt(2880, 1440);
    NoPen(w, 0);
    w.Brush(0, Red);
    w.Select(1);
    w.Rectangle(0, 0, 1440, 1440);
    std::vector<uint8_t> plain = w.Bytes();
    plain.erase(plain.begin(), plain.begin() + 22);
    const auto mf = Loaded(plain);
    EXPECT_EQ(mf->Width(), 192);
    EXPECT_EQ(mf->Height(), 96);
    // The stored data gains a header of 22 bytes, the same length as the one removed. The width of
    // 192 shows that 1440 units per inch were assumed.
    EXPECT_EQ(mf->Data().size(), plain.size() + 22);
    const QImage img = OnCanvas(plain, 200, 100);
    EXPECT_TRUE(Near(img.pixelColor(50, 50), Q(Red)));
    EXPECT_TRUE(Near(img.pixelColor(150, 50), Q(White)));
}

TEST(PictureData, RoundTripsEachKindByteForByte)
{
    TWmf w = Square();
    w.Rectangle(0, 0, 500, 500);
    TEmf e(20, 20);
    e.Rectangle(0, 0, 10, 10);
    TBitmap bmp(3, 2);
    std::vector<std::unique_ptr<TGraphic>> graphics;
    graphics.push_back(std::make_unique<TMetafile>());
    static_cast<TMetafile&>(*graphics.back()).LoadFromStream(w.Bytes());
    graphics.push_back(std::make_unique<TMetafile>());
    static_cast<TMetafile&>(*graphics.back()).LoadFromStream(e.Bytes());
    graphics.push_back(bmp.Clone());
    for (const auto& g : graphics) {
        TPicture a;
        a.SetGraphic(g.get());
        const std::vector<uint8_t> first = WritePictureData(a);
        // The data is a length byte, the class name and then the graphic's content. More than the
        // first two must be present, which also keeps the iterators on the next line within the
        // data.
        ASSERT_GT(first.size(), 1u + g->ClassName().size());
        EXPECT_EQ(std::string(first.begin() + 1, first.begin() + 1 + first[0]), g->ClassName());
        TPicture b;
        ReadPictureData(b, first);
        ASSERT_NE(b.Graphic(), nullptr);
        EXPECT_EQ(b.Graphic()->ClassName(), g->ClassName());
        // Writing the picture that was read back must give the same bytes, so nothing is lost or
        // reordered on the way.
        EXPECT_EQ(WritePictureData(b), first);
    }
    TPicture none;
    EXPECT_TRUE(WritePictureData(none).empty());
    TPicture p;
    // In turn: a picture of class TIcon, a TBitmap that announces 9 bytes but brings 1, and a name
    // length of 200 with no name behind it.
    const std::vector<std::vector<uint8_t>> bad { { 5, 'T', 'I', 'c', 'o', 'n', 0, 0, 0, 0 },
        { 7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 9, 0, 0, 0, 1 }, { 200 } };
    for (const auto& b : bad)
        EXPECT_THROW(ReadPictureData(p, b), EReadError);
}

// Seeded random damage to the fixtures: the loaders refuse or the player draws, and neither
// crashes, hangs nor reads outside the bytes (the sanitizer build checks the last).
TEST(MetafileMutation, DamagedMetafilesAndBitmapsNeverCrash)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const TCase& c : Cases())
        seeds.push_back(c.Make());
    const std::vector<uint8_t> dib = Dib(3, 3, 24, std::vector<uint32_t>(9, 0x123456));
    seeds.push_back(BmpFile(dib, DibInfo()));
    // Nine one-bit pixels need a second byte in each row, so damage also meets a row that ends
    // inside a byte.
    const std::vector<uint8_t> mono = Dib(9, 2, 1, std::vector<uint32_t>(18, 1), { 0, 0xFFFFFF });
    seeds.push_back(BmpFile(mono, DibInfo({ 0, 0 })));
    // A fixed seed repeats the same damage on every run. The values come straight from the
    // generator, as library distributions may differ between platforms.
    std::mt19937 rng(20261218);
    int loaded = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> d = seeds[rng() % seeds.size()];
        const int edits = 1 + int(rng() % 6);
        // A cut at position 0 empties the data, and the loop must then stop, because the modulo by
        // the size would divide by zero.
        for (int i = 0; i < edits && !d.empty(); ++i) {
            const size_t at = rng() % d.size();
            switch (rng() % 5) {
            case 0:
                d[at] = uint8_t(rng());
                break;
            case 1:
                d[at] ^= uint8_t(1u << (rng() % 8));
                break;
            case 2:
                d.resize(at);
                break;
            case 3: // a large count or length
                // Read as a little-endian 32-bit number, FF FF 00 00 is 65535 and FF FF 7F 7F is
                // about 2.1 billion. Near the end of the data fewer bytes are changed.
                for (size_t k = 0; k < 4 && at + k < d.size(); ++k)
                    d[at + k] = k < 2 ? 0xFF : uint8_t(rng() % 2 ? 0x7F : 0);
                break;
            default:
                // An inserted byte shifts everything behind it, so later records and lengths are
                // read out of step.
                d.insert(d.begin() + ptrdiff_t(at), uint8_t(rng()));
                break;
            }
        }
        // The loader is chosen after the damage, so a bitmap that lost its signature goes to the
        // metafile loader.
        const bool bmp = d.size() >= 2 && d[0] == 'B' && d[1] == 'M';
        try {
            if (bmp) {
                TBitmap b;
                b.LoadFromStream(d);
                ++loaded;
            } else {
                TMetafile mf;
                mf.LoadFromStream(d);
                TCanvas c(48, 48);
                // Data that loads must also draw and give its picture without an exception. Only
                // EInvalidGraphic counts as a refusal; another exception type would fail the test.
                c.StretchDraw(TRect(0, 0, 48, 48), mf);
                (void)mf.Picture();
                ++loaded;
            }
        } catch (const EInvalidGraphic&) {
            ++refused;
        }
        // The player itself, without the loader's checks in front of it.
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        // The player gets every damaged input, including the refused ones and the bitmaps, so it
        // must check all lengths itself.
        PlayMetafile(painter, QRectF(0, 0, 32, 32), d);
    }
    // Each round counts as loaded or refused. Both minimums guard the test itself: damage too mild
    // or too heavy would leave one of the two paths almost untried.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
}
