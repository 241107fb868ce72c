// TBaseReport: state checks, tools, conversions and the run cycle shared by all back ends.
#include "platform/report.h"

#include "platform/ansi.h"
#include "platform/fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The result tells the font setters whether anything really changed, so that setting the same
// value again does not cause the font to be sent again.
template <typename T> bool Change(T& Field, const T& Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

// Saturates instead of overflowing for coordinates far off the page.
int RoundToInt(long double v)
{
    constexpr long double limit = 1e9L;
    // Written as a negated comparison so that NaN, for which every comparison is false, lands here
    // and becomes -1000000000. The limit also leaves room within int for the margin subtracted by
    // XI2D and YI2D.
    if (!(v > -limit))
        return -static_cast<int>(limit);
    if (!(v < limit))
        return static_cast<int>(limit);
    return static_cast<int>(Round(v));
}

} // namespace

// Gives the upright size; codes other than A4 and A5 get 8.5 by 11 inches.
void PaperSizeInches(int PaperCode, double& Width, double& Height)
{
    switch (PaperCode) {
    case dmPaperA4:
        Width = 210 / 25.4;
        Height = 297 / 25.4;
        break;
    case dmPaperA5:
        Width = 148 / 25.4;
        Height = 210 / 25.4;
        break;
    default:
        Width = 8.5;
        Height = 11;
        break;
    }
}

TDeviceMetrics PaperMetrics(const TDeviceMetrics& Device, int PaperCode, TOrientation Orientation)
{
    double w = 0, h = 0;
    PaperSizeInches(PaperCode, w, h);
    // Swapped while still in inches, because the two resolutions may differ.
    if (Orientation == poLandScape)
        std::swap(w, h);
    // Starts from the device's values so that resolution and margins carry over and only the page
    // size is replaced. A4 upright at 600 DPI becomes 4961 by 7016 pixels.
    TDeviceMetrics m = Device;
    m.PageWidth = RoundToInt(static_cast<long double>(w) * m.XDPI);
    m.PageHeight = RoundToInt(static_cast<long double>(h) * m.YDPI);
    return m;
}

// Sized in pixels of YDPI, so the result does not depend on the screen: 10 points at 600 DPI give
// 83 pixels. The lower clamp matters because QFont does not accept a pixel size of zero.
QFont ReportQFont(const TReportFont& Font, int YDPI)
{
    QFont f(AnsiToQString(Font.Name));
    // A GDI character height of -MulDiv(points, dpi, 72) pixels.
    f.setPixelSize(
        std::clamp(RoundToInt(static_cast<long double>(Font.Size) * YDPI / 72), 1, 32767));
    f.setBold(Font.Bold);
    f.setItalic(Font.Italic);
    f.setUnderline(Font.Underline);
    f.setStrikeOut(Font.StrikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    // A symbol font draws its own glyph or its .notdef box, never a substitute's letter.
    if (IsSymbolFontName(Font.Name))
        f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

TBaseReport::TBaseReport() = default;
TBaseReport::~TBaseReport() = default;

void TBaseReport::Execute()
{
    // Also stops an event handler from starting the same report again from within its own run.
    if (FPrinting)
        throw EReportError("Report is already printing");
    FAborted = false;
    FCurrentPage = 0;
    FRegionCount = 0;
    FFontRealized = false;
    // Set before DoBeginDoc and OnBeforePrint, so drawing calls made from there pass CanDraw.
    FPrinting = true;
    try {
        DoBeginDoc();
        if (OnBeforePrint)
            OnBeforePrint(*this);
        FCurrentPage = 1;
        // Comes after OnBeforePrint so that a font or line height method chosen in that handler
        // counts from the first page.
        UpdateLineHeight();
        UpdateStatus();
        if (OnPrint)
            OnPrint(*this);
    } catch (...) {
        // Both flags are settled before the back end is told, so the report can be run again even
        // if DoAbortDoc throws.
        FAborted = true;
        FPrinting = false;
        DoAbortDoc();
        throw;
    }
    // Abort does not throw, so an aborted run arrives here normally and FAborted decides how the
    // document ends.
    FPrinting = false;
    if (FAborted)
        DoAbortDoc();
    else
        DoEndDoc();
}

// Only sets a mark. The handler keeps running, its drawing calls do nothing, and Execute calls
// DoAbortDoc once it returns. Outside a run the call is ignored.
void TBaseReport::Abort()
{
    if (!FPrinting || FAborted)
        return;
    FAborted = true;
}

void TBaseReport::NewPage()
{
    if (!CanDraw("NewPage"))
        return;
    // The counters are updated before DoNewPage, so they describe the new page while the back end
    // works. Regions do not carry over: SelectRgn needs one created on this page. The font is sent
    // again with the next text.
    ++FCurrentPage;
    FRegionCount = 0;
    FFontRealized = false;
    DoNewPage();
    UpdateStatus();
}

// Puts the state at the start of page 1 without events or document calls, so that drawing calls
// are accepted. EndReplay must follow, or Execute would report that the report is already
// printing.
void TBaseReport::BeginReplay()
{
    FPrinting = true;
    FAborted = false;
    FCurrentPage = 1;
    FRegionCount = 0;
    FFontRealized = false;
}

void TBaseReport::EndReplay() { FPrinting = false; }

// Replaces %p by the page number and %0 to %9 by that line of StatusText. On page 3 with a first
// line of "Draft", "Page %p %0" gives "Page 3 Draft". A line number beyond StatusText adds
// nothing; a % before another character or at the end is copied.
AnsiString TBaseReport::StatusString() const
{
    AnsiString out;
    for (size_t i = 0; i < StatusFormat.size(); ++i) {
        char c = StatusFormat[i];
        if (c == '%' && i + 1 < StatusFormat.size()) {
            char n = StatusFormat[i + 1];
            if (n == 'p') {
                out += std::to_string(FCurrentPage);
                // Steps over the code character, as the loop itself only passes the %.
                ++i;
                continue;
            }
            if (n >= '0' && n <= '9') {
                size_t line = static_cast<size_t>(n - '0');
                if (line < StatusText.size())
                    out += StatusText[line];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void TBaseReport::UpdateStatus()
{
    if (StatusLabel)
        StatusLabel(StatusString());
}

void TBaseReport::SetPaper(int PaperCode)
{
    if (FPrinting)
        throw EReportError("Cannot change the paper while printing");
    if (PaperCode == FPaper)
        return;
    // Stored before the notification, so DoPaperChanged sees the new value. Setting the current
    // paper again does not notify.
    FPaper = PaperCode;
    DoPaperChanged();
}

void TBaseReport::SetOrientation(TOrientation Value)
{
    if (FPrinting)
        throw EReportError("Cannot change the orientation while printing");
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    DoPaperChanged();
}

void TBaseReport::SetMetrics(const TDeviceMetrics& Metrics)
{
    // Both resolutions are used as divisors in the conversions back to inches and in the text
    // measurements.
    if (Metrics.XDPI <= 0 || Metrics.YDPI <= 0)
        throw EReportError("Invalid device resolution");
    FMetrics = Metrics;
}

// Turns inches from the paper's edge into pixels from the printable origin: 1 inch at 600 DPI with
// a LeftWaste of 100 gives 500. Positions inside the margin come out negative.
int TBaseReport::XI2D(double X) const
{
    return RoundToInt(static_cast<long double>(X) * FMetrics.XDPI) - FMetrics.LeftWaste;
}

int TBaseReport::YI2D(double Y) const
{
    return RoundToInt(static_cast<long double>(Y) * FMetrics.YDPI) - FMetrics.TopWaste;
}

// The reverse of XI2D apart from rounding: (500 + 100) / 600 gives 1 inch.
double TBaseReport::XD2I(int X) const
{
    return static_cast<double>(static_cast<long double>(X + FMetrics.LeftWaste) / FMetrics.XDPI);
}

double TBaseReport::YD2I(int Y) const
{
    return static_cast<double>(static_cast<long double>(Y + FMetrics.TopWaste) / FMetrics.YDPI);
}

// Each corner is converted on its own, so rectangles that share an edge in inches share it in
// pixels too, without gaps from rounding a width.
TRect TBaseReport::CreateRect(double X1, double Y1, double X2, double Y2) const
{
    return TRect(XI2D(X1), YI2D(Y1), XI2D(X2), YI2D(Y2));
}

// Zero or more means pixels, with 0 drawn as 1. A negative width of -2 at 600 DPI gives 12 pixels.
// It is widened to 64 bits before the sign is turned, since the lowest int has no positive
// counterpart.
int TBaseReport::PenWidthPixels(int Width) const
{
    if (Width >= 0)
        return std::max(1, Width);
    // Hundredths of an inch; the horizontal resolution decides, as for a GDI pen.
    long double px = static_cast<long double>(-static_cast<int64_t>(Width)) * FMetrics.XDPI / 100;
    return std::max(1, RoundToInt(px));
}

// The pen is remembered in any state, but passed to the back end only during a run that has not
// been aborted.
void TBaseReport::SetPen(TColor Color, TPenStyle Style, int Width, TPenMode Mode)
{
    FPen = TReportPen { Color, Style, Width, Mode };
    if (FPrinting && !FAborted)
        DoSetPen(FPen);
}

void TBaseReport::SetBrush(TColor Color, TBrushStyle Style, const TBitmap* Bitmap)
{
    // A null bitmap becomes a null image, which also clears the one kept from an earlier brush.
    SetBrush(Color, Style, Bitmap ? Bitmap->Image() : QImage());
}

void TBaseReport::SetBrush(TColor Color, TBrushStyle Style, const QImage& Bitmap)
{
    FBrush.Color = Color;
    FBrush.Style = Style;
    FBrush.Bitmap = Bitmap;
    if (FPrinting && !FAborted)
        DoSetBrush(FBrush);
}

// Font setters only mark the font as changed. It is sent when text is next drawn, so several
// changes in a row cost a single DoSetFont.
void TBaseReport::SetFont(const AnsiString& Name, double Size)
{
    if (FFont.Name == Name && FFont.Size == Size)
        return;
    FFont.Name = Name;
    FFont.Size = Size;
    FFontRealized = false;
}

void TBaseReport::SetBold(bool Value)
{
    if (Change(FFont.Bold, Value))
        FFontRealized = false;
}

void TBaseReport::SetItalic(bool Value)
{
    if (Change(FFont.Italic, Value))
        FFontRealized = false;
}

void TBaseReport::SetUnderline(bool Value)
{
    if (Change(FFont.Underline, Value))
        FFontRealized = false;
}

void TBaseReport::SetStrikeOut(bool Value)
{
    if (Change(FFont.StrikeOut, Value))
        FFontRealized = false;
}

void TBaseReport::SetFontColor(TColor Value)
{
    if (Change(FFont.Color, Value))
        FFontRealized = false;
}

// Angles are compared as given, so 0 and 360 count as a change.
void TBaseReport::SetFontRotation(int Degrees)
{
    if (Change(FFont.Rotation, Degrees))
        FFontRealized = false;
}

void TBaseReport::RealizeFont()
{
    if (FFontRealized)
        return;
    FFontRealized = true;
    DoSetFont(FFont);
}

void TBaseReport::UpdateLineHeight()
{
    switch (LineHeightMethod) {
    case lhmFont: {
        QFontMetricsF fm(ReportQFont(FFont, FMetrics.YDPI));
        // Pixels of the vertical resolution divided by it, which gives inches.
        FLineHeight = fm.lineSpacing() / FMetrics.YDPI;
        break;
    }
    case lhmLinesPerInch:
        // Zero or a negative number leaves the previous line height in place; 6 lines per inch
        // give about 0.167 inch.
        if (LinesPerInch > 0)
            FLineHeight = 1 / LinesPerInch;
        break;
    case lhmUser:
        FLineHeight = UserLineHeight;
        break;
    }
}

double TBaseReport::TextWidth(const AnsiString& Text) const
{
    // The font is laid out in square pixels of the vertical resolution.
    QFont font = ReportQFont(FFont, FMetrics.YDPI);
    // Divided by YDPI although it is a width, because the font was sized with YDPI: 300 pixels at
    // 600 DPI are half an inch.
    return FontTextWidth(font, Text, IsSymbolFontName(FFont.Name)) / FMetrics.YDPI;
}

// Tells two cases apart: drawing outside a run is an error and throws, while drawing after Abort
// returns false, so that the handler can finish quietly.
bool TBaseReport::CanDraw(const char* Operation) const
{
    if (!FPrinting)
        throw EReportError(Format("%s: the report is not printing", AnsiString(Operation)));
    return !FAborted;
}

void TBaseReport::MoveTo(double X, double Y)
{
    if (CanDraw("MoveTo"))
        DoMoveTo(X, Y);
}

void TBaseReport::LineTo(double X, double Y)
{
    if (CanDraw("LineTo"))
        DoLineTo(X, Y);
}

void TBaseReport::Rectangle(double X1, double Y1, double X2, double Y2)
{
    if (CanDraw("Rectangle"))
        DoRectangle(X1, Y1, X2, Y2);
}

void TBaseReport::Ellipse(double X1, double Y1, double X2, double Y2)
{
    if (CanDraw("Ellipse"))
        DoEllipse(X1, Y1, X2, Y2);
}

void TBaseReport::RoundRect(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    if (CanDraw("RoundRect"))
        DoRoundRect(X1, Y1, X2, Y2, X3, Y3);
}

void TBaseReport::Polygon(const std::vector<TPoint>& Points)
{
    // CanDraw is asked first, so a call outside a run throws even when the list is too short to
    // draw.
    if (CanDraw("Polygon") && Points.size() >= 2)
        DoPolygon(Points);
}

void TBaseReport::FillRect(const TRect& Rect)
{
    if (CanDraw("FillRect"))
        DoFillRect(Rect);
}

void TBaseReport::TextRect(const TRect& Rect, double X, double Y, const AnsiString& Text)
{
    if (!CanDraw("TextRect"))
        return;
    // Done after the check, so no font is sent once the report has been aborted.
    RealizeFont();
    DoTextRect(Rect, X, Y, Text);
}

void TBaseReport::PrintBitmapRect(double X1, double Y1, double X2, double Y2, const TBitmap& Bitmap)
{
    PrintImageRect(X1, Y1, X2, Y2, Bitmap.Image());
}

void TBaseReport::PrintImageRect(double X1, double Y1, double X2, double Y2, const QImage& Image)
{
    // Bitmaps and images share this path, and the error names PrintBitmapRect for both.
    if (CanDraw("PrintBitmapRect") && !Image.isNull())
        DoPrintImageRect(X1, Y1, X2, Y2, Image);
}

void TBaseReport::StretchDraw(const TRect& Rect, const QPicture& Picture)
{
    if (CanDraw("StretchDraw") && !Picture.isNull())
        DoStretchDraw(Rect, Picture);
}

void TBaseReport::CreateRectRgn(double X1, double Y1, double X2, double Y2)
{
    if (!CanDraw("CreateRectRgn"))
        return;
    // The count lets SelectRgn and DeleteRgn refuse when no region exists. Each creating call must
    // raise it exactly once.
    ++FRegionCount;
    DoCreateRectRgn(X1, Y1, X2, Y2);
}

void TBaseReport::CreateEllipticRgn(double X1, double Y1, double X2, double Y2)
{
    if (!CanDraw("CreateEllipticRgn"))
        return;
    ++FRegionCount;
    DoCreateEllipticRgn(X1, Y1, X2, Y2);
}

void TBaseReport::CreateRoundRectRgn(
    double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    if (!CanDraw("CreateRoundRectRgn"))
        return;
    ++FRegionCount;
    DoCreateRoundRectRgn(X1, Y1, X2, Y2, X3, Y3);
}

void TBaseReport::CreatePolygonRgn(const std::vector<TPoint>& Points)
{
    if (!CanDraw("CreatePolygonRgn"))
        return;
    ++FRegionCount;
    // Unlike Polygon, this passes short lists on, so the count and the back end's regions stay in
    // step.
    DoCreatePolygonRgn(Points);
}

void TBaseReport::SelectRgn()
{
    if (!CanDraw("SelectRgn"))
        return;
    // Selecting leaves the count alone, so the region can be selected again until it is deleted.
    if (FRegionCount == 0)
        throw EReportError("SelectRgn: no region has been created");
    DoSelectRgn();
}

// Needs no region and does not change the count.
void TBaseReport::RemoveClip()
{
    if (CanDraw("RemoveClip"))
        DoRemoveClip();
}

void TBaseReport::DeleteRgn()
{
    if (!CanDraw("DeleteRgn"))
        return;
    // After one creation and one deletion the count is 0 again, and a second deletion throws
    // before reaching the back end.
    if (FRegionCount == 0)
        throw EReportError("DeleteRgn: no region has been created");
    --FRegionCount;
    DoDeleteRgn();
}
