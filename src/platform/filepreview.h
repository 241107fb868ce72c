// TFilePreview: the preview component that shows one page of a recorded page stream at a zoom.
#pragma once

#include "platform/pagerecorder.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

// Reads a page stream and keeps the current page drawn, at the current zoom, in one image:
// the paper (white, outlined, with an optional shadow) inside a grey margin. Only that page is
// ever rendered, and only when it is shown or the zoom changes, so memory is the stream plus
// one page image. Knows nothing of widgets: the window that shows the image hands it the size
// of the area it shows the image in.
class TFilePreview {
public:
    // ScreenDpi: pixels per inch of the screen at 100 %.
    explicit TFilePreview(int ScreenDpi);
    TFilePreview(const TFilePreview&) = delete;
    TFilePreview& operator=(const TFilePreview&) = delete;

    void SetStream(std::shared_ptr<const TPageStream> Stream);
    const TPageStream* Stream() const { return FStream.get(); }

    // Starts reading the stream and shows its first page; Finish drops the page image.
    void Start();
    void Finish();
    bool Printing() const { return FPrinting; }

    // The client area of the scroll box the image is shown in, and the width a scroll bar takes
    // from it (the page-width fit leaves room for the vertical one).
    void SetViewport(int ClientWidth, int ClientHeight, int ScrollBarSize);

    // Percent, kept within 10 .. 200 (75 at creation). A change raises OnZoomChange; the image is
    // redrawn by RedrawPage or the next Image().
    double ZoomFactor() const { return FZoomFactor; }
    void SetZoomFactor(double Value);
    double ZoomInc = 10;
    void ZoomIn() { SetZoomFactor(FZoomFactor + ZoomInc); }
    void ZoomOut() { SetZoomFactor(FZoomFactor - ZoomInc); }
    // The zooms at which the page's width, or the whole page, fits the viewport (unclamped).
    double ZoomPageWidthFactor() const;
    double ZoomPageFactor() const;
    static constexpr double MinZoom = 10;
    static constexpr double MaxZoom = 200;

    // Grey border around the paper, in percent of the paper's width shown, on every side.
    double MarginPercent = 2.5;
    // Pixels the paper's shadow is offset to the right and down; 0 draws none.
    int ShadowDepth = 0;

    // 1-based. Moving raises OnPageChange; asking for a page beyond the last shows the last.
    // The new page is drawn when the image is next asked for.
    int CurrentPage() const { return FCurrentPage; }
    int Pages() const { return FStream ? FStream->PageCount() : 0; }
    int FirstPage = 1;
    int LastPage = 9999;
    void PrevPage();
    void NextPage();
    void PrintPage(int PageNo);
    // Renders the current page at the current zoom now.
    void RedrawPage();

    // The cached image (drawn first if it is out of date); null before Start and after Finish.
    const QImage& Image();
    // Where the paper lies in Image, and the resolution it is drawn at.
    QRect PageRect() const { return FPageRect; }
    double Dpi() const { return FScreenDpi * FZoomFactor / 100; }
    // How many times a page was rendered (the image is drawn on demand only).
    int RenderCount() const { return FRenderCount; }

    std::function<void(TFilePreview& Sender)> OnPageChange;
    std::function<void(TFilePreview& Sender)> OnZoomChange;

private:
    void Render();
    // Page size in inches of the stream's device (Letter without a stream).
    double PageWidthInches() const;
    double PageHeightInches() const;
    // The margin in pixels and the image's size at zoom Z (percent).
    int MarginPixels(double Z) const;
    QSize ImageSize(double Z) const;
    // Z lowered until the image fits Width x Height.
    double Fit(double Z, int Width, int Height) const;

    std::shared_ptr<const TPageStream> FStream;
    int FScreenDpi;
    bool FPrinting = false;
    double FZoomFactor = 75;
    int FCurrentPage = 0;
    int FClientWidth = 0;
    int FClientHeight = 0;
    int FScrollBarSize = 0;
    QImage FImage;
    QRect FPageRect;
    bool FStale = true;
    int FRenderCount = 0;
};
