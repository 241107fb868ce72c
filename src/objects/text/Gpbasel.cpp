// TGBaseLabel: layout, painting, printing and menu of the single-line text object.
#include "objects/text/Gpbasel.h"

#include "objects/text/Gf3d.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colordialog.h"
#include "platform/fontdialog.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "platform/report.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An offset in the text's reading frame as it lies on screen for the given angle.
TPoint TurnOffset(TPoint P, int Angle)
{
    // In the reading frame X runs along the text and Y towards the line below. At 90 degrees the
    // text runs up the screen, so (3, 1) becomes (1, -3): 3 up along the text and 1 to the right.
    switch (Angle) {
    case 90:
        return TPoint(P.Y, -P.X);
    case 180:
        return TPoint(-P.X, -P.Y);
    case 270:
        return TPoint(-P.Y, P.X);
    default:
        return P;
    }
}

// The reference point of turned text: the corner of the cell where the text starts.
TPoint OriginOf(const TRect& Q, int Angle)
{
    // At 90 degrees the text climbs from the bottom left corner, at 180 it runs leftwards from the
    // bottom right, and at 270 it descends from the top right.
    switch (Angle) {
    case 90:
        return TPoint(Q.Left, Q.Bottom);
    case 180:
        return TPoint(Q.Right, Q.Bottom);
    case 270:
        return TPoint(Q.Right, Q.Top);
    default:
        return TPoint(Q.Left, Q.Top);
    }
}

// The 3D dialog offers 0 .. 10 and larger depths stay readable; a negative one is damage (one
// flipped bit turns 3 into -125).
bool IsStoredDepth(const TGBaseLabel&, int64_t Value) { return Value >= 0; }

// Negative depths pass too: -5 stays -5, while 3000 becomes 1000.
int ClampDepth(int Value)
{
    return std::clamp(Value, -TGBaseLabel::MaxDepth, TGBaseLabel::MaxDepth);
}

} // namespace

// Nothing is measured here: NeedsLayout starts out true, so the first LayoutText does it.
TGBaseLabel::TGBaseLabel(TComponent* AOwner)
    : TGGraphicControl(AOwner)
{
    Font()->SetName("Arial");
    Font()->SetSize(10);
    Font()->SetColor(clBlack);
    SetBounds(Left(), Top(), 142, 33);
}

TGBaseLabel::~TGBaseLabel() = default;

void TGBaseLabel::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    NeedsLayout = true;
    Invalidate();
    NotifyLabelChanged();
}

void TGBaseLabel::SetDepthHighlight(int Value)
{
    Value = ClampDepth(Value);
    if (Value == FDepthHighlight)
        return;
    FDepthHighlight = Value;
    // LayoutText reads only the offset, not the depth or the direction, so the offset has to be
    // renewed whenever either changes.
    RecomputeHighlightOffset();
    NeedsLayout = true;
    Invalidate();
}

void TGBaseLabel::SetDepthShadow(int Value)
{
    Value = ClampDepth(Value);
    if (Value == FDepthShadow)
        return;
    FDepthShadow = Value;
    RecomputeShadowOffset();
    NeedsLayout = true;
    Invalidate();
}

void TGBaseLabel::SetDirectionHighlight(THighlightDirection Value)
{
    if (Value == FDirectionHighlight)
        return;
    FDirectionHighlight = Value;
    RecomputeHighlightOffset();
    NeedsLayout = true;
    Invalidate();
}

void TGBaseLabel::SetDirectionShadow(TShadowDirection Value)
{
    if (Value == FDirectionShadow)
        return;
    FDirectionShadow = Value;
    RecomputeShadowOffset();
    NeedsLayout = true;
    Invalidate();
}

// Colours do not enter the layout, so a repaint is enough and the cached rectangles stay valid.
void TGBaseLabel::SetcolorHighlight(TColor Value)
{
    if (Value == FcolorHighlight)
        return;
    FcolorHighlight = Value;
    Invalidate();
}

void TGBaseLabel::SetcolorShadow(TColor Value)
{
    if (Value == FcolorShadow)
        return;
    FcolorShadow = Value;
    Invalidate();
}

// Any other value, such as 45 or 360, is ignored and the old angle stays.
void TGBaseLabel::SetAngle(int Value)
{
    if (Value != 0 && Value != 90 && Value != 180 && Value != 270)
        return;
    if (Value == FAngle)
        return;
    FAngle = Value;
    NeedsLayout = true;
    // A file read stores what the file holds: the box and the alignment were turned with the
    // text before it was saved.
    if (Reading()) {
        Invalidate();
        return;
    }
    // LayoutText applies the alignment at angle 0 only. Turning back to 0 leaves the text
    // left-aligned, as the earlier alignment is not kept.
    if (Value != 0)
        SetAlignment(taLeftJustify);
    // The sides are swapped only if the box lies the wrong way for the new angle. From 0 to 90 a
    // box of 142 x 33 becomes 33 x 142; from 90 to 270 it is already upright and keeps its size.
    bool horizontal = Value == 0 || Value == 180;
    // The box turns with the text.
    if ((horizontal && Width() < Height()) || (!horizontal && Height() < Width()))
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TGBaseLabel::SetCaption(const AnsiString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    NotifyLabelChanged();
}

void TGBaseLabel::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    NotifyLabelChanged();
    // Painted with the next paint: an immediate repaint would paint everything dirty so far
    // (while creating or reading many labels) and a half-read object with the properties read
    // so far.
    Invalidate();
}

void TGBaseLabel::SetBackColor(TColor Value)
{
    if (Value == FBackColor)
        return;
    FBackColor = Value;
    NotifyLabelChanged();
    Invalidate();
}

// The offset belongs to the unturned text, with Y growing downwards; LayoutText turns it by the
// angle. Depth 4 with sdDownLeft gives (-4, 4), and a negative depth moves the shadow the opposite
// way.
void TGBaseLabel::RecomputeShadowOffset()
{
    int d = FDepthShadow;
    switch (FDirectionShadow) {
    case sdNone:
        ShadowOffset = TPoint(0, 0);
        break;
    case sdRight:
        ShadowOffset = TPoint(d, 0);
        break;
    case sdLeft:
        ShadowOffset = TPoint(-d, 0);
        break;
    case sdDownRight:
        ShadowOffset = TPoint(d, d);
        break;
    case sdDownLeft:
        ShadowOffset = TPoint(-d, d);
        break;
    case sdDown:
        ShadowOffset = TPoint(0, d);
        break;
    default:
        break; // unknown directions keep the offset
    }
}

// Works like the shadow's offset but points upwards, so Y is negative for a positive depth: 4 with
// hdUpLeft gives (-4, -4).
void TGBaseLabel::RecomputeHighlightOffset()
{
    int d = FDepthHighlight;
    switch (FDirectionHighlight) {
    case hdNone:
        HighlightOffset = TPoint(0, 0);
        break;
    case hdright:
        HighlightOffset = TPoint(d, 0);
        break;
    case hdLeft:
        HighlightOffset = TPoint(-d, 0);
        break;
    case hdUpRight:
        HighlightOffset = TPoint(d, -d);
        break;
    case hdUpLeft:
        HighlightOffset = TPoint(-d, -d);
        break;
    case hdUp:
        HighlightOffset = TPoint(0, -d);
        break;
    default:
        break;
    }
}

void TGBaseLabel::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    // The ticks are set from the properties each time the menu opens, so a change made outside the
    // menu shows as well.
    ObjectMenu->OnPopup = [this](TComponent* Sender) { MenuPopup(Sender); };
    AddMenuItem("-", nullptr);
    AddMenuItem("Font", [this] { FontClick(); });
    AddMenuItem("3D Effects", [this] { Effects3DClick(); });
    TMenuItem* alignment = AddMenuItem("Alignment", nullptr);
    AlignLeftItem = AddMenuItem(
        "Left",
        [this] {
            SetAlignment(taLeftJustify);
            NotifyLabelChanged();
        },
        alignment);
    AlignCenterItem = AddMenuItem(
        "Center",
        [this] {
            SetAlignment(taCenter);
            NotifyLabelChanged();
        },
        alignment);
    AlignRightItem = AddMenuItem(
        "Right",
        [this] {
            SetAlignment(taRightJustify);
            NotifyLabelChanged();
        },
        alignment);
    AddMenuItem("-", nullptr);
    AddMenuItem("Background Color", [this] { BackgroundColorClick(); });
    TransparentItem = AddMenuItem("Transparent", [this] { TransparentClick(); });
}

void TGBaseLabel::MenuPopup(TComponent*)
{
    if (AlignLeftItem)
        AlignLeftItem->SetChecked(FAlignment == taLeftJustify);
    if (AlignRightItem)
        AlignRightItem->SetChecked(FAlignment == taRightJustify);
    if (AlignCenterItem)
        AlignCenterItem->SetChecked(FAlignment == taCenter);
    if (TransparentItem)
        TransparentItem->SetChecked(FTransparent);
}

void TGBaseLabel::FontClick() { ChooseFont(); }

void TGBaseLabel::Effects3DClick()
{
    // The 3D setters do not report a change themselves; it is reported once here, when the dialog
    // returns true.
    if (Edit3DEffects(this))
        NotifyLabelChanged();
}

void TGBaseLabel::BackgroundColorClick()
{
    TColor c = FBackColor;
    if (!ExecuteColorDialog(c))
        return;
    SetBackColor(c);
    // Paint fills the background only when the label is not transparent, so the chosen colour
    // would stay unseen without this. Cancelling the dialog changes neither property.
    SetTransparent(false);
    if (TransparentItem)
        TransparentItem->SetChecked(FTransparent);
    Invalidate();
}

void TGBaseLabel::TransparentClick()
{
    SetTransparent(!FTransparent);
    if (TransparentItem)
        TransparentItem->SetChecked(FTransparent);
}

void TGBaseLabel::ChooseFont()
{
    // The dialog works on a copy, so cancelling it leaves Font as it was.
    TFont chosen;
    chosen.Assign(*Font());
    if (!ExecuteFontDialog(chosen))
        return;
    Font()->Assign(chosen);
    NeedsLayout = true;
}

void TGBaseLabel::FitToText()
{
    if (Angle() != 0)
        return;
    // Starts from the rightmost left edge and the lowest top edge of the three cells, so that the
    // copy shifted furthest also has room. With left edges 3, 6 and 1 the text is taken to start
    // at 6. The cells are those of the last LayoutText.
    const int x0 = std::max({ TextRect.Left, ShadowRect.Left, HighlightRect.Left });
    const int y0 = std::max({ TextRect.Top, ShadowRect.Top, HighlightRect.Top });
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    // The five blanks leave some space behind the text.
    const int wide = x0 + c.TextWidth(Caption() + "     ");
    if (wide > Width())
        SetWidth(wide);
    const int high = y0 + c.TextHeight(Caption());
    if (high > Height())
        SetHeight(high);
    NeedsLayout = true;
    Invalidate();
}

// A null font keeps the current one but still asks for a new layout.
void TGBaseLabel::ApplyFont(const TFont* AFont)
{
    if (AFont)
        Font()->Assign(*AFont);
    NeedsLayout = true;
}

void TGBaseLabel::BoundsChanged()
{
    TGGraphicControl::BoundsChanged();
    NeedsLayout = true;
    // Keeps both sides at 1 or more. Once they are corrected this test fails, so a call back into
    // this method from SetBounds ends there.
    if (Width() < 1 || Height() < 1)
        SetBounds(Left(), Top(), std::max(Width(), 1), std::max(Height(), 1));
}

void TGBaseLabel::SetCanvasFont(TCanvas& ACanvas) const
{
    // The zoomed size is always worked out from Font's own size, so repeated calls do not add up.
    // Size 10 at zoom 1.25 gives 12.5 and is set as 12.
    ACanvas.SetFont(Font());
    if (Zoom != 1.0f)
        ACanvas.Font()->SetSize(
            static_cast<int>(Trunc(static_cast<Extended>(Font()->Size()) * Zoom)));
}

void TGBaseLabel::SetFontAngle(TCanvas& ACanvas, int A)
{
    // The other fields are read from the font and written back, so only escapement and precision
    // change. Bitmap fonts cannot be turned freely, hence the demand for TrueType.
    TLogFont lf = ACanvas.Font()->LogFont();
    lf.lfEscapement = A * 10;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    ACanvas.Font()->SetLogFont(lf);
}

// Across the text the box is held between Hn and 1.2 times Hn. Along it, a nearly vanished box
// takes Wt, and a long one is cut to 2 * Wt at 180 degrees and to 1.2 * Wt at 90 and 270. At 0 a
// long box is kept, since alignment needs the spare width. With Wt 101 and Hn 21, a box of 33 x
// 142 at 90 degrees becomes 25 x 121; at 0 degrees a height of 33 becomes 25 and one of 22 stays.
void TGBaseLabel::FitBox(int Angle, int Wt, int Hn, int& W, int& H)
{
    auto trunc = [](long double V) { return static_cast<int>(Trunc(V)); };
    if (Angle == 0 || Angle == 180) {
        if (Angle == 180 && 2 * Wt < W)
            W = 2 * Wt;
        if (W <= 5)
            W = Wt;
        if (1.2L * Hn < H)
            H = trunc(1.2L * Hn);
        if (H < Hn)
            H = Hn;
    } else {
        if (1.2L * Wt < H)
            H = trunc(1.2L * Wt);
        if (H < 5)
            H = Wt;
        if (1.2L * Hn < W)
            W = trunc(1.2L * Hn);
        if (W < Hn)
            W = Hn;
    }
}

void TGBaseLabel::TextFitMetrics(TCanvas& C, int& Wt, int& Hn) const
{
    // Every size stays at 1 or more: a face too large for the font engine reports a negative
    // ascent, and a size the bounds clamped to 1 would ask for a new layout on every paint.
    TTextMetric tm = C.GetTextMetrics();
    const int ht = static_cast<int>(
        std::max<int64_t>(int64_t(tm.tmHeight) + tm.tmInternalLeading + tm.tmExternalLeading, 1));
    // The added blank also gives an empty caption some width.
    Wt = std::max(C.TextWidth(FCaption + " "), 1);
    // A shadow going down has a positive Y and a highlight going up a negative one, so both add
    // height: 16 with shadow 3 and highlight -2 gives 21. The sum is taken in 64 bits so that huge
    // font metrics cannot overflow it.
    Hn = static_cast<int>(std::max<int64_t>(int64_t(ht) + ShadowOffset.Y - HighlightOffset.Y, 1));
}

// Only measures: the label's bounds and its cached layout stay untouched. While loading or
// reading, or without a panel, the size passed in comes back unchanged.
void TGBaseLabel::FitBaseSize(int& Width, int& Height)
{
    if (Loading() || Reading() || !Panel())
        return;
    TCanvas& c = *Canvas();
    // Takes Font directly rather than through SetCanvasFont, which would apply the zoom.
    c.SetFont(Font());
    if (FAngle != 0)
        SetFontAngle(c, FAngle);
    int wt = 0, hn = 0;
    TextFitMetrics(c, wt, hn);
    if (FAngle != 0)
        SetFontAngle(c, 0);
    FitBox(FAngle, wt, hn, Width, Height);
}

// Measures the text, fits the box to it, places the text's cell, and derives the shadow's and
// highlight's cells and the three starting points from that one. Paint and PrintTo draw from these
// results. When nothing has changed it returns at once, so each paint may call it.
void TGBaseLabel::LayoutText()
{
    if (!NeedsLayout)
        return;
    FLayingOut = true;
    // Clears the flag on every way out, an exception included; left set, LayingOut would stay true
    // after the layout.
    struct TLayingOut {
        bool& Flag;
        ~TLayingOut() { Flag = false; }
    } layingOut { FLayingOut };
    // The box fits the zoomed font; at 100 % it fits the font again.
    TViewFit fit(*this);
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    if (FAngle != 0)
        SetFontAngle(c, FAngle);

    // Every size stays at 1 or more: a face too large for the font engine reports a negative
    // ascent, and a size the bounds clamped to 1 would ask for a new layout on every paint.
    TTextMetric tm = c.GetTextMetrics();
    const int ht = static_cast<int>(
        std::max<int64_t>(int64_t(tm.tmHeight) + tm.tmInternalLeading + tm.tmExternalLeading, 1));
    // The same measures as in TextFitMetrics. A change to one has to be made in the other, or
    // FitBaseSize would foretell a different box from the one fitted here.
    const int wt = std::max(c.TextWidth(FCaption + " "), 1);
    const int sx = ShadowOffset.X, sy = ShadowOffset.Y;
    const int hx = HighlightOffset.X, hy = HighlightOffset.Y;

    // Both margins come from the shadow offset, so a highlight reaching further is cut off.
    const int mx = (sx < 0 || hx < 0) ? std::abs(sx) : 0;
    const int my = (sy < 0 || hy < 0) ? std::abs(sy) : 0;
    // Shadow (3, 3) with highlight (-2, -2) gives margins of 3 and 3, as the highlight reaches
    // left and up. Without the highlight both are 0, since the shadow then needs no room on those
    // sides.
    TextMargin = TPoint(mx, my);
    const int hn = static_cast<int>(std::max<int64_t>(int64_t(ht) + sy - hy, 1));

    int fw = Width(), fh = Height();
    FitBox(FAngle, wt, hn, fw, fh);
    if (fw != Width())
        SetWidth(fw);
    if (fh != Height())
        SetHeight(fh);
    // Read back from the control, so the cells follow the size the setters really left.
    const int w = Width(), h = Height();

    // Level text gets a row ht high that runs to the right edge, upright text a column ht wide.
    // With margins 3 and 3, w = 142 and ht = 16 the row is (3, 3, 142, 19).
    if (FAngle == 0 || FAngle == 180)
        TextRect = TRect(mx, my, w, my + ht);
    else
        TextRect = TRect(my, mx, my + ht, h - my);
    // Text at 90 degrees starts at the bottom and at 180 on the right, so the cell is moved
    // against that edge. Without shadow and highlight, a column from 0 to 121 in a box 121 high
    // moves by -1 and ends at 120, the last pixel row.
    if (FAngle == 90)
        TextRect = TextRect.Moved(TPoint(0, h - (TextRect.Bottom - TextRect.Top + 1) + hx));
    else if (FAngle == 180)
        TextRect = TextRect.Moved(TPoint(w - (TextRect.Right - TextRect.Left + 1) - sy, 0));

    // The offsets turn with the text, so a shadow stays on the same side of the letters at each
    // angle.
    ShadowRect = TextRect.Moved(TurnOffset(ShadowOffset, FAngle));
    HighlightRect = TextRect.Moved(TurnOffset(HighlightOffset, FAngle));

    TextOrigin = OriginOf(TextRect, FAngle);
    ShadowOrigin = OriginOf(ShadowRect, FAngle);
    HighlightOrigin = OriginOf(HighlightRect, FAngle);

    // The copies' X is set again here because their origins came from the corners of their cells,
    // before the alignment. With w = 142, wt = 40 and no margins, right alignment starts at 102
    // and centring at 71 - 20 = 51. Text wider than the cell gets a start left of it.
    if (FAngle == 0) {
        int x = TextRect.Left;
        if (FAlignment == taRightJustify)
            x = TextRect.Right - wt;
        else if (FAlignment == taCenter)
            x = (TextRect.Right - TextRect.Left) / 2 - wt / 2;
        TextOrigin.X = x;
        HighlightOrigin.X = x + hx;
        ShadowOrigin.X = x + sx;
    }

    if (FAngle != 0)
        SetFontAngle(c, 0);
    // Cleared last, because resizing the box above can set it again through BoundsChanged.
    NeedsLayout = false;
}

void TGBaseLabel::Paint()
{
    // Lets FitBox bring back a box that was made almost nothing, even if the layout counts as
    // current.
    if (Width() < 5 || Height() < 5)
        NeedsLayout = true;
    LayoutText();
    TCanvas& c = *Canvas();
    if (!FTransparent) {
        c.Pen()->SetStyle(psClear);
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(FBackColor);
        c.Rectangle(0, 0, Width(), Height());
    }
    // Set again although LayoutText did so: it returns early when the layout is current, and
    // otherwise leaves the font unturned.
    SetCanvasFont(c);
    if (FAngle != 0)
        SetFontAngle(c, FAngle);
    // With a solid brush the background of each pass would cover the passes below it.
    c.Brush()->SetStyle(bsClear);
    // A copy that lies exactly under the text is hidden by it; it is skipped, as with smoothed
    // glyphs its colour would show as a fringe around the text.
    auto copy = [&](TColor Color, const TRect& Rect, TPoint Origin) {
        if (Rect == TextRect && Origin == TextOrigin)
            return;
        c.Font()->SetColor(Color);
        c.TextRect(Rect, Origin.X, Origin.Y, FCaption);
    };
    // The order decides what lies on top: the highlight covers the shadow, and the text covers
    // both.
    copy(FcolorShadow, ShadowRect, ShadowOrigin);
    copy(FcolorHighlight, HighlightRect, HighlightOrigin);
    c.Font()->SetColor(Font()->Color());
    c.TextRect(TextRect, TextOrigin.X, TextOrigin.Y, FCaption);
    // Turns the canvas font back before the base class paints over the label.
    if (FAngle != 0)
        SetFontAngle(c, 0);
    TGGraphicControl::Paint();
}

void TGBaseLabel::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    if (!Report)
        return;
    // The cached cells may belong to an earlier caption, as SetCaption does not set NeedsLayout
    // itself.
    NeedsLayout = true;
    LayoutText();
    // The report measures in inches and the layout in pixels, so each pixel position is divided by
    // the screen's resolution and added to the origin. At 96 pixels per inch a Left of 48 lands
    // half an inch to the right of XOrigin.
    const Extended p = Screen->PixelsPerInch();
    const Extended x = XOrigin, y = YOrigin;
    const int w = Width(), h = Height();
    if (!FTransparent) {
        Report->SetPen(FBackColor, psClear, 0, pmCopy);
        Report->SetBrush(FBackColor, bsSolid, static_cast<const TBitmap*>(nullptr));
        Report->Rectangle(static_cast<double>(x + Left() / p), static_cast<double>(y + Top() / p),
            static_cast<double>(x + (Left() + w - 1) / p),
            static_cast<double>(y + (Top() + h - 1) / p));
    }
    Report->SetFont(Font()->Name(), Font()->Size());
    Report->SetBold(Font()->Style().Contains(fsBold));
    Report->SetItalic(Font()->Style().Contains(fsItalic));
    // What is designed is what prints: underline and strike-out reach the page too.
    Report->SetUnderline(Font()->Style().Contains(fsUnderline));
    Report->SetStrikeOut(Font()->Style().Contains(fsStrikeOut));
    Report->SetFontRotation(FAngle);
    // The background's solid brush would otherwise fill behind the text of each pass.
    Report->SetBrush(clWhite, bsClear, static_cast<const TBitmap*>(nullptr));

    // Prints the caption once in one colour. Q and O are relative to the label's box, so Left and
    // Top are added to reach the page.
    auto pass = [&](TColor Color, const TRect& Q, TPoint O) {
        Report->SetFontColor(Color);
        // The page clip reaches 0.03 inch further left and up than the screen's.
        TRect clip = Report->CreateRect(static_cast<double>(x + (Left() + Q.Left) / p - 0.03L),
            static_cast<double>(y + (Top() + Q.Top) / p - 0.03L),
            static_cast<double>(x + (Left() + Q.Right) / p),
            static_cast<double>(y + (Top() + Q.Bottom) / p));
        Report->TextRect(clip, static_cast<double>(x + (Left() + O.X) / p),
            static_cast<double>(y + (Top() + O.Y) / p), FCaption);
    };
    // At depth 0 the copy would lie exactly under the text, so only positive depths are printed.
    // The order is that of Paint, with the text last.
    if (FDepthShadow > 0 && FDirectionShadow != sdNone)
        pass(FcolorShadow, ShadowRect, ShadowOrigin);
    if (FDepthHighlight > 0 && FDirectionHighlight != hdNone)
        pass(FcolorHighlight, HighlightRect, HighlightOrigin);
    pass(Font()->Color(), TextRect, TextOrigin);
    // The rotation is a setting of the report and would carry over to whatever is printed next.
    Report->SetFontRotation(0);
}

// The table is built on the first call and shared by all labels, with the control's own properties
// in front. Enum names stand in the order of the enum's values, so a new value needs its name at
// the same place. The defaults given here equal the members' initial values and have to be changed
// together with them. Negative depths are refused by IsStoredDepth, although the setters take
// them.
const TPropertyTable& TGBaseLabel::Properties()
{
    static const TPropertyTable table
        = TPropertyBuilder<TGBaseLabel, TControl>(ControlProperties())
              .Enum("Alignment", { "taLeftJustify", "taRightJustify", "taCenter" },
                  &TGBaseLabel::Alignment, &TGBaseLabel::SetAlignment, taLeftJustify)
              .Integer("DepthHighlight", &TGBaseLabel::DepthHighlight,
                  &TGBaseLabel::SetDepthHighlight, 0)
              .Accepts(IsStoredDepth)
              .Integer("DepthShadow", &TGBaseLabel::DepthShadow, &TGBaseLabel::SetDepthShadow, 0)
              .Accepts(IsStoredDepth)
              .Enum("DirectionHighlight",
                  { "hdNone", "hdright", "hdLeft", "hdUpRight", "hdUpLeft", "hdUp" },
                  &TGBaseLabel::DirectionHighlight, &TGBaseLabel::SetDirectionHighlight, hdUpLeft)
              .Enum("DirectionShadow",
                  { "sdNone", "sdRight", "sdLeft", "sdDownRight", "sdDownLeft", "sdDown" },
                  &TGBaseLabel::DirectionShadow, &TGBaseLabel::SetDirectionShadow, sdDownRight)
              .Color("colorHighlight", &TGBaseLabel::colorHighlight,
                  &TGBaseLabel::SetcolorHighlight, 0xFFFF00)
              .Color(
                  "colorShadow", &TGBaseLabel::colorShadow, &TGBaseLabel::SetcolorShadow, 0x808080)
              .Integer("Angle", &TGBaseLabel::Angle, &TGBaseLabel::SetAngle, 0)
              .String("Caption", &TGBaseLabel::Caption, &TGBaseLabel::SetCaption)
              .Nested(
                  "Font", [](TGBaseLabel& l) { return l.Font(); }, FontProperties())
              .Stored([](const TGBaseLabel& l) { return !l.ParentFont(); })
              .Boolean("Transparent", &TGBaseLabel::Transparent, &TGBaseLabel::SetTransparent)
              .Color("BackColor", &TGBaseLabel::BackColor, &TGBaseLabel::SetBackColor)
              .Table();
    return table;
}
