// Core value types of the platform layer: numbers, rectangles, points, colours.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

// The system's 8-bit Windows-1252 byte strings, as stored in its files.
using AnsiString = std::string;

using Extended = long double;
using Double = double;
using Single = float;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the 80-bit x87 type");

// Round half to even, as the FPU's default mode does.
inline int64_t Round(Extended v) { return static_cast<int64_t>(std::nearbyintl(v)); }

inline int64_t Trunc(Extended v) { return static_cast<int64_t>(std::truncl(v)); }

// a * b / c with a 64-bit product, rounded half away from zero; -1 on c = 0.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    bool negative = (p < 0) != (c < 0);
    uint64_t ap = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
    uint64_t ac
        = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    uint64_t q = (ap + ac / 2) / ac;
    int64_t r = negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
    return static_cast<int32_t>(r);
}

// 32-bit two's-complement add that wraps instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int32_t x, int32_t y)
        : X(x)
        , Y(y)
    {
    }
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom are exclusive, as everywhere on the original platform.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b)
        : Left(l)
        , Top(t)
        , Right(r)
        , Bottom(b)
    {
    }
    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const
    {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    // The pixels both share; the empty rectangle (0, 0, 0, 0) when they share none.
    constexpr TRect Intersected(const TRect& o) const
    {
        const TRect r(Left > o.Left ? Left : o.Left, Top > o.Top ? Top : o.Top,
            Right < o.Right ? Right : o.Right, Bottom < o.Bottom ? Bottom : o.Bottom);
        return r.IsEmpty() ? TRect() : r;
    }
    constexpr bool Overlaps(const TRect& o) const { return !Intersected(o).IsEmpty(); }
    constexpr TRect Moved(TPoint d) const
    {
        return TRect(Left + d.X, Top + d.Y, Right + d.X, Bottom + d.Y);
    }
    // Grown by d on every side (shrunk for a negative d).
    constexpr TRect Inflated(int32_t d) const
    {
        return TRect(Left - d, Top - d, Right + d, Bottom + d);
    }
    // Corners swapped where right lies left of left or bottom above top.
    constexpr TRect Normalized() const
    {
        return TRect(Left < Right ? Left : Right, Top < Bottom ? Top : Bottom,
            Left < Right ? Right : Left, Top < Bottom ? Bottom : Top);
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect(l, t, r, b); }
constexpr TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h)
{
    return TRect(l, t, l + w, t + h);
}
constexpr TPoint Point(int32_t x, int32_t y) { return TPoint(x, y); }

// $00BBGGRR; system colours are $80000000 + index.
using TColor = int32_t;

// Horizontal placement of text in its box.
enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
