// TCanvas: drawing on a QImage with the original platform's integer drawing rules.
#include "platform/canvas.h"

#include "platform/fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each canvas copies this value in its constructor, so SetDefaultTextAntialias affects canvases
// made afterwards and leaves existing ones as they are.
bool gDefaultTextAntialias = true;

// The one canvas whose text painter is open, if any: Qt allows one painter per image.
TCanvas* gOpenText = nullptr;

QRgb ToQRgb(TColor Color)
{
    // qRgb sets alpha to 255, so callers that compare the result with plain 24-bit values have to
    // mask it with 0xFFFFFF first, as CopyRect does.
    TColor c = ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQRgb(QRgb C) { return RGB(qRed(C), qGreen(C), qBlue(C)); }

// The sixteen binary raster operations on 24-bit colours; P is the pen or brush, D the image.
QRgb Rop2(TPenMode Mode, QRgb P, QRgb D)
{
    // Alpha is stripped before the bit operations, and r starts as the image pixel, so a mode the
    // switch does not know leaves the pixel's colour unchanged.
    uint32_t p = P & 0xFFFFFF, d = D & 0xFFFFFF, r = d;
    switch (Mode) {
    case pmBlack:
        r = 0;
        break;
    case pmWhite:
        r = 0xFFFFFF;
        break;
    case pmNop:
        r = d;
        break;
    case pmNot:
        r = ~d;
        break;
    case pmCopy:
        r = p;
        break;
    case pmNotCopy:
        r = ~p;
        break;
    case pmMergePenNot:
        r = p | ~d;
        break;
    case pmMaskPenNot:
        r = p & ~d;
        break;
    case pmMergeNotPen:
        r = ~p | d;
        break;
    case pmMaskNotPen:
        r = ~p & d;
        break;
    case pmMerge:
        r = p | d;
        break;
    case pmNotMerge:
        r = ~(p | d);
        break;
    case pmMask:
        r = p & d;
        break;
    case pmNotMask:
        r = ~(p & d);
        break;
    case pmXor:
        r = p ^ d;
        break;
    case pmNotXor:
        r = ~(p ^ d);
        break;
    }
    // The complements also set the top byte, so it is masked off and alpha is forced to opaque.
    // Inverting 0xFF0000FF gives d = 0x0000FF, ~d = 0xFFFFFF00, then 0xFFFF00 after the mask, and
    // finally 0xFFFFFF00.
    return 0xFF000000u | (r & 0xFFFFFF);
}

// Dash patterns of one-pixel pens (on, off, on, off, ...), in pixels.
std::vector<int> DashPattern(TPenStyle Style)
{
    // Each pattern has an even number of entries, so every repeat begins with an "on" run. The
    // empty default gives PenPixels a period of zero, which it draws as a solid line.
    switch (Style) {
    case psDash:
        return { 18, 6 };
    case psDot:
        return { 3, 3 };
    case psDashDot:
        return { 9, 6, 3, 6 };
    case psDashDotDot:
        return { 9, 3, 3, 3, 3, 3 };
    default:
        return {};
    }
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division truncates toward zero, so an inexact quotient with operands of opposite sign is
    // one too high. For -7 / 2 it gives -3 with a remainder, and the correction makes it -4.
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// num / den (den > 0) rounded to nearest, halves toward the smaller value: ceil(v - 1/2).
int RoundHalfDown(int64_t num, int64_t den) { return int(-FloorDiv(-(2 * num - den), 2 * den)); }

// Pixels of the line from A towards B, B left out: steps 0..n-1 along the major axis, the
// minor coordinate rounded to nearest with ties toward the smaller coordinate.
void LinePixels(TPoint A, TPoint B, std::vector<TPoint>& Out)
{
    int dx = B.X - A.X, dy = B.Y - A.Y;
    // Equal points give n = 0, so the loop adds no pixel and RoundHalfDown is not called with a
    // zero denominator.
    int n = std::max(std::abs(dx), std::abs(dy));
    bool xMajor = std::abs(dx) >= std::abs(dy);
    // From (0,0) to (4,2), n is 4 and x is the major axis. The exact y values 0, 0.5, 1 and 1.5
    // round to 0, 0, 1 and 1, giving (0,0), (1,0), (2,1), (3,1). The end (4,2) is left for the
    // next segment, so joined segments don't draw a shared point twice.
    for (int i = 0; i < n; ++i) {
        if (xMajor)
            Out.emplace_back(A.X + (dx > 0 ? i : -i), A.Y + RoundHalfDown(int64_t(dy) * i, n));
        else
            Out.emplace_back(A.X + RoundHalfDown(int64_t(dx) * i, n), A.Y + (dy > 0 ? i : -i));
    }
}

// Pixels of a shape that touch the outside on one of their four sides, in anticlockwise order
// around the shape's centre starting at the right.
std::vector<TPoint> BoundaryPixels(const TRegion& Shape)
{
    std::vector<TPoint> out;
    for (const TRegion::TSpan& s : Shape.Spans())
        for (int x = s.Left; x < s.Right; ++x) {
            TPoint p(x, s.Y);
            if (x == s.Left || x == s.Right - 1 || !Shape.Contains(TPoint(x, s.Y - 1))
                || !Shape.Contains(TPoint(x, s.Y + 1)))
                out.push_back(p);
        }
    TRect b = Shape.BoundingRect();
    // The centre is taken between pixel centres, and Right and Bottom are exclusive, hence the -1.
    // A box from 0 to 5 covers pixels 0 to 4 and has its centre at 2.
    double cx = (b.Left + b.Right - 1) / 2.0, cy = (b.Top + b.Bottom - 1) / 2.0;
    // Image y grows downward, so it is negated to make angles grow anticlockwise on the screen.
    // atan2 returns negative values for the lower half, and adding a full turn moves those after
    // the upper half.
    auto angle = [&](TPoint p) {
        double a = std::atan2(-(p.Y - cy), p.X - cx);
        return a < 0 ? a + 2 * M_PI : a;
    };
    // PenPixels counts dashes by position in this list, so the order decides where the dashes
    // fall. The stable sort keeps pixels at equal angles in scan order, which makes the result
    // repeatable.
    std::stable_sort(
        out.begin(), out.end(), [&](TPoint a, TPoint b) { return angle(a) < angle(b); });
    return out;
}

bool IsPaintable(QImage::Format F)
{
    // These formats store one 32-bit value per pixel, so TSurface can write rows as QRgb without a
    // copy. DrawText uses the same test to decide whether a batch painter may stay open on the
    // image.
    return F == QImage::Format_RGB32 || F == QImage::Format_ARGB32
        || F == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// The image drawn on, as 32-bit pixels: other formats (monochrome bitmaps) are drawn on a
// 32-bit copy that is written back when the operation ends, white pixels becoming 1.
class TCanvas::TSurface {
public:
    explicit TSurface(QImage* Image)
        : FTarget(Image)
    {
        // An open text painter has to end before pixels are written directly or a second painter
        // starts on the image. The batch count is left alone, so the next text of the batch simply
        // opens a new painter.
        CloseOpenTextPainter();
        if (!Image || Image->isNull())
            return;
        if (IsPaintable(Image->format())) {
            FImage = Image;
        } else {
            // FTemp holds the working copy. All drawing of this operation goes there, and the
            // target changes only when the surface is destroyed.
            FTemp = Image->convertToFormat(QImage::Format_RGB32);
            FImage = &FTemp;
        }
    }
    ~TSurface()
    {
        // Nothing is written back when drawing went straight into the target, nor when the surface
        // was invalid, because FImage is then null and differs from &FTemp.
        if (FImage != &FTemp || !FTarget)
            return;
        if (FTarget->format() == QImage::Format_Mono
            || FTarget->format() == QImage::Format_MonoLSB) {
            // The result is built as a new image with black at index 0 and white at index 1,
            // replacing the target's own colour table. Only exact white becomes 1; a near-white
            // such as 0xFEFEFE becomes 0.
            QImage mono(FTemp.size(), FTarget->format());
            mono.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
            mono.fill(0);
            for (int y = 0; y < FTemp.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(FTemp.constScanLine(y));
                for (int x = 0; x < FTemp.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                        mono.setPixel(x, y, 1);
            }
            // Assigning the new image replaces the target's metadata too, so the resolution has to
            // be carried over or it would be lost.
            mono.setDotsPerMeterX(FTarget->dotsPerMeterX());
            mono.setDotsPerMeterY(FTarget->dotsPerMeterY());
            *FTarget = mono;
        } else {
            *FTarget = FTemp.convertToFormat(FTarget->format());
        }
    }
    // FImage may point at this object's own FTemp. A copy would point into the other object, and
    // both would write back to the target.
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    // Has to be checked before Image, Line or Apply, which dereference FImage without a test.
    bool Valid() const { return FImage != nullptr; }
    QImage& Image() { return *FImage; }
    QRgb* Line(int y) { return reinterpret_cast<QRgb*>(FImage->scanLine(y)); }
    // Does no bounds check: x and y must lie within the image. Callers test pixels against the
    // canvas clip first, and CanvasClip limits that to the image.
    void Apply(int x, int y, QRgb P, TPenMode Mode)
    {
        QRgb* px = Line(y) + x;
        *px = Rop2(Mode, P, *px);
    }

private:
    QImage* FTarget;
    // Either the target itself, the address of FTemp, or null when there is nothing to draw on.
    // The destructor tells these cases apart by this pointer.
    QImage* FImage = nullptr;
    QImage FTemp;
};

namespace {

// What a brush paints at a device pixel: a colour, or nothing (clear brush, hatch gaps drawn
// transparently). Patterns are aligned to the image's top-left corner.
class TBrushSampler {
public:
    TBrushSampler(const TBrush& Brush, TColor TextColor, TColor BkColor, TBkMode BkMode)
    {
        // A non-empty bitmap takes precedence: the brush's style and colour are then not looked
        // at.
        if (const TBitmap* bmp = Brush.Bitmap(); bmp && !bmp->Empty()) {
            const QImage& src = bmp->Image();
            if (src.format() == QImage::Format_Mono || src.format() == QImage::Format_MonoLSB) {
                // The colour table is changed on a copy, so the brush's own bitmap keeps its
                // colours. Bits that are 0 take the text colour and bits that are 1 the background
                // colour.
                QImage mono = src;
                mono.setColorTable({ ToQRgb(TextColor), ToQRgb(BkColor) });
                FTile = mono.convertToFormat(QImage::Format_ARGB32);
            } else {
                FTile = src.convertToFormat(QImage::Format_ARGB32);
            }
            // At treats alpha 0 as a gap, so alpha is forced to opaque here and every bitmap pixel
            // paints.
            for (int y = 0; y < FTile.height(); ++y)
                for (int x = 0; x < FTile.width(); ++x)
                    FTile.setPixel(x, y, FTile.pixel(x, y) | 0xFF000000u);
            FKind = Kind::Tile;
            return;
        }
        QRgb color = ToQRgb(Brush.Color());
        switch (Brush.Style()) {
        case bsClear:
            FKind = Kind::None;
            return;
        case bsSolid:
            FKind = Kind::Solid;
            FSolid = color;
            return;
        default:
            break;
        }
        // In transparent mode the gap has alpha 0, which At reports as nothing painted. The opaque
        // background colour from ToQRgb has alpha 255 and is painted like the lines.
        QRgb gap = BkMode == TBkMode::Opaque ? ToQRgb(BkColor) : 0;
        FTile = QImage(8, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool h = y == 7, v = x == 7, f = x == y, b = x + y == 7;
                bool on = false;
                switch (Brush.Style()) {
                case bsHorizontal:
                    on = h;
                    break;
                case bsVertical:
                    on = v;
                    break;
                case bsFDiagonal:
                    on = f;
                    break;
                case bsBDiagonal:
                    on = b;
                    break;
                case bsCross:
                    on = h || v;
                    break;
                case bsDiagCross:
                    on = f || b;
                    break;
                default:
                    break;
                }
                FTile.setPixel(x, y, on ? color : gap);
            }
        FKind = Kind::Tile;
    }

    bool Paints() const { return FKind != Kind::None; }
    bool Solid(QRgb& Out) const
    {
        // Out is written even when the answer is false, so callers may use it only after a true
        // result.
        Out = FSolid;
        return FKind == Kind::Solid;
    }
    // False where nothing is painted.
    bool At(int x, int y, QRgb& Out) const
    {
        if (FKind == Kind::Solid) {
            Out = FSolid;
            return true;
        }
        if (FKind == Kind::None)
            return false;
        int w = FTile.width(), h = FTile.height();
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again. With w = 8, x = -3 gives -3, then 5, which stays 5.
        int tx = ((x % w) + w) % w, ty = ((y % h) + h) % h;
        Out = reinterpret_cast<const QRgb*>(FTile.constScanLine(ty))[tx];
        return (Out & 0xFF000000u) != 0;
    }

private:
    enum class Kind { None, Solid, Tile };
    Kind FKind = Kind::None;
    QRgb FSolid = 0;
    QImage FTile;
};

// Brush pixels Left..Right-1 of a row combined with the image by Mode.
void FillRow(QRgb* Line, int Y, int Left, int Right, const TBrushSampler& Brush, TPenMode Mode)
{
    QRgb c;
    // Copying a solid colour doesn't depend on what is already in the image, so the run is filled
    // at once. Other modes have to read each pixel, and tiles may have gaps.
    if (Mode == pmCopy && Brush.Solid(c)) {
        std::fill(Line + Left, Line + Right, c);
        return;
    }
    for (int x = Left; x < Right; ++x)
        if (Brush.At(x, Y, c))
            Line[x] = Rop2(Mode, c, Line[x]);
}

} // namespace

void TCanvas::SetDefaultTextAntialias(bool Value) { gDefaultTextAntialias = Value; }

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>())
    , FBrush(std::make_unique<TBrush>())
    , FFont(std::make_unique<TFont>())
    , FTextAntialias(gDefaultTextAntialias)
{
    // These callbacks keep the background and text settings in step with the brush and font. They
    // are also called once directly below, to derive the starting values from the new objects.
    FBrush->OnChange = [this] { BrushChanged(); };
    FFont->OnChange = [this] { FontChanged(); };
    BrushChanged();
    FontChanged();
}

TCanvas::TCanvas(QImage* Image)
    : TCanvas()
{
    // The image is borrowed: the canvas does not delete it, so it must outlive the canvas or be
    // replaced through SetImage first.
    FImage = Image;
}

TCanvas::TCanvas(int AWidth, int AHeight)
    : TCanvas()
{
    // Negative sizes become 0, which gives a null image. TSurface stays invalid on such an image,
    // so drawing has no effect.
    FOwnedImage
        = std::make_unique<QImage>(std::max(AWidth, 0), std::max(AHeight, 0), QImage::Format_RGB32);
    FOwnedImage->fill(Qt::white);
    // 3780 dots per metre times 0.0254 metres per inch is about 96 dots per inch.
    FOwnedImage->setDotsPerMeterX(3780);
    FOwnedImage->setDotsPerMeterY(3780);
    FImage = FOwnedImage.get();
}

// The painter has to end while its image still exists, and gOpenText must not keep pointing at a
// destroyed canvas.
TCanvas::~TCanvas() { CloseTextPainter(); }

void TCanvas::SetImage(QImage* Image)
{
    // This comes before the switch because the owned image may be freed below, and a painter must
    // not outlive its image.
    if (Image != FImage)
        CloseTextPainter();
    FImage = Image;
    // Passing the owned image itself keeps it. Any other pointer, null included, frees it, after
    // FImage has already moved away from it.
    if (Image != FOwnedImage.get())
        FOwnedImage.reset();
}

void TCanvas::EndTextBatch()
{
    // Batches nest, and the painter closes when the outermost one ends. A surplus call finds the
    // count at zero and does nothing.
    if (FTextBatch > 0 && --FTextBatch == 0)
        CloseTextPainter();
}

void TCanvas::CloseTextPainter()
{
    if (!FTextPainter)
        return;
    FTextPainter.reset();
    if (gOpenText == this)
        gOpenText = nullptr;
}

void TCanvas::CloseOpenTextPainter()
{
    if (gOpenText)
        gOpenText->CloseTextPainter();
}

void TCanvas::BrushChanged()
{
    // Every brush change overwrites both background values, so a background chosen separately has
    // to be set after the brush. A solid brush without a bitmap gives opaque text backgrounds and
    // dash gaps; other brushes give transparent ones.
    FBkColor = FBrush->Color();
    FBkMode
        = FBrush->Style() == bsSolid && !FBrush->Bitmap() ? TBkMode::Opaque : TBkMode::Transparent;
}

void TCanvas::FontChanged() { FTextColor = FFont->Color(); }

// ---------------------------------------------------------------------------------------------
// Clipping

const TCanvas::TClip& TCanvas::CanvasClip() const
{
    // The cached clip is reused while everything it was computed from is unchanged. The size is
    // compared as well as the pointer because the same QImage object may be given a new size.
    // FClipSerial stands in for the contents of FClipRgn, so whole regions need not be compared.
    const QSize size = FImage ? FImage->size() : QSize();
    if (FClipCache && FClipCache->Image == FImage && FClipCache->Size == size
        && FClipCache->BaseClip == FBaseClip && FClipCache->Origin == FOrigin
        && FClipCache->Serial == FClipSerial)
        return FClipCache->Clip;
    TClip clip;
    if (FImage && !FImage->isNull()) {
        TRect box(0, 0, FImage->width(), FImage->height());
        // FBaseClip is already in device pixels, while FClipRgn is kept relative to the origin and
        // is moved by it here. A selected region therefore follows later changes of FOrigin.
        if (FBaseClip)
            box = box.Intersected(*FBaseClip);
        clip.Region = TRegion::FromRect(box);
        if (FClipRgn)
            clip.Region = clip.Region.Intersected(FClipRgn->Translated(FOrigin.X, FOrigin.Y));
        clip.Device = clip.Region.ToQRegion();
        // A clip of at most one rectangle also gets Rect, which lets FillBox, PenPixels and
        // DrawText skip region work. QRect's right and bottom are the last pixels inside while
        // TRect's are exclusive, so a QRect at left 2 with width 10 has right() 11 and becomes 12.
        if (clip.Device.rectCount() <= 1) {
            QRect r = clip.Device.boundingRect();
            clip.Rect
                = r.isEmpty() ? TRect() : TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        }
    }
    FClipCache = TClipCache { FImage, size, FBaseClip, FOrigin, FClipSerial, std::move(clip) };
    return FClipCache->Clip;
}

QRegion TCanvas::DeviceClip() const { return CanvasClip().Device; }

void TCanvas::SelectClipRgn(const TRegion* Region)
{
    // Clearing a region that isn't set returns before the serial changes, so the cached clip stays
    // valid.
    if (!Region && !FClipRgn)
        return;
    if (Region)
        FClipRgn = *Region;
    else
        FClipRgn.reset();
    // Every change to FClipRgn has to raise the serial, or CanvasClip would go on returning the
    // old clip.
    ++FClipSerial;
}

void TCanvas::IntersectClipRect(const TRect& R)
{
    TRegion r = TRegion::FromRect(R);
    if (FClipRgn)
        FClipRgn = FClipRgn->Intersected(r);
    else
        FClipRgn = r;
    ++FClipSerial;
}

// ---------------------------------------------------------------------------------------------
// Pixel work

void TCanvas::FillShape(const TRegion& DeviceShape, TPenMode Mode)
{
    // DeviceShape already includes the origin. The brush and mode are tested before the surface is
    // opened, so a fill that paints nothing neither closes a text batch nor converts a monochrome
    // image.
    TBrushSampler brush(*FBrush, FTextColor, FBkColor, FBkMode);
    if (!brush.Paints() || Mode == pmNop)
        return;
    TSurface surface(FImage);
    if (!surface.Valid())
        return;
    TRegion area = DeviceShape.Intersected(ClipRegion());
    for (const TRegion::TSpan& s : area.Spans())
        FillRow(surface.Line(s.Y), s.Y, s.Left, s.Right, brush, Mode);
}

void TCanvas::FillBox(const TRect& DeviceRect, TPenMode Mode)
{
    const TClip& clip = CanvasClip();
    // Without a rectangular clip the general region path does the same fill. Otherwise the box is
    // cut by plain rectangle arithmetic, and a fully clipped box returns before a brush tile is
    // built.
    if (!clip.Rect) {
        FillShape(TRegion::FromRect(DeviceRect), Mode);
        return;
    }
    const TRect box = DeviceRect.Intersected(*clip.Rect);
    if (box.IsEmpty())
        return;
    TBrushSampler brush(*FBrush, FTextColor, FBkColor, FBkMode);
    if (!brush.Paints() || Mode == pmNop)
        return;
    TSurface surface(FImage);
    if (!surface.Valid())
        return;
    for (int y = box.Top; y < box.Bottom; ++y)
        FillRow(surface.Line(y), y, box.Left, box.Right, brush, Mode);
}

void TCanvas::PenPixels(const std::vector<TPoint>& DevicePixels, bool Styled)
{
    if (FPen->Style() == psClear || FPen->Mode() == pmNop || DevicePixels.empty())
        return;
    TSurface surface(FImage);
    if (!surface.Valid())
        return;
    const TClip& clip = CanvasClip();
    std::vector<int> dashes = Styled ? DashPattern(FPen->Style()) : std::vector<int>();
    int period = 0;
    for (int d : dashes)
        period += d;
    QRgb pen = ToQRgb(FPen->Color());
    QRgb gap = ToQRgb(FBkColor);
    bool fillGaps = FBkMode == TBkMode::Opaque;
    // The index also advances over clipped pixels, so the dashes stay in place whatever part of
    // the line is visible.
    for (size_t i = 0; i < DevicePixels.size(); ++i) {
        TPoint p = DevicePixels[i];
        if (clip.Rect ? !clip.Rect->Contains(p) : !clip.Region.Contains(p))
            continue;
        bool on = true;
        if (period > 0) {
            // For psDash the period is 24. Pixel 20 passes the first run of 18, leaving pos = 2 in
            // run k = 1, which is a gap; pixel 25 wraps to pos = 1 in run 0 and is drawn. The loop
            // ends because pos is less than the sum of the runs.
            int pos = int(i % size_t(period)), k = 0;
            while (pos >= dashes[size_t(k)]) {
                pos -= dashes[size_t(k)];
                ++k;
            }
            on = (k % 2) == 0;
        }
        if (on)
            surface.Apply(p.X, p.Y, pen, FPen->Mode());
        else if (fillGaps)
            surface.Apply(p.X, p.Y, gap, FPen->Mode());
    }
}

void TCanvas::WideStroke(const QPainterPath& DevicePath, bool SquareJoins)
{
    if (FPen->Style() == psClear || FPen->Mode() == pmNop)
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(FPen->Width());
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(SquareJoins ? Qt::MiterJoin : Qt::RoundJoin);
    QPainterPath outline = stroker.createStroke(DevicePath);
    QRect box = outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (!FImage)
        return;
    // Limiting the box to the image keeps the mask small. The intersection is also empty for a
    // null image, so the surface opened later is valid.
    box = box.intersected(FImage->rect());
    if (box.isEmpty())
        return;
    // Rasterise the stroke once into a mask so every pixel is combined with the image once.
    QImage mask(box.size(), QImage::Format_ARGB32);
    mask.fill(0);
    {
        // The inner block ends the painter before the mask's rows are read. The translation puts
        // the box's top-left corner at the mask's (0,0).
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.left(), -box.top());
        p.fillPath(outline, QColor(Qt::black));
    }
    QRegion rgn;
    std::vector<QRect> rects;
    // Each run of covered pixels becomes a rectangle one pixel high. With box.left() = 10 and
    // coverage 0, 1, 1, 0, start is 1 and x stops at 3, giving a rectangle at 11 of width 2.
    // Scanning by row and then left to right yields the sorted, non-overlapping order that
    // QRegion::setRects requires.
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        int x = 0;
        while (x < mask.width()) {
            while (x < mask.width() && qAlpha(line[x]) == 0)
                ++x;
            int start = x;
            while (x < mask.width() && qAlpha(line[x]) != 0)
                ++x;
            if (x > start)
                rects.emplace_back(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    if (rects.empty())
        return;
    rgn.setRects(rects.data(), int(rects.size()));
    TRegion area = TRegion::FromQRegion(rgn).Intersected(ClipRegion());
    TSurface surface(FImage);
    QRgb pen = ToQRgb(FPen->Color());
    for (const TRegion::TSpan& s : area.Spans())
        for (int x = s.Left; x < s.Right; ++x)
            surface.Apply(x, s.Y, pen, FPen->Mode());
}

void TCanvas::ShapeOutline(const TRegion& DeviceShape)
{
    PenPixels(BoundaryPixels(DeviceShape), true);
}

// ---------------------------------------------------------------------------------------------
// Shapes

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    // Corners may come in either order; after sorting, right and bottom are exclusive.
    int l = std::min(X1, X2) + FOrigin.X, r = std::max(X1, X2) + FOrigin.X;
    int t = std::min(Y1, Y2) + FOrigin.Y, b = std::max(Y1, Y2) + FOrigin.Y;
    bool pen = FPen->Style() != psClear;
    int w = FPen->Width();
    // The stroke's centre line moves in by half the width so the ink stays inside the rectangle.
    // With l = 0, r = 10 and w = 4 the path runs from 2 to 8, the stroke covers 0 to 10, and the
    // fill takes the remaining 4 to 6.
    if (pen && w > 1 && FPen->Style() == psInsideFrame) {
        FillBox(TRect(l + w, t + w, r - w, b - w), FPen->Mode());
        QPainterPath path;
        path.addRect(QRectF(l + w / 2.0, t + w / 2.0, r - l - w, b - t - w));
        WideStroke(path, true);
        return;
    }
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    FillBox(TRect(l, t, r - 1, b - 1), FPen->Mode());
    if (!pen || r - l < 1 || b - t < 1)
        return;
    if (w > 1) {
        QPainterPath path;
        // The half-pixel offset runs the path through the centres of the border pixels: l = 0 and
        // r = 10 give 0.5 to 9.5, the centres of pixels 0 and 9.
        path.addRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
        WideStroke(path, true);
        return;
    }
    // One closed run anticlockwise from the top-right corner, each pixel once, so XOR works
    // and the dash pattern runs on around the corners.
    std::vector<TPoint> px;
    // For a shape one pixel wide or high, opposite sides coincide and the four-sided walk would
    // visit pixels twice, which XOR would cancel.
    if (r - l == 1 || b - t == 1) {
        for (int y = t; y < b; ++y)
            for (int x = r - 1; x >= l; --x)
                px.emplace_back(x, y);
    } else {
        // Each side leaves out its last corner, which the next side starts with. A 3 by 3 frame
        // gets 2 pixels from each side, 8 in all.
        for (int x = r - 1; x > l; --x)
            px.emplace_back(x, t);
        for (int y = t; y < b - 1; ++y)
            px.emplace_back(l, y);
        for (int x = l; x < r - 1; ++x)
            px.emplace_back(x, b - 1);
        for (int y = b - 1; y > t; --y)
            px.emplace_back(r - 1, y);
    }
    PenPixels(px, true);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    int l = std::min(X1, X2) + FOrigin.X, r = std::max(X1, X2) + FOrigin.X;
    int t = std::min(Y1, Y2) + FOrigin.Y, b = std::max(Y1, Y2) + FOrigin.Y;
    bool pen = FPen->Style() != psClear;
    int w = FPen->Width();
    if (!pen) {
        FillShape(TRegion::Ellipse(TRect(l, t, r, b)), FPen->Mode());
        return;
    }
    if (w > 1) {
        if (FPen->Style() == psInsideFrame) {
            // The total taken off each axis is w - 1, split between the two sides: w = 5 moves
            // both by 2, while w = 4 moves left and top by 2 and right and bottom by 1.
            l += w / 2;
            t += w / 2;
            r -= (w - 1) / 2;
            b -= (w - 1) / 2;
        }
        FillShape(TRegion::Ellipse(TRect(l, t, r + 1, b + 1)), FPen->Mode());
        QPainterPath path;
        path.addEllipse(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
        WideStroke(path, false);
        return;
    }
    TRegion shape = TRegion::Ellipse(TRect(l, t, r + 1, b + 1));
    // The fill must come first, since it covers the boundary pixels too and would otherwise paint
    // over the outline.
    FillShape(shape, FPen->Mode());
    ShapeOutline(shape);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    int l = std::min(X1, X2) + FOrigin.X, r = std::max(X1, X2) + FOrigin.X;
    int t = std::min(Y1, Y2) + FOrigin.Y, b = std::max(Y1, Y2) + FOrigin.Y;
    bool pen = FPen->Style() != psClear;
    int w = FPen->Width();
    if (!pen) {
        FillShape(TRegion::RoundRect(TRect(l, t, r, b), X3, Y3), FPen->Mode());
        return;
    }
    if (w > 1) {
        FillShape(TRegion::RoundRect(TRect(l, t, r + 1, b + 1), X3, Y3), FPen->Mode());
        QPainterPath path;
        // X3 and Y3 are the full width and height of the corner ellipse, while Qt takes radii, so
        // they are halved: 8 becomes 4. The sign is dropped.
        path.addRoundedRect(
            QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1), std::abs(X3) / 2.0, std::abs(Y3) / 2.0);
        WideStroke(path, false);
        return;
    }
    TRegion shape = TRegion::RoundRect(TRect(l, t, r + 1, b + 1), X3, Y3);
    FillShape(shape, FPen->Mode());
    ShapeOutline(shape);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    if (Points.empty())
        return;
    std::vector<TPoint> dev;
    dev.reserve(Points.size());
    for (TPoint p : Points)
        dev.emplace_back(p.X + FOrigin.X, p.Y + FOrigin.Y);
    FillShape(TRegion::Polygon(dev, FPolyFillMode), FPen->Mode());
    if (FPen->Style() == psClear)
        return;
    if (FPen->Width() > 1) {
        QPainterPath path;
        path.moveTo(dev[0].X + 0.5, dev[0].Y + 0.5);
        for (size_t i = 1; i < dev.size(); ++i)
            path.lineTo(dev[i].X + 0.5, dev[i].Y + 0.5);
        path.closeSubpath();
        WideStroke(path, false);
        return;
    }
    std::vector<TPoint> px;
    // Each edge omits its end point, which the next edge supplies, and the modulo joins the last
    // point back to the first. All edges share one list, so dashes run on around the corners.
    for (size_t i = 0; i < dev.size(); ++i)
        LinePixels(dev[i], dev[(i + 1) % dev.size()], px);
    // A single point yields no pixels from LinePixels because its only edge has length zero, so it
    // is added by hand.
    if (dev.size() == 1)
        px.push_back(dev[0]);
    PenPixels(px, true);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    if (Points.size() < 2 || FPen->Style() == psClear)
        return;
    std::vector<TPoint> dev;
    for (TPoint p : Points)
        dev.emplace_back(p.X + FOrigin.X, p.Y + FOrigin.Y);
    if (FPen->Width() > 1) {
        QPainterPath path;
        path.moveTo(dev[0].X + 0.5, dev[0].Y + 0.5);
        for (size_t i = 1; i < dev.size(); ++i)
            path.lineTo(dev[i].X + 0.5, dev[i].Y + 0.5);
        WideStroke(path, false);
        return;
    }
    std::vector<TPoint> px;
    // The final point stays undrawn, because LinePixels leaves out the end of each segment and no
    // segment follows the last one.
    for (size_t i = 0; i + 1 < dev.size(); ++i)
        LinePixels(dev[i], dev[i + 1], px);
    PenPixels(px, true);
}

void TCanvas::LineTo(int X, int Y)
{
    TPoint a(FPenPos.X + FOrigin.X, FPenPos.Y + FOrigin.Y), b(X + FOrigin.X, Y + FOrigin.Y);
    // The position is stored without the origin and moves even when a clear pen draws nothing, so
    // the next LineTo starts from here in either case.
    FPenPos = TPoint(X, Y);
    if (FPen->Style() == psClear)
        return;
    if (FPen->Width() > 1) {
        QPainterPath path;
        path.moveTo(a.X + 0.5, a.Y + 0.5);
        path.lineTo(b.X + 0.5, b.Y + 0.5);
        WideStroke(path, false);
        return;
    }
    std::vector<TPoint> px;
    // The end pixel is left out, so a chain of LineTo calls draws each joint once, which matters
    // with an XOR pen. The dash pattern starts afresh with every call.
    LinePixels(a, b, px);
    PenPixels(px, true);
}

void TCanvas::FillRect(const TRect& R)
{
    TRect d(R.Left + FOrigin.X, R.Top + FOrigin.Y, R.Right + FOrigin.X, R.Bottom + FOrigin.Y);
    // The brush colour replaces what is there whatever the pen's mode is, unlike the fills of
    // Rectangle or Ellipse.
    FillBox(d, pmCopy);
}

void TCanvas::FrameRect(const TRect& R)
{
    TRect d(R.Left + FOrigin.X, R.Top + FOrigin.Y, R.Right + FOrigin.X, R.Bottom + FOrigin.Y);
    if (d.IsEmpty())
        return;
    // The frame is one pixel wide and painted with the brush, not the pen. Uniting the four sides
    // lets corners and very thin rectangles be handled without overlaps.
    TRegion frame = TRegion::FromRect(TRect(d.Left, d.Top, d.Right, d.Top + 1))
                        .United(TRegion::FromRect(TRect(d.Left, d.Bottom - 1, d.Right, d.Bottom)))
                        .United(TRegion::FromRect(TRect(d.Left, d.Top, d.Left + 1, d.Bottom)))
                        .United(TRegion::FromRect(TRect(d.Right - 1, d.Top, d.Right, d.Bottom)));
    FillShape(frame, pmCopy);
}

void TCanvas::DrawFocusRect(const TRect& R)
{
    TRect d(R.Left + FOrigin.X, R.Top + FOrigin.Y, R.Right + FOrigin.X, R.Bottom + FOrigin.Y);
    if (d.IsEmpty())
        return;
    TSurface surface(FImage);
    if (!surface.Valid())
        return;
    const TRegion& clip = ClipRegion();
    // Every other pixel of the frame, on a checkerboard, inverted: drawing it again removes it.
    auto dot = [&](int x, int y) {
        // Pixels outside the clip are left alone, so removing the frame completely takes a second
        // call with the same rectangle, origin and clip.
        if (((x + y) & 1) == 0 && clip.Contains(TPoint(x, y)))
            surface.Apply(x, y, 0xFFFFFFFF, pmXor);
    };
    for (int x = d.Left; x < d.Right; ++x) {
        dot(x, d.Top);
        // In a frame one pixel high the bottom row is the top row, and a second XOR would undo the
        // first. The test for the right column below does the same for a frame one pixel wide.
        if (d.Bottom - 1 != d.Top)
            dot(x, d.Bottom - 1);
    }
    // The top and bottom rows are already drawn with their corners, so the columns leave them out.
    for (int y = d.Top + 1; y < d.Bottom - 1; ++y) {
        dot(d.Left, y);
        if (d.Right - 1 != d.Left)
            dot(d.Right - 1, y);
    }
}

void TCanvas::PatBlt(const TRect& R, uint32_t Rop)
{
    TRect d(R.Left + FOrigin.X, R.Top + FOrigin.Y, R.Right + FOrigin.X, R.Bottom + FOrigin.Y);
    TPenMode mode;
    // The raster codes handled here map onto pen modes; any other code returns without drawing.
    switch (Rop) {
    case PATCOPY:
        mode = pmCopy;
        break;
    case PATINVERT:
        mode = pmXor;
        break;
    case PATAND:
        mode = pmMask;
        break;
    case DSTINVERT:
        mode = pmNot;
        break;
    case BLACKNESS:
        mode = pmBlack;
        break;
    case WHITENESS:
        mode = pmWhite;
        break;
    default:
        return;
    }
    // These results don't depend on the brush, and FillBox would draw nothing with a clear one, so
    // the pixels are set directly. The colour 0 passed to Apply is ignored by these three modes.
    if (mode == pmNot || mode == pmBlack || mode == pmWhite) {
        TSurface surface(FImage);
        if (!surface.Valid())
            return;
        const TRegion area = TRegion::FromRect(d).Intersected(ClipRegion());
        for (const TRegion::TSpan& s : area.Spans())
            for (int x = s.Left; x < s.Right; ++x)
                surface.Apply(x, s.Y, 0, mode);
        return;
    }
    FillBox(d, mode);
}

// ---------------------------------------------------------------------------------------------
// Text

const TCanvas::TDrawFont& TCanvas::DrawFont() const
{
    // The font and its metrics are rebuilt only when something in the key changes. Colour and
    // escapement are left out because DrawText applies them when it draws.
    TFontKey key { FFont->Name(), FFont->Height(), FFont->Style(), FFont->Pitch(), FTextAntialias };
    if (!FDrawFont || !(FDrawFont->Key == key)) {
        QFont f = FFont->ToQFont(FTextAntialias);
        QFontMetrics fm(f);
        FDrawFont
            = TDrawFont { std::move(key), f, fm.ascent(), fm.descent(), FFont->IsSymbolFont() };
    }
    return *FDrawFont;
}

const TFontText& TCanvas::LaidText(const AnsiString& Text) const
{
    constexpr size_t kKept = 8;
    const TDrawFont& font = DrawFont();
    // The key is compared as well as the text, so a font or antialiasing change can't return an
    // old layout.
    for (const TCachedText& t : FTexts)
        if (t.Text == Text && t.Key == font.Key)
            return t.Laid;
    TCachedText entry { font.Key, Text, TFontText(font.Font, Text, font.Symbol) };
    if (FTexts.size() < kKept) {
        // Reserving the full size at once means later additions don't move the entries, so
        // references already returned stay valid until their slot is reused.
        FTexts.reserve(kKept);
        FTexts.push_back(std::move(entry));
        return FTexts.back().Laid;
    }
    // Once the cache is full, slots are replaced in turn, the index going from 7 back to 0. A
    // returned reference should be used before further texts are laid out.
    TCachedText& slot = FTexts[FNextText];
    FNextText = (FNextText + 1) % kKept;
    slot = std::move(entry);
    return slot.Laid;
}

TTextMetric TCanvas::GetTextMetrics() const
{
    const TDrawFont& font = DrawFont();
    QFontMetrics fm(font.Font);
    TTextMetric tm;
    tm.tmAscent = font.Ascent;
    tm.tmDescent = font.Descent;
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // This is the part of the height beyond the font's pixel size: ascent 12 and descent 3 with a
    // pixel size of 13 give 2. It is kept from going below zero.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.Font.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    return tm;
}

int TCanvas::TextWidth(const AnsiString& Text) const { return Round(LaidText(Text).Width()); }

int TCanvas::TextHeight(const AnsiString& Text) const
{
    (void)Text;
    // The height comes from the font alone, so an empty text is as high as any other.
    const TDrawFont& font = DrawFont();
    return font.Ascent + font.Descent;
}

TPoint TCanvas::TextExtent(const AnsiString& Text) const
{
    return TPoint(TextWidth(Text), TextHeight(Text));
}

void TCanvas::DrawText(const TRect* Clip, int X, int Y, const AnsiString& Text)
{
    const TClip& canvasClip = CanvasClip();
    std::optional<TRect> cell;
    if (Clip)
        cell = TRect(Clip->Left + FOrigin.X, Clip->Top + FOrigin.Y, Clip->Right + FOrigin.X,
            Clip->Bottom + FOrigin.Y);
    // Most clips are rectangles: cut those without building regions.
    std::optional<TRect> clipRect;
    QRegion clipRegion;
    if (canvasClip.Rect) {
        clipRect = cell ? canvasClip.Rect->Intersected(*cell) : *canvasClip.Rect;
        if (clipRect->IsEmpty())
            return;
    } else {
        TRegion clip = canvasClip.Region;
        if (cell)
            clip = clip.Intersected(TRegion::FromRect(*cell));
        if (clip.IsEmpty())
            return;
        clipRegion = clip.ToQRegion();
    }
    if (!FImage || FImage->isNull())
        return;
    // A batch keeps its painter for the next text; otherwise each text gets its own.
    std::optional<TSurface> surface;
    // Declared after the surface so that it is destroyed first: the painter must finish before the
    // surface writes its temporary copy back to the image.
    std::optional<QPainter> own;
    QPainter* painter = nullptr;
    // Other formats are drawn on a temporary copy that has to be written back after each text, so
    // they don't keep a painter open even within a batch.
    if (FTextBatch > 0 && IsPaintable(FImage->format())) {
        // A kept painter is reused only while it still belongs to the current image. Before a new
        // one opens, whichever canvas holds the open painter has to give it up.
        if (!FTextPainter || FTextPainter->device() != FImage) {
            CloseOpenTextPainter();
            FTextPainter = std::make_unique<QPainter>(FImage);
            gOpenText = this;
        }
        painter = FTextPainter.get();
        // A kept painter still has the previous text's shift and rotation, which would displace
        // the clip and background set in device pixels below.
        painter->resetTransform();
    } else {
        surface.emplace(FImage);
        if (!surface->Valid())
            return;
        own.emplace(&surface->Image());
        painter = &*own;
    }
    if (!painter->isActive())
        return;
    QPainter& p = *painter;
    const TDrawFont& font = DrawFont();
    bool opaque = FBkMode == TBkMode::Opaque;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, FTextAntialias);
    // Clip in device pixels first, then move to the cell's top-left corner and turn about it.
    if (clipRect)
        p.setClipRect(QRect(clipRect->Left, clipRect->Top, clipRect->Width(), clipRect->Height()));
    else
        p.setClipRegion(clipRegion);
    // With a clip rectangle the whole cell is filled, before the rotation and before the
    // empty-text return, so an empty string still erases its cell.
    if (opaque && Clip)
        p.fillRect(
            QRect(cell->Left, cell->Top, cell->Width(), cell->Height()), QColor(ToQRgb(FBkColor)));
    p.translate(X + FOrigin.X, Y + FOrigin.Y);
    // Escapement is in tenths of a degree anticlockwise, while Qt turns clockwise for positive
    // angles: 900 becomes -90.
    if (FFont->Escapement() != 0)
        p.rotate(-FFont->Escapement() / 10.0);
    if (Text.empty())
        return;
    const TFontText& text = LaidText(Text);
    // Without a clip rectangle only the area of the text itself is filled. This happens after the
    // transform, so the background turns with the text.
    if (opaque && !Clip)
        p.fillRect(
            QRect(0, 0, Round(text.Width()), font.Ascent + font.Descent), QColor(ToQRgb(FBkColor)));
    p.setPen(QColor(ToQRgb(FTextColor)));
    // Y names the top of the text, but the text is drawn from its baseline, which lies one ascent
    // lower.
    text.Draw(p, QPointF(0, font.Ascent));
}

void TCanvas::TextOut(int X, int Y, const AnsiString& Text)
{
    DrawText(nullptr, X, Y, Text);
    // The pen position moves to the right end of the text: X = 10 and a width of 25 leave it at
    // 35. TextRect leaves the position unchanged.
    FPenPos = TPoint(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const AnsiString& Text)
{
    DrawText(&R, X, Y, Text);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

void TCanvas::DrawImage(const TRect& R, const QImage& Source)
{
    if (Source.isNull() || R.IsEmpty())
        return;
    TSurface surface(FImage);
    if (!surface.Valid())
        return;
    const TRegion& clip = ClipRegion();
    if (clip.IsEmpty())
        return;
    // Converting to RGB32 drops any alpha channel, so the source replaces the pixels beneath it
    // instead of blending.
    QImage src = Source.convertToFormat(QImage::Format_RGB32);
    // The painter comes after the surface, which has closed any open text painter. Being declared
    // later, it also ends before the surface writes back.
    QPainter p(&surface.Image());
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setClipRegion(clip.ToQRegion());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(R.Left + FOrigin.X, R.Top + FOrigin.Y, R.Width(), R.Height()), src);
}

void TCanvas::DrawPlayed(const TRect& R, const std::function<void(QPainter&, const QRectF&)>& Play)
{
    if (R.IsEmpty() || !Play)
        return;
    TSurface surface(FImage);
    if (!surface.Valid())
        return;
    const TRegion& clip = ClipRegion();
    if (clip.IsEmpty())
        return;
    QPainter p(&surface.Image());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing, FTextAntialias);
    p.setClipRegion(clip.ToQRegion());
    // The callback gets the rectangle in device pixels, and the painter lives only until this
    // method returns. On a monochrome image, antialiased edge pixels turn black when written back,
    // since only exact white becomes 1.
    Play(p, QRectF(R.Left + FOrigin.X, R.Top + FOrigin.Y, R.Width(), R.Height()));
}

void TCanvas::Draw(int X, int Y, const TGraphic& Graphic)
{
    if (Graphic.Empty())
        return;
    // The rectangle is passed without the origin, like the coordinates of the other drawing
    // methods, so the graphic must treat it as canvas coordinates.
    Graphic.Draw(*this, TRect(X, Y, X + Graphic.Width(), Y + Graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic)
{
    if (Graphic.Empty())
        return;
    Graphic.Draw(*this, R);
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect)
{
    const QImage* srcImage = Source.Image();
    if (!srcImage || srcImage->isNull() || SourceRect.IsEmpty() || Dest.IsEmpty())
        return;
    // The source rectangle is shifted by the source canvas's own origin; DrawImage later applies
    // this canvas's origin to Dest.
    QRect sr(SourceRect.Left + Source.FOrigin.X, SourceRect.Top + Source.FOrigin.Y,
        SourceRect.Width(), SourceRect.Height());
    // Source pixels outside its image read as white (the original leaves them undefined).
    QImage piece(sr.size(), QImage::Format_RGB32);
    // Collecting the pixels in a separate image first also lets source and destination overlap on
    // the same image.
    piece.fill(Qt::white);
    bool srcMono = srcImage->depth() == 1;
    bool dstMono = FImage && FImage->depth() == 1;
    QImage src = srcImage->convertToFormat(QImage::Format_RGB32);
    QRgb srcBk = ToQRgb(Source.FBkColor) & 0xFFFFFF;
    QRgb text = ToQRgb(FTextColor), back = ToQRgb(FBkColor);
    for (int y = 0; y < sr.height(); ++y) {
        int sy = sr.top() + y;
        if (sy < 0 || sy >= src.height())
            continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* out = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < sr.width(); ++x) {
            int sx = sr.left() + x;
            if (sx < 0 || sx >= src.width())
                continue;
            QRgb c = in[sx] | 0xFF000000u;
            // From monochrome to colour, white pixels take this canvas's background colour and the
            // others its text colour. In the other direction, pixels equal to the source canvas's
            // background become white and the rest black, so a red background yields a mask with
            // red as 1. Copies between images of the same kind keep their colours.
            if (srcMono && !dstMono)
                c = (c & 0xFFFFFF) == 0xFFFFFF ? back : text;
            else if (dstMono && !srcMono)
                c = (c & 0xFFFFFF) == srcBk ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            out[x] = c;
        }
    }
    // The piece has the size of SourceRect, so DrawImage stretches it when Dest differs in size,
    // and applies this canvas's clip.
    DrawImage(Dest, piece);
}

TColor TCanvas::Pixel(int X, int Y) const
{
    int x = X + FOrigin.X, y = Y + FOrigin.Y;
    // Positions outside the image, or a canvas without one, give a value with all bits set. The
    // clip isn't consulted, so clipped pixels can still be read.
    if (!FImage || x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height())
        return static_cast<TColor>(0xFFFFFFFF);
    return FromQRgb(FImage->pixel(x, y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    TPoint d(X + FOrigin.X, Y + FOrigin.Y);
    // Testing the clip first keeps the position inside the image, as Apply requires, and avoids
    // opening a surface for a pixel that won't be drawn. The pen's mode plays no part, because the
    // colour is always copied.
    if (!ClipRegion().Contains(d))
        return;
    TSurface surface(FImage);
    if (surface.Valid())
        surface.Apply(d.X, d.Y, ToQRgb(Color), pmCopy);
}
