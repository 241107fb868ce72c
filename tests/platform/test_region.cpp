// Span regions: half-open shapes, symmetry, exact small masks and set operations.
#include "platform/region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks regions pixel by pixel. Mask turns a region into rows of # and dots, so small shapes can
// be compared with drawn pictures; larger ones are checked by mirror symmetry over a set of
// parameter boxes, by bounding rectangle or by equality with another region. Shapes are half-open,
// and ellipses and round rectangles leave out one further pixel at the right and bottom. A final
// round trip through QRegion confirms that both forms cover the same pixels.
std::vector<std::string> Mask(const TRegion& R, int W, int H)
{
    std::vector<std::string> rows;
    for (int y = 0; y < H; ++y) {
        std::string row;
        for (int x = 0; x < W; ++x)
            row += R.Contains(TPoint(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

struct BoxCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    TRect box;
};

class RegionSymmetry : public ::testing::TestWithParam<BoxCase> { };

TEST_P(RegionSymmetry, EllipseAndRoundRectAreMirrorSymmetricAndHalfOpen)
{
    const TRect b = GetParam().box;
    for (const TRegion& r : { TRegion::Ellipse(b), TRegion::RoundRect(b, 9, 7) }) {
        ASSERT_FALSE(r.IsEmpty());
        // Right and bottom edges, and one more pixel, are excluded.
        EXPECT_EQ(r.BoundingRect(), TRect(b.Left, b.Top, b.Right - 1, b.Bottom - 1));
        // The scan starts one pixel outside the box and runs through its excluded right and bottom
        // edges, so stray pixels there are found as well.
        for (int y = b.Top - 1; y <= b.Bottom; ++y)
            for (int x = b.Left - 1; x <= b.Right; ++x) {
                TPoint p(x, y);
                // The last covered column is Right - 2, so a column and its mirror add up to Left
                // + Right - 2. For the box 0 to 10 that pairs 0 with 8 and leaves 4 on the axis.
                TPoint mx(b.Left + (b.Right - 2) - x, y), my(x, b.Top + (b.Bottom - 2) - y);
                EXPECT_EQ(r.Contains(p), r.Contains(mx)) << x << "," << y;
                EXPECT_EQ(r.Contains(p), r.Contains(my)) << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(RegionBoxes, RegionSymmetry,
    ::testing::Values(BoxCase { "square10", { 0, 0, 10, 10 } },
        BoxCase { "odd11", { 0, 0, 11, 11 } }, BoxCase { "wide", { 3, 5, 40, 17 } },
        BoxCase { "tall", { -4, -9, 9, 30 } }, BoxCase { "tiny", { 0, 0, 4, 4 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Region, EllipticRegionOfTenCoversZeroToEight)
{
    TRegion r = TRegion::Ellipse(TRect(0, 0, 10, 10));
    EXPECT_TRUE(r.Contains(TPoint(0, 4)));
    EXPECT_TRUE(r.Contains(TPoint(8, 4)));
    EXPECT_FALSE(r.Contains(TPoint(9, 4)));
    EXPECT_TRUE(r.Contains(TPoint(4, 8)));
    EXPECT_FALSE(r.Contains(TPoint(4, 9)));
    EXPECT_FALSE(r.Contains(TPoint(0, 0)));
}

TEST(Region, SmallEllipseMasks)
{
    // A box of 3 covers just 2 by 2 pixels, too few for a corner to be cut, so the ellipse is a
    // full square.
    EXPECT_EQ(Mask(TRegion::Ellipse(TRect(0, 0, 3, 3)), 3, 3),
        (std::vector<std::string> { "##.", "##.", "..." }));
    EXPECT_EQ(Mask(TRegion::Ellipse(TRect(0, 0, 4, 4)), 4, 4),
        (std::vector<std::string> { ".#..", "###.", ".#..", "...." }));
    EXPECT_EQ(Mask(TRegion::Ellipse(TRect(0, 0, 6, 6)), 6, 6),
        (std::vector<std::string> { ".###..", "#####.", "#####.", "#####.", ".###..", "......" }));
    EXPECT_EQ(Mask(TRegion::Ellipse(TRect(0, 0, 10, 10)), 9, 9),
        (std::vector<std::string> { "...###...", "..#####..", ".#######.", "#########", "#########",
            "#########", ".#######.", "..#####..", "...###..." }));
}

TEST(Region, RoundRectCornersAndLimits)
{
    // The 8 by 6 box covers 7 by 5 pixels, and corner ellipses of 5 take one pixel off each
    // corner.
    EXPECT_EQ(Mask(TRegion::RoundRect(TRect(0, 0, 8, 6), 5, 5), 7, 5),
        (std::vector<std::string> { ".#####.", "#######", "#######", "#######", ".#####." }));
    // Corner ellipses larger than the box make the ellipse itself.
    EXPECT_EQ(
        TRegion::RoundRect(TRect(2, 3, 14, 12), 24, 24), TRegion::Ellipse(TRect(2, 3, 14, 12)));
    // No rounding: the rectangle less its right and bottom edge.
    EXPECT_EQ(TRegion::RoundRect(TRect(0, 0, 5, 5), 0, 0), TRegion::FromRect(TRect(0, 0, 4, 4)));
    // One column wide: taking off the edge and the further pixel leaves no column at all.
    EXPECT_TRUE(TRegion::Ellipse(TRect(0, 0, 1, 5)).IsEmpty());
}

TEST(Region, PolygonFillModes)
{
    // A five-pointed star drawn in one stroke: its centre is inside only under winding.
    std::vector<TPoint> star { { 10, 0 }, { 16, 19 }, { 0, 7 }, { 20, 7 }, { 4, 19 } };
    TRegion winding = TRegion::Polygon(star, TFillMode::Winding);
    TRegion alternate = TRegion::Polygon(star, TFillMode::Alternate);
    // The outline winds twice around the centre. Winding counts 2, which is not zero, so the point
    // is inside; alternate sees an even number of crossings, so it is outside. The tip at (10, 3)
    // is enclosed once and is inside under both rules.
    EXPECT_TRUE(winding.Contains(TPoint(10, 10)));
    EXPECT_FALSE(alternate.Contains(TPoint(10, 10)));
    EXPECT_TRUE(alternate.Contains(TPoint(10, 3)));
    // Polygon regions leave the right and bottom edge out, like rectangles.
    TRegion square
        = TRegion::Polygon({ { 0, 0 }, { 5, 0 }, { 5, 5 }, { 0, 5 } }, TFillMode::Winding);
    EXPECT_EQ(square, TRegion::FromRect(TRect(0, 0, 5, 5)));
}

TEST(Region, SetOperationsAndQRegion)
{
    TRegion a = TRegion::FromRect(TRect(0, 0, 10, 10));
    TRegion b = TRegion::FromRect(TRect(5, 5, 15, 15));
    EXPECT_EQ(a.Intersected(b), TRegion::FromRect(TRect(5, 5, 10, 10)));
    TRegion u = a.United(b);
    EXPECT_TRUE(u.Contains(TPoint(14, 14)));
    EXPECT_TRUE(u.Contains(TPoint(0, 0)));
    // Inside the bounding box of the union but in neither square, so a union that merely grew its
    // bounds would fail here.
    EXPECT_FALSE(u.Contains(TPoint(12, 2)));
    EXPECT_EQ(a.Translated(3, -2).BoundingRect(), TRect(3, -2, 13, 8));

    TRegion e = TRegion::Ellipse(TRect(1, 2, 30, 21));
    QRegion q = e.ToQRegion();
    // Runs past the right edge at 30 and the bottom at 21, so pixels outside the ellipse are
    // compared too.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 35; ++x)
            ASSERT_EQ(q.contains(QPoint(x, y)), e.Contains(TPoint(x, y))) << x << "," << y;
    EXPECT_EQ(TRegion::FromQRegion(q), e);
}

} // namespace
