// Graphics objects: fonts, pens, brushes, bitmaps and pictures.
#pragma once

#include "platform/colors.h"
#include "platform/types.h"

#include <QFont>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCanvas;

enum TFontStyle { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

// A set of TFontStyle values, one bit per value.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> Styles)
    {
        for (TFontStyle s : Styles)
            FBits |= Bit(s);
    }
    constexpr bool Contains(TFontStyle S) const { return (FBits & Bit(S)) != 0; }
    constexpr TFontStyles& Include(TFontStyle S)
    {
        FBits |= Bit(S);
        return *this;
    }
    constexpr TFontStyles& Exclude(TFontStyle S)
    {
        FBits &= static_cast<uint8_t>(~Bit(S));
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }
    friend constexpr bool operator==(const TFontStyles&, const TFontStyles&) = default;

private:
    static constexpr uint8_t Bit(TFontStyle S)
    {
        return static_cast<uint8_t>(1u << static_cast<int>(S));
    }
    uint8_t FBits = 0;
};

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Output precision that asks for TrueType fonts only; kept for the font's callers, every font
// this layer draws with is an outline font anyway.
constexpr uint8_t OUT_TT_ONLY_PRECIS = 7;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// The logical description of a font, as the system reads and writes it to turn text.
struct TLogFont {
    // < 0: character height in pixels; > 0: cell height; 0: default size.
    int lfHeight = 0;
    int lfWidth = 0;
    // Tenths of a degree, counter-clockwise: the angle of the text's base line.
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    uint8_t lfCharSet = 1;
    uint8_t lfOutPrecision = 0;
    uint8_t lfPitchAndFamily = 0;
    AnsiString lfFaceName;
};

// A font: face name, size (points) or height (pixels), style, colour, pitch and escapement.
// Size and Height are two views of one value, related through the screen's pixels per inch:
// Height = -MulDiv(Size, PixelsPerInch, 72).
class TFont {
public:
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // Copies every attribute (escapement included) and raises OnChange once if anything changed.
    void Assign(const TFont& Source);

    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value);
    int Size() const;
    void SetSize(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Tenths of a degree, counter-clockwise.
    int Escapement() const { return FEscapement; }
    void SetEscapement(int Value);
    // The screen resolution Size is measured against; the screen's by default.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value);

    // The point sizes the font dialog offers. Heights and sizes from files outside them come
    // from damage; far beyond them the font engine draws nothing and the arithmetic overflows.
    static constexpr int MinDialogSize = 1;
    static constexpr int MaxDialogSize = 512;
    static bool IsDialogSize(int64_t Value)
    {
        return Value >= MinDialogSize && Value <= MaxDialogSize;
    }
    // Whether Height (pixels, either sign) is the height of a size the font dialog offers.
    bool IsDialogHeight(int64_t Value) const;

    TLogFont LogFont() const;
    // Takes name, height, style, pitch and escapement from a logical font.
    void SetLogFont(const TLogFont& Value);

    // The Qt font that draws like this font on a 96-dpi image: pixel size from Height,
    // full hinting, no kerning; Antialias false asks for aliased glyphs (pixel tests).
    QFont ToQFont(bool Antialias = true) const;
    // True for a font with a symbol encoding, whose 8-bit codes draw the font's own glyphs.
    bool IsSymbolFont() const;

    std::function<void()> OnChange;

private:
    void Changed();

    AnsiString FName = "Arial";
    int FHeight = -13;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontPitch FPitch = fpDefault;
    int FEscapement = 0;
    int FOrientation = 0;
    uint8_t FOutPrecision = 0;
    int FPixelsPerInch = 96;
    int FUpdating = 0;
    bool FPending = false;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The sixteen binary raster operations of a pen, in their usual order.
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

// A pen: colour, style, width in pixels (0 and 1 draw one pixel) and raster mode.
class TPen {
public:
    TPen() = default;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    void Assign(const TPen& Source);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);

    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBitmap;

// A brush: colour and style, or a pattern bitmap that tiles instead of the colour.
class TBrush {
public:
    TBrush();
    ~TBrush();
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    void Assign(const TBrush& Source);

    TColor Color() const { return FColor; }
    // Setting a colour turns a clear brush solid, as it does on the original platform.
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // The pattern bitmap, or nullptr. The brush keeps its own copy of what it is given.
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(const TBitmap* Value);

    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    std::unique_ptr<TBitmap> FBitmap;
};

// The common base of pictures a canvas can draw.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // Draws the graphic stretched into Rect of the canvas (device rules of the canvas apply).
    virtual void Draw(TCanvas& ACanvas, const TRect& Rect) const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // The class name a picture's data is streamed under ("TBitmap").
    virtual AnsiString ClassName() const = 0;

    std::function<void()> OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
};

// A raster picture over a QImage, with a canvas that draws on it. Colour bitmaps are RGB32;
// a monochrome bitmap is Format_Mono with colour 0 black and colour 1 white.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int AWidth, int AHeight);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void Assign(const TBitmap& Source);

    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool Empty() const override
    {
        return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0;
    }
    void SetWidth(int Value);
    void SetHeight(int Value);
    // Resizes keeping the top-left content; new area is white.
    void SetSize(int AWidth, int AHeight);

    bool Monochrome() const { return FImage.format() == QImage::Format_Mono; }
    // To monochrome: white pixels stay white (1), every other colour becomes black (0).
    // Back to colour: 0 -> black, 1 -> white.
    void SetMonochrome(bool Value);

    // A canvas over this bitmap's image; re-aimed whenever the image is replaced.
    TCanvas* Canvas();

    // BMP files of 1, 4, 8, 24 or 32 bits per pixel. Raises EFOpenError when the file cannot
    // be opened and EInvalidGraphic "Bitmap image is not valid" when it is not a bitmap.
    void LoadFromFile(const AnsiString& FileName);
    // Writes 24-bit colour or 1-bit monochrome BMP files; raises EFCreateError.
    void SaveToFile(const AnsiString& FileName) const;
    // A complete BMP file as bytes.
    void LoadFromStream(const std::vector<uint8_t>& Data);
    std::vector<uint8_t> SaveToStream() const;

    void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    AnsiString ClassName() const override { return "TBitmap"; }

    const QImage& Image() const { return FImage; }
    // Replaces the image (converted to RGB32 unless it is Format_Mono).
    void SetImage(const QImage& Value);

private:
    void ImageReplaced();

    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

// Holds one graphic (or none) and tells its owner when it changes.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Copies the other picture's graphic (nullptr clears).
    void Assign(const TPicture* Source);
    void Assign(const TGraphic* Source);

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Takes a copy of Value; nullptr clears.
    void SetGraphic(const TGraphic* Value);
    // The held bitmap, making the picture hold an empty bitmap first when it holds something
    // else or nothing.
    TBitmap* Bitmap();
    bool HasBitmap() const { return dynamic_cast<TBitmap*>(FGraphic.get()) != nullptr; }
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    void LoadFromFile(const AnsiString& FileName);

    std::function<void()> OnChange;

private:
    void Take(std::unique_ptr<TGraphic> G);
    void Changed();

    std::unique_ptr<TGraphic> FGraphic;
};

// A monochrome bitmap from packed rows (each (Width + 7) / 8 bytes, bit 7 leftmost); a 0 bit
// is black, which a pattern brush draws in the text colour. Missing bytes are taken as 1.
std::unique_ptr<TBitmap> CreateMonoBitmap(int Width, int Height, const std::vector<uint8_t>& Rows);

// QColor of a TColor (system colours resolved).
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);
