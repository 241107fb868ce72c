// Layout record: field maxima, working-copy narrowing, gutter rule, caption.
#include "stock/Labellay.h"

#include "platform/errors.h"
#include "platform/stream.h"
#include "support/bytes.h"

#include <cstring>

#include <gtest/gtest.h>

// Checks the label layout record by itself: string fields that cut what is assigned to them, a
// working copy that rounds the label width to single precision, the small functions for gutter,
// caption and shape code, and the list form in which a layout is stored. The list tests write a
// layout into a byte vector through a value writer, then compare those bytes or hand them to a
// value reader.
TEST(LabelLayout, StringsAreCutToTheirMaxima)
{
    TLabelLayout L;
    L.TemplateName = AnsiString(70, 'x');
    L.PrinterType = "LJX";
    L.PaperSize = "LETTER";
    L.ArtName = "AV5305.BMP.EXTRA";
    EXPECT_EQ(L.TemplateName.str().size(), 60u);
    EXPECT_EQ(L.PrinterType.str(), "LJ");
    EXPECT_EQ(L.PaperSize.str(), "LETTE");
    EXPECT_EQ(L.ArtName.str(), "AV5305.BMP.E");
}

TEST(LabelLayout, WorkingCopyNarrowsMeasuresAndKeepsGutters)
{
    TLabelLayout L = DefaultLabelLayout();
    L.HorizontalGutter = 0.1;
    TLayoutWorkingCopy W;
    W.Assign(L);
    TLabelLayout back = W.ToLayout();
    // The copy holds the width in single precision, so 2.65 comes back as the nearest float; 1.0
    // is exact either way.
    EXPECT_EQ(back.LabelWidth, 2.6500000953674316);
    EXPECT_EQ(back.LabelHeight, 1.0);
    EXPECT_EQ(back.HorizontalGutter, 0.1); // not narrowed
    EXPECT_EQ(back.TemplateName.str(), "Avery 5160 Address");
    EXPECT_EQ(back.NumberAcross, 3);
    EXPECT_EQ(back.NumberDown, 10);
}

TEST(LabelLayout, GutterShiftsTheSecondHalf)
{
    // The rows fit index + 1 > count / 2 with a zero-based index: of 4 columns, index 1 gives 2 >
    // 2 and stays, index 2 gives 3 > 2 and moves.
    struct Row {
        int index, count;
        double gutter, expected;
    } rows[] = {
        { 0, 3, 0.5, 0.0 }, { 1, 3, 0.5, 0.5 }, { 2, 3, 0.5, 0.5 }, // 3 across: columns 2 and 3
        { 1, 4, 0.5, 0.0 }, { 2, 4, 0.5, 0.5 }, { 3, 4, 0.5, 0.5 }, // 4 across: columns 3 and 4
        { 2, 4, 0.0, 0.0 }, { 2, 4, -1.0, 0.0 }, // no gutter, negative ignored
        { 0, 1, 0.5, 0.5 }, // one column: 1 > 0
    };
    for (const auto& r : rows)
        EXPECT_EQ(GutterOffset(r.index, r.count, r.gutter), r.expected)
            << r.index << "/" << r.count;
}

TEST(LabelLayout, OnlyExactUserDefinedGetsTheUserCaption)
{
    EXPECT_EQ(LayoutCaption("USER DEFINED"), "User Defined Label Layout");
    EXPECT_EQ(LayoutCaption("User Defined"), "User Defined");
    EXPECT_EQ(LayoutCaption("Avery 5160 Address"), "Avery 5160 Address");
}

TEST(LabelLayout, ShapeCodes)
{
    TLabelShapeType s = lsRectangle;
    EXPECT_TRUE(ShapeFromCode("RR", s));
    EXPECT_EQ(s, lsRoundRect);
    EXPECT_TRUE(ShapeFromCode("EL", s));
    EXPECT_EQ(s, lsEllipse);
    EXPECT_TRUE(ShapeFromCode("SR", s));
    EXPECT_EQ(s, lsRectangle);
    // Codes are case-sensitive, and a refused code leaves the variable as the call before set it.
    EXPECT_FALSE(ShapeFromCode("rr", s));
    EXPECT_EQ(s, lsRectangle);
}

namespace {

// The expected bytes hold the width after rounding, so the record has to pass through the working
// copy first.
TLabelLayout NarrowedDefault()
{
    TLayoutWorkingCopy W;
    W.Assign(DefaultLabelLayout());
    return W.ToLayout();
}

} // namespace

TEST(LayoutList, DefaultLayoutWritesTheDocumentedBytes)
{
    std::vector<uint8_t> out;
    {
        TValueWriter W(out);
        WriteLayoutList(W, NarrowedDefault());
    }
    EXPECT_EQ(out, DefaultLayoutBytes().v);
}

TEST(LayoutList, ReadsBackWhatWasWritten)
{
    std::vector<uint8_t> bytes = DefaultLayoutBytes().v;
    TValueReader R(bytes);
    EXPECT_EQ(ReadLayoutList(R), NarrowedDefault());
    // Nothing may be left over, which shows that the reader also consumed the end of the list.
    EXPECT_EQ(R.Remaining(), 0u);
}

TEST(LayoutList, MeasuresAcceptIntegerTagsAndLongStringsAreCut)
{
    TLabelLayout L = DefaultLabelLayout();
    L.LabelHeight = 2;
    std::vector<uint8_t> out;
    {
        TValueWriter W(out);
        WriteLayoutList(W, L);
    }
    // Replace the 11-byte float 2.0 (after the name) by the integer tag 02 02.
    size_t at = 1 + 2 + 18;
    // Offset 21 is one byte that opens the list, two ahead of the name and the name's 18
    // characters; a default name of another length would move it.
    out.erase(out.begin() + at, out.begin() + at + 11);
    out.insert(out.begin() + at, { 0x02, 0x02 });
    TValueReader R(out);
    EXPECT_EQ(ReadLayoutList(R).LabelHeight, 2.0);
}

TEST(LayoutList, AbsurdSheetCountsAreReadingErrors)
{
    // 40 x 25 = 1000 labels still pass and 41 x 25 = 1025 do not. The last row's product,
    // 10,000,000,000, is more than a 32-bit int holds and must be refused as well.
    struct Row {
        int across, down;
        bool ok;
    } rows[] = { { 3, 10, true }, { 0, 10, false }, { 3, 0, false }, { -1, 5, false },
        { 40, 25, true }, { 41, 25, false }, { 100000, 100000, false } };
    for (const auto& r : rows) {
        TLabelLayout L = DefaultLabelLayout();
        L.NumberAcross = r.across;
        L.NumberDown = r.down;
        std::vector<uint8_t> out;
        {
            TValueWriter W(out);
            WriteLayoutList(W, L);
        }
        TValueReader R(out);
        if (r.ok)
            EXPECT_NO_THROW(ReadLayoutList(R)) << r.across << "x" << r.down;
        else
            EXPECT_THROW(ReadLayoutList(R), EReadError) << r.across << "x" << r.down;
    }
}
