// What the canvas keeps between draws (Qt font, laid-out text, combined clip) never outlives a
// change.
#include "platform/canvas.h"
#include "platform/fonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

QImage WhiteImage(int Width = 120, int Height = 60)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

void PrepareText(TCanvas& Canvas)
{
    Canvas.Font()->SetName("Arial");
    Canvas.Font()->SetSize(10);
    Canvas.Font()->SetColor(clBlack);
    Canvas.Brush()->SetStyle(bsClear);
}

// One change made to a canvas between two draws of the same text.
struct TChange {
    const char* Name;
    std::function<void(TCanvas&)> Apply;
};

// A canvas that drew once, was changed and drew again must match a canvas that only ever drew
// with the change made; and the change must show, or the comparison proves nothing.
class DrawCacheChange : public ::testing::TestWithParam<TChange> { };

TEST_P(DrawCacheChange, NextDrawFollowsTheChange)
{
    const AnsiString text = "Hg fi 42";
    QImage used = WhiteImage();
    TCanvas canvas(&used);
    PrepareText(canvas);
    canvas.TextRect(TRect(2, 2, 110, 50), 4, 4, text);
    const QImage before = used.copy();

    used.fill(Qt::white);
    GetParam().Apply(canvas);
    canvas.TextRect(TRect(2, 2, 110, 50), 4, 4, text);

    QImage fresh = WhiteImage();
    TCanvas direct(&fresh);
    PrepareText(direct);
    GetParam().Apply(direct);
    direct.TextRect(TRect(2, 2, 110, 50), 4, 4, text);

    EXPECT_TRUE(used == fresh);
    EXPECT_FALSE(used == before);
    EXPECT_EQ(canvas.TextWidth(text), direct.TextWidth(text));
    EXPECT_EQ(canvas.TextHeight(text), direct.TextHeight(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawCacheChange,
    ::testing::Values(TChange { "Size", [](TCanvas& c) { c.Font()->SetSize(16); } },
        TChange { "Height", [](TCanvas& c) { c.Font()->SetHeight(20); } },
        TChange { "Name", [](TCanvas& c) { c.Font()->SetName("Courier New"); } },
        TChange { "Bold", [](TCanvas& c) { c.Font()->SetStyle({ fsBold }); } },
        TChange { "Underline", [](TCanvas& c) { c.Font()->SetStyle({ fsUnderline }); } },
        TChange { "SymbolFont", [](TCanvas& c) { c.Font()->SetName("Wingdings"); } },
        TChange { "Antialias", [](TCanvas& c) { c.SetTextAntialias(!c.TextAntialias()); } },
        TChange { "Escapement", [](TCanvas& c) { c.Font()->SetEscapement(-300); } },
        TChange { "Colour", [](TCanvas& c) { c.Font()->SetColor(clRed); } },
        TChange { "Origin", [](TCanvas& c) { c.SetOrigin(TPoint(7, 3)); } },
        TChange { "BaseClip", [](TCanvas& c) { c.SetBaseClip(TRect(0, 0, 30, 60)); } },
        TChange { "ClipRegion",
            [](TCanvas& c) {
                TRegion r = TRegion::Ellipse(TRect(0, 0, 60, 40));
                c.SelectClipRgn(&r);
            } },
        TChange {
            "IntersectClipRect", [](TCanvas& c) { c.IntersectClipRect(TRect(0, 0, 40, 14)); } }),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The clip follows each change of the selected region, of the origin it moves with, and of the
// image under the canvas.
TEST(DrawCache, ClipFollowsRegionOriginAndImage)
{
    QImage image = WhiteImage(40, 30);
    TCanvas canvas(&image);
    EXPECT_EQ(canvas.DeviceClip(), QRegion(0, 0, 40, 30));
    canvas.SetBaseClip(TRect(5, 5, 35, 25));
    EXPECT_EQ(canvas.DeviceClip(), QRegion(5, 5, 30, 20));
    TRegion r = TRegion::FromRect(TRect(0, 0, 10, 10));
    canvas.SelectClipRgn(&r);
    EXPECT_EQ(canvas.DeviceClip(), QRegion(5, 5, 5, 5));
    canvas.SetOrigin(TPoint(10, 10));
    EXPECT_EQ(canvas.DeviceClip(), QRegion(10, 10, 10, 10));
    canvas.IntersectClipRect(TRect(0, 0, 4, 4));
    EXPECT_EQ(canvas.DeviceClip(), QRegion(10, 10, 4, 4));
    canvas.RemoveClipRgn();
    EXPECT_EQ(canvas.DeviceClip(), QRegion(5, 5, 30, 20));
    QImage smaller = WhiteImage(20, 12);
    canvas.SetImage(&smaller);
    EXPECT_EQ(canvas.DeviceClip(), QRegion(5, 5, 15, 7));
    canvas.ClearBaseClip();
    EXPECT_EQ(canvas.DeviceClip(), QRegion(0, 0, 20, 12));

    // A filled rectangle lands where the current clip allows, not where an earlier one did.
    smaller.fill(Qt::white);
    canvas.SetOrigin(TPoint());
    canvas.Brush()->SetColor(clBlack);
    canvas.FillRect(TRect(0, 0, 20, 12));
    TRegion corner = TRegion::FromRect(TRect(0, 0, 3, 2));
    canvas.SelectClipRgn(&corner);
    smaller.fill(Qt::white);
    canvas.FillRect(TRect(0, 0, 20, 12));
    int black = 0;
    for (int y = 0; y < smaller.height(); ++y)
        for (int x = 0; x < smaller.width(); ++x)
            black += (smaller.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_EQ(black, 6);
}

// More texts than the canvas keeps, drawn in turn twice over: each draw is that text's own.
TEST(DrawCache, ManyTextsInTurnEachDrawTheirOwnGlyphs)
{
    std::vector<AnsiString> texts;
    for (int i = 0; i < 12; ++i)
        texts.push_back("Text " + std::to_string(i * 7));
    QImage image = WhiteImage();
    TCanvas canvas(&image);
    PrepareText(canvas);
    for (int round = 0; round < 2; ++round)
        for (const AnsiString& t : texts) {
            image.fill(Qt::white);
            canvas.TextOut(3, 3, t);
            QImage fresh = WhiteImage();
            TCanvas direct(&fresh);
            PrepareText(direct);
            direct.TextOut(3, 3, t);
            ASSERT_TRUE(image == fresh) << t << " round " << round;
            ASSERT_EQ(canvas.PenPos(), direct.PenPos()) << t;
        }
}

// Inside a batch the canvas keeps its painter between texts: what it draws, mixed with fills
// and with texts of a second canvas on the same image, is what separate draws give.
TEST(DrawCache, TextBatchDrawsAsSeparateTexts)
{
    auto paint = [](QImage& Image, bool Batch) {
        TCanvas a(&Image), b(&Image);
        PrepareText(a);
        PrepareText(b);
        b.Font()->SetColor(clBlue);
        b.SetOrigin(TPoint(10, 20));
        {
            std::optional<TTextBatch> batch;
            if (Batch)
                batch.emplace(a);
            a.Font()->SetColor(clGray);
            a.TextRect(TRect(0, 0, 100, 30), 5, 5, "Shadow");
            a.Font()->SetColor(clWhite);
            a.TextRect(TRect(0, 0, 100, 9), 4, 4, "Shadow");
            a.Brush()->SetStyle(bsSolid);
            a.Brush()->SetColor(clYellow);
            a.FillRect(TRect(20, 0, 30, 40));
            a.Brush()->SetStyle(bsClear);
            a.SetOrigin(TPoint(3, 2));
            a.Font()->SetColor(clBlack);
            a.TextRect(TRect(0, 0, 60, 30), 4, 4, "Face");
            a.Font()->SetEscapement(900);
            a.TextOut(90, 50, "Up");
            a.Font()->SetEscapement(0);
            a.TextOut(60, 30, "Down");
            b.TextOut(0, 0, "Other");
            a.Font()->SetEscapement(900);
            a.TextOut(40, 50, "Up");
        }
        a.TextOut(70, 5, "After");
    };
    QImage batched = WhiteImage(), separate = WhiteImage();
    paint(batched, true);
    paint(separate, false);
    EXPECT_TRUE(batched == separate);
    EXPECT_FALSE(separate == WhiteImage());

    // An image replaced after the batch is drawn on as any other.
    QImage image = WhiteImage();
    TCanvas c(&image);
    PrepareText(c);
    {
        TTextBatch batch(c);
        c.TextOut(2, 2, "One");
    }
    image = WhiteImage(50, 20);
    c.TextOut(2, 2, "Two");
    QImage fresh = WhiteImage(50, 20);
    TCanvas direct(&fresh);
    PrepareText(direct);
    direct.TextOut(2, 2, "Two");
    EXPECT_TRUE(image == fresh);
}

// Kept glyphs draw exactly what Qt's own text drawing draws, in plain and decorated styles,
// smooth and aliased, upright and turned.
TEST(DrawCache, LaidOutTextDrawsAsDrawText)
{
    const char* families[] = { "Arial", "Times New Roman", "Courier New" };
    for (const char* family : families)
        for (int style = 0; style < 4; ++style)
            for (bool antialias : { false, true })
                for (int angle : { 0, 450, -900 }) {
                    QFont font(family);
                    font.setKerning(false);
                    font.setHintingPreference(QFont::PreferFullHinting);
                    font.setStyleStrategy(antialias
                            ? QFont::PreferOutline
                            : QFont::StyleStrategy(QFont::PreferOutline | QFont::NoAntialias));
                    font.setPixelSize(style == 1 ? 20 : 13);
                    font.setItalic(style == 2);
                    font.setUnderline(style == 3);
                    const AnsiString text = "Label 17 fi AV\xe9";
                    auto draw = [&](bool Kept) {
                        QImage image = WhiteImage(140, 140);
                        QPainter p(&image);
                        p.setRenderHint(QPainter::TextAntialiasing, antialias);
                        p.setClipRect(QRect(2, 2, 130, 130));
                        p.translate(70, 70);
                        p.rotate(-angle / 10.0);
                        p.setPen(QColor(200, 30, 20));
                        if (Kept) {
                            TFontText laid(font, text, false);
                            laid.Draw(p, QPointF(0, 11));
                            laid.Draw(p, QPointF(0, 11));
                        } else {
                            p.setFont(font);
                            p.drawText(QPointF(0, 11), QString::fromLatin1(text.c_str()));
                            p.drawText(QPointF(0, 11), QString::fromLatin1(text.c_str()));
                        }
                        return image;
                    };
                    EXPECT_TRUE(draw(true) == draw(false)) << family << " style " << style << " aa "
                                                           << antialias << " angle " << angle;
                }
}

// Rows with the same spans become one rectangle: a rectangular clip stays a rectangle for Qt.
TEST(DrawCache, RegionRowsJoinWithoutChangingPixels)
{
    EXPECT_EQ(TRegion::FromRect(TRect(3, 4, 20, 30)).ToQRegion().rectCount(), 1);
    TRegion shape = TRegion::FromRect(TRect(0, 0, 4, 10))
                        .United(TRegion::FromRect(TRect(8, 0, 12, 10)))
                        .United(TRegion::FromRect(TRect(0, 10, 12, 12)))
                        .United(TRegion::FromRect(TRect(2, 14, 5, 16)));
    QRegion q = shape.ToQRegion();
    EXPECT_EQ(q.rectCount(), 4);
    for (int y = -1; y < 18; ++y)
        for (int x = -1; x < 14; ++x)
            ASSERT_EQ(q.contains(QPoint(x, y)), shape.Contains(TPoint(x, y))) << x << "," << y;
    EXPECT_EQ(TRegion::FromQRegion(q), shape);
}

} // namespace
