// Tests of the preview component: zoom limits and fits, paging, drawing on demand into one
// image, and the page drawn exactly as the image back end draws it.
#include "platform/filepreview.h"

#include "platform/painterreport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the preview by feeding it a recorded report and reading back state and pixels. One
// drawing routine serves both routes: a recorder turns it into the page stream the preview
// replays, and the image report draws it directly for the pixel comparison. The fixture sets the
// stream, hooks up two counters and only then starts the preview, so the page change made by
// starting is counted. Rendering happens when the image is asked for, so tests change zoom or page
// first and fetch the image afterwards.
TDeviceMetrics Letter(int Dpi, int Waste = 0)
{
    TDeviceMetrics m;
    m.XDPI = m.YDPI = Dpi;
    m.LeftWaste = m.TopWaste = Waste;
    // Multiplying before halving keeps the half inch of 8.5 in integer arithmetic: 96 * 17 / 2 =
    // 816, while 17 / 2 alone would give 8.
    m.PageWidth = Dpi * 17 / 2;
    m.PageHeight = Dpi * 11;
    return m;
}

// Page n carries n small squares in a row, a text and a frame reaching beyond the paper.
void DrawPages(TBaseReport& R, int Pages)
{
    // Pages is captured by value because the handler runs in Execute, after this function has
    // returned.
    R.OnPrint = [Pages](TBaseReport& P) {
        for (int n = 1; n <= Pages; ++n) {
            if (n > 1)
                P.NewPage();
            P.SetPen(clBlack, psSolid, 1, pmCopy);
            P.SetBrush(clRed, bsSolid, nullptr);
            // Square i starts at 1 + 0.5 i inches, so page 2 has squares at 1 and 1.5 and nothing
            // at 2. The pixel comparison relies on these positions to tell the pages apart.
            for (int i = 0; i < n; ++i)
                P.Rectangle(1 + i * 0.5, 1, 1.25 + i * 0.5, 1.25);
            P.SetBrush(clBlue, bsClear, nullptr);
            P.Ellipse(2, 3, 4, 4);
            P.SetFont("Arial", 14);
            P.SetBold(true);
            P.TextRect(P.CreateRect(0.5, 5, 6, 6), 0.5, 5, "Preview page " + std::to_string(n));
            P.SetFontRotation(90);
            P.TextRect(P.CreateRect(6, 6, 7, 9), 6.2, 8.8, "Turned");
            P.SetFontRotation(0);
            P.SetBrush(clLime, bsSolid, nullptr);
            // On paper of 8.5 x 11 inches this band overruns the left, right and bottom edges,
            // which gives the clipping test something to cut off.
            P.Rectangle(-0.5, 10.5, 9, 11.5);
        }
    };
}

std::shared_ptr<TPageStream> Recorded(int Pages, const TDeviceMetrics& M)
{
    TPageRecorder rec(M);
    DrawPages(rec, Pages);
    rec.Execute();
    // Shared ownership lets the recorded pages outlive the local recorder.
    return rec.SharedStream();
}

struct TPreviewFixture : ::testing::Test {
    void Open(int Pages, int ScreenDpi = 96)
    {
        Preview = std::make_unique<TFilePreview>(ScreenDpi);
        Preview->SetStream(Recorded(Pages, Letter(96)));
        Preview->OnPageChange = [this](TFilePreview&) { ++PageChanges; };
        Preview->OnZoomChange = [this](TFilePreview&) { ++ZoomChanges; };
        Preview->Start();
    }
    std::unique_ptr<TFilePreview> Preview;
    int PageChanges = 0;
    int ZoomChanges = 0;
};

using FilePreview = TPreviewFixture;

TEST_F(FilePreview, ZoomStaysWithinTenAndTwoHundredPercent)
{
    struct TRow {
        const char* Case;
        double From;
        // To is read only when Step is 0; the stepping rows leave it at 0.
        int Step; // +1 zoom in, -1 zoom out, 0 set To
        double To;
        double Expected;
    };
    const TRow rows[] = {
        { "in from 100", 100, +1, 0, 110 },
        { "out from 100", 100, -1, 0, 90 },
        { "in from 200 stays", 200, +1, 0, 200 },
        { "out from 10 stays", 10, -1, 0, 10 },
        { "in from 195 stops at 200", 195, +1, 0, 200 },
        { "out from 15 stops at 10", 15, -1, 0, 10 },
        { "set above the top", 100, 0, 250, 200 },
        { "set below the bottom", 100, 0, 3, 10 },
    };
    Open(1);
    for (const TRow& r : rows) {
        Preview->SetZoomFactor(r.From);
        // Read after the starting zoom is set, so that change is not counted. Only the step under
        // test enters the difference.
        const int before = ZoomChanges;
        if (r.Step > 0)
            Preview->ZoomIn();
        else if (r.Step < 0)
            Preview->ZoomOut();
        else
            Preview->SetZoomFactor(r.To);
        EXPECT_DOUBLE_EQ(Preview->ZoomFactor(), r.Expected) << r.Case;
        // A step cut short by a limit still reports one change, as 195 to 200 does; a step from
        // the limit itself reports none.
        EXPECT_EQ(ZoomChanges - before, r.Expected != r.From ? 1 : 0) << r.Case;
    }
}

TEST_F(FilePreview, PagesMoveByOneAndAPageBeyondTheLastShowsTheLast)
{
    Open(3);
    EXPECT_EQ(Preview->CurrentPage(), 1);
    EXPECT_EQ(Preview->Pages(), 3);
    EXPECT_EQ(PageChanges, 1) << "Start shows the first page";
    Preview->PrevPage();
    EXPECT_EQ(Preview->CurrentPage(), 1);
    EXPECT_EQ(PageChanges, 1);
    Preview->PrintPage(Preview->LastPage);
    EXPECT_EQ(Preview->CurrentPage(), 3);
    Preview->NextPage();
    EXPECT_EQ(Preview->CurrentPage(), 3);
    EXPECT_EQ(PageChanges, 2) << "next on the last page changes nothing";
    Preview->PrevPage();
    EXPECT_EQ(Preview->CurrentPage(), 2);
    Preview->PrintPage(Preview->FirstPage);
    EXPECT_EQ(Preview->CurrentPage(), 1);
    // The four changes are the start, the jump to 3, the step back to 2 and the jump to 1. The two
    // refused moves add nothing.
    EXPECT_EQ(PageChanges, 4);
}

TEST_F(FilePreview, OnlyTheShownPageIsDrawnAtTheZoomShownIntoOneImage)
{
    Open(5);
    EXPECT_EQ(Preview->RenderCount(), 0) << "nothing is drawn before the image is asked for";
    Preview->SetZoomFactor(200);
    const QImage& first = Preview->Image();
    EXPECT_EQ(Preview->RenderCount(), 1);
    // Letter at 200 % of 96 dpi: 1632 x 2112 pixels, with a margin of 2.5 % of the width.
    EXPECT_EQ(Preview->PageRect(), QRect(41, 41, 1632, 2112));
    // The margin lies on both sides: 2.5 % of 1632 is 40.8, rounded to 41, hence 82 more in each
    // direction.
    EXPECT_EQ(first.size(), QSize(1632 + 82, 2112 + 82));
    // The buffer address is kept to show later that paging redraws in place. constBits is used
    // because bits() could detach the image and so change the address.
    const uchar* bits = first.constBits();
    Preview->Image();
    EXPECT_EQ(Preview->RenderCount(), 1) << "the cached image is reused";
    for (int i = 0; i < 4; ++i) {
        Preview->NextPage();
        Preview->Image();
    }
    EXPECT_EQ(Preview->RenderCount(), 5);
    EXPECT_EQ(Preview->Image().constBits(), bits) << "same size: the one image is redrawn";
    Preview->SetZoomFactor(50);
    // At 50 % the page is 408 wide and its margin 10.2, rounded to 10 on each side.
    EXPECT_EQ(Preview->Image().size(), QSize(408 + 20, 528 + 20));
    EXPECT_EQ(Preview->RenderCount(), 6);
    Preview->Finish();
    EXPECT_TRUE(Preview->Image().isNull());
}

TEST_F(FilePreview, FitsPutTheWholePageOrItsWidthIntoTheViewport)
{
    Open(1);
    const int scrollBar = 16;
    // The shapes cover both cases of the width fit: at 700 x 1400 the page is about 900 high and
    // needs no scroll bar, while the other two overflow in height. The zooms needed stay between
    // 10 and 200 %, so the limits do not disturb the fit.
    for (QSize client : { QSize(500, 400), QSize(700, 1400), QSize(1200, 900) }) {
        Preview->SetViewport(client.width(), client.height(), scrollBar);
        Preview->SetZoomFactor(Preview->ZoomPageFactor());
        QSize whole = Preview->Image().size();
        EXPECT_LE(whole.width(), client.width());
        EXPECT_LE(whole.height(), client.height());
        // Page and margins are rounded to whole pixels, so the fit may fall up to two pixels short
        // in the direction that limits it.
        EXPECT_TRUE(whole.width() >= client.width() - 2 || whole.height() >= client.height() - 2)
            << "fills one direction: " << whole.width() << " x " << whole.height();

        Preview->SetZoomFactor(Preview->ZoomPageWidthFactor());
        QSize wide = Preview->Image().size();
        // The scroll bar takes its 16 pixels only when the fitted page is taller than the
        // viewport: 1200 x 900 leaves 1184, 700 x 1400 the full 700.
        const int room
            = wide.height() > client.height() ? client.width() - scrollBar : client.width();
        EXPECT_LE(wide.width(), room);
        EXPECT_GE(wide.width(), room - 2);
    }
}

TEST_F(FilePreview, PaperIsWhiteAndOutlinedOnGreyAndDrawingStopsAtTheEdge)
{
    Open(1);
    Preview->SetZoomFactor(100);
    Preview->ShadowDepth = 4;
    // ShadowDepth is a plain field, so the redraw is requested explicitly after setting it.
    Preview->RedrawPage();
    const QImage& img = Preview->Image();
    const QRect r = Preview->PageRect();
    const QRgb grey = qRgb(0x80, 0x80, 0x80), white = qRgb(255, 255, 255);
    EXPECT_EQ(img.pixel(2, 2), grey);
    // QRect's right() is the last column inside, so left() - 1 and right() + 1 are the first
    // columns off the paper, where the outline runs.
    EXPECT_EQ(img.pixel(r.left() - 1, r.top() + 50), qRgb(0, 0, 0)) << "outline";
    EXPECT_EQ(img.pixel(r.left(), r.top()), white);
    EXPECT_EQ(img.pixel(r.right(), r.top() + 50), white);
    EXPECT_EQ(img.pixel(r.right() + 2, r.top() + 2), grey) << "above the shadow";
    EXPECT_EQ(img.pixel(r.right() + 2, r.top() + 50), qRgb(0x40, 0x40, 0x40)) << "shadow";
    // The green band runs from -0.5 to 9 inches across, over both edges of the paper.
    const int y = r.top() + 96 * 11 - 20;
    EXPECT_EQ(img.pixel(r.left() + 5, y), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(r.right(), y), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(r.left() - 5, y), grey);
    EXPECT_EQ(img.pixel(r.left() - 1, y), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(r.right() + 1, y), qRgb(0, 0, 0));
}

// The paper in the preview image and the image back end's page must be the same pixels when
// the preview's resolution (screen dpi x zoom) is the device's: both draw through the one
// QPainter path onto an RGB32 image with the same transform, so the tolerance is zero; any
// difference means the replay lost, moved or scaled something.
TEST(FilePreviewPixels, PageEqualsTheImageBackEndAtTheSameResolution)
{
    struct TRow {
        const char* Case;
        int ScreenDpi;
        double Zoom;
        int Waste;
    };
    const TRow rows[] = {
        { "100 % on a 96 dpi screen", 96, 100, 0 },
        { "200 %, unprintable corner", 96, 200, 25 },
        { "50 %", 96, 50, 0 },
        { "150 % on a 120 dpi screen", 120, 150, 10 },
    };
    for (const TRow& r : rows) {
        // The device resolution that matches the preview: 120 dpi at 150 % gives 180. Each row
        // yields a whole number, so the cast drops nothing.
        const int dpi = int(r.ScreenDpi * r.Zoom / 100);
        TImageReport direct(Letter(dpi, r.Waste));
        DrawPages(direct, 2);
        direct.Execute();
        ASSERT_EQ(direct.Pages().size(), 2u);

        TFilePreview preview(r.ScreenDpi);
        preview.SetStream(Recorded(2, Letter(dpi, r.Waste)));
        preview.Start();
        preview.SetZoomFactor(r.Zoom);
        preview.NextPage();
        // Cropping to the page rectangle removes margin, outline and shadow, which the direct page
        // does not have.
        const QImage paper = preview.Image().copy(preview.PageRect());
        const QImage& page = direct.Pages()[1];
        // Has to stop the test on a mismatch, since the loops below index both images with the
        // bounds of one.
        ASSERT_EQ(paper.size(), page.size()) << r.Case;
        int differing = 0;
        for (int y = 0; y < page.height(); ++y) {
            auto* a = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
            auto* b = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            // The top byte of an RGB32 pixel carries no colour, so it is masked out before
            // comparing.
            for (int x = 0; x < page.width(); ++x)
                differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
        }
        EXPECT_EQ(differing, 0) << r.Case;
        // Not a blank page: the two squares of page 2 are there.
        EXPECT_EQ(paper.pixel(qRound(1.1 * dpi), qRound(1.1 * dpi)), qRgb(255, 0, 0)) << r.Case;
        EXPECT_EQ(paper.pixel(qRound(1.6 * dpi), qRound(1.1 * dpi)), qRgb(255, 0, 0)) << r.Case;
        // A third square would cover 2.1 inches, so its absence shows that page 2 was compared and
        // not a later one.
        EXPECT_NE(paper.pixel(qRound(2.1 * dpi), qRound(1.1 * dpi)), qRgb(255, 0, 0)) << r.Case;
    }
}

} // namespace
