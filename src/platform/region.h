// TRegion: an area of pixels kept as y-bands of half-open x-spans, with GDI's region shapes.
#pragma once

#include "platform/types.h"

#include <QRegion>

#include <vector>

enum class TFillMode { Alternate, Winding };

// A set of pixels. Shapes follow GDI's region rules: right and bottom are excluded, so an
// elliptic region (0, 0, 10, 10) covers pixels 0..8 both ways.
class TRegion {
public:
    // Pixels Left <= x < Right of row Y.
    struct TSpan {
        int32_t Y;
        int32_t Left;
        int32_t Right;
        friend bool operator==(const TSpan&, const TSpan&) = default;
    };

    TRegion() = default;
    static TRegion FromRect(const TRect& R);
    static TRegion Ellipse(const TRect& R);
    // CornerWidth x CornerHeight is the size of the corner ellipse.
    static TRegion RoundRect(const TRect& R, int CornerWidth, int CornerHeight);
    // Vertices are pixel corners, as GDI's polygon regions take them.
    static TRegion Polygon(const std::vector<TPoint>& Points, TFillMode Mode);
    static TRegion FromQRegion(const QRegion& R);

    bool IsEmpty() const { return FSpans.empty(); }
    bool Contains(TPoint P) const;
    TRect BoundingRect() const;
    // Spans sorted by row, then by x, disjoint and not touching within a row.
    const std::vector<TSpan>& Spans() const { return FSpans; }

    TRegion Intersected(const TRegion& Other) const;
    TRegion United(const TRegion& Other) const;
    TRegion Translated(int Dx, int Dy) const;
    void Offset(int Dx, int Dy);

    QRegion ToQRegion() const;
    friend bool operator==(const TRegion&, const TRegion&) = default;

private:
    // Sorts and merges spans into the canonical form.
    void Normalize();
    std::vector<TSpan> FSpans;
};
