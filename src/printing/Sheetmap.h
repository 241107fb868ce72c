// Sheetmap: the print job's sheet measures, the sheet map's geometry and the hand-over to the label
// loop.
#pragma once

#include "platform/types.h"
#include "printing/Lblloop.h"
#include "stock/Labellay.h"

#include <vector>

// The layout as print preparation keeps it: the measures 32-bit as in the main window's copy,
// the gutters 64-bit.
struct TPrintSheet {
    Single LabelHeight = 0;
    Single LabelWidth = 0;
    int32_t NumberAcross = 0;
    int32_t NumberDown = 0;
    Single TopMargin = 0;
    Single LeftMargin = 0;
    Single HorizontalPitch = 0;
    Single VerticalPitch = 0;
    Single PageWidth = 0;
    Single PageHeight = 0;
    Double HorizontalGutter = 0;
    Double VerticalGutter = 0;
    AnsiString LabelShape;
    AnsiString PaperSize;

    static TPrintSheet FromLayout(const TLayoutWorkingCopy& Layout);
    // Positions on one sheet; 0 for a layout without rows or columns.
    int PositionCount() const;
};

// Map pixels of an inch value on the sheet map (0.2 x 96 per inch, cut towards zero).
int MapPixels(Extended Inches);
// The paper's top-left corner lies at this map pixel in both directions.
constexpr int MapPaperOffset = 10;

// The rectangle (paint-box pixels) of every position, index r x NumberAcross + c.
std::vector<TRect> DetermineRectangles(const TPrintSheet& Sheet);
// The paper's rectangle on the map.
TRect MapPaperRect(const TPrintSheet& Sheet);
// Index of the position whose rectangle holds (X, Y) in the first row that has one, else -1.
int PositionAt(const std::vector<TRect>& Rects, int NumberAcross, int X, int Y);

// The sheet map frame at creation and its growth for papers wider than 8.5 or taller than 11 in;
// Chrome is the height of the caption and button strips inside the frame.
constexpr int PagePanelWidth = 219;
constexpr int PagePanelHeight = 294;
int PagePanelWidthFor(const TPrintSheet& Sheet, int CurrentWidth);
int PagePanelHeightFor(const TPrintSheet& Sheet, int CurrentHeight, int Chrome);

bool IsLandscapePaper(const AnsiString& PaperSize);
// The printer's paper code for a layout's paper, 0 when the printer's paper stays as it is.
int PaperCodeFor(const AnsiString& PaperSize);

// What the label loop is handed: the layout widened to 64 bits with the printer fine-tuning
// nudges (1/32 inch each) added to the margins and pitches.
TLabelLoopSettings MakeLoopSettings(const TPrintSheet& Sheet, int LabelsToPrint,
    const std::vector<bool>& Selected, bool PrintMode, int TopNudge, int LeftNudge,
    int VerticalNudge, int HorizontalNudge);
