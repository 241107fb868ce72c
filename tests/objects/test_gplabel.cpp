// Tests of the text label: layout rules, three-pass painting, rotation, FitToText, menu,
// printing on the page recorder, the property table and the text tool.
#include "objects/text/Gplabel.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/fontform.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/pagerecorder.h"
#include "platform/stream.h"
#include "support/designglobals.h"
#include "support/recordedcalls.h"
#include "surface/Gmqpanel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct TInk {
    // The limits start inverted, so the first matching pixel sets all four edges. After a search
    // with no match Count is 0 and the edges mean nothing, so look at Count before using them. The
    // edges are inclusive pixel positions.
    int MinX = 1 << 30, MinY = 1 << 30, MaxX = -1, MaxY = -1, Count = 0;
};

// Gives each test a fresh 400 by 300 panel and the helpers to put labels on it, paint it and look
// for ink. Later fixtures build on it, so a change in SetUp reaches the cut-off and the printing
// tests too.
class TextLabel : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        // With smoothing off, text pixels have exactly the colour of the font. Ink compares whole
        // colours, so smoothed edges would go uncounted and shift the measured boxes. The fringe
        // test turns smoothing on for itself.
        TCanvas::SetDefaultTextAntialias(false);
        // A popup is answered with no item, as no user is there to choose one. Tests run menu
        // commands through Click instead.
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        // Counts the label changes the panel reports. Creating and hooking a label may already
        // count, so a test that checks reports sets Changes back to 0 first.
        Panel->LabelChangedEvent = [this](TComponent*) { ++Changes; };
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        // Deleting the owner deletes the panel and the labels with it, so pointers held by a test
        // end here. The messages are processed afterwards to deal with whatever the deletion left
        // in the queue.
        Owner.reset();
        Application->ProcessMessages();
    }

    // The label belongs to Owner, not to the caller, so tests must not delete it. It keeps the
    // width and height it was created with; L and T just move it. The parent is set before the
    // bounds, and Loaded runs before the panel hooks the object, so a test receives a label that
    // is ready to use but not yet laid out.
    TGPLabel* AddLabel(int L = 20, int T = 30)
    {
        auto* l = new TGPLabel(Owner.get());
        l->SetParent(Panel);
        l->SetBounds(L, T, l->Width(), l->Height());
        l->Loaded();
        Panel->HookObject(l);
        return l;
    }

    // Paints the panel and returns the bounding box of pixels of one colour inside R.
    TInk Ink(TColor Color, const TRect& R)
    {
        TInk ink;
        // Reads the stored picture as the last paint left it, so a test calls PaintNow before it
        // looks for ink.
        const QImage& img = *Panel->Store();
        // A TColor holds blue in the high byte and red in the low one, so 0xFFFF00 is aqua here,
        // not yellow. Both sides of the comparison drop the alpha byte.
        uint32_t want = static_cast<uint32_t>(ToQColor(Color).rgb()) & 0xFFFFFFu;
        // The search is clipped to the picture, so R may reach beyond the panel. Right and Bottom
        // are exclusive, which fits the rectangles BoundsRect gives.
        for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, img.height()); ++y)
            for (int x = std::max(R.Left, 0); x < std::min(R.Right, img.width()); ++x)
                if ((img.pixel(x, y) & 0xFFFFFFu) == want) {
                    ink.MinX = std::min(ink.MinX, x);
                    ink.MinY = std::min(ink.MinY, y);
                    ink.MaxX = std::max(ink.MaxX, x);
                    ink.MaxY = std::max(ink.MaxY, y);
                    ++ink.Count;
                }
        return ink;
    }

    // Paints at once instead of waiting for the message loop. The label does its pending layout
    // during this paint, so box sizes, TextRect and the origins are up to date after this call and
    // not before it.
    void PaintNow()
    {
        Panel->Invalidate();
        Panel->Repaint();
    }

    // Ht and Wt as the label measures them.
    static int TextHeightOf(const TFont& F)
    {
        // A tiny canvas is enough, because it is used for measuring and nothing is drawn on it.
        TCanvas c(4, 4);
        c.SetFont(&F);
        TTextMetric tm = c.GetTextMetrics();
        // The expected box heights are computed from this sum. Each term has to match the label's
        // own measure, otherwise the exact comparisons with 1.2 times the height fail.
        return tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading;
    }
    // Gives the width in pixels at 100 percent zoom. Callers add the blanks the label itself
    // counts: one after the caption for the layout ("Text "), five for FitToText.
    static int TextWidthOf(const TFont& F, const AnsiString& S)
    {
        TCanvas c(4, 4);
        c.SetFont(&F);
        return c.TextWidth(S);
    }

    // Runs a command without opening the menu, so the popup event does not fire and ticks
    // refreshed there stay as they were. The search also finds items inside submenus, such as
    // "Center". A missing caption ends just this helper with a failure; the test itself goes on.
    static void Click(TGGraphicControl* Obj, const char* Caption)
    {
        TMenuItem* item = FindItemByCaption(*Obj->ObjectMenu, Caption);
        ASSERT_NE(item, nullptr) << Caption;
        item->Click();
    }

    int Changes = 0;
    // Owns the panel and, through AddLabel, the labels. Panel below is a plain pointer that is
    // valid until TearDown.
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
};

// Checks the state before and after the first paint, because the constructor leaves the layout
// pending. The first paint lowers the box from 33 to what the font needs and leaves the width of
// 142 alone.
TEST_F(TextLabel, CreationValuesAndFirstPaintLowersTheDefaultBox)
{
    TGPLabel* l = AddLabel();
    EXPECT_EQ(l->Caption(), "Text");
    EXPECT_EQ(l->Width(), 142);
    EXPECT_EQ(l->Height(), 33);
    EXPECT_EQ(l->Font()->Name(), "Arial");
    EXPECT_EQ(l->Font()->Size(), 10);
    EXPECT_EQ(l->Font()->Color(), clBlack);
    EXPECT_TRUE(l->Transparent());
    EXPECT_EQ(l->BackColor(), clWhite);
    EXPECT_EQ(l->DirectionShadow(), sdDownRight);
    EXPECT_EQ(l->DirectionHighlight(), hdUpLeft);
    EXPECT_EQ(l->colorShadow(), 0x808080);
    EXPECT_EQ(l->colorHighlight(), 0xFFFF00);
    EXPECT_TRUE(l->NeedsLayout);

    PaintNow();
    const int ht = TextHeightOf(*l->Font());
    // If the font were so tall that 1.2 times its height reached 33, the box would have nothing to
    // lose and the next check would not show the lowering. With ht = 19 the limit is 22.8, which
    // is cut to 22.
    ASSERT_LT(static_cast<int>(1.2L * ht), 33);
    EXPECT_EQ(l->Height(), static_cast<int>(Trunc(1.2L * ht)));
    EXPECT_EQ(l->Width(), 142);
    EXPECT_FALSE(l->NeedsLayout);
    // Depths 0: the three copies coincide.
    EXPECT_EQ(l->ShadowRect, l->TextRect);
    EXPECT_EQ(l->HighlightRect, l->TextRect);
    EXPECT_EQ(l->TextOrigin, TPoint(0, 0));
    EXPECT_EQ(l->ShadowOrigin, l->TextOrigin);
    EXPECT_EQ(l->HighlightOrigin, l->TextOrigin);
}

// The copies are painted before the text, so at depth 0 the black pixels cover them completely.
// Any grey or aqua pixel would mean that a copy has moved or was painted last.
TEST_F(TextLabel, NewLabelPaintsOnlyTheTextColour)
{
    TGPLabel* l = AddLabel();
    PaintNow();
    TRect box = l->BoundsRect();
    EXPECT_GT(Ink(clBlack, box).Count, 20);
    // Shadow and highlight passes run but lie exactly under the text.
    EXPECT_EQ(Ink(0x808080, box).Count, 0);
    EXPECT_EQ(Ink(0xFFFF00, box).Count, 0);
}

TEST_F(TextLabel, SmoothedTextOfANewLabelHasNoColouredFringe)
{
    // Overrides the setting made in SetUp and has to come before the paint.
    TCanvas::SetDefaultTextAntialias(true);
    TGPLabel* l = AddLabel();
    PaintNow();
    // Black on white smoothed gives greys only; a copy under the text would tint its edges.
    const QImage& img = *Panel->Store();
    int inked = 0, tinted = 0;
    const TRect box = l->BoundsRect();
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            QRgb p = img.pixel(x, y);
            // Any pixel that is not pure white counts as inked, including the light greys of
            // smoothed edges.
            if (qRed(p) != 255 || qGreen(p) != 255 || qBlue(p) != 255)
                ++inked;
            // A grey has three equal channels, so a difference between two of them means that
            // colour has crept in.
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                ++tinted;
        }
    // Without this check an empty picture would pass, since it has no tinted pixels either.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(tinted, 0);
}

TEST_F(TextLabel, ShadowDownRightAndHighlightUpLeftOffsetTheCopies)
{
    // The reference: a plain label's ink at the same place.
    TGPLabel* plain = AddLabel(20, 30);
    PaintNow();
    // The ink of a glyph does not start exactly at the origin of the text. Measuring a plain label
    // at the same place takes that gap into account, so the later checks can compare exact pixels.
    // The plain label is then hidden to keep its black text out of the picture.
    TInk ref = Ink(clBlack, plain->BoundsRect());
    ASSERT_GT(ref.Count, 0);
    plain->Hide();

    TGPLabel* l = AddLabel(20, 30);
    l->SetDepthShadow(2);
    l->SetDepthHighlight(2);
    PaintNow();
    // With both depths at 2 the text moves in by 2 to make room for the highlight at its upper
    // left. The highlight then lands at 2 - 2 = 0 and the shadow at 2 + 2 = 4.
    EXPECT_EQ(l->TextOrigin, TPoint(2, 2));
    EXPECT_EQ(l->ShadowOrigin, TPoint(4, 4));
    EXPECT_EQ(l->HighlightOrigin, TPoint(0, 0));
    const int ht = TextHeightOf(*l->Font());
    // The box has to hold the text plus 2 pixels on either side, and may have up to a fifth more
    // than that.
    EXPECT_GE(l->Height(), ht + 4);
    EXPECT_LE(l->Height(), 1.2L * (ht + 4));

    TRect box = l->BoundsRect();
    TInk grey = Ink(0x808080, box), aqua = Ink(0xFFFF00, box);
    // The highlight reaches furthest up-left, the shadow furthest down-right.
    EXPECT_EQ(aqua.MinX, ref.MinX);
    EXPECT_EQ(aqua.MinY, ref.MinY);
    // The shadow lies 4 pixels from where the plain text stood: 2 for the moved text and 2 for its
    // own offset. Aqua matches the plain text exactly, as its origin is (0, 0).
    EXPECT_EQ(grey.MaxX, ref.MaxX + 4);
    EXPECT_EQ(grey.MaxY, ref.MaxY + 4);
}

// One pair of depths with the origins expected from it. Text and HighlightAt are relative to the
// box, so a negative value lies outside it.
struct TCutOffCase {
    const char* Name;
    int Shadow;
    int Highlight;
    TPoint Text;
    TPoint HighlightAt;
};

class TextLabelCutOff : public TextLabel, public ::testing::WithParamInterface<TCutOffCase> { };

TEST_P(TextLabelCutOff, HighlightBeyondTheMarginIsCutAtTheBoxEdge)
{
    const TCutOffCase& c = GetParam();
    TGPLabel* l = AddLabel(20, 30);
    l->SetDepthShadow(c.Shadow);
    l->SetDepthHighlight(c.Highlight);
    PaintNow();
    EXPECT_EQ(l->TextOrigin, c.Text);
    EXPECT_EQ(l->HighlightOrigin, c.HighlightAt);
    // Nothing of the highlight lands outside the box.
    TRect around(0, 0, 400, 300);
    // Searches the whole panel rather than the box, so that ink spilling over the left or top edge
    // is found.
    TInk aqua = Ink(0xFFFF00, around);
    ASSERT_GT(aqua.Count, 0);
    EXPECT_GE(aqua.MinX, l->Left());
    EXPECT_GE(aqua.MinY, l->Top());
}

// With shadow 1 and highlight 3 the text moves in by just 1 pixel, and the highlight starts at 1 -
// 3 = -2. With shadow 0 it starts at 0 - 3 = -3. In both cases the part before the box edge is
// lost instead of the text moving further in.
INSTANTIATE_TEST_SUITE_P(Cases, TextLabelCutOff,
    ::testing::Values(TCutOffCase { "shadow1_highlight3", 1, 3, { 1, 1 }, { -2, -2 } },
        TCutOffCase { "shadow0_highlight3", 0, 3, { 0, 0 }, { -3, -3 } }),
    [](const auto& info) { return std::string(info.param.Name); });

// Text turned by 180 degrees runs to the left and upwards from its origin, so the origin is the
// bottom right corner of TextRect. Both highlight directions have to leave that corner one pixel
// inside the width of the box.
TEST_F(TextLabel, UpsideDownTextStartsAtTheRightEdge)
{
    for (THighlightDirection dir : { hdLeft, hdUpLeft }) {
        TGPLabel* l = AddLabel();
        l->SetDepthShadow(3);
        l->SetDirectionHighlight(dir);
        l->SetDepthHighlight(2);
        l->SetAngle(180);
        PaintNow();
        EXPECT_EQ(l->TextRect.Right, l->Width() - 1) << dir;
        EXPECT_EQ(l->TextOrigin, TPoint(l->TextRect.Right, l->TextRect.Bottom)) << dir;
        // Hides the label so that the one of the next round does not lie on top of it.
        l->Hide();
    }
}

TEST_F(TextLabel, QuarterTurnsSwapTheBoxAndOtherAnglesAreIgnored)
{
    TGPLabel* l = AddLabel();
    // A centred label makes the difference visible: a refused angle leaves the alignment alone,
    // while an accepted turn sets it back to left.
    l->SetAlignment(taCenter);
    // Angles are not normalised. 360 and -90 are refused although they describe the same turns as
    // 0 and 270.
    for (int bad : { 45, -90, 360, 1 })
        l->SetAngle(bad);
    EXPECT_EQ(l->Angle(), 0);
    EXPECT_EQ(l->Width(), 142);
    EXPECT_EQ(l->Height(), 33);
    EXPECT_EQ(l->Alignment(), taCenter);

    // The setter swaps width and height at once, without waiting for a paint: 142 by 33 becomes 33
    // by 142. Going back to 0 swaps them again.
    l->SetAngle(90);
    EXPECT_EQ(l->Width(), 33);
    EXPECT_EQ(l->Height(), 142);
    EXPECT_EQ(l->Alignment(), taLeftJustify);
    l->SetAngle(0);
    EXPECT_EQ(l->Width(), 142);
    EXPECT_EQ(l->Height(), 33);

    // The next layout fits the turned box to the text.
    l->SetAngle(270);
    PaintNow();
    // For vertical text the two measures change places: the height of the box follows the text
    // width, and its width follows the text height.
    const int ht = TextHeightOf(*l->Font());
    const int wt = TextWidthOf(*l->Font(), "Text ");
    EXPECT_EQ(l->Height(), static_cast<int>(Trunc(1.2L * wt)));
    EXPECT_GE(l->Width(), ht);
    EXPECT_LE(l->Width(), 1.2L * ht);
}

TEST_F(TextLabel, AlignmentPlacesTheTextInTheBox)
{
    TGPLabel* l = AddLabel();
    l->SetDepthShadow(2);
    l->SetDepthHighlight(2);
    // The layout counts one blank after the caption, so it has to be part of the width here too.
    const int wt = TextWidthOf(*l->Font(), "Text ");
    l->SetAlignment(taCenter);
    PaintNow();
    ASSERT_EQ(l->TextRect.Left, 2);
    // TextRect.Left is not added.
    EXPECT_EQ(l->TextOrigin.X, (l->TextRect.Right - l->TextRect.Left) / 2 - wt / 2);
    // The copies follow the text for every alignment and keep their distance of 2 pixels from it.
    EXPECT_EQ(l->ShadowOrigin.X, l->TextOrigin.X + 2);
    EXPECT_EQ(l->HighlightOrigin.X, l->TextOrigin.X - 2);
    l->SetAlignment(taRightJustify);
    PaintNow();
    // The measured width contains the trailing blank, so the visible text ends one blank short of
    // the right edge.
    EXPECT_EQ(l->TextOrigin.X, l->TextRect.Right - wt);
    EXPECT_EQ(l->TextOrigin.Y, 2);
}

TEST_F(TextLabel, BoxRulesOfHorizontalText)
{
    TGPLabel* l = AddLabel();
    const int wt = TextWidthOf(*l->Font(), "Text ");
    // The upper limit of twice the text width is checked on a label turned by 180 degrees. The
    // unturned label of the creation test keeps its 142 pixels.
    l->SetAngle(180);
    l->SetWidth(3 * wt);
    PaintNow();
    EXPECT_EQ(l->Width(), 2 * wt);

    TGPLabel* narrow = AddLabel(20, 100);
    // The layout widens a box that is too narrow for the text. The 5 pixels stand until the paint
    // and then become the text width.
    narrow->SetWidth(5);
    PaintNow();
    EXPECT_EQ(narrow->Width(), wt);

    // Zero and negative sizes are raised to 1 by SetBounds itself, with no paint in between.
    narrow->SetBounds(narrow->Left(), narrow->Top(), 0, -4);
    EXPECT_EQ(narrow->Width(), 1);
    EXPECT_EQ(narrow->Height(), 1);
}

// FitToText works at once, outside the paint. It makes a box wider if the caption needs it, leaves
// a box that is large enough as it is, and does nothing to a turned label.
TEST_F(TextLabel, FitToTextOnlyGrowsAndIgnoresRotatedLabels)
{
    TGPLabel* l = AddLabel();
    PaintNow();
    const int h = l->Height();
    l->FitToText();
    EXPECT_EQ(l->Width(), 142);
    EXPECT_EQ(l->Height(), h);

    l->SetCaption("A much longer caption than the box holds");
    l->FitToText();
    // The width is that of the caption with five blanks, not the single one of the layout. The
    // call leaves the layout pending, so the next paint still places the text in the new box.
    EXPECT_EQ(l->Width(), TextWidthOf(*l->Font(), l->Caption() + "     "));
    EXPECT_TRUE(l->NeedsLayout);

    TGPLabel* turned = AddLabel(20, 150);
    turned->SetAngle(90);
    PaintNow();
    const TRect before = turned->BoundsRect();
    turned->SetCaption("A much longer caption than the box holds");
    turned->FitToText();
    EXPECT_EQ(turned->BoundsRect(), before);
}

// Either setter recomputes the offset from depth and direction together, so the last call does not
// have to be a particular one. Y grows downwards: sdDown at depth 3 gives (0, 3), and hdUpRight at
// depth 2 gives (2, -2).
TEST_F(TextLabel, DepthAndDirectionGiveTheSameOffsetInAnyOrder)
{
    TGPLabel* a = AddLabel();
    a->SetDirectionShadow(sdDown);
    a->SetDepthShadow(3);
    a->SetDepthHighlight(2);
    a->SetDirectionHighlight(hdUpRight);
    TGPLabel* b = AddLabel();
    b->SetDepthShadow(3);
    b->SetDirectionShadow(sdDown);
    b->SetDirectionHighlight(hdUpRight);
    b->SetDepthHighlight(2);
    EXPECT_EQ(a->ShadowOffset, TPoint(0, 3));
    EXPECT_EQ(b->ShadowOffset, TPoint(0, 3));
    EXPECT_EQ(a->HighlightOffset, TPoint(2, -2));
    EXPECT_EQ(b->HighlightOffset, TPoint(2, -2));
    // Depths are clamped, so the layout sums cannot overflow.
    a->SetDepthShadow(2147483647);
    EXPECT_EQ(a->DepthShadow(), TGBaseLabel::MaxDepth);
    PaintNow();
    // The clamped depth also has to reach the layout: the shadow lies exactly MaxDepth below the
    // text.
    EXPECT_EQ(a->ShadowOrigin.Y - a->TextOrigin.Y, TGBaseLabel::MaxDepth);
}

TEST_F(TextLabel, MenuEntriesInOrderWithTicks)
{
    TGPLabel* l = AddLabel();
    std::vector<AnsiString> captions;
    const TMenuItem* root = l->ObjectMenu->Items();
    for (int i = 0; i < root->Count(); ++i)
        captions.push_back(root->Items(i)->Caption());
    // The label's own entries follow those of its base classes, so the test takes the last eleven.
    // The size check protects the iterator arithmetic below.
    ASSERT_GE(captions.size(), 11u);
    std::vector<AnsiString> own(captions.end() - 11, captions.end());
    EXPECT_EQ(own,
        (std::vector<AnsiString> { "-", "Font", "3D Effects", "Alignment", "-", "Background Color",
            "Transparent", "-", "Text", "-", "Rotation" }));
    EXPECT_EQ(FindItemByCaption(*l->ObjectMenu, "Text")->Tag, 1000);
    const TMenuItem* rotation = FindItemByCaption(*l->ObjectMenu, "Rotation");
    ASSERT_EQ(rotation->Count(), 4);
    EXPECT_EQ(rotation->Items(3)->Caption(), "270 Degrees");

    Click(l, "Center");
    // Click does not open the menu, so the popup event is called by hand to refresh the alignment
    // ticks. The tick of "Transparent" further down changes with the command itself.
    l->ObjectMenu->OnPopup(l->ObjectMenu);
    EXPECT_EQ(l->Alignment(), taCenter);
    EXPECT_TRUE(l->AlignCenterItem->Checked());
    EXPECT_FALSE(l->AlignLeftItem->Checked());
    EXPECT_TRUE(l->TransparentItem->Checked());

    Click(l, "Transparent");
    EXPECT_FALSE(l->Transparent());
    EXPECT_FALSE(l->TransparentItem->Checked());

    Click(l, "180 Degrees");
    EXPECT_EQ(l->Angle(), 180);
    EXPECT_EQ(l->Alignment(), taLeftJustify);
    l->ObjectMenu->OnPopup(l->ObjectMenu);
    // The rotation entries carry no tick, not even for the current angle after the menu was
    // refreshed.
    for (int i = 0; i < rotation->Count(); ++i)
        EXPECT_FALSE(rotation->Items(i)->Checked());
}

TEST_F(TextLabel, BackgroundColorMakesTheLabelOpaque)
{
    TGPLabel* l = AddLabel();
    // Stands in for the user: it receives the dialog that would be shown and returns its result.
    // Any dialog other than the colour dialog is cancelled, which makes the checks below fail.
    Application->SetModalHandler([](QDialog& D) {
        auto* cd = dynamic_cast<QColorDialog*>(&D);
        if (!cd)
            return mrCancel;
        cd->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return mrOk;
    });
    Click(l, "Background Color");
    // RGB puts red in the low byte, so the expected TColor is 0x563412.
    EXPECT_EQ(l->BackColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_FALSE(l->Transparent());
    EXPECT_FALSE(l->TransparentItem->Checked());
    PaintNow();
    // The brush-only rectangle leaves the right column and bottom row out.
    EXPECT_GT(Ink(RGB(0x12, 0x34, 0x56), l->BoundsRect()).Count, 100);
}

TEST_F(TextLabel, ZoomScalesTheFontAtPaintTime)
{
    TGPLabel* l = AddLabel();
    // Sets the zoom of the label alone, not of the panel, so the box is not scaled and just the
    // font changes: 10 points times 1.5 is 15. The layout must then use the height of the larger
    // font.
    l->Zoom = 1.5f;
    l->NeedsLayout = true;
    PaintNow();
    TFont big;
    big.Assign(*l->Font());
    big.SetSize(15);
    EXPECT_EQ(l->Height(), static_cast<int>(Trunc(1.2L * TextHeightOf(big))));
    // The zoom applies to the painting; the stored size must stay 10, or repeated paints would let
    // the font grow.
    EXPECT_EQ(l->Font()->Size(), 10);
}

TEST_F(TextLabel, BoxFittedToTheZoomedFontReturnsToItsHundredPercentBox)
{
    TGPLabel* l = AddLabel(21, 33);
    // Odd numbers are chosen so that scaling has to round: 21 times 0.5 is 10.5. A box computed
    // back from the rounded values would drift from the original.
    l->SetBounds(21, 33, 151, 29);
    PaintNow();
    // Taken after the first paint, because that layout already changes the height.
    const TRect atHundred = l->BoundsRect();
    for (Single z : { 0.5f, 0.7f, 1.5f, 1.3f }) {
        Panel->SetZoom(z);
        PaintNow(); // the layout fits the height to the zoomed font
        Panel->SetZoom(1.0f);
        PaintNow();
        EXPECT_EQ(l->BoundsRect(), atHundred) << "after " << z;
    }
    // A change the user makes at a zoom is kept.
    Panel->SetZoom(0.5f);
    PaintNow();
    // At half size the left edge of 21 has become 10. Moving it by 5 gives 15, which is 30 at full
    // size. Restoring the remembered box without regard to the move would give 21.
    l->SetLeft(l->Left() + 5);
    Panel->SetZoom(1.0f);
    EXPECT_EQ(l->Left(), 30) << "(10 + 5) / 0.5";
}

TEST_F(TextLabel, FontCommandTakesTheChoiceAndFitsTheBoxEvenAfterCancel)
{
    TGPLabel* l = AddLabel();
    l->SetCaption("A caption far wider than the box it sits in");
    // Cancelling must leave the font alone, yet the command still fits the box to the long
    // caption.
    Application->SetModalHandler([](QDialog& D) {
        auto* fd = dynamic_cast<TFontDialogForm*>(&D);
        EXPECT_NE(fd, nullptr);
        return mrCancel;
    });
    Click(l, "Font");
    EXPECT_EQ(l->Font()->Name(), "Arial");
    EXPECT_EQ(l->Width(), TextWidthOf(*l->Font(), l->Caption() + "     "));

    Application->SetModalHandler([](QDialog& D) {
        auto* fd = dynamic_cast<TFontDialogForm*>(&D);
        if (!fd)
            return mrCancel;
        // A QFont has a name, a size and styles but no colour, so the text is expected to stay
        // black.
        QFont f("Liberation Serif");
        f.setPointSize(20);
        f.setBold(true);
        fd->setCurrentFont(f);
        return mrOk;
    });
    Click(l, "Font");
    EXPECT_EQ(l->Font()->Name(), "Liberation Serif");
    EXPECT_EQ(l->Font()->Size(), 20);
    EXPECT_TRUE(l->Font()->Style().Contains(fsBold));
    EXPECT_EQ(l->Font()->Color(), clBlack);
    EXPECT_EQ(l->Width(), TextWidthOf(*l->Font(), l->Caption() + "     "));
}

TEST_F(TextLabel, EffectsCommandReportsAChangeOnlyOnOk)
{
    TGPLabel* l = AddLabel();
    // Lets reports still queued from creating the label arrive before the counter is cleared.
    Application->ProcessMessages();
    Changes = 0;
    Application->SetModalHandler([](QDialog&) { return mrCancel; });
    Click(l, "3D Effects");
    EXPECT_EQ(Changes, 0);
    Application->SetModalHandler([](QDialog& D) {
        // The position in the list is the depth itself, so index 4 gives a depth of 4.
        auto* depth = D.findChild<QComboBox*>("ShadowDepth");
        if (depth)
            depth->setCurrentIndex(4);
        return mrOk;
    });
    Click(l, "3D Effects");
    EXPECT_EQ(l->DepthShadow(), 4);
    EXPECT_GE(Changes, 1);
}

// ---- printing

class TextLabelPrint : public TextLabel {
protected:
    // X and Y are the place of the panel's corner on the page in inches; the label adds its own
    // position to them. The calls are returned as a copy. Of gives pointers to single calls, so a
    // test keeps the returned list in a variable while it uses them.
    std::vector<TReportCall> Print(TGBaseLabel* L, double X = 1.0, double Y = 2.0)
    {
        TDeviceMetrics m; // 600 dpi
        Recorder = std::make_unique<TPageRecorder>(m);
        // The lambda refers to the parameters of this function. That holds because Execute runs it
        // before Print returns.
        Recorder->OnPrint = [&](TBaseReport& R) { L->PrintTo(&R, X, Y); };
        Recorder->Execute();
        return Recorder->Stream().Pages.at(0).Calls;
    }
    // Kept after printing, so that tests can convert inches to dots with it and look at the font
    // the label left behind.
    std::unique_ptr<TPageRecorder> Recorder;
};

TEST_F(TextLabelPrint, DepthsZeroPrintOnlyTheText)
{
    TGPLabel* l = AddLabel();
    auto calls = Print(l);
    auto texts = Of(calls, TReportOp::TextRect);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, "Text");
    EXPECT_TRUE(Of(calls, TReportOp::Rectangle).empty());
    // A direction without depth, or a depth without direction, prints no copy either.
    l->SetDepthShadow(3);
    // The shadow now has a depth but no direction, and the highlight a direction but a depth of 0.
    // Both offsets are therefore zero.
    l->SetDirectionShadow(sdNone);
    l->SetDirectionHighlight(hdUp);
    const auto unturned = Print(l);
    EXPECT_EQ(Of(unturned, TReportOp::TextRect).size(), 1u);
}

TEST_F(TextLabelPrint, CopiesInOrderWithColoursAndWiderClips)
{
    TGPLabel* l = AddLabel(20, 30);
    l->SetDepthShadow(2);
    l->SetDepthHighlight(2);
    TFontStyles st;
    st.Include(fsUnderline).Include(fsStrikeOut).Include(fsBold);
    l->Font()->SetStyle(st);
    auto calls = Print(l, 1.0, 2.0);
    auto texts = Of(calls, TReportOp::TextRect);
    ASSERT_EQ(texts.size(), 3u);
    auto fonts = TextFonts(calls);
    ASSERT_EQ(fonts.size(), 3u);
    // The colours show the order: shadow, highlight, then the text, which has to come last to lie
    // on top.
    EXPECT_EQ(fonts[0].Color, 0x808080);
    EXPECT_EQ(fonts[1].Color, 0xFFFF00);
    EXPECT_EQ(fonts[2].Color, clBlack);
    // Underline and strike-out reach the page as they show on screen.
    for (const TReportFont& f : fonts) {
        EXPECT_TRUE(f.Underline);
        EXPECT_TRUE(f.StrikeOut);
        EXPECT_TRUE(f.Bold);
        EXPECT_EQ(f.Name, "Arial");
        EXPECT_EQ(f.Size, 10);
    }
    // Screen pixels per inch. A label at 20 with its text at 2 prints at 1.0 + 22 / 96 inches.
    const double p = 96;
    // The text starts at (2, 2) in the box; its clip starts 0.03 inch (18 dots) further out.
    const TReportCall& text = *texts[2];
    EXPECT_DOUBLE_EQ(text.X1, 1.0 + (20 + 2) / p);
    EXPECT_DOUBLE_EQ(text.Y1, 2.0 + (30 + 2) / p);
    EXPECT_EQ(Recorder->XI2D(text.X1) - text.Rect.Left, 18);
    EXPECT_EQ(Recorder->YI2D(text.Y1) - text.Rect.Top, 18);
    EXPECT_EQ(text.Rect.Right, Recorder->XI2D(1.0 + (20 + l->TextRect.Right) / p));
    EXPECT_EQ(text.Rect.Bottom, Recorder->YI2D(2.0 + (30 + l->TextRect.Bottom) / p));
    // The shadow starts 4 pixels into the box and the highlight at its very edge, the same origins
    // as on the screen.
    EXPECT_DOUBLE_EQ(texts[0]->X1, 1.0 + (20 + 4) / p);
    EXPECT_DOUBLE_EQ(texts[1]->X1, 1.0 + 20 / p);
    // The screen font still carries the underline.
    EXPECT_TRUE(l->Font()->Style().Contains(fsUnderline));
}

TEST_F(TextLabelPrint, OpaqueLabelPrintsItsBackgroundInclusive)
{
    TGPLabel* l = AddLabel(20, 30);
    l->SetBackColor(clYellow);
    l->SetTransparent(false);
    auto calls = Print(l, 1.0, 2.0);
    auto rects = Of(calls, TReportOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    const double p = 96;
    EXPECT_DOUBLE_EQ(rects[0]->X1, 1.0 + 20 / p);
    EXPECT_DOUBLE_EQ(rects[0]->Y1, 2.0 + 30 / p);
    // The far corner is the last pixel of the box, not the one after it, hence the - 1 for width
    // and height.
    EXPECT_DOUBLE_EQ(rects[0]->X2, 1.0 + (20 + l->Width() - 1) / p);
    EXPECT_DOUBLE_EQ(rects[0]->Y2, 2.0 + (30 + l->Height() - 1) / p);
    // The pen and brush in force when the rectangle is drawn.
    TReportPen pen;
    TReportBrush brush;
    // Replays the pen and brush settings up to the rectangle and stops there, since settings made
    // afterwards for the text do not count.
    for (const TReportCall& c : calls) {
        if (c.Op == TReportOp::SetPen)
            pen = c.Pen;
        if (c.Op == TReportOp::SetBrush)
            brush = c.Brush;
        if (c.Op == TReportOp::Rectangle)
            break;
    }
    EXPECT_EQ(brush.Color, clYellow);
    EXPECT_EQ(brush.Style, bsSolid);
    // A clear pen leaves the background without an outline.
    EXPECT_EQ(pen.Style, psClear);
}

TEST_F(TextLabelPrint, RotationReachesThePageAndIsUndone)
{
    TGPLabel* l = AddLabel();
    l->SetAngle(90);
    auto calls = Print(l);
    auto fonts = TextFonts(calls);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].Rotation, 90);
    // The report's font must be upright again after the label, or whatever prints next would be
    // turned as well.
    EXPECT_EQ(Recorder->Font().Rotation, 0);
    auto texts = Of(calls, TReportOp::TextRect);
    // Text reading upwards starts at the bottom-left of its rectangle.
    EXPECT_DOUBLE_EQ(texts[0]->Y1, 2.0 + (l->Top() + l->TextRect.Bottom) / 96.0);
}

// ---- streaming and the text tool

TEST_F(TextLabel, PropertyTableInDeclarationOrderWithDefaults)
{
    std::vector<AnsiString> names;
    for (const TPropertyInfo* p : TGPLabel::Properties().All())
        names.push_back(p->Name);
    // Inherited properties come first, from "Tag" on, so the label's own are the last twelve.
    // Their order is the order in which they are stored.
    std::vector<AnsiString> own(names.end() - 12, names.end());
    EXPECT_EQ(own,
        (std::vector<AnsiString> { "Alignment", "DepthHighlight", "DepthShadow",
            "DirectionHighlight", "DirectionShadow", "colorHighlight", "colorShadow", "Angle",
            "Caption", "Font", "Transparent", "BackColor" }));
    EXPECT_EQ(names.front(), "Tag");

    // A new label writes only what differs from the declared defaults.
    TGPLabel* l = AddLabel();
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *l, TGPLabel::Properties());
        w.WriteListEnd();
    }
    std::vector<AnsiString> written;
    TValueReader r(bytes);
    while (!r.EndOfList()) {
        // The list holds a name followed by its value, up to the end mark. Skipping the value is
        // enough here, as just the names are compared.
        written.push_back(r.ReadStr());
        r.SkipValue();
    }
    // Alignment, the depths, directions, colours and Angle still have their declared defaults and
    // are left out. Transparent and BackColor are written even with the values a new label has.
    EXPECT_EQ(written,
        (std::vector<AnsiString> { "Left", "Top", "Width", "Height", "Caption", "Font.Color",
            "Font.Height", "Font.Name", "Font.Style", "Transparent", "BackColor" }));
}

TEST_F(TextLabel, PropertiesRoundTripThroughTheRegistry)
{
    const TComponentClass* cls = TClassRegistry::Instance().FindClass("TGPLabel");
    ASSERT_NE(cls, nullptr);
    TGPLabel* l = AddLabel();
    l->SetDepthShadow(3);
    l->SetDirectionShadow(sdDown);
    l->SetDepthHighlight(1);
    l->SetDirectionHighlight(hdright);
    l->SetcolorShadow(0x123456);
    l->SetAngle(270);
    l->SetCaption("Round trip");
    l->SetTransparent(false);
    l->SetBackColor(clAqua);
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *l, *cls->Properties);
        w.WriteListEnd();
    }
    // Created without an owner, so the test has to delete the copy itself.
    std::unique_ptr<TComponent> copy(cls->Create(nullptr));
    auto* c = dynamic_cast<TGPLabel*>(copy.get());
    ASSERT_NE(c, nullptr);
    TValueReader r(bytes);
    while (!r.EndOfList()) {
        AnsiString name = r.ReadStr();
        ReadProperty(r, *c, *cls->Properties, name);
    }
    // The offsets are not stored. They must follow from the depth and direction read back: depth 3
    // down gives (0, 3).
    EXPECT_EQ(c->ShadowOffset, TPoint(0, 3));
    EXPECT_EQ(c->HighlightOffset, TPoint(1, 0));
    EXPECT_EQ(c->colorShadow(), 0x123456);
    EXPECT_EQ(c->Angle(), 270);
    EXPECT_EQ(c->Caption(), "Round trip");
    EXPECT_FALSE(c->Transparent());
    EXPECT_EQ(c->BackColor(), clAqua);
    // Width and Height are stored before Angle, already swapped to 33 by 142. Reading the angle
    // must not swap them a second time, or the copy would end up 142 by 33.
    EXPECT_EQ(c->Width(), l->Width());
    EXPECT_EQ(c->Height(), l->Height());
}

TEST_F(TextLabel, TextToolCreatesALabelAndOpensTheTextDialog)
{
    // The new label has to take the name and colour of its font from the panel, so this font
    // differs from the label's own default.
    TFont panelFont;
    panelFont.SetName("Times New Roman");
    panelFont.SetSize(14);
    panelFont.SetColor(clNavy);
    Panel->SetFont(&panelFont);
    QString preset;
    Application->SetModalHandler([&](QDialog& D) {
        auto* edit = D.findChild<QLineEdit*>("LabelText");
        if (!edit)
            return mrCancel;
        // The text offered by the dialog is noted before it is overwritten.
        preset = edit->text();
        edit->setText("Hello");
        return mrOk;
    });
    Panel->SetPanelState(psLabel);
    // An empty rectangle is a click without dragging: it gives the position, and the size comes
    // from the label.
    Panel->CreateObject(TRect(30, 40, 30, 40));
    Panel->SetPanelState(psPointing);
    ASSERT_EQ(Panel->ObjectCount(), 1);
    auto* l = dynamic_cast<TGPLabel*>(Panel->Objects(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(preset, "<text>");
    EXPECT_EQ(l->Caption(), "Hello");
    EXPECT_EQ(l->Name(), "Special1");
    EXPECT_EQ(l->Left(), 30);
    EXPECT_EQ(l->Top(), 40);
    EXPECT_EQ(l->Font()->Name(), "Times New Roman");
    EXPECT_EQ(l->Font()->Color(), clNavy);
    // The box grew to the text.
    EXPECT_GE(l->Width(), TextWidthOf(*l->Font(), "Hello     "));
    EXPECT_NE(l->ObjectMenu, nullptr);
}

TEST_F(TextLabel, TextCommandCancelKeepsTheCaption)
{
    TGPLabel* l = AddLabel();
    Application->SetModalHandler([](QDialog& D) {
        // The field is changed before cancelling, so the test would notice if the dialog passed
        // its text on regardless.
        D.findChild<QLineEdit*>("LabelText")->setText("changed");
        return mrCancel;
    });
    Click(l, "Text");
    EXPECT_EQ(l->Caption(), "Text");
    Application->SetModalHandler([](QDialog& D) {
        // An empty text confirmed with OK is a valid caption and replaces the old one.
        D.findChild<QLineEdit*>("LabelText")->clear();
        return mrOk;
    });
    Click(l, "Text");
    EXPECT_EQ(l->Caption(), "");
}

} // namespace
