// Report canvas: recorded calls, run states, status text, conversions, page stream bytes,
// replay and the printer providers.
#include "platform/pagerecorder.h"
#include "platform/painterreport.h"
#include "platform/printers.h"
#include "platform/report.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs drawing callbacks through several report back ends and checks what comes out: recorded
// calls, saved bytes, pixels or a PDF file. A test sets OnPrint and calls Execute; the recorder
// keeps the calls page by page in a TPageStream, which can be saved, loaded and replayed on a
// painter. Drawing positions are mostly inches from the paper corner, while rectangles and polygon
// points are device pixels from the printable corner. Metrics come from Device, which makes a page
// of 8.5 by 11 inches at the given resolution, and DrawTwoPages supplies content shared by several
// tests.
TDeviceMetrics Device(int Dpi, int LeftWaste = 0, int TopWaste = 0)
{
    TDeviceMetrics m;
    m.XDPI = m.YDPI = Dpi;
    m.LeftWaste = LeftWaste;
    m.TopWaste = TopWaste;
    m.PageWidth = Dpi * 17 / 2;
    m.PageHeight = Dpi * 11;
    return m;
}

// Has the same page size as Device for the same resolution, so a replayed page fits exactly.
QImage WhitePage(int Dpi)
{
    QImage img(Dpi * 17 / 2, Dpi * 11, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the pixel counts would mean
    // nothing.
    img.fill(Qt::white);
    return img;
}

// Replays one page at a resolution that may differ from the one it was recorded at. Page numbers
// start at 1. The painter is ended before the image is returned, so no drawing is pending on it.
QImage Replayed(const TPageStream& Stream, int PageNo, int Dpi)
{
    QImage img = WhitePage(Dpi);
    QPainter p(&img);
    ReplayPage(Stream, PageNo, p, Dpi);
    p.end();
    return img;
}

// Masks off the top byte, which is not colour in this format. Just pure black counts; the grey
// edge pixels of smoothed text do not.
bool IsBlack(const QImage& Img, int X, int Y) { return (Img.pixel(X, Y) & 0xFFFFFF) == 0; }

// QRect's bottom and right are the last pixels inside, hence the inclusive loops. The area has to
// lie within the image, since pixel is called without a range check.
int BlackPixels(const QImage& Img, const QRect& Area)
{
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += IsBlack(Img, x, y);
    return n;
}

// A few operations on two pages, the coordinates as label objects compute them.
void DrawTwoPages(TBaseReport& R)
{
    R.OnPrint = [](TBaseReport& Rep) {
        // A negative pen width is in hundredths of an inch, so -3 is 18 pixels at 600 dpi.
        Rep.SetPen(clRed, psDash, -3, pmCopy);
        Rep.SetBrush(clBlack, bsClear, nullptr);
        Rep.Rectangle(0.5 + 20 / 96.0, 1.0 + 10 / 96.0, 0.5 + 120 / 96.0, 1.0 + 43 / 96.0);
        Rep.MoveTo(0.188, 0.5);
        Rep.LineTo(0.188 + 2.765, 0.5 + 1.01);
        Rep.SetFont("Arial", 8);
        Rep.SetBold(true);
        Rep.SetFontRotation(90);
        // Mixes both units: CreateRect turns inches into the pixel clip rectangle, while the text
        // origin stays in inches.
        Rep.TextRect(Rep.CreateRect(1, 1, 2, 1.5), 1.0 - 0.03, 1.25, "Sample");
        Rep.NewPage();
        Rep.Ellipse(0.25, 0.25, 1.75, 1.0);
        // These points are already device pixels and are recorded unchanged.
        Rep.Polygon({ { 275, 512 }, { 400, 512 }, { 337, 600 } });
    };
}

} // namespace

TEST(ReportRecorder, RecordsInchCoordinatesExactlyAsPassedPerPage)
{
    TPageRecorder rec(Device(600, 150, 150));
    DrawTwoPages(rec);
    rec.Execute();

    const TPageStream& s = rec.Stream();
    ASSERT_EQ(s.PageCount(), 2);
    // Nine calls: two that set the opening tools, then pen, brush, rectangle, move, line, one font
    // and the text. The three font settings of the callback have become one entry.
    const auto& p1 = s.Pages[0].Calls;
    // Each page opens with the tools in use, then the calls in order.
    ASSERT_EQ(p1.size(), 9u);
    EXPECT_EQ(p1[0].Op, TReportOp::SetPen);
    EXPECT_EQ(p1[2].Op, TReportOp::SetPen);
    EXPECT_EQ(p1[2].Pen, (TReportPen { clRed, psDash, -3, pmCopy }));
    EXPECT_EQ(p1[3].Op, TReportOp::SetBrush);
    EXPECT_EQ(p1[3].Brush.Style, bsClear);

    EXPECT_EQ(p1[4].Op, TReportOp::Rectangle);
    // Compared for exact equality, because the inches are stored as passed; rounding to pixels on
    // recording would lose the digits needed for another resolution.
    EXPECT_EQ(p1[4].X1, 0.5 + 20 / 96.0);
    EXPECT_EQ(p1[4].Y1, 1.0 + 10 / 96.0);
    EXPECT_EQ(p1[4].X2, 0.5 + 120 / 96.0);
    EXPECT_EQ(p1[4].Y2, 1.0 + 43 / 96.0);
    EXPECT_EQ(p1[5].Op, TReportOp::MoveTo);
    EXPECT_EQ(p1[5].X1, 0.188);
    EXPECT_EQ(p1[6].Op, TReportOp::LineTo);
    EXPECT_EQ(p1[6].X1, 0.188 + 2.765);
    EXPECT_EQ(p1[6].Y1, 0.5 + 1.01);

    // The font reaches the stream once, just before the text that uses it.
    EXPECT_EQ(p1[7].Op, TReportOp::SetFont);
    EXPECT_EQ(p1[7].Font.Name, "Arial");
    EXPECT_EQ(p1[7].Font.Size, 8);
    EXPECT_TRUE(p1[7].Font.Bold);
    EXPECT_EQ(p1[7].Font.Rotation, 90);
    EXPECT_EQ(p1[8].Op, TReportOp::TextRect);
    EXPECT_EQ(p1[8].X1, 1.0 - 0.03);
    EXPECT_EQ(p1[8].Y1, 1.25);
    // Inches times 600 less the margin of 150: 1 gives 450, 2 gives 1050 and 1.5 gives 750.
    EXPECT_EQ(p1[8].Rect, TRect(450, 450, 1050, 750));
    EXPECT_EQ(p1[8].Text, "Sample");

    const auto& p2 = s.Pages[1].Calls;
    ASSERT_EQ(p2.size(), 4u);
    // The pen from the first page is repeated here, so a page can be replayed without the one
    // before it. No font entry follows, as this page has no text.
    EXPECT_EQ(p2[0].Pen, (TReportPen { clRed, psDash, -3, pmCopy }));
    EXPECT_EQ(p2[2].Op, TReportOp::Ellipse);
    EXPECT_EQ(p2[2].X2, 1.75);
    EXPECT_EQ(p2[3].Op, TReportOp::Polygon);
    EXPECT_EQ(p2[3].Points, (std::vector<TPoint> { { 275, 512 }, { 400, 512 }, { 337, 600 } }));
}

TEST(ReportRun, DrawingOutsideARunRaisesAndAfterAbortIsDropped)
{
    TPageRecorder rec(Device(600));
    // With no run going on there is no page to draw on, so the call raises instead of being
    // ignored.
    EXPECT_THROW(rec.Rectangle(0, 0, 1, 1), EReportError);
    EXPECT_THROW(rec.NewPage(), EReportError);

    bool nested = false;
    rec.OnPrint = [&](TBaseReport& R) {
        R.Rectangle(0, 0, 1, 1);
        // The refusal is caught inside the callback, so the outer run goes on and can still be
        // aborted below.
        try {
            R.Execute();
        } catch (const EReportError&) {
            nested = true;
        }
        R.Abort();
        // From here to the end of the callback the calls are dropped without an exception. NewPage
        // is dropped as well, so the page number stays at 1.
        R.Rectangle(0, 0, 2, 2);
        R.NewPage();
        R.TextRect(TRect(0, 0, 10, 10), 0, 0, "x");
    };
    rec.Execute();
    EXPECT_TRUE(nested);
    EXPECT_TRUE(rec.Aborted());
    EXPECT_FALSE(rec.Printing());
    EXPECT_EQ(rec.CurrentPage(), 1);
    ASSERT_EQ(rec.Stream().PageCount(), 1);
    int rectangles = 0;
    for (const TReportCall& c : rec.Stream().Pages[0].Calls)
        rectangles += c.Op == TReportOp::Rectangle;
    EXPECT_EQ(rectangles, 1);

    // A new run starts clean.
    rec.OnPrint = [](TBaseReport& R) { R.Rectangle(0, 0, 1, 1); };
    // Starting again clears the aborted flag and replaces the pages of the earlier run.
    rec.Execute();
    EXPECT_FALSE(rec.Aborted());
    EXPECT_EQ(rec.Stream().PageCount(), 1);
}

TEST(ReportRun, AnErrorInOnPrintLeavesTheReportAbortedAndIdle)
{
    TPageRecorder rec(Device(600));
    rec.OnPrint = [](TBaseReport&) { throw std::runtime_error("boom"); };
    // The callback's exception reaches the caller with its own type, and the report must still
    // leave the printing state. After that, drawing raises as it does before a run; it is not
    // dropped as during an aborted one.
    EXPECT_THROW(rec.Execute(), std::runtime_error);
    EXPECT_TRUE(rec.Aborted());
    EXPECT_FALSE(rec.Printing());
    EXPECT_THROW(rec.Rectangle(0, 0, 1, 1), EReportError);
}

TEST(ReportRun, ClipCallsWithoutARegionRaise)
{
    TPageRecorder rec(Device(600));
    rec.OnPrint = [](TBaseReport& R) {
        EXPECT_THROW(R.SelectRgn(), EReportError);
        EXPECT_THROW(R.DeleteRgn(), EReportError);
        R.CreateEllipticRgn(0, 0, 1, 1);
        // The clip calls need a created region: it is selected, the clip is lifted again, and
        // DeleteRgn brings the count back to 0.
        R.SelectRgn();
        R.RemoveClip();
        R.DeleteRgn();
        EXPECT_EQ(R.RegionCount(), 0);
    };
    rec.Execute();
}

TEST(ReportRun, StatusTextFollowsPagesAndKeepsTheLastPageNumber)
{
    TPageRecorder rec(Device(600));
    std::vector<AnsiString> shown;
    rec.StatusLabel = [&](const AnsiString& T) { shown.push_back(T); };
    // Runs before the first status text is made, so the format is already in place for page 1.
    rec.OnBeforePrint = [](TBaseReport& R) {
        // %p stands for the page number, and %0 and %1 for the entries of StatusText by index. The
        // carriage returns pass through unchanged.
        R.StatusFormat = "Preparing Preview Page %p\r%0\r%1";
        R.StatusText.push_back("");
        R.StatusText.push_back("");
    };
    rec.OnPrint = [](TBaseReport& R) {
        R.NewPage();
        R.StatusText[1] = "two";
        R.NewPage();
    };
    rec.Execute();
    // One text at the start and one for each NewPage. The second entry is set between the two page
    // changes, so it first appears in the third text.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Preparing Preview Page 1\r\r");
    EXPECT_EQ(shown[2], "Preparing Preview Page 3\r\rtwo");

    rec.StatusFormat = "\rPreview Stopped at page %p!";
    // The run is over, but the page number is still 3, so a closing message can name it.
    rec.UpdateStatus();
    EXPECT_EQ(shown.back(), "\rPreview Stopped at page 3!");
}

TEST(ReportConversions, InchesToPrinterPixelsFromThePrintableCorner)
{
    // 600 dpi, unprintable margins of 0.25 inch: the super shape example's figures.
    TPageRecorder rec(Device(600, 150, 150));
    // 20/96 + 0.5 inch is 425 pixels from the paper corner at 600 dpi; less the margin of 150 that
    // leaves 275. XD2I below adds the margin back before dividing.
    EXPECT_EQ(rec.XI2D(20 / 96.0 + 0.5), 275);
    EXPECT_EQ(rec.YI2D(1.0), 450);
    EXPECT_DOUBLE_EQ(rec.LeftWaste(), 0.25);
    EXPECT_DOUBLE_EQ(rec.XD2I(275), 425 / 600.0);
    EXPECT_EQ(rec.YI2D(rec.TopWaste() + 100 / 600.0), 100);
    EXPECT_EQ(rec.CreateRect(0.25, 0.25, 1.25, 0.75), TRect(0, 0, 600, 300));

    struct Row {
        const char* Case;
        int Width;
        int Pixels;
    } rows[] = {
        { "zeroIsOnePixel", 0, 1 },
        { "pixels", 4, 4 },
        { "oneHundredth", -1, 6 },
        { "tenHundredths", -10, 60 },
    };
    // Positive widths are pixels and negative ones hundredths of an inch: -10 is 0.1 inch, or 60
    // pixels at 600 dpi. Zero gives the thinnest line, one pixel.
    for (const Row& r : rows)
        EXPECT_EQ(rec.PenWidthPixels(r.Width), r.Pixels) << r.Case;
    TPageRecorder screen(Device(96));
    EXPECT_EQ(screen.PenWidthPixels(-1), 1) << "at least one pixel";
}

TEST(ReportConversions, PaperAndOrientationSetThePageSize)
{
    TPageRecorder rec(Device(600));
    rec.SetPaper(dmPaperA4);
    rec.SetOrientation(poLandScape);
    // 297 / 25.4 * 600 is 7015.7, rounded to 7016; the 210 mm side gives 4960.6 and so 4961.
    // Landscape puts the long side across.
    EXPECT_EQ(rec.Metrics().PageWidth, 7016); // 297 mm at 600 dpi
    EXPECT_EQ(rec.Metrics().PageHeight, 4961);
    // The paper is fixed once a run has begun. The exception is caught within the callback, so the
    // run completes with the A4 size.
    rec.OnPrint = [](TBaseReport& R) { EXPECT_THROW(R.SetPaper(dmPaperA5), EReportError); };
    rec.Execute();
    EXPECT_EQ(rec.Stream().Metrics.PageWidth, 7016);
}

TEST(ReportFontMetrics, LineHeightAndTextWidthScaleWithTheResolution)
{
    TPageRecorder lo(Device(96)), hi(Device(600));
    for (TBaseReport* r : { static_cast<TBaseReport*>(&lo), static_cast<TBaseReport*>(&hi) }) {
        r->SetFont("Arial", 10);
        // Measures the font just set. It works outside a run, and so does TextWidth.
        r->UpdateLineHeight();
    }
    // 10 pt Arial (Liberation Sans) at 96 dpi: 13-pixel characters, 15-pixel lines.
    EXPECT_NEAR(lo.LineHeight() * 96, 15, 0.5);
    // The two need not agree exactly, since font measures are rounded to pixels; 0.02 inch is
    // about two pixels at 96 dpi.
    EXPECT_NEAR(hi.LineHeight(), lo.LineHeight(), 0.02);
    EXPECT_GT(hi.TextWidth("Sample text"), 0.5);
    EXPECT_NEAR(hi.TextWidth("Sample text"), lo.TextWidth("Sample text"), 0.05);
    EXPECT_GT(hi.TextWidth("WWW"), hi.TextWidth("iii"));
}

TEST(PageStream, BytesRoundTripAndRejectBrokenInput)
{
    QImage tile(4, 3, QImage::Format_RGB32);
    tile.fill(qRgb(10, 200, 30));
    QPicture picture;
    {
        // The painter lives in a block of its own, so it has finished and the picture is complete
        // before it is used below.
        QPainter p(&picture);
        p.drawLine(0, 0, 40, 20);
    }
    TPageRecorder rec(Device(300, 12, 34));
    DrawTwoPages(rec);
    // A copy of the callback, taken before OnPrint is replaced. Calling rec.OnPrint from inside
    // the new callback would call itself without end.
    auto draw = rec.OnPrint;
    rec.OnPrint = [&](TBaseReport& R) {
        draw(R);
        R.SetBrush(clBlue, bsSolid, tile);
        R.PrintImageRect(1, 1, 2, 2, tile);
        R.PrintImageRect(2, 2, 3, 3, tile);
        R.StretchDraw(TRect(0, 0, 100, 50), picture);
        // Two regions are created, which is why DeleteRgn is called twice at the end.
        R.CreateRoundRectRgn(0.1, 0.2, 0.3, 0.4, 0.05, 0.06);
        R.CreatePolygonRgn({ { 1, 2 }, { 3, 4 }, { 5, 0 } });
        R.SelectRgn();
        R.FillRect(TRect(-5, 0, 7, 9));
        R.RemoveClip();
        R.DeleteRgn();
        R.DeleteRgn();
    };
    rec.Execute();

    QByteArray bytes = rec.Stream().SaveToBytes();
    TPageStream back = TPageStream::LoadFromBytes(bytes);
    // Saving what was loaded must give the same bytes, which also covers fields that are not
    // compared one by one below.
    EXPECT_EQ(back.SaveToBytes(), bytes);
    EXPECT_EQ(back.Metrics, rec.Stream().Metrics);
    ASSERT_EQ(back.PageCount(), 2);
    const auto& a = rec.Stream().Pages[1].Calls;
    const auto& b = back.Pages[1].Calls;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Op, b[i].Op) << i;
        EXPECT_EQ(a[i].X1, b[i].X1) << i;
        EXPECT_EQ(a[i].Y3, b[i].Y3) << i;
        EXPECT_EQ(a[i].Rect, b[i].Rect) << i;
        EXPECT_EQ(a[i].Points, b[i].Points) << i;
        EXPECT_EQ(a[i].Brush, b[i].Brush) << i;
        EXPECT_EQ(a[i].Image, b[i].Image) << i;
        EXPECT_EQ(a[i].Picture.size(), b[i].Picture.size()) << i;
    }
    EXPECT_EQ(back.Pages[0].Calls[8].Text, "Sample");
    EXPECT_EQ(back.Pages[0].Calls[7].Font, rec.Stream().Pages[0].Calls[7].Font);

    // The tile is stored once although three calls use it.
    EXPECT_EQ(bytes.count("IHDR"), 1);

    // The cuts range from no bytes at all to just the last one missing; a shortened stream must be
    // refused, not loaded in part.
    for (int cut : { 0, 3, 10, int(bytes.size() / 2), int(bytes.size() - 1) })
        EXPECT_THROW(TPageStream::LoadFromBytes(bytes.left(cut)), EReadError) << cut;
    QByteArray badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_THROW(TPageStream::LoadFromBytes(badMagic), EReadError);
    // A page count far beyond the bytes that follow is refused before anything is allocated.
    QByteArray empty = TPageStream {}.SaveToBytes();
    // A stream without pages ends with its four-byte page count, so replacing those bytes leaves
    // the rest intact. The new count is 0x7FFFFFFF, low byte first, the largest positive 32-bit
    // value.
    QByteArray huge = empty.left(empty.size() - 4) + QByteArray("\xFF\xFF\xFF\x7F", 4);
    EXPECT_THROW(TPageStream::LoadFromBytes(huge), EReadError);
    // The data must end where the last page ends; one extra byte is refused.
    EXPECT_THROW(TPageStream::LoadFromBytes(bytes + "x"), EReadError);
}

TEST(PageStream, NoSingleByteDamageGetsPastTheChecksUnnoticedOrCrashes)
{
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.fill(Qt::red);
    TPageRecorder rec(Device(96));
    DrawTwoPages(rec);
    auto draw = rec.OnPrint;
    rec.OnPrint = [&](TBaseReport& R) {
        draw(R);
        R.PrintImageRect(1, 1, 2, 2, tile);
    };
    rec.Execute();
    QByteArray bytes = rec.Stream().SaveToBytes();
    int refused = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        QByteArray damaged = bytes;
        // Flips several bits of one byte. The mask is not zero, so the byte is sure to differ from
        // the original.
        damaged[i] = char(damaged[i] ^ 0xA5);
        try {
            TPageStream s = TPageStream::LoadFromBytes(damaged);
            // What loads must replay without harm.
            QImage img(100, 100, QImage::Format_RGB32);
            QPainter p(&img);
            for (int page = 1; page <= s.PageCount(); ++page) {
                try {
                    // Replayed at 12 dpi to keep the work for each damaged copy small.
                    // EReportError is an accepted answer here; another kind of exception would
                    // fail the test unless it is EReadError, which the outer handler counts.
                    ReplayPage(s, page, p, 12);
                } catch (const EReportError&) {
                }
            }
        } catch (const EReadError&) {
            ++refused;
        }
    }
    // Not each damaged copy can be refused: a changed coordinate, for example, may still be a
    // valid number. Hence the loose limit.
    EXPECT_GT(refused, 0);
}

TEST(PageReplay, RectangleLandsOnTheExpectedPixels)
{
    // Recorded at 192 dpi with a 20-pixel unprintable corner, replayed at 96 dpi: the page
    // position in inches decides where it lands.
    TPageRecorder rec(Device(192, 20, 20));
    rec.OnPrint = [](TBaseReport& R) {
        R.SetPen(clBlack, psSolid, 1, pmCopy);
        R.SetBrush(clWhite, bsClear, nullptr);
        R.Rectangle(1.0, 1.0, 1.5, 1.25);
    };
    rec.Execute();
    QImage img = Replayed(rec.Stream(), 1, 96);

    // Device (172, 172)-(268, 220) is page (192, 192)-(288, 240) at 192 dpi: (96, 96)-(144, 120).
    EXPECT_TRUE(IsBlack(img, 96, 96));
    EXPECT_TRUE(IsBlack(img, 143, 96));
    EXPECT_TRUE(IsBlack(img, 96, 119));
    EXPECT_TRUE(IsBlack(img, 143, 119));
    EXPECT_TRUE(IsBlack(img, 120, 96));
    EXPECT_FALSE(IsBlack(img, 120, 108)) << "clear brush";
    EXPECT_FALSE(IsBlack(img, 95, 96));
    EXPECT_FALSE(IsBlack(img, 145, 119));
    EXPECT_FALSE(IsBlack(img, 120, 121));
    // The square from 95 to 145 across and 95 to 121 down holds as many black pixels as the whole
    // page, so nothing was drawn elsewhere.
    EXPECT_EQ(BlackPixels(img, img.rect()), BlackPixels(img, QRect(95, 95, 51, 27)));

    // Pages out of range draw nothing.
    QImage none = Replayed(rec.Stream(), 2, 96);
    EXPECT_EQ(BlackPixels(none, none.rect()), 0);
}

TEST(PageReplay, SameImageAsTheImageBackEnd)
{
    auto draw = [](TBaseReport& R) {
        R.SetPen(clBlack, psSolid, -2, pmCopy);
        R.SetBrush(clRed, bsSolid, nullptr);
        R.Ellipse(0.5, 0.5, 1.5, 1.0);
        R.RoundRect(2, 0.5, 3, 1.5, 0.2, 0.2);
        R.Polygon({ { 10, 200 }, { 80, 150 }, { 120, 260 } });
        R.CreateEllipticRgn(0.2, 1.6, 1.2, 2.4);
        R.SelectRgn();
        R.SetBrush(clBlue, bsSolid, nullptr);
        R.FillRect(TRect(0, 0, 400, 400));
        R.RemoveClip();
        R.DeleteRgn();
        R.SetFont("Arial", 12);
        R.TextRect(R.CreateRect(1.5, 2, 3, 2.5), 1.5, 2, "Label");
        R.MoveTo(0.1, 3);
        R.LineTo(3, 3.2);
    };
    // The two margins differ, so an exchange of the horizontal and vertical offset would show in
    // the comparison.
    TDeviceMetrics m = Device(96, 5, 7);
    TImageReport direct(m);
    direct.OnPrint = draw;
    direct.Execute();
    TPageRecorder rec(m);
    rec.OnPrint = draw;
    rec.Execute();
    ASSERT_EQ(direct.Pages().size(), 1u);
    QImage replayed = Replayed(rec.Stream(), 1, 96);
    // QImage compares equal only in the same format, so both sides are converted first.
    EXPECT_EQ(replayed.convertToFormat(QImage::Format_RGB32),
        direct.Pages()[0].convertToFormat(QImage::Format_RGB32));
    // Without this, two blank pages would pass as the same image.
    EXPECT_GT(BlackPixels(replayed, replayed.rect()), 100);
}

TEST(PageReplay, ClipRegionAndTextRectCutTheOutput)
{
    TPageRecorder rec(Device(96));
    rec.OnPrint = [](TBaseReport& R) {
        R.SetBrush(clBlack, bsSolid, nullptr);
        R.CreateEllipticRgn(0, 0, 10 / 96.0, 10 / 96.0);
        R.SelectRgn();
        // Fills far more than the ellipse, so what stays white shows the effect of the clip.
        R.FillRect(TRect(0, 0, 50, 50));
        R.RemoveClip();
        R.DeleteRgn();
        R.SetFont("Arial", 20);
        // Clip covers only the upper half of the text's cell.
        R.TextRect(TRect(100, 100, 300, 110), 100 / 96.0, 100 / 96.0, "HHHH");
    };
    rec.Execute();
    QImage img = Replayed(rec.Stream(), 1, 96);
    // The half-open ellipse of (0, 0, 10, 10) covers 0..8.
    EXPECT_TRUE(IsBlack(img, 4, 4));
    EXPECT_TRUE(IsBlack(img, 4, 0));
    EXPECT_FALSE(IsBlack(img, 0, 0));
    EXPECT_FALSE(IsBlack(img, 9, 4));
    EXPECT_EQ(BlackPixels(img, QRect(10, 0, 80, 50)), 0);
    // The clip rectangle spans rows 100 to 109. Ink must appear there, and the next check finds
    // none from row 110 down, where the letters would otherwise go on.
    EXPECT_GT(BlackPixels(img, QRect(100, 100, 200, 10)), 20);
    EXPECT_EQ(BlackPixels(img, QRect(90, 110, 220, 40)), 0);
}

TEST(PageReplay, RotatedTextStartsAtItsOriginAndTurnsUp)
{
    TPageRecorder rec(Device(96));
    rec.OnPrint = [](TBaseReport& R) {
        R.SetFont("Arial", 20);
        R.SetFontRotation(90);
        // The clip rectangle is much larger than the text, so it is the origin and the rotation
        // that decide where ink appears.
        R.TextRect(TRect(0, 0, 400, 400), 100 / 96.0, 200 / 96.0, "HHHH");
    };
    rec.Execute();
    QImage img = Replayed(rec.Stream(), 1, 96);
    // Turned counter-clockwise about (100, 200): the text runs upwards right of x = 100.
    EXPECT_GT(BlackPixels(img, QRect(100, 100, 40, 100)), 50);
    EXPECT_EQ(BlackPixels(img, QRect(0, 0, 100, 400)), 0);
    EXPECT_EQ(BlackPixels(img, QRect(100, 201, 300, 199)), 0);
}

TEST(Printers, FakeProviderRecordsJobsAndTheSystemProviderListsThePdfPrinter)
{
    auto fake = std::make_unique<TFakePrinterProvider>();
    fake->Names = { "Office", "Label Writer" };
    fake->Default = "Label Writer";
    // Ownership moves to the global setting in the next line, so this plain pointer is kept to
    // look at the jobs. It is valid until the provider is replaced further down.
    TFakePrinterProvider* f = fake.get();
    SetPrinterProvider(std::move(fake));
    EXPECT_EQ(&Printers(), f);
    EXPECT_EQ(Printers().DefaultPrinterName(), "Label Writer");
    // An unknown name gives a null report here, and not an exception.
    EXPECT_EQ(Printers().CreateReport("Nobody"), nullptr);
    {
        auto report = Printers().CreateReport("Office");
        ASSERT_NE(report, nullptr);
        report->OnPrint = [](TBaseReport& R) { R.Rectangle(1, 2, 3, 4); };
        report->Execute();
    }
    // The report went out of scope with the block above, so the recorded job has to be held by the
    // provider.
    ASSERT_EQ(f->Jobs.size(), 1u);
    ASSERT_EQ(f->Jobs[0]->PageCount(), 1);
    EXPECT_EQ(f->Jobs[0]->Pages[0].Calls.back().X2, 3);

    // Null brings back the system provider, so later code does not see the fake one. f must not be
    // used from here on.
    SetPrinterProvider(nullptr);
    std::vector<AnsiString> names = Printers().PrinterNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), PdfPrinterName);
    EXPECT_FALSE(Printers().DefaultPrinterName().empty());
}

TEST(Printers, PdfReportWritesAFileAndAnAbortedOneLeavesNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSystemPrinterProvider system;
    system.PdfFileName = dir.filePath("out.pdf").toStdString();
    auto pdf = system.CreateReport(PdfPrinterName);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->XDPI(), 600);
    pdf->OnPrint = [](TBaseReport& R) {
        R.SetFont("Arial", 10);
        R.TextRect(R.CreateRect(1, 1, 3, 2), 1, 1, "Page one");
        R.NewPage();
        R.Rectangle(1, 1, 2, 2);
    };
    pdf->Execute();
    QFile file(dir.filePath("out.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray head = file.read(5);
    // A PDF file begins with these five characters, so a real document was written and not just an
    // empty file.
    EXPECT_EQ(head, QByteArray("%PDF-"));
    file.close();

    system.PdfFileName = dir.filePath("aborted.pdf").toStdString();
    auto aborted = system.CreateReport(PdfPrinterName);
    aborted->OnPrint = [](TBaseReport& R) {
        R.Rectangle(1, 1, 2, 2);
        // Aborts after something has been drawn, so output that was already begun must not stay
        // behind as a file.
        R.Abort();
    };
    aborted->Execute();
    EXPECT_TRUE(aborted->Aborted());
    EXPECT_FALSE(QFile::exists(dir.filePath("aborted.pdf")));
}

// Qt keeps another printer for a name it does not know; the report refuses instead of printing
// there, and says which printer it could not use.
TEST(Printers, UnknownQueueNameIsRefusedWithItsName)
{
    try {
        TPrinterReport report("No Such Queue 1f3a");
        // Reached only if the constructor did not raise; FAIL then ends the test.
        FAIL() << "a report on an unknown queue was made";
    } catch (const EReportError& e) {
        EXPECT_EQ(std::string(e.what()), "The printer No Such Queue 1f3a is not available");
    }
}

// Upright text keeps its clip rectangle on the painter until the next figure: the clip cuts the
// text, then leaves no trace on what follows (figures, turned text, a clip region).
TEST(ImageReport, TextClipEndsWithTheText)
{
    TDeviceMetrics m;
    m.XDPI = m.YDPI = 96;
    m.PageWidth = 816;
    m.PageHeight = 1056;
    TImageReport report(m);
    report.OnPrint = [](TBaseReport& R) {
        R.SetFont("Arial", 14);
        // Cut after 0.2 inch.
        R.TextRect(R.CreateRect(1, 1, 1.2, 1.5), 1, 1, "Clipped text");
        // With no outline, the brush alone paints the squares. A box of one inch covers 95 by 95
        // pixels, as the far edges and one more pixel are left out.
        R.SetPen(clBlack, psClear, 0, pmCopy);
        R.SetBrush(clBlack, bsSolid, nullptr);
        R.Rectangle(2, 2, 3, 3);
        R.TextRect(R.CreateRect(1, 4, 1.2, 4.5), 1, 4, "Clipped text");
        R.SetFontRotation(90);
        R.TextRect(R.CreateRect(4, 1, 5, 3), 4.2, 2.8, "Turned");
        R.SetFontRotation(0);
        R.Rectangle(2, 5, 3, 6);
        // A band from row 672 to 720 at 96 dpi. The text drawn inside it sets its own clip, and
        // afterwards the band must apply again to the rectangle.
        R.CreateRectRgn(0, 7, 8, 7.5);
        R.SelectRgn();
        R.TextRect(R.CreateRect(1, 7.2, 1.2, 8), 1, 7.2, "Clipped text");
        R.Rectangle(2, 7, 3, 8);
    };
    report.Execute();
    const QImage& page = report.Pages().at(0);
    // The clip ends at 1.2 inch, which is 115.2 pixels. The checks use columns up to 114 and from
    // 116 on, leaving out the column in which the edge falls.
    EXPECT_GT(BlackPixels(page, QRect(96, 96, 19, 20)), 3);
    EXPECT_EQ(BlackPixels(page, QRect(116, 90, 60, 40)), 0) << "text beyond its clip";
    EXPECT_EQ(BlackPixels(page, QRect(192, 192, 95, 95)), 95 * 95) << "square after text";
    EXPECT_GT(BlackPixels(page, QRect(390, 96, 40, 192)), 20) << "turned text";
    EXPECT_EQ(BlackPixels(page, QRect(192, 480, 95, 95)), 95 * 95) << "square after turned text";
    // Inside the region's band only.
    EXPECT_EQ(BlackPixels(page, QRect(192, 672, 95, 47)), 95 * 47);
    EXPECT_EQ(BlackPixels(page, QRect(192, 721, 95, 40)), 0);
    EXPECT_EQ(BlackPixels(page, QRect(116, 690, 60, 30)), 0);
}
