// The QPainter report back end: GDI-style figures in device pixels, and its three devices.
#include "platform/painterreport.h"

#include "platform/ansi.h"
#include "platform/colors.h"
#include "platform/fonts.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>

namespace {

QColor ReportColor(TColor c)
{
    // The colour goes through ColorToRGB before its three channels are taken apart. The result is
    // fully opaque.
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// GDI normalises the corners it is given; right and bottom stay exclusive.
QRect OutlineRect(const TRect& R)
{
    // Qt's thin outline covers one pixel more than the width of its rectangle, hence the 1 taken
    // off. Left 10 and Right 20 give a width of 9, drawn on pixels 10 to 19. An empty rectangle
    // would give -1 and is held at 0.
    const TRect r = R.Normalized();
    // The outline runs through the pixels Left..Right-1 and Top..Bottom-1.
    return QRect(r.Left, r.Top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

// For fills without an outline, so the full width counts: Left 10 and Right 20 cover pixels 10 to
// 19. OutlineRect would leave the last column and row empty.
QRect FillArea(const TRect& R)
{
    const TRect r = R.Normalized();
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The first point is not repeated at the end; drawPolygon closes the figure itself and
// DoCreatePolygonRgn closes its path.
QPolygon ToQPolygon(const std::vector<TPoint>& Points)
{
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(Points.size()));
    for (const TPoint& p : Points)
        poly.append(QPoint(p.X, p.Y));
    return poly;
}

Qt::BrushStyle HatchStyle(TBrushStyle s)
{
    switch (s) {
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::BDiagPattern; // GDI's forward diagonal rises to the right
    case bsBDiagonal:
        return Qt::FDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    case bsClear:
        return Qt::NoBrush;
    default:
        return Qt::SolidPattern;
    }
}

// GDI's dash patterns for one-pixel pens, in pixels (on, off, ...).
QList<qreal> DashPattern(TPenStyle s)
{
    switch (s) {
    case psDash:
        return { 18, 6 };
    case psDot:
        return { 3, 3 };
    case psDashDot:
        return { 9, 6, 3, 6 };
    case psDashDotDot:
        return { 9, 3, 3, 3, 3, 3 };
    default:
        return {};
    }
}

} // namespace

// Has to run for each new page, because it sets up both the painter and the report's clipping.
// Regions and the clip do not carry over to the next page. The pen position is not touched here;
// only DoBeginDoc resets it.
void TPainterReport::StartPainter(QPainter& P, const QTransform& Base)
{
    FBase = Base;
    // Figures are meant to cover whole pixels, as GDI draws them; only text gets smooth edges.
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setRenderHint(QPainter::TextAntialiasing, true);
    // Keeps the PDF engine from storing images with lossy compression.
    P.setRenderHint(QPainter::LosslessImageRendering, true);
    P.setWorldTransform(Base);
    P.setClipping(false);
    FTextClipped = false;
    FClip.reset();
    FRegions.clear();
}

void TPainterReport::DoBeginDoc()
{
    FPosition = TPoint();
    FRegions.clear();
    FClip.reset();
}

// Sets the painter up from the report's current pen, brush and pen mode before each figure, since
// text drawn in between changes the painter's pen. Returns false when neither outline nor fill
// would show, and callers then skip the drawing.
bool TPainterReport::ApplyTools(QPainter& P, bool Outline, bool Fill)
{
    // A text drawn before may have left its own rectangle as the clip, which would cut this
    // figure.
    EndTextClip(P);
    const TReportPen& pen = Pen();
    const TReportBrush& brush = Brush();
    bool drawsPen = Outline && pen.Style != psClear;
    if (drawsPen) {
        int w = PenWidthPixels(pen.Width);
        QPen q(ReportColor(pen.Color));
        if (w <= 1) {
            // Cosmetic: one pixel of whatever device the page ends on.
            q.setWidth(0);
            QList<qreal> dashes = DashPattern(pen.Style);
            if (!dashes.isEmpty())
                q.setDashPattern(dashes);
        } else {
            // A GDI pen wider than one pixel is always solid, with round ends.
            q.setWidth(w);
            q.setCapStyle(Qt::RoundCap);
            q.setJoinStyle(Qt::RoundJoin);
        }
        P.setPen(q);
    } else {
        P.setPen(Qt::NoPen);
    }
    // A clear style wins over a bitmap, and a bitmap wins over colour and hatch.
    bool drawsBrush = Fill && brush.Style != bsClear;
    if (drawsBrush) {
        if (!brush.Bitmap.isNull())
            P.setBrush(QBrush(brush.Bitmap));
        else
            P.setBrush(QBrush(ReportColor(brush.Color), HatchStyle(brush.Style)));
    } else {
        P.setBrush(Qt::NoBrush);
    }
    // Raster operations exist only on image pages; printers and PDF ignore them.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (P.device() && P.device()->devType() == QInternal::Image) {
        if (pen.Mode == pmXor)
            mode = QPainter::RasterOp_SourceXorDestination;
        else if (pen.Mode == pmNotXor)
            mode = QPainter::RasterOp_NotSourceXorDestination;
        else if (pen.Mode == pmMask)
            mode = QPainter::RasterOp_SourceAndDestination;
        else if (pen.Mode == pmMerge)
            mode = QPainter::RasterOp_SourceOrDestination;
    }
    // The pen's mode governs the fill as well as the outline. It stays on the painter, which is
    // why the text and image methods set SourceOver for themselves.
    P.setCompositionMode(mode);
    return drawsPen || drawsBrush;
}

void TPainterReport::EndTextClip(QPainter& P)
{
    if (FTextClipped)
        ApplyClip(P);
}

// Puts the report's own clip back in place of whatever the painter has. The path is read in the
// painter's current transform, so this must be called before any move or turn.
void TPainterReport::ApplyClip(QPainter& P)
{
    FTextClipped = false;
    if (FClip)
        P.setClipPath(*FClip);
    else
        P.setClipping(false);
}

void TPainterReport::DoMoveTo(double X, double Y) { FPosition = TPoint(XI2D(X), YI2D(Y)); }

void TPainterReport::DoLineTo(double X, double Y)
{
    TPoint to(XI2D(X), YI2D(Y));
    QPainter* p = Painter();
    if (p && ApplyTools(*p, true, false))
        p->drawLine(QPoint(FPosition.X, FPosition.Y), QPoint(to.X, to.Y));
    // The position moves on even when nothing was drawn, so a clear pen or a missing painter does
    // not shift the lines that follow.
    FPosition = to;
}

void TPainterReport::DoRectangle(double X1, double Y1, double X2, double Y2)
{
    QPainter* p = Painter();
    if (!p || !ApplyTools(*p, true, true))
        return;
    TRect r = CreateRect(X1, Y1, X2, Y2);
    if (Pen().Style == psClear) {
        // Without a pen GDI fills one pixel less on the right and at the bottom.
        QRect a = OutlineRect(r);
        p->fillRect(QRect(a.left(), a.top(), a.width(), a.height()), p->brush());
        return;
    }
    p->drawRect(OutlineRect(r));
}

void TPainterReport::DoEllipse(double X1, double Y1, double X2, double Y2)
{
    QPainter* p = Painter();
    if (p && ApplyTools(*p, true, true))
        p->drawEllipse(OutlineRect(CreateRect(X1, Y1, X2, Y2)));
}

void TPainterReport::DoRoundRect(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    QPainter* p = Painter();
    if (!p || !ApplyTools(*p, true, true))
        return;
    QRect r = OutlineRect(CreateRect(X1, Y1, X2, Y2));
    // X3 and Y3 are the full width and height of the corner ellipse in inches, Qt wants radii in
    // pixels. At 600 DPI an X3 of 0.25 is 150 pixels and a radius of 75; on a rectangle 100 wide
    // it is cut to 50.
    qreal rx = std::abs(X3) * XDPI() / 2, ry = std::abs(Y3) * YDPI() / 2;
    p->drawRoundedRect(
        r, std::min<qreal>(rx, r.width() / 2.0), std::min<qreal>(ry, r.height() / 2.0));
}

void TPainterReport::DoPolygon(const std::vector<TPoint>& Points)
{
    QPainter* p = Painter();
    // With the winding rule the inside of a self-crossing figure, such as the middle of a
    // five-pointed star drawn in one line, is filled too.
    if (p && ApplyTools(*p, true, true))
        p->drawPolygon(ToQPolygon(Points), Qt::WindingFill);
}

void TPainterReport::DoFillRect(const TRect& Rect)
{
    QPainter* p = Painter();
    if (p && ApplyTools(*p, false, true))
        p->fillRect(FillArea(Rect), p->brush());
}

void TPainterReport::DoTextRect(const TRect& Rect, double X, double Y, const AnsiString& Text)
{
    QPainter* p = Painter();
    if (!p || Text.empty())
        return;
    const TReportFont& font = Font();
    // Font and ascent are kept between calls, as reports often draw many texts in one font. They
    // are made again when the font or the vertical resolution differs, because the size in pixels
    // depends on both.
    if (!FTextFont || !(FTextFontKey == font) || FTextFontDpi != YDPI()) {
        FTextFont = ReportQFont(font, YDPI());
        FTextFontKey = font;
        FTextFontDpi = YDPI();
        FTextAscent = QFontMetricsF(*FTextFont).ascent();
    }
    const QFont& q = *FTextFont;
    const bool symbol = IsSymbolFontName(font.Name);
    // Upright text is clipped and placed without the save, move and restore around it: a PDF
    // page then does not restate its whole graphics state for every text. The clip stays until
    // the next figure puts the report's own clip back.
    if (font.Rotation == 0) {
        // An earlier figure may have left a raster operation on the painter.
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (FClip) {
            // Setting the report's clip again drops the rectangle of the text before. Intersecting
            // with that one instead would leave nothing to draw in when two texts stand side by
            // side.
            p->setClipPath(*FClip);
            p->setClipRect(FillArea(Rect), Qt::IntersectClip);
        } else {
            p->setClipRect(FillArea(Rect), Qt::ReplaceClip);
        }
        FTextClipped = true;
        p->setPen(ReportColor(font.Color));
        // Y is the top of the text, but Qt places text by its baseline, so the ascent is added.
        DrawFontText(*p, QPointF(XI2D(X), YI2D(Y) + FTextAscent), q, Text, symbol);
        return;
    }
    // The state saved here must not hold an upright text's clip, or the restore brings it back.
    EndTextClip(*p);
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The clip is set in device pixels before the turn, so it stays upright.
    ApplyClip(*p);
    p->setClipRect(FillArea(Rect), FClip ? Qt::IntersectClip : Qt::ReplaceClip);
    p->translate(XI2D(X), YI2D(Y));
    // QPainter turns clockwise for positive angles and Rotation counts the other way, so 90 makes
    // the text run upwards. The turn is around the point X, Y, which the translate has made the
    // origin.
    p->rotate(-font.Rotation);
    p->setPen(ReportColor(font.Color));
    DrawFontText(*p, QPointF(0, FTextAscent), q, Text, symbol);
    p->restore();
}

void TPainterReport::DoPrintImageRect(
    double X1, double Y1, double X2, double Y2, const QImage& Image)
{
    QPainter* p = Painter();
    if (!p)
        return;
    EndTextClip(*p);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(FillArea(CreateRect(X1, Y1, X2, Y2)), Image);
}

void TPainterReport::DoStretchDraw(const TRect& Rect, const QPicture& Picture)
{
    QPainter* p = Painter();
    QRect src = Picture.boundingRect();
    // An empty source has nothing to show, and its zero size would be a divisor below.
    if (!p || src.isEmpty())
        return;
    QRect dst = FillArea(Rect);
    EndTextClip(*p);
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Transforms act on the picture in the reverse of the order they are set: its corner goes to
    // the origin, then it is scaled, then moved to the target. A source 200 wide in a target 100
    // wide gets a factor of 0.5.
    p->translate(dst.left(), dst.top());
    p->scale(qreal(dst.width()) / src.width(), qreal(dst.height()) / src.height());
    p->translate(-src.left(), -src.top());
    // Playing a picture scales it by the device's resolution over the picture's own; undone
    // here, so the picture's bounding rectangle lands exactly on Rect on every device.
    QPaintDevice* device = p->device();
    // For a picture made at 96 DPI and a device of 600, playing it enlarges by 6.25 and this
    // factor of 0.16 cancels that.
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        p->scale(qreal(Picture.logicalDpiX()) / device->logicalDpiX(),
            qreal(Picture.logicalDpiY()) / device->logicalDpiY());
    p->drawPicture(0, 0, Picture);
    p->restore();
}

// The new region goes on top of the list and clips nothing until DoSelectRgn picks it.
void TPainterReport::DoCreateRectRgn(double X1, double Y1, double X2, double Y2)
{
    QPainterPath path;
    path.addRect(FillArea(CreateRect(X1, Y1, X2, Y2)));
    FRegions.push_back(path);
}

void TPainterReport::DoCreateEllipticRgn(double X1, double Y1, double X2, double Y2)
{
    // Regions are half-open: the ellipse of (0, 0, 10, 10) covers pixels 0..8.
    QPainterPath path;
    path.addEllipse(QRectF(OutlineRect(CreateRect(X1, Y1, X2, Y2))));
    FRegions.push_back(path);
}

void TPainterReport::DoCreateRoundRectRgn(
    double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    QRectF r(OutlineRect(CreateRect(X1, Y1, X2, Y2)));
    // The radii follow the same rule as in DoRoundRect, so a region and a figure with equal
    // arguments have the same corners.
    qreal rx = std::min<qreal>(std::abs(X3) * XDPI() / 2, r.width() / 2);
    qreal ry = std::min<qreal>(std::abs(Y3) * YDPI() / 2, r.height() / 2);
    QPainterPath path;
    path.addRoundedRect(r, rx, ry);
    FRegions.push_back(path);
}

void TPainterReport::DoCreatePolygonRgn(const std::vector<TPoint>& Points)
{
    QPainterPath path;
    // The same fill rule as in DoPolygon, so that the region covers what the polygon would fill.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(ToQPolygon(Points));
    path.closeSubpath();
    FRegions.push_back(path);
}

void TPainterReport::DoSelectRgn()
{
    if (FRegions.empty())
        return;
    // Takes a copy of the newest region, which replaces the earlier clip and does not intersect
    // with it. DoDeleteRgn can therefore drop the region while the clip stays in force.
    FClip = FRegions.back();
    if (QPainter* p = Painter())
        ApplyClip(*p);
}

void TPainterReport::DoRemoveClip()
{
    FClip.reset();
    if (QPainter* p = Painter())
        ApplyClip(*p);
}

void TPainterReport::DoDeleteRgn()
{
    // Regions leave in the reverse order of their creation, so after a delete the one made before
    // it is the next to be selected. With none left this does nothing.
    if (!FRegions.empty())
        FRegions.pop_back();
}

// --- page images

TImageReport::TImageReport(const TDeviceMetrics& Metrics) { SetMetrics(Metrics); }

TImageReport::~TImageReport()
{
    // A painter has to end before the image it draws on goes away; doing it here makes that
    // independent of the order in which the members are destroyed.
    if (FPainter)
        FPainter->end();
}

void TImageReport::DoPaperChanged() { SetMetrics(PaperMetrics(Metrics(), Paper(), Orientation())); }

void TImageReport::StartPage()
{
    const TDeviceMetrics& m = Metrics();
    // An image with no width or height is null and cannot be painted on, so each side is at least
    // one pixel.
    QImage page(std::max(1, m.PageWidth), std::max(1, m.PageHeight), QImage::Format_RGB32);
    // QImage stores its resolution per metre: 600 DPI becomes 23622.
    page.setDotsPerMeterX(qRound(m.XDPI / 0.0254));
    page.setDotsPerMeterY(qRound(m.YDPI / 0.0254));
    page.fill(Qt::white);
    // Both callers have run FinishPage by now, so no painter is open on an earlier image while
    // FPages changes.
    FPages.push_back(page);
    FPainter = std::make_unique<QPainter>(&FPages.back());
    // The image is the whole sheet, while report coordinates start at the printable area, so
    // everything is moved by the unprintable margin.
    StartPainter(*FPainter, QTransform::fromTranslate(m.LeftWaste, m.TopWaste));
}

void TImageReport::FinishPage()
{
    if (FPainter) {
        FPainter->end();
        FPainter.reset();
    }
}

void TImageReport::DoBeginDoc()
{
    TPainterReport::DoBeginDoc();
    // The open painter must be finished before its image is cleared away.
    FinishPage();
    FPages.clear();
    StartPage();
}

void TImageReport::DoEndDoc() { FinishPage(); }

// Pages drawn before the abort stay in FPages; only the next DoBeginDoc clears them.
void TImageReport::DoAbortDoc() { FinishPage(); }

void TImageReport::DoNewPage()
{
    FinishPage();
    StartPage();
}

// --- PDF

QPageSize PageSizeFor(int PaperCode)
{
    switch (PaperCode) {
    case dmPaperA4:
        return QPageSize(QPageSize::A4);
    case dmPaperA5:
        return QPageSize(QPageSize::A5);
    default:
        return QPageSize(QPageSize::Letter);
    }
}

namespace {

// Used for the report's metrics and for the writer alike, so one report pixel is one writer unit
// and the pages need no scaling.
constexpr int PdfResolution = 600;

} // namespace

TPdfReport::TPdfReport(const AnsiString& FileName)
    : FFileName(FileName)
{
    TDeviceMetrics m;
    m.XDPI = m.YDPI = PdfResolution;
    SetMetrics(PaperMetrics(m, Paper(), Orientation()));
}

TPdfReport::~TPdfReport()
{
    // A painter still present means that the document was neither ended nor aborted, so the
    // unfinished file is removed.
    if (FPainter)
        DoAbortDoc();
}

void TPdfReport::DoPaperChanged() { SetMetrics(PaperMetrics(Metrics(), Paper(), Orientation())); }

void TPdfReport::DoBeginDoc()
{
    TPainterReport::DoBeginDoc();
    FWriter = std::make_unique<QPdfWriter>(AnsiToQString(FFileName));
    FWriter->setResolution(PdfResolution);
    FWriter->setTitle(AnsiToQString(Title));
    FWriter->setCreator(AnsiToQString(Title));
    FWriter->setPageLayout(QPageLayout(PageSizeFor(Paper()),
        Orientation() == poLandScape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0)));
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FWriter.get())) {
        // Both are dropped before the throw, so the destructor finds no painter and does not go on
        // to delete the file of that name.
        FPainter.reset();
        FWriter.reset();
        throw EReportError(Format("Cannot create file %s", FFileName));
    }
    StartPainter(*FPainter, QTransform());
}

void TPdfReport::DoEndDoc()
{
    // The painter must end while its writer still exists, as ending it completes the PDF. With no
    // document open, this does nothing.
    if (FPainter)
        FPainter->end();
    FPainter.reset();
    FWriter.reset();
}

void TPdfReport::DoAbortDoc()
{
    // The writer has to let go of the file first; Windows does not normally delete a file that is
    // still open.
    DoEndDoc();
    QFile::remove(AnsiToQString(FFileName));
}

void TPdfReport::DoNewPage()
{
    if (!FWriter || !FPainter)
        return;
    FWriter->newPage();
    // The same painter carries on with the new page, so its transform, clip and hints are set
    // afresh.
    StartPainter(*FPainter, QTransform());
}
