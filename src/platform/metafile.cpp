// The metafile player: WMF and EMF records drawn on a QPainter, with the device context kept
// as the records change it. Every read is checked against the bytes of its record.
#include "platform/metafile.h"

#include "platform/ansi.h"
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/screen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// ---- bytes

// A bounded view of bytes; reads outside it give 0 (callers check counts before arrays).
struct TBytes {
    // The view borrows its bytes. The buffer behind P must outlive the view and the views Sub cuts
    // from it.
    const uint8_t* P = nullptr;
    size_t N = 0;

    // Tests Off first so that N - Off cannot wrap; a plain Off + Len could overflow and pass. With
    // N = 10, Off = 8 and Len = 3 the test is 3 <= 2, so it fails.
    bool Has(size_t Off, size_t Len) const { return Off <= N && Len <= N - Off; }
    uint8_t U8(size_t O) const { return Has(O, 1) ? P[O] : 0; }
    // Built byte by byte, lowest byte first, so the offset needs no alignment: the bytes D7 CD
    // give 0xCDD7.
    uint16_t U16(size_t O) const { return Has(O, 2) ? uint16_t(P[O] | P[O + 1] << 8) : 0; }
    // The same 16 bits read as signed: 0xFFFE gives -2.
    int16_t S16(size_t O) const { return int16_t(U16(O)); }
    uint32_t U32(size_t O) const
    {
        return Has(O, 4) ? uint32_t(P[O]) | uint32_t(P[O + 1]) << 8 | uint32_t(P[O + 2]) << 16
                | uint32_t(P[O + 3]) << 24
                         : 0;
    }
    int32_t S32(size_t O) const { return int32_t(U32(O)); }
    float F32(size_t O) const
    {
        const uint32_t u = U32(O);
        float f;
        // Copies the bit pattern instead of casting the pointer, which keeps clear of the aliasing
        // rules. The result can be NaN or infinite, so users of F32 test it.
        std::memcpy(&f, &u, 4);
        return f;
    }
    TBytes Sub(size_t Off, size_t Len) const
    {
        // A range that does not fit gives an empty view rather than a shortened one; reads from it
        // then give 0.
        if (!Has(Off, Len))
            return {};
        return { P + Off, Len };
    }
};

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr uint32_t EmfSignature = 0x464D4520;
// Sizes in bytes. With the placeable header in front, the standard header starts at 22 and the
// first record at 22 + 18 = 40; without it the first record starts at 18.
constexpr size_t PlaceableSize = 22;
constexpr size_t WmfHeaderSize = 18;

QColor ColorRef(uint32_t C)
{
    // Red is in the lowest byte, so 0x000000FF is pure red. The top byte is ignored.
    return QColor(int(C & 0xFF), int(C >> 8 & 0xFF), int(C >> 16 & 0xFF));
}

// A DIB (header and colour table in Info, pixels in Bits) as an image, by giving it a file
// header and the checked BMP loader; a null image when it is not a valid bitmap.
QImage DecodeDib(TBytes Info, TBytes Bits)
{
    // Twelve bytes is the smallest bitmap header DibInfoLength knows too.
    if (Info.N < 12)
        return {};
    // The 14-byte file header holds the total size at 2 and the pixel offset at 10, both lowest
    // byte first. With 40 bytes of Info and 100 of Bits the offset is 54 and the total 154. The
    // other bytes stay zero.
    std::vector<uint8_t> file(14);
    const size_t off = 14 + Info.N;
    const size_t total = off + Bits.N;
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        file[size_t(2 + i)] = uint8_t(total >> (8 * i));
        file[size_t(10 + i)] = uint8_t(off >> (8 * i));
    }
    file.insert(file.end(), Info.P, Info.P + Info.N);
    if (Bits.N)
        file.insert(file.end(), Bits.P, Bits.P + Bits.N);
    // A bitmap the loader rejects becomes a null image, so a damaged one costs its own record and
    // not the whole drawing. Blit and MakeBrush both have a path for null images.
    try {
        TBitmap bmp;
        bmp.LoadFromStream(file);
        return bmp.Image();
    } catch (const std::exception&) {
        return {};
    }
}

// Length of a packed DIB's header and colour table, or 0 when it does not fit.
size_t DibInfoLength(TBytes Dib)
{
    // The first field is the header's own size and selects the layout: 12 bytes with 3-byte colour
    // entries, or 40 to 124 bytes with 4-byte entries.
    const uint32_t size = Dib.U32(0);
    size_t colors = 0, entry = 4, masks = 0;
    uint32_t bpp = 0;
    if (size == 12) {
        bpp = Dib.U16(10);
        entry = 3;
        colors = bpp <= 8 ? size_t(1) << bpp : 0;
    } else if (size >= 40 && size <= 124) {
        bpp = Dib.U16(14);
        const uint32_t compression = Dib.U32(16);
        const uint32_t used = Dib.U32(32);
        // A count of 0 means the full table at 8 bits or fewer, and no table above that. A 40-byte
        // header with 4 bits per pixel and a count of 0 gives 40 + 16 * 4 = 104. The test on bpp
        // also keeps the shift small.
        colors = used ? used : (bpp <= 8 ? size_t(1) << bpp : 0);
        // Colour masks follow a 40-byte header as separate data, three or four of 4 bytes. For the
        // longer headers nothing is added.
        if (size == 40 && (compression == 3 || compression == 6))
            masks = compression == 3 ? 12 : 16;
    } else {
        return 0;
    }
    // Limiting the count before the multiplication below keeps the length small, whatever the file
    // claims.
    if (colors > 256 || bpp > 32)
        return 0;
    const size_t len = size + masks + colors * entry;
    return len <= Dib.N ? len : 0;
}

QImage DecodePackedDib(TBytes Dib)
{
    // In a packed bitmap the pixels follow the colour table directly, so what is left after the
    // table is taken as pixel data.
    const size_t info = DibInfoLength(Dib);
    if (!info)
        return {};
    return DecodeDib(Dib.Sub(0, info), Dib.Sub(info, Dib.N - info));
}

// ---- device context

enum : int {
    // The values run from 1 to 8 in this order. The map mode records store their number in
    // TDcState::MapMode unchanged, so the order must not be altered.
    MM_TEXT = 1,
    MM_LOMETRIC,
    MM_HIMETRIC,
    MM_LOENGLISH,
    MM_HIENGLISH,
    MM_TWIPS,
    MM_ISOTROPIC,
    MM_ANISOTROPIC
};

struct TGdiPen {
    // The number from the record. MakePen takes 5 as no pen and reads the dash pattern, 1 to 4,
    // from the low four bits.
    int Style = 0; // PS_SOLID
    double Width = 0; // logical units; 0 draws one device pixel
    QColor Color = Qt::black;
};

struct TGdiBrush {
    int Style = 0; // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN, ..., BS_DIBPATTERN(PT)
    QColor Color = Qt::white;
    int Hatch = 0;
    // When this is null, MakeBrush fills with Color instead.
    QImage Pattern;
};

struct TGdiFont {
    // Logical units. The sign chooses between cell height and character height, and 0 makes
    // TextOut use 12 units.
    double Height = 0;
    // Tenths of a degree: 900 is a quarter turn.
    int Escapement = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString Face = "Arial";
};

struct TGdiObject {
    // Says which of the members below counts. None marks a free slot, which is what PlayWmf looks
    // for when it stores a new object.
    enum TKind { None, Pen, Brush, Font, Palette, Region } Kind = None;
    TGdiPen P;
    TGdiBrush B;
    TGdiFont F;
    QPainterPath Rgn;
};

// What Save and Restore copy as one value: tools, colours, mapping, current position and clip. The
// object table and the path being built are kept in TPlayer instead, so a restore does not bring
// them back.
struct TDcState {
    TGdiPen Pen;
    TGdiBrush Brush;
    TGdiFont Font;
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    bool BkOpaque = true;
    uint32_t TextAlign = 0;
    Qt::FillRule Fill = Qt::OddEvenFill;
    int Rop2 = 13; // R2_COPYPEN
    int MapMode = MM_TEXT;
    QPointF WinOrg, VpOrg;
    // Equal extents of 1 give a scale of 1 until a record sets others.
    QSizeF WinExt { 1, 1 }, VpExt { 1, 1 };
    QTransform World;
    QPointF Pos;
    // No value means unclipped. That differs from an empty path, which is a clip without area.
    std::optional<QPainterPath> Clip; // device coordinates
    bool Clockwise = false;
};

// TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. They have to be
// compared after masking with 6 or 24, not tested as single bits.
enum : uint32_t { TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };
// Numbered 1 to 5 as the clip records give them, so CombineClip takes the record's mode as it is.
enum : int { RGN_AND = 1, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY };
constexpr uint32_t ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_PDY = 0x2000;

// Replays one metafile on a borrowed QPainter. SetFrame must run before PlayWmf or PlayEmf,
// because it sets the output transform, the drawing limits and the starting WMF mapping.
// Coordinates pass through two steps: L2D takes logical units to the metafile's device units, and
// D2T takes those to the painter. State records change S, which the drawing methods read; created
// tools wait in FObjects until a select record copies them into S.
class TPlayer {
public:
    TPlayer(QPainter& Painter, bool Wmf)
        : P(Painter)
        , FWmf(Wmf)
    {
    }

    // Frame in device units, and how many device units make a millimetre.
    void SetFrame(
        const QRectF& DeviceFrame, const QRectF& Target, double UnitsPerMmX, double UnitsPerMmY)
    {
        // The frame must have an area, since its sides are divisors below. Inspect rejects or
        // replaces frames without one.
        FFrame = DeviceFrame.normalized();
        FPerMmX = UnitsPerMmX;
        FPerMmY = UnitsPerMmY;
        D2T = QTransform();
        // Qt applies the last call first: the frame's corner goes to zero, then the scale, then
        // the move to the target. With a frame at (100, 50) of 200 x 100 and a target at (0, 0) of
        // 400 x 400, the point (200, 100) becomes (100, 50) and then (200, 200).
        D2T.translate(Target.left(), Target.top());
        D2T.scale(Target.width() / FFrame.width(), Target.height() / FFrame.height());
        D2T.translate(-FFrame.left(), -FFrame.top());
        // The limit used by Sane lies 16 frame sizes out on each side: a frame from 0 to 100
        // allows -1600 to 1700.
        const double mx = FFrame.width() * 16, my = FFrame.height() * 16;
        FSane = FFrame.adjusted(-mx, -my, mx, my);
        if (FWmf) {
            // A placeable WMF is played as if the caller had mapped its frame onto the target:
            // the window the records set maps onto the frame.
            S.MapMode = MM_ANISOTROPIC;
            // Window and viewport start out equal, so the scale is 1. If a record then sets a
            // window width of 2000 on a frame 1000 wide, the scale becomes 0.5 and the window
            // still fills the frame.
            S.WinOrg = S.VpOrg = FFrame.topLeft();
            S.WinExt = S.VpExt = FFrame.size();
        }
    }

    void PlayWmf(TBytes Data, size_t First, int Objects);
    void PlayEmf(TBytes Data, int Handles);

private:
    // ---- mapping
    QTransform PageToDevice() const
    {
        // The fixed modes turn a metric or inch unit into device units by way of millimetres, with
        // y negated because it grows upward there. At 4 device units per millimetre, 100 units of
        // MM_LOMETRIC are 10 mm, or 40 device units.
        double sx = 1, sy = 1;
        switch (S.MapMode) {
        case MM_LOMETRIC:
            sx = FPerMmX * 0.1;
            sy = -FPerMmY * 0.1;
            break;
        case MM_HIMETRIC:
            sx = FPerMmX * 0.01;
            sy = -FPerMmY * 0.01;
            break;
        case MM_LOENGLISH:
            sx = FPerMmX * 0.254;
            sy = -FPerMmY * 0.254;
            break;
        case MM_HIENGLISH:
            sx = FPerMmX * 0.0254;
            sy = -FPerMmY * 0.0254;
            break;
        case MM_TWIPS:
            // 1440 of these units make an inch of 25.4 mm.
            sx = FPerMmX * 25.4 / 1440;
            sy = -FPerMmY * 25.4 / 1440;
            break;
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC:
            // A window extent of zero would divide by zero, so the scale then stays 1.
            if (S.WinExt.width() != 0 && S.WinExt.height() != 0) {
                sx = S.VpExt.width() / S.WinExt.width();
                sy = S.VpExt.height() / S.WinExt.height();
            }
            // Both axes take the smaller scale but keep their own direction: 2 and -3 become 2 and
            // -2.
            if (S.MapMode == MM_ISOTROPIC) {
                const double m = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            break;
        default:
            break;
        }
        // The offsets place WinOrg on VpOrg. With WinOrg 10, scale 2 and VpOrg 5 the offset is 5 -
        // 20 = -15, and 10 maps to 20 - 15 = 5.
        return QTransform(
            sx, 0, 0, sy, S.VpOrg.x() - S.WinOrg.x() * sx, S.VpOrg.y() - S.WinOrg.y() * sy);
    }
    // Qt's product applies the left factor first: world transform, then page mapping.
    QTransform L2D() const { return S.World * PageToDevice(); }
    // Scale of logical lengths into device lengths (pens, fonts).
    double XScale() const
    {
        // The length of a mapped unit step along x, so a rotation in the world transform does not
        // change it: terms of 3 and 4 give 5.
        const QTransform t = L2D();
        return std::hypot(t.m11(), t.m12());
    }
    double YScale() const
    {
        const QTransform t = L2D();
        return std::hypot(t.m21(), t.m22());
    }
    // Drawing far outside the frame is dropped: it cannot show, and damaged files reach
    // coordinates the rasteriser's fixed-point arithmetic cannot hold.
    bool Sane(const QRectF& R) const
    {
        const QRectF r = R.normalized();
        // Compared by hand: QRectF::contains refuses rectangles without area (lines, points).
        return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right())
            && std::isfinite(r.bottom()) && r.left() >= FSane.left() && r.right() <= FSane.right()
            && r.top() >= FSane.top() && r.bottom() <= FSane.bottom();
    }

    // ---- tools
    QPen MakePen() const
    {
        if (S.Pen.Style == 5 || S.Rop2 == 11) // PS_NULL, R2_NOP
            return Qt::NoPen;
        QColor c = S.Pen.Color;
        // Of the raster modes, 1 forces black and 16 white. Modes other than these and 11 draw in
        // the pen's own colour.
        if (S.Rop2 == 1)
            c = Qt::black;
        else if (S.Rop2 == 16)
            c = Qt::white;
        double w = S.Pen.Width * XScale();
        // A pen wider than the frame's longer side is cut to that side, which bounds the outline a
        // damaged width can ask for.
        w = std::min(w, std::max(FFrame.width(), FFrame.height()));
        QPen pen(c);
        // A width of zero becomes a cosmetic pen, one pixel whatever the scale of D2T. Other
        // widths are in device units and grow with the output.
        pen.setWidthF(w < 1e-9 ? 0.0 : w);
        pen.setCosmetic(w < 1e-9);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        // A WMF pen keeps the full style word, so the higher bits are masked off here.
        switch (S.Pen.Style & 0xF) {
        case 1:
            pen.setStyle(Qt::DashLine);
            break;
        case 2:
            pen.setStyle(Qt::DotLine);
            break;
        case 3:
            pen.setStyle(Qt::DashDotLine);
            break;
        case 4:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
        return pen;
    }
    bool HasBrush() const { return S.Brush.Style != 1; }
    // Call this after the painter's transform is set: for patterns and hatches it inverts the
    // transform in force at that moment.
    QBrush MakeBrush() const
    {
        QBrush b;
        switch (S.Brush.Style) {
        case 1:
            return Qt::NoBrush;
        case 2: {
            static constexpr Qt::BrushStyle Hatches[] = { Qt::HorPattern, Qt::VerPattern,
                Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern };
            const int h = S.Brush.Hatch;
            // A hatch number outside the table gives a solid brush in the same colour.
            b = QBrush(S.Brush.Color, h >= 0 && h < 6 ? Hatches[h] : Qt::SolidPattern);
            break;
        }
        case 3:
        case 5:
        case 6:
            // The pattern could not be decoded, so the brush colour stands in for it.
            if (S.Brush.Pattern.isNull())
                return QBrush(S.Brush.Color);
            b = QBrush(S.Brush.Pattern);
            break;
        default:
            return QBrush(S.Brush.Color);
        }
        // Patterns and hatches are laid out in pixels of the output, as on a device.
        b.setTransform(P.transform().inverted());
        return b;
    }
    // The clip is stored in device units, so D2T must be the painter's transform when this runs.
    // It intersects with the clip the painter already has, which keeps the caller's clip in force;
    // callers wrap it in save and restore.
    void ApplyClip()
    {
        if (S.Clip)
            P.setClipPath(*S.Clip, Qt::IntersectClip);
    }

    // ---- drawing
    // Device path drawn (or added to the path being built).
    void Render(QPainterPath Dev, bool Fill, bool Stroke)
    {
        // Dev is already in device units. A path that leaves the limits is dropped whole, also
        // when it would have joined an open path.
        if (!Sane(Dev.boundingRect()))
            return;
        // While a path is being built nothing is painted. The shape is collected, and the fill or
        // stroke record that ends the path paints it later.
        if (FInPath) {
            FPath.addPath(Dev);
            return;
        }
        P.save();
        // Replaces the painter's transform rather than adding to it.
        P.setTransform(D2T);
        ApplyClip();
        Dev.setFillRule(S.Fill);
        if (Fill && HasBrush()) {
            // In opaque mode the gaps between hatch lines get the background colour first;
            // otherwise they show what lies beneath.
            if (S.Brush.Style == 2 && S.BkOpaque)
                P.fillPath(Dev, S.BkColor);
            P.fillPath(Dev, MakeBrush());
        }
        if (Stroke) {
            const QPen pen = MakePen();
            if (pen.style() != Qt::NoPen)
                P.strokePath(Dev, pen);
        }
        P.restore();
    }
    void Shape(const QPainterPath& Logical, bool Fill = true)
    {
        // Mapped as a path, not as a box, so a rotated or sheared world transform bends the
        // outline correctly.
        Render(L2D().map(Logical), Fill, true);
    }
    void LineTo(QPointF To)
    {
        const QTransform t = L2D();
        if (FInPath) {
            // An open path without elements has to start at the current position; otherwise the
            // line would begin at the origin. Later lines continue from the last point.
            if (FPath.elementCount() == 0)
                FPath.moveTo(t.map(S.Pos));
            FPath.lineTo(t.map(To));
        } else {
            QPainterPath path(S.Pos);
            path.lineTo(To);
            Render(t.map(path), false, true);
        }
        // Kept in logical units and moved even when the line itself was dropped, so the next line
        // starts where the records expect.
        S.Pos = To;
    }
    void MoveTo(QPointF To)
    {
        S.Pos = To;
        // Inside a path a move starts a new figure.
        if (FInPath)
            FPath.moveTo(L2D().map(To));
    }
    void Poly(const std::vector<QPointF>& Pts, bool Closed)
    {
        // One point makes no line. Closed also decides the fill, and the current position is left
        // alone.
        if (Pts.size() < 2)
            return;
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(Pts.begin(), Pts.end())));
        if (Closed)
            path.closeSubpath();
        Shape(path, Closed);
    }
    void PolyTo(const std::vector<QPointF>& Pts)
    {
        // Going through LineTo updates the current position at each point and joins an open path
        // without further work.
        for (const QPointF& p : Pts)
            LineTo(p);
    }
    void Bezier(const std::vector<QPointF>& Pts, bool FromCurrent)
    {
        QPainterPath path;
        size_t i = 0;
        if (FromCurrent) {
            path.moveTo(S.Pos);
        } else {
            if (Pts.empty())
                return;
            path.moveTo(Pts[0]);
            i = 1;
        }
        // A curve takes two control points and an end point; leftovers are ignored. Eight points
        // without FromCurrent give one start, two curves and one unused point.
        for (; i + 2 < Pts.size(); i += 3)
            path.cubicTo(Pts[i], Pts[i + 1], Pts[i + 2]);
        // The position moves when at least one curve was added; the first element is just the
        // starting point.
        if (FromCurrent && path.elementCount() > 1)
            S.Pos = path.currentPosition();
        const QPainterPath dev = L2D().map(path);
        if (FInPath) {
            // Connecting keeps the curve in the same figure as the lines before it, so closing the
            // figure joins the right ends. addPath begins a separate figure.
            if (FromCurrent && FPath.elementCount() > 0)
                FPath.connectPath(dev);
            else
                FPath.addPath(dev);
        } else {
            Render(dev, false, true);
        }
    }
    // Arc, chord and pie: a box and two radial end points, counter-clockwise by default.
    void ArcShape(QRectF Box, QPointF Start, QPointF End, int Kind)
    {
        // Normalized so that the radii below are positive; a box without area is dropped before
        // they are used as divisors.
        Box = Box.normalized();
        if (Box.width() <= 0 || Box.height() <= 0)
            return;
        const QPointF c = Box.center();
        const double rx = Box.width() / 2, ry = Box.height() / 2;
        auto angle = [&](QPointF p) {
            // The y term is negated because y grows downward while angles run counter-clockwise.
            // Dividing by the radii allows for the ellipse: around the centre of a 200 x 100 box,
            // the point 100 right and 50 up lies at 45 degrees.
            return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
        };
        const double a0 = angle(Start), a1 = angle(End);
        double sweep = S.Clockwise ? a0 - a1 : a1 - a0;
        // Brings the sweep above 0 and up to 360: from 350 to 10 degrees gives -340 + 360 = 20.
        // Equal start and end points give the full ellipse.
        while (sweep <= 0)
            sweep += 360;
        if (S.Clockwise)
            sweep = -sweep;
        QPainterPath path;
        // Kind 0 is an arc, 1 a chord, 2 a pie. A pie starts at the centre, so arcTo adds the
        // first radius and closing adds the second. A chord closes straight from end to start.
        if (Kind == 2)
            path.moveTo(c);
        else
            path.arcMoveTo(Box, a0);
        path.arcTo(Box, a0, sweep);
        if (Kind != 0)
            path.closeSubpath();
        Shape(path, Kind != 0);
    }
    void TextOut(QPointF Ref, const QString& Text, const std::vector<double>& Dx, uint32_t Options,
        std::optional<QRectF> Rect);
    void Blit(QRectF Dest, QRectF Src, QImage Img, uint32_t Rop, bool BottomUpSrc);
    void FillDest(const QRectF& Dest, uint32_t Rop);

    // ---- clipping
    void CombineClip(const QPainterPath& Dev, int Mode)
    {
        // Without a clip the drawing limits stand for the whole surface, so that cutting a part
        // away has something to cut from.
        QPainterPath base;
        if (S.Clip)
            base = *S.Clip;
        else
            base.addRect(FSane);
        switch (Mode) {
        case RGN_AND:
            S.Clip = base.intersected(Dev);
            break;
        case RGN_OR:
            S.Clip = base.united(Dev);
            break;
        case RGN_XOR:
            // The union without the overlap. Modes not listed here replace the clip, as RGN_COPY
            // does.
            S.Clip = base.united(Dev).subtracted(base.intersected(Dev));
            break;
        case RGN_DIFF:
            S.Clip = base.subtracted(Dev);
            break;
        default:
            S.Clip = Dev;
            break;
        }
    }
    // Returns a path rather than a rectangle because the world transform can turn it.
    QPainterPath RectPath(const QRectF& Logical) const
    {
        QPainterPath p;
        p.addRect(Logical.normalized());
        return L2D().map(p);
    }

    // ---- state
    void Save() { FStack.push_back(S); }
    void Restore(int N)
    {
        const int size = int(FStack.size());
        // A negative number counts back from the newest saved state, a positive one from the
        // oldest. With three states, -1 gives index 2 and 1 gives index 0. A number that fits
        // neither way changes nothing.
        const int index = N < 0 ? size + N : N - 1;
        if (index < 0 || index >= size)
            return;
        S = FStack[size_t(index)];
        // Drops the restored state and those saved after it.
        FStack.resize(size_t(index));
    }
    void Select(const TGdiObject& O)
    {
        // The tool is copied, so deleting or overwriting its slot later does not change what is
        // selected. Palettes, regions and empty slots leave the state as it is.
        switch (O.Kind) {
        case TGdiObject::Pen:
            S.Pen = O.P;
            break;
        case TGdiObject::Brush:
            S.Brush = O.B;
            break;
        case TGdiObject::Font:
            S.Font = O.F;
            break;
        default:
            break;
        }
    }
    void SelectStock(uint32_t Index)
    {
        // The top bit marks a stock object and is removed before the choice. An index without a
        // case leaves the state unchanged.
        switch (Index & 0x7FFFFFFF) {
        case 0:
            S.Brush = TGdiBrush { 0, Qt::white, 0, {} };
            break;
        case 1:
            S.Brush = TGdiBrush { 0, QColor(192, 192, 192), 0, {} };
            break;
        case 2:
            S.Brush = TGdiBrush { 0, QColor(128, 128, 128), 0, {} };
            break;
        case 3:
            S.Brush = TGdiBrush { 0, QColor(64, 64, 64), 0, {} };
            break;
        case 4:
            S.Brush = TGdiBrush { 0, Qt::black, 0, {} };
            break;
        case 5:
            // Style 1 is the brush that fills nothing.
            S.Brush = TGdiBrush { 1, Qt::white, 0, {} };
            break;
        case 6:
            S.Pen = TGdiPen { 0, 0, Qt::white };
            break;
        case 7:
            S.Pen = TGdiPen { 0, 0, Qt::black };
            break;
        case 8:
            // Style 5 is the pen that draws nothing.
            S.Pen = TGdiPen { 5, 0, Qt::black };
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            // These fonts share the default face. Its height of 0 makes TextOut use 12 logical
            // units.
            S.Font = TGdiFont();
            break;
        default:
            break;
        }
    }

    QPainter& P;
    bool FWmf;
    // Both are in device units: the frame that maps onto the target, and the wider limits Sane
    // tests against.
    QRectF FFrame, FSane;
    double FPerMmX = 1, FPerMmY = 1;
    QTransform D2T;
    TDcState S;
    std::vector<TDcState> FStack;
    // Indexed by the object numbers in the records, so the slots must not be moved or packed.
    std::vector<TGdiObject> FObjects;
    bool FInPath = false;
    // Held in device units: a mapping change during the path affects the points added after it and
    // not those already there.
    QPainterPath FPath;
};

// Draws one run of text. It is measured in the units of a 256-pixel font, aligned around the
// reference point in those units, and scaled by k into device units. An empty Dx means the font's
// own spacing.
void TPlayer::TextOut(QPointF Ref, const QString& Text, const std::vector<double>& Dx,
    uint32_t Options, std::optional<QRectF> Rect)
{
    const QTransform t = L2D();
    if (S.TextAlign & TA_UPDATECP)
        Ref = S.Pos;
    const QPointF origin = t.map(Ref);
    if (!Sane(QRectF(origin, QSizeF(0, 0))))
        return;
    const double ys = YScale(), xs = XScale();
    double h = std::fabs(S.Font.Height) * ys;
    // Covers a font height of 0, which asks for a default size.
    if (h < 1e-6)
        h = 12 * ys;
    h = std::min(h, FFrame.height() * 4 + FFrame.width() * 4);
    // Written as a negated comparison so that NaN returns as well as a height scaled down to
    // nothing.
    if (!(h > 1e-6))
        return;
    // The font is laid out at a fixed pixel size and scaled, so fractional heights hold.
    constexpr int LayoutSize = 256;
    QFont font(S.Font.Face);
    font.setPixelSize(LayoutSize);
    // A weight of 0 means no preference and becomes 400; the others are held within 100 to 900.
    const int weight = S.Font.Weight > 0 ? S.Font.Weight : 400;
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    font.setItalic(S.Font.Italic);
    font.setUnderline(S.Font.Underline);
    font.setStrikeOut(S.Font.StrikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    QFontMetricsF fm(font);
    // For a negative height of 32 device units the factor is 32 / 256 = 0.125. For a positive one
    // the divisor is the measured cell height, so with a cell of 320 it would be 0.1.
    double em = h / LayoutSize;
    // A positive height is the cell (ascent + descent), a negative one the character height.
    if (S.Font.Height > 0 && fm.height() > 0)
        em = h / fm.height();
    const double k = em; // font units -> device
    double width = 0;
    std::vector<double> advances;
    if (!Dx.empty()) {
        for (size_t i = 0; i < size_t(Text.size()); ++i) {
            // Spacing comes in logical units and is needed in font units, because the text
            // transform multiplies by k again. A spacing of 10 at scale 2 and k = 0.125 gives 160.
            // Characters beyond the list advance by 0.
            const double a = (i < Dx.size() ? Dx[i] : 0) * xs / k;
            advances.push_back(a);
            width += a;
        }
    } else {
        width = fm.horizontalAdvance(Text);
    }
    // The start of the base line relative to the reference point, with y growing downward. Top
    // alignment therefore moves the base line down by the ascent, and bottom alignment moves it up
    // by the descent.
    double x = 0, y = 0;
    const uint32_t ha = S.TextAlign & 6, va = S.TextAlign & 24;
    if (ha == TA_RIGHT)
        x = -width;
    else if (ha == TA_CENTER)
        x = -width / 2;
    if (va == TA_BASELINE)
        y = 0;
    else if (va == TA_BOTTOM)
        y = -fm.descent();
    else
        y = fm.ascent();

    P.save();
    P.setTransform(D2T);
    ApplyClip();
    // Done while D2T is still the transform, because the path is in device units. The rectangle is
    // filled before it becomes a clip, and it does not turn with the text.
    if (Rect && (Options & (ETO_OPAQUE | ETO_CLIPPED))) {
        const QPainterPath r = RectPath(*Rect);
        if (Options & ETO_OPAQUE)
            P.fillPath(r, S.BkColor);
        if (Options & ETO_CLIPPED)
            P.setClipPath(r, Qt::IntersectClip);
    }
    // Starts from D2T and adds the move, the turn and the scale. The last step acts first on the
    // glyphs, so they are scaled, then turned about the reference point, then placed.
    QTransform text = D2T;
    text.translate(origin.x(), origin.y());
    // Escapement turns the base line counter-clockwise as the output shows it.
    text.rotate(-S.Font.Escapement / 10.0);
    text.scale(k, k);
    P.setTransform(text);
    // In opaque mode the text gets a background of its own width and cell height, unless the
    // options ask for an opaque rectangle.
    if (S.BkOpaque && !(Options & ETO_OPAQUE))
        P.fillRect(QRectF(x, y - fm.ascent(), width, fm.ascent() + fm.descent()), S.BkColor);
    P.setFont(font);
    P.setPen(S.TextColor);
    // A frame stretched much more one way than the other, or sheared nearly flat, gives glyphs
    // far longer than they are thick, which the raster engine's glyph cache turns into
    // bitmaps it cannot allocate: such text is filled as outlines instead.
    const double frob = text.m11() * text.m11() + text.m12() * text.m12() + text.m21() * text.m21()
        + text.m22() * text.m22();
    const double det = std::fabs(text.determinant());
    const double largest
        = std::sqrt((frob + std::sqrt(std::max(0.0, frob * frob - 4 * det * det))) / 2);
    // The first test catches text stretched more than 16 times from the layout size, the second a
    // stretch more than 64 times the smaller one.
    const bool outlines = largest * LayoutSize > 4096 || largest * largest > 64 * det;
    auto draw = [&](QPointF At, const QString& Run) {
        if (!outlines) {
            P.drawText(At, Run);
            return;
        }
        QPainterPath path;
        path.addText(At, font, Run);
        P.fillPath(path, S.TextColor);
    };
    if (advances.empty()) {
        draw(QPointF(x, y), Text);
    } else {
        double cx = x;
        // Characters are drawn one by one so that the recorded spacing holds whatever the font's
        // own widths are. The advances list has one entry per character of Text.
        for (qsizetype i = 0; i < Text.size(); ++i) {
            draw(QPointF(cx, y), QString(Text[i]));
            cx += advances[size_t(i)];
        }
    }
    P.restore();
    // The width goes from font units to device units by k and back to logical units by the x
    // scale: 160 * 0.125 / 2 = 10. The lower bound prevents a division by zero.
    if (S.TextAlign & TA_UPDATECP)
        S.Pos = Ref + QPointF(width * k / std::max(xs, 1e-12), 0);
}

// Fills a rectangle for the raster operations that need no source bitmap. An open path ignores it,
// since a path collects outlines and not fills.
void TPlayer::FillDest(const QRectF& Dest, uint32_t Rop)
{
    const QPainterPath dev = RectPath(Dest);
    if (!Sane(dev.boundingRect()) || FInPath)
        return;
    P.save();
    P.setTransform(D2T);
    ApplyClip();
    // One code paints black, one white and two the current brush. For other codes, or with an
    // empty brush, nothing is painted.
    if (Rop == 0x00000042)
        P.fillPath(dev, Qt::black);
    else if (Rop == 0x00FF0062)
        P.fillPath(dev, Qt::white);
    else if ((Rop == 0x00F00021 || Rop == 0x00FB0A09) && HasBrush())
        P.fillPath(dev, MakeBrush());
    P.restore();
}

// Draws part of Img into Dest, both given as logical or pixel rectangles whose sizes may be
// negative. BottomUpSrc says that the source position counts from the lower edge of the image.
void TPlayer::Blit(QRectF Dest, QRectF Src, QImage Img, uint32_t Rop, bool BottomUpSrc)
{
    // Without a bitmap the operation may still be a plain fill, so it is passed on.
    if (Img.isNull()) {
        FillDest(Dest, Rop);
        return;
    }
    if (Rop == 0x00AA0029 || Rop == 0x00550009 || FInPath) // destination kept or inverted
        return;
    // A negative size means mirrored. The signs are noted first, because normalizing the rectangle
    // removes them.
    const bool flipX = Dest.width() < 0, flipY = Dest.height() < 0;
    Dest = Dest.normalized();
    if (Src.width() < 0 || Src.height() < 0)
        Src = Src.normalized();
    // A source without area means the whole image.
    if (Src.isEmpty())
        Src = QRectF(0, 0, Img.width(), Img.height());
    // Converts the position to one counted from the top: in an image 100 high, a part 20 high that
    // starts 10 from the bottom has its top at 100 - 10 - 20 = 70.
    if (BottomUpSrc)
        Src.moveTop(Img.height() - Src.top() - Src.height());
    Src = Src.intersected(QRectF(0, 0, Img.width(), Img.height()));
    if (Src.isEmpty() || Dest.isEmpty() || !Sane(L2D().mapRect(Dest)))
        return;
    // The 32-bit format with alpha gives the loop below one QRgb per pixel and lets it make pixels
    // transparent.
    QImage img = Img.copy(Src.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
    if (flipX || flipY)
        img = img.mirrored(flipX, flipY);
    switch (Rop) {
    case 0x00330008: // NOTSRCCOPY
        img.invertPixels(QImage::InvertRgb);
        break;
    case 0x008800C6: // SRCAND: only what is not white darkens the page
    case 0x00EE0086: // SRCPAINT, SRCINVERT: only what is not black shows
    case 0x00660046: {
        // The source colour that would leave the page unchanged is made transparent: white for an
        // AND, black for an OR or XOR. The remaining pixels are drawn in their own colour, without
        // reading what is on the page.
        const QRgb clear = Rop == 0x008800C6 ? 0xFFFFFF : 0x000000;
        for (int y = 0; y < img.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == clear)
                    line[x] = 0;
        }
        break;
    }
    default:
        break;
    }
    P.save();
    P.setTransform(D2T);
    // The clip needs D2T alone, as it is in device units. After that the transform takes in the
    // logical mapping as well, because Dest is in logical units.
    ApplyClip();
    P.setTransform(L2D() * D2T);
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
    P.drawImage(Dest, img);
    P.restore();
}

// ---- WMF

std::vector<QPointF> WmfPoints(TBytes R, size_t Off, size_t Count)
{
    std::vector<QPointF> pts;
    // A point takes 4 bytes, x before y. When they do not all fit, none is returned, so callers
    // get a complete list or an empty one.
    if (!R.Has(Off, Count * 4))
        return pts;
    pts.reserve(Count);
    for (size_t i = 0; i < Count; ++i)
        pts.emplace_back(R.S16(Off + i * 4), R.S16(Off + i * 4 + 2));
    return pts;
}

QRectF WmfRect(TBytes R, size_t Off)
{
    // bottom, right, top, left
    const double b = R.S16(Off), r = R.S16(Off + 2), t = R.S16(Off + 4), l = R.S16(Off + 6);
    // The corners are taken as they stand, so width and height can be negative. Callers that need
    // a proper box normalize it.
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QPainterPath WmfRegion(TBytes R)
{
    // nextInChain, objectType, objectCount, regionSize, scanCount, maxScan, bounds, scans
    QPainterPath path;
    const size_t scans = R.U16(10);
    size_t off = 22;
    for (size_t s = 0; s < scans; ++s) {
        // A scan line holds a count, top, bottom, that many x values and the count again. A count
        // of 4 takes 6 + 8 + 2 = 16 bytes and describes two rectangles between pairs of x values.
        const size_t count = R.U16(off);
        // A scan line that runs past the record ends the region; the rectangles read so far are
        // kept.
        if (!R.Has(off, 6 + count * 2 + 2))
            break;
        const double top = R.S16(off + 2), bottom = R.S16(off + 4);
        for (size_t i = 0; i + 1 < count; i += 2) {
            const double l = R.S16(off + 6 + i * 2), r = R.S16(off + 8 + i * 2);
            path.addRect(QRectF(QPointF(l, top), QPointF(r, bottom)).normalized());
        }
        off += 6 + count * 2 + 2;
    }
    // Merges the rectangles into outlines, so shared edges and overlaps do not remain as separate
    // figures.
    return path.simplified();
}

// Plays the records from offset First up to the end record or the first one that does not fit. A
// record starts with its length in 16-bit words and a function number; r holds the parameters that
// follow. Most parameters are stored last argument first, which is why y is read before x. Unknown
// functions are passed over by their length.
void TPlayer::PlayWmf(TBytes Data, size_t First, int Objects)
{
    FObjects.assign(size_t(std::max(Objects, 0)), TGdiObject());
    // A create record names no slot: the object goes into the lowest free one, and later records
    // count on that number. Create records must therefore use a slot even for objects this player
    // does not draw with. When the table is full the object is dropped.
    auto addObject = [this](TGdiObject O) {
        for (TGdiObject& slot : FObjects)
            if (slot.Kind == TGdiObject::None) {
                slot = std::move(O);
                if (slot.Kind == TGdiObject::None)
                    slot.Kind = TGdiObject::Palette; // occupies its slot
                return;
            }
    };
    size_t off = First;
    while (Data.Has(off, 6)) {
        // Held in 64 bits so that doubling a damaged length cannot wrap.
        const uint64_t words = Data.U32(off);
        const uint16_t fn = Data.U16(off + 4);
        // The length includes its own 6-byte head, so fewer than 3 words is impossible and 0 would
        // stop the loop from advancing.
        if (words < 3 || words * 2 > Data.N - off)
            break;
        // With a length of 5 words the record is 10 bytes, of which 4 are parameters.
        const TBytes r = Data.Sub(off + 6, size_t(words * 2 - 6));
        // Moved on before the switch, so leaving a case early still continues with the next
        // record.
        off += size_t(words * 2);
        if (fn == 0x0000)
            break;
        switch (fn) {
        case 0x020B:
            S.WinOrg = QPointF(r.S16(2), r.S16(0));
            break;
        case 0x020C:
            S.WinExt = QSizeF(r.S16(2), r.S16(0));
            break;
        case 0x020D:
            S.VpOrg = QPointF(r.S16(2), r.S16(0));
            break;
        case 0x020E:
            S.VpExt = QSizeF(r.S16(2), r.S16(0));
            break;
        case 0x020F:
            S.WinOrg += QPointF(r.S16(2), r.S16(0));
            break;
        case 0x0211:
            S.VpOrg += QPointF(r.S16(2), r.S16(0));
            break;
        case 0x0410: // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
        case 0x0412: {
            const double yd = r.S16(0), yn = r.S16(2), xd = r.S16(4), xn = r.S16(6);
            // A zero divisor leaves the extents as they were.
            if (xd == 0 || yd == 0)
                break;
            QSizeF& e = fn == 0x0410 ? S.WinExt : S.VpExt;
            // With xNum 1 and xDenom 2 a width of 1000 becomes 500.
            e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
            break;
        }
        case 0x0103:
            S.MapMode = r.U16(0);
            break;
        case 0x001E:
            Save();
            break;
        case 0x0127:
            // Read as signed, since Restore gives negative numbers a meaning of their own.
            Restore(r.S16(0));
            break;
        case 0x0201:
            S.BkColor = ColorRef(r.U32(0));
            break;
        case 0x0209:
            S.TextColor = ColorRef(r.U32(0));
            break;
        case 0x0102:
            S.BkOpaque = r.U16(0) == 2;
            break;
        case 0x012E:
            S.TextAlign = r.U16(0);
            break;
        case 0x0106:
            S.Fill = r.U16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case 0x0104:
            S.Rop2 = r.U16(0);
            break;
        case 0x02FA: { // CREATEPENINDIRECT
            TGdiObject o;
            o.Kind = TGdiObject::Pen;
            // The width is a point of which x is used, with its sign dropped. The y word at 4 is
            // skipped, so the colour starts at 6.
            o.P = { r.U16(0), double(std::abs(r.S16(2))), ColorRef(r.U32(6)) };
            addObject(o);
            break;
        }
        case 0x02FC: { // CREATEBRUSHINDIRECT
            TGdiObject o;
            o.Kind = TGdiObject::Brush;
            o.B.Style = r.U16(0);
            o.B.Color = ColorRef(r.U32(2));
            o.B.Hatch = r.U16(6);
            // These styles would need data this record does not carry, so they become solid.
            // Styles 5 and 6 also end up solid in MakeBrush, because the pattern is null.
            if (o.B.Style == 3 || o.B.Style > 6)
                o.B.Style = 0;
            addObject(o);
            break;
        }
        case 0x0142: { // DIBCREATEPATTERNBRUSH
            TGdiObject o;
            o.Kind = TGdiObject::Brush;
            o.B.Style = 5;
            // Four bytes come before the bitmap. A shorter record gives an empty view, hence a
            // null pattern, and the brush then fills with its default white.
            o.B.Pattern = DecodePackedDib(r.Sub(4, r.N >= 4 ? r.N - 4 : 0));
            addObject(o);
            break;
        }
        case 0x02FB: { // CREATEFONTINDIRECT
            TGdiObject o;
            o.Kind = TGdiObject::Font;
            o.F.Height = r.S16(0);
            o.F.Escapement = r.S16(4);
            o.F.Weight = r.S16(8);
            o.F.Italic = r.U8(10);
            o.F.Underline = r.U8(11);
            o.F.StrikeOut = r.U8(12);
            QByteArray face;
            // The face name is at most 32 bytes, from 18 to 49, and ends early at a zero byte or
            // at the end of the record.
            for (size_t i = 18; i < std::min<size_t>(r.N, 50) && r.U8(i); ++i)
                face.append(char(r.U8(i)));
            // Without a name the default face stays.
            if (!face.isEmpty())
                o.F.Face = AnsiToQString(face.toStdString());
            addObject(o);
            break;
        }
        case 0x06FF: { // CREATEREGION
            TGdiObject o;
            o.Kind = TGdiObject::Region;
            o.Rgn = WmfRegion(r);
            addObject(o);
            break;
        }
        case 0x00F7: // CREATEPALETTE
        case 0x01F9: // CREATEPATTERNBRUSH (device bitmap): a plain brush holds its slot
        {
            TGdiObject o;
            o.Kind = fn == 0x00F7 ? TGdiObject::Palette : TGdiObject::Brush;
            addObject(o);
            break;
        }
        case 0x012D: { // SELECTOBJECT
            const size_t i = r.U16(0);
            // An index beyond the table is ignored; the same test guards the delete record below.
            if (i < FObjects.size())
                Select(FObjects[i]);
            break;
        }
        case 0x01F0: {
            const size_t i = r.U16(0);
            // Frees the slot for the next object created. A tool already selected lives on as a
            // copy in S.
            if (i < FObjects.size())
                FObjects[i] = TGdiObject();
            break;
        }
        case 0x012C: { // SELECTCLIPREGION
            const size_t i = r.U16(0);
            // The region is mapped with the transform in force now and replaces the old clip. An
            // index that names no region removes the clip.
            if (i < FObjects.size() && FObjects[i].Kind == TGdiObject::Region)
                CombineClip(L2D().map(FObjects[i].Rgn), RGN_COPY);
            else
                S.Clip.reset();
            break;
        }
        case 0x0416:
            CombineClip(RectPath(WmfRect(r, 0)), RGN_AND);
            break;
        case 0x0415:
            CombineClip(RectPath(WmfRect(r, 0)), RGN_DIFF);
            break;
        case 0x0220:
            if (S.Clip) {
                const QTransform t = L2D();
                // The shift is in logical units and the clip in device units. WMF records set no
                // world transform here, so the two diagonal terms are the whole scale.
                S.Clip->translate(r.S16(2) * t.m11(), r.S16(0) * t.m22());
            }
            break;
        case 0x0214:
            MoveTo(QPointF(r.S16(2), r.S16(0)));
            break;
        case 0x0213:
            LineTo(QPointF(r.S16(2), r.S16(0)));
            break;
        case 0x041B: {
            QPainterPath p;
            p.addRect(WmfRect(r, 0).normalized());
            Shape(p);
            break;
        }
        case 0x0418: {
            QPainterPath p;
            p.addEllipse(WmfRect(r, 0).normalized());
            Shape(p);
            break;
        }
        case 0x061C: { // ROUNDRECT: height, width, rect
            QPainterPath p;
            // The record gives the full width and height of the corner ellipse, and Qt wants
            // radii: 20 becomes 10.
            p.addRoundedRect(
                WmfRect(r, 4).normalized(), std::abs(r.S16(2)) / 2.0, std::abs(r.S16(0)) / 2.0);
            Shape(p);
            break;
        }
        case 0x0817: // ARC, CHORD, PIE: yEnd, xEnd, yStart, xStart, rect
        case 0x0830:
        case 0x081A:
            ArcShape(WmfRect(r, 8), QPointF(r.S16(6), r.S16(4)), QPointF(r.S16(2), r.S16(0)),
                fn == 0x0817       ? 0
                    : fn == 0x0830 ? 1
                                   : 2);
            break;
        case 0x0325:
        case 0x0324: {
            const size_t n = r.U16(0);
            // Checked before use so that a count larger than the record draws nothing.
            if (!r.Has(2, n * 4))
                break;
            Poly(WmfPoints(r, 2, n), fn == 0x0324);
            break;
        }
        case 0x0538: { // POLYPOLYGON
            const size_t polys = r.U16(0);
            if (!r.Has(2, polys * 2))
                break;
            // The point counts come first as a table and the points of the polygons follow in one
            // block, so the block's size is the sum of the counts.
            size_t total = 0;
            for (size_t i = 0; i < polys; ++i)
                total += r.U16(2 + i * 2);
            const size_t pointsAt = 2 + polys * 2;
            if (!r.Has(pointsAt, total * 4))
                break;
            QPainterPath path;
            size_t at = pointsAt;
            for (size_t i = 0; i < polys; ++i) {
                const size_t n = r.U16(2 + i * 2);
                const std::vector<QPointF> pts = WmfPoints(r, at, n);
                // Moves on by the stated count, also for a polygon too small to draw; otherwise
                // those after it would read the wrong points.
                at += n * 4;
                if (pts.size() < 2)
                    continue;
                path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
                path.closeSubpath();
            }
            // The polygons go into one path so that the fill rule works across them and an inner
            // one can cut a hole.
            Shape(path);
            break;
        }
        case 0x041F: { // SETPIXEL: color, y, x
            const QPointF d = L2D().map(QPointF(r.S16(6), r.S16(4)));
            // A pixel has no logical size: its position is mapped, and then a square of one device
            // unit is filled.
            if (!Sane(QRectF(d, QSizeF())))
                break;
            P.save();
            P.setTransform(D2T);
            ApplyClip();
            P.fillRect(QRectF(d, QSizeF(1, 1)), ColorRef(r.U32(0)));
            P.restore();
            break;
        }
        case 0x0521: { // TEXTOUT: count, string, y, x
            const size_t n = r.U16(0);
            // The string is padded to an even length, 5 bytes to 6, and y and x stand after the
            // padding.
            const size_t padded = (n + 1) & ~size_t(1);
            if (!r.Has(2, padded + 4))
                break;
            const std::string s(reinterpret_cast<const char*>(r.P + 2), n);
            TextOut(QPointF(r.S16(2 + padded + 2), r.S16(2 + padded)), AnsiToQString(s), {}, 0,
                std::nullopt);
            break;
        }
        case 0x0A32: { // EXTTEXTOUT: y, x, count, options, [rect], string, [dx]
            const QPointF ref(r.S16(2), r.S16(0));
            const size_t n = r.U16(4);
            const uint32_t opts = r.U16(6);
            size_t at = 8;
            std::optional<QRectF> rect;
            // The rectangle is in the record when one of these options is set. It moves the string
            // from byte 8 to 16.
            if (opts & (ETO_OPAQUE | ETO_CLIPPED)) {
                if (!r.Has(at, 8))
                    break;
                rect = QRectF(
                    QPointF(r.S16(at), r.S16(at + 2)), QPointF(r.S16(at + 4), r.S16(at + 6)));
                at += 8;
            }
            if (!r.Has(at, n))
                break;
            const std::string s(reinterpret_cast<const char*>(r.P + at), n);
            at += (n + 1) & ~size_t(1);
            std::vector<double> dx;
            // The spacing is optional. If the bytes left cannot hold a value per character, the
            // list stays empty and TextOut uses the font's own widths.
            if (n && r.Has(at, n * 2))
                for (size_t i = 0; i < n; ++i)
                    dx.push_back(r.S16(at + i * 2));
            TextOut(ref, AnsiToQString(s), dx, opts, rect);
            break;
        }
        case 0x061D: { // PATBLT: rop, height, width, y, x
            const uint32_t rop = r.U32(0);
            // Read from the end backwards: x at 10, y at 8, width at 6, height at 4.
            FillDest(QRectF(r.S16(10), r.S16(8), r.S16(6), r.S16(4)), rop);
            break;
        }
        case 0x0940: { // DIBBITBLT: rop, ySrc, xSrc, [reserved], height, width, yDest, xDest, DIB
            const uint32_t rop = r.U32(0);
            // The form without a bitmap is recognised by its length. It has a reserved word after
            // the source position, so its fields are 2 bytes further on than below.
            if (r.N == 18) { // no bitmap: a pattern fill
                FillDest(QRectF(r.S16(16), r.S16(14), r.S16(12), r.S16(10)), rop);
                break;
            }
            const QRectF dest(r.S16(14), r.S16(12), r.S16(10), r.S16(8));
            // This operation does not scale, so the source takes the size of the destination.
            const QRectF src(r.S16(6), r.S16(4), std::fabs(dest.width()), std::fabs(dest.height()));
            Blit(dest, src, DecodePackedDib(r.Sub(16, r.N >= 16 ? r.N - 16 : 0)), rop, false);
            break;
        }
        case 0x0B41: { // DIBSTRETCHBLT: rop, srcH, srcW, ySrc, xSrc, [reserved], destH, destW,
                       // yDest, xDest, DIB
            const uint32_t rop = r.U32(0);
            // Again the form without a bitmap, with the reserved word shifting the destination
            // fields by 2 bytes.
            if (r.N == 22) {
                FillDest(QRectF(r.S16(20), r.S16(18), r.S16(16), r.S16(14)), rop);
                break;
            }
            const QRectF src(r.S16(10), r.S16(8), r.S16(6), r.S16(4));
            const QRectF dest(r.S16(18), r.S16(16), r.S16(14), r.S16(12));
            Blit(dest, src, DecodePackedDib(r.Sub(20, r.N >= 20 ? r.N - 20 : 0)), rop, false);
            break;
        }
        case 0x0F43: { // STRETCHDIB: rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest,
                       // xDest, DIB
            const uint32_t rop = r.U32(0);
            const QRectF src(r.S16(12), r.S16(10), r.S16(8), r.S16(6));
            const QRectF dest(r.S16(20), r.S16(18), r.S16(16), r.S16(14));
            // Here the source position counts from the bottom of the bitmap, unlike the two
            // records above.
            Blit(dest, src, DecodePackedDib(r.Sub(22, r.N >= 22 ? r.N - 22 : 0)), rop, true);
            break;
        }
        default:
            break; // skipped by its length
        }
    }
}

// ---- EMF

std::vector<QPointF> EmfPoints(TBytes R, size_t Off, size_t Count, bool Short)
{
    std::vector<QPointF> pts;
    const size_t each = Short ? 4 : 8;
    // Dividing first rejects a huge count before the multiplication could overflow. As in
    // WmfPoints, the result is complete or empty.
    if (Count > R.N / each || !R.Has(Off, Count * each))
        return pts;
    pts.reserve(Count);
    for (size_t i = 0; i < Count; ++i) {
        const size_t o = Off + i * each;
        if (Short)
            pts.emplace_back(R.S16(o), R.S16(o + 2));
        else
            pts.emplace_back(R.S32(o), R.S32(o + 4));
    }
    return pts;
}

QRectF EmfRect(TBytes R, size_t Off)
{
    // Left, top, right, bottom, 32 bits each: the reverse of the WMF order.
    return QRectF(QPointF(R.S32(Off), R.S32(Off + 4)), QPointF(R.S32(Off + 8), R.S32(Off + 12)));
}

// RGNDATA: header (size, type, count, region size, bounds), then rectangles.
QPainterPath EmfRegion(TBytes R)
{
    QPainterPath path;
    const size_t count = R.U32(8);
    // The stated header size is used, but at least 32 bytes, so a small damaged value cannot make
    // header fields pass for rectangles.
    const size_t header = std::max<size_t>(R.U32(0), 32);
    if (count > R.N / 16 || !R.Has(header, count * 16))
        return path;
    for (size_t i = 0; i < count; ++i)
        path.addRect(EmfRect(R, header + i * 16).normalized());
    return path.simplified();
}

std::optional<QTransform> EmfXform(TBytes R, size_t Off)
{
    const double m[6] = { R.F32(Off), R.F32(Off + 4), R.F32(Off + 8), R.F32(Off + 12),
        R.F32(Off + 16), R.F32(Off + 20) };
    // One term that is not finite or is beyond ten million discards the whole transform; the
    // callers then keep the one they have.
    for (double v : m)
        if (!std::isfinite(v) || std::fabs(v) > 1e7)
            return std::nullopt;
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Plays the records from the start of the data, beginning with the header record, which has no
// case and is passed over. A record starts with its type and its size in bytes, so the parameters
// begin at 8, in argument order with x before y. Objects are stored under the handle the record
// names, unlike in PlayWmf.
void TPlayer::PlayEmf(TBytes Data, int Handles)
{
    FObjects.assign(size_t(std::max(Handles, 1)), TGdiObject());
    // Header and pixels are found through separate offsets in the record. When either does not
    // fit, or the header size is 0, the result is a null image, which Blit takes as a plain fill.
    auto dibAt = [](TBytes R, size_t OffBmi, size_t CbBmi, size_t OffBits, size_t CbBits) {
        if (!R.Has(OffBmi, CbBmi) || !R.Has(OffBits, CbBits) || CbBmi == 0)
            return QImage();
        return DecodeDib(R.Sub(OffBmi, CbBmi), R.Sub(OffBits, CbBits));
    };
    size_t off = 0;
    while (Data.Has(off, 8)) {
        const uint32_t type = Data.U32(off);
        const uint32_t size = Data.U32(off + 4);
        // Sizes are whole multiples of 4 and cover at least type and size. Anything else means
        // damage and ends the playing, with what was drawn so far left in place.
        if (size < 8 || size % 4 || size > Data.N - off)
            break;
        const TBytes r = Data.Sub(off, size); // offsets below count from the record's start
        off += size;
        if (type == 14) // EOF
            break;
        switch (type) {
        case 9:
            S.WinExt = QSizeF(r.S32(8), r.S32(12));
            break;
        case 10:
            S.WinOrg = QPointF(r.S32(8), r.S32(12));
            break;
        case 11:
            S.VpExt = QSizeF(r.S32(8), r.S32(12));
            break;
        case 12:
            S.VpOrg = QPointF(r.S32(8), r.S32(12));
            break;
        case 31: // SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX: xNum, xDenom, yNum, yDenom
        case 32: {
            const double xn = r.S32(8), xd = r.S32(12), yn = r.S32(16), yd = r.S32(20);
            if (xd == 0 || yd == 0)
                break;
            QSizeF& e = type == 32 ? S.WinExt : S.VpExt;
            e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
            break;
        }
        case 17:
            S.MapMode = int(r.U32(8));
            break;
        case 18:
            S.BkOpaque = r.U32(8) == 2;
            break;
        case 19:
            S.Fill = r.U32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case 20:
            S.Rop2 = int(r.U32(8));
            break;
        case 22:
            S.TextAlign = r.U32(8);
            break;
        case 24:
            S.TextColor = ColorRef(r.U32(8));
            break;
        case 25:
            S.BkColor = ColorRef(r.U32(8));
            break;
        case 57:
            S.Clockwise = r.U32(8) == 2;
            break;
        case 33:
            Save();
            break;
        case 34:
            Restore(r.S32(8));
            break;
        case 35:
            // A transform that EmfXform rejects leaves the world transform unchanged.
            if (auto x = EmfXform(r, 8))
                S.World = *x;
            break;
        case 36: {
            const auto x = EmfXform(r, 8);
            const uint32_t mode = r.U32(32);
            // Mode 1 resets and needs no valid matrix. Mode 2 applies the new transform before the
            // present one, mode 3 after it, and mode 4 replaces it.
            if (mode == 1)
                S.World = QTransform();
            else if (x && mode == 2)
                S.World = *x * S.World;
            else if (x && mode == 3)
                S.World = S.World * *x;
            else if (x && mode == 4)
                S.World = *x;
            break;
        }
        case 37: {
            const uint32_t ih = r.U32(8);
            // The top bit tells a stock object from a handle in the table.
            if (ih & 0x80000000)
                SelectStock(ih);
            else if (ih < FObjects.size())
                Select(FObjects[ih]);
            break;
        }
        case 40: {
            const uint32_t ih = r.U32(8);
            if (ih < FObjects.size())
                FObjects[ih] = TGdiObject();
            break;
        }
        case 38: { // CREATEPEN: ih, style, width (POINTL), color
            const uint32_t ih = r.U32(8);
            if (ih >= FObjects.size())
                break;
            TGdiObject& o = FObjects[ih];
            // Cleared first, so nothing of an object that used this handle before shows through.
            o = TGdiObject();
            o.Kind = TGdiObject::Pen;
            // The width is the x of a point. Its y at 20 is skipped, which puts the colour at 24.
            o.P = { int(r.U32(12) & 0xF), double(std::abs(r.S32(16))), ColorRef(r.U32(24)) };
            break;
        }
        case 95: { // EXTCREATEPEN: ih, offBmi, cbBmi, offBits, cbBits, style, width, brushStyle,
                   // color
            const uint32_t ih = r.U32(8);
            if (ih >= FObjects.size())
                break;
            TGdiObject& o = FObjects[ih];
            o = TGdiObject();
            o.Kind = TGdiObject::Pen;
            const uint32_t style = r.U32(28);
            // A cosmetic pen is one device pixel whatever its width says.
            const bool geometric = (style & 0x00010000) != 0;
            o.P = { int(style & 0xF), geometric ? double(r.U32(32)) : 0.0, ColorRef(r.U32(40)) };
            if (r.U32(36) == 1) // BS_NULL
                o.P.Style = 5;
            break;
        }
        case 39: { // CREATEBRUSHINDIRECT: ih, style, color, hatch
            const uint32_t ih = r.U32(8);
            if (ih >= FObjects.size())
                break;
            TGdiObject& o = FObjects[ih];
            o = TGdiObject();
            o.Kind = TGdiObject::Brush;
            o.B.Style = int(r.U32(12));
            o.B.Color = ColorRef(r.U32(16));
            o.B.Hatch = int(r.U32(20));
            // Styles other than none and hatched have no pattern in this record and become solid.
            if (o.B.Style != 1 && o.B.Style != 2)
                o.B.Style = 0;
            break;
        }
        case 93: // CREATEMONOBRUSH
        case 94: { // CREATEDIBPATTERNBRUSHPT: ih, usage, offBmi, cbBmi, offBits, cbBits
            const uint32_t ih = r.U32(8);
            if (ih >= FObjects.size())
                break;
            TGdiObject& o = FObjects[ih];
            o = TGdiObject();
            o.Kind = TGdiObject::Brush;
            o.B.Style = 6;
            // The present text colour stands in if the pattern cannot be decoded.
            o.B.Color = S.TextColor;
            o.B.Pattern = dibAt(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28));
            break;
        }
        case 82: { // EXTCREATEFONTINDIRECTW: ih, LOGFONTW
            const uint32_t ih = r.U32(8);
            if (ih >= FObjects.size())
                break;
            TGdiObject& o = FObjects[ih];
            o = TGdiObject();
            o.Kind = TGdiObject::Font;
            o.F.Height = r.S32(12);
            o.F.Escapement = r.S32(20);
            o.F.Weight = r.S32(28);
            o.F.Italic = r.U8(32);
            o.F.Underline = r.U8(33);
            o.F.StrikeOut = r.U8(34);
            QString face;
            // Up to 32 UTF-16 units from byte 40, ending at a zero or at the end of the record.
            for (size_t i = 0; i < 32 && r.Has(40 + i * 2, 2) && r.U16(40 + i * 2); ++i)
                face.append(QChar(r.U16(40 + i * 2)));
            if (!face.isEmpty())
                o.F.Face = face;
            break;
        }
        case 49: { // CREATEPALETTE
            const uint32_t ih = r.U32(8);
            if (ih < FObjects.size()) {
                FObjects[ih] = TGdiObject();
                // Selecting it does nothing, but the handle counts as taken.
                FObjects[ih].Kind = TGdiObject::Palette;
            }
            break;
        }
        case 27:
            MoveTo(QPointF(r.S32(8), r.S32(12)));
            break;
        case 54:
            LineTo(QPointF(r.S32(8), r.S32(12)));
            break;
        case 43:
        case 42: {
            QPainterPath p;
            if (type == 43)
                p.addRect(EmfRect(r, 8).normalized());
            else
                p.addEllipse(EmfRect(r, 8).normalized());
            Shape(p);
            break;
        }
        case 44: {
            QPainterPath p;
            p.addRoundedRect(
                EmfRect(r, 8).normalized(), std::abs(r.S32(24)) / 2.0, std::abs(r.S32(28)) / 2.0);
            Shape(p);
            break;
        }
        case 45:
        case 46:
        case 47:
        case 55: // ARCTO draws like ARC here
            ArcShape(EmfRect(r, 8), QPointF(r.S32(24), r.S32(28)), QPointF(r.S32(32), r.S32(36)),
                type == 45 || type == 55 ? 0
                    : type == 46         ? 1
                                         : 2);
            break;
        case 41: { // ANGLEARC: center, radius, start, sweep
            const QPointF c(r.S32(8), r.S32(12));
            const double rad = r.U32(16);
            const double a0 = r.F32(20), sw = r.F32(24);
            // Values that are not finite, or a radius past ten million, would give a path without
            // meaning, so the record is skipped.
            if (!std::isfinite(a0) || !std::isfinite(sw) || rad > 1e7)
                break;
            const QRectF box(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad);
            // Starting at the current position makes arcTo draw the connecting line to the start
            // of the arc.
            QPainterPath path(S.Pos);
            // Held to ten full turns either way, which bounds the number of curves a damaged angle
            // can produce.
            path.arcTo(box, a0, std::clamp(sw, -3600.0, 3600.0));
            S.Pos = path.currentPosition();
            Shape(path, false);
            break;
        }
        case 2: // POLYBEZIER
        case 85:
        case 5: // POLYBEZIERTO
        case 88:
        case 3: // POLYGON
        case 86:
        case 4: // POLYLINE
        case 87:
        case 6: // POLYLINETO
        case 89: {
            // The types from 85 up are the same shapes with 16-bit points. Taking off 83 gives the
            // long form's number: 85 becomes 2 and 88 becomes 5.
            const bool shortPts = type >= 85;
            const std::vector<QPointF> pts = EmfPoints(r, 28, r.U32(24), shortPts);
            switch (shortPts ? type - 83 : type) {
            case 2:
                Bezier(pts, false);
                break;
            case 5:
                Bezier(pts, true);
                break;
            case 3:
                Poly(pts, true);
                break;
            case 4:
                Poly(pts, false);
                break;
            case 6:
                PolyTo(pts);
                break;
            default:
                break;
            }
            break;
        }
        case 7: // POLYPOLYLINE
        case 8: // POLYPOLYGON
        case 90:
        case 91: {
            const bool shortPts = type >= 90;
            const bool closed = type == 8 || type == 91;
            const size_t polys = r.U32(24), total = r.U32(28);
            // The table of counts begins at 32 and the points follow it. Dividing first keeps the
            // size of the table from overflowing.
            if (polys > r.N / 4 || !r.Has(32, polys * 4))
                break;
            const std::vector<QPointF> pts = EmfPoints(r, 32 + polys * 4, total, shortPts);
            // EmfPoints returns nothing when the points do not fit, so a different size means a
            // damaged record.
            if (pts.size() != total)
                break;
            QPainterPath path;
            size_t at = 0;
            for (size_t i = 0; i < polys; ++i) {
                const size_t n = r.U32(32 + i * 4);
                // The counts need not add up to the stated total. Playing stops at the first that
                // asks for more than is left and keeps the figures before it; at never passes
                // total, so the difference cannot wrap.
                if (n > total - at)
                    break;
                if (n >= 2) {
                    path.addPolygon(QPolygonF(QList<QPointF>(
                        pts.begin() + ptrdiff_t(at), pts.begin() + ptrdiff_t(at + n))));
                    if (closed)
                        path.closeSubpath();
                }
                at += n;
            }
            Shape(path, closed);
            break;
        }
        case 15: { // SETPIXELV
            const QPointF d = L2D().map(QPointF(r.S32(8), r.S32(12)));
            if (!Sane(QRectF(d, QSizeF())))
                break;
            P.save();
            P.setTransform(D2T);
            ApplyClip();
            P.fillRect(QRectF(d, QSizeF(1, 1)), ColorRef(r.U32(16)));
            P.restore();
            break;
        }
        case 59:
            // Opening a path discards an earlier one. From here on the drawing methods collect
            // into FPath instead of painting.
            FInPath = true;
            FPath = QPainterPath();
            break;
        case 60:
            // The path is finished but kept, waiting for a record that fills it, strokes it or
            // clips to it.
            FInPath = false;
            break;
        case 61:
            if (FInPath)
                FPath.closeSubpath();
            break;
        case 68:
            // Abandons the path, finished or not.
            FInPath = false;
            FPath = QPainterPath();
            break;
        case 62:
        case 63:
        case 64: {
            // Must be cleared before Render, which would otherwise add the path to itself instead
            // of painting it.
            FInPath = false;
            QPainterPath path = FPath;
            FPath = QPainterPath();
            // Type 62 fills, 64 strokes and 63 does both. The path is already in device units, so
            // it is not mapped again.
            Render(path, type != 64, type != 62);
            break;
        }
        case 67: { // SELECTCLIPPATH
            FInPath = false;
            QPainterPath path = FPath;
            // The fill rule decides what counts as inside, so it has to be set before the path is
            // simplified.
            path.setFillRule(S.Fill);
            FPath = QPainterPath();
            CombineClip(path.simplified(), int(r.U32(8)));
            break;
        }
        case 29:
            CombineClip(RectPath(EmfRect(r, 8)), RGN_DIFF);
            break;
        case 30:
            CombineClip(RectPath(EmfRect(r, 8)), RGN_AND);
            break;
        case 26:
            if (S.Clip)
                S.Clip->translate(r.S32(8), r.S32(12));
            break;
        case 75: { // EXTSELECTCLIPRGN: cbRgnData, mode, RGNDATA
            const size_t cb = r.U32(8);
            const int mode = int(r.U32(12));
            // Without region data the copy mode removes the clip; the other modes leave it alone.
            if (cb == 0 || !r.Has(16, cb)) {
                if (mode == RGN_COPY)
                    S.Clip.reset();
                break;
            }
            // The rectangles are used as device units, without the logical mapping.
            CombineClip(EmfRegion(r.Sub(16, cb)), mode);
            break;
        }
        case 71: { // FILLRGN: bounds, cbRgnData, ihBrush, RGNDATA
            const size_t cb = r.U32(24);
            const uint32_t ih = r.U32(28);
            if (!r.Has(32, cb))
                break;
            // The record names its own brush for this one fill, so the selected brush is put back
            // afterwards.
            const TGdiBrush keep = S.Brush;
            if (ih & 0x80000000)
                SelectStock(ih);
            else if (ih < FObjects.size() && FObjects[ih].Kind == TGdiObject::Brush)
                S.Brush = FObjects[ih].B;
            Render(EmfRegion(r.Sub(32, cb)), true, false);
            S.Brush = keep;
            break;
        }
        case 76: // BITBLT
        case 77: { // STRETCHBLT
            const QRectF dest(r.S32(24), r.S32(28), r.S32(32), r.S32(36));
            const uint32_t rop = r.U32(40);
            const QPointF srcAt(r.S32(44), r.S32(48));
            const QImage img = dibAt(r, r.U32(84), r.U32(88), r.U32(92), r.U32(96));
            // The first type copies without scaling and takes the size of the destination. The
            // second carries its own source size at 100.
            QRectF src(srcAt, QSizeF(std::fabs(dest.width()), std::fabs(dest.height())));
            if (type == 77)
                src.setSize(QSizeF(r.S32(100), r.S32(104)));
            Blit(dest, src, img, rop, false);
            break;
        }
        case 81: { // STRETCHDIBITS
            const QRectF src(r.S32(32), r.S32(36), r.S32(40), r.S32(44));
            const QImage img = dibAt(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
            // The destination's position and size are apart in this record: the size stands after
            // the raster operation.
            const QRectF dest(r.S32(24), r.S32(28), r.S32(72), r.S32(76));
            Blit(dest, src, img, r.U32(68), true);
            break;
        }
        case 80: { // SETDIBITSTODEVICE: bounds, xDest, yDest, xSrc, ySrc, cx, cy, offBmi...
            const QRectF dest(r.S32(24), r.S32(28), r.S32(40), r.S32(44));
            const QRectF src(r.S32(32), r.S32(36), r.S32(40), r.S32(44));
            const QImage img = dibAt(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
            // Blit has no special case for this operation, so the pixels are drawn unchanged. The
            // size at 40 serves both rectangles.
            Blit(dest, src, img, 0x00CC0020, true);
            break;
        }
        case 83: // EXTTEXTOUTA
        case 84: { // EXTTEXTOUTW: bounds, mode, exScale, eyScale, EMRTEXT
            const QPointF ref(r.S32(36), r.S32(40));
            const size_t n = r.U32(44);
            const size_t offString = r.U32(48);
            const uint32_t opts = r.U32(52);
            const QRectF rect = EmfRect(r, 56);
            const size_t offDx = r.U32(72);
            const size_t unit = type == 84 ? 2 : 1;
            // The count is compared with the record first so that multiplying by the unit cannot
            // overflow. String and spacing are found by offsets from the start of the record.
            if (n > r.N || !r.Has(offString, n * unit))
                break;
            QString text;
            if (type == 84) {
                for (size_t i = 0; i < n; ++i)
                    text.append(QChar(r.U16(offString + i * 2)));
            } else {
                text
                    = AnsiToQString(std::string(reinterpret_cast<const char*>(r.P + offString), n));
            }
            std::vector<double> dx;
            // With this option the spacing comes in x and y pairs. The step of 8 passes over the y
            // values, which are not used.
            const size_t step = (opts & ETO_PDY) ? 8 : 4;
            if (offDx && r.Has(offDx, n * step))
                for (size_t i = 0; i < n; ++i)
                    dx.push_back(r.S32(offDx + i * step));
            // A rectangle of zero width and height is taken as absent.
            TextOut(
                ref, text, dx, opts, rect.isNull() ? std::nullopt : std::optional<QRectF>(rect));
            break;
        }
        default:
            break; // GDI comments (EMF+ among them) and the rest: skipped by length
        }
    }
}

// ---- headers

struct TInfo {
    bool Emf = false;
    QRectF Frame; // device units
    // Device units per millimetre, for the fixed map modes in PageToDevice.
    double PerMmX = 1, PerMmY = 1;
    // The physical size, from which the pixel size and the size of the recorded picture are worked
    // out.
    double WidthInches = 0, HeightInches = 0;
    size_t First = 0; // WMF: first record
    int Objects = 0;
};

// Recognises the two forms the player takes, a WMF with the placeable header and an EMF, and works
// out frame, scale and object count from the header. Other data gives no value, and so does a WMF
// without the placeable header; LoadFromStream adds one beforehand.
std::optional<TInfo> Inspect(TBytes D)
{
    TInfo info;
    if (D.U32(0) == PlaceableKey) {
        if (!D.Has(0, PlaceableSize + WmfHeaderSize))
            return std::nullopt;
        const double l = D.S16(6), t = D.S16(8), r = D.S16(10), b = D.S16(12);
        const double inch = D.U16(14);
        const size_t h = PlaceableSize;
        // Refuses a frame without area or a zero scale, which would become divisors later, and
        // checks the start of the standard header behind the placeable one.
        if (inch < 1 || r == l || b == t || (D.U16(h) != 1 && D.U16(h) != 2) || D.U16(h + 2) != 9)
            return std::nullopt;
        info.Frame = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
        info.PerMmX = info.PerMmY = inch / 25.4;
        // A frame 2880 units wide at 1440 units per inch is 2 inches.
        info.WidthInches = info.Frame.width() / inch;
        info.HeightInches = info.Frame.height() / inch;
        info.First = PlaceableSize + WmfHeaderSize;
        info.Objects = D.U16(h + 10);
        return info;
    }
    if (D.U32(0) == 1 && D.Has(0, 88) && D.U32(40) == EmfSignature) {
        info.Emf = true;
        double devX = D.S32(72), devY = D.S32(76), mmX = D.S32(80), mmY = D.S32(84);
        // An unusable device size is replaced by 1024 x 768 on 320 x 240 mm, which is 3.2 units
        // per millimetre both ways.
        if (devX <= 0 || devY <= 0 || mmX <= 0 || mmY <= 0) {
            devX = 1024;
            devY = 768;
            mmX = 320;
            mmY = 240;
        }
        info.PerMmX = devX / mmX;
        info.PerMmY = devY / mmY;
        QRectF frame = EmfRect(D, 24).normalized(); // 0.01 mm
        // The frame is in hundredths of a millimetre: a width of 2540 at 3.2 units per millimetre
        // gives 81.28 device units.
        QRectF dev(frame.left() * info.PerMmX / 100, frame.top() * info.PerMmY / 100,
            frame.width() * info.PerMmX / 100, frame.height() * info.PerMmY / 100);
        if (dev.width() < 1e-6 || dev.height() < 1e-6) {
            // Without a usable frame the drawing bounds serve. They include their last unit, so 0
            // to 99 is 100 wide. The physical frame is then worked out backwards so that both
            // sizes agree.
            dev = EmfRect(D, 8).normalized().adjusted(0, 0, 1, 1);
            frame = QRectF(0, 0, dev.width() / info.PerMmX * 100, dev.height() / info.PerMmY * 100);
        }
        info.Frame = dev;
        // 2540 hundredths of a millimetre make an inch.
        info.WidthInches = frame.width() / 2540;
        info.HeightInches = frame.height() / 2540;
        info.Objects = D.U16(56);
        return info;
    }
    return std::nullopt;
}

bool SaneInfo(const TInfo& I)
{
    // Frames beyond 100 inches come from damage, not from clip art.
    return I.WidthInches > 0 && I.HeightInches > 0 && I.WidthInches <= 100 && I.HeightInches <= 100;
}

// Every record's length must fit the bytes up to the end record.
bool RecordsFit(TBytes D, const TInfo& I)
{
    // The WMF walk starts at the first record, the EMF walk at 0, where First was left. Both use
    // the length tests of the players, so accepted data is played without stopping early on a
    // length.
    size_t off = I.First;
    if (!I.Emf) {
        while (D.Has(off, 6)) {
            const uint64_t words = D.U32(off);
            if (words < 3 || words * 2 > D.N - off)
                return false;
            if (D.U16(off + 4) == 0)
                return true;
            off += size_t(words * 2);
        }
        // Data without an end record passes if the last record finishes exactly at the end;
        // leftover bytes fail.
        return off == D.N;
    }
    while (D.Has(off, 8)) {
        const uint32_t size = D.U32(off + 4);
        if (size < 8 || size % 4 || size > D.N - off)
            return false;
        if (D.U32(off) == 14)
            return true;
        off += size;
    }
    return off == D.N;
}

// A WMF without the placeable header: its window gives the frame, at 1440 units per inch.
std::optional<std::vector<uint8_t>> WithPlaceableHeader(const std::vector<uint8_t>& Data)
{
    TBytes d { Data.data(), Data.size() };
    if ((d.U16(0) != 1 && d.U16(0) != 2) || d.U16(2) != 9 || !d.Has(0, WmfHeaderSize))
        return std::nullopt;
    std::optional<QPointF> org;
    std::optional<QSizeF> ext;
    size_t off = WmfHeaderSize;
    // Looks no further than the first window origin and extent. A damaged or final record ends the
    // search with what was found.
    while (d.Has(off, 6) && !(org && ext)) {
        const uint64_t words = d.U32(off);
        const uint16_t fn = d.U16(off + 4);
        if (words < 3 || words * 2 > d.N - off || fn == 0)
            break;
        // The parameters follow the 6-byte head, y at 6 and x at 8.
        if (fn == 0x020B && !org)
            org = QPointF(d.S16(off + 8), d.S16(off + 6));
        if (fn == 0x020C && !ext)
            ext = QSizeF(d.S16(off + 8), d.S16(off + 6));
        off += size_t(words * 2);
    }
    // The extent is required, as nothing else gives a size. A missing origin counts as (0, 0).
    if (!ext || ext->width() == 0 || ext->height() == 0)
        return std::nullopt;
    const QPointF o = org.value_or(QPointF());
    const int l = int(o.x()), t = int(o.y());
    // The header holds signed 16-bit values, so the far corner is limited: 20000 + 20000 becomes
    // 32767.
    const int r = int(std::clamp(o.x() + ext->width(), -32768.0, 32767.0));
    const int b = int(std::clamp(o.y() + ext->height(), -32768.0, 32767.0));
    std::vector<uint8_t> out(PlaceableSize, 0);
    auto put16 = [&](size_t at, int v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(uint16_t(v) >> 8);
    };
    // The two halves of PlaceableKey, low half first, as U32 reads them back.
    put16(0, 0xCDD7);
    put16(2, 0x9AC6);
    // Negative extents put the far corner first, so the corners are sorted.
    put16(6, std::min(l, r));
    put16(8, std::min(t, b));
    put16(10, std::max(l, r));
    put16(12, std::max(t, b));
    put16(14, 1440);
    // The checksum is the exclusive or of the ten words before it and goes into the last word of
    // the header.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= uint16_t(out[i] | out[i + 1] << 8);
    put16(20, sum);
    // The data follows unchanged behind the new header, which puts its first record at 40, where
    // Inspect expects it.
    out.insert(out.end(), Data.begin(), Data.end());
    return out;
}

void PlayInfo(QPainter& Painter, const QRectF& Target, TBytes D, const TInfo& I)
{
    // isEmpty is also true for negative sizes. Those are let through, since they mirror the
    // drawing.
    if (Target.isEmpty() && !(Target.width() < 0 || Target.height() < 0))
        return;
    // Encloses the whole playing, so the transform, clip and hints set by the player do not reach
    // the caller.
    Painter.save();
    TPlayer player(Painter, !I.Emf);
    player.SetFrame(I.Frame, Target, I.PerMmX, I.PerMmY);
    if (I.Emf)
        player.PlayEmf(D, I.Objects);
    else
        player.PlayWmf(D, I.First, I.Objects);
    Painter.restore();
}

constexpr const char* InvalidMetafile = "Metafile is not valid";

} // namespace

// ---- TMetafile

void TMetafile::LoadFromStream(const std::vector<uint8_t>& Data)
{
    // Works on a copy and assigns the members after the checks have passed, so data that is
    // refused leaves the old picture in place.
    std::vector<uint8_t> bytes = Data;
    // An EMF begins with the 32-bit value 1. A WMF without the placeable header begins with the
    // words 1 and 9, which read as 0x00090001, and so goes to WithPlaceableHeader.
    if (TBytes { bytes.data(), bytes.size() }.U32(0) != PlaceableKey
        && TBytes { bytes.data(), bytes.size() }.U32(0) != 1) {
        auto placed = WithPlaceableHeader(bytes);
        if (!placed)
            throw EInvalidGraphic(InvalidMetafile);
        bytes = std::move(*placed);
    }
    const TBytes d { bytes.data(), bytes.size() };
    const std::optional<TInfo> info = Inspect(d);
    if (!info || !SaneInfo(*info) || !RecordsFit(d, *info))
        throw EInvalidGraphic(InvalidMetafile);
    FData = std::move(bytes);
    FEnhanced = info->Emf;
    const double ppi = PixelsPerInch();
    // At 96 pixels per inch, 2 inches give 192. A very small drawing still gets one pixel.
    FWidth = std::max(1, int(std::lround(info->WidthInches * ppi)));
    FHeight = std::max(1, int(std::lround(info->HeightInches * ppi)));
    // The cached picture was recorded from the old data. It goes before Changed, so a listener
    // that asks for it gets the new one.
    FPicture.reset();
    Changed();
}

void TMetafile::LoadFromFile(const AnsiString& FileName)
{
    QFile file(AnsiToQString(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Format("Cannot open file %s", FileName));
    // Clip art is small; anything beyond this is not a metafile we would show.
    constexpr qint64 MaxBytes = 64LL * 1024 * 1024;
    // Tested before reading, so an oversized file is not loaded into memory.
    if (file.size() > MaxBytes)
        throw EInvalidGraphic(InvalidMetafile);
    const QByteArray bytes = file.readAll();
    LoadFromStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void TMetafile::Play(QPainter& Painter, const QRectF& Target) const
{
    const TBytes d { FData.data(), FData.size() };
    // The header is read again from the stored bytes at each call. An object without data draws
    // nothing.
    if (const std::optional<TInfo> info = Inspect(d))
        PlayInfo(Painter, Target, d, *info);
}

const QPicture& TMetafile::Picture() const
{
    // Recorded at the first request and kept until new data is loaded. Without valid data the kept
    // picture is empty.
    if (!FPicture) {
        FPicture.emplace();
        const TBytes d { FData.data(), FData.size() };
        const std::optional<TInfo> info = Inspect(d);
        if (info) {
            // 1200 units per inch: fine enough for any printer it is stretched onto.
            const QRect frame(0, 0, std::max(1, int(std::lround(info->WidthInches * 1200))),
                std::max(1, int(std::lround(info->HeightInches * 1200))));
            QPainter p(&*FPicture);
            p.setRenderHint(QPainter::Antialiasing);
            PlayInfo(p, QRectF(frame), d, *info);
            p.end();
            // Set after recording has ended, so the picture reports the full frame and not just
            // the area the drawing touched.
            FPicture->setBoundingRect(frame);
        }
    }
    return *FPicture;
}

void TMetafile::Draw(TCanvas& ACanvas, const TRect& Rect) const
{
    if (Empty())
        return;
    ACanvas.DrawPlayed(Rect, [this](QPainter& P, const QRectF& Target) { Play(P, Target); });
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    // The recorded picture is not copied; the clone makes its own when asked.
    auto copy = std::make_unique<TMetafile>();
    copy->FData = FData;
    copy->FEnhanced = FEnhanced;
    copy->FWidth = FWidth;
    copy->FHeight = FHeight;
    return copy;
}

bool PlayMetafile(QPainter& Painter, const QRectF& Target, const std::vector<uint8_t>& Data)
{
    const TBytes d { Data.data(), Data.size() };
    const std::optional<TInfo> info = Inspect(d);
    // Record lengths are not checked in advance here: the player stops at the first that does not
    // fit. True therefore means that the header was accepted, not that the drawing was complete.
    if (!info || !SaneInfo(*info))
        return false;
    PlayInfo(Painter, Target, d, *info);
    return true;
}

std::optional<QSizeF> MetafileFrameInches(const std::vector<uint8_t>& Data)
{
    const std::optional<TInfo> info = Inspect(TBytes { Data.data(), Data.size() });
    if (!info)
        return std::nullopt;
    return QSizeF(info->WidthInches, info->HeightInches);
}

// ---- picture data

namespace {

void Put32(std::vector<uint8_t>& Out, size_t N)
{
    // Lowest byte first, as U32 reads it back: 0x0154 is written as 54 01 00 00.
    for (int i = 0; i < 4; ++i)
        Out.push_back(uint8_t(N >> (8 * i)));
}

} // namespace

// Writes the length of the class name in one byte, the name, the body's length in four bytes and
// the body. A bitmap of 100 bytes gives 1 + 7 + 4 + 100 = 112. No graphic, or one of another
// class, gives no bytes at all.
std::vector<uint8_t> WritePictureData(const TPicture& Picture)
{
    const TGraphic* g = Picture.Graphic();
    if (!g)
        return {};
    std::vector<uint8_t> body;
    if (const auto* bmp = dynamic_cast<const TBitmap*>(g)) {
        // An empty bitmap is written with a body of length 0, which ReadPictureData turns back
        // into an empty bitmap.
        if (!bmp->Empty())
            body = bmp->SaveToStream();
    } else if (const auto* mf = dynamic_cast<const TMetafile*>(g)) {
        body = mf->Data();
    } else {
        return {};
    }
    const AnsiString name = g->ClassName();
    std::vector<uint8_t> out;
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    Put32(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void ReadPictureData(TPicture& Picture, const std::vector<uint8_t>& Data)
{
    const TBytes d { Data.data(), Data.size() };
    const size_t len = d.U8(0);
    // The bytes for the name and the length field must be there before either is read.
    if (Data.empty() || len > 63 || !d.Has(1, len + 4))
        throw EReadError("Invalid stream format");
    const std::string name(reinterpret_cast<const char*>(Data.data() + 1), len);
    const size_t n = d.U32(1 + len);
    // The body has to fill the rest exactly: of 112 bytes, 5 and the 7 of the name leave 100.
    // Missing or extra bytes are an error.
    if (n != Data.size() - 5 - len)
        throw EReadError("Invalid stream format");
    const std::vector<uint8_t> body(Data.begin() + ptrdiff_t(5 + len), Data.end());
    try {
        if (name == "TBitmap") {
            TBitmap bmp;
            if (!body.empty())
                bmp.LoadFromStream(body);
            Picture.SetGraphic(&bmp);
        } else if (name == "TMetafile") {
            TMetafile mf;
            mf.LoadFromStream(body);
            Picture.SetGraphic(&mf);
        } else {
            throw EReadError("Invalid stream format");
        }
    } catch (const EInvalidGraphic&) {
        // A body its loader rejects is reported as a stream error, so callers meet one kind of
        // exception for damaged data.
        throw EReadError("Invalid stream format");
    }
}

void LoadPictureFile(TPicture& Picture, const AnsiString& FileName)
{
    const QString path = AnsiToQString(FileName);
    // The extension chooses the loader, without regard to case.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "wmf" || ext == "emf") {
        TMetafile mf;
        mf.LoadFromFile(FileName);
        Picture.SetGraphic(&mf);
        return;
    }
    if (ext == "bmp") {
        TBitmap bmp;
        bmp.LoadFromFile(FileName);
        Picture.SetGraphic(&bmp);
        return;
    }
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif") {
        if (!QFileInfo(path).isFile())
            throw EFOpenError(Format("Cannot open file %s", FileName));
        QImageReader reader(path);
        // Among these formats the content decides, so a PNG file named .jpg still loads.
        reader.setDecideFormatFromContent(true);
        // The decoded image may take at most what the BMP loader allows.
        constexpr int64_t MaxPixels = 64LL * 1024 * 1024;
        // The size is asked for before decoding, so an image that is too large is refused before
        // its pixels take memory. The product is made in 64 bits; 8192 x 8192 is exactly the limit
        // and passes.
        const QSize size = reader.size();
        if (!size.isValid() || int64_t(size.width()) * size.height() > MaxPixels)
            throw EInvalidGraphic("Bitmap image is not valid");
        QImage img = reader.read();
        if (img.isNull())
            throw EInvalidGraphic("Bitmap image is not valid");
        // Transparent parts become white, as on a label.
        if (img.hasAlphaChannel()) {
            // The flat image has no alpha, so drawing onto white settles the half-transparent
            // pixels as well.
            QImage flat(img.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, img);
            p.end();
            img = flat;
        }
        TBitmap bmp;
        bmp.SetImage(img);
        Picture.SetGraphic(&bmp);
        return;
    }
    throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", QStringToAnsi(ext)));
}
