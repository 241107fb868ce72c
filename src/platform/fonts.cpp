// Font set-up of the platform: the bundled symbol font and how symbol-font text is drawn.
#include "platform/fonts.h"

#include "platform/ansi.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>

namespace {

// Debian's fonts-wine ships a Wingdings-compatible font outside fontconfig's folders.
constexpr const char* kSymbolFontFile = "/usr/share/wine/fonts/wingding.ttf";

constexpr std::array<std::string_view, 6> kSymbolFonts { "wingdings", "wingdings 2", "wingdings 3",
    "webdings", "symbol", "marlett" };

uint16_t BigEndian16(const QByteArray& Table, int Offset)
{
    if (Offset + 1 >= Table.size())
        return 0;
    return static_cast<uint16_t>((uint8_t(Table[Offset]) << 8) | uint8_t(Table[Offset + 1]));
}

// Draws the Unicode equivalents of symbol codes; asked for by name, since fallback could pick
// a colour-emoji font for some of them.
constexpr const char* kFallbackFamily = "Symbola";

constexpr int kFirstCode = 32;

// The code points that stand in for codes 32..255 of a symbol font; 0 where none does.
struct TSymbolMap {
    std::string_view Name;
    std::array<char32_t, 256 - kFirstCode> Points;
};

constexpr TSymbolMap kSymbolMaps[] = {
#include "platform/symbolmaps.inc"
};

const TSymbolMap* FindSymbolMap(const QString& Family)
{
    QByteArray name = Family.toLower().toLatin1();
    for (const TSymbolMap& m : kSymbolMaps)
        if (m.Name == std::string_view(name.constData(), size_t(name.size())))
            return &m;
    return nullptr;
}

using TOwnGlyphs = std::array<bool, 256>;

// The codes the font draws with glyphs of its own: none unless the family itself is installed
// (fontconfig would otherwise hand over some other font, whose letters are no symbols).
TOwnGlyphs OwnGlyphs(const QString& Family)
{
    static std::mutex lock;
    static std::map<QString, TOwnGlyphs> known;
    std::lock_guard guard(lock);
    QString key = Family.toLower();
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    TOwnGlyphs own {};
    QFont probe(Family);
    probe.setPixelSize(64);
    probe.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(probe).family().compare(Family, Qt::CaseInsensitive) == 0) {
        QRawFont raw = QRawFont::fromFont(probe);
        for (int c = 0; c < 256 && raw.isValid(); ++c) {
            QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(char16_t(c))));
            own[size_t(c)] = !glyphs.isEmpty() && glyphs.front() != 0;
        }
    }
    return known.emplace(key, own).first->second;
}

// Font with the fallback family in its place, at the same pixel size and style.
QFont FallbackFont(const QFont& Font)
{
    static const bool installed
        = QFontInfo(QFont(kFallbackFamily)).family().compare(kFallbackFamily, Qt::CaseInsensitive)
        == 0;
    QFont f(Font);
    f.setFamilies({ QString::fromLatin1(kFallbackFamily) });
    int strategy = f.styleStrategy();
    // Without the font, letting Qt find the code point elsewhere beats drawing boxes.
    strategy = installed ? (strategy | QFont::NoFontMerging) : (strategy & ~QFont::NoFontMerging);
    f.setStyleStrategy(QFont::StyleStrategy(strategy));
    return f;
}

// The glyphs drawText would place for Text, relative to the base line. None where drawing them
// would not give drawText's pixels: decorations are drawn differently, and so are glyphs that
// font merging takes from another font; control codes (tabs, line breaks) are left to drawText.
std::optional<QGlyphRun> LayOutGlyphs(const QFont& Font, const QString& Text)
{
    if (Font.underline() || Font.strikeOut() || Font.overline())
        return std::nullopt;
    for (QChar c : Text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return std::nullopt;
    QTextLayout layout(Text, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return std::nullopt;
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // Beyond the sizes the font engine makes faces for, Qt draws boxes from an engine without a
    // family, whose raw font's familyName() dereferences an empty list.
    const QString family = QFontInfo(Font).family();
    if (family.isEmpty() || runs.size() != 1 || !runs.front().rawFont().isValid()
        || runs.front().rawFont().familyName() != family)
        return std::nullopt;
    QGlyphRun run = runs.front();
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions)
        p.ry() -= line.ascent();
    run.setPositions(positions);
    return run;
}

// Whether glyphs laid out for the font's own pixel size are drawn as drawText would draw them:
// on a raster image of plain pixels, moved and turned but not scaled.
bool DrawsLaidOutGlyphs(const QPainter& P)
{
    const QPaintEngine* engine = P.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !P.device()
        || P.device()->devicePixelRatio() != 1)
        return false;
    const QTransform& t = P.transform();
    return t.type() <= QTransform::TxRotate && std::abs(t.determinant() - 1) < 1e-9
        && std::abs(t.m11() * t.m11() + t.m12() * t.m12() - 1) < 1e-9;
}

} // namespace

bool InitPlatformFonts()
{
    static int registered = -2;
    if (registered == -2)
        registered = QFontDatabase::addApplicationFont(QString::fromLatin1(kSymbolFontFile));
    return registered >= 0;
}

bool IsSymbolFontName(const AnsiString& Name)
{
    AnsiString lower(Name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kSymbolFonts.begin(), kSymbolFonts.end(), lower) != kSymbolFonts.end();
}

std::vector<TFontRun> FontRuns(const QFont& Font, const AnsiString& Text, bool SymbolFont)
{
    std::vector<TFontRun> runs;
    if (Text.empty())
        return runs;
    if (!SymbolFont) {
        QString text = AnsiToQString(Text);
        runs.push_back({ Font, text, QFontMetricsF(Font).horizontalAdvance(text) });
        return runs;
    }
    enum class TSource { Own, Fallback, Blank };
    const TOwnGlyphs own = OwnGlyphs(Font.family());
    const TSymbolMap* map = FindSymbolMap(Font.family());
    const QFont fallback = FallbackFont(Font);
    // Whole pixels, so a blank measures the same on the screen as on paper.
    const qreal blank = std::round(QFontMetricsF(Font).averageCharWidth());
    std::vector<TSource> sources;
    for (char ch : Text) {
        const int c = uint8_t(ch);
        const char32_t point = map && c >= kFirstCode ? map->Points[size_t(c - kFirstCode)] : 0;
        TSource source = own[size_t(c)] ? TSource::Own : point ? TSource::Fallback : TSource::Blank;
        if (sources.empty() || sources.back() != source) {
            sources.push_back(source);
            runs.push_back({ source == TSource::Fallback ? fallback : Font, QString(), 0 });
        }
        TFontRun& run = runs.back();
        if (source == TSource::Own)
            run.Text += QChar(char16_t(c));
        else if (source == TSource::Fallback)
            run.Text += QString::fromUcs4(&point, 1);
        else
            run.Width += blank;
    }
    for (TFontRun& run : runs)
        if (!run.Text.isEmpty())
            run.Width = QFontMetricsF(run.Font).horizontalAdvance(run.Text);
    return runs;
}

TFontText::TFontText(const QFont& Font, const AnsiString& Text, bool SymbolFont)
    : FFont(Font)
{
    if (Text.empty()) {
        FWidth = 0;
    } else if (!SymbolFont) {
        FRuns.emplace_back().Run = { Font, AnsiToQString(Text), 0 };
    } else {
        qreal width = 0;
        for (TFontRun& run : FontRuns(Font, Text, true)) {
            width += run.Width;
            FRuns.emplace_back().Run = std::move(run);
        }
        FWidth = width;
    }
}

qreal TFontText::Width() const
{
    if (!FWidth)
        FWidth = QFontMetricsF(FFont).horizontalAdvance(FRuns.front().Run.Text);
    return *FWidth;
}

void TFontText::Draw(QPainter& P, const QPointF& Origin) const
{
    const bool glyphs = DrawsLaidOutGlyphs(P);
    bool fontSet = false;
    qreal x = Origin.x();
    for (const TRun& r : FRuns) {
        const TFontRun& run = r.Run;
        if (!run.Text.isEmpty()) {
            if (glyphs && r.Layout == TLayout::Pending) {
                std::optional<QGlyphRun> laidOut = LayOutGlyphs(run.Font, run.Text);
                r.Layout = laidOut ? TLayout::Glyphs : TLayout::Text;
                if (laidOut)
                    r.Glyphs = std::move(*laidOut);
            }
            if (glyphs && r.Layout == TLayout::Glyphs) {
                P.drawGlyphRun(QPointF(x, Origin.y()), r.Glyphs);
            } else {
                P.setFont(run.Font);
                P.drawText(QPointF(x, Origin.y()), run.Text);
                fontSet = true;
            }
        }
        // A single run needs no advance, so a plain font is not measured to be drawn.
        if (FRuns.size() > 1)
            x += run.Width;
    }
    if (fontSet)
        P.setFont(FFont);
}

qreal FontTextWidth(const QFont& Font, const AnsiString& Text, bool SymbolFont)
{
    return TFontText(Font, Text, SymbolFont).Width();
}

void DrawFontText(
    QPainter& P, const QPointF& Origin, const QFont& Font, const AnsiString& Text, bool SymbolFont)
{
    TFontText(Font, Text, SymbolFont).Draw(P, Origin);
}

int CellHeightToPixelSize(const QFont& Font, int CellHeight)
{
    QFont probe(Font);
    probe.setPixelSize(2048);
    QRawFont raw = QRawFont::fromFont(probe);
    if (raw.isValid()) {
        QByteArray os2 = raw.fontTable("OS/2");
        int winAscent = BigEndian16(os2, 74), winDescent = BigEndian16(os2, 76);
        qreal em = raw.unitsPerEm();
        if (winAscent + winDescent > 0 && em > 0)
            return std::max(1, int(std::lround(CellHeight * em / (winAscent + winDescent))));
    }
    return CellHeight;
}
