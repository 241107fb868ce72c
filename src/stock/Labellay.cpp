// Default layout, working-copy conversion and the gutter rule.
#include "stock/Labellay.h"

#include "platform/errors.h"
#include "platform/stream.h"

#include <cmath>

// Three across and ten down fit the 8.5 x 11 page: 0.188 + 2 * 2.765 + 2.65 = 8.368 inches wide
// and 0.5 + 9 * 1.01 + 1.0 = 10.59 inches high. Change these numbers together, or the grid may run
// off the page.
TLabelLayout DefaultLabelLayout()
{
    TLabelLayout L;
    L.TemplateName = "Avery 5160 Address";
    L.LabelHeight = 1.0;
    L.LabelWidth = 2.65;
    L.NumberAcross = 3;
    L.NumberDown = 10;
    L.TopMargin = 0.5;
    L.LeftMargin = 0.188;
    L.HorizontalPitch = 2.765;
    L.VerticalPitch = 1.01;
    L.PageWidth = 8.5;
    L.PageHeight = 11.0;
    L.HorizontalGutter = 0;
    L.VerticalGutter = 0;
    L.PrinterType = "LJ";
    L.PaperSize = "LTR";
    L.LabelShape = "RR";
    L.ProductType = "ADDRESS/SHIPPING LABELS";
    L.ArtName = "";
    return L;
}

// Narrows the label, margin, pitch and page measures to 32 bits, while the gutters are assigned
// without a cast. Values such as 0.5 survive exactly, but 2.65 becomes about 2.6500001.
void TLayoutWorkingCopy::Assign(const TLabelLayout& L)
{
    TemplateName = L.TemplateName;
    LabelHeight = static_cast<Single>(L.LabelHeight);
    LabelWidth = static_cast<Single>(L.LabelWidth);
    NumberAcross = L.NumberAcross;
    NumberDown = L.NumberDown;
    TopMargin = static_cast<Single>(L.TopMargin);
    LeftMargin = static_cast<Single>(L.LeftMargin);
    HorizontalPitch = static_cast<Single>(L.HorizontalPitch);
    VerticalPitch = static_cast<Single>(L.VerticalPitch);
    PageWidth = static_cast<Single>(L.PageWidth);
    PageHeight = static_cast<Single>(L.PageHeight);
    HorizontalGutter = L.HorizontalGutter;
    VerticalGutter = L.VerticalGutter;
    PrinterType = L.PrinterType;
    PaperSize = L.PaperSize;
    LabelShape = L.LabelShape;
    ProductType = L.ProductType;
    ArtName = L.ArtName;
}

// Widening does not bring back the digits lost in Assign: a width of 2.65 comes out as about
// 2.6500001. Compare measures after a round trip with a tolerance, not for equality.
TLabelLayout TLayoutWorkingCopy::ToLayout() const
{
    TLabelLayout L;
    L.TemplateName = TemplateName;
    L.LabelHeight = LabelHeight;
    L.LabelWidth = LabelWidth;
    L.NumberAcross = NumberAcross;
    L.NumberDown = NumberDown;
    L.TopMargin = TopMargin;
    L.LeftMargin = LeftMargin;
    L.HorizontalPitch = HorizontalPitch;
    L.VerticalPitch = VerticalPitch;
    L.PageWidth = PageWidth;
    L.PageHeight = PageHeight;
    L.HorizontalGutter = HorizontalGutter;
    L.VerticalGutter = VerticalGutter;
    L.PrinterType = PrinterType;
    L.PaperSize = PaperSize;
    L.LabelShape = LabelShape;
    L.ProductType = ProductType;
    L.ArtName = ArtName;
    return L;
}

// Index counts from 0, and the second half of the labels is shifted by the gutter. With Count = 10
// and Gutter = 0.25, indexes 0 to 4 give 0 and 5 to 9 give 0.25. The division is integral, so with
// Count = 3 the shift starts at index 1. A zero or negative gutter shifts nothing.
Double GutterOffset(int32_t Index, int32_t Count, Double Gutter)
{
    return (Index + 1 > Count / 2 && Gutter > 0) ? Gutter : 0.0;
}

AnsiString LayoutCaption(const AnsiString& TemplateName)
{
    return TemplateName == "USER DEFINED" ? AnsiString("User Defined Label Layout") : TemplateName;
}

// On an unknown code Shape keeps the caller's value, so the result must be checked before Shape is
// used.
bool ShapeFromCode(const AnsiString& Code, TLabelShapeType& Shape)
{
    if (Code == "RR")
        Shape = lsRoundRect;
    else if (Code == "SR")
        Shape = lsRectangle;
    else if (Code == "EL")
        Shape = lsEllipse;
    else
        return false;
    return true;
}

// Adds the list markers around the bare fields; ReadLayoutList expects the same frame.
void WriteLayoutList(TValueWriter& W, const TLabelLayout& L)
{
    W.WriteListBegin();
    WriteLayoutFields(W, L);
    W.WriteListEnd();
}

// The values carry no field names, so their order is the format: name, two label sizes, two
// counts, eight measures, five strings. Any change here needs the same change in ReadLayoutFields.
void WriteLayoutFields(TValueWriter& W, const TLabelLayout& L)
{
    W.WriteString(L.TemplateName);
    for (Double v : { L.LabelHeight, L.LabelWidth })
        W.WriteFloat(v);
    W.WriteInteger(L.NumberAcross);
    W.WriteInteger(L.NumberDown);
    for (Double v : { L.TopMargin, L.LeftMargin, L.HorizontalPitch, L.VerticalPitch, L.PageWidth,
             L.PageHeight, L.HorizontalGutter, L.VerticalGutter })
        W.WriteFloat(v);
    for (const AnsiString* s : { &L.PrinterType.str(), &L.PaperSize.str(), &L.LabelShape.str(),
             &L.ProductType.str(), &L.ArtName.str() })
        W.WriteString(*s);
}

TLabelLayout ReadLayoutList(TValueReader& R)
{
    R.ReadListBegin();
    TLabelLayout L = ReadLayoutFields(R);
    R.ReadListEnd();
    return L;
}

TLabelLayout ReadLayoutFields(TValueReader& R)
{
    TLabelLayout L;
    L.TemplateName = R.ReadString();
    L.LabelHeight = static_cast<Double>(R.ReadFloat());
    L.LabelWidth = static_cast<Double>(R.ReadFloat());
    L.NumberAcross = R.ReadInteger();
    L.NumberDown = R.ReadInteger();
    for (Double* v : { &L.TopMargin, &L.LeftMargin, &L.HorizontalPitch, &L.VerticalPitch,
             &L.PageWidth, &L.PageHeight, &L.HorizontalGutter, &L.VerticalGutter })
        *v = static_cast<Double>(R.ReadFloat());
    L.PrinterType = R.ReadString();
    L.PaperSize = R.ReadString();
    L.LabelShape = R.ReadString();
    L.ProductType = R.ReadString();
    L.ArtName = R.ReadString();
    // Each count is tested separately because two negatives would give a positive product. The
    // product is taken in 64 bits because 65536 * 65536 would not fit in 32. A grid of 25 x 40 =
    // 1000 labels is still accepted.
    if (L.NumberAcross < 1 || L.NumberDown < 1
        || static_cast<int64_t>(L.NumberAcross) * L.NumberDown > 1000)
        throw EReadError("Invalid stream format");
    return L;
}

// ReadLayoutFields checks only the counts, so the measures need this separate call.
void CheckLayoutMeasures(const TLabelLayout& L)
{
    auto inRange
        = [](Double v, Double lo, Double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    // The range includes its lower bound, so the extra comparison is what rejects a label size of
    // exactly 0.
    bool ok = inRange(L.LabelHeight, 0, MaxLabelInches) && L.LabelHeight > 0
        && inRange(L.LabelWidth, 0, MaxLabelInches) && L.LabelWidth > 0;
    // These measures may be zero or negative, within MaxPageInches either way: a left margin of
    // -0.1 passes.
    for (Double v : { L.TopMargin, L.LeftMargin, L.HorizontalPitch, L.VerticalPitch, L.PageWidth,
             L.PageHeight, L.HorizontalGutter, L.VerticalGutter })
        ok = ok && inRange(v, -MaxPageInches, MaxPageInches);
    if (!ok)
        throw EReadError("Invalid stream format");
}
