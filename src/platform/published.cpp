// Published property tables of the platform's own classes.
#include "platform/published.h"

#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/graphics.h"

namespace {

// Bounds beyond the 16-bit coordinates of the original platform only come from damaged files;
// checked before they are applied, so no sum of them can overflow.
constexpr int MaxCoordinate = 32767;

// Turns a streamed set value into a style set: bit i stands for the TFontStyle of value i. For
// example, 5 (binary 101) includes the styles numbered 0 and 2. Bits above fsStrikeOut are
// ignored, so they cannot put an undefined style into the set.
TFontStyles StylesFromBits(uint32_t Bits)
{
    TFontStyles s;
    for (int i = 0; i <= static_cast<int>(fsStrikeOut); ++i)
        if (Bits & (1u << i))
            s.Include(static_cast<TFontStyle>(i));
    return s;
}

} // namespace

// The table is built on the first call and then shared by reference, so tables of derived kinds
// can start from it at any time, even during static initialisation.
const TPropertyTable& ControlProperties()
{
    // Range and Idents qualify the property just before them, so they must stay directly behind
    // it. The trailing 0 of Tag and crDefault of Cursor are the values that are left out when
    // writing; the four bounds give no such value and are therefore written each time. Cursor
    // passes through a cast because the table handles it as an int while SetCursor takes a
    // TCursor.
    static const TPropertyTable table
        = TPropertyBuilder<TControl>()
              .Integer(
                  "Tag", [](const TControl& c) { return c.Tag; },
                  [](TControl& c, int v) { c.Tag = v; }, 0)
              .Integer("Left", &TControl::Left, &TControl::SetLeft)
              .Range(-MaxCoordinate, MaxCoordinate)
              .Integer("Top", &TControl::Top, &TControl::SetTop)
              .Range(-MaxCoordinate, MaxCoordinate)
              .Integer("Width", &TControl::Width, &TControl::SetWidth)
              .Range(0, MaxCoordinate)
              .Integer("Height", &TControl::Height, &TControl::SetHeight)
              .Range(0, MaxCoordinate)
              .Integer(
                  "Cursor", [](const TControl& c) { return c.Cursor(); },
                  [](TControl& c, int v) { c.SetCursor(static_cast<TCursor>(v)); }, crDefault)
              .Idents({ { "crDefault", crDefault }, { "crNone", crNone }, { "crArrow", crArrow },
                  { "crCross", crCross }, { "crIBeam", crIBeam }, { "crSize", -5 },
                  { "crSizeNESW", crSizeNESW }, { "crSizeNS", crSizeNS },
                  { "crSizeNWSE", crSizeNWSE }, { "crSizeWE", crSizeWE },
                  { "crUpArrow", crUpArrow }, { "crHourGlass", crHourGlass }, { "crDrag", crDrag },
                  { "crNoDrop", crNoDrop }, { "crHSplit", crHSplit }, { "crVSplit", crVSplit },
                  { "crMultiDrag", crMultiDrag }, { "crSQLWait", -17 }, { "crNo", crNo },
                  { "crAppStart", crAppStart }, { "crHelp", crHelp },
                  { "crHandPoint", crHandPoint }, { "crSizeAll", crSizeAll } })
              .String(
                  "Hint", [](const TControl& c) { return c.Hint(); },
                  [](TControl& c, const AnsiString& v) { c.SetHint(v); })
              .Table();
    return table;
}

// Height and Size both set the font's size, so only one of them may be written. Size has a Stored
// function that returns false, yet keeps its setter, so streams that contain it can still be read.
const TPropertyTable& FontProperties()
{
    // The Accepts function of Height receives the font as well as the value, so its verdict can
    // depend on that font, while Size has fixed limits. The Style names are listed by bit number:
    // "fsUnderline" is at position 2 and belongs to bit 2, the same numbering StylesFromBits uses.
    // Reordering the names would change which style a stream selects.
    static const TPropertyTable table
        = TPropertyBuilder<TFont>()
              .Color(
                  "Color", [](const TFont& f) { return f.Color(); },
                  [](TFont& f, TColor v) { f.SetColor(v); })
              .Integer(
                  "Height", [](const TFont& f) { return f.Height(); },
                  [](TFont& f, int v) { f.SetHeight(v); })
              .Accepts([](const TFont& f, int64_t v) { return f.IsDialogHeight(v); })
              .String(
                  "Name", [](const TFont& f) { return f.Name(); },
                  [](TFont& f, const AnsiString& v) { f.SetName(v); })
              .Enum(
                  "Pitch", { "fpDefault", "fpVariable", "fpFixed" },
                  [](const TFont& f) { return f.Pitch(); },
                  [](TFont& f, TFontPitch v) { f.SetPitch(v); }, fpDefault)
              .Integer(
                  "Size", [](const TFont& f) { return f.Size(); },
                  [](TFont& f, int v) { f.SetSize(v); })
              .Range(TFont::MinDialogSize, TFont::MaxDialogSize)
              .Stored([](const TFont&) { return false; })
              .Set(
                  "Style", { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" },
                  [](const TFont& f) { return static_cast<uint32_t>(f.Style().Bits()); },
                  [](TFont& f, uint32_t v) { f.SetStyle(StylesFromBits(v)); })
              .Table();
    return table;
}

// The defaults given here have to agree with the state of a newly built TPen. A property left out
// of the stream is not set on reading, so a differing default would bring back another pen than
// the one written.
const TPropertyTable& PenProperties()
{
    // The Mode and Style lists give names by enumerator value, so their order must follow TPenMode
    // and TPenStyle. Counting from 0, "pmCopy" is at position 4 and "psClear" at position 5. Width
    // accepts -32767 to 32767, zero and negative values included, and hands them to SetWidth.
    static const TPropertyTable table
        = TPropertyBuilder<TPen>()
              .Color(
                  "Color", [](const TPen& p) { return p.Color(); },
                  [](TPen& p, TColor v) { p.SetColor(v); }, clBlack)
              .Enum(
                  "Mode",
                  { "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                      "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
                      "pmMask", "pmNotMask", "pmXor", "pmNotXor" },
                  [](const TPen& p) { return p.Mode(); }, [](TPen& p, TPenMode v) { p.SetMode(v); },
                  pmCopy)
              .Enum(
                  "Style",
                  { "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                      "psInsideFrame" },
                  [](const TPen& p) { return p.Style(); },
                  [](TPen& p, TPenStyle v) { p.SetStyle(v); }, psSolid)
              .Integer(
                  "Width", [](const TPen& p) { return p.Width(); },
                  [](TPen& p, int v) { p.SetWidth(v); }, 1)
              .Range(-MaxCoordinate, MaxCoordinate)
              .Table();
    return table;
}

// Needs no Range or Accepts, as a brush has only a colour and a style. As with the pen, both
// defaults must match a newly built TBrush.
const TPropertyTable& BrushProperties()
{
    // The position of a name is the TBrushStyle value it stands for: "bsSolid" is 0 and
    // "bsHorizontal" is 2. A new style therefore has to be placed here at its enumerator's
    // position.
    static const TPropertyTable table
        = TPropertyBuilder<TBrush>()
              .Color(
                  "Color", [](const TBrush& b) { return b.Color(); },
                  [](TBrush& b, TColor v) { b.SetColor(v); }, clWhite)
              .Enum(
                  "Style",
                  { "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                      "bsBDiagonal", "bsCross", "bsDiagCross" },
                  [](const TBrush& b) { return b.Style(); },
                  [](TBrush& b, TBrushStyle v) { b.SetStyle(v); }, bsSolid)
              .Table();
    return table;
}
