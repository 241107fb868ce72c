// Tests of the multi-line text label: the wrapping rule, line layout and placeholders on screen,
// printing with the report's line height, the editor, menus, properties and the tool.
#include "objectfixture.h"

#include "objects/text/Gmlted.h"
#include "objects/text/Gpmlabel.h"

#include "platform/fontform.h"
#include "platform/graphics.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/whatsthis.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// ---- the wrapping rule, with every character 10 pixels wide

struct TWrapCase {
    // Also becomes part of the test's name, where GoogleTest allows just letters, digits and
    // underscores.
    const char* Name;
    std::vector<AnsiString> Lines;
    int Width;
    std::vector<AnsiString> Wrapped;
};

class WrapRule : public ::testing::TestWithParam<TWrapCase> { };

// Lines break after a blank, and the blanks stay at the end of the line they follow, even where
// they stick out past the width. A word that is too long by itself is cut between characters.
TEST_P(WrapRule, BreaksAsAMultiLineEditControl)
{
    const TWrapCase& c = GetParam();
    // A fixed 10 pixels per character makes the cases independent of installed fonts: a width of
    // 50 holds five characters.
    auto measure = [](const AnsiString& S) { return 10 * static_cast<int>(S.size()); };
    EXPECT_EQ(WrapLines(c.Lines, c.Width, measure), c.Wrapped);
}

// "ab cde" needs 60 pixels, so at 50 it breaks after the blank. "ab   cd" at 40 keeps a first line
// of 50 pixels, because blanks at the end do not count. After a cut word the rest of the line goes
// on filling: at 30 the leftover "h" is joined by " i". At a width of 5 each line still takes one
// character, so the wrapping gets to its end.
INSTANTIATE_TEST_SUITE_P(Cases, WrapRule,
    ::testing::Values(TWrapCase { "fitsWhole", { "ab cd" }, 50, { "ab cd" } },
        TWrapCase { "exactlyTheWidth", { "abcde" }, 50, { "abcde" } },
        TWrapCase { "oneOverBreaksAtTheBlank", { "ab cde" }, 50, { "ab ", "cde" } },
        TWrapCase { "blanksStayAtTheLineEnd", { "ab   cd" }, 40, { "ab   ", "cd" } },
        TWrapCase { "trailingBlankHangs", { "abcd " }, 40, { "abcd " } },
        TWrapCase { "leadingBlanksKept", { "  ab cd" }, 40, { "  ab ", "cd" } },
        TWrapCase { "longWordBrokenInside", { "abcdefgh" }, 30, { "abc", "def", "gh" } },
        TWrapCase {
            "longWordAfterAShortOne", { "a bcdefgh i" }, 30, { "a ", "bcd", "efg", "h i" } },
        TWrapCase { "narrowerThanACharacter", { "abc" }, 5, { "a", "b", "c" } },
        TWrapCase { "emptyLinesStay", { "ab", "", "cd" }, 50, { "ab", "", "cd" } },
        TWrapCase { "eachLineStartsANewLine", { "ab cd", "ef" }, 20, { "ab ", "cd", "ef" } },
        TWrapCase { "threeWordsOverTwoLines", { "aa bb cc" }, 50, { "aa bb ", "cc" } },
        TWrapCase { "noLines", {}, 50, {} }),
    [](const ::testing::TestParamInfo<TWrapCase>& I) { return std::string(I.param.Name); });

// ---- the label

class MultiLineLabel : public ObjectPanelTest {
protected:
    // Sets the font to plain black in place of the system colour a new label starts with. SetItems
    // does not wrap, so a test that needs wrapped lines turns word wrap on after this call.
    TGMultiLineLabel* AddLines(std::vector<AnsiString> Lines, int L = 20, int T = 30)
    {
        auto* m = Add<TGMultiLineLabel>(L, T);
        m->Font()->SetColor(clBlack);
        m->SetItems(Lines);
        return m;
    }

    // Uses the label's own SetCanvasFont, so the measure follows its current font. The height of
    // "XXX" serves for every line, whatever its text.
    int LineHeightOf(TGMultiLineLabel* M)
    {
        TCanvas c(4, 4);
        M->SetCanvasFont(c);
        return c.TextHeight("XXX");
    }

    // Answers the editor with Text (lines joined by line breaks).
    void AnswerEditor(const QString& Text, int Result = mrOk)
    {
        // Text and Result are captured by value, because the handler runs long after this function
        // has returned. It stays in force until another one is set.
        Application->SetModalHandler([this, Text, Result](QDialog& D) {
            auto* memo = D.findChild<QPlainTextEdit*>("Memo");
            if (!memo)
                return mrCancel;
            // What the editor offered is saved before the new text replaces it. The memo is
            // changed even when Result is mrCancel, so a cancelled edit has something to discard.
            EditorPreset = memo->toPlainText();
            EditorFont = memo->font();
            memo->setPlainText(Text);
            return Result;
        });
    }

    QString EditorPreset;
    QFont EditorFont;
};

TEST_F(MultiLineLabel, CreationValues)
{
    auto* m = Add<TGMultiLineLabel>();
    EXPECT_TRUE(m->Items().empty());
    EXPECT_FALSE(m->AutoSize());
    EXPECT_EQ(m->Alignment(), taLeftJustify);
    EXPECT_FALSE(m->WordWrap());
    EXPECT_EQ(m->Font()->Name(), "Arial");
    EXPECT_EQ(m->Font()->Size(), 10);
    EXPECT_EQ(m->Font()->Color(), clWindowText);
    EXPECT_EQ(m->Width(), 190);
    EXPECT_EQ(m->Height(), 33);
}

// A label without lines would be invisible on the panel, so the screen shows a placeholder in the
// first line. The page stays empty.
TEST_F(MultiLineLabel, NoLinesShowsBlankAndPrintsNothing)
{
    TGMultiLineLabel* m = AddLines({});
    PaintNow();
    const int h = LineHeightOf(m);
    EXPECT_GT(Ink(TRect(20, 30, 210, 30 + h)).Count, 20);
    const auto calls = Print(m);
    EXPECT_TRUE(Of(calls, TReportOp::TextRect).empty());
}

TEST_F(MultiLineLabel, ALineOfSpacesShowsBlankBelowIt)
{
    TGMultiLineLabel* m = AddLines({ "   " });
    // Makes room for three lines, so the placeholder below the line of spaces is not cut off by
    // the box.
    m->SetHeight(3 * LineHeightOf(m));
    PaintNow();
    const int h = LineHeightOf(m);
    // The first line holds just spaces and leaves no ink; the placeholder takes the second line
    // instead.
    EXPECT_EQ(Ink(TRect(20, 30, 210, 30 + h)).Count, 0);
    EXPECT_GT(Ink(TRect(20, 30 + h, 210, 30 + 2 * h)).Count, 20);
    // On paper only the line itself.
    const auto calls = Print(m);
    auto texts = Of(calls, TReportOp::TextRect);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, "   ");
}

TEST_F(MultiLineLabel, LinesAreAsHighAsXXXAndCutOffByTheBox)
{
    TGMultiLineLabel* m = AddLines({ "Wg", "Wg", "Wg", "Wg" });
    const int h = LineHeightOf(m);
    // Four lines in a box for three: the last one has to disappear completely.
    m->SetHeight(3 * h);
    PaintNow();
    // One band of ink per line, each starting at a multiple of h.
    for (int i = 0; i < 3; ++i) {
        TInkBox band = Ink(TRect(20, 30 + i * h, 210, 30 + (i + 1) * h));
        EXPECT_GT(band.Count, 10) << i;
        // The first ink lies equally deep in every band, so the lines are exactly h apart and no
        // rounding adds up on the way down.
        EXPECT_EQ(band.MinY - 30 - i * h, Ink(TRect(20, 30, 210, 30 + h)).MinY - 30) << i;
    }
    // The fourth line lies below the box.
    EXPECT_EQ(Ink(TRect(20, 30 + 3 * h, 210, 30 + 5 * h)).Count, 0);
}

TEST_F(MultiLineLabel, AlignmentOffsetsInAHundredPixelBox)
{
    // The arguments are the alignment, the box width and the text width. Right gives 100 - 40 - 1
    // = 59, centre gives 50 - 20 + 1 = 31. The halves are integer divisions, so 101 and 41 also
    // give 50 - 20 + 1 = 31.
    EXPECT_EQ(TGMultiLineBaseLabel::LineStart(taLeftJustify, 100, 40), 0);
    EXPECT_EQ(TGMultiLineBaseLabel::LineStart(taRightJustify, 100, 40), 59);
    EXPECT_EQ(TGMultiLineBaseLabel::LineStart(taCenter, 100, 40), 31);
    EXPECT_EQ(TGMultiLineBaseLabel::LineStart(taCenter, 101, 41), 31);

    // On screen: the same line drawn left, centred and right lands where those say.
    TGMultiLineLabel* m = AddLines({ "IIII" }, 0, 0);
    // The box sits in the corner of the panel, so a position on the panel is also a position in
    // the box.
    m->SetBounds(0, 0, 100, 3 * LineHeightOf(m));
    // Returns the leftmost inked column for an alignment. The first letter begins a little after
    // the text origin; subtracting the result for left alignment removes that gap.
    auto leftInk = [&](TAlignment A) {
        m->SetAlignment(A);
        PaintNow();
        return Ink(TRect(0, 0, 100, LineHeightOf(m))).MinX;
    };
    const int left = leftInk(taLeftJustify);
    TCanvas c(4, 4);
    m->SetCanvasFont(c);
    const int w = c.TextWidth("IIII");
    EXPECT_EQ(leftInk(taRightJustify) - left, 100 - (w + 1));
    EXPECT_EQ(leftInk(taCenter) - left, 50 - w / 2 + 1);
}

TEST_F(MultiLineLabel, WrapUsesTheBoxWidthLessTheEditControlsEdges)
{
    TGMultiLineLabel* m = AddLines({ "The quick brown fox jumps over the lazy dog", "", "end" });
    m->SetWordWrap(true);
    TCanvas c(4, 4);
    m->SetCanvasFont(c);
    // Word wrap follows a multi-line edit control, which loses a border and a margin on both
    // sides. The lines therefore break earlier than the box width alone suggests.
    const int wrapWidth = MemoWrapWidth(c, m->Width());
    EXPECT_EQ(wrapWidth, m->Width() - 2 * MemoBorder - 2 * MemoMargin(c));
    EXPECT_GT(MemoMargin(c), 0);
    // Turning word wrap on fills WrappedLines at once, without a paint.
    EXPECT_EQ(m->WrappedLines,
        WrapLines(m->Items(), wrapWidth, [&c](const AnsiString& S) { return c.TextWidth(S); }));
    EXPECT_GT(m->WrappedLines.size(), 3u);
    // Blanks at the end of a line may hang over the limit, so they are removed before measuring.
    for (const AnsiString& line : m->WrappedLines)
        EXPECT_LE(c.TextWidth(TGGraphicControl::TrimTrailingSpaces(line)), wrapWidth) << line;
    // Off again: the lines as entered are shown.
    m->SetWordWrap(false);
    // Items keeps the lines as entered, so nothing has to be joined together again when wrapping
    // is switched off.
    EXPECT_EQ(m->DisplayLines(), m->Items());
}

TEST_F(MultiLineLabel, MovingOrResizingAWrappingBoxWrapsAgain)
{
    TGMultiLineLabel* m = AddLines({ "one two three four five six seven eight" });
    m->SetWordWrap(true);
    const size_t wide = m->WrappedLines.size();
    // A narrower box needs more lines, and the list is rebuilt by the size change itself, before
    // any paint.
    m->SetWidth(80);
    EXPECT_GT(m->WrappedLines.size(), wide);
    // A move alone wraps again too (a stale list would survive it).
    m->WrappedLines.clear();
    m->SetLeft(m->Left() + 5);
    EXPECT_FALSE(m->WrappedLines.empty());
    // Items alone do not wrap; the editor's OK does.
    m->SetItems({ "x" });
    // WrappedLines still holds the old lines after SetItems, so code that changes the items has to
    // see to the wrapping itself.
    EXPECT_NE(m->WrappedLines, std::vector<AnsiString> { "x" });
}

TEST_F(MultiLineLabel, ZoomWrapsInTheZoomedFontAtTheZoomedWidth)
{
    TGMultiLineLabel* m = AddLines({ "one two three four five six seven eight nine ten" });
    m->SetWordWrap(true);
    // Kept to show that zooming in and out again gives the same breaks.
    const std::vector<AnsiString> at100 = m->WrappedLines;
    Panel->SetZoom(1.5f);
    TCanvas c(4, 4);
    m->SetCanvasFont(c);
    // The breaks are found anew with the larger font and the wider box. Rounded glyph widths need
    // not grow by exactly 1.5, so they may differ from those at 100 percent.
    EXPECT_EQ(m->WrappedLines,
        WrapLines(m->Items(), MemoWrapWidth(c, m->Width()),
            [&c](const AnsiString& S) { return c.TextWidth(S); }));
    Panel->SetZoom(1.0f);
    EXPECT_EQ(m->WrappedLines, at100);
}

TEST_F(MultiLineLabel, PaintingNeverWraps)
{
    TGMultiLineLabel* m = AddLines({ "one two three four five six seven eight" });
    m->SetWordWrap(true);
    // A marker that wrapping these items could not produce. If it survives the paint, painting
    // just reads the list.
    m->WrappedLines = { "kept" };
    PaintNow();
    EXPECT_EQ(m->WrappedLines, std::vector<AnsiString> { "kept" });
}

TEST_F(MultiLineLabel, PrintUsesTheReportLineHeightAndStopsAtTheBottom)
{
    TGMultiLineLabel* m = AddLines({ "one", "two", "three", "four", "five" });
    m->SetAlignment(taLeftJustify);
    auto calls = Print(m, 1.0, 2.0);
    auto texts = Of(calls, TReportOp::TextRect);
    ASSERT_FALSE(texts.empty());
    // Line height as the report gives it for the font (600 dpi).
    TPageRecorder probe;
    int h = 0;
    // A second recorder measures the line height, as the report works it out from its own font at
    // 600 dpi. It comes in inches and is rounded to whole dots here.
    probe.OnPrint = [&](TBaseReport& R) {
        R.SetFont("Arial", 10);
        R.LineHeightMethod = lhmFont;
        R.UpdateLineHeight();
        h = static_cast<int>(Round(static_cast<Extended>(R.LineHeight()) * 600));
    };
    probe.Execute();
    ASSERT_GT(h, 0);
    // The box of the label in dots: page position in inches, plus its pixels at 96 to the inch.
    const TRect box = Recorder->CreateRect(1.0 + 20 / 96.0, 2.0 + 30 / 96.0,
        1.0 + (20 + m->Width()) / 96.0, 2.0 + (30 + m->Height()) / 96.0);
    // Rounds up, so that a last line which fits partly is counted. With a box of 206 dots and
    // lines of 96 this is (206 + 95) / 96 = 3.
    const int fit = (box.Bottom - box.Top + h - 1) / h;
    // At least one of the five lines has to fall below the box, otherwise the test would not show
    // that printing stops.
    ASSERT_LT(fit, 5);
    ASSERT_EQ(static_cast<int>(texts.size()), fit);
    for (int i = 0; i < fit; ++i) {
        EXPECT_EQ(texts[i]->Rect.Top, box.Top + i * h);
        EXPECT_EQ(texts[i]->Rect.Left, box.Left);
        EXPECT_EQ(texts[i]->Rect.Right, box.Right);
        EXPECT_DOUBLE_EQ(texts[i]->X1, 1.0 + 20 / 96.0);
        // Line tops are whole dots turned back into inches, so the lines stay exactly h dots apart
        // on paper.
        EXPECT_DOUBLE_EQ(texts[i]->Y1, (box.Top + i * h) / 600.0);
    }
    // The last line only partly fits: it is clipped to the box.
    EXPECT_EQ(texts.back()->Rect.Bottom, box.Bottom);
    EXPECT_LT(texts.back()->Rect.Bottom - texts.back()->Rect.Top, h);
}

TEST_F(MultiLineLabel, PrintedAlignmentUsesTheScreenPixelInDeviceUnits)
{
    TGMultiLineLabel* m = AddLines({ "right" });
    m->SetAlignment(taRightJustify);
    const auto calls = Print(m, 1.0, 2.0);
    auto texts = Of(calls, TReportOp::TextRect);
    ASSERT_EQ(texts.size(), 1u);
    const TRect& r = texts[0]->Rect;
    TPageRecorder probe;
    int w = 0;
    // Measures the printed width with the report's font, since it need not be the screen width
    // scaled up.
    probe.OnPrint = [&](TBaseReport& R) {
        R.SetFont("Arial", 10);
        w = static_cast<int>(Round(static_cast<Extended>(R.TextWidth("right")) * 600));
    };
    probe.Execute();
    // s = 600 / 96 truncated = 6 device units.
    const int o = (r.Right - r.Left) - (w + 6);
    // On screen right-aligned text stops one pixel short of the edge. On paper that pixel is 600 /
    // 96 = 6.25, cut to 6 dots. The offset is computed in dots and added in inches, hence the
    // small tolerance.
    EXPECT_NEAR(texts[0]->X1, 1.0 + 20 / 96.0 + o / 600.0, 1e-12);
}

TEST_F(MultiLineLabel, FontStylesReachThePage)
{
    TGMultiLineLabel* m = AddLines({ "styled" });
    TFontStyles st;
    st.Include(fsBold).Include(fsItalic).Include(fsUnderline).Include(fsStrikeOut);
    m->Font()->SetStyle(st);
    m->Font()->SetColor(clRed);
    auto fonts = TextFonts(Print(m));
    // One line gives one text call, with all four styles in force at the same time.
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(fonts[0].Bold);
    EXPECT_TRUE(fonts[0].Italic);
    EXPECT_TRUE(fonts[0].Underline);
    EXPECT_TRUE(fonts[0].StrikeOut);
    EXPECT_EQ(fonts[0].Color, clRed);
    EXPECT_EQ(fonts[0].Rotation, 0);
}

TEST_F(MultiLineLabel, FitBoxToLinesNeverNarrowsAndMatchesTheLines)
{
    TGMultiLineLabel* m = AddLines({ "a", "b", "c" });
    m->FitBoxToLines();
    // Three short lines leave the width at 190, while the height is set to exactly three lines.
    EXPECT_EQ(m->Width(), 190);
    EXPECT_EQ(m->Height(), 3 * LineHeightOf(m));
    m->SetItems({ "a much longer line than the box is wide, to be sure of it" });
    m->FitBoxToLines();
    TCanvas c(4, 4);
    m->SetCanvasFont(c);
    // A line wider than the box sets the width to its own, without extra blanks.
    EXPECT_EQ(m->Width(), c.TextWidth(m->Items()[0]));
    m->SetItems({});
    m->FitBoxToLines();
    // The height is the number of lines times the line height, so no lines give a box of height 0.
    EXPECT_EQ(m->Height(), 0);
}

TEST_F(MultiLineLabel, MenuTicksAlignmentAndWordWrap)
{
    TGMultiLineLabel* m = AddLines({ "x" });
    std::vector<AnsiString> menu = MenuCaptions(m);
    std::vector<AnsiString> own(menu.end() - 6, menu.end());
    EXPECT_EQ(
        own, (std::vector<AnsiString> { "-", "Font", "Alignment", "-", "Text", "Word Wrap" }));
    EXPECT_FALSE(m->WordWrapItem->Checked());
    // The tick of "Word Wrap" follows the command at once. The alignment ticks are refreshed when
    // the menu pops up, which the test does by calling MenuPopup.
    Click(m, "Word Wrap");
    EXPECT_TRUE(m->WordWrap());
    EXPECT_TRUE(m->WordWrapItem->Checked());
    Click(m, "Center");
    EXPECT_EQ(m->Alignment(), taCenter);
    m->MenuPopup(m->ObjectMenu);
    EXPECT_TRUE(m->AlignCenterItem->Checked());
    EXPECT_FALSE(m->AlignLeftItem->Checked());
    // Cleared so that just the following command is counted.
    Changes = 0;
    Click(m, "Right");
    EXPECT_EQ(m->Alignment(), taRightJustify);
    EXPECT_GE(Changes, 1);
}

TEST_F(MultiLineLabel, FontCommandAndApplyFontWrapAgain)
{
    TGMultiLineLabel* m = AddLines({ "one two three four five six seven eight nine ten" });
    m->SetWordWrap(true);
    // The number of lines at 10 points. The larger font has to give more lines and the 6 point
    // font fewer, which shows that both ways of changing the font wrap again.
    const size_t before = m->WrappedLines.size();
    Application->SetModalHandler([](QDialog& D) {
        auto* fd = dynamic_cast<TFontDialogForm*>(&D);
        if (!fd)
            return mrCancel;
        QFont f("Liberation Sans");
        f.setPointSize(20);
        fd->setCurrentFont(f);
        return mrOk;
    });
    Click(m, "Font");
    EXPECT_EQ(m->Font()->Size(), 20);
    EXPECT_GT(m->WrappedLines.size(), before);
    TFont small;
    small.SetName("Arial");
    small.SetSize(6);
    // Sets the font without a dialog and must wrap just as the menu command does.
    m->ApplyFont(&small);
    EXPECT_EQ(m->Font()->Size(), 6);
    EXPECT_LT(m->WrappedLines.size(), before);
}

TEST_F(MultiLineLabel, EditorTakesTheLinesOnOkOnly)
{
    TGMultiLineLabel* m = AddLines({ "first", "second" });
    m->Font()->SetSize(14);
    m->SetWordWrap(true);
    // One short line, one that is far too long for the box, and a line break at the end.
    AnswerEditor("a\nb b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b\n");
    Changes = 0;
    Click(m, "Text");
    EXPECT_EQ(EditorPreset, "first\nsecond");
    // The editor shows the label's font in pixels: 14 points at 96 dpi are 18.67, rounded to 19.
    EXPECT_EQ(EditorFont.pixelSize(), 19);
    // A line break at the very end adds no line.
    ASSERT_EQ(m->Items().size(), 2u);
    EXPECT_EQ(m->Items()[0], "a");
    // More lines than items means that OK has wrapped the new text with word wrap on.
    EXPECT_GT(m->WrappedLines.size(), 2u);
    EXPECT_GE(Changes, 1);
    AnswerEditor("changed", mrCancel);
    Click(m, "Text");
    EXPECT_EQ(m->Items().size(), 2u);
}

TEST_F(MultiLineLabel, EditorLimitsItsTextAndHasItsHelp)
{
    TGMultiLineLabel* m = AddLines({});
    QString kept, memoHelp, caption;
    int context = 0;
    // The handler refers to a local variable, so it is removed again below, right after the dialog
    // has closed.
    Application->SetHelpHandler([&](int, int Context) { context = Context; });
    Application->SetModalHandler([&](QDialog& D) {
        caption = D.windowTitle();
        auto* memo = D.findChild<QPlainTextEdit*>("Memo");
        // 250 letters and two line breaks (two characters each) make 254: one more is cut.
        memo->setPlainText(
            QString(100, 'a') + "\n" + QString(100, 'b') + "\n" + QString(50, 'c') + "d");
        // The memo is read back inside the handler, while the dialog still exists, to see what its
        // limit has left of the text.
        kept = memo->toPlainText();
        memoHelp = D.findChild<TWhatsThisHelp*>()->Text(memo);
        D.findChild<QPushButton*>("Helpbutton")->click();
        return mrOk;
    });
    Click(m, "Text");
    Application->SetHelpHandler(nullptr);
    EXPECT_EQ(caption, "Multi-line Text Editor");
    EXPECT_EQ(kept, QString(100, 'a') + "\n" + QString(100, 'b') + "\n" + QString(50, 'c'));
    EXPECT_EQ(memoHelp,
        "Enter the multi-line text here. You will be able to enter a maximum of 255 "
        "characters.");
    EXPECT_EQ(context, 40001);
    ASSERT_EQ(m->Items().size(), 3u);
}

TEST_F(MultiLineLabel, PropertyTableInFileOrder)
{
    std::vector<AnsiString> names;
    for (const TPropertyInfo* p : TGMultiLineLabel::Properties().All())
        names.push_back(p->Name);
    // The order matters for reading: Items does not wrap by itself, so WordWrap has to come after
    // the lines and the font it works with.
    std::vector<AnsiString> own(names.end() - 5, names.end());
    EXPECT_EQ(
        own, (std::vector<AnsiString> { "Items", "AutoSize", "Alignment", "Font", "WordWrap" }));
}

TEST_F(MultiLineLabel, FontIsItsOwnAndStoredEvenWhenItEqualsThePanels)
{
    // A panel in the label's default font: a label following the panel would not store its
    // font, and another panel (the print copy's) would print it in that panel's font.
    TFont same;
    Panel->SetFont(&same);
    TGMultiLineLabel* m = AddLines({ "x" });
    // Undoes the black set by AddLines, so the label's font equals the panel's again. This is the
    // case in which a label might wrongly be taken to follow its panel.
    m->Font()->SetColor(clWindowText);
    EXPECT_FALSE(m->ParentFont());
    TFont other;
    other.SetName("Courier New");
    other.SetSize(20);
    // The panel gets another font, and the label must keep its Arial.
    Panel->SetFont(&other);
    EXPECT_EQ(m->Font()->Name(), "Arial");
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *m, TGMultiLineLabel::Properties());
        w.WriteListEnd();
    }
    bool font = false;
    TValueReader r(bytes);
    while (!r.EndOfList()) {
        // Looks for one part of the font as a sign that it was stored; the values themselves are
        // skipped.
        if (r.ReadStr() == "Font.Name")
            font = true;
        r.SkipValue();
    }
    EXPECT_TRUE(font);
}

TEST_F(MultiLineLabel, StoredWordWrapWrapsTheReadLines)
{
    const TComponentClass* cls = TClassRegistry::Instance().FindClass("TGMultiLineLabel");
    ASSERT_NE(cls, nullptr);
    // Has a line that needs wrapping, an empty one and a short one, so that each kind goes through
    // the stream.
    TGMultiLineLabel* m = AddLines({ "one two three four five six seven eight nine", "", "x" });
    m->SetAlignment(taCenter);
    m->SetWordWrap(true);
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *m, *cls->Properties);
        w.WriteListEnd();
    }
    // This copy belongs to Owner and is deleted with the panel, so the test does not free it.
    auto* copy = dynamic_cast<TGMultiLineLabel*>(cls->Create(Owner.get()));
    ASSERT_NE(copy, nullptr);
    copy->SetParent(Panel);
    TValueReader r(bytes);
    while (!r.EndOfList()) {
        AnsiString name = r.ReadStr();
        ReadProperty(r, *copy, *cls->Properties, name);
    }
    EXPECT_EQ(copy->Items(), m->Items());
    EXPECT_EQ(copy->Alignment(), taCenter);
    EXPECT_TRUE(copy->WordWrap());
    // The wrapped lines are not in the property table. They have to be computed while reading, and
    // they match because the copy has the same lines, font and width.
    EXPECT_EQ(copy->WrappedLines, m->WrappedLines);
}

TEST_F(MultiLineLabel, ToolOpensTheEditorAndFitsTheBox)
{
    TFont panelFont;
    panelFont.SetName("Times New Roman");
    panelFont.SetSize(12);
    Panel->SetFont(&panelFont);
    // The answer has to be in place first, because CreateObject opens the editor before it
    // returns.
    AnswerEditor("Name\nStreet\nTown");
    Panel->SetPanelState(psMultiLineLabel);
    Panel->CreateObject(TRect(10, 10, 200, 100));
    Panel->SetPanelState(psPointing);
    ASSERT_EQ(Panel->ObjectCount(), 1);
    auto* m = dynamic_cast<TGMultiLineLabel*>(Panel->Objects(0));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Font()->Name(), "Times New Roman");
    EXPECT_EQ(m->Items(), (std::vector<AnsiString> { "Name", "Street", "Town" }));
    // The drawn rectangle is 190 wide and 90 high. The width stays, as the lines are shorter, but
    // the height is replaced by that of three lines.
    EXPECT_EQ(m->Width(), 190);
    EXPECT_EQ(m->Height(), 3 * LineHeightOf(m));

    // An empty text leaves a box of height 0.
    AnswerEditor("");
    Panel->SetPanelState(psMultiLineLabel);
    Panel->CreateObject(TRect(10, 150, 200, 200));
    Panel->SetPanelState(psPointing);
    // The object is kept although its text is empty; it is not removed again.
    ASSERT_EQ(Panel->ObjectCount(), 2);
    EXPECT_EQ(Panel->Objects(1)->Height(), 0);
}

} // namespace
