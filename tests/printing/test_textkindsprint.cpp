// Counters and multi-line labels through print preparation and the real label loop, on the
// page recorder: numbers in row order over pages, skipped positions, restarts per run, and
// wrapped lines alike on every label.
#include "printfixture.h"

#include "objects/text/Gpclabel.h"
#include "objects/text/Gpmlabel.h"

#include <map>
#include <string>

namespace {

class TextKindsPrint : public PrintFixture {
protected:
    void SetUp() override { PrintFixture::SetUp(); }

    TGCounterLabel* AddCounter(
        int32_t Start, int32_t Repeat, const AnsiString& Before = "", const AnsiString& After = "")
    {
        auto* c = new TGCounterLabel(Owner.get());
        c->SetParent(Panel);
        c->SetBounds(4, 4, 120, 20);
        c->Loaded();
        c->SetStartingnumber(Start);
        c->SetRepeatEach(Repeat);
        c->SetTextBefore(Before);
        c->SetTextAfter(After);
        c->SetTransparent(false);
        Panel->HookObject(c);
        return c;
    }

    TGMultiLineLabel* AddAddress()
    {
        auto* m = new TGMultiLineLabel(Owner.get());
        m->SetParent(Panel);
        m->SetBounds(4, 30, 110, 60);
        m->Loaded();
        m->SetItems({ "Jane Doe", "1234 Long Street Name Springfield" });
        m->SetWordWrap(true);
        Panel->HookObject(m);
        return m;
    }

    // The texts of one page of a job that start with Prefix, in drawing order, with the
    // origin they were drawn at.
    struct TDrawn {
        AnsiString Text;
        double X = 0, Y = 0;
    };
    static std::vector<TDrawn> Texts(const TRecordedPage& Page, const AnsiString& Prefix = "")
    {
        std::vector<TDrawn> out;
        for (const TReportCall& c : Page.Calls)
            if (c.Op == TReportOp::TextRect && c.Text.rfind(Prefix, 0) == 0)
                out.push_back({ c.Text, c.X1, c.Y1 });
        return out;
    }

    static std::vector<AnsiString> Numbers(
        int From, int To, const AnsiString& Before = "", const AnsiString& After = "")
    {
        std::vector<AnsiString> out;
        for (int n = From; n <= To; ++n)
            out.push_back(Before + std::to_string(n) + After);
        return out;
    }

    static std::vector<AnsiString> TextsOf(const std::vector<TDrawn>& D)
    {
        std::vector<AnsiString> out;
        for (const TDrawn& d : D)
            out.push_back(d.Text);
        return out;
    }
};

TEST_F(TextKindsPrint, ThirtyOneCountersRunInRowOrderOverTwoPages)
{
    TGCounterLabel* c = AddCounter(1000, 1, "No. ", "-A");
    RunPrep([&](QDialog& D) {
        SetCount(D, 31);
        Press(D, "PrintNow");
    });
    ASSERT_EQ(Job().PageCount(), 2);
    const auto first = Texts(Job().Pages[0], "No. ");
    const auto second = Texts(Job().Pages[1], "No. ");
    EXPECT_EQ(TextsOf(first), Numbers(1000, 1029, "No. ", "-A"));
    EXPECT_EQ(TextsOf(second), Numbers(1030, 1030, "No. ", "-A"));
    // Row order: across a row, then down.
    ASSERT_EQ(first.size(), 30u);
    EXPECT_DOUBLE_EQ(first[1].Y, first[0].Y);
    EXPECT_GT(first[1].X, first[0].X);
    EXPECT_GT(first[2].X, first[1].X);
    EXPECT_GT(first[3].Y, first[0].Y);
    EXPECT_DOUBLE_EQ(first[3].X, first[0].X);
    EXPECT_DOUBLE_EQ(second[0].X, first[0].X);
    EXPECT_DOUBLE_EQ(second[0].Y, first[0].Y);
    // The design itself is untouched: the print ran on a copy.
    EXPECT_EQ(c->CurrentNumber, 1000);
}

TEST_F(TextKindsPrint, RepeatThreeOverSevenLabels)
{
    AddCounter(1, 3);
    RunPrep([&](QDialog& D) {
        SetCount(D, 7);
        Press(D, "PrintNow");
    });
    EXPECT_EQ(TextsOf(Texts(Job().Pages[0])),
        (std::vector<AnsiString> { "1", "1", "1", "2", "2", "2", "3" }));
}

TEST_F(TextKindsPrint, UnselectedPositionsUseNoNumbers)
{
    AddCounter(1000, 1);
    // Positions 0, 2 and 4 of the 3-across sheet: row 0 columns 0 and 2, row 1 column 1.
    RunPrep([&](QDialog& D) {
        Press(D, "Selectnone");
        ClickMap(D, 30, 25);
        ClickMap(D, 136, 25);
        ClickMap(D, 83, 44);
        SetCount(D, 3);
        Press(D, "PrintNow");
    });
    const auto drawn = Texts(Job().Pages[0]);
    EXPECT_EQ(TextsOf(drawn), Numbers(1000, 1002));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_DOUBLE_EQ(drawn[1].Y, drawn[0].Y);
    EXPECT_GT(drawn[2].Y, drawn[0].Y);
    EXPECT_GT(drawn[2].X, drawn[0].X);
    EXPECT_LT(drawn[2].X, drawn[1].X);
}

TEST_F(TextKindsPrint, PreviewAndEachPrintStartAtTheStartingNumber)
{
    AddCounter(-3, 1);
    RunPrep([&](QDialog& D) {
        SetCount(D, 5);
        Press(D, "Previewbutton");
        SetCount(D, 4);
        Press(D, "PrintNow");
        SetCount(D, 2);
        Press(D, "PrintNow");
    });
    // The preview only asked the printer for its device (a job without pages); the two prints
    // follow it.
    ASSERT_EQ(Fake->Jobs.size(), 3u);
    EXPECT_EQ(Job(0).PageCount(), 0);
    EXPECT_EQ(TextsOf(Texts(Job(1).Pages[0])), Numbers(-3, 0));
    EXPECT_EQ(TextsOf(Texts(Job(2).Pages[0])), Numbers(-3, -2));
}

TEST_F(TextKindsPrint, LargestNumberIsFollowedByTheSmallest)
{
    AddCounter(2147483646, 1);
    RunPrep([&](QDialog& D) {
        SetCount(D, 3);
        Press(D, "PrintNow");
    });
    EXPECT_EQ(TextsOf(Texts(Job().Pages[0])),
        (std::vector<AnsiString> { "2147483646", "2147483647", "-2147483648" }));
}

TEST_F(TextKindsPrint, WrappedAddressLinesAreAlikeOnEveryLabel)
{
    AddCounter(1000, 1, "No. ", "-A");
    TGMultiLineLabel* m = AddAddress();
    ASSERT_GT(m->WrappedLines.size(), 2u);
    RunPrep([&](QDialog& D) {
        SetCount(D, 31);
        Press(D, "PrintNow");
    });
    // Per label: the counter, then the address's lines; each label's lines are the design's.
    std::vector<std::vector<AnsiString>> labels;
    for (const TRecordedPage& page : Job().Pages)
        for (const TDrawn& d : Texts(page)) {
            if (d.Text.rfind("No. ", 0) == 0)
                labels.emplace_back();
            else if (!labels.empty())
                labels.back().push_back(d.Text);
        }
    ASSERT_EQ(labels.size(), 31u);
    const size_t fit = labels[0].size();
    ASSERT_GE(fit, 3u);
    for (size_t i = 0; i < fit; ++i)
        EXPECT_EQ(labels[0][i], m->WrappedLines[i]);
    for (const auto& lines : labels)
        EXPECT_EQ(lines, labels[0]);
}

} // namespace
