// Fonts, pens, brushes, bitmaps and pictures.
#include "platform/graphics.h"

#include "platform/metafile.h"

#include "platform/ansi.h"
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/screen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRawFont>

#include <algorithm>

// Holds the values that drawing uses (fonts, pens, brushes) and the images it uses, and tells
// owners through OnChange when one is altered. Font, pen and brush setters compare first, so
// storing an equal value raises nothing. TFont also translates itself to and from TLogFont and
// builds the QFont that text is drawn with. Bitmap changes made here build a new QImage, normally
// RGB32 or black-and-white Format_Mono, and pass through ImageReplaced, which re-aims the canvas
// before it notifies. A picture owns a clone of the graphic it is given and forwards that
// graphic's OnChange as its own.
QColor ToQColor(TColor Color)
{
    TColor c = ColorToRGB(Color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& Color) { return RGB(Color.red(), Color.green(), Color.blue()); }

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont()
    : FPixelsPerInch(::PixelsPerInch())
{
    // Ten points at the screen's resolution: at 96 pixels per inch 10 * 96 / 72 = 13.3, so the
    // height is -13. The negative sign marks a character height rather than a cell height.
    FHeight = -MulDiv(10, FPixelsPerInch, 72);
}

// While FUpdating is above zero a change is only remembered in FPending, so a method that calls
// several setters raises OnChange once, at its end.
void TFont::Changed()
{
    if (FUpdating > 0) {
        FPending = true;
        return;
    }
    if (OnChange)
        OnChange();
}

// Goes through the setters so that each attribute is compared before it counts as a change.
// PixelsPerInch is not copied: the pixel height is taken over, and Size can then read differently
// in two fonts with different resolutions.
void TFont::Assign(const TFont& Source)
{
    if (&Source == this)
        return;
    ++FUpdating;
    SetName(Source.FName);
    SetHeight(Source.FHeight);
    SetStyle(Source.FStyle);
    SetColor(Source.FColor);
    SetPitch(Source.FPitch);
    SetEscapement(Source.FEscapement);
    // These two fields have no setters, so their comparison and notification are done here.
    if (FOrientation != Source.FOrientation || FOutPrecision != Source.FOutPrecision) {
        FOrientation = Source.FOrientation;
        FOutPrecision = Source.FOutPrecision;
        Changed();
    }
    --FUpdating;
    // The counter must be back at zero before Changed is called, or the call would only set
    // FPending again.
    if (FPending && FUpdating == 0) {
        FPending = false;
        Changed();
    }
}

void TFont::SetName(const AnsiString& Value)
{
    // An empty name is ignored, so the font keeps the face it had.
    if (Value.empty() || Value == FName)
        return;
    FName = Value;
    Changed();
}

// The inverse of SetSize up to rounding: -13 at 96 pixels per inch gives 9.75, read as 10. A
// positive cell height reads as a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

bool TFont::IsDialogHeight(int64_t Value) const
{
    // The bounds leave out INT32_MIN, whose magnitude does not fit an int, so the negation and
    // cast below cannot overflow.
    if (Value == 0 || Value < -INT32_MAX || Value > INT32_MAX)
        return false;
    const int magnitude = static_cast<int>(Value < 0 ? -Value : Value);
    // At 96 pixels per inch a height of 683 rounds to 512 points and is accepted, while 684 rounds
    // to 513 and is refused.
    return IsDialogSize(MulDiv(magnitude, 72, FPixelsPerInch));
}

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int Value)
{
    if (Value == FHeight)
        return;
    FHeight = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == FPitch)
        return;
    FPitch = Value;
    Changed();
}

void TFont::SetEscapement(int Value)
{
    if (Value == FEscapement)
        return;
    FEscapement = Value;
    Changed();
}

// Keeps the pixel height and raises no OnChange; only the conversion between points and pixels
// changes. Zero and negative values are ignored because Size divides by this value.
void TFont::SetPixelsPerInch(int Value)
{
    if (Value > 0)
        FPixelsPerInch = Value;
}

TLogFont TFont::LogFont() const
{
    TLogFont lf;
    lf.lfHeight = FHeight;
    lf.lfEscapement = FEscapement;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfOutPrecision = FOutPrecision;
    // The low two bits carry the pitch: 1 is fixed, 2 is variable, 0 leaves it open. SetLogFont
    // reads them back the same way.
    lf.lfPitchAndFamily = static_cast<uint8_t>(FPitch == fpFixed ? 1
            : FPitch == fpVariable                               ? 2
                                                                 : 0);
    lf.lfFaceName = FName;
    return lf;
}

// Batches the changes as Assign does. The colour stays as it was, since a logical font has none,
// and an empty face name leaves the current name.
void TFont::SetLogFont(const TLogFont& Value)
{
    ++FUpdating;
    SetName(Value.lfFaceName);
    SetHeight(Value.lfHeight);
    TFontStyles s;
    // Weights from 600 up count as bold. The exact weight is not kept: 600 read here is written
    // back by LogFont as 700.
    if (Value.lfWeight >= FW_BOLD - 100)
        s.Include(fsBold);
    if (Value.lfItalic)
        s.Include(fsItalic);
    if (Value.lfUnderline)
        s.Include(fsUnderline);
    if (Value.lfStrikeOut)
        s.Include(fsStrikeOut);
    SetStyle(s);
    int pitch = Value.lfPitchAndFamily & 3;
    SetPitch(pitch == 1 ? fpFixed : pitch == 2 ? fpVariable : fpDefault);
    SetEscapement(Value.lfEscapement);
    if (FOrientation != Value.lfOrientation || FOutPrecision != Value.lfOutPrecision) {
        FOrientation = Value.lfOrientation;
        FOutPrecision = Value.lfOutPrecision;
        Changed();
    }
    --FUpdating;
    if (FPending && FUpdating == 0) {
        FPending = false;
        Changed();
    }
}

bool TFont::IsSymbolFont() const { return IsSymbolFontName(FName); }

// Colour and escapement are not part of the result; whoever draws the text has to apply them.
QFont TFont::ToQFont(bool Antialias) const
{
    QFont f(AnsiToQString(FName));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    int strategy = QFont::PreferOutline;
    if (!Antialias)
        strategy |= QFont::NoAntialias;
    // A symbol font draws its own glyph or its .notdef box, never a substitute's letter.
    if (IsSymbolFont())
        strategy |= QFont::NoFontMerging;
    f.setStyleStrategy(QFont::StyleStrategy(strategy));
    f.setBold(FStyle.Contains(fsBold));
    f.setItalic(FStyle.Contains(fsItalic));
    f.setUnderline(FStyle.Contains(fsUnderline));
    f.setStrikeOut(FStyle.Contains(fsStrikeOut));
    if (FPitch == fpFixed)
        f.setFixedPitch(true);
    // Used when the height is 0, which asks for the default size.
    int pixels = 13;
    if (FHeight < 0) {
        pixels = -FHeight;
    } else if (FHeight > 0) {
        // A cell height: the em is the cell scaled by unitsPerEm / (winAscent + winDescent).
        pixels = CellHeightToPixelSize(f, FHeight);
    }
    // Qt accepts only pixel sizes above zero.
    f.setPixelSize(std::max(pixels, 1));
    return f;
}

// ---------------------------------------------------------------------------------------------
// TPen

void TPen::Changed()
{
    if (OnChange)
        OnChange();
}

void TPen::Assign(const TPen& Source)
{
    if (&Source == this)
        return;
    // The comparison has to come before the fields are overwritten; the single Changed call then
    // covers all four.
    bool changed = FColor != Source.FColor || FStyle != Source.FStyle || FWidth != Source.FWidth
        || FMode != Source.FMode;
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    FWidth = Source.FWidth;
    FMode = Source.FMode;
    if (changed)
        Changed();
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TPen::SetWidth(int Value)
{
    // Clamped before the comparison, so a negative width on a pen of width 0 is no change.
    if (Value < 0)
        Value = 0;
    if (Value == FWidth)
        return;
    FWidth = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Value == FMode)
        return;
    FMode = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TBrush

TBrush::TBrush() = default;
// Defined here because the header declares TBrush while TBitmap is still incomplete, and
// destroying the unique_ptr needs the full type.
TBrush::~TBrush() = default;

void TBrush::Changed()
{
    if (OnChange)
        OnChange();
}

void TBrush::Assign(const TBrush& Source)
{
    if (&Source == this)
        return;
    // Patterns are compared by image content, not by pointer, so two brushes with separate but
    // equal bitmaps count as the same. Two brushes without a pattern do as well.
    bool sameBitmap = (!FBitmap && !Source.FBitmap)
        || (FBitmap && Source.FBitmap && FBitmap->Image() == Source.FBitmap->Image());
    bool changed = FColor != Source.FColor || FStyle != Source.FStyle || !sameBitmap;
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    if (!sameBitmap) {
        if (Source.FBitmap) {
            // The brush gets a TBitmap of its own, so later changes to the source's pattern do not
            // reach it. Pointers obtained from Bitmap() before this are no longer valid.
            FBitmap = std::make_unique<TBitmap>();
            FBitmap->Assign(*Source.FBitmap);
        } else {
            FBitmap.reset();
        }
    }
    if (changed)
        Changed();
}

void TBrush::SetColor(TColor Value)
{
    // An equal colour is no change unless the brush is clear: setting white on a clear white brush
    // must still turn it solid.
    if (Value == FColor && FStyle != bsClear)
        return;
    FColor = Value;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TBrush::SetBitmap(const TBitmap* Value)
{
    if (!Value) {
        if (!FBitmap)
            return;
        FBitmap.reset();
    } else {
        // Also stops a call with the brush's own bitmap before the assignment below would destroy
        // it while it is being copied.
        if (FBitmap && FBitmap->Image() == Value->Image())
            return;
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(*Value);
    }
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TBitmap

namespace {

// Negative sizes become 0. 3780 dots per metre is 96 per inch (96 / 0.0254 = 3779.5), the
// resolution given to the other bitmaps made here too.
QImage WhiteImage(int w, int h)
{
    QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

QImage ToMono(const QImage& Source)
{
    QImage src = Source.convertToFormat(QImage::Format_RGB32);
    QImage mono(src.size(), QImage::Format_Mono);
    mono.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    mono.fill(0);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        // Only exact white becomes 1; the mask drops the unused top byte of RGB32. A near-white
        // such as (254, 255, 255) stays at the black that the fill set.
        for (int x = 0; x < src.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                mono.setPixel(x, y, 1);
    }
    mono.setDotsPerMeterX(3780);
    mono.setDotsPerMeterY(3780);
    return mono;
}

// Accepts either palette order. A one-bit image in other colours, such as red and white, fails and
// is kept as a colour bitmap by SetImage.
bool IsBlackAndWhite(const QImage& Image)
{
    if (Image.depth() != 1 || Image.colorCount() != 2)
        return false;
    QRgb a = Image.color(0) & 0xFFFFFF, b = Image.color(1) & 0xFFFFFF;
    return (a == 0 && b == 0xFFFFFF) || (a == 0xFFFFFF && b == 0);
}

// The bytes of a row beyond its pixels are written to BMP files as they are; clear them so
// files do not carry stale memory and saving twice gives the same bytes.
QImage WithCleanPadding(const QImage& Source)
{
    // A deep copy, so clearing the padding does not touch the bitmap's own pixels.
    QImage img = Source.copy();
    if (img.depth() > 8)
        return img;
    // For a one-bit row 10 pixels wide, used is 2 bytes and 6 bits are spare; the mask 0xC0 keeps
    // the top two bits of the second byte, and the fill clears the rest of the row.
    qsizetype used = (qsizetype(img.width()) * img.depth() + 7) / 8;
    int spareBits = int(used * 8 - qsizetype(img.width()) * img.depth());
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        if (used > 0 && spareBits > 0 && img.format() != QImage::Format_MonoLSB)
            line[used - 1] &= uchar(0xFF << spareBits);
        std::fill(line + used, line + img.bytesPerLine(), uchar(0));
    }
    return img;
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight)
    : FImage(WhiteImage(AWidth, AHeight))
{
}

// Needs TCanvas complete, which the header does not provide. FCanvas is declared after FImage and
// so is destroyed first, while the image it points at still exists.
TBitmap::~TBitmap() = default;

void TBitmap::ImageReplaced()
{
    if (FCanvas)
        FCanvas->SetImage(&FImage);
    Changed();
}

void TBitmap::Assign(const TBitmap& Source)
{
    if (&Source == this)
        return;
    // QImage shares its pixels until one side writes, so this is cheap for large images and the
    // bitmaps still stay independent.
    FImage = Source.FImage;
    ImageReplaced();
}

void TBitmap::SetImage(const QImage& Value)
{
    // Only Format_Mono with black at index 0 is taken as it is. Other black-and-white images, such
    // as those with white at index 0, are rebuilt by ToMono, so a 0 bit means black in either
    // case.
    if (Value.format() == QImage::Format_Mono && IsBlackAndWhite(Value)
        && Value.color(0) == qRgb(0, 0, 0))
        FImage = Value;
    else if (IsBlackAndWhite(Value))
        FImage = ToMono(Value);
    else
        FImage = Value.convertToFormat(QImage::Format_RGB32);
    FImage.setDotsPerMeterX(3780);
    FImage.setDotsPerMeterY(3780);
    ImageReplaced();
}

void TBitmap::SetWidth(int Value) { SetSize(Value, Height()); }

void TBitmap::SetHeight(int Value) { SetSize(Width(), Value); }

void TBitmap::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == Width() && AHeight == Height() && !FImage.isNull())
        return;
    // Read before FImage is replaced. The resizing is done in RGB32, where whole rows can be
    // copied, and a monochrome bitmap is converted back at the end.
    bool mono = Monochrome();
    QImage img = WhiteImage(AWidth, AHeight);
    if (!FImage.isNull()) {
        QImage old = FImage.convertToFormat(QImage::Format_RGB32);
        // Copies the overlap only: going from 10 x 5 to 12 x 4 copies 4 rows of 10 pixels and
        // leaves two white columns on the right.
        for (int y = 0; y < std::min(AHeight, old.height()); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(old.constScanLine(y)),
                std::min(AWidth, old.width()), reinterpret_cast<QRgb*>(img.scanLine(y)));
    }
    FImage = mono ? ToMono(img) : img;
    ImageReplaced();
}

void TBitmap::SetMonochrome(bool Value)
{
    if (Value == Monochrome())
        return;
    if (Value) {
        FImage = ToMono(FImage.isNull() ? WhiteImage(0, 0) : FImage);
    } else {
        FImage = FImage.convertToFormat(QImage::Format_RGB32);
        FImage.setDotsPerMeterX(3780);
        FImage.setDotsPerMeterY(3780);
    }
    ImageReplaced();
}

// The canvas is made on first use and stays owned by the bitmap, so the pointer must not outlive
// it.
TCanvas* TBitmap::Canvas()
{
    if (FImage.isNull())
        FImage = WhiteImage(0, 0);
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(&FImage);
    return FCanvas.get();
}

namespace {

// Whether the BMP header's image can come from data of this size: uncompressed pixel rows must
// all be present and run-length data cannot expand beyond 256 pixels a byte, so a header that
// claims a huge image is refused before anything is allocated for it.
bool PlausibleBmpHeader(const std::vector<uint8_t>& Data)
{
    auto u16 = [&](size_t At) { return uint32_t(Data[At]) | uint32_t(Data[At + 1]) << 8; };
    auto u32 = [&](size_t At) { return u16(At) | u16(At + 2) << 16; };
    // The file header takes 14 bytes and the shortest image header 12, so the reads up to offset
    // 25 are in range. The longer header needs 34 bytes because its compression field ends there.
    if (Data.size() < 26)
        return false;
    const uint32_t header = u32(14);
    int64_t w = 0, h = 0;
    uint32_t bpp = 0, compression = 0;
    if (header == 12) {
        w = u16(18);
        h = u16(20);
        bpp = u16(24);
    } else if (header >= 40 && Data.size() >= 34) {
        w = int32_t(u32(18));
        h = int32_t(u32(22));
        // A negative height marks rows stored top-down. In 64 bits even the lowest 32-bit value
        // can be negated.
        h = h < 0 ? -h : h;
        bpp = u16(28);
        compression = u32(30);
    } else {
        return false;
    }
    if (w <= 0 || h <= 0 || bpp == 0 || bpp > 32)
        return false;
    // Each side is at most 2^31, so the product fits in 64 bits.
    const int64_t pixels = w * h;
    constexpr int64_t MaxPixels = 64LL * 1024 * 1024;
    if (pixels > MaxPixels)
        return false;
    const int64_t size = int64_t(Data.size());
    if (compression == 1 || compression == 2)
        return pixels <= size * 256;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, giving a stride of 32 bytes.
    // Data.size() also counts the headers, so this is a coarse test and the decoder still has the
    // last word.
    const int64_t stride = (w * bpp + 31) / 32 * 4;
    return stride * h <= size;
}

} // namespace

void TBitmap::LoadFromStream(const std::vector<uint8_t>& Data)
{
    QImage img;
    QByteArray bytes(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
    // The size test comes first because the others index into Data. Everything that can be refused
    // is refused before SetImage, so a failed load leaves the current image in place.
    if (Data.size() < 2 || Data[0] != 'B' || Data[1] != 'M' || !PlausibleBmpHeader(Data)
        || !img.loadFromData(bytes, "BMP") || img.isNull())
        throw EInvalidGraphic("Bitmap image is not valid");
    SetImage(img);
}

std::vector<uint8_t> TBitmap::SaveToStream() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage img = WithCleanPadding(FImage.isNull() ? WhiteImage(0, 0) : FImage);
    if (!img.save(&buffer, "BMP"))
        throw EWriteError("Stream write error");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TBitmap::LoadFromFile(const AnsiString& FileName)
{
    QFile file(AnsiToQString(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Format("Cannot open file %s", FileName));
    QByteArray bytes = file.readAll();
    LoadFromStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void TBitmap::SaveToFile(const AnsiString& FileName) const
{
    // Encoded before the file is opened, so a failure to encode does not truncate an existing
    // file.
    std::vector<uint8_t> data = SaveToStream();
    QFile file(AnsiToQString(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(Format("Cannot create file %s", FileName));
    if (file.write(reinterpret_cast<const char*>(data.data()), qint64(data.size()))
        != qint64(data.size()))
        throw EWriteError("Stream write error");
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) const
{
    if (Empty())
        return;
    ACanvas.DrawImage(Rect, FImage);
}

// OnChange is not copied; the clone starts without a handler and its new owner sets one.
std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(*this);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}

// Every replacement of the graphic goes through here. The handler captures this, which holds
// because the picture owns the graphic and cannot be copied. Any handler already set on G is
// overwritten.
void TPicture::Take(std::unique_ptr<TGraphic> G)
{
    FGraphic = std::move(G);
    if (FGraphic)
        FGraphic->OnChange = [this] { Changed(); };
    Changed();
}

void TPicture::Assign(const TPicture* Source)
{
    if (Source == this)
        return;
    // The conditional has type TGraphic*, so this picks the overload for graphics even when Source
    // is null.
    Assign(Source ? Source->Graphic() : nullptr);
}

void TPicture::Assign(const TGraphic* Source) { SetGraphic(Source); }

void TPicture::SetGraphic(const TGraphic* Value)
{
    // Assigning the graphic already held, or clearing an empty picture, does nothing and raises no
    // OnChange.
    if (Value == FGraphic.get() && Value)
        return;
    if (!Value && !FGraphic)
        return;
    Take(Value ? Value->Clone() : nullptr);
}

TBitmap* TPicture::Bitmap()
{
    // Making the bitmap destroys the graphic held before and raises OnChange, so even a call meant
    // only to read can alter the picture. After it the cast below is valid.
    if (!HasBitmap())
        Take(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const AnsiString& FileName) { LoadPictureFile(*this, FileName); }

std::unique_ptr<TBitmap> CreateMonoBitmap(int Width, int Height, const std::vector<uint8_t>& Rows)
{
    QImage img(std::max(Width, 0), std::max(Height, 0), QImage::Format_Mono);
    img.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    img.fill(1);
    // Rows is packed to whole bytes while QImage pads its rows to 4, hence the copy byte by byte:
    // with a width of 10 the stride is 2, and byte 1 of row 3 is Rows[7].
    size_t stride = size_t((Width + 7) / 8);
    for (int y = 0; y < Height; ++y)
        for (size_t b = 0; b < stride; ++b) {
            size_t i = size_t(y) * stride + b;
            if (i < Rows.size())
                img.scanLine(y)[b] = Rows[i];
        }
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetImage(img);
    return bmp;
}
