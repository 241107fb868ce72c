// Sheetmap: sheet map geometry, paper codes and the hand-over to the label loop.
#include "printing/Sheetmap.h"

#include "platform/report.h"

#include <algorithm>

// Turns a label layout into what the sheet map draws and what the label loop prints. FromLayout()
// takes the measures over into a TPrintSheet; DetermineRectangles() lays its positions out in map
// pixels, row by row, and PositionAt() finds a position in that same order. The map works on whole
// pixels at 19.2 per inch, while MakeLoopSettings() keeps inches and adds the nudges, so rounding
// on the map does not reach the print.
TPrintSheet TPrintSheet::FromLayout(const TLayoutWorkingCopy& Layout)
{
    TPrintSheet s;
    s.LabelHeight = Layout.LabelHeight;
    s.LabelWidth = Layout.LabelWidth;
    s.NumberAcross = Layout.NumberAcross;
    s.NumberDown = Layout.NumberDown;
    s.TopMargin = Layout.TopMargin;
    s.LeftMargin = Layout.LeftMargin;
    s.HorizontalPitch = Layout.HorizontalPitch;
    s.VerticalPitch = Layout.VerticalPitch;
    s.PageWidth = Layout.PageWidth;
    s.PageHeight = Layout.PageHeight;
    s.HorizontalGutter = Layout.HorizontalGutter;
    s.VerticalGutter = Layout.VerticalGutter;
    s.LabelShape = Layout.LabelShape;
    s.PaperSize = Layout.PaperSize;
    return s;
}

// Both counts are tested before they are multiplied: -2 by -3 would give 6, and a negative product
// would become a huge vector size in the callers.
int TPrintSheet::PositionCount() const
{
    if (NumberAcross <= 0 || NumberDown <= 0)
        return 0;
    return NumberAcross * NumberDown;
}

// An inch is 19.2 map pixels and the fraction is dropped: 8.5 inches give 163.2, so 163, and 11
// inches give 211.
int MapPixels(Extended Inches) { return static_cast<int>(Trunc(0.2L * Inches * 96)); }

std::vector<TRect> DetermineRectangles(const TPrintSheet& Sheet)
{
    std::vector<TRect> rects(static_cast<size_t>(Sheet.PositionCount()));
    if (rects.empty())
        return rects;
    // The gutter follows the first half of the columns, rounded down: with 5 columns halfAcross is
    // 2, so the third to fifth are shifted.
    const int halfAcross = Sheet.NumberAcross / 2;
    const int halfDown = Sheet.NumberDown / 2;
    // Each pitch is cut to whole map pixels before it is multiplied.
    const int hPitch = MapPixels(Sheet.HorizontalPitch);
    // A pitch of 2.75 inches is 52 pixels, so the third column starts 104 pixels after the first,
    // where cutting the whole distance would give 105.
    const int vPitch = MapPixels(Sheet.VerticalPitch);
    const int width = MapPixels(Sheet.LabelWidth);
    const int height = MapPixels(Sheet.LabelHeight);
    for (int r = 0; r < Sheet.NumberDown; ++r) {
        for (int c = 0; c < Sheet.NumberAcross; ++c) {
            // With a left margin of 0.5 inch and a pitch of 52 pixels, the third column starts at
            // 9 + 10 + 104 = 123.
            int left = MapPixels(Sheet.LeftMargin) + MapPaperOffset + c * hPitch;
            if (c + 1 > halfAcross && Sheet.HorizontalGutter > 0)
                left += MapPixels(Sheet.HorizontalGutter);
            int top = MapPixels(Sheet.TopMargin) + MapPaperOffset + r * vPitch;
            if (r + 1 > halfDown && Sheet.VerticalGutter > 0)
                top += MapPixels(Sheet.VerticalGutter);
            rects[static_cast<size_t>(r * Sheet.NumberAcross + c)]
                = TRect(left, top, left + width, top + height);
        }
    }
    return rects;
}

// Letter paper gives (10, 10) to (173, 221).
TRect MapPaperRect(const TPrintSheet& Sheet)
{
    return TRect(MapPaperOffset, MapPaperOffset, MapPixels(Sheet.PageWidth) + MapPaperOffset,
        MapPixels(Sheet.PageHeight) + MapPaperOffset);
}

// NumberAcross must be the value the rectangles were built with; an incomplete last row is not
// searched.
int PositionAt(const std::vector<TRect>& Rects, int NumberAcross, int X, int Y)
{
    if (NumberAcross <= 0)
        return -1;
    const int rows = static_cast<int>(Rects.size()) / NumberAcross;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < NumberAcross; ++c) {
            const int index = r * NumberAcross + c;
            const TRect& q = Rects[static_cast<size_t>(index)];
            // The right and bottom edges are excluded, so labels that touch do not share a pixel;
            // where labels overlap, the lower index wins.
            if (X >= q.Left && X < q.Right && Y >= q.Top && Y < q.Bottom)
                return index;
        }
    }
    return -1;
}

int PagePanelWidthFor(const TPrintSheet& Sheet, int CurrentWidth)
{
    // Paper of exactly 8.5 inches keeps the current width; 11 inches give 211 + 20 = 231, enough
    // for MapPaperOffset on both sides.
    if (Sheet.PageWidth > 8.5f)
        return MapPixels(Sheet.PageWidth) + 20;
    return CurrentWidth;
}

int PagePanelHeightFor(const TPrintSheet& Sheet, int CurrentHeight, int Chrome)
{
    if (Sheet.PageHeight > 11)
        return MapPixels(Sheet.PageHeight) + Chrome + 20;
    return CurrentHeight;
}

bool IsLandscapePaper(const AnsiString& PaperSize)
{
    return PaperSize == "LTRL" || PaperSize == "A4L";
}

int PaperCodeFor(const AnsiString& PaperSize)
{
    // Portrait and landscape share one code; the direction has to be asked from
    // IsLandscapePaper().
    if (PaperSize == "LTR" || PaperSize == "LTRL")
        return dmPaperLetter;
    if (PaperSize == "A4" || PaperSize == "A4L")
        return dmPaperA4;
    if (PaperSize == "A5")
        return dmPaperA5;
    return 0;
}

TLabelLoopSettings MakeLoopSettings(const TPrintSheet& Sheet, int LabelsToPrint,
    const std::vector<bool>& Selected, bool PrintMode, int TopNudge, int LeftNudge,
    int VerticalNudge, int HorizontalNudge)
{
    TLabelLoopSettings s;
    s.LabelsToPrint = LabelsToPrint;
    s.LabelHeight = Sheet.LabelHeight;
    s.LabelWidth = Sheet.LabelWidth;
    s.NumberAcross = Sheet.NumberAcross;
    s.NumberDown = Sheet.NumberDown;
    // Dividing by 32.0L keeps the fraction that an integer division would lose: a nudge of 3 adds
    // 0.09375 inch, and -8 takes 0.25 away.
    s.TopMargin = static_cast<Double>(Sheet.TopMargin + TopNudge / 32.0L);
    s.LeftMargin = static_cast<Double>(Sheet.LeftMargin + LeftNudge / 32.0L);
    s.VerticalPitch = static_cast<Double>(Sheet.VerticalPitch + VerticalNudge / 32.0L);
    s.HorizontalPitch = static_cast<Double>(Sheet.HorizontalPitch + HorizontalNudge / 32.0L);
    s.HorizontalGutter = Sheet.HorizontalGutter;
    s.VerticalGutter = Sheet.VerticalGutter;
    s.Selected = Selected;
    // Gives the loop one flag for each position: missing ones count as not selected and surplus
    // ones are cut off.
    s.Selected.resize(static_cast<size_t>(Sheet.PositionCount()), false);
    s.PrintMode = PrintMode;
    return s;
}
