// TGBarcodeLabel: encoding through libzint's vector output, screen and paper drawing, serial
// numbers and registration.
#include "objects/barcode/Gbarcode.h"

#include "objects/barcode/Ggetbar.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "platform/report.h"
#include "surface/Gmqpanel.h"

#include <QFontMetricsF>

#include <zint.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Turns barcode data into shapes with libzint and draws them on the screen or on a report.
// EncodeBarcode checks the data, runs the library and returns either an error text or a shape
// measured in modules. LayoutAt adds the dots per module for a device and fits the bars to the
// box, and DrawShape scales the result into a TBarcodeSink, which Paint and PrintTo each fill with
// their own drawing calls. FirstLabel and NextLabel keep the serial number, which CurrentData puts
// into the data before it is encoded.
int ZintSymbology(TBarcodeSymbology Value)
{
    switch (Value) {
    case bcGS1128:
        return BARCODE_GS1_128;
    case bcCode39:
        return BARCODE_CODE39;
    case bcEAN13:
    case bcEAN8:
        return BARCODE_EANX;
    case bcUPCA:
        return BARCODE_UPCA;
    case bcITF14:
        return BARCODE_ITF14;
    case bcQRCode:
        return BARCODE_QRCODE;
    case bcDataMatrix:
        return BARCODE_DATAMATRIX;
    case bcPDF417:
        return BARCODE_PDF417;
    // Code 128 comes through here, and so does any value without a case of its own.
    default:
        return BARCODE_CODE128;
    }
}

// The library pads short EAN, UPC and ITF-14 data with zeros (and takes 1 to 7 digits as
// EAN-8 under EAN-13): a label would then print a number nobody typed.
std::string LengthError(TBarcodeSymbology Symbology, const std::string& Data)
{
    // The number of digits without the check digit. checkDigit tells whether the user may type
    // that digit as well.
    size_t need = 0;
    bool checkDigit = true;
    const char* name = nullptr;
    switch (Symbology) {
    case bcEAN13:
        need = 12, name = "EAN-13";
        break;
    case bcEAN8:
        need = 7, name = "EAN-8";
        break;
    case bcUPCA:
        need = 11, name = "UPC-A";
        break;
    case bcITF14:
        // ITF-14 is accepted with exactly 13 digits; a fourteenth is refused because the library
        // adds it.
        need = 13, name = "ITF-14", checkDigit = false;
        break;
    default:
        return {};
    }
    // The unsigned char parameter matters: isdigit is undefined for negative values, which bytes
    // above 127 become where char is signed.
    const bool digits = std::all_of(
        Data.begin(), Data.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    // For UPC-A, 11 or 12 digits pass; 10 digits, 13 digits or a letter among them lead to the
    // message below.
    if (digits && (Data.size() == need || (checkDigit && Data.size() == need + 1)))
        return {};
    if (!checkDigit)
        return std::string(name) + " takes " + std::to_string(need)
            + " digits; the check digit is added";
    return std::string(name) + " takes " + std::to_string(need) + " digits, or "
        + std::to_string(need + 1) + " with the check digit";
}

// A symbol from ZBarcode_Create has to be released by ZBarcode_Delete. As the deleter of a
// unique_ptr this happens on every return path of EncodeBarcode.
struct TSymbolDeleter {
    void operator()(zint_symbol* S) const { ZBarcode_Delete(S); }
};

// The drawing primitives of a device, in its pixels.
struct TBarcodeSink {
    std::function<void(const TRect&)> Bar;
    std::function<void(const std::vector<TPoint>&)> Hexagon;
    std::function<void(const TRect&, bool Background)> Circle;
    // Left, baseline, size in pixels, alignment as the library gives it.
    std::function<void(int X, int Baseline, int Size, int Align, const AnsiString&)> Text;
};

// Scales a shape from modules to device pixels, with its top-left corner at X0, Y0. Background
// circles can cover earlier ones, so the order of the lists matters.
void DrawShape(const TBarcodeLayout& L, int X0, int Y0, const TBarcodeSink& Sink)
{
    const double m = L.ModuleDots;
    // Positions are rounded, not widths, so bars that touch in modules touch in pixels as well.
    // With X0 10 and 3 dots per module, a bar at 2 of width 1 covers 16 to 19, and one starting at
    // 3 begins at 19.
    auto px = [&](double X) { return X0 + int(std::lround(X * m)); };
    auto py = [&](double Y) { return Y0 + int(std::lround(Y * m)); };
    for (const auto& b : L.Shape.Bars)
        Sink.Bar(TRect(px(b.X), py(b.Y), px(b.X + b.W), py(b.Y + b.H)));
    for (const auto& h : L.Shape.Hexagons) {
        std::vector<TPoint> pts;
        const double r = h.Diameter / 2;
        for (int i = 0; i < 6; ++i) {
            // The corners lie 60 degrees apart starting at 30, which puts one at the top and one
            // at the bottom.
            const double a = M_PI / 3 * i + M_PI / 6;
            pts.emplace_back(px(h.X + r * std::cos(a)), py(h.Y + r * std::sin(a)));
        }
        Sink.Hexagon(pts);
    }
    for (const auto& c : L.Shape.Circles) {
        const double r = c.Diameter / 2;
        Sink.Circle(TRect(px(c.X - r), py(c.Y - r), px(c.X + r), py(c.Y + r)), c.Background);
    }
    // However small the scale, the text is at least one pixel high.
    for (const auto& s : L.Shape.Strings)
        Sink.Text(px(s.X), py(s.Y), std::max(1, int(std::lround(s.Size * m))), s.Align, s.Text);
}

} // namespace

// The names are indexed by the enum's value, so both must keep the same order. A value outside the
// range gives the first name.
const char* BarcodeSymbologyName(TBarcodeSymbology Value)
{
    static const char* const names[BarcodeSymbologyCount] = { "Code 128", "GS1-128", "Code 39",
        "EAN-13", "EAN-8", "UPC-A", "ITF-14", "QR Code", "Data Matrix", "PDF417" };
    const int i = int(Value);
    return i >= 0 && i < BarcodeSymbologyCount ? names[i] : names[0];
}

// Tells which codes take their height from the encoder instead of from the box. EncodeBarcode,
// LayoutAt and FitBoxToCode all rely on it.
bool IsMatrixSymbology(TBarcodeSymbology Value)
{
    return Value == bcQRCode || Value == bcDataMatrix || Value == bcPDF417;
}

// Height is the wanted bar height in modules; zero leaves it to the library, and matrix codes
// ignore it. The result has either Valid set or a text in Error, so callers test Valid before they
// use the measurements.
TBarcodeShape EncodeBarcode(
    TBarcodeSymbology Symbology, const std::string& Data, bool ShowText, double Height)
{
    TBarcodeShape out;
    if (Data.empty()) {
        out.Error = "No data";
        return out;
    }
    out.Error = LengthError(Symbology, Data);
    if (!out.Error.empty())
        return out;
    std::unique_ptr<zint_symbol, TSymbolDeleter> s(ZBarcode_Create());
    if (!s) {
        out.Error = "Out of memory";
        return out;
    }
    s->symbology = ZintSymbology(Symbology);
    // With its check digit an EAN is checked, and eight digits stay EAN-8.
    if ((Symbology == bcEAN13 && Data.size() == 13) || (Symbology == bcEAN8 && Data.size() == 8))
        s->symbology = BARCODE_EANX_CHK;
    // The quiet zones become part of the symbol's width, so the box sizes worked out from it leave
    // room for them.
    s->output_options |= BARCODE_QUIET_ZONES;
    s->show_hrt = ShowText ? 1 : 0;
    // A warning (a bad GS1 check digit, say) would print a code the receiver rejects.
    s->warn_level = WARN_FAIL_ALL;
    // One vector unit per module.
    s->scale = 0.5f;
    if (Height > 0 && !IsMatrixSymbology(Symbology))
        s->height = float(Height);
    // The length is capped at 1,048,576 bytes before the conversion, so that it fits in an int.
    int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(Data.data()),
        int(std::min<size_t>(Data.size(), 1u << 20)));
    // The vector image is made only from a successful encoding. Its result replaces rc, so the
    // single test below covers failures of both calls.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s.get(), 0);
    if (rc >= ZINT_ERROR || !s->vector) {
        out.Error = s->errtxt[0] ? s->errtxt : "The data cannot be encoded";
        return out;
    }
    const zint_vector& v = *s->vector;
    out.Valid = true;
    out.Width = v.width;
    out.Height = v.height;
    // The bar height is read back after encoding, as the library may have chosen it. LayoutAt and
    // FitBoxToCode subtract it from the total height to find the room the text takes.
    out.BarHeight = s->height;
    // The library's linked lists are copied out, because the symbol and its vector are freed when
    // this function returns.
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
        out.Bars.push_back({ r->x, r->y, r->width, r->height });
    for (const zint_vector_hexagon* h = v.hexagons; h; h = h->next)
        out.Hexagons.push_back({ h->x, h->y, h->diameter });
    for (const zint_vector_circle* c = v.circles; c; c = c->next)
        out.Circles.push_back({ c->x, c->y, c->diameter, c->colour != 0 });
    for (const zint_vector_string* t = v.strings; t; t = t->next)
        out.Strings.push_back({ t->x, t->y, t->fsize, t->halign,
            std::string(reinterpret_cast<const char*>(t->text), size_t(std::max(0, t->length))) });
    return out;
}

namespace {
constexpr double MinBarModules = 15;
} // namespace

TGBarcodeLabel::TGBarcodeLabel(TComponent* AOwner)
    : TGGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 150, 60);
    DataChanged();
}

TGBarcodeLabel::~TGBarcodeLabel() = default;

// Encodes only to learn the error, which becomes the hint; an empty hint means the data fits the
// symbology. The shape is thrown away, since LayoutAt encodes again for the size it needs. Call
// this after a change to the data or the symbology.
void TGBarcodeLabel::DataChanged()
{
    FError = EncodeBarcode(FSymbology, CurrentData(), FShowText).Error;
    SetHint(FError);
    Invalidate();
}

void TGBarcodeLabel::SetSymbology(TBarcodeSymbology Value)
{
    if (Value == FSymbology)
        return;
    FSymbology = Value;
    DataChanged();
}

void TGBarcodeLabel::SetData(const AnsiString& Value)
{
    if (Value == FData)
        return;
    FData = Value;
    DataChanged();
}

// Only a repaint follows here: the data is unchanged, and LayoutAt reads the new setting when it
// next encodes.
void TGBarcodeLabel::SetShowText(bool Value)
{
    if (Value == FShowText)
        return;
    FShowText = Value;
    Invalidate();
}

void TGBarcodeLabel::SetBarColor(TColor Value)
{
    if (Value == FBarColor)
        return;
    FBarColor = Value;
    Invalidate();
}

void TGBarcodeLabel::SetBackColor(TColor Value)
{
    if (Value == FBackColor)
        return;
    FBackColor = Value;
    Invalidate();
}

void TGBarcodeLabel::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Invalidate();
}

// The unit is a thousandth of an inch, so 10 means 0.01 inch. The value is clamped before the
// comparison, so setting 1 when 2 is stored changes nothing.
void TGBarcodeLabel::SetModuleWidth(int32_t Value)
{
    // Thinner than a 600-dpi dot or wider than half an inch is no barcode a scanner reads.
    Value = std::clamp<int32_t>(Value, 2, 500);
    if (Value == FModuleWidth)
        return;
    FModuleWidth = Value;
    Invalidate();
}

void TGBarcodeLabel::SetSerial(bool Value)
{
    if (Value == FSerial)
        return;
    FSerial = Value;
    DataChanged();
}

// A new starting number also restarts the count, so the label shows that number at once.
void TGBarcodeLabel::SetStartingnumber(int32_t Value)
{
    if (Value == FStartingnumber)
        return;
    FStartingnumber = Value;
    FirstLabel();
}

void TGBarcodeLabel::SetRepeatEach(int32_t Value)
{
    if (Value == FRepeatEach)
        return;
    FRepeatEach = Value;
    Invalidate();
}

// Replaces each {N} with the number: "A{N}-{N}" with 7 gives "A7-7". Data without the mark comes
// back unchanged, and so does all data when Serial is off.
AnsiString BarcodeData(const AnsiString& Data, bool Serial, int32_t Number)
{
    if (!Serial)
        return Data;
    static const std::string mark = "{N}";
    const std::string number = std::to_string(Number);
    AnsiString out;
    size_t from = 0;
    // The search goes on behind the mark just replaced and reads only Data, so inserted digits are
    // never searched. The text after the last mark is added at the end.
    for (size_t at; (at = Data.find(mark, from)) != std::string::npos; from = at + mark.size())
        out += Data.substr(from, at - from) + number;
    return out + Data.substr(from);
}

AnsiString TGBarcodeLabel::CurrentData() const
{
    return BarcodeData(FData, FSerial, CurrentNumber);
}

TBarcodeLayout TGBarcodeLabel::LayoutAt(double Dpi, int BoxHeight) const
{
    TBarcodeLayout out;
    // A module is a whole number of dots, so all modules are equally wide. A width of 10 gives 6
    // dots at 600 dpi; at 96 dpi 0.96 is rounded to 1, which is also the minimum.
    out.ModuleDots = std::max(1, int(std::lround(FModuleWidth / 1000.0 * Dpi)));
    const AnsiString data = CurrentData();
    out.Shape = EncodeBarcode(FSymbology, data, FShowText);
    if (!out.Shape.Valid || IsMatrixSymbology(FSymbology))
        return out;
    // A 1D symbol's bars take the box's height left over by the text (and guard bars) beneath.
    const double text = out.Shape.Height - out.Shape.BarHeight;
    // The box height in modules, less the text: a box of 120 dots at 2 dots per module is 60
    // modules, and with 10 for the text the bars get 50.
    const double height = double(BoxHeight) / out.ModuleDots - text;
    // With less than 4 modules left, or when the second encoding fails, the symbol keeps the
    // library's own height from the first encoding.
    if (height >= 4) {
        TBarcodeShape fitted = EncodeBarcode(FSymbology, data, FShowText, height);
        if (fitted.Valid)
            out.Shape = std::move(fitted);
    }
    return out;
}

// The data is checked once more when loading is complete, so the hint belongs to the final
// combination of properties.
void TGBarcodeLabel::Loaded()
{
    TGGraphicControl::Loaded();
    DataChanged();
}

void TGBarcodeLabel::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    AddMenuItem("-", nullptr);
    AddMenuItem("Barcode Settings", [this] { BarcodeSettings(); });
}

// The dialog works on a copy of the properties, and a cancel returns before any of them is set.
void TGBarcodeLabel::BarcodeSettings()
{
    TBarcodeSettings s;
    s.Symbology = FSymbology;
    s.Data = FData;
    s.ShowText = FShowText;
    s.BarColor = FBarColor;
    s.BackColor = FBackColor;
    s.Transparent = FTransparent;
    s.ModuleWidth = FModuleWidth;
    s.Serial = FSerial;
    s.Startingnumber = FStartingnumber;
    s.RepeatEach = FRepeatEach;
    if (!EditBarcodeSettings(s))
        return;
    SetSymbology(s.Symbology);
    SetData(s.Data);
    SetShowText(s.ShowText);
    SetBarColor(s.BarColor);
    SetBackColor(s.BackColor);
    SetTransparent(s.Transparent);
    SetModuleWidth(s.ModuleWidth);
    SetSerial(s.Serial);
    SetStartingnumber(s.Startingnumber);
    SetRepeatEach(s.RepeatEach);
    // SetStartingnumber returns early for an equal number, so the count is restarted here in any
    // case.
    FirstLabel();
    // FirstLabel encodes only for serial labels; this call brings the hint up to date for the
    // others.
    DataChanged();
    // The box is fitted after all the setters, because the symbology, data, text and module width
    // all affect its size. The notification comes last and so reports the final box.
    FitBoxToCode();
    NotifyLabelChanged();
}

void TGBarcodeLabel::FitBoxToCode()
{
    // A code is cut at its box, so a box drawn smaller than the code (or a code made larger in
    // the dialog) would show and print part of it: the box grows to hold it all.
    const TBarcodeLayout l = LayoutAt(double(Screen->PixelsPerInch()) * Zoom, Height());
    if (!l.Shape.Valid)
        return;
    // Rounded up, so that part of a pixel does not cut the last module.
    const int width = int(std::ceil(l.Shape.Width * l.ModuleDots));
    // A 1D code's bars take what the text leaves of the box: keep them at least 15 modules tall.
    const double modules = IsMatrixSymbology(FSymbology)
        ? l.Shape.Height
        : l.Shape.Height - l.Shape.BarHeight + MinBarModules;
    // For a 1D code with 10 modules of text, 10 + 15 gives 25 modules, or 50 pixels at 2 dots
    // each.
    const int height = int(std::ceil(modules * l.ModuleDots));
    // The box only grows: each side keeps the larger of its present and its needed size, and the
    // top-left corner stays put.
    if (width > Width() || height > Height())
        SetBounds(Left(), Top(), std::max(Width(), width), std::max(Height(), height));
}

// Goes back to the starting number and begins its repeats anew. Without Serial the number does not
// appear in the data, so nothing has to be encoded.
void TGBarcodeLabel::FirstLabel()
{
    CurrentNumber = FStartingnumber;
    RepeatCount = 0;
    if (FSerial)
        DataChanged();
}

// Moves on by one label and raises the number after every RepeatEach calls. Starting at 5 with
// RepeatEach 2, successive calls leave the number at 5, 6, 6 and 7.
void TGBarcodeLabel::NextLabel()
{
    RepeatCount = WrapAdd(RepeatCount, 1);
    if (RepeatCount != FRepeatEach)
        return;
    // One more than the largest number is the smallest, as in 32-bit arithmetic.
    CurrentNumber = WrapAdd(CurrentNumber, 1);
    RepeatCount = 0;
    if (FSerial) {
        DataChanged();
        Repaint();
    }
}

void TGBarcodeLabel::Paint()
{
    TCanvas& c = *Canvas();
    const int w = Width(), h = Height();
    // The screen layout follows the zoom, so modules are whole pixels at the present
    // magnification.
    const TBarcodeLayout layout = LayoutAt(double(Screen->PixelsPerInch()) * Zoom, h);
    if (!layout.Shape.Valid) {
        // Data a file brought in that the symbology cannot hold: the message is the hint.
        c.Brush()->SetStyle(bsClear);
        c.Pen()->SetColor(clRed);
        c.Pen()->SetWidth(1);
        c.Pen()->SetStyle(psSolid);
        c.Rectangle(0, 0, w, h);
        c.MoveTo(0, 0);
        c.LineTo(w, h);
        c.MoveTo(w - 1, 0);
        c.LineTo(-1, h);
    } else {
        if (!FTransparent) {
            c.Brush()->SetStyle(bsSolid);
            c.Brush()->SetColor(FBackColor);
            c.FillRect(TRect(0, 0, w, h));
        }
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(FBarColor);
        // No outline is drawn, as a pen would widen the hexagons and circles beyond their measured
        // size.
        c.Pen()->SetStyle(psClear);
        TBarcodeSink sink;
        sink.Bar = [&](const TRect& R) { c.FillRect(R); };
        sink.Hexagon = [&](const std::vector<TPoint>& P) { c.Polygon(P); };
        sink.Circle = [&](const TRect& R, bool Background) {
            c.Brush()->SetColor(Background ? FBackColor : FBarColor);
            c.Ellipse(R);
            // The bar colour is put back after each circle, because the other shapes share this
            // brush.
            c.Brush()->SetColor(FBarColor);
        };
        sink.Text = [&](int X, int Baseline, int Size, int Align, const AnsiString& T) {
            c.Font()->SetName("Arial");
            // By the Windows font convention a negative height gives the character height without
            // the internal leading.
            c.Font()->SetHeight(-Size);
            c.Font()->SetColor(FBarColor);
            c.SetBkMode(TBkMode::Transparent);
            const int tw = c.TextWidth(T);
            // Alignment 1 starts the text at X, 2 ends it there and any other value centres it:
            // with X 100 and a width of 40, the left edge is 100, 60 or 80.
            const int left = Align == 1 ? X : Align == 2 ? X - tw : X - tw / 2;
            // TextOut takes the top of the text, so the ascent is subtracted from the baseline.
            c.TextOut(left, Baseline - c.GetTextMetrics().tmAscent, T);
        };
        DrawShape(layout, 0, 0, sink);
    }
    TGGraphicControl::Paint();
    BoundsChanged();
}

void TGBarcodeLabel::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    if (!Report)
        return;
    const Extended p = Screen->PixelsPerInch();
    // Screen pixels become inches on the page: Left 48 at 96 pixels per inch with an origin of 1
    // gives 1.5.
    const double x1 = double(XOrigin + Left() / p), y1 = double(YOrigin + Top() / p);
    const double x2 = double(XOrigin + (Left() + Width()) / p);
    const double y2 = double(YOrigin + (Top() + Height()) / p);
    const TRect box = Report->CreateRect(x1, y1, x2, y2);
    // The code is laid out anew at the report's resolution, with the box height in its dots, so
    // the modules are whole printer dots and not scaled screen pixels.
    const TBarcodeLayout layout = LayoutAt(Report->XDPI(), box.Bottom - box.Top);
    // Data that cannot be encoded prints nothing; the red crossed box is drawn by Paint only.
    if (!layout.Shape.Valid)
        return;
    Report->SetPen(FBarColor, psClear, 1, pmCopy);
    if (!FTransparent) {
        Report->SetBrush(FBackColor, bsSolid, static_cast<const TBitmap*>(nullptr));
        Report->FillRect(box);
    }
    // Kept as a function because the circles change the brush and have to restore it afterwards.
    auto barBrush
        = [&] { Report->SetBrush(FBarColor, bsSolid, static_cast<const TBitmap*>(nullptr)); };
    barBrush();
    // A symbol larger than its box is cut at the box, never drawn over the next label.
    Report->CreateRectRgn(x1, y1, x2, y2);
    Report->SelectRgn();
    TBarcodeSink sink;
    sink.Bar = [&](const TRect& R) {
        // Each bar is cut to the box by its coordinates, and one that lies wholly outside is left
        // out.
        const TRect r(std::max(R.Left, box.Left), std::max(R.Top, box.Top),
            std::min(R.Right, box.Right), std::min(R.Bottom, box.Bottom));
        if (r.Left < r.Right && r.Top < r.Bottom)
            Report->FillRect(r);
    };
    sink.Hexagon = [&](const std::vector<TPoint>& P) { Report->Polygon(P); };
    sink.Circle = [&](const TRect& R, bool Background) {
        Report->SetBrush(
            Background ? FBackColor : FBarColor, bsSolid, static_cast<const TBitmap*>(nullptr));
        // Ellipse takes inches, unlike FillRect and Polygon, which get the device dots as they
        // are.
        Report->Ellipse(Report->XD2I(R.Left), Report->YD2I(R.Top), Report->XD2I(R.Right),
            Report->YD2I(R.Bottom));
        barBrush();
    };
    sink.Text = [&](int X, int Baseline, int Size, int Align, const AnsiString& T) {
        const double dpi = Report->YDPI();
        // Dots become points: 50 dots at 300 dpi are 50 / 300 * 72 = 12 points.
        Report->SetFont("Arial", Size / dpi * 72);
        Report->SetFontColor(FBarColor);
        const double tw = Report->TextWidth(T);
        const double x = Report->XD2I(X);
        // The same alignment rule as in Paint, but in inches.
        const double left = Align == 1 ? x : Align == 2 ? x - tw : x - tw / 2;
        // TextRect places the cell's top; the report puts the baseline one ascent below it.
        const double ascent = QFontMetricsF(ReportQFont(Report->Font(), Report->YDPI())).ascent();
        const double top = Report->YD2I(Baseline) - ascent / dpi;
        Report->TextRect(box, left, top, T);
    };
    DrawShape(layout, box.Left, box.Top, sink);
    // The clip is lifted before its region is deleted, so what is printed next is not cut at this
    // box.
    Report->RemoveClip();
    Report->DeleteRgn();
}

// The table is built at the first call and shared from then on. The range given for ModuleWidth
// matches the clamp in SetModuleWidth, so change both together.
const TPropertyTable& TGBarcodeLabel::Properties()
{
    using T = TGBarcodeLabel;
    static const TPropertyTable table
        = TPropertyBuilder<T, TControl>(ControlProperties())
              .Enum("Symbology",
                  { "bcCode128", "bcGS1128", "bcCode39", "bcEAN13", "bcEAN8", "bcUPCA", "bcITF14",
                      "bcQRCode", "bcDataMatrix", "bcPDF417" },
                  &T::Symbology, &T::SetSymbology, bcCode128)
              .String("Data", &T::Data, &T::SetData)
              .Boolean("ShowText", &T::ShowText, &T::SetShowText, true)
              .Color("BarColor", &T::BarColor, &T::SetBarColor, clBlack)
              .Color("BackColor", &T::BackColor, &T::SetBackColor, clWhite)
              .Boolean("Transparent", &T::Transparent, &T::SetTransparent, false)
              .Integer("ModuleWidth", &T::ModuleWidth, &T::SetModuleWidth, 10)
              .Range(2, 500)
              .Boolean("Serial", &T::Serial, &T::SetSerial, false)
              .Integer("Startingnumber", &T::Startingnumber, &T::SetStartingnumber)
              .Integer("RepeatEach", &T::RepeatEach, &T::SetRepeatEach)
              .Table();
    return table;
}

void RegisterBarcodeLabel()
{
    TClassRegistry::Instance().RegisterClass<TGBarcodeLabel>(
        "TGBarcodeLabel", TGBarcodeLabel::Properties());
    TObjectKind kind;
    kind.Create = [](TGMarquetelPanel&, TComponent* Owner) -> TGGraphicControl* {
        auto* label = new TGBarcodeLabel(Owner);
        // A label placed with the tool is not read from a file, so Loaded is called here to finish
        // its set-up.
        label->Loaded();
        return label;
    };
    // The settings dialog opens as soon as the label is placed. Cancelling it keeps the label with
    // its default properties.
    kind.AfterPlaced = [](TGGraphicControl* Object) {
        if (auto* label = dynamic_cast<TGBarcodeLabel*>(Object))
            label->BarcodeSettings();
    };
    TGMarquetelPanel::RegisterObjectKind(psBarcode, std::move(kind));
}
