// Print preparation and the label loop through the real dialogs, on the page recorder: pages,
// positions, gutters, nudges, cancel and stop, the sheet map, printer choice.
#include "printfixture.h"

#include "printing/Sheetmap.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace {

using Origin = std::pair<double, double>;

// Widened as the loop widens the 32-bit layout values.
double W(float v) { return static_cast<double>(v); }

// Positions run along a row before going down, so with 3 across and 10 down the index is row * 3 +
// column: index 4 is row 1, column 1, and index 29 is row 9, column 2. Those two indexes would
// name other places if the loop filled columns first.
TEST_F(PrintFixture, DefaultLayoutThirtyLabelsFillOnePageInRowOrder)
{
    AddLabel("One");
    QString perPage;
    RunPrep([&](QDialog& D) {
        perPage = Child<QLabel>(D, "LabelsPerPageCaption")->text();
        EXPECT_EQ(Child<QSpinBox>(D, "sNumberOfLabelsToPrint")->value(), 30);
        EXPECT_EQ(Child<QComboBox>(D, "PrinterCombo")->currentText(), "Fake Printer");
        Press(D, "PrintNow");
    });
    EXPECT_EQ(perPage, "(30 labels per page)");
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    const auto pages = Origins(Job());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 30u);
    // Origin compares both doubles exactly, so the expected values must be the 32-bit constants
    // widened by W. A plain 0.188 is a different double from 0.188f and would not match.
    EXPECT_EQ(pages[0][0], Origin(W(0.188f), W(0.5f)));
    // Column 1, row 1.
    EXPECT_DOUBLE_EQ(pages[0][4].first, W(0.188f) + W(2.765f));
    EXPECT_DOUBLE_EQ(pages[0][4].second, W(0.5f) + W(1.01f));
    EXPECT_DOUBLE_EQ(pages[0][29].second, W(0.5f) + 9 * W(1.01f));
    EXPECT_EQ(StatusCaption, "Print Status ");
    EXPECT_EQ(ButtonDuringJob, "Cancel");
    EXPECT_EQ(FinalStatus, "\nLabel Print Completed!");
    // Progress counts pages, not labels: 30 labels on one sheet end at 1 of 1, and 31 labels end
    // at 2 of 2.
    EXPECT_EQ(Progress, 1);
    EXPECT_EQ(ProgressMax, 1);
    // A completed print leaves the status dialog open with its final message, while a completed
    // preview closes it.
    EXPECT_FALSE(ClosedItself);
}

TEST_F(PrintFixture, ThirtyOneLabelsStartASecondPageAtTheFirstPosition)
{
    AddLabel("One");
    RunPrep([&](QDialog& D) {
        SetCount(D, 31);
        Press(D, "PrintNow");
    });
    const auto pages = Origins(Job());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 30u);
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(pages[1][0], Origin(W(0.188f), W(0.5f)));
    EXPECT_EQ(Progress, 2);
    EXPECT_EQ(ProgressMax, 2);
}

TEST_F(PrintFixture, UnselectedPositionsAreSkippedAndNotCounted)
{
    AddLabel("One");
    // Only the first column: 10 labels go down it on one page.
    RunPrep([&](QDialog& D) {
        Press(D, "Selectnone");
        // Clicks are in map pixels. Position 0 covers x 13 to 63 and y 19 to 38, and the next row
        // starts 19 pixels lower, so (30, 25 + 19 * r) falls in column 0 of row r. After
        // Selectnone each click selects one position.
        for (int r = 0; r < 10; ++r)
            ClickMap(D, 30, 25 + 19 * r);
        SetCount(D, 10);
        Press(D, "PrintNow");
    });
    auto pages = Origins(Job(0));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 10u);
    // The comparison is exact, so the pitch is widened before it is multiplied by the row.
    // Multiplying in 32 bits would round differently for some rows.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(pages[0][r], Origin(W(0.188f), r * W(1.01f) + W(0.5f))) << r;

    // Only position (0, 0): ten pages of one label each.
    RunPrep([&](QDialog& D) {
        Press(D, "Selectnone");
        ClickMap(D, 30, 25);
        SetCount(D, 10);
        Press(D, "PrintNow");
    });
    // The fake printer keeps the jobs of both preparations, so the second run is Job(1).
    pages = Origins(Job(1));
    ASSERT_EQ(pages.size(), 10u);
    for (const auto& page : pages) {
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(page[0], Origin(W(0.188f), W(0.5f)));
    }
    EXPECT_EQ(ProgressMax, 10);
}

// Both buttons refuse an empty selection with the same message, hence two messages and no job.
// Without the refusal no label could ever be placed, whatever the count.
TEST_F(PrintFixture, NothingSelectedPrintsNothing)
{
    AddLabel("One");
    RunPrep([&](QDialog& D) {
        Press(D, "Selectnone");
        Press(D, "PrintNow");
        Press(D, "Previewbutton");
    });
    EXPECT_TRUE(Fake->Jobs.empty());
    EXPECT_EQ(Messages,
        std::vector<AnsiString>(
            { "Need at least one label selected", "Need at least one label selected" }));
}

// One row of labels per case. FirstShifted is the zero-based column from which the gutter is
// added; with three across it is 1, so the middle column moves as well.
struct TGutterCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
    // only characters GoogleTest accepts there.
    const char* Name;
    int Across;
    // The first column shifted right by the gutter.
    int FirstShifted;
};

class Gutters : public PrintFixture, public ::testing::WithParamInterface<TGutterCase> { };

TEST_P(Gutters, ColumnsOfTheRightHalfShiftByTheGutter)
{
    const TGutterCase& c = GetParam();
    Layout.NumberAcross = c.Across;
    Layout.HorizontalPitch = 2.0f;
    Layout.LabelWidth = 1.9f;
    Layout.HorizontalGutter = 0.125;
    AddLabel("One");
    RunPrep([&](QDialog& D) {
        SetCount(D, c.Across);
        Press(D, "PrintNow");
    });
    const auto pages = Origins(Job());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), static_cast<size_t>(c.Across));
    // Just one row is printed, so the index on the page equals the column. Four across gives
    // 0.188, 2.188, 4.313 and 6.313 in; three across gives 0.188, 2.313 and 4.313 in. The gutter
    // is added once, not once per column.
    for (int col = 0; col < c.Across; ++col) {
        const double gutter = col >= c.FirstShifted ? 0.125 : 0;
        EXPECT_DOUBLE_EQ(pages[0][col].first, col * 2.0 + W(0.188f) + gutter) << col;
    }
}

INSTANTIATE_TEST_SUITE_P(PrintFixture, Gutters,
    ::testing::Values(TGutterCase { "FourAcross", 4, 2 }, TGutterCase { "ThreeAcross", 3, 1 }),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PrintFixture, NudgesMoveTheLabelsInThirtySecondsOfAnInch)
{
    AddLabel("One");
    TopMarginNudge = 3;
    VerticalSpacing = 2;
    LeftMarginNudge = -1;
    HorizontalSpacing = 1;
    RunPrep([&](QDialog& D) { Press(D, "PrintNow"); });
    const auto pages = Origins(Job());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 30u);
    // Row 0 moves 3/32 down; every row step grows by 2/32.
    EXPECT_NEAR(pages[0][0].second, 0.5 + 3.0 / 32, 1e-7);
    // Index 27 is row 9, column 0, at 0.5 + 0.09375 + 9 * 1.0725 = 10.24625 in. The tolerance is
    // wider than for the first row because the rounding error of the 32-bit pitch is multiplied by
    // 9.
    EXPECT_NEAR(pages[0][27].second, 0.5 + 3.0 / 32 + 9 * (1.01 + 2.0 / 32), 1e-6);
    EXPECT_NEAR(pages[0][0].first, 0.188 - 1.0 / 32, 1e-7);
    EXPECT_NEAR(pages[0][2].first, 0.188 - 1.0 / 32 + 2 * (2.765 + 1.0 / 32), 1e-6);
}

TEST_F(PrintFixture, NegativeVerticalSpacingPullsTheLastRowUp)
{
    AddLabel("One");
    VerticalSpacing = -2;
    RunPrep([&](QDialog& D) { Press(D, "PrintNow"); });
    const auto pages = Origins(Job());
    ASSERT_EQ(pages.at(0).size(), 30u);
    EXPECT_DOUBLE_EQ(pages[0][0].second, W(0.5f));
    // Spacing is multiplied by the row number, so row 0 stays in place and row 9 rises by 9 * 2 /
    // 32 = 0.5625 in, to about 9.03 in.
    EXPECT_NEAR(pages[0][27].second, W(0.5f) + 9 * W(1.01f) - 9 * 2.0 / 32, 1e-9);
}

TEST_F(PrintFixture, CancelledPrintAsksAbortsTheDocumentAndSaysSo)
{
    AddLabel("One");
    // Clicks the dialog's own button while the loop is running, so the cancel arrives in the
    // middle of a job. The 300 labels would need ten pages, which leaves plenty to cut off.
    DuringJob = [](QDialog& D, const QString&) {
        Child<QPushButton>(D, "CancelButton")->click();
        return true;
    };
    RunPrep([&](QDialog& D) {
        SetCount(D, 300);
        Press(D, "PrintNow");
    });
    EXPECT_EQ(Messages, std::vector<AnsiString>({ "Cancel Label Printing?" }));
    EXPECT_EQ(FinalStatus, "\nLabel Print Canceled!");
    // Nothing reached the document after the cancel: no second page of the ten.
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_EQ(Job().PageCount(), 1);
    // Fewer than 30 labels shows that the loop stopped inside the first page and did not finish
    // the sheet first.
    EXPECT_LT(Origins(Job())[0].size(), 30u);
}

TEST_F(PrintFixture, AnsweringNoToCancelPrintsOn)
{
    AddLabel("One");
    // The question still appears, but answering no must let the loop carry on: 60 labels fill both
    // pages.
    AnswerCancel = IDNO;
    DuringJob = [](QDialog& D, const QString&) {
        Child<QPushButton>(D, "CancelButton")->click();
        return true;
    };
    RunPrep([&](QDialog& D) {
        SetCount(D, 60);
        Press(D, "PrintNow");
    });
    EXPECT_EQ(FinalStatus, "\nLabel Print Completed!");
    EXPECT_EQ(Job().PageCount(), 2);
}

TEST_F(PrintFixture, FinishedPreviewClosesItselfAndTheCountResets)
{
    AddLabel("One");
    int countAfter = 0;
    RunPrep([&](QDialog& D) {
        SetCount(D, 5);
        Press(D, "Previewbutton");
        // Read inside the callback, while the dialog still exists. The count goes from 5 back to a
        // full sheet of 30 once the preview is done.
        countAfter = Child<QSpinBox>(D, "sNumberOfLabelsToPrint")->value();
    });
    EXPECT_EQ(StatusCaption, "Preview Status");
    EXPECT_EQ(ButtonDuringJob, "Stop");
    // A preview that runs to its end writes no completion message, so the last progress text is
    // what remains.
    EXPECT_EQ(FinalStatus, "Preparing Preview Page 1\n\n");
    EXPECT_TRUE(ClosedItself);
    EXPECT_EQ(countAfter, 30);
    EXPECT_EQ(PreviewCaptions, std::vector<QString>({ "Preview Page 1 of 1 ( 100% )" }));
}

TEST_F(PrintFixture, StoppedPreviewNamesThePage)
{
    AddLabel("One");
    // Returns false without acting until the status names page 3, then clicks Stop. The 200 labels
    // need seven pages, so the stop comes well before the end.
    DuringJob = [](QDialog& D, const QString& Status) {
        if (!Status.contains(QLatin1String("Page 3")))
            return false;
        Child<QPushButton>(D, "CancelButton")->click();
        return true;
    };
    RunPrep([&](QDialog& D) {
        SetCount(D, 200);
        Press(D, "Previewbutton");
    });
    // Stopping a preview asks nothing, unlike cancelling a print.
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(FinalStatus, "\nPreview Stopped at page 3!");
    EXPECT_FALSE(ClosedItself);
    // The preview shows the pages made so far.
    EXPECT_EQ(PreviewCaptions, std::vector<QString>({ "Preview Page 1 of 3 ( 100% )" }));
}

TEST_F(PrintFixture, UserLayoutOfThreeHundredPositionsPrintsTheLastOne)
{
    Layout.NumberAcross = 10;
    Layout.NumberDown = 30;
    Layout.LabelWidth = 0.75f;
    Layout.LabelHeight = 0.3f;
    Layout.HorizontalPitch = 0.8f;
    Layout.VerticalPitch = 0.33f;
    Layout.LeftMargin = 0.25f;
    Layout.TopMargin = 0.4f;
    AddLabel("x");
    QString perPage;
    RunPrep([&](QDialog& D) {
        perPage = Child<QLabel>(D, "LabelsPerPageCaption")->text();
        EXPECT_EQ(Child<QSpinBox>(D, "sNumberOfLabelsToPrint")->value(), 300);
        Press(D, "PrintNow");
        // Position 299 can be unselected on the map: only it is printed then.
        Press(D, "Selectnone");
        // The map lists rectangles in the same row order as the loop, so 299 = 29 * 10 + 9 is row
        // 29, column 9. The click point is computed from the rectangle because this layout's
        // positions are far smaller on the map than the default ones.
        const TRect last = DetermineRectangles(TPrintSheet::FromLayout(Layout)).at(299);
        ClickMap(D, last.Left + 1, last.Top + 1);
        SetCount(D, 1);
        Press(D, "PrintNow");
    });
    EXPECT_EQ(perPage, "(300 labels per page)");
    ASSERT_EQ(Fake->Jobs.size(), 2u);
    auto pages = Origins(Job(0));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 300u);
    // Column 9 and row 29 lie at about 9 * 0.8 + 0.25 = 7.45 in and 29 * 0.33 + 0.4 = 9.97 in.
    // Both jobs must give exactly this origin, whether the sheet is full or holds this label
    // alone.
    const Origin last(9 * W(0.8f) + W(0.25f), 29 * W(0.33f) + W(0.4f));
    EXPECT_EQ(pages[0][299], last);
    pages = Origins(Job(1));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0], last);
}

TEST_F(PrintFixture, PrinterChoiceHoldsAndAVanishedPrinterIsNamed)
{
    Fake->Names = { "Alpha", "Beta" };
    Fake->Default = "Alpha";
    AddLabel("One");
    RunPrep([&](QDialog& D) {
        auto* combo = Child<QComboBox>(D, "PrinterCombo");
        EXPECT_EQ(combo->currentText(), "Alpha");
        combo->setCurrentIndex(1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit combo->activated(1);
    });
    RunPrep([&](QDialog& D) {
        EXPECT_EQ(Child<QComboBox>(D, "PrinterCombo")->currentText(), "Beta");
        // The printer disappears after the dialog has listed it, so the check has to happen when
        // printing starts.
        Fake->Names = { "Alpha" };
        Press(D, "PrintNow");
    });
    EXPECT_TRUE(Fake->Jobs.empty());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "The printer Beta is no longer available.\r\nChoose another printer.");
    // The next preparation falls back to the default.
    RunPrep([&](QDialog& D) {
        EXPECT_EQ(Child<QComboBox>(D, "PrinterCombo")->currentText(), "Alpha");
    });
}

TEST_F(PrintFixture, DesignCopyLeavesNoTemporaryFileAndKeepsTheZoom)
{
    AddLabel("One", 10, 5);
    Panel->SetZoom(1.5f);
    // A temporary folder of this test's own: parallel test runs copy their designs too.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // The variable applies to the whole process, so it is set before the preparation makes its
    // copy of the design and put back after the folder has been listed.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QStringList during;
    RunPrep([&](QDialog& D) {
        during = QDir(temp.path()).entryList(QDir::Files);
        Press(D, "PrintNow");
    });
    const QStringList after = QDir(temp.path()).entryList(QDir::Files);
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(during.isEmpty()) << during.join(' ').toStdString();
    EXPECT_TRUE(after.isEmpty()) << after.join(' ').toStdString();
    EXPECT_EQ(Panel->Zoom(), 1.5f);
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    // The copy was taken at 100 %: the label sits 10 / 96 in right of its origin.
    const auto pages = Origins(Job());
    ASSERT_FALSE(pages.at(0).empty());
    EXPECT_DOUBLE_EQ(pages[0][0].first, W(0.188f) + 10.0 / 96);
}

// ---- the sheet map

TEST(SheetMap, DefaultLayoutRectangles)
{
    TLayoutWorkingCopy layout;
    layout.Assign(DefaultLabelLayout());
    const std::vector<TRect> rects = DetermineRectangles(TPrintSheet::FromLayout(layout));
    ASSERT_EQ(rects.size(), 30u);
    // The paper starts at (10, 10) and its 163 pixels stand for 8.5 in, about 19 pixels an inch.
    // The 0.188 in margin is then 3 whole pixels and the 0.5 in margin 9, which gives 13 and 19.
    EXPECT_EQ(rects[0], TRect(13, 19, 63, 38));
    EXPECT_EQ(rects[1].Left, 66);
    EXPECT_EQ(rects[3].Top, 19 + 19);
    EXPECT_EQ(MapPaperRect(TPrintSheet::FromLayout(layout)), TRect(10, 10, 173, 221));
}

TEST(SheetMap, GutterShiftsTheRightHalfOnTheMap)
{
    TLayoutWorkingCopy layout;
    layout.Assign(DefaultLabelLayout());
    layout.HorizontalGutter = 0.25;
    const std::vector<TRect> rects = DetermineRectangles(TPrintSheet::FromLayout(layout));
    EXPECT_EQ(rects[0].Left, 13);
    // A gutter of 0.25 in is 4 whole pixels at the map's scale. Columns 1 and 2 both move by it
    // once, as on the printed page.
    EXPECT_EQ(rects[1].Left, 66 + 4);
    EXPECT_EQ(rects[2].Left, 13 + 2 * 53 + 4);
}

TEST(SheetMap, PositionAtTakesTheFirstRectangleThatHoldsThePoint)
{
    const std::vector<TRect> rects = { TRect(0, 0, 10, 10), TRect(5, 0, 15, 10) };
    // x = 7 lies in both rectangles, and the lower index wins.
    EXPECT_EQ(PositionAt(rects, 2, 7, 5), 0);
    EXPECT_EQ(PositionAt(rects, 2, 12, 5), 1);
    // The right edge is exclusive: x = 15 is already outside a rectangle that ends at 15.
    EXPECT_EQ(PositionAt(rects, 2, 15, 5), -1);
    // The second argument limits how many rectangles are tried, so with 0 even a point inside the
    // first finds nothing.
    EXPECT_EQ(PositionAt(rects, 0, 1, 1), -1);
}

TEST(SheetMap, PaperCodesAndOrientation)
{
    EXPECT_EQ(PaperCodeFor("LTR"), 1);
    // The landscape name shares its code with the portrait one, so the code alone does not tell
    // the orientation; IsLandscapePaper does.
    EXPECT_EQ(PaperCodeFor("LTRL"), 1);
    EXPECT_EQ(PaperCodeFor("A4"), 9);
    EXPECT_EQ(PaperCodeFor("A4L"), 9);
    EXPECT_EQ(PaperCodeFor("A5"), 11);
    EXPECT_EQ(PaperCodeFor("LGL"), 0);
    EXPECT_TRUE(IsLandscapePaper("LTRL"));
    EXPECT_TRUE(IsLandscapePaper("A4L"));
    EXPECT_FALSE(IsLandscapePaper("A4"));
}

TEST_F(PrintFixture, LetterLandscapeWidensTheMapFrameOnly)
{
    Layout.PageWidth = 11;
    Layout.PageHeight = 8.5f;
    Layout.PaperSize = "LTRL";
    QSize frame;
    RunPrep([&](QDialog& D) { frame = Child<QWidget>(D, "PagePanel")->size(); });
    EXPECT_EQ(frame, QSize(231, 294));
}

TEST_F(PrintFixture, ClickingAPositionTwiceLeavesItAsItWas)
{
    std::vector<QRgb> seen;
    RunPrep([&](QDialog& D) {
        auto* map = Child<QWidget>(D, "PaintBox1");
        // Samples the same pixel that is clicked, inside position 0, from a fresh grab each time.
        auto probe = [&] { seen.push_back(map->grab().toImage().pixel(30, 25)); };
        probe();
        ClickMap(D, 30, 25);
        probe();
        ClickMap(D, 30, 25);
        probe();
    });
    ASSERT_EQ(seen.size(), 3u);
    // The mask drops the alpha byte and compares the colour only: 0xFF8080 is a selected position,
    // white an unselected one.
    EXPECT_EQ(seen[0] & 0xFFFFFFu, 0xFF8080u);
    EXPECT_EQ(seen[1] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(seen[2], seen[0]);
}

// ---- the loop alone

TEST(LabelLoop, PagesNeededFollowFromTheSelection)
{
    TLabelLoopSettings s;
    s.NumberAcross = 3;
    s.NumberDown = 2;
    s.Selected = { true, false, true, false, false, false };
    s.LabelsToPrint = 5;
    // The counts come from the settings alone, so the loop needs neither panel nor report here.
    // Two of six positions are selected, and 5 labels at 2 a page round up to 3 pages.
    TLabelLoop loop(nullptr, nullptr, s);
    EXPECT_EQ(loop.SelectedCount(), 2);
    EXPECT_EQ(loop.PagesNeeded(), 3);
    // A table shorter than the sheet counts its missing positions as unselected.
    s.Selected = { true };
    EXPECT_EQ(TLabelLoop(nullptr, nullptr, s).PagesNeeded(), 5);
}

TEST(LabelLoop, NoSelectedPositionEndsAtOnce)
{
    TGMarquetelPanel* panel = nullptr;
    auto owner = std::make_unique<TComponent>(nullptr);
    // The panel is handed to the owner and not deleted here. The owner is declared before the
    // recorder and the loop, so it is destroyed after them.
    panel = new TGMarquetelPanel(owner.get());
    TLabelLoopSettings s;
    s.NumberAcross = 3;
    s.NumberDown = 10;
    s.Selected.assign(30, false);
    s.LabelsToPrint = 5;
    TPageRecorder recorder;
    TLabelLoop loop(panel, &recorder, s);
    // With five labels wanted and nowhere to put them, the loop must not keep starting pages in
    // search of a position. It finishes with none printed and the page count at 1.
    loop.Run();
    EXPECT_TRUE(loop.Finished());
    EXPECT_EQ(recorder.Stream().PageCount(), 1);
}

} // namespace
