// The page recorder: a report back end that keeps every call per page, its byte form, and
// the replay of a recorded page onto a QPainter.
#pragma once

#include "platform/report.h"

#include <QByteArray>
#include <QImage>
#include <QPicture>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

enum class TReportOp : uint8_t {
    SetPen = 1,
    SetBrush,
    SetFont,
    MoveTo,
    LineTo,
    Rectangle,
    Ellipse,
    RoundRect,
    Polygon,
    FillRect,
    TextRect,
    PrintImageRect,
    StretchDraw,
    CreateRectRgn,
    CreateEllipticRgn,
    CreateRoundRectRgn,
    CreatePolygonRgn,
    SelectRgn,
    RemoveClip,
    DeleteRgn,
};

// One recorded call. Only the fields of its operation are set: X1..Y3 are the inch arguments
// exactly as passed (MoveTo/LineTo use X1, Y1), Rect and Points the device-pixel ones.
struct TReportCall {
    TReportOp Op = TReportOp::SetPen;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
    TRect Rect;
    std::vector<TPoint> Points;
    TReportPen Pen;
    TReportBrush Brush;
    TReportFont Font;
    AnsiString Text;
    QImage Image;
    QPicture Picture;
};

struct TRecordedPage {
    std::vector<TReportCall> Calls;
};

// The pages of one run and the device they were laid out for.
class TPageStream {
public:
    TDeviceMetrics Metrics;
    std::vector<TRecordedPage> Pages;

    int PageCount() const { return static_cast<int>(Pages.size()); }
    // Little-endian bytes; an image used by several calls is stored once.
    QByteArray SaveToBytes() const;
    // Raises EReadError "Invalid stream format" for bytes SaveToBytes did not write.
    static TPageStream LoadFromBytes(const QByteArray& Bytes);
};

// Records a run into a page stream instead of drawing it. The device it pretends to be (the
// chosen printer, for a preview) decides every inch <-> pixel conversion made while drawing.
class TPageRecorder : public TBaseReport {
public:
    explicit TPageRecorder(
        const TDeviceMetrics& Metrics = {}, std::shared_ptr<TPageStream> Stream = nullptr);

    const TPageStream& Stream() const { return *FStream; }
    std::shared_ptr<TPageStream> SharedStream() const { return FStream; }

protected:
    void DoPaperChanged() override;
    void DoBeginDoc() override;
    void DoNewPage() override;

    void DoSetPen(const TReportPen& Pen) override;
    void DoSetBrush(const TReportBrush& Brush) override;
    void DoSetFont(const TReportFont& Font) override;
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
    TReportCall& Add(TReportOp Op);
    TReportCall& AddInches(TReportOp Op, double X1, double Y1, double X2, double Y2);

    std::shared_ptr<TPageStream> FStream;
};

// Draws page PageNo (1-based) of Stream onto Painter, whose device has Dpi pixels per inch
// and whose origin is the paper's top-left corner. Draws through the same code as the
// QPainter back ends. A page number out of range draws nothing.
void ReplayPage(const TPageStream& Stream, int PageNo, QPainter& Painter, double Dpi);
