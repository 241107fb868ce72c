// The QPainter report back end and its devices: page images, PDF files and printers.
#pragma once

#include "platform/report.h"

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainterPath>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPdfWriter;
class QPrinter;

// Draws report calls on a QPainter in device pixels of the printable area. The one drawing
// path for printers, PDF files, page images and the replay of recorded pages.
class TPainterReport : public TBaseReport {
protected:
    // The painter of the current page, already begun; nullptr while there is none.
    virtual QPainter* Painter() = 0;
    // Call after a page's painter has begun: sets hints, the device transform (Base maps
    // device pixels of the printable area to the painter's coordinates) and a cleared clip.
    void StartPainter(QPainter& P, const QTransform& Base);

    void DoBeginDoc() override;
    void DoMoveTo(double X, double Y) override;
    void DoLineTo(double X, double Y) override;
    void DoRectangle(double X1, double Y1, double X2, double Y2) override;
    void DoEllipse(double X1, double Y1, double X2, double Y2) override;
    void DoRoundRect(double X1, double Y1, double X2, double Y2, double X3, double Y3) override;
    void DoPolygon(const std::vector<TPoint>& Points) override;
    void DoFillRect(const TRect& Rect) override;
    void DoTextRect(const TRect& Rect, double X, double Y, const AnsiString& Text) override;
    void DoPrintImageRect(double X1, double Y1, double X2, double Y2, const QImage& Image) override;
    void DoStretchDraw(const TRect& Rect, const QPicture& Picture) override;
    void DoCreateRectRgn(double X1, double Y1, double X2, double Y2) override;
    void DoCreateEllipticRgn(double X1, double Y1, double X2, double Y2) override;
    void DoCreateRoundRectRgn(
        double X1, double Y1, double X2, double Y2, double X3, double Y3) override;
    void DoCreatePolygonRgn(const std::vector<TPoint>& Points) override;
    void DoSelectRgn() override;
    void DoRemoveClip() override;
    void DoDeleteRgn() override;

private:
    // Sets pen and brush (and the raster operation) for a figure; false when nothing shows.
    bool ApplyTools(QPainter& P, bool Outline, bool Fill);
    void ApplyClip(QPainter& P);
    // Puts the report's clip back after upright text left its own clip rectangle in place.
    void EndTextClip(QPainter& P);

    QTransform FBase;
    TPoint FPosition;
    // The Qt font of the last text and its ascent, made again when the report font changes.
    std::optional<QFont> FTextFont;
    TReportFont FTextFontKey;
    int FTextFontDpi = 0;
    qreal FTextAscent = 0;
    bool FTextClipped = false;
    std::vector<QPainterPath> FRegions;
    std::optional<QPainterPath> FClip;
};

// Pages rendered into images of the whole sheet (white paper, device resolution).
class TImageReport : public TPainterReport {
public:
    explicit TImageReport(const TDeviceMetrics& Metrics = {});
    ~TImageReport() override;
    const std::vector<QImage>& Pages() const { return FPages; }

protected:
    QPainter* Painter() override { return FPainter.get(); }
    void DoPaperChanged() override;
    void DoBeginDoc() override;
    void DoEndDoc() override;
    void DoAbortDoc() override;
    void DoNewPage() override;

private:
    void StartPage();
    void FinishPage();

    std::vector<QImage> FPages;
    std::unique_ptr<QPainter> FPainter;
};

// A PDF file at 600 dpi with no unprintable margins. Images are stored losslessly; an aborted
// or failed run leaves no file behind.
class TPdfReport : public TPainterReport {
public:
    explicit TPdfReport(const AnsiString& FileName);
    ~TPdfReport() override;
    const AnsiString& FileName() const { return FFileName; }

protected:
    QPainter* Painter() override { return FPainter.get(); }
    void DoPaperChanged() override;
    void DoBeginDoc() override;
    void DoEndDoc() override;
    void DoAbortDoc() override;
    void DoNewPage() override;

private:
    AnsiString FFileName;
    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
};

// The page size of a paper code (Letter for codes without their own size).
QPageSize PageSizeFor(int PaperCode);

// A system print queue (its code is in printers.cpp, with the widgets part of the platform). The
// device origin is the printable area's corner, as on paper. Raises EReportError naming the
// printer when the queue is not known (construction) or refuses the job (start of the run).
class TPrinterReport : public TPainterReport {
public:
    explicit TPrinterReport(const AnsiString& PrinterName);
    ~TPrinterReport() override;

protected:
    QPainter* Painter() override { return FPainter.get(); }
    void DoPaperChanged() override;
    void DoBeginDoc() override;
    void DoEndDoc() override;
    void DoAbortDoc() override;
    void DoNewPage() override;

private:
    AnsiString FPrinterName;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
};
