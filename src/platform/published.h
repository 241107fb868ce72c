// Published property tables of the platform's own classes: controls, fonts, pens and brushes.
#pragma once

#include "platform/registry.h"

// TControl's streamed properties: Tag (unless 0), Left, Top, Width, Height (always), Cursor
// (unless crDefault) and Hint (unless empty). Bounds read beyond the 16-bit range (negative
// sizes) are reading errors. Object kinds build their tables on this one:
//   TPropertyBuilder<TGPLabel, TControl>(ControlProperties())...
const TPropertyTable& ControlProperties();
// TFont under "Font.": Color, Height, Name (unless empty), Pitch (unless fpDefault), Style.
// Size is read but never written; Height carries the size. Heights and sizes read outside the
// font dialog's sizes (TFont::IsDialogSize) are reading errors.
const TPropertyTable& FontProperties();
// TPen under "Pen.": Color (unless clBlack), Mode (unless pmCopy), Style (unless psSolid),
// Width (unless 1; read beyond the 16-bit range it is a reading error).
const TPropertyTable& PenProperties();
// TBrush under "Brush.": Color (unless clWhite), Style (unless bsSolid).
const TPropertyTable& BrushProperties();
