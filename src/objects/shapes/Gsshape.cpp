// TSuperShape: setters, figure geometry, surfaces, shadow, screen painting and printing.
#include "objects/shapes/Gsshape.h"

#include "objects/shapes/Gssprop.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "platform/report.h"
#include "surface/Gbasepnl.h"
#include "surface/Gmqpanel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The range test relies on the triangle values being consecutive, from gstTriangleLeft to
// gstTriangleDown. A shape accepted here needs a case in FigurePoints, or callers would draw a
// polygon without points.
bool IsPolygon(TGPShapeType S)
{
    return S == gstDiamond || S == gstStar || S == gstPolyGon
        || (S >= gstTriangleLeft && S <= gstTriangleDown);
}

struct TRgbParts {
    int R, G, B;
};

// Red sits in the low byte, so 0x00FF8000 gives R 0, G 128, B 255. ColorToRGB first turns system
// colours into real ones, whose bytes can be split.
TRgbParts PartsOf(TColor C)
{
    const TColor rgb = ColorToRGB(C);
    return { int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF) };
}

// The 256 bands of a gradient over a W x H area, band 0 at the top (vertical) or the left,
// in the start colour, band 255 in the end colour; Fill gets each non-empty band.
template <class F> void GradientBands(bool Vertical, int W, int H, TColor Start, TColor End, F Fill)
{
    const TRgbParts s = PartsOf(Start), e = PartsOf(End);
    const int dr = e.R - s.R, dg = e.G - s.G, db = e.B - s.B;
    for (int i = 0; i < 256; ++i) {
        // A band ends where the next begins, so there are no gaps or overlaps. In an area 25
        // pixels high most bands are empty: bands 0 to 4 round to 0..0, and band 5 is the first to
        // cover a row, 0 to 1.
        const TRect band = Vertical ? TRect(0, MulDiv(i, H, 256), W, MulDiv(i + 1, H, 256))
                                    : TRect(MulDiv(i, W, 256), 0, MulDiv(i + 1, W, 256), H);
        if (band.IsEmpty())
            continue;
        // Division is by 255, the last index, so band 255 gets the full difference: a channel
        // going from 200 to 100 has dr = -100 and ends exactly on 100.
        Fill(band,
            RGB(s.R + MulDiv(i, dr, 255), s.G + MulDiv(i, dg, 255), s.B + MulDiv(i, db, 255)));
    }
}

// Start and end colours of the screen's gradient, which paper follows too.
void GradientColours(const TSuperShape& S, TColor& Start, TColor& End)
{
    // Down and right run from BackColor to GradientToColor in band order. Up and left swap the
    // two, since band 0 stays at the top or left: with gdUp the top row is near GradientToColor
    // and the bottom near BackColor.
    const bool fromBack = S.FillDirection() == gdDown || S.FillDirection() == gdRight;
    Start = fromBack ? S.BackColor() : S.GradientToColor();
    End = fromBack ? S.GradientToColor() : S.BackColor();
}

bool VerticalBands(TFillDirection D) { return D == gdUp || D == gdDown; }

// A composed texture larger than this goes to paper tile by tile instead.
constexpr qint64 MaxComposedPixels = 64LL * 1024 * 1024;

} // namespace

TSuperShape::TSuperShape(TComponent* AOwner)
    : TGGraphicControl(AOwner)
    , GradientBitmap(std::make_unique<TBitmap>())
    , SolidBitmap(std::make_unique<TBitmap>())
    , FImage(std::make_unique<TBitmap>())
{
    SetBounds(Left(), Top(), 25, 25);
}

TSuperShape::~TSuperShape() = default;

// Draws at once instead of waiting for the next paint message. The colour, outline, pattern and
// surface setters end with this; those for the figure's geometry and the shadow's position just
// call Invalidate.
void TSuperShape::RedrawNow()
{
    Invalidate();
    Repaint();
}

void TSuperShape::SetBackColor(TColor Value)
{
    if (Value == FBackColor)
        return;
    FBackColor = Value;
    // BackColor is baked into both surface bitmaps, so the one in use is rebuilt before the
    // redraw. The other may go stale, because SetSurfaceType rebuilds it when it is selected.
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
    if (FSurfaceType == stBrushPattern)
        BuildSolidBitmap();
    RedrawNow();
}

void TSuperShape::SetForeColor(TColor Value)
{
    if (Value == FForeColor)
        return;
    FForeColor = Value;
    if (FSurfaceType == stBrushPattern)
        BuildSolidBitmap();
    RedrawNow();
}

void TSuperShape::SetGradientToColor(TColor Value)
{
    if (Value == FGradientToColor)
        return;
    FGradientToColor = Value;
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
    RedrawNow();
}

void TSuperShape::SetShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
    RedrawNow();
}

void TSuperShape::SetFillDirection(TFillDirection Value)
{
    if (Value == FFillDirection)
        return;
    FFillDirection = Value;
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
    RedrawNow();
}

void TSuperShape::SetPattern(TBrushStyle Value)
{
    if (Value == FPattern)
        return;
    FPattern = Value;
    BuildSolidBitmap();
    RedrawNow();
}

void TSuperShape::SetOutlineColor(TColor Value)
{
    if (Value == FOutlineColor)
        return;
    FOutlineColor = Value;
    RedrawNow();
}

void TSuperShape::SetOutlineWidth(int Value)
{
    if (Value == FOutlineWidth)
        return;
    FOutlineWidth = Value;
    RedrawNow();
}

void TSuperShape::SetOutlineStyle(TPenStyle Value)
{
    if (Value == FOutlineStyle)
        return;
    FOutlineStyle = Value;
    RedrawNow();
}

void TSuperShape::SetImage(const TBitmap* Value)
{
    // The object's own bitmap passed back in is left alone. Null puts an empty bitmap in place and
    // destroys the old one, so earlier pointers to it must not be used afterwards. No redraw is
    // requested here.
    if (Value && Value != FImage.get())
        FImage->Assign(*Value);
    else if (!Value)
        FImage = std::make_unique<TBitmap>();
}

void TSuperShape::SetShape(TGPShapeType Value)
{
    if (Value == FShape)
        return;
    FShape = Value;
    if (Value == gstStar) {
        // A star needs alternating radii, so unsuitable values are replaced: 0 percent becomes 50,
        // fewer than 10 vectors become 10, which makes five tips, and the starting angle becomes
        // 90, which points the first tip up.
        if (FInVectorPercent == 0)
            SetInVectorPercent(50);
        if (FVectors < 10)
            SetVectors(10);
        if (FStartingAngle != 90)
            SetStartingAngle(90);
    }
    Invalidate();
}

void TSuperShape::SetRoundPerc(int Value)
{
    if (Value == FRoundPerc)
        return;
    FRoundPerc = Value;
    Invalidate();
}

void TSuperShape::SetVectors(int Value)
{
    // Values outside 3 to 60 are ignored rather than clamped, so 2 leaves the old count. Three
    // corners are the least that enclose an area.
    if (Value == FVectors || Value < 3 || Value > 60)
        return;
    FVectors = Value;
    Invalidate();
}

void TSuperShape::SetStartingAngle(int Value)
{
    if (Value == FStartingAngle || Value < 0 || Value > 359)
        return;
    FStartingAngle = Value;
    Invalidate();
}

void TSuperShape::SetInVectorPercent(int Value)
{
    if (Value == FInVectorPercent || Value < 0 || Value > 100)
        return;
    FInVectorPercent = Value;
    Invalidate();
}

void TSuperShape::SetShadowOrient(TShadowOrient Value)
{
    if (Value == FShadowOrient || Value < soNone || Value > soLowerLeft)
        return;
    FShadowOrient = Value;
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
    Invalidate();
}

void TSuperShape::SetShadowDepth(int Value)
{
    if (Value == FShadowDepth)
        return;
    // The test is on the depth held now, not on the new one.
    if (FShadowDepth > Width() / 2 || FShadowDepth > Height() / 2)
        return;
    FShadowDepth = Value;
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
    Invalidate();
}

void TSuperShape::SetSurfaceType(TSurfaceType Value)
{
    if (Value == FSurfaceType)
        return;
    FSurfaceType = Value;
    // Choosing another surface gives up the picture, so a later return to stBrushImage starts with
    // an empty bitmap until SetImage supplies one.
    if (Value != stBrushImage)
        FImage = std::make_unique<TBitmap>();
    if (Value == stGradientFill)
        BuildGradientBitmap();
    if (Value == stBrushPattern)
        BuildSolidBitmap();
    if (Value == stBrushTransparent) {
        // These fields are written directly, without their setters, so the object is redrawn once,
        // by RedrawNow at the end.
        FShadowOrient = soNone;
        FPattern = bsClear;
        // A transparent object is never invisible.
        if (FOutlineStyle == psClear)
            FOutlineStyle = psSolid;
    }
    RedrawNow();
}

// The order counts for stars. Switching to gstStar sets the angle to 90 and raises the vectors to
// at least 10, so both are copied after the shape: a source star with 45 degrees and 8 vectors
// first becomes 90 and 10 here, then 45 and 8.
void TSuperShape::AssignProperties(const TSuperShape& Source)
{
    SetBackColor(Source.BackColor());
    SetFillDirection(Source.FillDirection());
    SetForeColor(Source.ForeColor());
    SetGradientToColor(Source.GradientToColor());
    SetImage(Source.Image());
    SetInVectorPercent(Source.InVectorPercent());
    SetOutlineColor(Source.OutlineColor());
    SetOutlineStyle(Source.OutlineStyle());
    SetOutlineWidth(Source.OutlineWidth());
    SetPattern(Source.Pattern());
    SetRoundPerc(Source.RoundPerc());
    SetShadowColor(Source.ShadowColor());
    SetShadowDepth(Source.ShadowDepth());
    SetShadowOrient(Source.ShadowOrient());
    SetShape(Source.Shape());
    SetStartingAngle(Source.StartingAngle());
    SetSurfaceType(Source.SurfaceType());
    SetVectors(Source.Vectors());
}

void TSuperShape::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    ObjectMenu->OnPopup = [this](TComponent* Sender) { MenuPopup(Sender); };
    for (const char* caption : { "-", "Properties" }) {
        auto* item = new TMenuItem(this);
        item->SetCaption(caption);
        ObjectMenu->Items()->Add(item);
    }
    // The handler goes to the entry added last, so "Properties" must stay at the end of the list
    // above.
    ObjectMenu->Items()->Items(ObjectMenu->Items()->Count() - 1)->OnClick
        = [this](TComponent*) { EditProperties(); };
}

void TSuperShape::EditProperties()
{
    if (EditSuperShapeProperties(*this))
        NotifyLabelChanged();
}

void TSuperShape::WindowPosChanged()
{
    // The gradient spans the object, so a new size needs new bands. The solid bitmap is one flat
    // colour and can be tiled at its old size.
    if (FSurfaceType == stGradientFill)
        BuildGradientBitmap();
}

// ---- geometry

void TSuperShape::CalcShapeRects()
{
    // Widths and depths from a damaged file may be huge: work in 64 bits and keep the corners
    // within a few object sizes, which no sensible value reaches, so regions stay small.
    const int64_t ow = FOutlineWidth, d = FShadowDepth, hw = ow / 2;
    // Worked example: a 25 x 25 object with outline 1, depth 5 and soLowerRight has hw = 0 and w =
    // h = 25, giving the figure 0..20 and the shadow 5..25 on both axes. Before clamping, the two
    // boxes have the same size and differ by the depth.
    const int64_t w = Width() - ow + 1, h = Height() - ow + 1;
    const int64_t limit = 16 * std::max<int64_t>({ Width(), Height(), 1 }) + 1024;
    auto Box = [limit](int64_t L, int64_t T, int64_t R, int64_t B) {
        auto c = [limit](int64_t V) { return int32_t(std::clamp<int64_t>(V, -limit, limit)); };
        return TRect(c(L), c(T), c(R), c(B));
    };
    // A diamond's shadow is shifted sideways only: figure and shadow keep the full height, so
    // upper and lower orientations give the same boxes.
    if (FShape == gstDiamond && FShadowOrient != soNone) {
        if (FShadowOrient == soLowerRight || FShadowOrient == soUpperRight) {
            ShapeRect = Box(hw, hw, w - d, h);
            ShadowRect = Box(hw + d, hw, w, h);
        } else {
            ShapeRect = Box(hw + d, hw, w, h);
            ShadowRect = Box(hw, hw, w - d, h);
        }
        return;
    }
    switch (FShadowOrient) {
    case soLowerRight:
        ShapeRect = Box(hw, hw, w - d, h - d);
        ShadowRect = Box(hw + d, hw + d, w, h);
        break;
    case soUpperRight:
        ShapeRect = Box(hw, hw + d, w - d, h);
        ShadowRect = Box(hw + d, hw, w, h - d);
        break;
    case soUpperLeft:
        ShapeRect = Box(hw + d, hw + d, w, h);
        ShadowRect = Box(hw, hw, w - d, h - d);
        break;
    case soLowerLeft:
        ShapeRect = Box(hw + d, hw, w, h - d);
        ShadowRect = Box(hw, hw + d, w - d, h);
        break;
    default:
        ShapeRect = Box(hw, hw, w, h);
        ShadowRect = Box(0, 0, 0, 0);
        break;
    }
}

// Serves both star and polygon: corners around the centre of R, with every second one pulled in by
// FInVectorPercent. At 0 percent the corners share one radius, which gives a regular polygon.
std::vector<TPoint> TSuperShape::CalcStarPoints(const TRect& R) const
{
    const int a = (R.Right - R.Left) / 2, b = (R.Bottom - R.Top) / 2;
    // Outer radius, 4 pixels short of the nearer side: a 100 x 100 box has a = b = 50 and rho =
    // 46. With 50 percent k is 0.5, so the inner radius is 23; 100 percent puts the inner corners
    // on the centre.
    const Extended rho = std::min(a, b) - 4;
    const Extended k = (100 - FInVectorPercent) * 0.01L;
    const int v = std::clamp(FVectors, 3, 60);
    std::vector<TPoint> pts;
    pts.reserve(size_t(v));
    for (int i = 0; i < v; ++i) {
        // Y grows downwards, so subtracting the starting angle turns it upwards: with 90, corner 0
        // lies at -90 degrees, at (50, 4) in the 100 x 100 box. With 10 vectors and 50 percent,
        // corner 1 lies at -54 degrees, at (64, 31).
        const Extended t
            = (i * 360.0L / v - FStartingAngle) * std::numbers::pi_v<long double> / 180;
        const Extended r = i % 2 == 0 ? rho : rho * k;
        pts.emplace_back(
            R.Left + a + int(Round(std::cos(t) * r)), R.Top + b + int(Round(std::sin(t) * r)));
    }
    return pts;
}

std::vector<TPoint> TSuperShape::FigurePoints(const TRect& R) const
{
    // Corners use the last pixel inside the box, hence w - 1 and h - 1. A 25 x 25 diamond at the
    // origin has (12, 0), (24, 12), (12, 24) and (0, 12). Drawing, clipping and printing share
    // these points, so fill and outline match.
    const int l = R.Left, t = R.Top, w = R.Right - R.Left, h = R.Bottom - R.Top;
    switch (FShape) {
    case gstDiamond:
        return { { l + w / 2, t }, { l + w - 1, t + h / 2 }, { l + w / 2, t + h - 1 },
            { l, t + h / 2 } };
    case gstTriangleLeft:
        return { { l + w - 1, t }, { l + w - 1, t + h - 1 }, { l, t + h / 2 } };
    case gstTriangleRight:
        return { { l, t }, { l + w - 1, t + h / 2 }, { l, t + h - 1 } };
    case gstTriangleUp:
        return { { l + w / 2, t }, { l, t + h - 1 }, { l + w - 1, t + h - 1 } };
    case gstTriangleDown:
        return { { l, t }, { l + w / 2, t + h - 1 }, { l + w - 1, t } };
    case gstStar:
    case gstPolyGon:
        return CalcStarPoints(R);
    default:
        return {};
    }
}

int TSuperShape::CornerSize() const
{
    // Taken from the whole object, not from the box being drawn, so figure and shadow get equal
    // corners. A 25 x 10 object at 30 percent gives 7.5, cut to 7. The Extended cast precedes the
    // product, which might not fit in an int.
    const Extended d = std::max(Width(), Height()) * static_cast<Extended>(FRoundPerc) * 0.01L;
    return static_cast<int>(std::clamp<Extended>(Trunc(d), -1.0e9L, 1.0e9L));
}

void TSuperShape::DrawFigure(TCanvas& C, const TRect& R)
{
    switch (FShape) {
    case gstRectangle:
        C.Rectangle(R);
        break;
    case gstRoundRect:
        C.RoundRect(R.Left, R.Top, R.Right, R.Bottom, CornerSize(), CornerSize());
        break;
    case gstEllipse:
        C.Ellipse(R);
        break;
    default:
        if (IsPolygon(FShape))
            C.Polygon(FigurePoints(R));
        break;
    }
}

// Must follow the same cases as DrawFigure, with the same box and corners, or the surface would
// spill past the outline or fall short of it.
TRegion TSuperShape::FigureRegion(const TRect& R) const
{
    switch (FShape) {
    case gstRectangle:
        return TRegion::FromRect(R);
    case gstRoundRect:
        return TRegion::RoundRect(R, CornerSize(), CornerSize());
    case gstEllipse:
        return TRegion::Ellipse(R);
    default:
        if (IsPolygon(FShape))
            return TRegion::Polygon(FigurePoints(R), TFillMode::Winding);
        return TRegion();
    }
}

// ---- surfaces

void TSuperShape::BuildSolidBitmap()
{
    SolidBitmap->SetSize(Width(), Height());
    TCanvas& c = *SolidBitmap->Canvas();
    c.Brush()->SetColor(FBackColor);
    c.Brush()->SetStyle(bsSolid);
    c.FillRect(TRect(0, 0, Width(), Height()));
}

void TSuperShape::BuildGradientBitmap()
{
    const int w = Width(), h = Height();
    GradientBitmap->SetSize(w, h);
    TColor start, end;
    // The bands span the whole object rather than ShapeRect. Paint cuts the figure out of them, so
    // a figure made smaller by a shadow shows part of the colour range.
    GradientColours(*this, start, end);
    TCanvas& c = *GradientBitmap->Canvas();
    c.Brush()->SetStyle(bsSolid);
    GradientBands(
        VerticalBands(FFillDirection), w, h, start, end, [&](const TRect& Band, TColor C) {
            c.Brush()->SetColor(C);
            c.FillRect(Band);
        });
    Invalidate();
}

void TSuperShape::TileBitmap(TCanvas& C, const TBitmap& Bitmap)
{
    const int bw = Bitmap.Width(), bh = Bitmap.Height();
    // A bitmap without size would leave the loop steps at 0 and the loops endless.
    if (bw < 1 || bh < 1)
        return;
    for (int y = 0; y < Height(); y += bh)
        for (int x = 0; x < Width(); x += bw)
            C.Draw(x, y, Bitmap);
}

// Draws from back to front: shadow, surface clipped to the figure, outline, then the base class.
// The stages share ShapeRect and ShadowRect, so CalcShapeRects must run before them.
void TSuperShape::Paint()
{
    // Zero width marks a bitmap not built yet, as when no setter has asked for it.
    if (FSurfaceType == stBrushPattern && SolidBitmap->Width() == 0)
        BuildSolidBitmap();
    // Bounds set while loading send no notification; the gradient must still fit the object.
    if (FSurfaceType == stGradientFill
        && (GradientBitmap->Width() != Width() || GradientBitmap->Height() != Height()))
        BuildGradientBitmap();
    CalcShapeRects();
    TCanvas& c = *Canvas();
    if (FShadowOrient != soNone) {
        c.Pen()->SetColor(clBlack);
        c.Pen()->SetStyle(psSolid);
        c.Pen()->SetWidth(1);
        c.Pen()->SetMode(pmCopy);
        c.Brush()->SetColor(FShadowColor);
        c.Brush()->SetStyle(bsSolid);
        DrawFigure(c, ShadowRect);
    }
    if (FSurfaceType != stBrushTransparent) {
        const TRegion clip = FigureRegion(ShapeRect);
        c.SelectClipRgn(&clip);
        if (FSurfaceType == stBrushPattern)
            TileBitmap(c, *SolidBitmap);
        else if (FSurfaceType == stBrushImage)
            TileBitmap(c, *FImage);
        else if (FSurfaceType == stGradientFill)
            TileBitmap(c, *GradientBitmap);
        // The clip must go before the outline is drawn, or the half of the pen outside the
        // figure's edge would be cut off.
        c.RemoveClipRgn();
    }
    if (FOutlineStyle != psClear) {
        // A clear brush keeps DrawFigure from filling over the surface just painted.
        c.Brush()->SetStyle(bsClear);
        c.Pen()->SetColor(FOutlineColor);
        c.Pen()->SetWidth(FOutlineWidth);
        c.Pen()->SetStyle(FOutlineStyle);
        c.Pen()->SetMode(pmCopy);
        // The gaps of dashed and dotted outlines show what lies below.
        c.SetBkMode(TBkMode::Transparent);
        DrawFigure(c, ShapeRect);
    }
    TGGraphicControl::Paint();
    BoundsChanged();
}

// ---- paper

TSuperShape::TInchRect TSuperShape::ToPageInches(const TRect& R) const
{
    // Object pixels become page inches: at 96 pixels per inch, V = 0 with Left 48 and an origin of
    // 0.5 inch gives 1.0.
    const Extended ppi = static_cast<Single>(Screen->PixelsPerInch());
    auto x = [&](int V) { return double((V + Left()) / ppi + FPrintX); };
    auto y = [&](int V) { return double((V + Top()) / ppi + FPrintY); };
    return { x(R.Left), y(R.Top), x(R.Right), y(R.Bottom) };
}

// Polygons go to the report in printer pixels, not inches. At 300 dpi and 96 pixels per inch the
// scale is 3.125: Left 48 plus X 48 gives 300, an origin of 0.5 inch adds 150, and a page offset
// of 50 leaves 400.
std::vector<TPoint> TSuperShape::ToPrinterPoints(const std::vector<TPoint>& Points) const
{
    std::vector<TPoint> out;
    out.reserve(Points.size());
    for (TPoint p : Points)
        out.emplace_back(int(Trunc((Left() + p.X) * static_cast<Extended>(PrintScaleX)))
                + LabelOriginX - PageOffsetX,
            int(Trunc((Top() + p.Y) * static_cast<Extended>(PrintScaleY))) + LabelOriginY
                - PageOffsetY);
    return out;
}

// The page offset is not subtracted here: PrintSurfaceTiles turns the result into inches, and
// PrintGradient subtracts the offset itself.
TRect TSuperShape::ObjectPrinterRect() const
{
    const int l = int(Trunc(Left() * static_cast<Extended>(PrintScaleX))) + LabelOriginX;
    const int t = int(Trunc(Top() * static_cast<Extended>(PrintScaleY))) + LabelOriginY;
    return TRect(l, t, l + int(Round(Width() * static_cast<Extended>(PrintScaleX))),
        t + int(Round(Height() * static_cast<Extended>(PrintScaleY))));
}

// Relies on PrintTo having set PrintReport, the scales and the origins, and draws with the pen and
// brush last given to the report.
void TSuperShape::PrintFigure(const TRect& R)
{
    TBaseReport& rep = *PrintReport;
    const double d = double(CornerSize() / static_cast<Extended>(Single(Screen->PixelsPerInch())));
    const TInchRect in = ToPageInches(R);
    switch (FShape) {
    case gstRectangle:
        rep.Rectangle(in.X1, in.Y1, in.X2, in.Y2);
        break;
    case gstRoundRect:
        rep.RoundRect(in.X1, in.Y1, in.X2, in.Y2, d, d);
        break;
    case gstEllipse:
        rep.Ellipse(in.X1, in.Y1, in.X2, in.Y2);
        break;
    default:
        if (IsPolygon(FShape))
            rep.Polygon(ToPrinterPoints(FigurePoints(R)));
        break;
    }
}

// The paper counterpart of FigureRegion. gstRectangle has no case of its own and takes the
// rectangular region of the default branch. PrintTo selects the region and deletes it after use.
void TSuperShape::CreateFigureRegion(const TRect& R)
{
    TBaseReport& rep = *PrintReport;
    const double d = double(CornerSize() / static_cast<Extended>(Single(Screen->PixelsPerInch())));
    const TInchRect in = ToPageInches(R);
    switch (FShape) {
    case gstRoundRect:
        rep.CreateRoundRectRgn(in.X1, in.Y1, in.X2, in.Y2, d, d);
        break;
    case gstEllipse:
        rep.CreateEllipticRgn(in.X1, in.Y1, in.X2, in.Y2);
        break;
    default:
        if (IsPolygon(FShape))
            rep.CreatePolygonRgn(ToPrinterPoints(FigurePoints(R)));
        else
            rep.CreateRectRgn(in.X1, in.Y1, in.X2, in.Y2);
        break;
    }
}

void TSuperShape::PrintSurfaceTiles(const TRect& Area, const TBitmap& Bitmap)
{
    if (Bitmap.Width() < 1 || Bitmap.Height() < 1)
        return;
    TBaseReport& rep = *PrintReport;
    // Tile size in whole printer pixels: a 25-pixel bitmap at scale 3.125 is 78.125 and becomes
    // 78. A tiny bitmap can round to 0, which the test below catches before it becomes a loop
    // step.
    const int tw = int(Round(Bitmap.Width() * static_cast<Extended>(PrintScaleX)));
    const int th = int(Round(Bitmap.Height() * static_cast<Extended>(PrintScaleY)));
    const int aw = Area.Right - Area.Left, ah = Area.Bottom - Area.Top;
    if (tw < 1 || th < 1 || aw < 1 || ah < 1)
        return;
    const double xres = rep.XDPI(), yres = rep.YDPI();
    const TGBasePanel* panel = Panel();
    // In a preview the tiles are first joined into one image. The product is formed in 64 bits
    // because aw * ah can exceed an int; at 4 bytes a pixel the limit allows an image of 256 MiB.
    if (panel && panel->PreviewRendering() && qint64(aw) * ah <= MaxComposedPixels) {
        QImage all(aw, ah, QImage::Format_RGB32);
        // A new QImage has undefined contents, so it gets a white ground before the tiles are
        // drawn.
        all.fill(Qt::white);
        {
            QPainter p(&all);
            for (int y = 0; y < ah; y += th)
                for (int x = 0; x < aw; x += tw)
                    p.drawImage(QRect(x, y, tw, th), Bitmap.Image());
        }
        rep.PrintImageRect(
            Area.Left / xres, Area.Top / yres, Area.Right / xres, Area.Bottom / yres, all);
        return;
    }
    // Otherwise the tiles are placed one by one. The last column and row may reach past Area,
    // where the region selected by PrintTo cuts them.
    for (int y = 0; y < ah; y += th)
        for (int x = 0; x < aw; x += tw) {
            const double x1 = (Area.Left + x) / xres, y1 = (Area.Top + y) / yres;
            rep.PrintBitmapRect(x1, y1, x1 + tw / xres, y1 + th / yres, Bitmap);
        }
}

void TSuperShape::PrintGradient(const TRect& Area)
{
    TBaseReport& rep = *PrintReport;
    // Paper runs exactly as the screen: the same colours at the same ends, over the object.
    TColor start, end;
    GradientColours(*this, start, end);
    // Bands are counted from 0, so they are moved to the object's place, in printer pixels less
    // the page offset, as in ToPrinterPoints.
    const int dx = Area.Left - PageOffsetX, dy = Area.Top - PageOffsetY;
    GradientBands(VerticalBands(FFillDirection), Area.Right - Area.Left, Area.Bottom - Area.Top,
        start, end, [&](const TRect& Band, TColor C) {
            rep.SetBrush(C, bsSolid, static_cast<const TBitmap*>(nullptr));
            rep.FillRect(Band.Moved(TPoint(dx, dy)));
        });
}

void TSuperShape::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    if (!Report)
        return;
    // The print helpers read the report, scales, offsets and origins from members, so these are
    // filled in before any helper is called; PrintReport is cleared again at the end.
    PrintReport = Report;
    const Extended ppi = Screen->PixelsPerInch();
    PrintScaleX = static_cast<Single>(Report->XDPI() / ppi);
    PrintScaleY = static_cast<Single>(Report->YDPI() / ppi);
    PageOffsetX = Report->LeftWastePixels();
    PageOffsetY = Report->TopWastePixels();
    LabelOriginX = int(Trunc(Report->XDPI() * static_cast<Extended>(XOrigin)));
    LabelOriginY = int(Trunc(Report->YDPI() * static_cast<Extended>(YOrigin)));
    LabelOriginXInches = static_cast<Single>(XOrigin);
    LabelOriginYInches = static_cast<Single>(YOrigin);
    FPrintX = XOrigin;
    FPrintY = YOrigin;
    if (FSurfaceType == stBrushPattern && SolidBitmap->Width() == 0)
        BuildSolidBitmap();
    // Computed afresh, since the object may not have been painted yet or may have changed since.
    CalcShapeRects();

    if (FShadowOrient != soNone) {
        Report->SetBrush(FShadowColor, bsSolid, static_cast<const TBitmap*>(nullptr));
        Report->SetPen(clBlack, psSolid, -1, pmCopy);
        PrintFigure(ShadowRect);
    }
    if (FSurfaceType != stBrushTransparent) {
        Report->SetBrush(FForeColor, bsSolid, static_cast<const TBitmap*>(nullptr));
        // The order is fixed: create the region, select it, fill, remove the clip, then delete the
        // region. PrintSurfaceTiles may return early, for an empty bitmap for example, and control
        // still reaches the cleanup below.
        CreateFigureRegion(ShapeRect);
        Report->SelectRgn();
        const TRect area = ObjectPrinterRect();
        if (FSurfaceType == stBrushPattern)
            PrintSurfaceTiles(area, *SolidBitmap);
        else if (FSurfaceType == stBrushImage)
            PrintSurfaceTiles(area, *FImage);
        else if (FSurfaceType == stGradientFill)
            PrintGradient(area);
        Report->RemoveClip();
        Report->DeleteRgn();
    }
    Report->SetBrush(FForeColor, bsClear, static_cast<const TBitmap*>(nullptr));
    // The clamp keeps the negation in range, as the lowest int has no positive counterpart.
    Report->SetPen(
        FOutlineColor, FOutlineStyle, -std::clamp(FOutlineWidth, -(1 << 29), 1 << 29), pmCopy);
    PrintFigure(ShapeRect);
    PrintReport = nullptr;
}

// ---- streaming and registration

namespace {

// "Image.Data": a 4-byte size, then the BMP file; nothing for an empty bitmap.
std::vector<uint8_t> ImageData(const TSuperShape& S)
{
    if (S.Image()->Empty())
        return {};
    std::vector<uint8_t> bmp = S.Image()->SaveToStream();
    std::vector<uint8_t> out(4);
    // The size is written low byte first whatever the machine's own order: 1078 is 0x436 and
    // becomes the bytes 0x36, 0x04, 0, 0.
    const uint32_t n = uint32_t(bmp.size());
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = uint8_t(n >> (8 * i));
    out.insert(out.end(), bmp.begin(), bmp.end());
    return out;
}

void SetImageData(TSuperShape& S, const std::vector<uint8_t>& Data)
{
    if (Data.size() < 4)
        throw EReadError("Invalid stream format");
    const uint32_t n = uint32_t(Data[0]) | uint32_t(Data[1]) << 8 | uint32_t(Data[2]) << 16
        | uint32_t(Data[3]) << 24;
    // The subtraction cannot wrap because the size is at least 4 here, whereas n + 4 could in 32
    // bits. Bytes after the first n are ignored.
    if (n > Data.size() - 4)
        throw EReadError("Invalid stream format");
    TBitmap bmp;
    if (n > 0) {
        try {
            bmp.LoadFromStream(std::vector<uint8_t>(Data.begin() + 4, Data.begin() + 4 + n));
        } catch (const EInvalidGraphic&) {
            throw EReadError("Invalid stream format");
        }
    }
    // Reached only when decoding raised no error, so a failed read leaves the old image in place.
    // A size of 0 assigns an empty bitmap.
    S.SetImage(&bmp);
}

} // namespace

const TPropertyTable& TSuperShape::Properties()
{
    using T = TSuperShape;
    // Built once, on the first call. Shape stands before StartingAngle and Vectors; applied in
    // this order, the stored angle and count replace the values SetShape fills in for a star.
    static const TPropertyTable table
        = TPropertyBuilder<T, TControl>(ControlProperties())
              .Color("BackColor", &T::BackColor, &T::SetBackColor)
              .Enum("FillDirection", { "gdUp", "gdDown", "gdLeft", "gdRight" }, &T::FillDirection,
                  &T::SetFillDirection)
              .Color("ForeColor", &T::ForeColor, &T::SetForeColor)
              .Color("GradientToColor", &T::GradientToColor, &T::SetGradientToColor)
              .Binary("Image", &ImageData, &SetImageData)
              .Integer("InVectorPercent", &T::InVectorPercent, &T::SetInVectorPercent)
              .Color("OutlineColor", &T::OutlineColor, &T::SetOutlineColor)
              .Enum("OutlineStyle",
                  { "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                      "psInsideFrame" },
                  &T::OutlineStyle, &T::SetOutlineStyle)
              .Integer("OutlineWidth", &T::OutlineWidth, &T::SetOutlineWidth)
              // A negative width comes from damage; the figure's sums would overflow with it.
              .Accepts([](const T&, int64_t V) { return V >= 0 && V <= 32767; })
              .Enum("Pattern",
                  { "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                      "bsBDiagonal", "bsCross", "bsDiagCross" },
                  &T::Pattern, &T::SetPattern)
              .Integer("RoundPerc", &T::RoundPerc, &T::SetRoundPerc)
              .Color("ShadowColor", &T::ShadowColor, &T::SetShadowColor)
              .Integer("ShadowDepth", &T::ShadowDepth, &T::SetShadowDepth)
              .Enum("ShadowOrient",
                  { "soNone", "soLowerRight", "soUpperRight", "soUpperLeft", "soLowerLeft" },
                  &T::ShadowOrient, &T::SetShadowOrient)
              .Enum("Shape",
                  { "gstRectangle", "gstRoundRect", "gstEllipse", "gstDiamond", "gstStar",
                      "gstTriangleLeft", "gstTriangleRight", "gstTriangleUp", "gstTriangleDown",
                      "gstPolyGon" },
                  &T::Shape, &T::SetShape, gstRectangle)
              .Integer("StartingAngle", &T::StartingAngle, &T::SetStartingAngle)
              .Enum("SurfaceType",
                  { "stBrushTransparent", "stBrushPattern", "stBrushImage", "stGradientFill" },
                  &T::SurfaceType, &T::SetSurfaceType)
              .Integer("Vectors", &T::Vectors, &T::SetVectors)
              .String("LastBitmapFileNameandPath", &T::LastBitmapFileNameandPath,
                  &T::SetLastBitmapFileNameandPath)
              .Table();
    return table;
}

void RegisterSuperShape()
{
    TClassRegistry::Instance().RegisterClass<TSuperShape>("TSuperShape", TSuperShape::Properties());
    TObjectKind kind;
    kind.Create = [](TGMarquetelPanel&, TComponent* Owner) -> TGGraphicControl* {
        auto* shape = new TSuperShape(Owner);
        // Loaded is called by hand because an object made by the tool is not read from a file.
        shape->Loaded();
        return shape;
    };
    TGMarquetelPanel::RegisterObjectKind(psSuperShape, std::move(kind));
}
