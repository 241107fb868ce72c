// The barcode dialog of a barcode label.
#pragma once

#include "objects/barcode/Gbarcode.h"

#include "platform/types.h"

#include <cstdint>

// Help context of the dialog's "Help" button.
constexpr int GetBarcodeHelpContext = 40020;

// What the barcode dialog edits.
struct TBarcodeSettings {
    TBarcodeSymbology Symbology = bcCode128;
    AnsiString Data;
    bool ShowText = true;
    TColor BarColor = clBlack;
    TColor BackColor = clWhite;
    bool Transparent = false;
    int32_t ModuleWidth = 10;
    bool Serial = false;
    int32_t Startingnumber = 1;
    int32_t RepeatEach = 1;
};

// Shows TGetBarcode (through Application's modal seam) preset with Settings; its OK button is
// enabled only while the data (at the starting number) is valid for the symbology. On OK
// Settings takes the dialog's values and the result is true; Cancel leaves Settings alone.
bool EditBarcodeSettings(TBarcodeSettings& Settings);
