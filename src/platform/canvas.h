// TCanvas: drawing on a QImage with the original platform's integer drawing rules.
#pragma once

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/region.h"
#include "platform/types.h"

#include <QImage>

class QPainter;
class QRectF;

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

enum class TBkMode { Transparent, Opaque };

// Raster operations of PatBlt.
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t PATAND = 0x00A000C9;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Draws on an image with integer, non-antialiased geometry: filled shapes exclude their right
// and bottom edges, lines leave out their end point, text cells start at the given point.
// Coordinates are logical: the origin is added to reach the image's pixels. Everything is
// clipped to the base clip (device pixels, the bounds of a windowless control) intersected
// with the selected clip region (logical coordinates, moved with the origin).
// Background mode and colour follow the brush (opaque in the brush colour for a solid brush,
// transparent otherwise) and the text colour follows the font, each time they change;
// SetBkMode, SetBkColor and SetTextColor override that until the next change.
class TCanvas {
public:
    // A canvas with no image; drawing does nothing until SetImage.
    TCanvas();
    // Draws on Image, which the canvas does not own and which must outlive it (or be replaced).
    explicit TCanvas(QImage* Image);
    // A canvas that owns an RGB32 image of the given size, filled white.
    TCanvas(int AWidth, int AHeight);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QImage* Image() const { return FImage; }
    void SetImage(QImage* Image);

    // Device offset added to every coordinate.
    void SetOrigin(TPoint Value) { FOrigin = Value; }
    TPoint Origin() const { return FOrigin; }
    // Device rectangle every drawing is clipped to, whatever clip region is selected.
    void SetBaseClip(const TRect& DeviceRect) { FBaseClip = DeviceRect; }
    void ClearBaseClip() { FBaseClip.reset(); }
    std::optional<TRect> BaseClip() const { return FBaseClip; }

    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetPen(const TPen* Value) { FPen->Assign(*Value); }
    void SetBrush(const TBrush* Value) { FBrush->Assign(*Value); }
    void SetFont(const TFont* Value) { FFont->Assign(*Value); }

    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint Value) { FPenPos = Value; }

    TBkMode BkMode() const { return FBkMode; }
    void SetBkMode(TBkMode Value) { FBkMode = Value; }
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { FBkColor = Value; }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor Value) { FTextColor = Value; }
    TFillMode PolyFillMode() const { return FPolyFillMode; }
    void SetPolyFillMode(TFillMode Value) { FPolyFillMode = Value; }

    // Outline with the pen, inside filled with the brush; the shape covers Left..Right-1.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    // X3 x Y3 is the size of the corner ellipse.
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    // Vertices are pixels; filled by PolyFillMode (winding by default), outlined closed.
    void Polygon(const std::vector<TPoint>& Points);
    // Open polyline: every vertex but the last is drawn; the pen position does not move.
    void Polyline(const std::vector<TPoint>& Points);
    void MoveTo(int X, int Y) { FPenPos = TPoint(X, Y); }
    // Draws from the pen position towards (X, Y), leaving that end point out.
    void LineTo(int X, int Y);

    // Fills R with the brush, no outline (Left..Right-1).
    void FillRect(const TRect& R);
    // One-pixel frame just inside R in the brush colour.
    void FrameRect(const TRect& R);
    // A 1-on-1-off dotted frame inverted into the image; drawing it twice removes it.
    void DrawFocusRect(const TRect& R);
    // Fills R with the brush combined with the image by Rop (PATCOPY, PATAND, PATINVERT, ...).
    void PatBlt(const TRect& R, uint32_t Rop);

    // Text whose cell has its top-left corner at (X, Y), turned about that corner by the font's
    // escapement; the cell is filled with the background colour when the mode is opaque.
    void TextOut(int X, int Y, const AnsiString& Text);
    // TextOut clipped to R (and to the canvas clip); an opaque background fills all of R.
    void TextRect(const TRect& R, int X, int Y, const AnsiString& Text);
    int TextWidth(const AnsiString& Text) const;
    int TextHeight(const AnsiString& Text) const;
    TPoint TextExtent(const AnsiString& Text) const;
    TTextMetric GetTextMetrics() const;

    // A copy of Region becomes the clip (intersected with the base clip); nullptr removes it.
    void SelectClipRgn(const TRegion* Region);
    void RemoveClipRgn() { SelectClipRgn(nullptr); }
    bool HasClipRgn() const { return FClipRgn.has_value(); }
    // Narrows the selected clip (or the whole image) to R.
    void IntersectClipRect(const TRect& R);

    // Graphic at its own size with its top-left at (X, Y).
    void Draw(int X, int Y, const TGraphic& Graphic);
    void StretchDraw(const TRect& R, const TGraphic& Graphic);
    // Copies Source's SourceRect stretched into Dest. Colour to monochrome: pixels equal to the
    // source's background colour become white (1), all others black (0). Monochrome to
    // colour: 0 becomes this canvas's text colour, 1 its background colour.
    void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect);
    // Image drawn stretched into R (identity is exact pixel copy), honouring clip and origin.
    void DrawImage(const TRect& R, const QImage& Source);
    // Hands Play an antialiased painter on the image and R in its coordinates, clipped like
    // every drawing: vector pictures (metafiles) draw themselves through it.
    void DrawPlayed(const TRect& R, const std::function<void(QPainter&, const QRectF&)>& Play);

    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);

    // The pixels drawing may touch, in device coordinates (empty without an image).
    QRegion DeviceClip() const;

    // Whether text is drawn with smoothed glyphs; pixel tests turn it off. Canvases take the
    // default when they are made.
    bool TextAntialias() const { return FTextAntialias; }
    void SetTextAntialias(bool Value) { FTextAntialias = Value; }
    static void SetDefaultTextAntialias(bool Value);

    // Between these the canvas keeps one painter open for its texts, as a control's paint draws
    // several; any other drawing, on any canvas, closes it first. Nothing else may replace or
    // free the image in between. Use TTextBatch.
    void BeginTextBatch() { ++FTextBatch; }
    void EndTextBatch();

private:
    class TSurface;
    // The clip every drawing is cut to, in device pixels, as a region and as Qt's region; Rect
    // when it is one rectangle (or empty), which most clips are.
    struct TClip {
        TRegion Region;
        QRegion Device;
        std::optional<TRect> Rect;
    };
    // What the drawing font depends on: the Qt font is made again only when one of these changes.
    struct TFontKey {
        AnsiString Name;
        int Height = 0;
        TFontStyles Style;
        TFontPitch Pitch = fpDefault;
        bool Antialias = true;
        friend bool operator==(const TFontKey&, const TFontKey&) = default;
    };
    struct TDrawFont {
        TFontKey Key;
        QFont Font;
        int Ascent = 0;
        int Descent = 0;
        bool Symbol = false;
    };
    struct TCachedText {
        TFontKey Key;
        AnsiString Text;
        TFontText Laid;
    };
    void BrushChanged();
    void FontChanged();
    // Kept while the image, its size, the base clip, the origin and the selected region stay.
    const TClip& CanvasClip() const;
    const TRegion& ClipRegion() const { return CanvasClip().Region; }
    const TDrawFont& DrawFont() const;
    // Text laid out in the current font, kept for the next draws of the same text.
    const TFontText& LaidText(const AnsiString& Text) const;
    // Brush over a device region with a pen mode, clipped.
    void FillShape(const TRegion& DeviceShape, TPenMode Mode);
    // The same for a device rectangle, without building its region when the clip is a rectangle.
    void FillBox(const TRect& DeviceRect, TPenMode Mode);
    // Pen pixels in drawing order (the dash pattern runs along them), clipped, each once.
    void PenPixels(const std::vector<TPoint>& DevicePixels, bool Styled);
    // A wide pen's stroke of a path in device coordinates.
    void WideStroke(const class QPainterPath& DevicePath, bool SquareJoins);
    void ShapeOutline(const TRegion& DeviceShape);
    void DrawText(const TRect* Clip, int X, int Y, const AnsiString& Text);
    void CloseTextPainter();
    // Closes whichever canvas's text painter is open.
    static void CloseOpenTextPainter();

    QImage* FImage = nullptr;
    std::unique_ptr<QImage> FOwnedImage;
    TPoint FOrigin;
    std::optional<TRect> FBaseClip;
    std::optional<TRegion> FClipRgn;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    TBkMode FBkMode = TBkMode::Opaque;
    TColor FBkColor = clWhite;
    TColor FTextColor = clBlack;
    TFillMode FPolyFillMode = TFillMode::Winding;
    bool FTextAntialias = true;

    // Bumped whenever the selected clip region changes.
    uint64_t FClipSerial = 0;
    struct TClipCache {
        const QImage* Image = nullptr;
        QSize Size;
        std::optional<TRect> BaseClip;
        TPoint Origin;
        uint64_t Serial = 0;
        TClip Clip;
    };
    mutable std::optional<TClipCache> FClipCache;
    mutable std::optional<TDrawFont> FDrawFont;
    // A few texts: a label draws its caption three times (shadow, highlight, face) each paint.
    mutable std::vector<TCachedText> FTexts;
    mutable size_t FNextText = 0;
    int FTextBatch = 0;
    std::unique_ptr<QPainter> FTextPainter;
};

// Keeps a canvas's text painter open for a scope (one control's paint).
class TTextBatch {
public:
    explicit TTextBatch(TCanvas& Canvas)
        : FCanvas(Canvas)
    {
        FCanvas.BeginTextBatch();
    }
    ~TTextBatch() { FCanvas.EndTextBatch(); }
    TTextBatch(const TTextBatch&) = delete;
    TTextBatch& operator=(const TTextBatch&) = delete;

private:
    TCanvas& FCanvas;
};
