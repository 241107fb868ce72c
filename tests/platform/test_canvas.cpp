// TCanvas pixel results: shapes, lines, XOR and pattern brushes, clipping, text, bitmap copies.
#include "platform/canvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// TColor keeps red in the low byte, so this is red 0x99, green 0x66, blue 0x33. As the channels
// differ, swapping red and blue would show, and the value matches none of the colours the tests
// draw with.
constexpr TColor kBackground = 0x00336699;

// A small image filled with one colour and a canvas on it.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest()
        : Image(40, 40, QImage::Format_RGB32)
        , Canvas(&Image)
    {
        Fill(kBackground);
        // Without smoothing, text pixels take no blended shades that would upset comparisons with
        // exact colours.
        Canvas.SetTextAntialias(false);
    }
    void Fill(TColor Color)
    {
        Image.fill(QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
    }
    // Turns a Qt pixel back into a TColor so that it compares directly with the cl constants. It
    // reads image coordinates, ignoring the canvas's origin and clip, and does no range check, so
    // both must stay within 0 to 39.
    TColor At(int X, int Y) const
    {
        QRgb c = Image.pixel(X, Y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    // Pixels of the image whose colour is not Color.
    int CountNot(TColor Color) const
    {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += At(x, y) != Color;
        return n;
    }

    // Must be declared before Canvas: members are built in declaration order, and the canvas is
    // constructed on this image's address.
    QImage Image;
    TCanvas Canvas;
};

TEST_F(CanvasTest, RectangleOutlinesPixelsZeroToNine)
{
    Canvas.Pen()->SetColor(clBlack);
    Canvas.Brush()->SetColor(clWhite);
    Canvas.Rectangle(0, 0, 10, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(At(i, 0), clBlack) << i;
        EXPECT_EQ(At(i, 9), clBlack) << i;
        EXPECT_EQ(At(0, i), clBlack) << i;
        EXPECT_EQ(At(9, i), clBlack) << i;
    }
    EXPECT_EQ(At(10, 5), kBackground);
    EXPECT_EQ(At(5, 10), kBackground);
    EXPECT_EQ(At(1, 1), clWhite);
    EXPECT_EQ(At(8, 8), clWhite);
    // Outline and interior together cover 10 by 10 pixels, so nothing was drawn beyond column 9 or
    // row 9.
    EXPECT_EQ(CountNot(kBackground), 100);
}

TEST_F(CanvasTest, FillRectLeavesRightAndBottomEdgeUntouched)
{
    Canvas.Brush()->SetColor(clRed);
    Canvas.FillRect(TRect(2, 3, 7, 9));
    EXPECT_EQ(At(2, 3), clRed);
    EXPECT_EQ(At(6, 8), clRed);
    EXPECT_EQ(At(7, 8), kBackground);
    EXPECT_EQ(At(6, 9), kBackground);
    // Columns 2 to 6 and rows 3 to 8 give 5 by 6, or 30 pixels.
    EXPECT_EQ(CountNot(kBackground), 5 * 6);
    // A clear brush fills nothing; without a pen, Rectangle fills one pixel less each way.
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.FillRect(TRect(20, 20, 30, 30));
    EXPECT_EQ(CountNot(kBackground), 30);
    // Setting a colour has to make the cleared brush solid again: the style is not set back here,
    // yet the rectangle below must be filled.
    Canvas.Brush()->SetColor(clBlue);
    Canvas.Pen()->SetStyle(psClear);
    Canvas.Rectangle(20, 20, 30, 30);
    EXPECT_EQ(At(28, 28), clBlue);
    EXPECT_EQ(At(29, 28), kBackground);
    // The new rectangle covers 20 to 28 each way, 9 by 9 or 81 pixels, on top of the 30 from
    // before.
    EXPECT_EQ(CountNot(kBackground), 30 + 81);
}

TEST_F(CanvasTest, DottedWhiteXorRectangleDrawnTwiceRestoresEveryPixel)
{
    // A background where every pixel differs, so a pixel touched once or thrice shows.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            Image.setPixel(x, y, qRgb(x * 6, y * 6, (x * y) & 0xFF));
    // A deep copy, so that painting on Image cannot reach the reference.
    const QImage before = Image.copy();
    Canvas.Pen()->SetColor(clWhite);
    // XOR with white flips all 24 colour bits, so a touched pixel becomes the complement of what
    // it was, and a second pass flips it back.
    Canvas.Pen()->SetMode(pmXor);
    Canvas.Pen()->SetStyle(psDot);
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.Rectangle(3, 4, 30, 25);
    // Dots of three on, three off, starting at the top-right corner; gaps stay as they were.
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (Image.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_EQ(Image.pixel(x, y) & 0xFFFFFF, ~before.pixel(x, y) & 0xFFFFFF);
            }
    // Right is exclusive, so the corner pixel is at x = 29. Going left along the top edge, 29 to
    // 27 are on, 26 to 24 are off, and 23 begins the next dot.
    EXPECT_NE(Image.pixel(29, 4), before.pixel(29, 4));
    EXPECT_NE(Image.pixel(27, 4), before.pixel(27, 4));
    EXPECT_EQ(Image.pixel(26, 4), before.pixel(26, 4));
    EXPECT_EQ(Image.pixel(24, 4), before.pixel(24, 4));
    EXPECT_NE(Image.pixel(23, 4), before.pixel(23, 4));
    // The box is 27 by 21 pixels; its sides add up to 96, less the 4 corners counted twice, which
    // makes 92. Half of that is 46, and the bounds accept 44 to 49 because the pattern need not
    // end on a whole period.
    const int perimeter = 2 * (27 + 21) - 4;
    EXPECT_GT(changed, perimeter / 2 - 3);
    EXPECT_LT(changed, perimeter / 2 + 4);
    Canvas.Rectangle(3, 4, 30, 25);
    EXPECT_EQ(Image, before);
}

TEST_F(CanvasTest, FocusRectDrawnTwiceRestores)
{
    const QImage before = Image.copy();
    Canvas.DrawFocusRect(TRect(5, 5, 20, 12));
    EXPECT_NE(Image, before);
    EXPECT_NE(At(6, 5), At(7, 5)); // one on, one off
    Canvas.DrawFocusRect(TRect(5, 5, 20, 12));
    EXPECT_EQ(Image, before);
}

TEST_F(CanvasTest, PatAndGridPutsGreenDotsOnlyInsideTheEllipseClip)
{
    Fill(clWhite);
    // A 0 bit paints the text colour and a 1 bit the background colour. 0x77 is 01110111, with
    // zeros in columns 0 and 4, and it stands in rows 2 and 6; hence the test for x % 4 == 0 and y
    // % 4 == 2 below.
    std::unique_ptr<TBitmap> pattern
        = CreateMonoBitmap(8, 8, { 0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF });
    Canvas.Brush()->SetBitmap(pattern.get());
    Canvas.SetTextColor(clGreen);
    Canvas.SetBkColor(clWhite);
    // The region's own Contains decides what is expected, so the test checks that drawing and
    // region agree on the edge instead of relying on a separate ellipse formula.
    TRegion clip = TRegion::Ellipse(TRect(0, 0, 37, 31));
    Canvas.SelectClipRgn(&clip);
    Canvas.PatBlt(TRect(0, 0, 40, 40), PATAND);
    int dots = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            bool expected = x % 4 == 0 && y % 4 == 2 && clip.Contains(TPoint(x, y));
            // Asserting stops at the first wrong pixel; otherwise one shifted pattern could report
            // hundreds of failures.
            ASSERT_EQ(At(x, y), expected ? clGreen : clWhite) << x << "," << y;
            dots += expected;
        }
    // Keeps the test from passing with an empty clip. The ellipse covers about 900 pixels with one
    // dot in every 16, so some 56 dots are to be expected.
    EXPECT_GT(dots, 40);
}

TEST_F(CanvasTest, PatAndKeepsWhatLiesBelow)
{
    // AND with white leaves the picture; AND with green keeps only its green channel.
    Canvas.Brush()->SetColor(clRed);
    Canvas.FillRect(TRect(0, 0, 40, 40));
    // 0x7F clears only the first bit of the first row, giving one dot per 8 by 8 tile: (8, 8) is a
    // dot, while (9, 8) and (8, 9) are not.
    std::unique_ptr<TBitmap> pattern
        = CreateMonoBitmap(8, 8, { 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF });
    Canvas.Brush()->SetBitmap(pattern.get());
    // Red and blue at full strength. ANDed with the red picture this leaves red, so even the dot
    // itself must not show.
    Canvas.SetTextColor(0x00FF00FF);
    Canvas.SetBkColor(clWhite);
    Canvas.PatBlt(TRect(0, 0, 40, 40), PATAND);
    EXPECT_EQ(At(8, 8), clRed);
    EXPECT_EQ(At(9, 8), clRed);
    EXPECT_EQ(At(8, 9), clRed);
    // Green shares no bits with red, so the dot at (16, 16) turns black, while its neighbour is
    // ANDed with white and stays red.
    Canvas.SetTextColor(clGreen);
    Canvas.PatBlt(TRect(0, 0, 40, 40), PATAND);
    EXPECT_EQ(At(16, 16), clBlack);
    EXPECT_EQ(At(17, 16), clRed);
}

struct LineCase {
    const char* name;
    TPoint from, to;
    // May be listed in drawing order, as the test sorts a copy before comparing.
    std::vector<TPoint> pixels;
};

class CanvasLine : public ::testing::TestWithParam<LineCase> { };

TEST_P(CanvasLine, DrawsExactlyThePixelsUpToButNotIncludingTheEnd)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    canvas.MoveTo(GetParam().from.X, GetParam().from.Y);
    canvas.LineTo(GetParam().to.X, GetParam().to.Y);
    // The pen moves to the end point although that pixel is not drawn. The next LineTo starts
    // there and draws it, so joined lines touch their shared pixel once, which matters for XOR
    // pens.
    EXPECT_EQ(canvas.PenPos(), GetParam().to);
    std::vector<TPoint> drawn;
    // No pen is set in this test, so it relies on a new canvas drawing in black.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0)
                drawn.emplace_back(x, y);
    std::vector<TPoint> expected = GetParam().pixels;
    // Matches the scan above, row by row and left to right. The "leftwards" case, listed as x = 6,
    // 5, 4, 3, is thus compared as 3, 4, 5, 6.
    auto order = [](TPoint a, TPoint b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; };
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(drawn, expected);
}

// In "steep" x grows by 0.4 per row: 5, 5.4, 5.8, 6.2, 6.6 round to 5, 5, 6, 6, 7. In "shallowTie"
// y is exactly 0.5 at x = 2 and goes to 0, and in "shallowTieUp" it is 4.5 there and goes to 4, so
// the rule does not depend on the line's direction.
INSTANTIATE_TEST_SUITE_P(CanvasLines, CanvasLine,
    ::testing::Values(
        LineCase { "horizontal", { 2, 3 }, { 6, 3 }, { { 2, 3 }, { 3, 3 }, { 4, 3 }, { 5, 3 } } },
        LineCase { "leftwards", { 6, 3 }, { 2, 3 }, { { 6, 3 }, { 5, 3 }, { 4, 3 }, { 3, 3 } } },
        LineCase { "vertical", { 1, 1 }, { 1, 4 }, { { 1, 1 }, { 1, 2 }, { 1, 3 } } },
        LineCase { "diagonal", { 0, 0 }, { 3, 3 }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        // Half-way minor steps go to the smaller coordinate.
        LineCase { "shallowTie", { 0, 0 }, { 4, 1 }, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 } } },
        LineCase { "shallowTieUp", { 0, 5 }, { 4, 4 }, { { 0, 5 }, { 1, 5 }, { 2, 4 }, { 3, 4 } } },
        LineCase {
            "steep", { 5, 0 }, { 7, 5 }, { { 5, 0 }, { 5, 1 }, { 6, 2 }, { 6, 3 }, { 7, 4 } } },
        LineCase { "zeroLength", { 4, 4 }, { 4, 4 }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, EllipseFillsItsBoxAndPolygonUsesWinding)
{
    Canvas.Pen()->SetColor(clBlack);
    Canvas.Brush()->SetColor(clWhite);
    Canvas.Ellipse(0, 0, 10, 10);
    EXPECT_EQ(At(0, 4), clBlack);
    EXPECT_EQ(At(9, 4), clBlack); // the drawn ellipse reaches Right - 1
    EXPECT_EQ(At(10, 4), kBackground);
    EXPECT_EQ(At(4, 4), clWhite);
    // The corner of the bounding box lies outside the curve and must keep the background.
    EXPECT_EQ(At(0, 0), kBackground);

    Fill(kBackground);
    Canvas.Pen()->SetStyle(psClear);
    Canvas.Brush()->SetColor(clRed);
    // A five-pointed star drawn in one stroke. Its outline winds twice around the centre at (10,
    // 10), so the winding rule, which is in force without being set here, fills the centre.
    Canvas.Polygon({ { 10, 0 }, { 16, 19 }, { 0, 7 }, { 20, 7 }, { 4, 19 } });
    EXPECT_EQ(At(10, 10), clRed);
    // The image is not cleared between the two stars. Alternate filling skips the doubly wound
    // centre, which therefore stays red from the first pass, while the tip at (10, 3) is wound
    // once and turns blue.
    Canvas.SetPolyFillMode(TFillMode::Alternate);
    Canvas.Brush()->SetColor(clBlue);
    Canvas.Polygon({ { 10, 0 }, { 16, 19 }, { 0, 7 }, { 20, 7 }, { 4, 19 } });
    EXPECT_EQ(At(10, 10), clRed);
    EXPECT_EQ(At(10, 3), clBlue);
}

TEST_F(CanvasTest, XorPolygonOutlineTouchesEachVertexOnce)
{
    const QImage before = Image.copy();
    Canvas.Pen()->SetColor(clWhite);
    Canvas.Pen()->SetMode(pmXor);
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.Polygon({ { 2, 2 }, { 20, 2 }, { 20, 15 }, { 2, 15 } });
    // Had two neighbouring edges both drawn their shared vertex, XOR would have cancelled it and
    // the background would show here. The final comparison alone could not tell, since an even
    // number of touches also restores the image.
    EXPECT_NE(At(2, 2), kBackground);
    EXPECT_NE(At(20, 15), kBackground);
    Canvas.Polygon({ { 2, 2 }, { 20, 2 }, { 20, 15 }, { 2, 15 } });
    EXPECT_EQ(Image, before);
}

TEST_F(CanvasTest, OriginBaseClipAndClipRegionCombine)
{
    // The origin shifts logical coordinates by 10, while the base clip is given in image
    // coordinates. The filled rectangle thus runs from 5 to 60 in the image and is cut to 10 to
    // 20, leaving 10 by 10 pixels.
    Canvas.SetOrigin(TPoint(10, 10));
    Canvas.SetBaseClip(TRect(10, 10, 20, 20));
    Canvas.Brush()->SetColor(clRed);
    Canvas.FillRect(TRect(-5, -5, 50, 50));
    EXPECT_EQ(At(10, 10), clRed);
    EXPECT_EQ(At(19, 19), clRed);
    EXPECT_EQ(At(9, 10), kBackground);
    EXPECT_EQ(At(20, 15), kBackground);
    EXPECT_EQ(CountNot(kBackground), 100);
    // Canvas.Pixel takes logical coordinates, so this reads image pixel (10, 10), unlike At.
    EXPECT_EQ(Canvas.Pixel(0, 0), clRed);

    // A selected region (logical coordinates) never widens the base clip.
    Fill(kBackground);
    // With the origin added, the region covers 15 to 40 in the image. Cut by the base clip's 10 to
    // 20, just columns and rows 15 to 19 remain, 25 pixels.
    TRegion clip = TRegion::FromRect(TRect(5, 5, 30, 30));
    Canvas.SelectClipRgn(&clip);
    Canvas.FillRect(TRect(-5, -5, 50, 50));
    EXPECT_EQ(At(15, 15), clRed);
    EXPECT_EQ(At(14, 15), kBackground);
    EXPECT_EQ(CountNot(kBackground), 25);
    Canvas.RemoveClipRgn();
    Canvas.ClearBaseClip();
    // With both clips gone the origin still applies: logical -10 to 0 is image 0 to 10.
    Canvas.FillRect(TRect(-10, -10, 0, 0));
    EXPECT_EQ(At(0, 0), clRed);
}

TEST_F(CanvasTest, PixelsReadAndWriteThroughTheClip)
{
    Canvas.SetPixel(3, 4, clLime);
    EXPECT_EQ(Canvas.Pixel(3, 4), clLime);
    // Reading outside the image gives this all-ones value, which no real colour equals because the
    // top byte of a pixel colour is 0. Column 40 is the first one past the right edge.
    EXPECT_EQ(Canvas.Pixel(-1, 0), TColor(0xFFFFFFFF));
    EXPECT_EQ(Canvas.Pixel(40, 0), TColor(0xFFFFFFFF));
    Canvas.SetBaseClip(TRect(0, 0, 2, 2));
    Canvas.SetPixel(3, 4, clRed);
    // The write outside the base clip is dropped, yet the same pixel can still be read.
    EXPECT_EQ(Canvas.Pixel(3, 4), clLime);
}

TEST_F(CanvasTest, TextCellStartsAtTheOriginAndIsCutByTheClip)
{
    Fill(clWhite);
    // The fixture's 40 by 40 image is too small here, since the turned text runs upwards from y =
    // 100 by its full width.
    QImage big(120, 120, QImage::Format_RGB32);
    big.fill(Qt::white);
    TCanvas canvas(&big);
    canvas.SetTextAntialias(false);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(clBlack);
    const TTextMetric tm = canvas.GetTextMetrics();
    const int width = canvas.TextWidth("Sample");
    // Returns the number of inked pixels and sets box to the smallest rectangle around them. The
    // box is emptied first because it is used again for each drawing; with no ink it stays empty,
    // so the count is checked before its edges mean anything.
    auto inkBox = [&](QRect& box) {
        int n = 0;
        box = QRect();
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                if ((big.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    box |= QRect(x, y, 1, 1);
                    ++n;
                }
        return n;
    };

    QRect box;
    canvas.TextRect(TRect(0, 0, 120, 120), 10, 20, "Sample");
    ASSERT_GT(inkBox(box), 0);
    EXPECT_GE(box.left(), 10);
    EXPECT_GE(box.top(), 20);
    EXPECT_LE(box.right(), 10 + width);
    EXPECT_LE(box.bottom(), 20 + tm.tmHeight);
    EXPECT_LE(box.top(), 20 + tm.tmInternalLeading + 1); // capitals reach the cell's top

    // Turned 90 degrees counter-clockwise about (40, 100): the text reads upwards, its cell's
    // top edge lying along x = 40.
    big.fill(Qt::white);
    // Escapement counts tenths of a degree. The metrics and the width were taken before the turn
    // and serve as the upright reference, with height now measured along x and width along y.
    canvas.Font()->SetEscapement(900);
    canvas.TextRect(TRect(0, 0, 120, 120), 40, 100, "Sample");
    int all = inkBox(box);
    ASSERT_GT(all, 0);
    EXPECT_GE(box.left(), 40);
    EXPECT_LE(box.right(), 40 + tm.tmHeight);
    EXPECT_LE(box.bottom(), 100);
    EXPECT_GE(box.top(), 100 - width);
    // The ink must reach past the middle of the run, which rules out text that was turned but cut
    // short.
    EXPECT_LT(box.top(), 100 - width / 2);
    EXPECT_LE(box.left(), 40 + tm.tmInternalLeading + 1);

    // Clipped to the lower half of the run: ink only below the cut, and less of it.
    big.fill(Qt::white);
    // The text starts at y = 100 and climbs, so this clip keeps its first half and removes the
    // rest.
    canvas.TextRect(TRect(0, 100 - width / 2, 120, 120), 40, 100, "Sample");
    int cut = inkBox(box);
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, all);
    EXPECT_GE(box.top(), 100 - width / 2);
}

TEST_F(CanvasTest, OpaqueTextRectFillsTheRectWithTheBackground)
{
    Canvas.Brush()->SetColor(clYellow);
    Canvas.Font()->SetColor(clBlack);
    // The brush is solid here, so the whole rectangle is painted, not just the cell of the one
    // letter; the far corner (29, 19) shows it.
    Canvas.TextRect(TRect(2, 2, 30, 20), 4, 4, "x");
    EXPECT_EQ(At(2, 2), clYellow);
    EXPECT_EQ(At(29, 19), clYellow);
    EXPECT_EQ(At(30, 19), kBackground);
    EXPECT_EQ(At(1, 2), kBackground);
}

// The font engine makes no face this large; drawing dereferenced the missing one.
TEST_F(CanvasTest, TextInAFontTooLargeForTheEngineStaysInsideItsClip)
{
    Canvas.Font()->SetHeight(-70000);
    Canvas.Font()->SetColor(clBlack);
    // With a clear brush the rectangle is not filled, so glyphs are the only possible source of
    // ink.
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.TextRect(TRect(2, 2, 30, 20), 0, 0, "Damaged");
    EXPECT_EQ(At(1, 1), kBackground);
    EXPECT_EQ(At(30, 20), kBackground);
}

TEST_F(CanvasTest, TextMetricsOfTenPointArial)
{
    const TTextMetric tm = Canvas.GetTextMetrics();
    // Ten points at 96 dots per inch are 10 * 96 / 72 = 13.3, rounded to 13. The minus sign marks
    // a character height without internal leading, which is why the leading below is the cell
    // height less 13.
    EXPECT_EQ(Canvas.Font()->Height(), -13);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 13);
    EXPECT_EQ(Canvas.TextHeight("Sample"), tm.tmHeight);
    // A trailing space must count towards the width.
    EXPECT_GT(Canvas.TextWidth("Sample "), Canvas.TextWidth("Sample"));
    EXPECT_EQ(Canvas.TextWidth(""), 0);
}

TEST_F(CanvasTest, SymbolFontCodesDrawTheFontsOwnGlyphs)
{
    // Draws one character code in a named font on a fresh white image, so two results can be
    // compared as whole pictures. The blank image below has the same size and format for that
    // reason.
    auto render = [&](const char* name, char code) {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        TCanvas c(&img);
        c.SetTextAntialias(false);
        c.Brush()->SetStyle(bsClear);
        c.Font()->SetName(name);
        c.Font()->SetHeight(-27);
        c.TextOut(2, 2, AnsiString(1, code));
        return img;
    };
    QImage blank(40, 40, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // 0x47 is a hand in the symbol font, a "G" in a text font.
    const QImage hand = render("Wingdings", char(0x47));
    EXPECT_NE(hand, blank);
    EXPECT_NE(hand, render("Arial", char(0x47)));
    // A code the font lacks (0x5B) draws its fallback symbol, not the hand.
    EXPECT_NE(hand, render("Wingdings", char(0x5B)));
    EXPECT_NE(render("Wingdings", char(0xE8)), hand);
    // The font name is matched without regard to case.
    EXPECT_EQ(render("WingDings", char(0x47)), hand);
}

TEST_F(CanvasTest, ColourToMonochromeAndBackByTextAndBackgroundColours)
{
    TBitmap colour(4, 1);
    colour.Canvas()->SetPixel(0, 0, clWhite);
    colour.Canvas()->SetPixel(1, 0, clRed);
    colour.Canvas()->SetPixel(2, 0, clBlack);
    // One step short of white in the red channel. It must become 0, so the conversion looks for an
    // exact match with the background colour and not for brightness.
    colour.Canvas()->SetPixel(3, 0, 0x00FEFFFF);
    TBitmap mono(4, 1);
    mono.SetMonochrome(true);
    // No background colour has been set yet, so this relies on white being the default: the white
    // pixel becomes 1 and the other three become 0.
    mono.Canvas()->CopyRect(TRect(0, 0, 4, 1), *colour.Canvas(), TRect(0, 0, 4, 1));
    ASSERT_TRUE(mono.Monochrome());
    EXPECT_EQ(mono.Image().pixelIndex(0, 0), 1);
    EXPECT_EQ(mono.Image().pixelIndex(1, 0), 0);
    EXPECT_EQ(mono.Image().pixelIndex(2, 0), 0);
    EXPECT_EQ(mono.Image().pixelIndex(3, 0), 0);

    colour.Canvas()->SetTextColor(clSilver);
    colour.Canvas()->SetBkColor(clWhite);
    // On the way back a 1 takes the background colour and a 0 the text colour, so red, black and
    // near-white all return as silver; their own colours were lost in the mono bitmap.
    colour.Canvas()->CopyRect(TRect(0, 0, 4, 1), *mono.Canvas(), TRect(0, 0, 4, 1));
    EXPECT_EQ(colour.Canvas()->Pixel(0, 0), clWhite);
    EXPECT_EQ(colour.Canvas()->Pixel(1, 0), clSilver);
    EXPECT_EQ(colour.Canvas()->Pixel(2, 0), clSilver);
    EXPECT_EQ(colour.Canvas()->Pixel(3, 0), clSilver);
}

TEST_F(CanvasTest, StretchDrawScalesAndRespectsTheClip)
{
    // Just two of the four pixels are set below; the other two are expected to be white, as the
    // check at (25, 12) shows.
    TBitmap bmp(2, 2);
    bmp.Canvas()->SetPixel(0, 0, clRed);
    bmp.Canvas()->SetPixel(1, 1, clBlue);
    TRegion clip = TRegion::FromRect(TRect(0, 0, 30, 30));
    Canvas.SelectClipRgn(&clip);
    // Each source pixel becomes a 10 by 10 block, so the colour changes between 19 and 20 with no
    // blending at the border.
    Canvas.StretchDraw(TRect(10, 10, 30, 30), bmp);
    EXPECT_EQ(At(10, 10), clRed);
    EXPECT_EQ(At(19, 19), clRed);
    EXPECT_EQ(At(20, 20), clBlue);
    EXPECT_EQ(At(29, 29), clBlue);
    EXPECT_EQ(At(25, 12), clWhite);
    EXPECT_EQ(At(30, 30), kBackground);
    // The bitmap would cover x = 32 and 33, beyond the clip's right edge at 30, so none of it may
    // appear until the clip is removed.
    Canvas.Draw(32, 0, bmp);
    EXPECT_EQ(At(32, 0), kBackground); // outside the clip
    Canvas.RemoveClipRgn();
    Canvas.Draw(32, 0, bmp);
    EXPECT_EQ(At(32, 0), clRed);
    EXPECT_EQ(At(33, 1), clBlue);
    EXPECT_EQ(At(34, 0), kBackground);
}

TEST_F(CanvasTest, PenModesAndWidePens)
{
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.Pen()->SetMode(pmNot);
    Canvas.MoveTo(0, 0);
    Canvas.LineTo(5, 0);
    // Inverting ignores the pen's colour. The mask drops the top byte, which the complement sets
    // but At leaves at 0.
    EXPECT_EQ(At(0, 0), TColor(~kBackground & 0xFFFFFF));
    EXPECT_EQ(At(5, 0), kBackground);

    Fill(kBackground);
    Canvas.Pen()->SetMode(pmCopy);
    // A pen three wide is centred on the line, so y = 20 covers rows 19 to 21 and leaves 18 and 22
    // alone.
    Canvas.Pen()->SetWidth(3);
    Canvas.MoveTo(10, 20);
    Canvas.LineTo(30, 20);
    EXPECT_EQ(At(20, 19), clBlack);
    EXPECT_EQ(At(20, 20), clBlack);
    EXPECT_EQ(At(20, 21), clBlack);
    EXPECT_EQ(At(20, 22), kBackground);
    EXPECT_EQ(At(20, 18), kBackground);
}

} // namespace
