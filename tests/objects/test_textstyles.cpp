// Underline and strike-out of the text kinds on screen and on paper, and a design holding every
// text kind saved, read back and saved again byte for byte.
#include "objectfixture.h"

#include "objects/text/Gpclabel.h"
#include "objects/text/Gplabel.h"
#include "objects/text/Gpmlabel.h"
#include "objects/text/Gpslabel.h"

#include "platform/graphics.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The longest run of dark pixels in any row of R.
int LongestRow(const QImage& Img, const TRect& R)
{
    int best = 0;
    for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Img.height()); ++y) {
        int run = 0;
        for (int x = std::max(R.Left, 0); x < std::min(R.Right, Img.width()); ++x) {
            run = qGray(Img.pixel(x, y)) < 128 ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

enum class TKind { Text, MultiLine };

struct TStyleCase {
    const char* Name;
    TKind Kind;
    TFontStyle Style;
};

class TextStyles : public ObjectPanelTest, public ::testing::WithParamInterface<TStyleCase> {
protected:
    // A label of the case's kind with "iiiiiiii" in 16-point Arial: its letters leave no long
    // rows of ink, so a long one is the line the style draws.
    TGGraphicControl* Make(bool Styled)
    {
        TFont f;
        f.SetName("Arial");
        f.SetSize(16);
        f.SetColor(clBlack);
        if (Styled)
            f.SetStyle(TFontStyles { GetParam().Style });
        if (GetParam().Kind == TKind::Text) {
            auto* t = Add<TGPLabel>(10, 10);
            t->SetCaption("iiiiiiii");
            t->Font()->Assign(f);
            t->SetWidth(150);
            return t;
        }
        auto* m = Add<TGMultiLineLabel>(10, 10);
        m->SetItems({ "iiiiiiii" });
        m->Font()->Assign(f);
        return m;
    }

    // Where the style's line must lie in the text cell: underline in the lower part, strike-out
    // in the middle third.
    TRect Band(const TRect& Box) const
    {
        const int h = Box.Bottom - Box.Top;
        if (GetParam().Style == fsUnderline)
            return TRect(Box.Left, Box.Top + h / 2, Box.Right, Box.Bottom);
        return TRect(Box.Left, Box.Top + h / 4, Box.Right, Box.Top + 3 * h / 4);
    }

    int ScreenRun(bool Styled)
    {
        TGGraphicControl* o = Make(Styled);
        PaintNow();
        const TRect box = o->BoundsRect();
        const int run = LongestRow(
            *Panel->Store(), Band(TRect(box.Left, box.Top, box.Right, box.Top + TextHeight(o))));
        delete o;
        return run;
    }

    int PaperRun(bool Styled)
    {
        TGGraphicControl* o = Make(Styled);
        PaintNow();
        TDeviceMetrics m;
        m.XDPI = m.YDPI = 96;
        m.PageWidth = m.PageHeight = 300;
        Recorder = std::make_unique<TPageRecorder>(m);
        Recorder->OnPrint = [&](TBaseReport& R) { o->PrintTo(&R, 0.0, 0.0); };
        Recorder->Execute();
        const QImage page = Replayed(300, 300);
        const TRect box = o->BoundsRect();
        const int run
            = LongestRow(page, Band(TRect(box.Left, box.Top, box.Right, box.Top + TextHeight(o))));
        delete o;
        return run;
    }

    static int TextHeight(TGGraphicControl* O)
    {
        TCanvas c(4, 4);
        c.SetFont(O->Font());
        return c.TextHeight("Xg");
    }
};

TEST_P(TextStyles, ShowOnScreenAndOnPaper)
{
    const int plainScreen = ScreenRun(false), styledScreen = ScreenRun(true);
    const int plainPaper = PaperRun(false), styledPaper = PaperRun(true);
    // Eight narrow letters: a plain row of ink is a few pixels; the line spans the text.
    EXPECT_LT(plainScreen, 8);
    EXPECT_LT(plainPaper, 8);
    EXPECT_GT(styledScreen, 30);
    EXPECT_GT(styledPaper, 30);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextStyles,
    ::testing::Values(TStyleCase { "textUnderline", TKind::Text, fsUnderline },
        TStyleCase { "textStrikeOut", TKind::Text, fsStrikeOut },
        TStyleCase { "multiLineUnderline", TKind::MultiLine, fsUnderline },
        TStyleCase { "multiLineStrikeOut", TKind::MultiLine, fsStrikeOut }),
    [](const ::testing::TestParamInfo<TStyleCase>& I) { return std::string(I.param.Name); });

class TextKindsDesign : public ObjectPanelTest { };

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(TextKindsDesign, SavedReadAndSavedAgainIsByteIdentical)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto* c = Add<TGCounterLabel>(10, 10);
    c->SetTextBefore("No. ");
    c->SetTextAfter("-A");
    c->SetStartingnumber(1000);
    c->SetRepeatEach(2);
    auto* m = Add<TGMultiLineLabel>(10, 40);
    m->SetItems({ "Jane Doe", "", "1 Long Street Name", "Town" });
    m->SetAlignment(taCenter);
    m->SetAutoSize(true);
    TFontStyles st;
    st.Include(fsUnderline);
    m->Font()->SetStyle(st);
    m->SetWordWrap(true);
    auto* s = Add<TGSymbolLabel>(200, 10);
    s->SetCaption("\xFE");
    Add<TGPLabel>(200, 60)->SetCaption("plain");
    // Named as the reader names them, so both saves hold the same names.
    for (int i = 0; i < Panel->ObjectCount(); ++i)
        Panel->Objects(i)->SetName("Component" + std::to_string(i));
    PaintNow();
    const TLabelLayout layout = DefaultLabelLayout();
    const QString a = dir.filePath("a.mq"), b = dir.filePath("b.mq");
    TGLabelObjectFiler().WriteDesign(Panel, a.toStdString(), layout);

    auto owner2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGMarquetelPanel(owner2.get());
    panel2->SetBounds(0, 0, 400, 300);
    TLabelLayout back;
    ASSERT_TRUE(TGLabelObjectFiler().ReadDesign(owner2.get(), panel2, back, a.toStdString()));
    ASSERT_EQ(panel2->ObjectCount(), 4);
    auto* c2 = dynamic_cast<TGCounterLabel*>(panel2->Objects(0));
    auto* m2 = dynamic_cast<TGMultiLineLabel*>(panel2->Objects(1));
    auto* s2 = dynamic_cast<TGSymbolLabel*>(panel2->Objects(2));
    ASSERT_TRUE(c2 && m2 && s2);
    EXPECT_EQ(c2->CounterText(), "No. 1000-A");
    EXPECT_EQ(c2->RepeatEach(), 2);
    EXPECT_EQ(m2->Items(), m->Items());
    EXPECT_TRUE(m2->WordWrap());
    EXPECT_TRUE(m2->AutoSize());
    EXPECT_EQ(m2->WrappedLines, m->WrappedLines);
    EXPECT_EQ(s2->Caption(), "\xFE");
    EXPECT_EQ(s2->Font()->Name(), "WingDings");
    EXPECT_EQ(s2->BoundsRect(), s->BoundsRect());
    TGLabelObjectFiler().WriteDesign(panel2, b.toStdString(), back);
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_FALSE(ReadAll(a).isEmpty());
}

} // namespace
