// Symbol fonts: every code draws its symbol (the font's own glyph or its Unicode equivalent),
// or nothing; measured widths match what is drawn, on the canvas and on the report path.
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/pagerecorder.h"
#include "platform/painterreport.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <iterator>

namespace {

enum class TDraws { Own, Fallback, Nothing };

struct TSymbolCase {
    const char* Font;
    int Code;
    TDraws Draws;
    char32_t Point; // the equivalent a fallback draws
};

// Wingdings is installed with 48 glyphs of its own (0x47 among them, 0x4A and 0x5B not);
// the other four are not installed at all.
constexpr TSymbolCase kCases[] = {
    { "Wingdings", 0x47, TDraws::Own, 0 },
    { "Wingdings", 0x4A, TDraws::Fallback, 0x263A },
    { "wingdings", 0x5B, TDraws::Fallback, 0x262F },
    { "Wingdings", 0xFF, TDraws::Nothing, 0 },
    { "Wingdings 2", 0x41, TDraws::Fallback, 0x1F59B },
    { "Wingdings 2", 0xFA, TDraws::Nothing, 0 },
    { "Wingdings 3", 0x61, TDraws::Fallback, 0x1F8A7 },
    { "WINGDINGS 3", 0xF5, TDraws::Nothing, 0 },
    { "Webdings", 0x41, TDraws::Fallback, 0x1F3D7 },
    { "Webdings", 0x7F, TDraws::Nothing, 0 },
    { "Symbol", 0x61, TDraws::Fallback, 0x03B1 },
    { "Symbol", 0x80, TDraws::Nothing, 0 },
};

constexpr int kSize = 48;
constexpr int kAt = 4;

QImage White()
{
    QImage img(kSize, kSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

void Prepare(TCanvas& C, const char* FontName)
{
    C.SetTextAntialias(false);
    C.Brush()->SetStyle(bsClear);
    C.Font()->SetName(FontName);
    C.Font()->SetHeight(-27);
}

QImage Render(const char* FontName, const AnsiString& Text)
{
    QImage img = White();
    TCanvas c(&img);
    Prepare(c, FontName);
    c.TextOut(kAt, kAt, Text);
    return img;
}

// Text drawn straight through Qt in the canvas's font with another family (or none) in
// place, on the canvas font's base line: what the canvas must match, or must no longer draw.
QImage Direct(const char* FontName, const char* Family, const QString& Text)
{
    QImage img = White();
    TCanvas c(&img);
    Prepare(c, FontName);
    QFont f = c.Font()->ToQFont(false);
    int ascent = QFontMetrics(f).ascent();
    if (Family)
        f.setFamilies({ QString::fromLatin1(Family) });
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(kAt, kAt + ascent), Text);
    return img;
}

int Ink(const QImage& Img, const QRect& Area)
{
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += (Img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

QString Code(const TSymbolCase& C) { return QString(QChar(char16_t(C.Code))); }

} // namespace

TEST(SymbolFonts, EachCodeDrawsItsSymbolOrNothing)
{
    for (const TSymbolCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.Font << " 0x" << std::hex << c.Code);
        const QImage drawn = Render(c.Font, AnsiString(1, char(c.Code)));
        // Before the fallback, Qt drew the code itself: a .notdef box or another font's letter.
        const QImage plain = Direct(c.Font, nullptr, Code(c));
        switch (c.Draws) {
        case TDraws::Own:
            EXPECT_GT(Ink(drawn, drawn.rect()), 20);
            EXPECT_EQ(drawn, plain);
            break;
        case TDraws::Fallback:
            EXPECT_GT(Ink(drawn, drawn.rect()), 20);
            EXPECT_NE(drawn, plain);
            EXPECT_EQ(drawn, Direct(c.Font, "Symbola", QString::fromUcs4(&c.Point, 1)));
            break;
        case TDraws::Nothing:
            EXPECT_EQ(Ink(drawn, drawn.rect()), 0);
            break;
        }
    }
}

TEST(SymbolFonts, WidthsMatchWhatIsDrawn)
{
    // Own glyph, fallback, blank and own glyph again: measured piece by piece and drawn whole.
    const AnsiString text = "\x47\x4A\xFF\x47";
    QImage whole(160, kSize, QImage::Format_RGB32), pieces(160, kSize, QImage::Format_RGB32);
    whole.fill(Qt::white);
    pieces.fill(Qt::white);
    TCanvas w(&whole), p(&pieces);
    Prepare(w, "Wingdings");
    Prepare(p, "Wingdings");
    w.TextOut(kAt, kAt, text);
    EXPECT_EQ(w.PenPos().X, kAt + w.TextWidth(text));
    int x = kAt;
    for (char ch : text) {
        p.TextOut(x, kAt, AnsiString(1, ch));
        x += p.TextWidth(AnsiString(1, ch));
    }
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(w.TextWidth(text), x - kAt);
    EXPECT_EQ(w.TextExtent(text).X, w.TextWidth(text));

    // A code with no equivalent is a blank of the font's average width; an opaque background
    // covers exactly the measured cell.
    QFont f = w.Font()->ToQFont(false);
    const int blank = w.TextWidth("\xFF");
    EXPECT_EQ(blank, QFontMetrics(f).averageCharWidth());
    whole.fill(Qt::white);
    w.Brush()->SetStyle(bsSolid);
    w.Brush()->SetColor(clBlack);
    w.TextOut(kAt, kAt, "\xFF");
    EXPECT_EQ(Ink(whole, QRect(0, kAt + 2, 160, 1)), blank);
    EXPECT_EQ(Ink(whole, QRect(kAt, kAt + 2, blank, 1)), blank);
}

TEST(SymbolFonts, ReportPagesAndTheirReplayDrawTheSameSymbols)
{
    // One cell per case, a row each, at 96 dpi; the recorded page replayed must match.
    const double cell = 0.5;
    auto draw = [&](TBaseReport& R) {
        int row = 0;
        for (const TSymbolCase& c : kCases) {
            R.SetFont(c.Font, 20);
            double y = cell * row++;
            R.TextRect(
                R.CreateRect(0, y, cell, y + cell), 0.1, y + 0.1, AnsiString(1, char(c.Code)));
        }
    };
    TDeviceMetrics m;
    m.XDPI = m.YDPI = 96;
    m.PageWidth = 96;
    m.PageHeight = int(96 * cell * std::size(kCases));
    TImageReport direct(m);
    direct.OnPrint = draw;
    direct.Execute();
    ASSERT_EQ(direct.Pages().size(), 1u);
    const QImage page = direct.Pages()[0].convertToFormat(QImage::Format_RGB32);
    int row = 0;
    for (const TSymbolCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.Font << " 0x" << std::hex << c.Code);
        int ink = Ink(page, QRect(0, int(96 * cell) * row++, 48, 48));
        if (c.Draws == TDraws::Nothing)
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, 20);
    }

    TPageRecorder rec(m);
    rec.OnPrint = draw;
    rec.Execute();
    QImage replayed(m.PageWidth, m.PageHeight, QImage::Format_RGB32);
    replayed.fill(Qt::white);
    QPainter p(&replayed);
    ReplayPage(rec.Stream(), 1, p, 96);
    p.end();
    EXPECT_EQ(replayed, page);

    // The report measures what it draws: the width at 96 dpi is the canvas's at that size.
    TImageReport measure(m);
    measure.OnPrint = [](TBaseReport& R) {
        R.SetFont("Wingdings", 20);
        TCanvas c;
        c.Font()->SetName("Wingdings");
        c.Font()->SetHeight(-27);
        EXPECT_DOUBLE_EQ(R.TextWidth("\x47\x4A\xFF") * 96, c.TextWidth("\x47\x4A\xFF"));
    };
    measure.Execute();
}
