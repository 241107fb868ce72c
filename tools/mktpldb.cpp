// mktpldb: turns the label-stock table (CSV) into the template database MQ2TPL.dat.
//
// Usage: mktpldb templates.csv MQ2TPL.dat
// The database is the value encoding of design files: 0x01, then per row the 18 layout values
// (string, two floats, two integers, eight floats, five strings, no marker between rows), then
// 0x00. A malformed row stops the build with its row number; nothing is written then.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Reads the whole CSV into memory, checks it row by row and writes the encoded result only at the
// end. main takes the lines in order, SplitRow cuts each into fields, and EncodeRow checks them
// and appends them to the one Encoder that all rows share. The set of names is shared in the same
// way, so duplicates are found across rows. Any check that fails throws RowError, which main
// catches, reports and turns into exit code 1. Columns are known by position alone, so the order
// in EncodeRow is both the CSV order and the output order.
static_assert(std::numeric_limits<long double>::digits == 64, "80-bit long double needed");

namespace {

// The picker's table has this many slots; more rows would silently never be offered.
constexpr size_t MaxRows = 300;
// EncodeRow indexes fields 0 to 17 directly and spells out 18 in its error text, so both must
// change along with this value.
constexpr size_t FieldCount = 18;
// String field maxima of the layout record, by column.
constexpr size_t NameMax = 60, PrinterMax = 2, PaperMax = 5, ShapeMax = 2, ProductMax = 25,
                 ArtMax = 12;

// Carries only the complaint; main puts the file name and row number in front of it.
struct RowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Empty fields are kept, including a last one: "a,,b," gives "a", "", "b", "". A quote is refused
// because a comma inside quotes would be taken as a separator and shift every later column.
std::vector<std::string> SplitRow(const std::string& line)
{
    std::vector<std::string> fields;
    std::string cur;
    for (char c : line) {
        if (c == '"')
            throw RowError("quoted fields are not supported");
        if (c == ',') {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields.push_back(cur);
    return fields;
}

double ParseDouble(const std::string& text, const char* column)
{
    if (text.empty())
        throw RowError(std::string(column) + " is empty");
    // strtod sets errno only on failure, so an old value must be cleared first. The end check
    // rejects trailing text such as "2.5in", ERANGE catches "1e999", and isfinite catches a
    // literal "inf" or "nan", which parse without error.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        throw RowError(std::string(column) + " is not a number: \"" + text + "\"");
    return v;
}

int32_t ParseInt(const std::string& text, const char* column)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, since strtol then stops at the start, which is also the end.
    // The range test comes before the narrowing cast, so the cast cannot lose bits.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || v < 1 || v > 1000)
        throw RowError(std::string(column) + " is not a count from 1 to 1000: \"" + text + "\"");
    return static_cast<int32_t>(v);
}

// Returns the argument itself, not a copy, so the result is valid only as long as the caller's
// string.
const std::string& CheckString(const std::string& text, size_t max, const char* column)
{
    if (text.size() > max)
        throw RowError(std::string(column) + " is longer than " + std::to_string(max)
            + " characters: \"" + text + "\"");
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F)
            throw RowError(std::string(column) + " holds a character outside printable ASCII");
    return text;
}

// The match is exact and case-sensitive: "lj" or an empty field is refused.
void CheckCode(
    const std::string& text, std::initializer_list<const char*> codes, const char* column)
{
    for (const char* c : codes)
        if (text == c)
            return;
    throw RowError(std::string(column) + " has an unknown code: \"" + text + "\"");
}

class Encoder {
public:
    void Tag(uint8_t t) { Bytes.push_back(t); }
    // Picks the shortest form that holds the value: 12 becomes 02 0C, and 300 becomes 03 2C 01.
    void Integer(int32_t v)
    {
        if (v >= -128 && v <= 127) {
            Tag(0x02);
            Bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
        } else if (v >= -32768 && v <= 32767) {
            Tag(0x03);
            Raw(static_cast<uint32_t>(v), 2);
        } else {
            Tag(0x04);
            Raw(static_cast<uint32_t>(v), 4);
        }
    }
    // The record's measures are 64-bit floats, widened exactly to the file's 80-bit values.
    void Float(double v)
    {
        // In memory a long double is padded beyond its 10 value bytes, so only those are copied
        // out. This relies on the x87 layout, low byte first, which is why 64 mantissa bits are
        // asserted above; 1.0 ends in 80 FF 3F.
        const long double x = v;
        uint8_t b[sizeof(long double)] = {};
        std::memcpy(b, &x, sizeof x);
        Tag(0x05);
        Bytes.insert(Bytes.end(), b, b + 10);
    }
    // The length goes into a single byte, so callers must keep strings to 255 bytes; the column
    // maxima, 60 at most, ensure that.
    void String(const std::string& s)
    {
        Tag(0x06);
        Bytes.push_back(static_cast<uint8_t>(s.size()));
        Bytes.insert(Bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> Bytes;

private:
    // Low byte first.
    void Raw(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

// Runs every check before the first append, so a rejected row adds nothing to the output.
void EncodeRow(const std::vector<std::string>& f, Encoder& out, std::set<std::string>& names)
{
    if (f.size() != FieldCount)
        throw RowError("has " + std::to_string(f.size()) + " fields, not 18");
    const std::string& name = CheckString(f[0], NameMax, "TemplateName");
    // The picker shows names from their seventh character ("Avery 5160 Address").
    if (name.size() < 7)
        throw RowError("TemplateName is shorter than a maker prefix and a number");
    if (!names.insert(name).second)
        throw RowError("TemplateName appears twice: \"" + name + "\"");
    const double height = ParseDouble(f[1], "LabelHeight");
    const double width = ParseDouble(f[2], "LabelWidth");
    const int32_t across = ParseInt(f[3], "NumberAcross");
    const int32_t down = ParseInt(f[4], "NumberDown");
    // 20 by 50 gives 1000 and passes; 21 by 50 gives 1050 and is refused.
    if (static_cast<int64_t>(across) * down > 1000)
        throw RowError("more than 1000 labels a sheet");
    static const char* measureNames[] = { "TopMargin", "LeftMargin", "HorizontalPitch",
        "VerticalPitch", "PageWidth", "PageHeight", "HorizontalGutter", "VerticalGutter" };
    double m[8];
    // m[i] holds column 5 + i, so m[4] and m[5], tested below, are PageWidth and PageHeight.
    for (int i = 0; i < 8; ++i)
        m[i] = ParseDouble(f[5 + i], measureNames[i]);
    if (height <= 0 || height > 25 || width <= 0 || width > 25)
        throw RowError("label size outside (0, 25] inches");
    // Only the magnitude is limited here, so margins, pitches and gutters may be zero or negative.
    for (double v : m)
        if (std::fabs(v) > 1000)
            throw RowError("a measure is beyond 1000 inches");
    if (m[4] <= 0 || m[5] <= 0)
        throw RowError("paper size is not positive");
    CheckCode(f[13], { "LJ", "IJ" }, "PrinterType");
    CheckCode(f[14], { "LTR", "LTRL", "A4", "A4L", "A5" }, "PaperSize");
    CheckCode(f[15], { "RR", "SR", "EL" }, "LabelShape");
    CheckString(f[13], PrinterMax, "PrinterType");
    CheckString(f[14], PaperMax, "PaperSize");
    CheckString(f[15], ShapeMax, "LabelShape");
    CheckString(f[16], ProductMax, "ProductType");
    CheckString(f[17], ArtMax, "ArtName");

    out.String(name);
    out.Float(height);
    out.Float(width);
    out.Integer(across);
    out.Integer(down);
    for (double v : m)
        out.Float(v);
    // ProductType and ArtName have no minimum length; an empty one is written as 06 00.
    for (int i = 13; i < 18; ++i)
        out.String(f[i]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mktpldb templates.csv MQ2TPL.dat\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    Encoder out;
    out.Tag(0x01);
    std::set<std::string> names;
    std::string line;
    size_t row = 0, records = 0;
    bool header = true;
    while (std::getline(in, line)) {
        // Counts the header and blank lines too, so the reported row matches the line number in a
        // text editor.
        ++row;
        // The file is opened in binary mode, so CRLF line ends leave a '\r' that would otherwise
        // end up in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header) {
            header = false;
            if (line.rfind("TemplateName,", 0) != 0) {
                std::cerr << argv[1] << ":" << row << ": the header row is missing\n";
                return 1;
            }
            continue;
        }
        if (line.empty())
            continue;
        try {
            // Tested before encoding, so 300 records pass and the 301st stops the build.
            if (records == MaxRows)
                throw RowError("more than " + std::to_string(MaxRows) + " rows");
            EncodeRow(SplitRow(line), out, names);
            ++records;
        } catch (const RowError& e) {
            std::cerr << argv[1] << ": row " << row << ": " << e.what() << "\n";
            return 1;
        }
    }
    out.Tag(0x00);
    // Written beside and renamed, so a failed run never leaves half a database.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        // The enclosing block destroys the stream, and so closes the file, before the rename.
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.Bytes.data()),
            static_cast<std::streamsize>(out.Bytes.size()));
        if (!file) {
            std::cerr << tmp << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
