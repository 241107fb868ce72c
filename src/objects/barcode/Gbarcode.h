// TGBarcodeLabel: a 1D or 2D barcode, fixed or with a serial number, drawn as vector shapes.
#pragma once

#include "surface/GGraphc.h"

#include "platform/graphics.h"
#include "platform/registry.h"

#include <cstdint>
#include <string>
#include <vector>

enum TBarcodeSymbology : int32_t {
    bcCode128 = 0,
    bcGS1128 = 1,
    bcCode39 = 2,
    bcEAN13 = 3,
    bcEAN8 = 4,
    bcUPCA = 5,
    bcITF14 = 6,
    bcQRCode = 7,
    bcDataMatrix = 8,
    bcPDF417 = 9,
};
constexpr int BarcodeSymbologyCount = 10;

// The name the dialog lists, e.g. "Code 128".
const char* BarcodeSymbologyName(TBarcodeSymbology Value);
bool IsMatrixSymbology(TBarcodeSymbology Value);

// An encoded symbol in module units (one unit = one narrowest bar), quiet zones included,
// origin at its top-left corner.
struct TBarcodeShape {
    struct TBar {
        double X, Y, W, H;
    };
    struct THexagon {
        double X, Y, Diameter;
    };
    struct TCircle {
        double X, Y, Diameter;
        bool Background;
    };
    struct TString {
        double X, Y, Size; // Y: the baseline
        int Align; // 0 centre, 1 left, 2 right
        std::string Text;
    };
    bool Valid = false;
    // The library's message when the data cannot be encoded.
    std::string Error;
    double Width = 0, Height = 0;
    // The height of the main bars (a 1D code's guard bars reach below it).
    double BarHeight = 0;
    std::vector<TBar> Bars;
    std::vector<THexagon> Hexagons;
    std::vector<TCircle> Circles;
    std::vector<TString> Strings;
};

// Encodes Data; a 1D symbol is made Height modules tall overall (text included) when Height
// is positive, else the library's default.
TBarcodeShape EncodeBarcode(
    TBarcodeSymbology Symbology, const std::string& Data, bool ShowText, double Height = 0);

// Data with every "{N}" replaced by Number when Serial, else Data.
AnsiString BarcodeData(const AnsiString& Data, bool Serial, int32_t Number);

// The barcode's drawing at a device: the module size in whole dots and the symbol laid out
// from the box's top-left corner.
struct TBarcodeLayout {
    int ModuleDots = 1;
    TBarcodeShape Shape;
};

// Draws Data in the symbology; with Serial, "{N}" in Data stands for the current number,
// which FirstLabel and NextLabel run as the counter label does.
class TGBarcodeLabel : public TGGraphicControl {
public:
    explicit TGBarcodeLabel(TComponent* AOwner);
    ~TGBarcodeLabel() override;

    // Published properties, in declaration order.
    TBarcodeSymbology Symbology() const { return FSymbology; }
    void SetSymbology(TBarcodeSymbology Value);
    const AnsiString& Data() const { return FData; }
    void SetData(const AnsiString& Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    TColor BarColor() const { return FBarColor; }
    void SetBarColor(TColor Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // The narrowest bar in thousandths of an inch.
    int32_t ModuleWidth() const { return FModuleWidth; }
    void SetModuleWidth(int32_t Value);
    bool Serial() const { return FSerial; }
    void SetSerial(bool Value);
    int32_t Startingnumber() const { return FStartingnumber; }
    // A new starting number restarts the sequence at once.
    void SetStartingnumber(int32_t Value);
    int32_t RepeatEach() const { return FRepeatEach; }
    // Does not restart the sequence; 0 or less never advances it.
    void SetRepeatEach(int32_t Value);

    // Data with "{N}" replaced by CurrentNumber when Serial.
    AnsiString CurrentData() const;
    // The message of the library when CurrentData cannot be encoded, else empty.
    const std::string& DataError() const { return FError; }

    // The symbol as drawn at Dpi dots per inch into a box BoxHeight dots tall.
    TBarcodeLayout LayoutAt(double Dpi, int BoxHeight) const;

    void Loaded() override;
    void NextLabel() override;
    void FirstLabel() override;
    // Bars on whole device dots; nothing for data the symbology cannot hold.
    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;
    // The barcode dialog; on OK its values are taken.
    void BarcodeSettings();
    // Grows the box, never shrinks it, until the whole code fits at the screen's resolution.
    void FitBoxToCode();

    static const TPropertyTable& Properties();

    int32_t CurrentNumber = 1;
    int32_t RepeatCount = 0;

protected:
    void BuildObjectMenu() override;
    void Paint() override;

private:
    void DataChanged();

    TBarcodeSymbology FSymbology = bcCode128;
    AnsiString FData = "12345678";
    bool FShowText = true;
    TColor FBarColor = clBlack;
    TColor FBackColor = clWhite;
    bool FTransparent = false;
    int32_t FModuleWidth = 10;
    bool FSerial = false;
    int32_t FStartingnumber = 1;
    int32_t FRepeatEach = 1;
    std::string FError;
};

// Enters "TGBarcodeLabel" in the class registry and the barcode tool (psBarcode) in the
// design panel. Safe to call more than once; start-up calls it.
void RegisterBarcodeLabel();
