// TRegion: span lists for GDI's region shapes.
#include "platform/region.h"

#include <QPolygon>

#include <algorithm>
#include <map>

namespace {

// Half-open spans of the ellipse inscribed in the w x h box at (0, 0): for each row 0..h-1,
// the span [l, r) (empty rows are {0, 0}). Integer midpoint (Zingl-style) walk of the quadrant,
// mirrored both ways.
std::vector<std::pair<int, int>> EllipseRows(int w, int h)
{
    // The clamp matters for a negative h, which would turn into a huge size_t.
    std::vector<std::pair<int, int>> rows(static_cast<size_t>(std::max(h, 0)), { 0, 0 });
    if (w <= 0 || h <= 0)
        return rows;
    // The outline runs through pixel corners x0..x1, y0..y1 of the inclusive box w-1 x h-1.
    long x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    // b1 is 1 when the box has an even number of rows and so two middle rows.
    long a = x1 - x0, b = y1 - y0, b1 = b & 1;
    // A box one pixel wide or high has no curve to walk; its rows are filled completely.
    if (a == 0 || b == 0) {
        for (int y = 0; y < h; ++y)
            rows[size_t(y)] = { 0, w };
        return rows;
    }
    // The error terms are products of three lengths, hence long long: with a and b at 1000, 4 * a
    // * b * b is already 4,000,000,000.
    long long dx = 4LL * (1 - a) * b * b, dy = 4LL * (b1 + 1) * a * a;
    long long err = dx + dy + b1 * a * a, e2;
    // Starts at the middle: h = 5 gives y0 = y1 = 2, while h = 4 gives y0 = 2 and y1 = 1.
    y0 += (b + 1) / 2;
    y1 = y0 - b1;
    long long a8 = 8LL * a * a, b8 = 8LL * b * b;
    // These start values are crossed on purpose: a row that is never plotted keeps right < left
    // and stays empty.
    std::vector<int> left(size_t(h), w), right(size_t(h), -1);
    auto plot = [&](long x, long y) {
        if (y < 0 || y >= h)
            return;
        left[size_t(y)] = std::min<int>(left[size_t(y)], int(x));
        right[size_t(y)] = std::max<int>(right[size_t(y)], int(x));
    };
    // Walks from the left and right ends of the middle rows towards the top and bottom, plotting
    // four mirrored points per step. e2 keeps the error from before the y step, because the x test
    // needs both the old and the updated value.
    do {
        plot(x1, y0);
        plot(x0, y0);
        plot(x0, y1);
        plot(x1, y1);
        e2 = 2 * err;
        if (e2 <= dy) {
            y0++;
            y1--;
            err += dy += a8;
        }
        if (e2 >= dx || 2 * err > dy) {
            x0++;
            x1--;
            err += dx += b8;
        }
    } while (x0 <= x1);
    // In narrow ellipses the columns can meet before the outer rows are reached. The remaining
    // rows up to the box edge get the last columns.
    while (y0 - y1 <= b) {
        plot(x0 - 1, y0);
        plot(x1 + 1, y0++);
        plot(x0 - 1, y1);
        plot(x1 + 1, y1--);
    }
    for (int y = 0; y < h; ++y)
        if (right[size_t(y)] >= left[size_t(y)])
            rows[size_t(y)] = { left[size_t(y)], right[size_t(y)] + 1 };
    return rows;
}

} // namespace

// One span per row, produced from top to bottom, so the list is already in normal form.
TRegion TRegion::FromRect(const TRect& R)
{
    TRegion out;
    if (R.IsEmpty())
        return out;
    for (int y = R.Top; y < R.Bottom; ++y)
        out.FSpans.push_back({ y, R.Left, R.Right });
    return out;
}

TRegion TRegion::Ellipse(const TRect& R)
{
    TRegion out;
    // Regions leave out the right and bottom edge: the outline box is one pixel smaller.
    int w = R.Right - R.Left - 1, h = R.Bottom - R.Top - 1;
    if (w <= 0 || h <= 0)
        return out;
    // A 4 x 4 rectangle at the origin gives w = h = 3 and the rows [1, 2), [0, 3), [1, 2).
    auto rows = EllipseRows(w, h);
    for (int y = 0; y < h; ++y)
        if (rows[size_t(y)].second > rows[size_t(y)].first)
            out.FSpans.push_back(
                { R.Top + y, R.Left + rows[size_t(y)].first, R.Left + rows[size_t(y)].second });
    out.Normalize();
    return out;
}

TRegion TRegion::RoundRect(const TRect& R, int CornerWidth, int CornerHeight)
{
    int w = R.Right - R.Left - 1, h = R.Bottom - R.Top - 1;
    if (w <= 0 || h <= 0)
        return TRegion();
    // The corner ellipse follows the same rule as an elliptic region of CornerWidth x CornerHeight.
    int ew = std::min(std::abs(CornerWidth) - 1, w), eh = std::min(std::abs(CornerHeight) - 1, h);
    // Corner sizes of 0 or 1 leave no ellipse, so the result is a plain rectangle, still without
    // the right and bottom edge.
    if (ew < 1 || eh < 1)
        return FromRect(TRect(R.Left, R.Top, R.Left + w, R.Top + h));
    auto rows = EllipseRows(ew, eh);
    int half = eh / 2;
    TRegion out;
    // The upper half of the ellipse shapes the first rows and its lower half the last ones; rows
    // between are full width. With w = h = 10 and ew = eh = 3, half is 1: rows 0 and 9 become [1,
    // 9), the others [0, 10).
    for (int y = 0; y < h; ++y) {
        int l = 0, r = w;
        int ey = -1;
        if (y < half)
            ey = y;
        else if (y >= h - half)
            ey = eh - (h - y);
        if (ey >= 0) {
            auto [el, er] = rows[size_t(ey)];
            l = el;
            r = w - ew + er;
        }
        if (r > l)
            out.FSpans.push_back({ R.Top + y, R.Left + l, R.Left + r });
    }
    out.Normalize();
    return out;
}

TRegion TRegion::Polygon(const std::vector<TPoint>& Points, TFillMode Mode)
{
    QPolygon poly;
    for (const TPoint& p : Points)
        poly << QPoint(p.X, p.Y);
    return FromQRegion(
        QRegion(poly, Mode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill));
}

TRegion TRegion::FromQRegion(const QRegion& R)
{
    TRegion out;
    // QRect's right() and bottom() are inclusive, hence the + 1 and the <=.
    for (const QRect& r : R)
        for (int y = r.top(); y <= r.bottom(); ++y)
            out.FSpans.push_back({ y, r.left(), r.right() + 1 });
    out.Normalize();
    return out;
}

// Establishes the order the other methods rely on: spans sorted by row, then by left edge, none
// empty and none touching within a row. [0, 4) and [4, 7) in one row become [0, 7).
void TRegion::Normalize()
{
    std::sort(FSpans.begin(), FSpans.end(),
        [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.Left < b.Left; });
    std::vector<TSpan> merged;
    for (const TSpan& s : FSpans) {
        if (s.Right <= s.Left)
            continue;
        if (!merged.empty() && merged.back().Y == s.Y && s.Left <= merged.back().Right)
            merged.back().Right = std::max(merged.back().Right, s.Right);
        else
            merged.push_back(s);
    }
    FSpans = std::move(merged);
}

bool TRegion::Contains(TPoint P) const
{
    // The binary search for the row depends on the sorted order.
    auto it = std::lower_bound(
        FSpans.begin(), FSpans.end(), P.Y, [](const TSpan& s, int y) { return s.Y < y; });
    for (; it != FSpans.end() && it->Y == P.Y; ++it)
        if (P.X >= it->Left && P.X < it->Right)
            return true;
    return false;
}

TRect TRegion::BoundingRect() const
{
    if (FSpans.empty())
        return TRect();
    // The first and last spans give top and bottom; left and right can come from any row, so they
    // need the scan.
    TRect r(FSpans.front().Left, FSpans.front().Y, FSpans.front().Right, FSpans.back().Y + 1);
    for (const TSpan& s : FSpans) {
        r.Left = std::min(r.Left, s.Left);
        r.Right = std::max(r.Right, s.Right);
    }
    return r;
}

TRegion TRegion::Intersected(const TRegion& Other) const
{
    TRegion out;
    size_t j = 0;
    for (size_t i = 0; i < FSpans.size(); ++i) {
        const TSpan& a = FSpans[i];
        // j only moves forward because both lists are sorted by row. k restarts at j, since
        // several spans of one row must meet the same spans of Other.
        while (j < Other.FSpans.size() && Other.FSpans[j].Y < a.Y)
            ++j;
        for (size_t k = j; k < Other.FSpans.size() && Other.FSpans[k].Y == a.Y; ++k) {
            const TSpan& b = Other.FSpans[k];
            int l = std::max(a.Left, b.Left), r = std::min(a.Right, b.Right);
            if (r > l)
                out.FSpans.push_back({ a.Y, l, r });
        }
    }
    out.Normalize();
    return out;
}

TRegion TRegion::United(const TRegion& Other) const
{
    TRegion out = *this;
    out.FSpans.insert(out.FSpans.end(), Other.FSpans.begin(), Other.FSpans.end());
    out.Normalize();
    return out;
}

TRegion TRegion::Translated(int Dx, int Dy) const
{
    TRegion out = *this;
    out.Offset(Dx, Dy);
    return out;
}

// Moving all spans equally keeps their order and gaps, so no Normalize is needed.
void TRegion::Offset(int Dx, int Dy)
{
    for (TSpan& s : FSpans) {
        s.Y += Dy;
        s.Left += Dx;
        s.Right += Dx;
    }
}

QRegion TRegion::ToQRegion() const
{
    std::vector<QRect> rects;
    // Rows with identical spans are joined into taller rectangles, as QRegion's bands expect.
    size_t i = 0;
    while (i < FSpans.size()) {
        size_t rowEnd = i;
        while (rowEnd < FSpans.size() && FSpans[rowEnd].Y == FSpans[i].Y)
            ++rowEnd;
        const size_t count = rowEnd - i;
        int32_t bottom = FSpans[i].Y + 1;
        size_t next = rowEnd;
        for (;;) {
            size_t end = next;
            while (end < FSpans.size() && FSpans[end].Y == bottom)
                ++end;
            // Also ends the band at a gap or at the end of the list, where no spans are found and
            // count is at least 1.
            if (end - next != count)
                break;
            bool same = true;
            for (size_t k = 0; k < count && same; ++k)
                same = FSpans[next + k].Left == FSpans[i + k].Left
                    && FSpans[next + k].Right == FSpans[i + k].Right;
            if (!same)
                break;
            ++bottom;
            next = end;
        }
        // QRect takes inclusive corners: [0, 5) in rows 0 to 2 becomes the corners (0, 0) and (4,
        // 2).
        for (size_t k = i; k < rowEnd; ++k)
            rects.emplace_back(
                QPoint(FSpans[k].Left, FSpans[i].Y), QPoint(FSpans[k].Right - 1, bottom - 1));
        i = next;
    }
    QRegion r;
    // setRects expects rectangles ordered by top and left without overlap, which the span order
    // provides.
    if (!rects.empty())
        r.setRects(rects.data(), int(rects.size()));
    return r;
}
