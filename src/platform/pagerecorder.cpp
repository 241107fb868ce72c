// The page recorder, the byte form of its page stream, and the replay onto a QPainter.
#include "platform/pagerecorder.h"

#include "platform/errors.h"
#include "platform/painterreport.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <map>

// --- recorder

TPageRecorder::TPageRecorder(const TDeviceMetrics& Metrics, std::shared_ptr<TPageStream> Stream)
    : FStream(Stream ? std::move(Stream) : std::make_shared<TPageStream>())
{
    // The stream gets its own copy of the metrics because a replay reads them from the stream and
    // does not need this recorder. A stream handed in by the caller keeps its old pages until
    // DoBeginDoc clears them.
    SetMetrics(Metrics);
    FStream->Metrics = Metrics;
}

// One set of metrics serves all pages of a stream, so the copy there must follow each change here;
// ReplayPage uses it for every page.
void TPageRecorder::DoPaperChanged()
{
    SetMetrics(PaperMetrics(Metrics(), Paper(), Orientation()));
    FStream->Metrics = Metrics();
}

// The old pages go first, then DoNewPage opens page one, so that the drawing calls that follow
// have a page to land on.
void TPageRecorder::DoBeginDoc()
{
    FStream->Metrics = Metrics();
    FStream->Pages.clear();
    DoNewPage();
}

void TPageRecorder::DoNewPage()
{
    // The page must exist before the tools are set, since DoSetPen and DoSetBrush record into the
    // last page.
    FStream->Pages.emplace_back();
    // Every page starts with the tools in use, so it can be replayed on its own.
    DoSetPen(Pen());
    DoSetBrush(Brush());
}

// Appends a call to the last page, so at least one page must exist. The reference holds only until
// the next Add on that page, because the vector may move its calls as it grows; callers fill in
// the fields at once.
TReportCall& TPageRecorder::Add(TReportOp Op)
{
    TReportCall& c = FStream->Pages.back().Calls.emplace_back();
    c.Op = Op;
    return c;
}

// Keeps the inches unconverted. They become pixels only during the replay, which uses the metrics
// stored in the stream. Calls with a single point pass 0 for X2 and Y2, and FieldsOf keeps those
// zeros out of the bytes.
TReportCall& TPageRecorder::AddInches(TReportOp Op, double X1, double Y1, double X2, double Y2)
{
    TReportCall& c = Add(Op);
    c.X1 = X1;
    c.Y1 = Y1;
    c.X2 = X2;
    c.Y2 = Y2;
    return c;
}

void TPageRecorder::DoSetPen(const TReportPen& Pen) { Add(TReportOp::SetPen).Pen = Pen; }

void TPageRecorder::DoSetBrush(const TReportBrush& Brush)
{
    Add(TReportOp::SetBrush).Brush = Brush;
}

void TPageRecorder::DoSetFont(const TReportFont& Font) { Add(TReportOp::SetFont).Font = Font; }

void TPageRecorder::DoMoveTo(double X, double Y) { AddInches(TReportOp::MoveTo, X, Y, 0, 0); }

void TPageRecorder::DoLineTo(double X, double Y) { AddInches(TReportOp::LineTo, X, Y, 0, 0); }

void TPageRecorder::DoRectangle(double X1, double Y1, double X2, double Y2)
{
    AddInches(TReportOp::Rectangle, X1, Y1, X2, Y2);
}

void TPageRecorder::DoEllipse(double X1, double Y1, double X2, double Y2)
{
    AddInches(TReportOp::Ellipse, X1, Y1, X2, Y2);
}

void TPageRecorder::DoRoundRect(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    TReportCall& c = AddInches(TReportOp::RoundRect, X1, Y1, X2, Y2);
    c.X3 = X3;
    c.Y3 = Y3;
}

void TPageRecorder::DoPolygon(const std::vector<TPoint>& Points)
{
    Add(TReportOp::Polygon).Points = Points;
}

void TPageRecorder::DoFillRect(const TRect& Rect) { Add(TReportOp::FillRect).Rect = Rect; }

// Mixes two units: Rect is in device pixels, X and Y are in inches.
void TPageRecorder::DoTextRect(const TRect& Rect, double X, double Y, const AnsiString& Text)
{
    TReportCall& c = AddInches(TReportOp::TextRect, X, Y, 0, 0);
    c.Rect = Rect;
    c.Text = Text;
}

void TPageRecorder::DoPrintImageRect(
    double X1, double Y1, double X2, double Y2, const QImage& Image)
{
    // QImage shares its pixels between copies, so recording one picture many times costs little
    // memory, and the copies keep the same cacheKey that SaveToBytes uses to find repeats.
    AddInches(TReportOp::PrintImageRect, X1, Y1, X2, Y2).Image = Image;
}

void TPageRecorder::DoStretchDraw(const TRect& Rect, const QPicture& Picture)
{
    TReportCall& c = Add(TReportOp::StretchDraw);
    c.Rect = Rect;
    c.Picture = Picture;
}

// Region calls are only noted here, in their order. The replay builds the regions, so SelectRgn
// and DeleteRgn need no argument: they act on the region created last at that point.
void TPageRecorder::DoCreateRectRgn(double X1, double Y1, double X2, double Y2)
{
    AddInches(TReportOp::CreateRectRgn, X1, Y1, X2, Y2);
}

void TPageRecorder::DoCreateEllipticRgn(double X1, double Y1, double X2, double Y2)
{
    AddInches(TReportOp::CreateEllipticRgn, X1, Y1, X2, Y2);
}

void TPageRecorder::DoCreateRoundRectRgn(
    double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    TReportCall& c = AddInches(TReportOp::CreateRoundRectRgn, X1, Y1, X2, Y2);
    c.X3 = X3;
    c.Y3 = Y3;
}

void TPageRecorder::DoCreatePolygonRgn(const std::vector<TPoint>& Points)
{
    Add(TReportOp::CreatePolygonRgn).Points = Points;
}

void TPageRecorder::DoSelectRgn() { Add(TReportOp::SelectRgn); }

void TPageRecorder::DoRemoveClip() { Add(TReportOp::RemoveClip); }

void TPageRecorder::DoDeleteRgn() { Add(TReportOp::DeleteRgn); }

// --- byte form

namespace {

constexpr char Magic[4] = { 'M', 'Q', 'P', 'S' };
// LoadFromBytes accepts this number and no other, so any change to the fields, their order or
// their width needs a new one.
constexpr quint16 Version = 1;

// Single bits, so that one operation can combine several. They are not part of the bytes; only the
// operation is stored, and both sides work out its fields again with FieldsOf.
enum Field : unsigned {
    fInches2 = 1, // X1, Y1
    fInches4 = 2, // X2, Y2
    fInches6 = 4, // X3, Y3
    fRect = 8,
    fPoints = 16,
    fPen = 32,
    fBrush = 64,
    fFont = 128,
    fText = 256,
    fImage = 512,
    fPicture = 1024,
};

// Writer and loader both ask this function which fields an operation has, so the two cannot
// disagree about that. The order of the fields is set by the matching chains of if statements in
// SaveToBytes and LoadFromBytes. An operation left out here would be stored without its arguments.
unsigned FieldsOf(TReportOp Op)
{
    switch (Op) {
    case TReportOp::SetPen:
        return fPen;
    case TReportOp::SetBrush:
        return fBrush;
    case TReportOp::SetFont:
        return fFont;
    case TReportOp::MoveTo:
    case TReportOp::LineTo:
        return fInches2;
    case TReportOp::Rectangle:
    case TReportOp::Ellipse:
    case TReportOp::CreateRectRgn:
    case TReportOp::CreateEllipticRgn:
        return fInches2 | fInches4;
    case TReportOp::RoundRect:
    case TReportOp::CreateRoundRectRgn:
        return fInches2 | fInches4 | fInches6;
    case TReportOp::Polygon:
    case TReportOp::CreatePolygonRgn:
        return fPoints;
    case TReportOp::FillRect:
        return fRect;
    case TReportOp::TextRect:
        // The bits add up to 1 + 8 + 256 = 265: a point in inches, a pixel rectangle and a string.
        return fInches2 | fRect | fText;
    case TReportOp::PrintImageRect:
        return fInches2 | fInches4 | fImage;
    case TReportOp::StretchDraw:
        return fRect | fPicture;
    case TReportOp::SelectRgn:
    case TReportOp::RemoveClip:
    case TReportOp::DeleteRgn:
        return 0;
    }
    return 0;
}

// Relies on the operations being numbered without gaps from SetPen = 1 to DeleteRgn = 20, so 0 and
// 21 are refused. An operation added after DeleteRgn has to replace it here.
bool ValidOp(quint8 Op)
{
    return Op >= quint8(TReportOp::SetPen) && Op <= quint8(TReportOp::DeleteRgn);
}

// All kinds of damage end in the same exception and message, so callers have one case to handle.
[[noreturn]] void BadStream() { throw EReadError("Invalid stream format"); }

// Writes the length and then the bytes as they are, without a terminator or a change of encoding.
// Reader::String is the counterpart.
void WriteString(QDataStream& s, const AnsiString& v)
{
    s << quint32(v.size());
    s.writeRawData(v.data(), static_cast<int>(v.size()));
}

// Reads values with a check after each one. QDataStream does not throw by itself: past the end it
// only sets its status and hands out zeros, which would otherwise pass for real data.
class Reader {
public:
    explicit Reader(QDataStream& s)
        : S(s)
    {
    }

    void Check()
    {
        if (S.status() != QDataStream::Ok)
            BadStream();
    }
    // A count of items at least MinBytes each, checked against what remains.
    quint32 Count(qint64 MinBytes)
    {
        quint32 n = 0;
        S >> n;
        Check();
        // Refuses a count before anything is allocated for it. With 80 bytes left and points of 8
        // bytes each, 10 is the largest count accepted, whatever number the bytes claim.
        if (MinBytes > 0 && qint64(n) > S.device()->bytesAvailable() / MinBytes)
            BadStream();
        return n;
    }
    // Count(1) limits the length to the bytes that remain, so the string is not allocated larger
    // than the input. A length of zero gives an empty string.
    AnsiString String()
    {
        quint32 n = Count(1);
        AnsiString v(n, '\0');
        if (n && S.readRawData(v.data(), int(n)) != int(n))
            BadStream();
        return v;
    }
    qint32 Int()
    {
        qint32 v = 0;
        S >> v;
        Check();
        return v;
    }
    // Inches and point sizes; anything not finite or off any page is damage.
    // An enumeration value 0..Last.
    int Enum(int Last)
    {
        qint32 v = Int();
        if (v < 0 || v > Last)
            BadStream();
        return v;
    }
    double Real()
    {
        double v = 0;
        S >> v;
        Check();
        // The test for finite values is needed on its own, because a NaN compares false with
        // everything and would slip past the range test. The limit is inclusive in both
        // directions.
        if (!std::isfinite(v) || std::abs(v) > 1e5)
            BadStream();
        return v;
    }
    bool Bool()
    {
        quint8 v = 0;
        S >> v;
        Check();
        return v != 0;
    }

    // A reference to the loader's own stream, so reads made directly on that stream and reads made
    // through this class advance the same position.
    QDataStream& S;
};

} // namespace

// Works in two passes over the calls: the first collects images and pictures, the second writes
// the calls, which can then refer to tables already written.
QByteArray TPageStream::SaveToBytes() const
{
    // Shared images and pictures go into tables first; calls refer to them by index.
    std::vector<QImage> images;
    // The key is QImage's cacheKey, which copies of one image share. Two images loaded separately
    // have different keys and are stored twice, even if their pixels are equal.
    std::map<qint64, quint32> imageIndex;
    auto indexImage = [&](const QImage& img) -> quint32 {
        if (img.isNull())
            return 0;
        // Numbers start at 1 because 0 stands for no image. An existing entry is left alone, so
        // the images A, B, A get the numbers 1, 2, 1.
        auto [it, added] = imageIndex.emplace(img.cacheKey(), quint32(images.size() + 1));
        if (added)
            images.push_back(img);
        return it->second;
    };
    std::vector<const QPicture*> pictures;
    for (const TRecordedPage& page : Pages)
        for (const TReportCall& c : page.Calls) {
            // This pass has to reach every image the second pass will ask for. An image first met
            // there would get a number after the table had been written. Calls without an image
            // hold a null one and add nothing.
            indexImage(c.Image);
            indexImage(c.Brush.Bitmap);
            // Pictures are not shared: each StretchDraw adds one entry, in the order of the calls,
            // and no index is stored. The test looks at the operation and not at the picture, so
            // an empty picture keeps its place in the order too.
            if (FieldsOf(c.Op) & fPicture)
                pictures.push_back(&c.Picture);
        }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    // The stream version decides how Qt lays out an image, so it is fixed here together with byte
    // order and precision. LoadFromBytes must set the same three.
    s.setVersion(QDataStream::Qt_6_4);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);

    s.writeRawData(Magic, 4);
    s << Version;
    s << qint32(Metrics.XDPI) << qint32(Metrics.YDPI) << qint32(Metrics.LeftWaste)
      << qint32(Metrics.TopWaste) << qint32(Metrics.PageWidth) << qint32(Metrics.PageHeight);
    s << quint32(images.size());
    for (const QImage& img : images)
        s << img;
    s << quint32(pictures.size());
    for (const QPicture* pic : pictures)
        s << QByteArray(pic->data(), int(pic->size()));

    s << quint32(Pages.size());
    for (const TRecordedPage& page : Pages) {
        s << quint32(page.Calls.size());
        for (const TReportCall& c : page.Calls) {
            // The order of the tests below is the order of the bytes, and the loader repeats it. A
            // Rectangle takes 33 bytes: one for the operation and four doubles of 8.
            unsigned f = FieldsOf(c.Op);
            s << quint8(c.Op);
            if (f & fInches2)
                s << c.X1 << c.Y1;
            if (f & fInches4)
                s << c.X2 << c.Y2;
            if (f & fInches6)
                s << c.X3 << c.Y3;
            if (f & fRect)
                s << qint32(c.Rect.Left) << qint32(c.Rect.Top) << qint32(c.Rect.Right)
                  << qint32(c.Rect.Bottom);
            if (f & fPoints) {
                s << quint32(c.Points.size());
                for (const TPoint& p : c.Points)
                    s << qint32(p.X) << qint32(p.Y);
            }
            if (f & fPen)
                s << qint32(c.Pen.Color) << qint32(c.Pen.Style) << qint32(c.Pen.Width)
                  << qint32(c.Pen.Mode);
            // The image was numbered in the first pass, so this only looks the number up again; a
            // brush without a bitmap writes 0.
            if (f & fBrush)
                s << qint32(c.Brush.Color) << qint32(c.Brush.Style) << indexImage(c.Brush.Bitmap);
            if (f & fFont) {
                WriteString(s, c.Font.Name);
                s << c.Font.Size << quint8(c.Font.Bold) << quint8(c.Font.Italic)
                  << quint8(c.Font.Underline) << quint8(c.Font.StrikeOut) << qint32(c.Font.Color)
                  << qint32(c.Font.Rotation);
            }
            if (f & fText)
                WriteString(s, c.Text);
            if (f & fImage)
                s << indexImage(c.Image);
        }
    }
    return bytes;
}

// Reads in exactly the order SaveToBytes writes and throws at the first thing that does not fit.
// The result is built in a local variable, so the caller gets a complete stream or none.
TPageStream TPageStream::LoadFromBytes(const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    s.setVersion(QDataStream::Qt_6_4);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    Reader r(s);

    char magic[4] = {};
    if (s.readRawData(magic, 4) != 4 || std::memcmp(magic, Magic, 4) != 0)
        BadStream();
    quint16 version = 0;
    s >> version;
    r.Check();
    if (version != Version)
        BadStream();

    TPageStream out;
    out.Metrics.XDPI = r.Int();
    out.Metrics.YDPI = r.Int();
    out.Metrics.LeftWaste = r.Int();
    out.Metrics.TopWaste = r.Int();
    out.Metrics.PageWidth = r.Int();
    out.Metrics.PageHeight = r.Int();
    // Both resolutions are divisors when a page is replayed, so zero and negative values have to
    // be stopped here.
    auto dpiOk = [](int v) { return v > 0 && v <= 100000; };
    if (!dpiOk(out.Metrics.XDPI) || !dpiOk(out.Metrics.YDPI))
        BadStream();

    std::vector<QImage> images(r.Count(4));
    for (QImage& img : images) {
        s >> img;
        r.Check();
    }
    std::vector<QPicture> pictures(r.Count(4));
    for (QPicture& pic : pictures) {
        QByteArray data;
        s >> data;
        r.Check();
        pic.setData(data.constData(), static_cast<uint>(data.size()));
    }
    // Turns a stored number back into an image. With two images in the table, 0 gives a null
    // image, 1 and 2 give the entries, and 3 is refused. The copies handed out share their pixels.
    auto image = [&](quint32 index) -> QImage {
        if (index == 0)
            return QImage();
        if (index > images.size())
            BadStream();
        return images[index - 1];
    };
    // Calls carry no picture number, so each StretchDraw takes the next entry of the table, across
    // all pages.
    size_t nextPicture = 0;

    // A page takes at least the 4 bytes of its call count and a call at least the one byte of its
    // operation, hence the different minimum sizes here and below.
    out.Pages.resize(r.Count(4));
    for (TRecordedPage& page : out.Pages) {
        page.Calls.resize(r.Count(1));
        for (TReportCall& c : page.Calls) {
            quint8 op = 0;
            s >> op;
            r.Check();
            // Checked before the cast, so that FieldsOf and the switch in the replay see known
            // operations only.
            if (!ValidOp(op))
                BadStream();
            c.Op = TReportOp(op);
            unsigned f = FieldsOf(c.Op);
            if (f & fInches2) {
                c.X1 = r.Real();
                c.Y1 = r.Real();
            }
            if (f & fInches4) {
                c.X2 = r.Real();
                c.Y2 = r.Real();
            }
            if (f & fInches6) {
                c.X3 = r.Real();
                c.Y3 = r.Real();
            }
            if (f & fRect) {
                c.Rect.Left = r.Int();
                c.Rect.Top = r.Int();
                c.Rect.Right = r.Int();
                c.Rect.Bottom = r.Int();
            }
            if (f & fPoints) {
                c.Points.resize(r.Count(8));
                for (TPoint& p : c.Points) {
                    p.X = r.Int();
                    p.Y = r.Int();
                }
            }
            if (f & fPen) {
                c.Pen.Color = r.Int();
                c.Pen.Style = TPenStyle(r.Enum(psInsideFrame));
                c.Pen.Width = r.Int();
                c.Pen.Mode = TPenMode(r.Enum(pmNotXor));
            }
            if (f & fBrush) {
                c.Brush.Color = r.Int();
                c.Brush.Style = TBrushStyle(r.Enum(bsDiagCross));
                // The number was written unsigned and is read signed; the cast back restores the
                // same 32 bits.
                c.Brush.Bitmap = image(quint32(r.Int()));
            }
            if (f & fFont) {
                c.Font.Name = r.String();
                c.Font.Size = r.Real();
                // Narrower than the range Real accepts: a font size must be above zero and at most
                // 2000.
                if (!(c.Font.Size > 0 && c.Font.Size <= 2000))
                    BadStream();
                c.Font.Bold = r.Bool();
                c.Font.Italic = r.Bool();
                c.Font.Underline = r.Bool();
                c.Font.StrikeOut = r.Bool();
                c.Font.Color = r.Int();
                c.Font.Rotation = r.Int();
            }
            if (f & fText)
                c.Text = r.String();
            if (f & fImage)
                c.Image = image(quint32(r.Int()));
            if (f & fPicture) {
                if (nextPicture >= pictures.size())
                    BadStream();
                c.Picture = pictures[nextPicture++];
            }
        }
    }
    // Everything must be used up. A picture that no call took or bytes after the last page mean
    // that the tables and the calls do not belong together.
    if (nextPicture != pictures.size() || !s.atEnd())
        BadStream();
    return out;
}

// --- replay

namespace {

// Re-issues recorded calls against the QPainter back end, so preview and paper share one
// drawing path.
class TReplayReport : public TPainterReport {
public:
    TReplayReport(const TDeviceMetrics& Metrics, QPainter& Painter)
        : FPainter(Painter)
    {
        // Takes the metrics of the recorded device, not those of the target, so that inches turn
        // into the same pixels as they did while recording. The transform in Run does the fitting
        // to the target.
        SetMetrics(Metrics);
    }

    void Run(const TRecordedPage& Page, double Dpi)
    {
        const TDeviceMetrics& m = Metrics();
        // Maps recorded pixels to target pixels, moving by the unprintable margin first and
        // scaling after that. With XDPI 600, LeftWaste 100 and Dpi 96 the scale is 0.16, so x = 0
        // lands at 16 and x = 600 at 112.
        QTransform base = QTransform::fromScale(Dpi / m.XDPI, Dpi / m.YDPI);
        base.translate(m.LeftWaste, m.TopWaste);
        // The painter belongs to the caller. Saved here and restored on both ways out, it gets
        // back its transform, clip and tools even if a call throws.
        FPainter.save();
        BeginReplay();
        TPainterReport::DoBeginDoc();
        // StartPainter replaces the world transform, so the caller's own is multiplied in. The
        // recorded page is placed first and the caller's scroll or zoom then applies to the
        // result.
        StartPainter(FPainter, base * FPainter.worldTransform());
        try {
            for (const TReportCall& c : Page.Calls)
                Issue(c);
        } catch (...) {
            EndReplay();
            FPainter.restore();
            throw;
        }
        EndReplay();
        FPainter.restore();
    }

protected:
    QPainter* Painter() override { return &FPainter; }

private:
    // Goes through the report's ordinary drawing methods, not the Do methods directly, so that the
    // current pen, brush and font are those a live run would have. A new operation needs a case
    // here, or it is passed over silently.
    void Issue(const TReportCall& c)
    {
        switch (c.Op) {
        case TReportOp::SetPen:
            SetPen(c.Pen.Color, c.Pen.Style, c.Pen.Width, c.Pen.Mode);
            break;
        case TReportOp::SetBrush:
            SetBrush(c.Brush.Color, c.Brush.Style, c.Brush.Bitmap);
            break;
        case TReportOp::SetFont:
            // The font was recorded as a whole, but is put back with seven calls, so each
            // attribute is set explicitly, including those that are off.
            SetFont(c.Font.Name, c.Font.Size);
            SetBold(c.Font.Bold);
            SetItalic(c.Font.Italic);
            SetUnderline(c.Font.Underline);
            SetStrikeOut(c.Font.StrikeOut);
            SetFontColor(c.Font.Color);
            SetFontRotation(c.Font.Rotation);
            break;
        case TReportOp::MoveTo:
            MoveTo(c.X1, c.Y1);
            break;
        case TReportOp::LineTo:
            LineTo(c.X1, c.Y1);
            break;
        case TReportOp::Rectangle:
            Rectangle(c.X1, c.Y1, c.X2, c.Y2);
            break;
        case TReportOp::Ellipse:
            Ellipse(c.X1, c.Y1, c.X2, c.Y2);
            break;
        case TReportOp::RoundRect:
            RoundRect(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3);
            break;
        case TReportOp::Polygon:
            Polygon(c.Points);
            break;
        case TReportOp::FillRect:
            FillRect(c.Rect);
            break;
        case TReportOp::TextRect:
            TextRect(c.Rect, c.X1, c.Y1, c.Text);
            break;
        case TReportOp::PrintImageRect:
            PrintImageRect(c.X1, c.Y1, c.X2, c.Y2, c.Image);
            break;
        case TReportOp::StretchDraw:
            StretchDraw(c.Rect, c.Picture);
            break;
        case TReportOp::CreateRectRgn:
            CreateRectRgn(c.X1, c.Y1, c.X2, c.Y2);
            break;
        case TReportOp::CreateEllipticRgn:
            CreateEllipticRgn(c.X1, c.Y1, c.X2, c.Y2);
            break;
        case TReportOp::CreateRoundRectRgn:
            CreateRoundRectRgn(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3);
            break;
        case TReportOp::CreatePolygonRgn:
            CreatePolygonRgn(c.Points);
            break;
        case TReportOp::SelectRgn:
            SelectRgn();
            break;
        case TReportOp::RemoveClip:
            RemoveClip();
            break;
        case TReportOp::DeleteRgn:
            DeleteRgn();
            break;
        }
    }

    QPainter& FPainter;
};

} // namespace

void ReplayPage(const TPageStream& Stream, int PageNo, QPainter& Painter, double Dpi)
{
    // A resolution of zero or less and a painter that has not begun also draw nothing, without an
    // error.
    if (PageNo < 1 || PageNo > Stream.PageCount() || Dpi <= 0 || !Painter.isActive())
        return;
    TReplayReport replay(Stream.Metrics, Painter);
    // Page numbers start at 1, the vector at 0.
    replay.Run(Stream.Pages[size_t(PageNo - 1)], Dpi);
}
