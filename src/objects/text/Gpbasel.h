// TGBaseLabel: one line of text with font, alignment, rotation and a 3D shadow and highlight.
#pragma once

#include "surface/GGraphc.h"

#include "platform/registry.h"
#include "platform/types.h"

class TCanvas;
class TMenuItem;

enum TShadowDirection : int32_t {
    sdNone = 0,
    sdRight = 1,
    sdLeft = 2,
    sdDownRight = 3,
    sdDownLeft = 4,
    sdDown = 5,
};

enum THighlightDirection : int32_t {
    hdNone = 0,
    hdright = 1,
    hdLeft = 2,
    hdUpRight = 3,
    hdUpLeft = 4,
    hdUp = 5,
};

// The common single-line text object: the text label, the counter and the symbol derive from
// it and reuse its cached layout, its three-pass painting and its printing.
class TGBaseLabel : public TGGraphicControl {
public:
    explicit TGBaseLabel(TComponent* AOwner);
    ~TGBaseLabel() override;

    // Published properties, in declaration order.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int DepthHighlight() const { return FDepthHighlight; }
    // Depths are clamped to +-MaxDepth so that the layout sums cannot overflow.
    void SetDepthHighlight(int Value);
    int DepthShadow() const { return FDepthShadow; }
    void SetDepthShadow(int Value);
    THighlightDirection DirectionHighlight() const { return FDirectionHighlight; }
    void SetDirectionHighlight(THighlightDirection Value);
    TShadowDirection DirectionShadow() const { return FDirectionShadow; }
    void SetDirectionShadow(TShadowDirection Value);
    TColor colorHighlight() const { return FcolorHighlight; }
    void SetcolorHighlight(TColor Value);
    TColor colorShadow() const { return FcolorShadow; }
    void SetcolorShadow(TColor Value);
    // Degrees counter-clockwise; only 0, 90, 180 and 270 are taken. A quarter turn turns the box
    // and makes the text left-aligned, except while the object is read from a file.
    int Angle() const { return FAngle; }
    void SetAngle(int Value);
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    // Font is the control's own (TControl::Font); Font.Color is the text colour.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);

    static constexpr int MaxDepth = 1000;

    void BoundsChanged() override;
    void MenuPopup(TComponent* Sender) override;
    void ApplyFont(const TFont* AFont) override;
    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;
    // The platform font dialog preset with Font; on OK Font takes the choice.
    virtual void ChooseFont();
    // Only when Angle is 0: widens and heightens the box to the text, never shrinks it.
    void FitToText();

    // Recomputes the cached rectangles and origins when NeedsLayout is set; may resize the box.
    void LayoutText();
    // The box LayoutText fits at 100 %.
    void FitBaseSize(int& Width, int& Height) override;
    // LayoutText's box rule: the box (W, H) fitted to a text Wt wide and Hn high at Angle.
    static void FitBox(int Angle, int Wt, int Hn, int& W, int& H);
    // The text's width (with a blank) and height (with leading and the shadow's and highlight's
    // offsets) in C's font.
    void TextFitMetrics(TCanvas& C, int& Wt, int& Hn) const;
    // Sets the canvas font to Font, its size scaled by Zoom (truncated) unless Zoom is 1.
    void SetCanvasFont(TCanvas& ACanvas) const;
    // Turns the canvas font by A degrees (escapement A * 10, TrueType only); 0 turns it back.
    static void SetFontAngle(TCanvas& ACanvas, int A);

    // Published properties of TGBaseLabel after those of TControl, for the object filer.
    static const TPropertyTable& Properties();

    // Layout state, recomputed from the properties and never stored.
    TPoint ShadowOffset;
    TPoint HighlightOffset;
    bool NeedsLayout = true;
    TPoint TextMargin;
    TRect TextRect;
    TRect ShadowRect;
    TRect HighlightRect;
    TPoint TextOrigin;
    TPoint ShadowOrigin;
    TPoint HighlightOrigin;

    // Menu entries that carry ticks; reaching one builds the menu.
    TObjectMenuItem AlignLeftItem { ObjectMenu };
    TObjectMenuItem AlignCenterItem { ObjectMenu };
    TObjectMenuItem AlignRightItem { ObjectMenu };
    TObjectMenuItem TransparentItem { ObjectMenu };

protected:
    void BuildObjectMenu() override;
    void Paint() override;
    // True while LayoutText fits the box: a kind with its own box rule leaves the box to it then,
    // or the two would ask each other for a new size on every paint.
    bool LayingOut() const { return FLayingOut; }

private:
    void RecomputeShadowOffset();
    void RecomputeHighlightOffset();
    void FontClick();
    void Effects3DClick();
    void BackgroundColorClick();
    void TransparentClick();

    TAlignment FAlignment = taLeftJustify;
    int FDepthHighlight = 0;
    int FDepthShadow = 0;
    THighlightDirection FDirectionHighlight = hdUpLeft;
    TShadowDirection FDirectionShadow = sdDownRight;
    TColor FcolorHighlight = 0xFFFF00;
    TColor FcolorShadow = 0x808080;
    int FAngle = 0;
    AnsiString FCaption = "Text";
    bool FTransparent = true;
    TColor FBackColor = 0xFFFFFF;
    bool FLayingOut = false;
};
