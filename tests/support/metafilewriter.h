// Byte writers for the metafile fixtures of the tests: placeable WMF and EMF, record by record.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mftest {

// Builds small metafiles and bitmaps in memory, byte by byte and low byte first, for tests that
// need exact input. TWriter collects the bytes; TWmf and TEmf turn each drawing call into one
// record appended to their R, so records play in the order of the calls. Bytes() then puts the
// header in front and an end record behind, working out sizes and counts from what was collected.
// It leaves the collected records unchanged, so more can be added and Bytes() called again. Dib
// and DibInfo supply the bitmap data and the length at which it splits into header and pixels.
struct TWriter {
    std::vector<uint8_t> B;
    void U8(unsigned V) { B.push_back(uint8_t(V)); }
    void U16(unsigned V)
    {
        U8(V & 0xFF);
        U8(V >> 8 & 0xFF);
    }
    // Keeps the low 16 bits in two's complement: -1 becomes FF FF. Values outside 16 bits lose
    // their upper part without notice.
    void S16(int V) { U16(unsigned(uint16_t(int16_t(V)))); }
    void U32(uint32_t V)
    {
        U16(V & 0xFFFF);
        U16(V >> 16);
    }
    void S32(int32_t V) { U32(uint32_t(V)); }
    // Copies the bit pattern and does not convert the number: 1.0 is 0x3F800000, written 00 00 80
    // 3F.
    void F32(float V)
    {
        uint32_t u;
        std::memcpy(&u, &V, 4);
        U32(u);
    }
    void Bytes(const std::vector<uint8_t>& V) { B.insert(B.end(), V.begin(), V.end()); }
    // Adds zeros up to the next multiple, and none when the size already fits: 5 bytes padded to 4
    // become 8. Multiple must not be zero.
    void Pad(size_t Multiple)
    {
        while (B.size() % Multiple)
            U8(0);
    }
};

// Red goes in the low byte, the reverse of the 0xRRGGBB pixels that Dib takes: Rgb(255, 0, 0) is
// 0x0000FF. Components must be 0 to 255, as nothing masks them.
inline uint32_t Rgb(int R, int G, int Bl)
{
    return uint32_t(R) | uint32_t(G) << 8 | uint32_t(Bl) << 16;
}

// A packed DIB (BITMAPINFOHEADER, colour table, bottom-up rows). Pixels are given top row
// first as 0xRRGGBB; with Bpp 1 a pixel is the palette index 0 or 1.
inline std::vector<uint8_t> Dib(int W, int H, int Bpp, const std::vector<uint32_t>& Pixels,
    const std::vector<uint32_t>& Palette = {})
{
    TWriter w;
    w.U32(40);
    w.S32(W);
    // A positive height declares the rows bottom-up, which the row loop below must match.
    w.S32(H);
    w.U16(1);
    w.U16(unsigned(Bpp));
    w.U32(0);
    // Rows are rounded up to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes; at 1 bit they take 4.
    const size_t stride = size_t((W * Bpp + 31) / 32 * 4);
    w.U32(uint32_t(stride * size_t(H)));
    w.U32(2835);
    w.U32(2835);
    w.U32(uint32_t(Palette.size()));
    w.U32(0);
    for (uint32_t c : Palette)
        w.U32(c & 0xFFFFFF); // RGBQUAD (blue, green, red, 0) is 0x00RRGGBB little-endian
    // The last row is written first. Pixels must hold W * H entries, since each one is read
    // without a check.
    for (int y = H - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < W; ++x) {
            const uint32_t p = Pixels[size_t(y * W + x)];
            // Bytes go in as blue, green, red. Depths other than 24 and 1 leave the row zero.
            if (Bpp == 24) {
                row[size_t(x * 3)] = uint8_t(p);
                row[size_t(x * 3 + 1)] = uint8_t(p >> 8);
                row[size_t(x * 3 + 2)] = uint8_t(p >> 16);
            } else if (Bpp == 1 && p) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
        }
        w.Bytes(row);
    }
    return w.B;
}

// Header and colour table length of a DIB made by Dib.
inline size_t DibInfo(const std::vector<uint32_t>& Palette = {}) { return 40 + Palette.size() * 4; }

// A complete BMP file of a packed DIB.
inline std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& PackedDib, size_t InfoLength)
{
    TWriter w;
    w.U8('B');
    w.U8('M');
    w.U32(uint32_t(14 + PackedDib.size()));
    w.U32(0);
    // Where the pixels start: 14 bytes of file header, then InfoLength. With two palette colours
    // that is 14 + 48 = 62, so DibInfo must be given the same palette as Dib.
    w.U32(uint32_t(14 + InfoLength));
    w.Bytes(PackedDib);
    return w.B;
}

// A placeable WMF: frame (Left, Top, Right, Bottom) in units of Inch per inch.
class TWmf {
public:
    TWmf(int Left, int Top, int Right, int Bottom, int Inch, int Objects = 8)
        : FObjects(Objects)
    {
        H.U32(0x9AC6CDD7);
        H.U16(0);
        H.S16(Left);
        H.S16(Top);
        H.S16(Right);
        H.S16(Bottom);
        H.U16(unsigned(Inch));
        H.U32(0);
        // The checksum is the exclusive-or of the ten 16-bit words before it, so all 20 bytes must
        // be in place first. A field changed later would make it wrong.
        uint16_t sum = 0;
        for (size_t i = 0; i < 20; i += 2)
            sum ^= uint16_t(H.B[i] | H.B[i + 1] << 8);
        H.U16(sum);
    }

    // One record: function, 16-bit parameters, then raw bytes.
    void Rec(unsigned Fn, const std::vector<int>& Params, const std::vector<uint8_t>& Tail = {})
    {
        TWriter r;
        for (int p : Params)
            r.S16(p);
        r.Bytes(Tail);
        r.Pad(2);
        // The size counts 16-bit words, including 3 for the size and function fields themselves.
        // Rectangle has 4 parameters, so 3 + 4 = 7. The padding above keeps an odd tail from
        // losing its last byte in this count.
        R.U32(uint32_t(3 + r.B.size() / 2));
        R.U16(Fn);
        R.Bytes(r.B);
    }
    // WMF stores the parameters of a call last one first, so Y comes before X here, and the shapes
    // below start with the bottom or the final point.
    void WindowOrg(int X, int Y) { Rec(0x020B, { Y, X }); }
    void WindowExt(int X, int Y) { Rec(0x020C, { Y, X }); }
    void MapMode(int M) { Rec(0x0103, { M }); }
    void Pen(int Style, int Width, uint32_t Color)
    {
        TWriter t;
        t.S16(Style);
        t.S16(Width);
        // The width is stored as a point; its y part is not used.
        t.S16(0);
        t.U32(Color);
        Rec(0x02FA, {}, t.B);
    }
    void Brush(int Style, uint32_t Color, int Hatch = 0)
    {
        TWriter t;
        t.U16(unsigned(Style));
        t.U32(Color);
        t.U16(unsigned(Hatch));
        Rec(0x02FC, {}, t.B);
    }
    void Font(int Height, int Escapement, int Weight, const std::string& Face)
    {
        TWriter t;
        t.S16(Height);
        t.S16(0);
        t.S16(Escapement);
        // The second copy is the orientation of the characters, kept equal to the slope of the
        // line.
        t.S16(Escapement);
        t.S16(Weight);
        for (int i = 0; i < 8; ++i)
            t.U8(0);
        for (char c : Face)
            t.U8(uint8_t(c));
        t.U8(0);
        Rec(0x02FB, {}, t.B);
    }
    // Objects have no number of their own in a WMF: each new pen, brush, font or region takes the
    // lowest free slot. Callers count from 0 in order of creation, and a deleted slot is used
    // again.
    void Select(int Index) { Rec(0x012D, { Index }); }
    void Delete(int Index) { Rec(0x01F0, { Index }); }
    void Rectangle(int L, int T, int Ri, int Bo) { Rec(0x041B, { Bo, Ri, T, L }); }
    void Ellipse(int L, int T, int Ri, int Bo) { Rec(0x0418, { Bo, Ri, T, L }); }
    void RoundRect(int L, int T, int Ri, int Bo, int W, int H)
    {
        Rec(0x061C, { H, W, Bo, Ri, T, L });
    }
    // ARC (0x0817), CHORD (0x0830), PIE (0x081A).
    void ArcKind(unsigned Fn, int L, int T, int Ri, int Bo, int X1, int Y1, int X2, int Y2)
    {
        Rec(Fn, { Y2, X2, Y1, X1, Bo, Ri, T, L });
    }
    // Unlike the fixed parameters, points keep their natural order: the count, then x and y of
    // each.
    void Polyline(const std::vector<std::pair<int, int>>& Pts, bool Polygon = false)
    {
        std::vector<int> p { int(Pts.size()) };
        for (auto [x, y] : Pts) {
            p.push_back(x);
            p.push_back(y);
        }
        Rec(Polygon ? 0x0324 : 0x0325, p);
    }
    void PolyFill(int Mode) { Rec(0x0106, { Mode }); }
    // All the point counts come before the first point. Two triangles take 1 + 2 + 12 = 15 words.
    void PolyPolygon(const std::vector<std::vector<std::pair<int, int>>>& Polys)
    {
        std::vector<int> p { int(Polys.size()) };
        for (const auto& poly : Polys)
            p.push_back(int(poly.size()));
        for (const auto& poly : Polys)
            for (auto [x, y] : poly) {
                p.push_back(x);
                p.push_back(y);
            }
        Rec(0x0538, p);
    }
    void TextAlign(int Align) { Rec(0x012E, { Align }); }
    void BkMode(int Mode) { Rec(0x0102, { Mode }); }
    void TextColor(uint32_t C) { Rec(0x0209, { int(C & 0xFFFF), int(C >> 16) }); }
    void TextOut(int X, int Y, const std::string& Text)
    {
        TWriter t;
        t.U16(unsigned(Text.size()));
        for (char c : Text)
            t.U8(uint8_t(c));
        // The length above leaves out this padding byte. Without it, a text of odd length would
        // shift Y and X by one byte.
        t.Pad(2);
        t.S16(Y);
        t.S16(X);
        Rec(0x0521, {}, t.B);
    }
    void StretchDib(int X, int Y, int W, int H, int SrcW, int SrcH, const std::vector<uint8_t>& Dib,
        uint32_t Rop = 0x00CC0020)
    {
        TWriter t;
        t.U32(Rop);
        t.U16(0);
        t.S16(SrcH);
        t.S16(SrcW);
        t.S16(0);
        t.S16(0);
        t.S16(H);
        t.S16(W);
        t.S16(Y);
        t.S16(X);
        t.Bytes(Dib);
        Rec(0x0F43, {}, t.B);
    }
    void SaveDC() { Rec(0x001E, {}); }
    void RestoreDC(int N) { Rec(0x0127, { N }); }
    void IntersectClip(int L, int T, int Ri, int Bo) { Rec(0x0416, { Bo, Ri, T, L }); }
    // A region of rectangles {left, top, right, bottom}, each its own scan.
    void Region(const std::vector<std::vector<int>>& Rects)
    {
        TWriter t;
        t.U16(0);
        t.U16(6);
        t.U32(0);
        t.U16(0);
        t.U16(unsigned(Rects.size()));
        t.U16(0);
        for (int i = 0; i < 4; ++i)
            t.S16(0);
        // A scan is its number of x values, top, bottom, left, right, then the number again: {10,
        // 20, 30, 40} becomes 2, 20, 40, 10, 30, 2.
        for (const auto& r : Rects) {
            t.U16(2);
            t.S16(r[1]);
            t.S16(r[3]);
            t.S16(r[0]);
            t.S16(r[2]);
            t.U16(2);
        }
        Rec(0x06FF, {}, t.B);
    }
    void SelectClipRegion(int Index) { Rec(0x012C, { Index }); }

    std::vector<uint8_t> Bytes() const
    {
        // The end record goes into a copy, so R stays open for further records.
        TWriter rec = R;
        rec.U32(3);
        rec.U16(0);
        TWriter out;
        out.Bytes(H.B);
        out.U16(1);
        out.U16(9);
        out.U16(0x300);
        // Counted in words from this 18-byte header on, without the placeable header in front.
        // With no drawing records it is (18 + 6) / 2 = 12.
        out.U32(uint32_t((18 + rec.B.size()) / 2));
        out.U16(unsigned(FObjects));
        out.U32(64);
        out.U16(0);
        out.Bytes(rec.B);
        return out.B;
    }

    TWriter H, R;

private:
    int FObjects;
};

// An EMF whose reference device has 96 pixels per inch, so MM_TEXT units are those pixels;
// the frame is (0, 0, W, H) pixels.
class TEmf {
public:
    // Handles includes slot 0, which EMF reserves, so the default 8 leaves indices 1 to 7 for
    // objects. Here the caller picks the index when creating an object.
    TEmf(int W, int H, int Handles = 8)
        : FW(W)
        , FH(H)
        , FHandles(Handles)
    {
    }

    void Rec(
        uint32_t Type, const std::vector<int32_t>& Params, const std::vector<uint8_t>& Tail = {})
    {
        TWriter r;
        for (int32_t p : Params)
            r.S32(p);
        r.Bytes(Tail);
        r.Pad(4);
        R.U32(Type);
        // Bytes, not words as in a WMF, and the 8 covers the type and size fields: a Rectangle is
        // 8 + 16 = 24.
        R.U32(uint32_t(8 + r.B.size()));
        R.Bytes(r.B);
        // The header needs this count, so records must go through Rec and not be written to R
        // directly.
        ++FCount;
    }
    void Pen(int Ih, int Style, int Width, uint32_t Color)
    {
        Rec(38, { Ih, Style, Width, 0, int32_t(Color) });
    }
    void Brush(int Ih, int Style, uint32_t Color, int Hatch = 0)
    {
        Rec(39, { Ih, Style, int32_t(Color), Hatch });
    }
    void Select(uint32_t Ih) { Rec(37, { int32_t(Ih) }); }
    void Rectangle(int L, int T, int Ri, int Bo) { Rec(43, { L, T, Ri, Bo }); }
    void Ellipse(int L, int T, int Ri, int Bo) { Rec(42, { L, T, Ri, Bo }); }
    void Pie(int L, int T, int Ri, int Bo, int X1, int Y1, int X2, int Y2)
    {
        Rec(47, { L, T, Ri, Bo, X1, Y1, X2, Y2 });
    }
    void WorldTransform(float M11, float M12, float M21, float M22, float Dx, float Dy)
    {
        TWriter t;
        for (float f : { M11, M12, M21, M22, Dx, Dy })
            t.F32(f);
        Rec(35, {}, t.B);
    }
    void Font(int Ih, int Height, int Escapement, int Weight, const std::u16string& Face)
    {
        TWriter t;
        t.S32(Ih);
        t.S32(Height);
        t.S32(0);
        t.S32(Escapement);
        t.S32(Escapement);
        t.S32(Weight);
        for (int i = 0; i < 8; ++i)
            t.U8(0);
        // The name field is a fixed 32 units. A shorter name is filled up with zeros, a longer one
        // cut; beyond 31 no closing zero is left.
        for (int i = 0; i < 32; ++i)
            t.U16(i < int(Face.size()) ? Face[size_t(i)] : 0);
        Rec(82, {}, t.B);
    }
    void TextAlign(int A) { Rec(22, { A }); }
    void BkMode(int M) { Rec(18, { M }); }
    void TextColor(uint32_t C) { Rec(24, { int32_t(C) }); }
    void TextOutW(int X, int Y, const std::u16string& Text)
    {
        TWriter t;
        // bounds, graphics mode, scales, then EMRTEXT; the string follows at offset 76.
        for (int i = 0; i < 4; ++i)
            t.S32(0);
        t.U32(1);
        t.F32(1);
        t.F32(1);
        t.S32(X);
        t.S32(Y);
        t.U32(uint32_t(Text.size()));
        // Counted from the start of the record, including the 8 bytes Rec puts in front. A new
        // field before the string would have to raise it.
        t.U32(76);
        t.U32(0);
        for (int i = 0; i < 4; ++i)
            t.S32(0);
        t.U32(0);
        for (char16_t c : Text)
            t.U16(c);
        Rec(84, {}, t.B);
    }
    void StretchDibits(int X, int Y, int W, int H, int SrcW, int SrcH,
        const std::vector<uint8_t>& Dib, size_t InfoLength, uint32_t Rop = 0x00CC0020)
    {
        TWriter t;
        for (int i = 0; i < 4; ++i)
            t.S32(0);
        t.S32(X);
        t.S32(Y);
        t.S32(0);
        t.S32(0);
        t.S32(SrcW);
        t.S32(SrcH);
        // The fixed part is 80 bytes with Rec's 8. The bitmap header starts there and the pixels
        // InfoLength later, so InfoLength must be the DibInfo of this Dib and never exceed its
        // size.
        t.U32(80);
        t.U32(uint32_t(InfoLength));
        t.U32(uint32_t(80 + InfoLength));
        t.U32(uint32_t(Dib.size() - InfoLength));
        t.U32(0);
        t.U32(Rop);
        t.S32(W);
        t.S32(H);
        t.Bytes(Dib);
        Rec(81, {}, t.B);
    }
    // A clip region of rectangles {left, top, right, bottom} (device pixels); Mode 5 copies.
    void ClipRegion(const std::vector<std::vector<int>>& Rects, int Mode = 5)
    {
        TWriter t;
        t.U32(32);
        t.U32(1);
        t.U32(uint32_t(Rects.size()));
        // Each rectangle is four 32-bit values, 16 bytes. One rectangle gives 32 + 16 = 48 bytes
        // of region data, the size written ahead of Mode.
        t.U32(uint32_t(Rects.size() * 16));
        for (int i = 0; i < 4; ++i)
            t.S32(0);
        for (const auto& r : Rects)
            for (int v : r)
                t.S32(v);
        TWriter rec;
        rec.U32(uint32_t(t.B.size()));
        rec.U32(uint32_t(Mode));
        rec.Bytes(t.B);
        Rec(75, {}, rec.B);
    }
    void MoveTo(int X, int Y) { Rec(27, { X, Y }); }
    void LineTo(int X, int Y) { Rec(54, { X, Y }); }
    // Figures go between BeginPath and EndPath; FillPath works only on a path that has been ended.
    void BeginPath() { Rec(59, {}); }
    void EndPath() { Rec(60, {}); }
    void CloseFigure() { Rec(61, {}); }
    void FillPath() { Rec(62, { 0, 0, 0, 0 }); }
    void PolyFill(int Mode) { Rec(19, { Mode }); }
    void SaveDC() { Rec(33, {}); }
    void RestoreDC(int N) { Rec(34, { N }); }
    // An EMF+ comment; skipped by the player (its GDI records follow).
    void EmfPlusComment()
    {
        TWriter t;
        // 16 is the 4-byte mark plus the 12-byte record after it, whose own size field says 12.
        t.U32(16);
        t.U32(0x2B464D45); // "EMF+"
        t.U16(0x400A);
        t.U16(0);
        t.U32(12);
        t.U32(0);
        Rec(70, {}, t.B);
    }

    // The end record is made first because the header states the total length. The frame is
    // rounded down: 96 pixels are 2540, 100 are 2645.
    std::vector<uint8_t> Bytes() const
    {
        TWriter eof;
        eof.U32(14);
        eof.U32(20);
        eof.U32(0);
        eof.U32(16);
        eof.U32(20);
        TWriter h;
        h.U32(1);
        h.U32(88);
        // The bounds include their last pixel, hence the minus 1; the frame below uses the full
        // width and height.
        for (int v : { 0, 0, FW - 1, FH - 1 })
            h.S32(v);
        // Frame in 0.01 mm at 96 pixels per inch.
        for (int v : { 0, 0, FW * 2540 / 96, FH * 2540 / 96 })
            h.S32(v);
        h.U32(0x464D4520);
        h.U32(0x10000);
        h.U32(uint32_t(88 + R.B.size() + eof.B.size()));
        // The 2 stands for the header and the end record, which do not pass through Rec.
        h.U32(uint32_t(FCount + 2));
        h.U16(unsigned(FHandles));
        h.U16(0);
        h.U32(0);
        h.U32(0);
        h.U32(0);
        // Reference device: 960 x 960 pixels on 254 x 254 mm, 96 per inch.
        h.S32(960);
        h.S32(960);
        h.S32(254);
        h.S32(254);
        h.Bytes(R.B);
        h.Bytes(eof.B);
        return h.B;
    }

    TWriter R;

private:
    int FW, FH, FHandles;
    int FCount = 0;
};

} // namespace mftest
