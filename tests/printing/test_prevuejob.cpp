// The preview window at the end of a preview job from print preparation: finished and stopped
// previews show their pages, a print shows none.
#include "printfixture.h"

#include <QAbstractButton>
#include <QScrollArea>

namespace {

using PreviewJob = PrintFixture;

// Runs whole preview and print jobs through the preparation dialog and checks what reaches the
// preview window. RunPrep works the dialog, DuringJob sees the status texts while a job runs, and
// PreviewScript gets the preview window. Scripts copy what they see into locals or fixture fields,
// which are checked after RunPrep returns.
TEST_F(PreviewJob, ThirtyOneLabelsOnTheDefaultStockShowTwoPagesAtHundredPercent)
{
    AddLabel("One");
    QSize image;
    bool nextShown = false;
    QString afterLast;
    PreviewScript = [&](QDialog& D) {
        image = D.findChild<QWidget*>(QStringLiteral("PreviewImage"))->size();
        auto* next = D.findChild<QAbstractButton*>(QStringLiteral("sbLastPAge"));
        nextShown = next && next->isVisible();
        if (next)
            next->click();
        afterLast = D.windowTitle();
    };
    RunPrep([&](QDialog& D) {
        SetCount(D, 31);
        Press(D, "Previewbutton");
    });
    EXPECT_TRUE(ClosedItself) << "the finished job's status dialog closed itself";
    EXPECT_EQ(PreviewCaptions, std::vector<QString>({ "Preview Page 1 of 2 ( 100% )" }));
    EXPECT_TRUE(nextShown);
    EXPECT_EQ(afterLast, "Preview Page 2 of 2 ( 100% )");
    // Letter at 100 % of 96 dpi, whatever the printer's resolution, with its margin.
    EXPECT_EQ(image, QSize(816 + 40, 1056 + 40));
    // A preview may still open a job on the printer, so the test counts pages, not jobs.
    for (const auto& job : Fake->Jobs)
        EXPECT_EQ(job->PageCount(), 0) << "a preview sends nothing to the printer";
}

TEST_F(PreviewJob, StoppedPreviewShowsThePagesMadeSoFarAndPrintShowsNone)
{
    AddLabel("One");
    // Returns false until the status names page 3, then cancels the job. At 30 labels a sheet, 200
    // labels would need seven pages, so the stop comes well before the end.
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
    EXPECT_EQ(FinalStatus, "\nPreview Stopped at page 3!");
    EXPECT_EQ(PreviewCaptions, std::vector<QString>({ "Preview Page 1 of 3 ( 100% )" }));

    DuringJob = nullptr;
    // Without this the caption of the first preview would still be in the list and the last check
    // would fail.
    PreviewCaptions.clear();
    RunPrep([&](QDialog& D) { Press(D, "PrintNow"); });
    ASSERT_FALSE(Fake->Jobs.empty());
    EXPECT_EQ(Fake->Jobs.back()->PageCount(), 1);
    EXPECT_TRUE(PreviewCaptions.empty());
}

} // namespace
