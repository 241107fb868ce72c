// TBaseReport: the report canvas in inches from the paper's top-left corner, with its run cycle.
#pragma once

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/types.h"

#include <QImage>
#include <QPicture>

#include <functional>
#include <vector>

enum TLineHeightMethod { lhmFont, lhmLinesPerInch, lhmUser };
enum TOrientation { poPortrait, poLandScape, poDefault };

// Paper codes of the printer's device mode.
constexpr int dmPaperLetter = 1;
constexpr int dmPaperA4 = 9;
constexpr int dmPaperA5 = 11;

// What a back end's page looks like in device pixels.
struct TDeviceMetrics {
    int XDPI = 600;
    int YDPI = 600;
    // Unprintable left and top margins: the device origin lies this far into the paper.
    int LeftWaste = 0;
    int TopWaste = 0;
    // The whole sheet of paper.
    int PageWidth = 5100;
    int PageHeight = 6600;
    friend bool operator==(const TDeviceMetrics&, const TDeviceMetrics&) = default;
};

struct TReportPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    // >= 0: device pixels (0 and 1 both mean one pixel); -n: n hundredths of an inch.
    int Width = 1;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TReportPen&, const TReportPen&) = default;
};

struct TReportBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // A pattern bitmap tiles the fill instead of the colour when it is not null.
    QImage Bitmap;
    friend bool operator==(const TReportBrush& a, const TReportBrush& b)
    {
        return a.Color == b.Color && a.Style == b.Style && a.Bitmap == b.Bitmap;
    }
};

struct TReportFont {
    AnsiString Name = "Arial";
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clBlack;
    // Degrees, counter-clockwise, turning the text about its origin.
    int Rotation = 0;
    friend bool operator==(const TReportFont&, const TReportFont&) = default;
};

// Raised for an operation the report's state does not allow (drawing outside a run, a second
// Execute, clip operations without a region).
class EReportError : public Exception {
public:
    using Exception::Exception;
};

// The report canvas all paper output goes through. Positions are inches from the paper's
// top-left corner unless a signature says device pixels; device pixels are measured from the
// printable area's corner. Public operations check the state and keep the tools; back ends
// override the protected Do... methods. After Abort every drawing call is silently dropped.
class TBaseReport {
public:
    TBaseReport();
    virtual ~TBaseReport();
    TBaseReport(const TBaseReport&) = delete;
    TBaseReport& operator=(const TBaseReport&) = delete;

    // Runs the report: OnBeforePrint, first page, OnPrint, end of document. An exception from
    // an event leaves the report aborted and propagates.
    void Execute();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    // Stops all further output; the run itself goes on until OnPrint returns.
    void Abort();
    void NewPage();
    // 1 on the first page; keeps the last page's number after the run.
    int CurrentPage() const { return FCurrentPage; }

    std::function<void(TBaseReport& Sender)> OnBeforePrint;
    std::function<void(TBaseReport& Report)> OnPrint;

    // Status text: StatusFormat with %p = current page, %0, %1, ... = lines of StatusText.
    // UpdateStatus hands the result to StatusLabel; it also runs at the start of every page.
    std::function<void(const AnsiString& Text)> StatusLabel;
    AnsiString StatusFormat = "Printing page %p";
    std::vector<AnsiString> StatusText;
    void UpdateStatus();
    AnsiString StatusString() const;

    AnsiString Title;
    TLineHeightMethod LineHeightMethod = lhmFont;
    // Line height used by lhmLinesPerInch and lhmUser.
    double LinesPerInch = 6;
    double UserLineHeight = 1.0 / 6;

    // Paper and orientation can change only between runs.
    void SetPaper(int PaperCode);
    int Paper() const { return FPaper; }
    void SetOrientation(TOrientation Value);
    TOrientation Orientation() const { return FOrientation; }

    const TDeviceMetrics& Metrics() const { return FMetrics; }
    int XDPI() const { return FMetrics.XDPI; }
    int YDPI() const { return FMetrics.YDPI; }
    int LeftWastePixels() const { return FMetrics.LeftWaste; }
    int TopWastePixels() const { return FMetrics.TopWaste; }
    // The unprintable margins in inches: the device origin's position on the paper.
    double LeftWaste() const { return double(FMetrics.LeftWaste) / FMetrics.XDPI; }
    double TopWaste() const { return double(FMetrics.TopWaste) / FMetrics.YDPI; }
    double PageWidth() const { return double(FMetrics.PageWidth) / FMetrics.XDPI; }
    double PageHeight() const { return double(FMetrics.PageHeight) / FMetrics.YDPI; }

    // Page inches -> device pixels (rounded to nearest) and back.
    int XI2D(double X) const;
    int YI2D(double Y) const;
    double XD2I(int X) const;
    double YD2I(int Y) const;
    // The device rectangle of an inch rectangle.
    TRect CreateRect(double X1, double Y1, double X2, double Y2) const;
    // A pen width as drawn: device pixels, at least one.
    int PenWidthPixels(int Width) const;

    void SetPen(TColor Color, TPenStyle Style, int Width, TPenMode Mode);
    // The report keeps a copy of the bitmap's image.
    void SetBrush(TColor Color, TBrushStyle Style, const TBitmap* Bitmap);
    void SetBrush(TColor Color, TBrushStyle Style, const QImage& Bitmap);
    void SetFont(const AnsiString& Name, double Size);
    void SetBold(bool Value);
    void SetItalic(bool Value);
    void SetUnderline(bool Value);
    void SetStrikeOut(bool Value);
    void SetFontColor(TColor Value);
    void SetFontRotation(int Degrees);
    const TReportPen& Pen() const { return FPen; }
    const TReportBrush& Brush() const { return FBrush; }
    const TReportFont& Font() const { return FFont; }

    // Recomputes LineHeight for the current font (lhmFont) or the method's setting.
    void UpdateLineHeight();
    // Inches, as of the last UpdateLineHeight.
    double LineHeight() const { return FLineHeight; }
    // Advance width of Text in the current font, in inches.
    double TextWidth(const AnsiString& Text) const;

    void MoveTo(double X, double Y);
    // Draws from the current position; the end point becomes the current position.
    void LineTo(double X, double Y);
    void Rectangle(double X1, double Y1, double X2, double Y2);
    void Ellipse(double X1, double Y1, double X2, double Y2);
    // X3, Y3: width and height of the corner ellipse, inches.
    void RoundRect(double X1, double Y1, double X2, double Y2, double X3, double Y3);
    // Device pixels; filled with the winding rule.
    void Polygon(const std::vector<TPoint>& Points);
    // Device pixels, right/bottom exclusive, with the brush and no outline.
    void FillRect(const TRect& Rect);
    // Text whose cell has its top-left corner at (X, Y) inches (turned by the font rotation
    // about that point), clipped to Rect in device pixels.
    void TextRect(const TRect& Rect, double X, double Y, const AnsiString& Text);
    void PrintBitmapRect(double X1, double Y1, double X2, double Y2, const TBitmap& Bitmap);
    void PrintImageRect(double X1, double Y1, double X2, double Y2, const QImage& Image);
    // A vector picture (a metafile's drawing) stretched into a device rectangle.
    void StretchDraw(const TRect& Rect, const QPicture& Picture);

    // Clip regions form a stack: Create... pushes, SelectRgn clips to the newest (a copy,
    // as GDI selects), RemoveClip clears the clip, DeleteRgn drops the newest. A new page
    // starts with no regions and no clip.
    void CreateRectRgn(double X1, double Y1, double X2, double Y2);
    void CreateEllipticRgn(double X1, double Y1, double X2, double Y2);
    void CreateRoundRectRgn(double X1, double Y1, double X2, double Y2, double X3, double Y3);
    // Device pixels, winding rule.
    void CreatePolygonRgn(const std::vector<TPoint>& Points);
    void SelectRgn();
    void RemoveClip();
    void DeleteRgn();
    int RegionCount() const { return FRegionCount; }

protected:
    // Back ends set their device; allowed only between runs.
    void SetMetrics(const TDeviceMetrics& Metrics);
    // Paper or orientation changed between runs; back ends update their metrics.
    virtual void DoPaperChanged() { }

    virtual void DoBeginDoc() { }
    virtual void DoEndDoc() { }
    // The run ended aborted (Abort or an exception).
    virtual void DoAbortDoc() { }
    // NewPage: the page before is finished, a new one starts.
    virtual void DoNewPage() { }

    virtual void DoSetPen(const TReportPen&) { }
    virtual void DoSetBrush(const TReportBrush&) { }
    // Called before text output whenever the font differs from the last one handed on.
    virtual void DoSetFont(const TReportFont&) { }

    virtual void DoMoveTo(double, double) { }
    virtual void DoLineTo(double, double) { }
    virtual void DoRectangle(double, double, double, double) { }
    virtual void DoEllipse(double, double, double, double) { }
    virtual void DoRoundRect(double, double, double, double, double, double) { }
    virtual void DoPolygon(const std::vector<TPoint>&) { }
    virtual void DoFillRect(const TRect&) { }
    virtual void DoTextRect(const TRect&, double, double, const AnsiString&) { }
    virtual void DoPrintImageRect(double, double, double, double, const QImage&) { }
    virtual void DoStretchDraw(const TRect&, const QPicture&) { }

    virtual void DoCreateRectRgn(double, double, double, double) { }
    virtual void DoCreateEllipticRgn(double, double, double, double) { }
    virtual void DoCreateRoundRectRgn(double, double, double, double, double, double) { }
    virtual void DoCreatePolygonRgn(const std::vector<TPoint>&) { }
    virtual void DoSelectRgn() { }
    virtual void DoRemoveClip() { }
    virtual void DoDeleteRgn() { }

    // Lets a replay drive a back end with recorded calls, outside Execute.
    void BeginReplay();
    void EndReplay();

private:
    // False when the call must be dropped (aborted); raises when no run is open.
    bool CanDraw(const char* Operation) const;
    void RealizeFont();

    TDeviceMetrics FMetrics;
    int FPaper = dmPaperLetter;
    TOrientation FOrientation = poDefault;
    bool FPrinting = false;
    bool FAborted = false;
    int FCurrentPage = 0;
    TReportPen FPen;
    TReportBrush FBrush;
    TReportFont FFont;
    bool FFontRealized = false;
    double FLineHeight = 1.0 / 6;
    int FRegionCount = 0;
};

// Paper size in inches for a paper code, portrait; Letter for codes it does not know.
void PaperSizeInches(int PaperCode, double& Width, double& Height);
// Device with its page size set from a paper code and orientation.
TDeviceMetrics PaperMetrics(const TDeviceMetrics& Device, int PaperCode, TOrientation Orientation);
// The Qt font the report draws Font with on a device of YDPI pixels per inch.
QFont ReportQFont(const TReportFont& Font, int YDPI);
