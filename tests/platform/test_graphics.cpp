// Fonts, pens, brushes, bitmaps (BMP files, monochrome) and pictures.
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/graphics.h"

#include <QDir>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts OnChange calls of a graphics object.
template <typename T> int* CountChanges(T& Object)
{
    // There is one static counter per type T, so the returned pointer stays valid after the call
    // and the lambda needs no capture. Two objects of the same type would share the count, and
    // calling this again for that type sets it back to zero.
    static int count;
    count = 0;
    Object.OnChange = [] { ++count; };
    return &count;
}

TEST(Graphics, FontSizeAndHeightFollowPixelsPerInch)
{
    TFont f;
    f.SetPixelsPerInch(96);
    int* changes = CountChanges(f);
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -13); // MulDiv(10, 96, 72) rounds 13.33 to 13
    EXPECT_EQ(f.Size(), 10);
    f.SetHeight(-11);
    // The height -11 stays as given and the size is derived from it: 11 * 72 / 96 = 8.25, rounded
    // to 8.
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(20);
    // 20 * 96 / 72 = 26.67, rounded to 27. The minus sign marks a character height instead of a
    // cell height.
    EXPECT_EQ(f.Height(), -27);
    f.SetPixelsPerInch(120);
    // A new resolution keeps the height and reinterprets it: 27 * 72 / 120 = 16.2 gives 16 points.
    // It does not count as a change; the two counted are SetHeight(-11) and SetSize(20).
    EXPECT_EQ(f.Size(), 16);
    EXPECT_EQ(*changes, 2); // 10 points was already the default height
    f.SetHeight(-27);
    // An empty name is ignored: the face stays Arial and no change is reported, just as for the
    // equal height on the line before.
    f.SetName("");
    EXPECT_EQ(*changes, 2);
    EXPECT_EQ(f.Name(), "Arial");
}

TEST(Graphics, FontAssignCopiesEverythingAndNotifiesOnce)
{
    TFont a, b;
    a.SetName("Times New Roman");
    a.SetHeight(-20);
    a.SetStyle({ fsBold, fsUnderline });
    a.SetColor(clRed);
    a.SetPitch(fpFixed);
    a.SetEscapement(900);
    int* changes = CountChanges(b);
    b.Assign(a);
    // Six properties differ between the fonts, yet the copy must report once, so Assign cannot
    // simply go through the notifying setters one by one.
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(b.Name(), "Times New Roman");
    EXPECT_EQ(b.Height(), -20);
    EXPECT_TRUE(b.Style().Contains(fsBold));
    EXPECT_TRUE(b.Style().Contains(fsUnderline));
    EXPECT_FALSE(b.Style().Contains(fsItalic));
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.Pitch(), fpFixed);
    EXPECT_EQ(b.Escapement(), 900);
    // The fonts are equal by now, so a second Assign has to stay silent.
    b.Assign(a);
    EXPECT_EQ(*changes, 1);

    // The logical font round trip, as code turning text uses it.
    TLogFont lf = b.LogFont();
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    lf.lfEscapement = 2700;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // The structure replaces the whole description of the font. The changed angle and precision
    // must arrive, while the untouched face name must survive the trip.
    b.SetLogFont(lf);
    EXPECT_EQ(b.Escapement(), 2700);
    EXPECT_EQ(b.LogFont().lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(b.Name(), "Times New Roman");
}

TEST(Graphics, FontsResolveToInstalledFaces)
{
    TFont f;
    // The default face Arial is mapped to a substitute, so this check depends on the fonts
    // installed where the tests run. QFontInfo reports the font really used, not the one asked
    // for.
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "Liberation Sans");
    // The default height of -13 becomes a pixel size of 13.
    EXPECT_EQ(QFontInfo(f.ToQFont()).pixelSize(), 13);
    f.SetName("Wingdings");
    EXPECT_TRUE(f.IsSymbolFont());
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "Wingdings");
    f.SetName("Arial");
    EXPECT_FALSE(f.IsSymbolFont());
    // A positive height is the cell height: ascent + descent.
    TCanvas canvas(10, 10);
    canvas.Font()->SetHeight(30);
    EXPECT_EQ(canvas.GetTextMetrics().tmHeight, 30);
}

TEST(Graphics, PenAndBrushSettersNotifyOnlyOnChange)
{
    TPen pen;
    EXPECT_EQ(pen.Color(), clBlack);
    EXPECT_EQ(pen.Style(), psSolid);
    EXPECT_EQ(pen.Width(), 1);
    EXPECT_EQ(pen.Mode(), pmCopy);
    int* penChanges = CountChanges(pen);
    pen.SetColor(clBlack);
    pen.SetWidth(1);
    pen.SetMode(pmCopy);
    pen.SetStyle(psSolid);
    // Each setter above was given the value the pen already had, so none may report.
    EXPECT_EQ(*penChanges, 0);
    pen.SetMode(pmXor);
    pen.SetStyle(psDot);
    EXPECT_EQ(*penChanges, 2);
    TPen copy;
    copy.Assign(pen);
    EXPECT_EQ(copy.Mode(), pmXor);
    EXPECT_EQ(copy.Style(), psDot);

    TBrush brush;
    EXPECT_EQ(brush.Color(), clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
    int* brushChanges = CountChanges(brush);
    brush.SetColor(clWhite);
    EXPECT_EQ(*brushChanges, 0);
    brush.SetStyle(bsClear);
    // Giving a clear brush a colour makes it solid again.
    brush.SetColor(clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
    // The two changes are SetStyle(bsClear) and the SetColor after it. The colour was white
    // already, so SetColor must look at the style too, not just compare colours.
    EXPECT_EQ(*brushChanges, 2);

    // The brush keeps its own copy of a pattern bitmap.
    auto pattern = CreateMonoBitmap(8, 8, { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA });
    brush.SetBitmap(pattern.get());
    ASSERT_NE(brush.Bitmap(), nullptr);
    EXPECT_NE(brush.Bitmap(), pattern.get());
    // The caller's bitmap is destroyed before the brush's one is read, so a brush that merely kept
    // the pointer would fail here.
    pattern.reset();
    EXPECT_TRUE(brush.Bitmap()->Monochrome());
    // The first pattern row is 0x55, binary 01010101, with the leftmost pixel in the highest bit:
    // index 0, then index 1.
    EXPECT_EQ(brush.Bitmap()->Image().pixelIndex(0, 0), 0);
    EXPECT_EQ(brush.Bitmap()->Image().pixelIndex(1, 0), 1);
}

// A BMP file from its parts: rows top to bottom, each already packed.
std::vector<uint8_t> MakeBmp(int W, int H, int Bits, const std::vector<uint32_t>& Palette,
    const std::vector<std::vector<uint8_t>>& Rows)
{
    // BMP numbers are little-endian, so the low byte goes first: 0x1234 is stored as 0x34, 0x12.
    auto put16 = [](std::vector<uint8_t>& v, uint32_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& v, uint32_t x) {
        put16(v, x & 0xFFFF);
        put16(v, x >> 16);
    };
    // Rows are padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits: (72 + 31)
    // / 32 = 3 words, or 12 bytes for 9 bytes of colour.
    size_t stride = ((size_t(W) * size_t(Bits) + 31) / 32) * 4;
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry, so a palette of four colours puts them at 14 + 40 + 16 = 70.
    uint32_t offset = 14 + 40 + uint32_t(Palette.size()) * 4;
    std::vector<uint8_t> out { 'B', 'M' };
    put32(out, offset + uint32_t(stride) * uint32_t(H));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, uint32_t(W));
    put32(out, uint32_t(H));
    put16(out, 1);
    put16(out, uint32_t(Bits));
    put32(out, 0);
    put32(out, uint32_t(stride) * uint32_t(H));
    put32(out, 3780);
    put32(out, 3780);
    // The number of palette entries; with 24 bits the palette is empty and this is zero.
    put32(out, uint32_t(Palette.size()));
    put32(out, 0);
    for (uint32_t c : Palette)
        put32(out, c); // 0x00RRGGBB is stored B, G, R, 0
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written in reverse.
    for (int y = H - 1; y >= 0; --y) {
        // A copy is padded with zeros, leaving the caller's row as it was.
        std::vector<uint8_t> row = Rows[size_t(y)];
        row.resize(stride, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Rows hold the packed bytes without padding, which MakeBmp adds. The palette stays empty for true
// colour, where the bytes are the colours themselves.
struct BmpCase {
    const char* name;
    int bits;
    std::vector<uint32_t> palette;
    std::vector<std::vector<uint8_t>> rows;
};

class BitmapFormats : public ::testing::TestWithParam<BmpCase> { };

// Every case encodes the 3 x 2 picture: red green blue / blue black red.
TEST_P(BitmapFormats, LoadsPalettedAndTrueColourFiles)
{
    const BmpCase& c = GetParam();
    TBitmap bmp;
    bmp.LoadFromStream(MakeBmp(3, 2, c.bits, c.palette, c.rows));
    ASSERT_EQ(bmp.Width(), 3);
    ASSERT_EQ(bmp.Height(), 2);
    TCanvas* k = bmp.Canvas();
    EXPECT_EQ(k->Pixel(0, 0), clRed);
    // Full green is clLime; clGreen is the half-bright one.
    EXPECT_EQ(k->Pixel(1, 0), clLime);
    EXPECT_EQ(k->Pixel(2, 0), clBlue);
    EXPECT_EQ(k->Pixel(0, 1), clBlue);
    EXPECT_EQ(k->Pixel(1, 1), clBlack);
    EXPECT_EQ(k->Pixel(2, 1), clRed);
}

// Index 0 is black, 1 red, 2 green and 3 blue, so the picture's rows are the indices 1 2 3 and 3 0
// 1.
const std::vector<uint32_t> kPalette { 0x000000, 0xFF0000, 0x00FF00, 0x0000FF };

// With four bits the left pixel is the high half of the byte: 0x12, 0x30 reads as 1, 2, 3 and an
// unused 0. True colour pixels are stored blue, green, red, so 0, 0, 0xFF is red. The last
// argument names each test after its case instead of a number.
INSTANTIATE_TEST_SUITE_P(GraphicsBmp, BitmapFormats,
    ::testing::Values(BmpCase { "bits4", 4, kPalette, { { 0x12, 0x30 }, { 0x30, 0x10 } } },
        BmpCase { "bits8", 8, kPalette, { { 1, 2, 3 }, { 3, 0, 1 } } },
        BmpCase { "bits24", 24, {},
            { { 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0 }, { 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Graphics, BmpRoundTripIsByteEqualAndKeepsMonochrome)
{
    TBitmap bmp(5, 3);
    bmp.Canvas()->SetPixel(0, 0, clRed);
    // Three different colour bytes in the far corner reveal a swapped channel or a wrong row
    // order, which a plain grey would hide.
    bmp.Canvas()->SetPixel(4, 2, 0x00123456);
    std::vector<uint8_t> first = bmp.SaveToStream();
    TBitmap again;
    again.LoadFromStream(first);
    EXPECT_EQ(again.Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(again.Canvas()->Pixel(4, 2), 0x00123456);
    EXPECT_EQ(again.SaveToStream(), first);

    // One-bit file: top row black white black, bottom row white white black.
    TBitmap mono;
    // The highest bit is the leftmost pixel: 0x40 is 010 and 0xC0 is 110 in the three bits used,
    // where 1 selects white.
    mono.LoadFromStream(MakeBmp(3, 2, 1, { 0x000000, 0xFFFFFF }, { { 0x40 }, { 0xC0 } }));
    ASSERT_TRUE(mono.Monochrome());
    EXPECT_EQ(mono.Image().pixelIndex(0, 0), 0);
    EXPECT_EQ(mono.Image().pixelIndex(1, 0), 1);
    EXPECT_EQ(mono.Image().pixelIndex(0, 1), 1);
    EXPECT_EQ(mono.Image().pixelIndex(2, 1), 0);
    std::vector<uint8_t> monoBytes = mono.SaveToStream();
    TBitmap monoAgain;
    monoAgain.LoadFromStream(monoBytes);
    EXPECT_TRUE(monoAgain.Monochrome());
    EXPECT_EQ(monoAgain.Image(), mono.Image());
    std::vector<uint8_t> monoAgainBytes = monoAgain.SaveToStream();
    ASSERT_EQ(monoAgainBytes.size(), monoBytes.size());
    // Comparing byte by byte names the offset that differs. The size check above must stop the
    // test first, or the index could run past the shorter vector.
    for (size_t i = 0; i < monoBytes.size(); ++i)
        EXPECT_EQ(int(monoAgainBytes[i]), int(monoBytes[i])) << "byte " << i;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AnsiString path = (dir.path() + "/round.bmp").toStdString();
    bmp.SaveToFile(path);
    TBitmap fromFile;
    fromFile.LoadFromFile(path);
    EXPECT_EQ(fromFile.SaveToStream(), first);
}

TEST(Graphics, BadBitmapsRaiseThePlatformsErrors)
{
    TBitmap bmp;
    // The signature is right, but the data ends inside the file header.
    EXPECT_THROW(bmp.LoadFromStream({ 'B', 'M', 1, 2, 3 }), EInvalidGraphic);
    EXPECT_THROW(bmp.LoadFromStream({}), EInvalidGraphic);
    std::vector<uint8_t> png { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    EXPECT_THROW(bmp.LoadFromStream(png), EInvalidGraphic);
    EXPECT_THROW(bmp.LoadFromFile("/nonexistent/folder/x.bmp"), EFOpenError);
    EXPECT_THROW(TBitmap(2, 2).SaveToFile("/nonexistent/folder/x.bmp"), EFCreateError);
    // None of the failed loads may leave a partial image behind.
    EXPECT_TRUE(bmp.Empty());
}

TEST(Graphics, MonochromeConversionKeepsOnlyWhite)
{
    TBitmap bmp(3, 1);
    bmp.Canvas()->SetPixel(0, 0, clWhite);
    // One step short of white already turns black, so the conversion tests for exact white and
    // does not pick the nearer of the two colours.
    bmp.Canvas()->SetPixel(1, 0, 0x00FEFEFE);
    bmp.Canvas()->SetPixel(2, 0, clYellow);
    bmp.SetMonochrome(true);
    ASSERT_TRUE(bmp.Monochrome());
    EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixel(1, 0), clBlack);
    EXPECT_EQ(bmp.Canvas()->Pixel(2, 0), clBlack);
    // Drawing on a monochrome bitmap keeps it monochrome.
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(TRect(0, 0, 1, 1));
    EXPECT_TRUE(bmp.Monochrome());
    // The pixel was white before the fill, so black here shows that the red brush was reduced to
    // the bitmap's two colours.
    EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), clBlack);
    // Going back to colour changes the format only; colours lost in the first conversion do not
    // return.
    bmp.SetMonochrome(false);
    EXPECT_FALSE(bmp.Monochrome());
    EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), clBlack);
}

TEST(Graphics, PictureCopiesItsGraphicAndReportsChanges)
{
    TPicture picture;
    int* changes = CountChanges(picture);
    EXPECT_EQ(picture.Graphic(), nullptr);
    TBitmap source(4, 4);
    source.Canvas()->SetPixel(1, 1, clRed);
    picture.SetGraphic(&source);
    EXPECT_EQ(*changes, 1);
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_NE(picture.Graphic(), &source);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(1, 1), clRed);
    // Drawing on the source afterwards must not reach the picture's copy.
    source.Canvas()->SetPixel(1, 1, clBlue);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(1, 1), clRed);
    // Resizing the bitmap owned by the picture reaches the picture's own OnChange, though no
    // setter of the picture is called.
    picture.Bitmap()->SetSize(8, 2);
    EXPECT_EQ(*changes, 2);
    EXPECT_EQ(picture.Width(), 8);

    TPicture other;
    other.Assign(&picture);
    EXPECT_EQ(other.Height(), 2);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
    // Clearing the picture is the third change. The other picture has a copy of its own and keeps
    // its size of 8 by 2.
    EXPECT_EQ(*changes, 3);
    EXPECT_EQ(other.Width(), 8);
    EXPECT_THROW(other.LoadFromFile("picture.xyz"), EInvalidGraphic);
    // A failed load must leave the former graphic in place.
    EXPECT_EQ(other.Width(), 8);
}

} // namespace
