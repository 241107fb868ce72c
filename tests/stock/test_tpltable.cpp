// Template database: the built MQ2TPL.dat against its CSV, the 300-slot table, damaged files,
// the picker's filters, presets, texts, prefix search and size search.
#include "stock/Tpltable.h"

#include "platform/stream.h"

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Tests the reader of the label template database and the functions with which the picker filters,
// describes and searches its entries. The database tests read either the file built from the CSV
// or bytes that DatabaseOf makes in memory, then look at the table's slots and the returned
// result. The picker tests need no file: they pass layouts from Stock, or plain texts, straight to
// the functions and compare the answers.
const AnsiString BuiltDatabase = AnsiString(MQ_BUILD_DIR) + "/MQ2TPL.dat";

// Splits at each comma, with no handling of quotes. A missing file gives no rows, which the
// caller's count of 300 then catches.
std::vector<std::vector<std::string>> CsvRows()
{
    std::ifstream in(std::string(MQ_BUILD_DIR) + "/templates.csv");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ','))
            f.push_back(cell);
        // getline yields no cell after a final comma: "a,b," gives two, and the empty third is
        // added here to keep the column count right.
        if (line.back() == ',')
            f.push_back("");
        rows.push_back(f);
    }
    return rows;
}

TLabelLayout Stock(const char* Name, const char* Paper = "LTR", const char* Printer = "LJ",
    const char* Product = "ADDRESS/SHIPPING LABELS")
{
    TLabelLayout L = DefaultLabelLayout();
    L.TemplateName = Name;
    L.PaperSize = Paper;
    L.PrinterType = Printer;
    L.ProductType = Product;
    return L;
}

// The names count up from 1000, four digits each up to 9000 records, so the records are equally
// long. The damage test relies on this to find the record borders.
std::vector<uint8_t> DatabaseOf(int Records)
{
    std::vector<uint8_t> b;
    TValueWriter w(b);
    w.WriteListBegin();
    for (int i = 0; i < Records; ++i)
        WriteLayoutFields(w, Stock(("Avery " + std::to_string(1000 + i) + " Test").c_str()));
    w.WriteListEnd();
    return b;
}

} // namespace

TEST(TemplateDatabase, BuiltFileHoldsEveryCsvRowWithItsValuesAs64BitFloats)
{
    QFile f(QString::fromStdString(BuiltDatabase));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const std::vector<uint8_t> bytes(raw.begin(), raw.end());
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes.front(), 0x01);
    EXPECT_EQ(bytes.back(), 0x00);

    // One reader walks all rows in file order. Each read starts where the last one ended, so a
    // single wrong field would shift everything after it.
    const auto rows = CsvRows();
    ASSERT_EQ(rows.size(), 300u);
    TValueReader r(bytes);
    r.ReadListBegin();
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 18u) << row[0];
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(r.ReadString(), row[0]);
        for (int i : { 1, 2 }) {
            // The tag is checked before the value, because a whole number such as 1 would compare
            // equal even if it were stored as another type.
            ASSERT_EQ(r.NextValue(), TValueType::vaExtended);
            // The exact double of the CSV text, widened: no digits beyond 64 bits.
            EXPECT_EQ(r.ReadFloat(), static_cast<Extended>(std::stod(row[i])));
        }
        EXPECT_EQ(r.ReadInteger(), std::stoi(row[3]));
        EXPECT_EQ(r.ReadInteger(), std::stoi(row[4]));
        for (int i = 5; i <= 12; ++i) {
            ASSERT_EQ(r.NextValue(), TValueType::vaExtended);
            EXPECT_EQ(r.ReadFloat(), static_cast<Extended>(std::stod(row[i])));
        }
        for (int i = 13; i <= 17; ++i)
            EXPECT_EQ(r.ReadString(), row[i]);
    }
    r.ReadListEnd();
    EXPECT_EQ(r.Remaining(), 0u);

    TTemplateTable table;
    const TTemplateReadResult result = ReadTemplateFile(BuiltDatabase, table);
    EXPECT_EQ(result.Records, 300);
    EXPECT_TRUE(result.Error.empty());
    EXPECT_EQ(table.Slots[0], DefaultLabelLayout()) << "the first row is the default stock";
}

TEST(TemplateDatabase, TableKeepsThreeHundredSlotsAndDropsFurtherRecords)
{
    // One record more than the table holds. The names run from 1000 to 1300, so slot 299 keeps
    // 1000 + 299 = 1299 and 1300 finds no slot.
    const std::vector<uint8_t> bytes = DatabaseOf(301);
    TValueReader r(bytes);
    TTemplateTable table;
    const TTemplateReadResult result = ReadTemplateData(r, table);
    EXPECT_EQ(result.Records, 300);
    EXPECT_TRUE(result.Error.empty()) << "a larger file is not a damaged one";
    EXPECT_EQ(table.Slots[299].TemplateName.str(), "Avery 1299 Test");
}

TEST(TemplateDatabase, DamagedFileKeepsTheRecordsBeforeTheDamage)
{
    const std::vector<uint8_t> whole = DatabaseOf(4);
    // The two bytes taken off are the list's begin and end tags; the rest is four equal records.
    const size_t recordSize = (whole.size() - 2) / 4;
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        int Records;
    };
    // In the first case the 7 extra bytes are the name's tag, its length byte and five letters, so
    // the data ends inside a text.
    std::vector<Case> cases;
    // Cut in the middle of the third record.
    cases.push_back(
        { "cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 1 + 2 * recordSize + 7), 2 });
    // No end-of-list tag.
    cases.push_back({ "no end", std::vector<uint8_t>(whole.begin(), whole.end() - 1), 4 });
    // Wrong first tag.
    std::vector<uint8_t> badStart = whole;
    // 0x05 opens a ten-byte float, so the data does not begin as a list and no record is read.
    badStart[0] = 0x05;
    cases.push_back({ "bad start", badStart, 0 });
    // A count tag where the second record's name should be.
    std::vector<uint8_t> badTag = whole;
    // The 1 skips the list's begin tag and recordSize the first record, which stays whole and is
    // kept.
    badTag[1 + recordSize] = 0x05;
    cases.push_back({ "bad tag", badTag, 1 });
    for (const Case& c : cases) {
        TValueReader r(c.Bytes);
        TTemplateTable table;
        const TTemplateReadResult result = ReadTemplateData(r, table);
        EXPECT_EQ(result.Records, c.Records) << c.What;
        EXPECT_FALSE(result.Error.empty()) << c.What;
        // The slot after the last whole record must be empty: nothing of a half-read record may
        // stay in the table.
        EXPECT_TRUE(table.Slots[static_cast<size_t>(c.Records)].TemplateName.empty()) << c.What;
    }
}

TEST(TemplateDatabase, MissingFileGivesAnEmptyTable)
{
    QTemporaryDir dir;
    TTemplateTable table;
    // Filled beforehand, so the test shows that a missing file clears the table and does not just
    // leave it alone.
    table.Slots[0] = DefaultLabelLayout();
    const TTemplateReadResult result
        = ReadTemplateFile(dir.filePath("MQ2TPL.dat").toStdString(), table);
    EXPECT_TRUE(result.Missing);
    EXPECT_EQ(result.Records, 0);
    EXPECT_TRUE(table.Slots[0].TemplateName.empty());
}

TEST(TemplatePicker, RegionProductAndPrinterTests)
{
    using P = TProductGroup;
    using Pr = TPrinterGroup;
    using R = TRegionGroup;
    // A group left at All rejects nothing, so such rows test the remaining filter alone. Paper not
    // recognised as European counts as US, which is where the empty size and the small "a4" end
    // up.
    struct Row {
        const char* What;
        TLabelLayout T;
        P Product;
        Pr Printer;
        R Region;
        bool Shown;
    } rows[] = {
        { "A4L is European", Stock("Avery L7160 A", "A4L"), P::All, Pr::All, R::European, true },
        { "A4L is not US", Stock("Avery L7160 A", "A4L"), P::All, Pr::All, R::UnitedStates, false },
        { "A5 is European", Stock("Avery A5 x", "A5"), P::All, Pr::All, R::European, true },
        { "LTRL is US", Stock("Avery 1 L", "LTRL"), P::All, Pr::All, R::UnitedStates, true },
        { "empty paper is US", Stock("Avery 1 L", ""), P::All, Pr::All, R::UnitedStates, true },
        { "empty paper not European", Stock("Avery 1 L", ""), P::All, Pr::All, R::European, false },
        { "region test is case-sensitive", Stock("Avery 1 L", "a4"), P::All, Pr::All,
            R::UnitedStates, true },
        { "all regions", Stock("Avery 1 L", "A4"), P::All, Pr::All, R::All, true },
        { "folder filters by FILE", Stock("Avery 5766 F", "LTR", "LJ", "FILE FOLDER LABELS"),
            P::FileFolder, Pr::All, R::All, true },
        { "product upper-cased", Stock("Avery 1 L", "LTR", "LJ", "index products"), P::Index,
            Pr::All, R::All, true },
        { "wrong product", Stock("Avery 1 L"), P::Card, Pr::All, R::All, false },
        { "inkjet", Stock("Avery 8160 A", "LTR", "IJ"), P::Address, Pr::Inkjet, R::UnitedStates,
            true },
        { "inkjet is not laser", Stock("Avery 8160 A", "LTR", "IJ"), P::Address, Pr::Laserjet,
            R::UnitedStates, false },
    };
    for (const Row& r : rows)
        EXPECT_EQ(TemplateShown(r.T, r.Product, r.Printer, r.Region), r.Shown) << r.What;
}

TEST(TemplatePicker, PresetsFromTheCurrentLayout)
{
    // Product names match in either letter case, but printer codes do not: "lj" gives All. The
    // region preset accepts "a4l", although TemplateShown takes "a4" as US.
    EXPECT_EQ(ProductPreset("ADDRESS/SHIPPING LABELS"), TProductGroup::Address);
    EXPECT_EQ(ProductPreset("file folder labels"), TProductGroup::FileFolder);
    EXPECT_EQ(ProductPreset("DISKETTE LABELS"), TProductGroup::Diskette);
    EXPECT_EQ(ProductPreset(""), TProductGroup::All);
    EXPECT_EQ(PrinterPreset("LJ"), TPrinterGroup::Laserjet);
    EXPECT_EQ(PrinterPreset("IJ"), TPrinterGroup::Inkjet);
    EXPECT_EQ(PrinterPreset("lj"), TPrinterGroup::All);
    EXPECT_EQ(RegionPreset("a4l"), TRegionGroup::European);
    EXPECT_EQ(RegionPreset("LTRL"), TRegionGroup::UnitedStates);
    EXPECT_EQ(RegionPreset(""), TRegionGroup::All);
}

TEST(TemplatePicker, TextsOfTheListAndTheDescription)
{
    EXPECT_EQ(TemplateListText("Avery 5160 Address"), "5160 Address");
    EXPECT_EQ(TemplateListText("Avery "), "");
    EXPECT_EQ(TemplateListText("Avery " + AnsiString(120, 'n')).size(), 100u);
    const std::vector<AnsiString> lines = TemplateDescription(DefaultLabelLayout());
    const std::vector<AnsiString> expected
        = { "Label Height: 1", "Label Width: 2.65", "# Across: 3", "# Down: 10", "Top Margin: 0.5",
              "Left Margin: 0.188", "Horizontal Pitch: 2.765", "Vertical Pitch: 1.01",
              "Page Width: 8.5", "Page Height: 11", "Paper Size: Letter" };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(TemplateDescription(Stock("Avery x", "A4L")).back(), "Paper Size: A4 Landscape");
    EXPECT_EQ(TemplateDescription(Stock("Avery x", "B5")).size(), 10u) << "unknown paper: no line";
    // The number is 2.65 narrowed to 32 bits. Fifteen significant digits are shown, so the trace
    // of the narrowing stays visible in the text.
    EXPECT_EQ(FormatGeneral(2.6500000953674316), "2.65000009536743");
}

TEST(TemplatePicker, PrefixSearchStartsAtTheSecondItemAndWrapsToTheFirst)
{
    const std::vector<AnsiString> items = { "5160 Address", "5161 Address", "5260 Address" };
    // Items 0 and 1 both begin with 516; the order tried is 1, 2, 0, so 1 wins.
    EXPECT_EQ(FindPrefix(items, "516"), 1) << "the first item is searched last";
    EXPECT_EQ(FindPrefix(items, "5160"), 0);
    EXPECT_EQ(FindPrefix(items, "5260 ad"), 2) << "letter case ignored";
    EXPECT_EQ(FindPrefix(items, "9"), -1);
    EXPECT_EQ(FindPrefix({}, "5"), -1);
}

TEST(TemplatePicker, SizeSearchReadsSizesInInchesFractionsAndMillimetres)
{
    // W and H are inches, width first, whatever unit the text uses. A unit at the end covers both
    // numbers: 66.7 x 25.4 mm is about 2.626 by 1. They go unused where Ok is false.
    struct Row {
        const char* Text;
        bool Ok;
        double W, H;
    } rows[] = {
        { "2.625 x 1", true, 2.625, 1 },
        { "2 5/8 x 1", true, 2.625, 1 },
        { "2-5/8 X 1", true, 2.625, 1 },
        { "66.7x25.4mm", true, 66.7 / 25.4, 1 },
        { "66.7 x 25.4 mm", true, 66.7 / 25.4, 1 },
        { "66,7 x 25,4 mm", true, 66.7 / 25.4, 1 },
        { "6.67 x 2.54 cm", true, 6.67 / 2.54, 1 },
        { "2.625in x 1\"", true, 2.625, 1 },
        { "5160", false, 0, 0 },
        { "2.625 x", false, 0, 0 },
        { "0 x 1", false, 0, 0 },
        { "1 x 2 x 3", false, 0, 0 },
        { "1 x 1/0", false, 0, 0 },
        { "a x b", false, 0, 0 },
    };
    for (const Row& r : rows) {
        TLabelSize s;
        EXPECT_EQ(ParseLabelSize(r.Text, s), r.Ok) << r.Text;
        if (r.Ok) {
            EXPECT_NEAR(s.Width, r.W, 1e-9) << r.Text;
            EXPECT_NEAR(s.Height, r.H, 1e-9) << r.Text;
        }
    }
    // Hundreds of digits read as infinity.
    TLabelSize s;
    // A 1 with 330 zeros exceeds the largest double, about 1.8e308, and a size that is not finite
    // must be refused.
    EXPECT_FALSE(ParseLabelSize("2 x 1" + AnsiString(330, '0'), s));
}

TEST(TemplatePicker, SizeMatchesWithinTwoHundredthsInEitherOrientation)
{
    TLabelLayout t = Stock("Avery 5260 Address");
    t.LabelWidth = 2.625;
    t.LabelHeight = 1;
    // Set to true first, so that the upright match has to write false.
    bool turned = true;
    EXPECT_TRUE(SizeMatches(t, { 66.7 / 25.4, 25.4 / 25.4 }, &turned));
    EXPECT_FALSE(turned);
    // Only the swapped sizes fit: 2.645 is 0.02 from the width 2.625, right at the limit.
    EXPECT_TRUE(SizeMatches(t, { 1.0, 2.645 }, &turned));
    EXPECT_TRUE(turned);
    // 2.651 is 0.026 from the width, beyond the limit.
    EXPECT_FALSE(SizeMatches(t, { 2.65 + 0.001, 1.0 }));
    // Millimetres are inches times 25.4 with one decimal: 2.625 gives 66.675, shown as 66.7.
    EXPECT_EQ(SizeMatchedLine(t, false), "Size found: 2.625 x 1 in (66.7 x 25.4 mm)");
    EXPECT_EQ(NoSizeMatchLine({ 1.5, 0.5 }), "No listed label is 1.5 x 0.5 in (38.1 x 12.7 mm)");
}
