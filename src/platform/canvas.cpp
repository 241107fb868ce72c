// TCanvas: drawing on a QImage with the original platform's integer drawing rules.
#include "platform/canvas.h"

TCanvas::TCanvas() : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}
TCanvas::TCanvas(QImage* Image) : TCanvas() { FImage = Image; }
TCanvas::TCanvas(int AWidth, int AHeight) : TCanvas()
{
    FOwnedImage = std::make_unique<QImage>(AWidth, AHeight, QImage::Format_RGB32);
    FOwnedImage->fill(Qt::white);
    FImage = FOwnedImage.get();
}
TCanvas::~TCanvas() = default;
void TCanvas::SetImage(QImage* Image) { FImage = Image; }
void TCanvas::RoundRect(int, int, int, int, int, int) {}
void TCanvas::Rectangle(int, int, int, int) {}
void TCanvas::Ellipse(int, int, int, int) {}
void TCanvas::Polygon(const std::vector<TPoint>&) {}
void TCanvas::Polyline(const std::vector<TPoint>&) {}
void TCanvas::LineTo(int X, int Y) { FPenPos = TPoint(X, Y); }
void TCanvas::FillRect(const TRect&) {}
void TCanvas::FrameRect(const TRect&) {}
void TCanvas::DrawFocusRect(const TRect&) {}
void TCanvas::PatBlt(const TRect&, uint32_t) {}
void TCanvas::TextOut(int, int, const AnsiString&) {}
void TCanvas::TextRect(const TRect&, int, int, const AnsiString&) {}
int TCanvas::TextWidth(const AnsiString&) const { return 0; }
int TCanvas::TextHeight(const AnsiString&) const { return 0; }
TPoint TCanvas::TextExtent(const AnsiString&) const { return TPoint(); }
TTextMetric TCanvas::GetTextMetrics() const { return TTextMetric(); }
void TCanvas::SelectClipRgn(const TRegion* Region) { if (Region) FClipRgn = *Region; else FClipRgn.reset(); }
void TCanvas::IntersectClipRect(const TRect&) {}
void TCanvas::Draw(int, int, const TGraphic&) {}
void TCanvas::StretchDraw(const TRect&, const TGraphic&) {}
void TCanvas::CopyRect(const TRect&, const TCanvas&, const TRect&) {}
void TCanvas::DrawImage(const TRect&, const QImage&) {}
TColor TCanvas::Pixel(int, int) const { return 0; }
void TCanvas::SetPixel(int, int, TColor) {}
QRegion TCanvas::DeviceClip() const { return QRegion(); }
