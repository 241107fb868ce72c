// Tpltable: the template database's table of label stocks, the picker's filters, texts and
// searches.
#pragma once

#include "platform/types.h"
#include "stock/Labellay.h"

#include <array>
#include <vector>

class TValueReader;

constexpr int TemplateSlotCount = 300;

// The stocks of MQ2TPL.dat in file order: slot 1 is Slots[0]. A slot whose TemplateName is empty
// is unused.
struct TTemplateTable {
    std::array<TLabelLayout, TemplateSlotCount> Slots;
};

struct TTemplateReadResult {
    // Records stored in the table.
    int Records = 0;
    bool Missing = false;
    // Empty when the whole file was read; else the reading error that stopped it.
    AnsiString Error;
};

// Reads the database into Table, which is emptied first. Records beyond the table's slots are
// read and dropped. A damaged file keeps the records read before the damage and reports why it
// stopped; a missing file leaves the table empty.
TTemplateReadResult ReadTemplateFile(const AnsiString& FileName, TTemplateTable& Table);
TTemplateReadResult ReadTemplateData(TValueReader& Reader, TTemplateTable& Table);

// Item indexes of the picker's radio groups.
enum class TProductGroup { Address, Card, Diskette, FileFolder, Index, Miscellaneous, All };
enum class TPrinterGroup { Laserjet, Inkjet, All };
enum class TRegionGroup { UnitedStates, European, All };

// The three tests of the picker's filter; case-sensitive on PaperSize, upper-cased on the others.
bool TemplateShown(const TLabelLayout& Template, TProductGroup Product, TPrinterGroup Printer,
    TRegionGroup Region);
// The groups a Change of the current layout starts with.
TProductGroup ProductPreset(const AnsiString& ProductType);
TPrinterGroup PrinterPreset(const AnsiString& PrinterType);
TRegionGroup RegionPreset(const AnsiString& PaperSize);

// The list text of a stock: its name from the seventh character on, at most 100 characters.
AnsiString TemplateListText(const AnsiString& TemplateName);
// The shortest form with up to 15 significant digits: 2.65, 0.188, 11.
AnsiString FormatGeneral(Double Value);
// The description box's lines for a stock.
std::vector<AnsiString> TemplateDescription(const TLabelLayout& Template);

// The type-ahead search: the first item beginning with Prefix (letter case ignored), searched
// from the second item to the last and then the first; -1 when none matches.
int FindPrefix(const std::vector<AnsiString>& Items, const AnsiString& Prefix);

// A label size typed by a user holding a box of another maker's labels: "2.625 x 1",
// "2 5/8 x 1", "66.7x25.4mm", "66.7 x 25.4 mm", "6.67 x 2.54 cm", "2.625in x 1in".
struct TLabelSize {
    Double Width = 0;
    Double Height = 0;
};
// Sizes are in inches; false unless the whole text is such a size with two positive numbers.
bool ParseLabelSize(const AnsiString& Text, TLabelSize& Size);
// Within 0.02 inch in either orientation; Turned tells that height and width were swapped.
constexpr Double SizeSearchTolerance = 0.02;
bool SizeMatches(const TLabelLayout& Template, const TLabelSize& Size, bool* Turned = nullptr);
// The description line saying which size matched, and the one saying that none did.
AnsiString SizeMatchedLine(const TLabelLayout& Template, bool Turned);
AnsiString NoSizeMatchLine(const TLabelSize& Size);
