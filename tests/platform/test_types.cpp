// Numeric helpers and the extended arithmetic the system's formulas rely on.
#include "platform/ansi.h"
#include "platform/colors.h"
#include "platform/types.h"

#include <gtest/gtest.h>

// Checks the numeric, colour, ANSI text and rectangle helpers against literal results. The tests
// share no state, so their order does not matter. The numeric cases sit on ties, zero and the
// 32-bit limits, the colour and text cases convert in both directions and include inputs with no
// counterpart, and the rectangles treat right and bottom as exclusive.
TEST(Numbers, RoundHalvesToEven)
{
    EXPECT_EQ(Round(2.5L), 2);
    EXPECT_EQ(Round(3.5L), 4);
    EXPECT_EQ(Round(-2.5L), -2);
    EXPECT_EQ(Round(0.5L), 0);
    EXPECT_EQ(Round(1.5000001L), 2);
}

TEST(Numbers, TruncCutsTowardZero)
{
    EXPECT_EQ(Trunc(-1.5L), -1);
    EXPECT_EQ(Trunc(1.9L), 1);
}

TEST(Numbers, MulDivRoundsHalfAwayFromZero)
{
    EXPECT_EQ(MulDiv(1, 255, 2), 128);
    // The sign must not change the distance: -127.5 goes to -128, as 127.5 goes to 128. Adding a
    // half and flooring would give -127.
    EXPECT_EQ(MulDiv(-1, 255, 2), -128);
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000); // product needs 64 bits
    // A zero divisor is answered with -1 instead of a division.
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

TEST(Numbers, ExtendedPercentageTruncatesOneLow)
{
    // The long double nearest 0.01 is not exact, so 100 * factor ends just under 20 and is cut to
    // 19. In double arithmetic the same product reaches 20.
    Extended factor = 20 * 0.01L;
    EXPECT_EQ(Trunc(100 * factor), 19);
}

TEST(Numbers, WrapAddWrapsAt32Bits)
{
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapAdd(INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(WrapAdd(5, -7), -2);
}

TEST(Colors, NamesBothWays)
{
    EXPECT_EQ(IdentToColor("clRed"), clRed);
    EXPECT_EQ(IdentToColor("clInfoBk"), TColor(0x80000018u));
    EXPECT_EQ(IdentToColor("clBtnFace"), TColor(0x8000000Fu));
    EXPECT_EQ(IdentToColor("clNone"), TColor(0x1FFFFFFF));
    EXPECT_FALSE(IdentToColor("clPink").has_value());
    EXPECT_EQ(ColorToIdent(0xC0C0C0), "clSilver");
    EXPECT_EQ(ColorToIdent(TColor(0x80000000u)), "clScrollBar");
    EXPECT_FALSE(ColorToIdent(0x123456).has_value());
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
}

TEST(Ansi, Windows1252RoundTrip)
{
    AnsiString all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    // Starts true so that the check below proves the call clears it.
    bool lossy = true;
    EXPECT_EQ(QStringToAnsi(AnsiToQString(all), &lossy), all);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(AnsiToQString("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")), "caf\xE9 \x80");
}

TEST(Ansi, UnmappableCharactersBecomeQuestionMarks)
{
    bool lossy = false;
    // The second character lies outside the 16-bit range and takes two QString units, yet must
    // give one question mark. The literal is split because "b" would otherwise extend the hex
    // escape.
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\xE2\x98\x83"
                                              "b\xF0\x9F\x98\x80"),
                  &lossy),
        "a?b?");
    EXPECT_TRUE(lossy);
}

TEST(Rects, IntersectMoveInflateNormalize)
{
    const TRect a(0, 0, 10, 10);
    EXPECT_EQ(a.Intersected(TRect(5, 2, 20, 8)), TRect(5, 2, 10, 8));
    // Touching edges share no pixel (right and bottom are exclusive): the empty rectangle.
    EXPECT_EQ(a.Intersected(TRect(10, 0, 20, 10)), TRect());
    EXPECT_EQ(a.Intersected(TRect(30, 30, 40, 40)), TRect());
    EXPECT_TRUE(a.Overlaps(TRect(9, 9, 11, 11)));
    EXPECT_FALSE(a.Overlaps(TRect(0, 10, 10, 20)));
    EXPECT_EQ(a.Moved(TPoint(-3, 4)), TRect(-3, 4, 7, 14));
    EXPECT_EQ(a.Inflated(2), TRect(-2, -2, 12, 12));
    EXPECT_EQ(a.Inflated(-5), TRect(5, 5, 5, 5));
    EXPECT_EQ(TRect(10, 8, 2, 3).Normalized(), TRect(2, 3, 10, 8));
    EXPECT_EQ(TRect(2, 8, 10, 3).Normalized(), TRect(2, 3, 10, 8));
    EXPECT_EQ(a.Normalized(), a);
}
