// The label layout record, its default value, the main window's working copy and the gutter rule.
#pragma once

#include "platform/types.h"
#include "surface/Lblshape.h"

// A string field with a maximum length: longer values are cut when assigned.
template <size_t N> class TShortString {
public:
    TShortString() = default;
    TShortString(const AnsiString& s)
        : FValue(s.substr(0, N))
    {
    }
    TShortString(const char* s)
        : TShortString(AnsiString(s))
    {
    }
    TShortString& operator=(const AnsiString& s)
    {
        FValue = s.substr(0, N);
        return *this;
    }
    TShortString& operator=(const char* s) { return *this = AnsiString(s); }
    operator const AnsiString&() const { return FValue; }
    const AnsiString& str() const { return FValue; }
    bool empty() const { return FValue.empty(); }
    static constexpr size_t MaxLength = N;
    friend bool operator==(const TShortString&, const TShortString&) = default;
    friend bool operator==(const TShortString& a, const AnsiString& b) { return a.FValue == b; }

private:
    AnsiString FValue;
};

struct TLabelLayout {
    TShortString<60> TemplateName;
    Double LabelHeight = 0;
    Double LabelWidth = 0;
    int32_t NumberAcross = 0;
    int32_t NumberDown = 0;
    Double TopMargin = 0;
    Double LeftMargin = 0;
    Double HorizontalPitch = 0;
    Double VerticalPitch = 0;
    Double PageWidth = 0;
    Double PageHeight = 0;
    Double HorizontalGutter = 0;
    Double VerticalGutter = 0;
    TShortString<2> PrinterType;
    TShortString<5> PaperSize;
    TShortString<2> LabelShape;
    TShortString<25> ProductType;
    TShortString<12> ArtName;
    friend bool operator==(const TLabelLayout&, const TLabelLayout&) = default;
};

// The stock every new design starts with.
TLabelLayout DefaultLabelLayout();

// The main window's copy: the eight measures are 32-bit, the gutters stay 64-bit.
struct TLayoutWorkingCopy {
    AnsiString TemplateName;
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
    AnsiString PrinterType;
    AnsiString PaperSize;
    AnsiString LabelShape;
    AnsiString ProductType;
    AnsiString ArtName;

    // Narrows each measure to the nearest 32-bit float.
    void Assign(const TLabelLayout& Layout);
    // Widens exactly and cuts the strings to their maxima.
    TLabelLayout ToLayout() const;
};

// Extra offset of a 0-based column (or row) that lies in the second half of a two-block sheet.
Double GutterOffset(int32_t Index, int32_t Count, Double Gutter);

// "USER DEFINED" (exactly) shows as "User Defined Label Layout".
AnsiString LayoutCaption(const AnsiString& TemplateName);

// "RR", "SR", "EL"; false for any other code.
bool ShapeFromCode(const AnsiString& Code, TLabelShapeType& Shape);

class TValueWriter;
class TValueReader;

// The layout list of design files and the template database: 0x01, the 18 fields, 0x00.
void WriteLayoutList(TValueWriter& Writer, const TLabelLayout& Layout);
// Strings are cut to their maxima and measures accept integer tags. A sheet with fewer than one
// label across or down, or more than 1000 positions, is a reading error: printing such a layout
// would never end.
TLabelLayout ReadLayoutList(TValueReader& Reader);
// The 18 values alone, as each record of the template database holds them (no list markers).
void WriteLayoutFields(TValueWriter& Writer, const TLabelLayout& Layout);
TLabelLayout ReadLayoutFields(TValueReader& Reader);

// No label stock is larger than this many inches; larger sizes come from damaged files.
constexpr Double MaxLabelInches = 25;
constexpr Double MaxPageInches = 1000;
// Label sizes in (0, MaxLabelInches], the other measures within MaxPageInches, all finite;
// anything else raises EReadError "Invalid stream format".
void CheckLayoutMeasures(const TLabelLayout& Layout);
