// Tests of the symbol label: its default symbol and box rule, the menu, ApplyFont, the symbol
// selector (grid, font button, preselection), one picture on canvas, page and grid, streaming.
#include "objectfixture.h"

#include "objects/text/Ggetsym.h"
#include "objects/text/Gplabel.h"
#include "objects/text/Gpslabel.h"

#include "platform/graphics.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/whatsthis.h"
#include "surface/GHandle.h"

#include "platform/fontform.h"
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace {

// A test first calls AnswerSelector, then clicks the menu entry that opens the dialog, and
// afterwards reads Shown. The panel, the click helper and the page recorder come from the base
// fixture.
class SymbolLabel : public ObjectPanelTest {
protected:
    // 1.1 times the extent of the label's caption in its (zoomed) font.
    static TPoint Hug(TGSymbolLabel* S)
    {
        // The small canvas only carries the font for measuring. Nothing is drawn on it, so its 4
        // by 4 size has no effect on the extent.
        TCanvas c(4, 4);
        S->SetCanvasFont(c);
        // Both sides are cut, not rounded: an extent of 27 gives 29.7 and so 29. The label has to
        // cut in the same way, or the tests miss by one pixel.
        return TPoint(static_cast<int>(Trunc(c.TextWidth(S->Caption()) * 1.1L)),
            static_cast<int>(Trunc(c.TextHeight(S->Caption()) * 1.1L)));
    }

    // Answers the selector: Act runs on the dialog and its grid; what it showed is kept.
    void AnswerSelector(std::function<void(QDialog&, QListWidget&)> Act, int Result = mrOk)
    {
        // Act and Result are copied into the handler, but whatever Act itself captured by
        // reference must still be alive when the dialog opens.
        Application->SetModalHandler([this, Act, Result](QDialog& D) {
            auto* grid = D.findChild<QListWidget*>("SymbolList");
            // A dialog without the symbol list is cancelled and leaves Shown as it was, so a Row
            // of -2 means that no selector was seen.
            if (!grid)
                return mrCancel;
            // The dialog's state is read before Act runs, so Shown holds the preselection and not
            // the row the test picks.
            Shown.Caption = D.findChild<QPushButton*>("Fontbutton")->text();
            // A list can have a current item that is not selected. Such an item counts as no
            // preselection and gives -1.
            Shown.Row = grid->currentItem() && grid->currentItem()->isSelected()
                ? grid->currentRow()
                : -1;
            Shown.Count = grid->count();
            Shown.Title = D.windowTitle();
            if (Act)
                Act(D, *grid);
            return Result;
        });
    }

    // Row starts at -2 to keep "never opened" apart from -1, "opened with nothing selected".
    struct {
        QString Caption;
        QString Title;
        int Row = -2;
        int Count = 0;
    } Shown;
};

TEST_F(SymbolLabel, NewLabelShowsTheDefaultSymbolInABoxOfOnePointOneItsExtent)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    EXPECT_EQ(s->Caption(), "[");
    EXPECT_EQ(s->Font()->Name(), "WingDings");
    EXPECT_EQ(s->Font()->Size(), 24);
    const TPoint hug = Hug(s);
    // Without this floor an extent of zero would let the two equalities below pass for a label
    // without a visible symbol.
    EXPECT_GT(hug.X, 20);
    EXPECT_EQ(s->Width(), hug.X);
    EXPECT_EQ(s->Height(), hug.Y);
    PaintNow();
    EXPECT_GT(Ink(s->BoundsRect()).Count, 50);
}

TEST_F(SymbolLabel, ResizingSnapsBackToTheSymbol)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>(40, 50);
    const TPoint hug = Hug(s);
    // Position and size arrive in one call: the position has to stick while the extra 60 and 40
    // pixels are dropped.
    s->SetBounds(30, 45, hug.X + 60, hug.Y + 40);
    EXPECT_EQ(s->Left(), 30);
    EXPECT_EQ(s->Top(), 45);
    EXPECT_EQ(s->Width(), hug.X);
    EXPECT_EQ(s->Height(), hug.Y);
}

TEST_F(SymbolLabel, ZoomingHugsTheZoomedSymbolAndComesBackExactly)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>(40, 50);
    const TRect at100 = s->BoundsRect();
    Panel->SetZoom(1.5f);
    EXPECT_EQ(s->Zoom, 1.5f);
    // Measured again after the zoom, because Hug takes the font as the label sets it on a canvas,
    // zoom included.
    TPoint hug = Hug(s);
    EXPECT_EQ(s->Width(), hug.X);
    EXPECT_EQ(s->Height(), hug.Y);
    // Guards against a zoom that reaches neither the label nor Hug: both would then still agree at
    // the old size.
    EXPECT_GT(s->Width(), at100.Width());
    Panel->SetZoom(1.0f);
    // The whole rectangle is compared, so neither the position nor the size may drift by a
    // rounding step on the way to 1.5 and back.
    EXPECT_EQ(s->BoundsRect(), at100);
}

TEST_F(SymbolLabel, MenuKeepsEffectsAndBackgroundAndAddsTheSelector)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    std::vector<AnsiString> menu = MenuCaptions(s);
    // Compares only the last seven entries and leaves those before them open. The menu must have
    // at least seven, or the iterator would point before its start.
    std::vector<AnsiString> own(menu.end() - 7, menu.end());
    EXPECT_EQ(own,
        (std::vector<AnsiString> {
            "-", "3D Effects", "-", "Background Color", "Transparent", "-", "Symbol Selector" }));
    EXPECT_EQ(FindItemByCaption(*s->ObjectMenu, "Font"), nullptr);
    EXPECT_EQ(FindItemByCaption(*s->ObjectMenu, "Left"), nullptr);
    EXPECT_EQ(FindItemByCaption(*s->ObjectMenu, "Rotation"), nullptr);
    // The popup still ticks what is left.
    s->MenuPopup(s->ObjectMenu);
    EXPECT_TRUE(s->TransparentItem->Checked());
}

TEST_F(SymbolLabel, PanelFontCommandChangesTextLabelsButNotSymbols)
{
    auto* t = Add<TGPLabel>(20, 20);
    TGSymbolLabel* s = Add<TGSymbolLabel>(20, 120);
    // Both labels are selected, so the different outcome below comes from their types and not from
    // the selection.
    Panel->SelectionHandle()->Select(t);
    Panel->SelectionHandle()->Select(s);
    Application->SetModalHandler([](QDialog& D) {
        auto* fd = dynamic_cast<TFontDialogForm*>(&D);
        if (!fd)
            return mrCancel;
        QFont f("Liberation Mono");
        f.setPointSize(18);
        fd->setCurrentFont(f);
        return mrOk;
    });
    TMenuItem* font = FindItemByCaption(*Panel->PanelMenu(), "Font");
    ASSERT_NE(font, nullptr);
    font->Click();
    EXPECT_EQ(t->Font()->Name(), "Liberation Mono");
    EXPECT_EQ(t->Font()->Size(), 18);
    EXPECT_EQ(s->Font()->Name(), "WingDings");
    EXPECT_EQ(s->Font()->Size(), 24);
}

TEST_F(SymbolLabel, GridHoldsCodes32To255AndPreselectsTheCaption)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    AnswerSelector([](QDialog&, QListWidget& Grid) { Grid.setCurrentRow(0); });
    Click(s, "Symbol Selector");
    EXPECT_EQ(Shown.Title, "Symbol Selector");
    EXPECT_EQ(Shown.Count, 224);
    // Row and code differ by 32: '[' is 91 and so sits in row 59, and the last of the 224 rows,
    // 223, is code 255.
    EXPECT_EQ(Shown.Row, '[' - 32);
    // The grid takes the label font's name as the label spells it.
    EXPECT_EQ(Shown.Caption, "WingDings, 20pt ");
    EXPECT_EQ(s->Caption(), " ");

    // The second opening also shows that the preselection follows the label: the space picked
    // before must now be row 0.
    AnswerSelector([](QDialog&, QListWidget& Grid) { Grid.setCurrentRow(223); });
    Click(s, "Symbol Selector");
    EXPECT_EQ(Shown.Row, 0);
    // Row 223 gives the single byte 255. Where char is signed this is a negative value, so the way
    // from row to caption and back must treat codes as 0 to 255.
    EXPECT_EQ(s->Caption(), "\xFF");
    // The box follows the new character.
    EXPECT_EQ(s->Width(), Hug(s).X);
}

TEST_F(SymbolLabel, EmptyCaptionSelectsNothingAndOkWithoutASelectionKeepsTheLabel)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    s->SetCaption("");
    // No action and the default result: the selector is closed with OK while nothing is selected.
    AnswerSelector(nullptr);
    Click(s, "Symbol Selector");
    EXPECT_EQ(Shown.Row, -1);
    EXPECT_EQ(s->Caption(), "");
    // Cancel after picking keeps the label too.
    s->SetCaption("J");
    // Row 5 would be '%', code 37. The pick is made in the grid but must not reach the label,
    // because the dialog ends with Cancel.
    AnswerSelector([](QDialog&, QListWidget& Grid) { Grid.setCurrentRow(5); }, mrCancel);
    Click(s, "Symbol Selector");
    EXPECT_EQ(s->Caption(), "J");
}

TEST_F(SymbolLabel, FontButtonChangesTheSymbolsFontButNotTheGridsSize)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    QString after;
    int gridPixels = 0;
    // One handler for both dialogs: the font dialog opens inside the selector.
    Application->SetModalHandler([&](QDialog& D) {
        // The font dialog is recognised by its type and answered first; any other dialog is taken
        // to be the selector.
        if (auto* fd = dynamic_cast<TFontDialogForm*>(&D)) {
            QFont f("Liberation Serif");
            f.setPointSize(48);
            f.setBold(true);
            f.setItalic(true);
            fd->setCurrentFont(f);
            return mrOk;
        }
        // This click runs the handler a second time, for the font dialog, before it returns. The
        // caption read next is therefore already the new one.
        D.findChild<QPushButton*>("Fontbutton")->click();
        after = D.findChild<QPushButton*>("Fontbutton")->text();
        auto* grid = D.findChild<QListWidget*>("SymbolList");
        gridPixels = grid->visualItemRect(grid->item(0)).height();
        // Row 10 is code 42, the asterisk expected below.
        grid->setCurrentRow(10);
        return mrOk;
    });
    Click(s, "Symbol Selector");
    // The button names the grid's font, which stays at 20 points while the label gets the chosen
    // 48. With bold and italic both set, only Italic is named.
    EXPECT_EQ(after, "Liberation Serif, 20pt Italic ");
    EXPECT_EQ(gridPixels, SymbolItemHeight);
    EXPECT_EQ(s->Font()->Size(), 48);
    EXPECT_TRUE(s->Font()->Style().Contains(fsBold));
    EXPECT_EQ(s->Font()->Name(), "Liberation Serif");
    EXPECT_EQ(s->Caption(), "*");
    EXPECT_EQ(s->Height(), Hug(s).Y);
}

TEST(SymbolSelector, ColumnsByGridFontSizeAndButtonCaptions)
{
    // Each pair is a point size and its column count, taken at both ends of every band: 6 and 10
    // both give 14, 11 starts the next. Below 6 and above 72 there is one column.
    const std::pair<int, int> columns[] = { { 5, 1 }, { 6, 14 }, { 10, 14 }, { 11, 10 }, { 20, 10 },
        { 21, 8 }, { 30, 8 }, { 31, 6 }, { 40, 6 }, { 41, 4 }, { 50, 4 }, { 51, 3 }, { 60, 3 },
        { 61, 2 }, { 72, 2 }, { 73, 1 } };
    for (auto [points, n] : columns)
        EXPECT_EQ(SymbolListColumns(points), n) << points;

    TFont f;
    f.SetName("Wingdings");
    f.SetSize(20);
    EXPECT_EQ(SymbolFontButtonCaption(f), "Wingdings, 20pt ");
    f.SetStyle(TFontStyles { fsBold });
    EXPECT_EQ(SymbolFontButtonCaption(f), "Wingdings, 20pt Bold ");
    f.SetStyle(TFontStyles { fsBold, fsItalic });
    EXPECT_EQ(SymbolFontButtonCaption(f), "Wingdings, 20pt Italic ");
}

TEST_F(SymbolLabel, SelectorHelpTexts)
{
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    QString grid, button;
    int context = 0;
    Application->SetHelpHandler([&](int, int Context) { context = Context; });
    AnswerSelector(
        [&](QDialog& D, QListWidget& Grid) {
            auto* help = D.findChild<TWhatsThisHelp*>();
            grid = help->Text(&Grid);
            button = help->Text(D.findChild<QPushButton*>("Fontbutton"));
            // Pressed while the selector is still open, so the help context is recorded before the
            // dialog is cancelled.
            D.findChild<QPushButton*>("Helpbutton")->click();
        },
        mrCancel);
    Click(s, "Symbol Selector");
    // The handler refers to a local variable of this test and must be removed before the test
    // returns.
    Application->SetHelpHandler(nullptr);
    EXPECT_EQ(grid, "Select the symbol from this list");
    EXPECT_EQ(button, "Click here to change the font from which the symbol is selected");
    EXPECT_EQ(context, 40005);
}

TEST_F(SymbolLabel, CanvasPageAndGridDrawTheSamePicture)
{
    // At the grid's 20 points (27 pixels at 96 dpi), so all three draw the same size, and with
    // smoothed glyphs, as the screen and the page draw them.
    TCanvas::SetDefaultTextAntialias(true);
    TGSymbolLabel* s = Add<TGSymbolLabel>(10, 10);
    s->Font()->SetSize(20);
    // Fits the box to the 20-point symbol before it is painted, since the box also bounds the area
    // copied from the panel.
    s->BoundsChanged();
    PaintNow();
    const QImage canvas
        = InkPicture(Panel->Store()->copy(s->Left(), s->Top(), s->Width(), s->Height()));

    TDeviceMetrics m;
    m.XDPI = m.YDPI = 96;
    m.PageWidth = m.PageHeight = 200;
    Recorder = std::make_unique<TPageRecorder>(m);
    Recorder->OnPrint = [&](TBaseReport& R) { s->PrintTo(&R, 0.0, 0.0); };
    Recorder->Execute();
    const QImage page = InkPicture(Replayed(200, 200));

    TFont gridFont;
    gridFont.SetName("Wingdings");
    // A negative height asks for the character height in pixels, without the font's internal
    // leading.
    gridFont.SetHeight(-27);
    const QImage cell = InkPicture(DrawSymbolCell(gridFont, '[', 40, false));

    // Needed before the comparisons: null images compare equal, so three empty pictures would
    // pass.
    ASSERT_FALSE(canvas.isNull());
    EXPECT_EQ(canvas, page);
    EXPECT_EQ(canvas, cell);

    // Not the missing-glyph box: a box's outline would fill every border pixel of its picture.
    int border = 0, total = 0;
    // Each column adds its top and bottom pixel and each row its left and right one, so corners
    // count twice in both sums.
    for (int x = 0; x < canvas.width(); ++x, total += 2)
        border += canvas.pixelIndex(x, 0) + canvas.pixelIndex(x, canvas.height() - 1);
    for (int y = 0; y < canvas.height(); ++y, total += 2)
        border += canvas.pixelIndex(0, y) + canvas.pixelIndex(canvas.width() - 1, y);
    // For a 20 by 20 picture the total is 80 and the limit 60, while a full outline would reach
    // 80.
    EXPECT_LT(border, total * 3 / 4);
    EXPECT_GT(canvas.width(), 15);
}

TEST_F(SymbolLabel, SaveAndLoadKeepTheCodeAndTheFont)
{
    const TComponentClass* cls = TClassRegistry::Instance().FindClass("TGSymbolLabel");
    ASSERT_NE(cls, nullptr);
    TGSymbolLabel* s = Add<TGSymbolLabel>();
    s->SetCaption("\xE8");
    s->Font()->SetName("Webdings");
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *s, *cls->Properties);
        // The end mark is what stops the reading loop below; WriteProperties is followed by it
        // here by hand.
        w.WriteListEnd();
    }
    // Created without an owner, so the smart pointer alone frees the copy.
    std::unique_ptr<TComponent> copy(cls->Create(nullptr));
    auto* read = dynamic_cast<TGSymbolLabel*>(copy.get());
    ASSERT_NE(read, nullptr);
    TValueReader r(bytes);
    // Name and value alternate. ReadProperty must consume exactly one value, or the next name
    // would be read from the middle of the data.
    while (!r.EndOfList()) {
        AnsiString name = r.ReadStr();
        ReadProperty(r, *read, *cls->Properties, name);
    }
    EXPECT_EQ(read->Caption(), "\xE8");
    EXPECT_EQ(read->Font()->Name(), "Webdings");
    EXPECT_EQ(read->Font()->Size(), 24);
}

TEST_F(SymbolLabel, SymbolToolPlacesAndOpensTheSelector)
{
    TFont panelFont;
    panelFont.SetName("Times New Roman");
    Panel->SetFont(&panelFont);
    // Installed before the object is created, because CreateObject itself opens the selector for
    // this tool.
    AnswerSelector(nullptr, mrCancel);
    Panel->SetPanelState(psSymbolLabel);
    // The rectangle has no extent, so the label's size can come only from its symbol.
    Panel->CreateObject(TRect(30, 40, 30, 40));
    Panel->SetPanelState(psPointing);
    ASSERT_EQ(Panel->ObjectCount(), 1);
    auto* s = dynamic_cast<TGSymbolLabel*>(Panel->Objects(0));
    ASSERT_NE(s, nullptr);
    // A row other than the initial -2 proves that placing the label opened the selector.
    EXPECT_EQ(Shown.Row, '[' - 32);
    // Cancel keeps the default; the panel's font is not given to a symbol.
    EXPECT_EQ(s->Caption(), "[");
    EXPECT_EQ(s->Font()->Name(), "WingDings");
    EXPECT_EQ(s->Width(), Hug(s).X);
}

} // namespace
