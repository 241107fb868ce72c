// The preview component: one page of a page stream drawn on demand into one cached image.
#include "platform/filepreview.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QColor BackgroundColor(0x80, 0x80, 0x80);
const QColor OutlineColor(0, 0, 0);
const QColor ShadowColor(0x40, 0x40, 0x40);

} // namespace

TFilePreview::TFilePreview(int ScreenDpi)
    : FScreenDpi(std::max(1, ScreenDpi))
{
}

void TFilePreview::SetStream(std::shared_ptr<const TPageStream> Stream)
{
    FStream = std::move(Stream);
    FStale = true;
}

void TFilePreview::Start()
{
    FPrinting = true;
    FCurrentPage = 0;
    FStale = true;
    PrintPage(FirstPage);
}

void TFilePreview::Finish()
{
    FPrinting = false;
    FImage = QImage();
    FPageRect = QRect();
    FStale = true;
}

void TFilePreview::SetViewport(int ClientWidth, int ClientHeight, int ScrollBarSize)
{
    FClientWidth = std::max(0, ClientWidth);
    FClientHeight = std::max(0, ClientHeight);
    FScrollBarSize = std::max(0, ScrollBarSize);
}

void TFilePreview::SetZoomFactor(double Value)
{
    if (!std::isfinite(Value))
        return;
    Value = std::clamp(Value, MinZoom, MaxZoom);
    if (Value == FZoomFactor)
        return;
    FZoomFactor = Value;
    FStale = true;
    if (OnZoomChange)
        OnZoomChange(*this);
}

double TFilePreview::PageWidthInches() const
{
    if (!FStream || FStream->Metrics.XDPI <= 0)
        return 8.5;
    return double(FStream->Metrics.PageWidth) / FStream->Metrics.XDPI;
}

double TFilePreview::PageHeightInches() const
{
    if (!FStream || FStream->Metrics.YDPI <= 0)
        return 11;
    return double(FStream->Metrics.PageHeight) / FStream->Metrics.YDPI;
}

int TFilePreview::MarginPixels(double Z) const
{
    return std::max(
        0, int(std::lround(PageWidthInches() * FScreenDpi * Z / 100 * MarginPercent / 100)));
}

QSize TFilePreview::ImageSize(double Z) const
{
    const double dpi = FScreenDpi * Z / 100;
    const int margin = MarginPixels(Z), shadow = std::max(0, ShadowDepth);
    return QSize(std::max(1, int(std::lround(PageWidthInches() * dpi))) + 2 * margin + shadow,
        std::max(1, int(std::lround(PageHeightInches() * dpi))) + 2 * margin + shadow);
}

// The image at zoom z is about (1 + 2 m) w z wide and (h + 2 m w) z high (w, h: the paper at
// 100 %, m: the margin fraction); the fits solve that for z, then step down past the rounding
// of the pixel sizes so the image really fits.
double TFilePreview::Fit(double Z, int Width, int Height) const
{
    for (int i = 0; i < 50; ++i) {
        const QSize s = ImageSize(Z);
        if ((s.width() <= Width && s.height() <= Height) || Z <= MinZoom)
            break;
        Z -= 0.02;
    }
    return Z;
}

double TFilePreview::ZoomPageWidthFactor() const
{
    const double m = MarginPercent / 100;
    const double pw = PageWidthInches() * FScreenDpi;
    const double w = pw * (1 + 2 * m) + ShadowDepth;
    double z = Fit(100 * FClientWidth / w, FClientWidth, INT_MAX);
    // Fitted to the width, a page taller than the viewport brings in the vertical scroll bar.
    if (ImageSize(z).height() > FClientHeight) {
        const int room = std::max(0, FClientWidth - FScrollBarSize);
        z = Fit(100 * room / w, room, INT_MAX);
    }
    return z;
}

double TFilePreview::ZoomPageFactor() const
{
    const double m = MarginPercent / 100;
    const double pw = PageWidthInches() * FScreenDpi;
    const double w = pw * (1 + 2 * m);
    const double h = PageHeightInches() * FScreenDpi + 2 * m * pw;
    const double z
        = std::min(100 * (FClientWidth - ShadowDepth) / w, 100 * (FClientHeight - ShadowDepth) / h);
    return Fit(z, FClientWidth, FClientHeight);
}

void TFilePreview::PrevPage()
{
    if (FCurrentPage > FirstPage)
        PrintPage(FCurrentPage - 1);
}

void TFilePreview::NextPage()
{
    if (FCurrentPage < Pages())
        PrintPage(FCurrentPage + 1);
}

void TFilePreview::PrintPage(int PageNo)
{
    const int last = std::min(LastPage, Pages());
    PageNo = std::clamp(PageNo, FirstPage, std::max(FirstPage, last));
    if (PageNo == FCurrentPage && !FStale)
        return;
    FCurrentPage = PageNo;
    FStale = true;
    if (OnPageChange)
        OnPageChange(*this);
}

void TFilePreview::RedrawPage()
{
    FStale = true;
    if (FPrinting)
        Render();
}

const QImage& TFilePreview::Image()
{
    if (FPrinting && FStale)
        Render();
    return FImage;
}

void TFilePreview::Render()
{
    const double dpi = Dpi();
    const int margin = MarginPixels(FZoomFactor);
    const int shadow = std::max(0, ShadowDepth);
    const QSize size = ImageSize(FZoomFactor);
    const int pw = size.width() - 2 * margin - shadow, ph = size.height() - 2 * margin - shadow;

    // The one page image is reused while its size stays; a new size replaces it, so there is
    // never more than one.
    if (FImage.size() != size) {
        FImage = QImage();
        FImage = QImage(size, QImage::Format_RGB32);
    }
    const int dpm = int(std::lround(dpi / 0.0254));
    FImage.setDotsPerMeterX(dpm);
    FImage.setDotsPerMeterY(dpm);
    FPageRect = QRect(margin, margin, pw, ph);
    FImage.fill(Qt::white);
    {
        QPainter p(&FImage);
        p.translate(margin, margin);
        if (FStream)
            ReplayPage(*FStream, FCurrentPage, p, dpi);
        p.resetTransform();
        p.setClipping(false);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Whatever a page draws beyond the paper is covered by the margin.
        const QRect r = FPageRect;
        p.fillRect(0, 0, size.width(), r.top(), BackgroundColor);
        p.fillRect(
            0, r.bottom() + 1, size.width(), size.height() - r.bottom() - 1, BackgroundColor);
        p.fillRect(0, r.top(), r.left(), r.height(), BackgroundColor);
        p.fillRect(
            r.right() + 1, r.top(), size.width() - r.right() - 1, r.height(), BackgroundColor);
        if (shadow > 0) {
            p.fillRect(r.left() + shadow, r.bottom() + 1, r.width(), shadow, ShadowColor);
            p.fillRect(r.right() + 1, r.top() + shadow, shadow, r.height(), ShadowColor);
        }
        // The outline lies just outside the paper, so the paper shows every pixel of the page.
        p.setPen(OutlineColor);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    }
    FStale = false;
    ++FRenderCount;
}
