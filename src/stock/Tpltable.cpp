// Tpltable: reading MQ2TPL.dat, the picker's filters and texts, the prefix and size searches.
#include "stock/Tpltable.h"

#include "platform/ansi.h"
#include "platform/errors.h"
#include "platform/stream.h"

#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace {

// Works on its own copy and changes a to z alone; accented letters and other bytes pass through
// unchanged.
AnsiString Upper(AnsiString s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Case matters here, so callers that want to ignore it pass the text through Upper first.
bool Contains(const AnsiString& s, const char* part) { return s.find(part) != AnsiString::npos; }

AnsiString Trim(const AnsiString& s)
{
    const size_t b = s.find_first_not_of(" \t");
    // Blank text must leave here: substr with a start of npos would throw.
    if (b == AnsiString::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Takes digits with at most one point, so signs, exponents and words such as "inf" that from_chars
// might accept are refused beforehand. Empty text and a lone point fail too.
bool ParseDecimal(const AnsiString& text, Double& v)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != AnsiString::npos)
        return false;
    if (text.find('.') != text.rfind('.') || text == ".")
        return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Success needs the whole text consumed as well as no range error.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// "2.625", "2,625", "5/8", "2 5/8", "2-5/8".
bool ParseNumber(AnsiString text, Double& v)
{
    text = Trim(text);
    // A comma counts as the decimal sign just when there is no point: "2,625" becomes "2.625",
    // while "1,234.5" keeps its comma and is refused by ParseDecimal.
    if (text.find('.') == AnsiString::npos)
        for (char& c : text)
            if (c == ',')
                c = '.';
    const size_t slash = text.find('/');
    if (slash == AnsiString::npos)
        return ParseDecimal(text, v);
    Double whole = 0, num = 0, den = 0;
    AnsiString fraction = text;
    // Looks backwards from the slash for the gap between whole number and fraction. In "2 5/8" it
    // is at index 1, so whole is 2, the fraction is "5/8" and the result is 2 + 0.625 = 2.625.
    // Without a gap, as in "5/8", whole stays 0.
    const size_t sep = text.find_last_of(" -", slash);
    if (sep != AnsiString::npos) {
        if (!ParseDecimal(Trim(text.substr(0, sep)), whole))
            return false;
        fraction = text.substr(sep + 1);
    }
    const size_t s = fraction.find('/');
    // A zero denominator is refused before the division below.
    if (!ParseDecimal(Trim(fraction.substr(0, s)), num)
        || !ParseDecimal(Trim(fraction.substr(s + 1)), den) || den == 0)
        return false;
    v = whole + num / den;
    return true;
}

// Splits off a unit at the end of a part: inches per unit, 0 when the part names none.
Double TakeUnit(AnsiString& part)
{
    static const struct {
        const char* Name;
        Double Inches;
    } units[] = { { "inches", 1.0 }, { "inch", 1.0 }, { "in", 1.0 }, { "\"", 1.0 },
        { "mm", 1 / 25.4 }, { "cm", 1 / 2.54 } };
    part = Trim(part);
    for (const auto& u : units) {
        const AnsiString name = u.Name;
        // The part must be longer than the unit, so a bare "mm" is not cut down to nothing. The
        // comparison is case-sensitive; ParseLabelSize lowercases the text first.
        if (part.size() > name.size()
            && part.compare(part.size() - name.size(), name.size(), name) == 0) {
            part = Trim(part.substr(0, part.size() - name.size()));
            return u.Inches;
        }
    }
    return 0;
}

// The tiny addition keeps a difference of exactly the tolerance inside it despite binary rounding.
bool Near(Double a, Double b) { return std::fabs(a - b) <= SizeSearchTolerance + 1e-9; }

// Fixed point with trailing zeros dropped, whatever the system's decimal separator.
AnsiString Fixed(Double Value, int Decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
    AnsiString s(buf, r.ptr);
    // Zeros are dropped just behind a decimal point, or "10" would become "1". "2.6250" gives
    // "2.625", and "1.0000" first gives "1." and then "1".
    if (s.find('.') != AnsiString::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s;
}

// Takes inches and shows both units: 2.625 by 1 gives "2.625 x 1 in (66.7 x 25.4 mm)".
AnsiString SizeText(Double Width, Double Height)
{
    return Fixed(Width, 4) + " x " + Fixed(Height, 4) + " in (" + Fixed(Width * 25.4, 1) + " x "
        + Fixed(Height * 25.4, 1) + " mm)";
}

} // namespace

// Fills the slots from the first one in file order. A read error ends the loop but keeps the
// records already stored, and Records tells how many there are. Exceptions other than EReadError
// pass through to the caller.
TTemplateReadResult ReadTemplateData(TValueReader& Reader, TTemplateTable& Table)
{
    Table = TTemplateTable();
    TTemplateReadResult result;
    try {
        Reader.ReadListBegin();
        while (!Reader.EndOfList()) {
            TLabelLayout record = ReadLayoutFields(Reader);
            // Checked before the record is stored, so a bad record never reaches the table.
            CheckLayoutMeasures(record);
            // A record without a name would read as an unused slot.
            if (record.TemplateName.empty())
                throw EReadError("Invalid stream format");
            // Records beyond the last slot are still read, to reach the end of the list, and then
            // dropped.
            if (result.Records < TemplateSlotCount)
                Table.Slots[static_cast<size_t>(result.Records++)] = std::move(record);
        }
        Reader.ReadListEnd();
    } catch (const EReadError& e) {
        result.Error = e.what();
    }
    return result;
}

TTemplateReadResult ReadTemplateFile(const AnsiString& FileName, TTemplateTable& Table)
{
    // Cleared here too, because the two early returns below never reach ReadTemplateData.
    Table = TTemplateTable();
    if (!QFileInfo(AnsiToQString(FileName)).isFile()) {
        TTemplateReadResult missing;
        missing.Missing = true;
        return missing;
    }
    std::unique_ptr<TValueReader> reader;
    try {
        reader = TValueReader::FromFile(FileName);
    } catch (const Exception& e) {
        // A file that exists but cannot be opened is reported through Error with an empty table,
        // unlike a missing one, which sets Missing.
        TTemplateReadResult failed;
        failed.Error = e.what();
        return failed;
    }
    return ReadTemplateData(*reader, Table);
}

bool TemplateShown(
    const TLabelLayout& T, TProductGroup Product, TPrinterGroup Printer, TRegionGroup Region)
{
    // Indexed by the enum values, so the order must match them; the empty string at the end stands
    // for "All" and skips that test.
    static const char* products[] = { "ADDRESS", "CARD", "DISK", "FILE", "INDEX", "MISC", "" };
    static const char* printers[] = { "LJ", "IJ", "" };
    const AnsiString& paper = T.PaperSize;
    // Matches "A4L" as well as "A4". Paper without either code counts as United States, including
    // an empty paper size.
    const bool european = Contains(paper, "A4") || Contains(paper, "A5");
    if ((Region == TRegionGroup::UnitedStates && european)
        || (Region == TRegionGroup::European && !european))
        return false;
    const char* product = products[static_cast<int>(Product)];
    if (*product && !Contains(Upper(T.ProductType), product))
        return false;
    const char* printer = printers[static_cast<int>(Printer)];
    return !*printer || Contains(Upper(T.PrinterType), printer);
}

// The first word found in table order wins, so a type such as "INDEX CARD" gives Card and not
// Index. A type with none of the words gives All.
TProductGroup ProductPreset(const AnsiString& ProductType)
{
    const AnsiString p = Upper(ProductType);
    static const struct {
        const char* Word;
        TProductGroup Group;
    } words[] = { { "ADDRESS", TProductGroup::Address }, { "CARD", TProductGroup::Card },
        { "DISK", TProductGroup::Diskette }, { "FOLDER", TProductGroup::FileFolder },
        { "INDEX", TProductGroup::Index }, { "MISC", TProductGroup::Miscellaneous } };
    for (const auto& w : words)
        if (Contains(p, w.Word))
            return w.Group;
    return TProductGroup::All;
}

// Needs the exact code in capitals; other values open the picker on All.
TPrinterGroup PrinterPreset(const AnsiString& PrinterType)
{
    if (PrinterType == "LJ")
        return TPrinterGroup::Laserjet;
    if (PrinterType == "IJ")
        return TPrinterGroup::Inkjet;
    return TPrinterGroup::All;
}

// "LTRL" contains "LTR" and so gives UnitedStates. Codes that fit neither region give All, which
// hides nothing.
TRegionGroup RegionPreset(const AnsiString& PaperSize)
{
    const AnsiString p = Upper(PaperSize);
    if (Contains(p, "A4") || Contains(p, "A5"))
        return TRegionGroup::European;
    if (Contains(p, "LTR"))
        return TRegionGroup::UnitedStates;
    return TRegionGroup::All;
}

// Drops the first six characters, so "Avery 5160" shows as "5160"; a name of six or fewer gives an
// empty text. The limit of 100 is above the 60 characters a name can hold, so nothing is cut at
// the end.
AnsiString TemplateListText(const AnsiString& TemplateName)
{
    return TemplateName.size() > 6 ? TemplateName.substr(6, 100) : AnsiString();
}

AnsiString FormatGeneral(Double Value)
{
    char buf[64];
    // Fifteen significant digits hide binary noise: a sum of 0.1 and 0.2 prints as "0.3". The
    // decimal sign is a point in every locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
    return AnsiString(buf, r.ptr);
}

std::vector<AnsiString> TemplateDescription(const TLabelLayout& T)
{
    std::vector<AnsiString> lines = {
        "Label Height: " + FormatGeneral(T.LabelHeight),
        "Label Width: " + FormatGeneral(T.LabelWidth),
        "# Across: " + std::to_string(T.NumberAcross),
        "# Down: " + std::to_string(T.NumberDown),
        "Top Margin: " + FormatGeneral(T.TopMargin),
        "Left Margin: " + FormatGeneral(T.LeftMargin),
        "Horizontal Pitch: " + FormatGeneral(T.HorizontalPitch),
        "Vertical Pitch: " + FormatGeneral(T.VerticalPitch),
        "Page Width: " + FormatGeneral(T.PageWidth),
        "Page Height: " + FormatGeneral(T.PageHeight),
    };
    static const struct {
        const char* Code;
        const char* Text;
    } papers[] = { { "LTR", "Paper Size: Letter" }, { "LTRL", "Paper Size: Letter Landscape" },
        { "A4", "Paper Size: A4" }, { "A4L", "Paper Size: A4 Landscape" },
        { "A5", "Paper Size: A5" } };
    // Compares whole codes, so "LTRL" does not also add the line for "LTR". An unlisted code adds
    // no line.
    for (const auto& p : papers)
        if (T.PaperSize.str() == p.Code)
            lines.push_back(p.Text);
    return lines;
}

int FindPrefix(const std::vector<AnsiString>& Items, const AnsiString& Prefix)
{
    const AnsiString p = Upper(Prefix);
    const size_t n = Items.size();
    // Starts at the second item and tries the first one last: with three items the order is 1, 2,
    // 0. An empty list skips the loop, so the modulo never sees zero, and the result is -1.
    for (size_t k = 1; k <= n; ++k) {
        const size_t i = k % n;
        if (Upper(Items[i]).compare(0, p.size(), p) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Accepts two numbers around a single separator and converts them to inches. Size is written just
// on success, and false sends TypeAheadChange to the prefix search.
bool ParseLabelSize(const AnsiString& Text, TLabelSize& Size)
{
    AnsiString t;
    for (char c : Text)
        t += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    size_t sep = AnsiString::npos;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == 'x' || t[i] == '*' || t[i] == '\xD7') {
            if (sep != AnsiString::npos)
                return false;
            sep = i;
        }
    if (sep == AnsiString::npos)
        return false;
    AnsiString first = t.substr(0, sep), second = t.substr(sep + 1);
    // Must run before ParseNumber, since it also cuts the unit off each part. "50 x 25 mm" finds
    // 1/25.4 in the second part, the first part takes it over, and the size is about 1.9685 by
    // 0.9843 inches.
    Double unit1 = TakeUnit(first), unit2 = TakeUnit(second);
    // One unit at the end (or after the first number only) holds for both numbers.
    if (unit1 == 0)
        unit1 = unit2 != 0 ? unit2 : 1.0;
    if (unit2 == 0)
        unit2 = unit1;
    Double w = 0, h = 0;
    if (!ParseNumber(first, w) || !ParseNumber(second, h) || !(w > 0) || !(h > 0))
        return false;
    // Hundreds of digits read as infinity, which no label is.
    if (!std::isfinite(w * unit1) || !std::isfinite(h * unit2))
        return false;
    Size.Width = w * unit1;
    Size.Height = h * unit2;
    return true;
}

// Accepts the stock in either orientation: a typed 1 x 2.625 finds a label 2.625 wide and 1 high
// and sets Turned. When both orientations fit, as for a square, Turned is false. Turned may be
// null.
bool SizeMatches(const TLabelLayout& T, const TLabelSize& Size, bool* Turned)
{
    const bool straight = Near(T.LabelWidth, Size.Width) && Near(T.LabelHeight, Size.Height);
    const bool turned = Near(T.LabelWidth, Size.Height) && Near(T.LabelHeight, Size.Width);
    if (Turned)
        *Turned = !straight && turned;
    return straight || turned;
}

// Shows the measures of the stock, which can differ from the typed size by up to the search
// tolerance.
AnsiString SizeMatchedLine(const TLabelLayout& T, bool Turned)
{
    return "Size found: " + SizeText(T.LabelWidth, T.LabelHeight) + (Turned ? ", turned" : "");
}

AnsiString NoSizeMatchLine(const TLabelSize& Size)
{
    // Shows the typed size after its conversion to inches, as there is no stock to quote.
    return "No listed label is " + SizeText(Size.Width, Size.Height);
}
