// Tests of the preview window, driven live through the modal seam by control name, over page
// streams of text labels laid out on the default sheet.
#include "printing/Prevue.h"

#include "sheetjob.h"

#include "platform/application.h"
#include "platform/filepreview.h"
#include "platform/painterreport.h"
#include "support/designglobals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Drives the preview window from inside the application's modal handler: Preview records a job,
// installs a handler and calls ShowPreviewForm, so a test's script works on the open dialog before
// that call returns. Scripts find controls by object name and read page, page count and zoom from
// the window title. The pixel tests at the end open no window. They give TFilePreview a recorded
// job, call Start, set the zoom, and compare its paper with a page TImageReport drew from the same
// number of labels.
class PreviewWindow : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;

    // Shows the window over a job of Labels labels and runs Script on it while it is open.
    void Preview(int Labels, int InitialZoom, const std::function<void(QDialog&)>& Script)
    {
        auto stream = Job.Record(Labels);
        bool ran = false;
        // The handler holds ran and Script by reference, so it is valid only while this call is on
        // the stack. Every Preview call installs its own before it opens the window.
        Application->SetModalHandler([&](QDialog& D) {
            // A child widget's isVisible() is true only while its window is shown, and sizes
            // settle only once pending events are handled. Scripts rely on both.
            D.show();
            QApplication::processEvents();
            Script(D);
            ran = true;
            return mrOk;
        });
        EXPECT_TRUE(ShowPreviewForm(stream, InitialZoom));
        // Checks inside a script count only if the script ran. Without this, a window that never
        // reached the handler would pass them all unnoticed.
        EXPECT_TRUE(ran);
    }

    static QAbstractButton* Button(QDialog& D, const char* Name)
    {
        auto* b = D.findChild<QAbstractButton*>(Name);
        EXPECT_NE(b, nullptr) << Name;
        return b;
    }

    static void Click(QDialog& D, const char* Name)
    {
        // A missing button has already been reported by Button, so the click is skipped and the
        // rest of the script still runs.
        if (QAbstractButton* b = Button(D, Name))
            QTest::mouseClick(b, Qt::LeftButton);
    }

    static QString Caption(QDialog& D) { return D.windowTitle(); }

    TSheetJob Job;
};

TEST_F(PreviewWindow, OnePageShowsNoPageButtonsButKeepsTheZoomButtons)
{
    // A sheet holds 30 labels, 3 across and 10 down, so this is the largest job that still fits on
    // one page.
    Preview(30, 100, [](QDialog& D) {
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 100% )");
        for (const char* name : { "sbFirstPage", "sbPrevPage", "sbNextPage", "sbLastPAge" })
            EXPECT_FALSE(Button(D, name)->isVisible()) << name;
        for (const char* name :
            { "sbZoomIn", "sbZoomOut", "sbZoomPageWidth", "sbZoomPage", "zbZoom100" })
            EXPECT_TRUE(Button(D, name)->isVisible()) << name;
        EXPECT_TRUE(Button(D, "CloseButton")->isVisible());
    });
}

TEST_F(PreviewWindow, PageButtonsMoveThroughThreePagesAndStopAtTheEnds)
{
    // At 30 labels a sheet, 61 labels take 30 + 30 + 1: three pages, the last with a single label.
    Preview(61, 100, [](QDialog& D) {
        struct TStep {
            const char* Button;
            const char* Caption;
        };
        // The steps build on each other: each caption is the state after all clicks so far, so
        // rows can't be reordered or removed alone. The first row clicks nothing and checks the
        // page shown on opening. The second and fourth click past an end and expect the page to
        // stay.
        const TStep steps[] = {
            { nullptr, "Preview Page 1 of 3 ( 100% )" },
            { "sbPrevPage", "Preview Page 1 of 3 ( 100% )" },
            { "sbLastPAge", "Preview Page 3 of 3 ( 100% )" },
            { "sbNextPage", "Preview Page 3 of 3 ( 100% )" },
            { "sbPrevPage", "Preview Page 2 of 3 ( 100% )" },
            { "sbNextPage", "Preview Page 3 of 3 ( 100% )" },
            { "sbFirstPage", "Preview Page 1 of 3 ( 100% )" },
            { "sbNextPage", "Preview Page 2 of 3 ( 100% )" },
        };
        for (const TStep& s : steps) {
            if (s.Button)
                Click(D, s.Button);
            EXPECT_EQ(Caption(D), s.Caption) << (s.Button ? s.Button : "opened");
        }
    });
}

TEST_F(PreviewWindow, ZoomButtonsStepByTenWithinTenAndTwoHundredPercent)
{
    Preview(30, 100, [](QDialog& D) {
        Click(D, "sbZoomIn");
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 110% )");
        // The first click gave 110, so nine more reach 110 + 90 = 200, exactly the upper limit.
        // The click after that must change nothing.
        for (int i = 0; i < 9; ++i)
            Click(D, "sbZoomIn");
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 200% )");
        Click(D, "sbZoomIn");
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 200% )");
        // The image follows the zoom: Letter at 200 % of 96 dpi plus a margin of 41 a side.
        EXPECT_EQ(D.findChild<QWidget*>("PreviewImage")->size(), QSize(1714, 2194));

        Click(D, "zbZoom100");
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 100% )");
        // From 100, nine steps of 10 end at the lower limit of 10.
        for (int i = 0; i < 9; ++i)
            Click(D, "sbZoomOut");
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 10% )");
        Click(D, "sbZoomOut");
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 10% )");
    });
}

TEST_F(PreviewWindow, LeftClickOnThePageZoomsInAnyOtherButtonZoomsOut)
{
    Preview(30, 100, [](QDialog& D) {
        // The pointer is used again after every zoom, so zooming has to resize this widget, not
        // replace it.
        QWidget* page = D.findChild<QWidget*>("PreviewImage");
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page, Qt::RightButton, {}, QPoint(100, 100));
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 90% )");
        QTest::mouseClick(page, Qt::MiddleButton, {}, QPoint(100, 100));
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 80% )");
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_EQ(Caption(D), "Preview Page 1 of 1 ( 90% )");
        // The grey around a small page is the scroll box: it zooms too.
        Click(D, "sbZoomPage");
        // The percentage of a fitted page depends on the size of the window, so the test only
        // compares the caption before and after the click and names no number.
        const QString whole = Caption(D);
        auto* box = D.findChild<QScrollArea*>("ScrollBox1");
        // Mouse events in a scroll area arrive at its viewport, so the click goes there and not to
        // the scroll area itself.
        QTest::mouseClick(box->viewport(), Qt::RightButton, {}, QPoint(2, 2));
        EXPECT_NE(Caption(D), whole);
        // Qt reports BitmapCursor for a cursor made from a picture, so this tells a custom cursor
        // from the standard shapes but not which picture it shows.
        EXPECT_EQ(box->viewport()->cursor().shape(), Qt::BitmapCursor) << "magnifier";
        EXPECT_EQ(page->cursor().shape(), Qt::BitmapCursor);
    });
}

TEST_F(PreviewWindow, FitsShowTheWholePageOrItsWidthAndStartAsAsked)
{
    auto fitted = [](QDialog& D, bool WholePage) {
        // The scroll box lays its bars out when the event loop runs.
        QApplication::processEvents();
        auto* box = D.findChild<QScrollArea*>("ScrollBox1");
        QWidget* page = D.findChild<QWidget*>("PreviewImage");
        // The contents rectangle is the room inside the frame, including what scroll bars would
        // take up. The viewport shrinks when a bar appears, so it would be the wrong measure for a
        // page that must fit without bars.
        const QSize client = box->contentsRect().size();
        if (WholePage) {
            EXPECT_LE(page->width(), client.width());
            EXPECT_LE(page->height(), client.height());
            EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        } else {
            EXPECT_LE(page->width(), box->viewport()->width());
            // Together with the check above this allows at most 3 pixels of unused width: in a
            // viewport of 600, page widths from 597 to 600 pass.
            EXPECT_GE(page->width(), box->viewport()->width() - 3);
            EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
        }
    };
    // The fit constants go in where a percentage otherwise does. Going from page to width and back
    // shows that each fit is worked out anew and leaves no scroll bar behind from the other.
    Preview(30, PreviewZoomPage, [&](QDialog& D) {
        fitted(D, true);
        Click(D, "sbZoomPageWidth");
        fitted(D, false);
        Click(D, "sbZoomPage");
        fitted(D, true);
    });
    Preview(30, PreviewZoomPageWidth, [&](QDialog& D) { fitted(D, false); });
}

TEST_F(PreviewWindow, UpAndDownScrollByOneIncrementWithinTheRange)
{
    // At 200 % the page is much taller than the box, which gives the vertical bar a range to move
    // in.
    Preview(30, 200, [](QDialog& D) {
        QScrollBar* v = D.findChild<QScrollArea*>("ScrollBox1")->verticalScrollBar();
        // Two steps down must stay clear of the end of the range, or the exact values below would
        // be cut off at the maximum.
        ASSERT_GT(v->maximum(), 3 * v->singleStep());
        v->setValue(0);
        QTest::keyClick(&D, Qt::Key_Up);
        EXPECT_EQ(v->value(), 0);
        // Qt's buttons use the arrow keys themselves to move the focus, so the window has to take
        // the key before the focused button does.
        QTest::keyClick(Button(D, "CloseButton"), Qt::Key_Down);
        EXPECT_EQ(v->value(), v->singleStep()) << "also with the focus on a button";
        QTest::keyClick(&D, Qt::Key_Down);
        EXPECT_EQ(v->value(), 2 * v->singleStep());
        QTest::keyClick(&D, Qt::Key_Up);
        EXPECT_EQ(v->value(), v->singleStep());
        v->setValue(v->maximum());
        QTest::keyClick(&D, Qt::Key_Down);
        EXPECT_EQ(v->value(), v->maximum());
    });
}

TEST_F(PreviewWindow, OkClosesHelpOpensTopic1074AndEveryControlHasItsText)
{
    std::vector<int> topics;
    // Only the second argument, the context number, is recorded. The vector is compared as a
    // whole, so a second help call from one click would fail too.
    Application->SetHelpHandler([&](int, int Context) { topics.push_back(Context); });
    bool closed = false;
    Preview(30, 100, [&](QDialog& D) {
        Click(D, "Helpbutton");
        EXPECT_EQ(topics, std::vector<int> { 1074 });
        // The texts are compared exactly, down to the final period, which some have and others
        // lack.
        const std::pair<const char*, const char*> texts[] = {
            { "CloseButton", "Click here to close and return to the previous screen" },
            { "Helpbutton", "Click to bring up Windows Help for the program" },
            { "sbFirstPage", "Click here to see the first page" },
            { "sbLastPAge", "Click here to see the last page" },
            { "sbNextPage", "Click here to see the next page." },
            { "sbPrevPage", "Click here to see the previous page." },
            { "sbZoomIn", "Click here to Zoom in." },
            { "sbZoomOut", "Click here to Zoom out." },
            { "sbZoomPage", "Click here to see the full page." },
            { "sbZoomPageWidth", "Click here to make the width of the page fit into the preview." },
            { "zbZoom100", "Click here to make the preview 100% of actual size" },
        };
        for (const auto& [name, text] : texts)
            EXPECT_EQ(Button(D, name)->whatsThis(), text) << name;
        EXPECT_TRUE(D.findChild<QWidget*>("ScrollBox1")->whatsThis().isEmpty());

        // The signal is sent during the click, so it must be connected first. The handler returns
        // mrOk in any case, so only this and D.result() show that the button itself accepted the
        // dialog.
        QObject::connect(&D, &QDialog::accepted, [&] { closed = true; });
        Click(D, "CloseButton");
        EXPECT_TRUE(closed);
        EXPECT_EQ(D.result(), QDialog::Accepted);
    });
}

TEST(PreviewEntry, AMissingStreamShowsNothing)
{
    bool shown = false;
    Application->SetModalHandler([&](QDialog&) {
        shown = true;
        return mrOk;
    });
    EXPECT_FALSE(ShowPreviewForm(nullptr, 100));
    EXPECT_FALSE(shown);
    // The handler refers to the local variable shown, so it is removed before that variable goes
    // out of scope.
    Application->SetModalHandler(nullptr);
}

// The preview of a label sheet is the image back end's page, pixel for pixel, when both work
// at the same resolution: zero tolerance, as both draw through the one QPainter path.
TEST(PreviewPixels, SheetOfTextLabelsEqualsTheImageBackEnd)
{
    TSheetJob job;
    for (int zoom : { 100, 200 }) {
        // The direct page is drawn at the resolution the preview has at this zoom: 96 dpi at 100
        // %, 192 dpi at 200 %. The job below is recorded for the same device, so both lay out
        // alike.
        const TDeviceMetrics device = LetterDevice(96 * zoom / 100, 12);
        TImageReport direct(device);
        job.Run(direct, 31);
        ASSERT_EQ(direct.Pages().size(), 2u);

        TFilePreview preview(96);
        preview.SetStream(job.Record(31, device));
        preview.Start();
        preview.SetZoomFactor(zoom);
        for (int page = 1; page <= 2; ++page) {
            preview.PrintPage(page);
            // The preview's image has a margin around the paper. Cutting out PageRect leaves an
            // image of the same size as the direct page.
            const QImage paper = preview.Image().copy(preview.PageRect());
            // The preview counts pages from 1, the image back end's list from 0.
            const QImage& expected = direct.Pages()[size_t(page - 1)];
            ASSERT_EQ(paper.size(), expected.size());
            // QImage's == is false for images of different formats, whatever their pixels, so the
            // paper is converted first.
            EXPECT_EQ(paper.convertToFormat(QImage::Format_RGB32), expected)
                << zoom << " % page " << page;
        }
        // Page 2 holds the 31st label only: ink at its place, none where the second would be.
        preview.PrintPage(2);
        const QImage& img = preview.Image();
        const QRect r = preview.PageRect();
        // Counts dark pixels in a rectangle given in inches from the paper's top left corner. Grey
        // values of 128 and above don't count, so faint smoothed edges are ignored. At 96 dpi a
        // left edge of 0.188 becomes int(18.048) = 18.
        auto ink = [&](double X, double Y, double W, double H) {
            const double dpi = preview.Dpi();
            int n = 0;
            for (int y = int(Y * dpi); y < int((Y + H) * dpi); ++y)
                for (int x = int(X * dpi); x < int((X + W) * dpi); ++x)
                    n += qGray(img.pixel(r.left() + x, r.top() + y)) < 128;
            return n;
        };
        EXPECT_GT(ink(0.188, 0.5, 2.65, 1.0), 50) << zoom;
        // Columns are 2.75 inches apart and the measured width is 2.65, so this rectangle starts
        // at 2.938 and shares no ink with the first label.
        EXPECT_EQ(ink(0.188 + 2.75, 0.5, 2.65, 1.0), 0) << zoom;
    }
}

// A job laid out for a printer is shown at screen resolution: its paper cannot equal a page
// drawn at another resolution pixel for pixel (glyphs are rasterised at another size), so the
// check is where things land: every label's ink box in the preview lies within 1 pixel of the
// box on the image back end's printer-resolution page reduced to the preview's size.
TEST(PreviewPixels, PrinterResolutionJobLandsWhereThePaperHasIt)
{
    TSheetJob job;
    const TDeviceMetrics printer = LetterDevice(300, 40);
    TImageReport direct(printer);
    job.Run(direct, 30);
    ASSERT_EQ(direct.Pages().size(), 1u);
    for (int zoom : { 100, 200 }) {
        TFilePreview preview(96);
        preview.SetStream(job.Record(30, printer));
        preview.Start();
        preview.SetZoomFactor(zoom);
        const QImage paper = preview.Image().copy(preview.PageRect());
        // Both images must have the same size for their pixel coordinates to be comparable. Letter
        // at 300 dpi, 2550 by 3300, comes down to 816 by 1056 at 100 %.
        const QImage reduced = direct.Pages()[0].scaled(
            paper.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double dpi = preview.Dpi();
        for (int i = 0; i < 30; ++i) {
            const int col = i % 3, row = i / 3;
            // Labels run across, then down. Label 4 is column 1, row 1: at 96 dpi its cell starts
            // at x = int(2.938 * 96) = 282 and y = int(1.5 * 96) = 144, and is 254 by 96 pixels.
            const QRect cell(
                int((0.188 + col * 2.75) * dpi), int((0.5 + row) * dpi), int(2.65 * dpi), int(dpi));
            // Joins the dark pixels of the cell into the smallest rectangle around them. It starts
            // from a null QRect, which adds nothing to a union, and stays null if the cell has no
            // ink.
            auto inkBox = [&](const QImage& Img) {
                QRect box;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x)
                        if (qGray(Img.pixel(x, y)) < 128)
                            box |= QRect(x, y, 1, 1);
                return box;
            };
            const QRect shown = inkBox(paper), printed = inkBox(reduced);
            // Two empty boxes would agree with each other, so the printed one must have ink. A
            // preview without ink then fails below, as its null box lies at 0 while the first cell
            // starts at x = 18.
            ASSERT_FALSE(printed.isEmpty()) << i;
            EXPECT_LE(std::abs(shown.left() - printed.left()), 1) << zoom << " % label " << i;
            EXPECT_LE(std::abs(shown.top() - printed.top()), 1) << zoom << " % label " << i;
            EXPECT_LE(std::abs(shown.right() - printed.right()), 1) << zoom << " % label " << i;
            EXPECT_LE(std::abs(shown.bottom() - printed.bottom()), 1) << zoom << " % label " << i;
        }
    }
}

} // namespace
