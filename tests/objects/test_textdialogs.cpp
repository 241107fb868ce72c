// Dialog tests of the 3D effects dialog, the text dialog and the colour drop-down, through QTest.
#include "objects/text/ColDrop.h"
#include "objects/text/Gf3d.h"
#include "objects/text/Ggettext.h"
#include "objects/text/Gmlted.h"
#include "objects/text/Gplabel.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/surfacehost.h"
#include "platform/whatsthis.h"
#include "support/designglobals.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Picks entry Index as a user does, through the dropped-down list: also the entry already shown.
void UserPicks(QComboBox* Combo, int Index)
{
    // setCurrentIndex on the view only moves the highlight; the Return key is what commits it.
    // That raises the combo's activated signal even when the index stays the same, which setting
    // the combo's own index would not do.
    Combo->showPopup();
    QAbstractItemView* view = Combo->view();
    view->setCurrentIndex(Combo->model()->index(Index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

// Fixture for tests that open a dialog through its edit function while a modal handler plays the
// user. The handler gets the open dialog, works its widgets by object name and returns the modal
// result that ends it.
class TextDialogs : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override { Owner = std::make_unique<TComponent>(nullptr); }
    void TearDown() override
    {
        // The owner goes first, and with it the labels, so that whatever their destruction leaves
        // queued is run here and not in the next test.
        Owner.reset();
        Application->ProcessMessages();
    }

    // The label belongs to Owner, so tests never delete it. Loaded is called by hand because no
    // form is streamed in here.
    TGPLabel* NewLabel()
    {
        auto* l = new TGPLabel(Owner.get());
        l->Loaded();
        return l;
    }

    // Runs the 3D effects dialog for L; Script fills it and answers.
    bool Run3D(TGBaseLabel* L, std::function<int(QDialog&)> Script)
    {
        // The handler must be in place before Edit3DEffects runs, since that call returns only
        // once the dialog has been answered. True means OK, false means Cancel.
        Application->SetModalHandler(std::move(Script));
        return Edit3DEffects(L);
    }

    // A missing combo gives a marker text instead of a null access, so the comparison in the test
    // fails and names the widget.
    static QString Shown(QDialog& D, const char* Name)
    {
        auto* c = D.findChild<QComboBox*>(Name);
        return c ? c->currentText() : QString("<missing %1>").arg(Name);
    }

    // The sample is the first control on the surface inside Panel4. The result is null if the
    // panel, its root or the control is absent, or if the control is of another type, so callers
    // check it.
    static TGPLabel* SampleOf(QDialog& D)
    {
        auto* host = D.findChild<SurfaceHost*>("Panel4");
        if (!host || !host->Root() || host->Root()->ControlCount() == 0)
            return nullptr;
        return dynamic_cast<TGPLabel*>(host->Root()->Controls(0));
    }

    // The ASSERT macros need a void function and leave only this one: after a failed pick the
    // script carries on with its next step. findText matches the whole entry, case included.
    static void Pick(QDialog& D, const char* Name, const QString& Entry)
    {
        auto* c = D.findChild<QComboBox*>(Name);
        ASSERT_NE(c, nullptr) << Name;
        int i = c->findText(Entry);
        ASSERT_GE(i, 0) << Entry.toStdString();
        UserPicks(c, i);
    }

    // Clicks the button and reads the result the click left on the dialog, ready to be returned by
    // a script. A missing button gives mrNone.
    static int Press(QDialog& D, const char* Button)
    {
        auto* b = D.findChild<QPushButton*>(Button);
        if (!b)
            return mrNone;
        QTest::mouseClick(b, Qt::LeftButton);
        return ModalResultOf(D);
    }

    std::unique_ptr<TComponent> Owner;
};

// Dialogs without border icons ask for a title bar without boxes, and only the editor resizes.
TEST_F(TextDialogs, DialogBordersHaveNoMinimiseOrMaximiseAndOnlyTheEditorResizes)
{
    struct Seen {
        Qt::WindowFlags Flags;
        bool Fixed;
    };
    // One handler serves all three dialogs, so the order of the calls below fixes the indexes: 0
    // is the text dialog, 1 the 3D effects dialog, 2 the multi-line editor.
    std::vector<Seen> seen;
    Application->SetModalHandler([&](QDialog& D) {
        // Equal minimum and maximum sizes are how a dialog that cannot be resized shows itself.
        seen.push_back({ D.windowFlags(), D.minimumSize() == D.maximumSize() });
        return mrCancel;
    });
    AnsiString text = "x";
    EditLabelText(text);
    Edit3DEffects(NewLabel());
    std::vector<AnsiString> lines { "a" };
    TFont font;
    EditMultiLineText(lines, font);
    // Must be an ASSERT, because the checks below index up to seen[2].
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.Flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Without CustomizeWindowHint Qt may add its default title bar buttons, so leaving out the
        // two box hints would not be enough.
        EXPECT_TRUE(s.Flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(s.Flags & Qt::WindowTitleHint);
    }
    EXPECT_TRUE(seen[0].Fixed);
    EXPECT_TRUE(seen[1].Fixed);
    EXPECT_FALSE(seen[2].Fixed) << "the multi-line editor stays resizable";
}

TEST_F(TextDialogs, NewLabelOpensWithItsDefaults)
{
    TGPLabel* l = NewLabel();
    QStringList seen;
    EXPECT_FALSE(Run3D(l, [&](QDialog& D) {
        EXPECT_EQ(D.windowTitle(), "Text 3D Effects");
        for (const char* n : { "ShadowDirection", "ShadowDepth", "HighlightDirection",
                 "HighLightDepth", "ShadowColorCombo", "HighLightColorCombo", "FontColorCombo" })
            seen << Shown(D, n);
        return Press(D, "Cancelbutton");
    }));
    EXPECT_EQ(
        seen, (QStringList { "Lower Right", "0", "Upper Left", "0", "Gray", "Aqua", "Black" }));
}

TEST_F(TextDialogs, ColourOutsideTheListKeepsTheEntryAndOkKeepsTheColour)
{
    TGPLabel* l = NewLabel();
    // Neither value can be shown by its list: no entry has this colour, and the depth of 14 is
    // beyond the last entry.
    l->SetcolorShadow(0x123456);
    l->SetDepthShadow(14);
    TColor sampleShadow = 0;
    // Starts as something other than the expected empty text, so the check also proves that the
    // script ran.
    QString shownDepth = "x";
    EXPECT_TRUE(Run3D(l, [&](QDialog& D) {
        EXPECT_EQ(Shown(D, "ShadowColorCombo"), "Black");
        // A depth above 10 leaves its list without a selection.
        shownDepth = Shown(D, "ShadowDepth");
        if (TGPLabel* s = SampleOf(D))
            sampleShadow = s->colorShadow();
        return Press(D, "OKButton");
    }));
    // The combo showed "Black" while the sample carried the label's real colour. OK therefore must
    // not take the colour from what the combo displays.
    EXPECT_EQ(sampleShadow, 0x123456);
    EXPECT_EQ(shownDepth, "");
    EXPECT_EQ(l->colorShadow(), 0x123456);
    EXPECT_EQ(l->DepthShadow(), 14);

    // Picking the "Black" the list shows gives black, not the colour the list lacks.
    EXPECT_TRUE(Run3D(l, [&](QDialog& D) {
        // The label still has 0x123456 here and the list already shows "Black", so the index does
        // not change. The colour changes only because picking the shown entry counts as a pick.
        Pick(D, "ShadowColorCombo", "Black");
        if (TGPLabel* s = SampleOf(D))
            sampleShadow = s->colorShadow();
        return Press(D, "OKButton");
    }));
    EXPECT_EQ(sampleShadow, clBlack);
    EXPECT_EQ(l->colorShadow(), clBlack);
}

TEST_F(TextDialogs, CancelAfterChangingEverythingLeavesTheLabel)
{
    TGPLabel* l = NewLabel();
    EXPECT_FALSE(Run3D(l, [&](QDialog& D) {
        Pick(D, "ShadowDirection", "Left");
        Pick(D, "ShadowDepth", "7");
        Pick(D, "HighlightDirection", "Up");
        Pick(D, "HighLightDepth", "5");
        Pick(D, "ShadowColorCombo", "Red");
        Pick(D, "HighLightColorCombo", "Lime");
        Pick(D, "FontColorCombo", "Blue");
        TGPLabel* s = SampleOf(D);
        // Proves that picks reached the sample before Cancel; otherwise an untouched label below
        // would say nothing.
        EXPECT_TRUE(s && s->DirectionShadow() == sdLeft && s->DepthShadow() == 7
            && s->colorShadow() == clRed && s->Font()->Color() == clBlue);
        return Press(D, "Cancelbutton");
    }));
    EXPECT_EQ(l->DirectionShadow(), sdDownRight);
    EXPECT_EQ(l->DepthShadow(), 0);
    EXPECT_EQ(l->DirectionHighlight(), hdUpLeft);
    EXPECT_EQ(l->DepthHighlight(), 0);
    EXPECT_EQ(l->colorShadow(), 0x808080);
    // TColor keeps blue in the high byte and red in the low one, so 0xFFFF00 is full blue and
    // green: the "Aqua" of the list.
    EXPECT_EQ(l->colorHighlight(), 0xFFFF00);
    EXPECT_EQ(l->Font()->Color(), clBlack);
}

TEST_F(TextDialogs, OkCopiesTheSampleBackAndTheFontColourIsTheOnlyFontChange)
{
    TGPLabel* l = NewLabel();
    // Name, size and style all differ from what the dialog can set, so a font copied back only in
    // part would show up below.
    l->Font()->SetName("Times New Roman");
    l->Font()->SetSize(14);
    l->Font()->SetStyle(TFontStyles { fsItalic });
    TPoint sampleOffset;
    EXPECT_TRUE(Run3D(l, [&](QDialog& D) {
        TGPLabel* s = SampleOf(D);
        EXPECT_TRUE(s && s->Font()->Name() == "Times New Roman");
        Pick(D, "ShadowDirection", "Down");
        Pick(D, "ShadowDepth", "3");
        Pick(D, "FontColorCombo", "Red");
        if (s)
            sampleOffset = s->ShadowOffset;
        return Press(D, "OKButton");
    }));
    // "Down" at depth 3 moves the shadow by nothing across and 3 pixels down. The label must
    // arrive at the same offset after OK.
    EXPECT_EQ(sampleOffset, TPoint(0, 3));
    EXPECT_EQ(l->DirectionShadow(), sdDown);
    EXPECT_EQ(l->DepthShadow(), 3);
    EXPECT_EQ(l->ShadowOffset, TPoint(0, 3));
    EXPECT_EQ(l->Font()->Color(), clRed);
    EXPECT_EQ(l->Font()->Name(), "Times New Roman");
    EXPECT_EQ(l->Font()->Size(), 14);
    EXPECT_EQ(l->Font()->Style(), TFontStyles { fsItalic });
}

TEST_F(TextDialogs, SampleShowsTheShadowBelowTheText)
{
    TGPLabel* l = NewLabel();
    // Smoothed glyph edges would blend into in-between greys, while the scan below looks for exact
    // black and exact 0x808080.
    TCanvas::SetDefaultTextAntialias(false);
    int greyBelow = -1;
    Run3D(l, [&](QDialog& D) {
        Pick(D, "ShadowDirection", "Down");
        Pick(D, "ShadowDepth", "3");
        auto* host = D.findChild<SurfaceHost*>("Panel4");
        // Draws the picks into the backing image before it is read.
        host->Root()->Repaint();
        const QImage& img = *host->Root()->Store();
        int blackMax = -1, greyMax = -1;
        // Rows run from top to bottom, so the last hit of each colour is its lowest row. If the
        // text ended in row 20, its shadow would end in row 23, giving 3.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                uint32_t p = img.pixel(x, y) & 0xFFFFFF;
                if (p == 0)
                    blackMax = y;
                if (p == 0x808080)
                    greyMax = y;
            }
        // If either colour is missing, greyBelow stays -1 and the test fails instead of comparing
        // a row with "not found".
        if (blackMax >= 0 && greyMax >= 0)
            greyBelow = greyMax - blackMax;
        return mrCancel;
    });
    TCanvas::SetDefaultTextAntialias(true);
    EXPECT_EQ(greyBelow, 3);
}

TEST_F(TextDialogs, HelpAndWhatsThis)
{
    TGPLabel* l = NewLabel();
    std::vector<int> contexts;
    Application->SetHelpHandler([&](int Command, int Context) {
        if (Command == HELP_CONTEXT)
            contexts.push_back(Context);
    });
    QString depthText, okText;
    Run3D(l, [&](QDialog& D) {
        auto* help = D.findChild<TWhatsThisHelp*>();
        if (help) {
            depthText = help->Text(D.findChild<QWidget*>("ShadowDepth"));
            okText = help->Text(D.findChild<QWidget*>("OKButton"));
        }
        // The result of the help click is dropped; the script ends the dialog itself with
        // mrCancel.
        Press(D, "Helpbutton");
        return mrCancel;
    });
    Application->SetModalHandler([&](QDialog& D) {
        auto* help = D.findChild<TWhatsThisHelp*>();
        EXPECT_EQ(help ? help->Text(D.findChild<QWidget*>("LabelText")) : QString(),
            "Enter the text you wish displayed here");
        // A window that is not active gives none of its widgets real focus, so the dialog's own
        // remembered focus widget is accepted too.
        EXPECT_TRUE(D.findChild<QLineEdit*>("LabelText")->hasFocus()
            || D.focusWidget() == D.findChild<QLineEdit*>("LabelText"));
        Press(D, "Helpbutton");
        return mrCancel;
    });
    AnsiString text = "x";
    EXPECT_FALSE(EditLabelText(text));
    EXPECT_EQ(depthText, "Set the depth of the shadow text");
    EXPECT_EQ(okText, "Click here to accept and return to the previous screen");
    // The order is that of the dialogs: 40008 comes from the 3D effects dialog, 40004 from the
    // text dialog.
    EXPECT_EQ(contexts, (std::vector<int> { 40008, 40004 }));
}

TEST_F(TextDialogs, TextDialogOkTakesTheFieldAndHasNoLengthLimit)
{
    AnsiString text = "before";
    QString preset;
    // Longer than the 32767 characters a QLineEdit accepts by default, so setText would cut it if
    // the dialog had not raised the limit.
    const QString longText(40000, QChar('a'));
    Application->SetModalHandler([&](QDialog& D) {
        auto* e = D.findChild<QLineEdit*>("LabelText");
        preset = e->text();
        e->setText(longText);
        return Press(D, "OKButton");
    });
    EXPECT_TRUE(EditLabelText(text));
    EXPECT_EQ(preset, "before");
    EXPECT_EQ(text.size(), 40000u);
}

// Windows-1252 cannot hold the Omega: the user is asked before it turns into "?", and Cancel
// keeps the dialog open so the text can be changed.
TEST_F(TextDialogs, TextDialogOkAsksBeforeCharactersAreLostAndCancelKeepsItOpen)
{
    std::vector<AnsiString> asked;
    // Captured by reference, so changing it later changes the reply without installing the handler
    // again.
    int answer = IDCANCEL;
    Application->SetMessageBoxHandler(
        [&](const AnsiString& Text, const AnsiString& Caption, int Flags) {
            asked.push_back(Text);
            EXPECT_EQ(Caption, "Text");
            // The low four bits of the flags hold the button set; icon and other bits are masked
            // out.
            EXPECT_EQ(Flags & 0x0F, MB_OKCANCEL);
            return answer;
        });
    int closedAfterCancel = -1;
    Application->SetModalHandler([&](QDialog& D) {
        int closed = 0;
        QObject::connect(&D, &QDialog::finished, [&closed] { ++closed; });
        auto* e = D.findChild<QLineEdit*>("LabelText");
        e->setText(QString::fromUtf8("Gr\u00FC\u00DFe \u20AC \u03A9mega"));
        Press(D, "OKButton");
        // Taken between the two clicks, because the second OK does close the dialog and would
        // raise the count.
        closedAfterCancel = closed;
        // Keeps the umlaut, the sharp s and the euro sign and replaces only the Omega, so this OK
        // must pass without a second question.
        e->setText(QString::fromUtf8("Gr\u00FC\u00DFe \u20AC Omega"));
        return Press(D, "OKButton");
    });
    AnsiString text = "before";
    EXPECT_TRUE(EditLabelText(text));
    EXPECT_EQ(closedAfterCancel, 0) << "Cancel in the question leaves the dialog open";
    ASSERT_EQ(asked.size(), 1u) << "text Windows-1252 holds (umlauts, the euro sign) asks nothing";
    EXPECT_EQ(asked[0], LostCharactersMessage);
    // The literal is split because a hex escape takes every hex digit that follows: "\xDFe" would
    // be read as one escape. The euro sign is the single byte 0x80 in Windows-1252.
    EXPECT_EQ(text,
        "Gr\xFC\xDF"
        "e \x80 Omega");

    answer = IDOK;
    Application->SetModalHandler([&](QDialog& D) {
        D.findChild<QLineEdit*>("LabelText")->setText(QString::fromUtf8("\u03A9mega"));
        return Press(D, "OKButton");
    });
    EXPECT_TRUE(EditLabelText(text));
    // One question from the first dialog plus one from this one; the lost character becomes
    // exactly one "?".
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(text, "?mega");
    // The handler refers to locals of this test, so it must be gone before they are.
    Application->SetMessageBoxHandler(nullptr);
}

// ---- the colour drop-down

TEST(ColorDrop, EntriesAndTheSelectedColorRule)
{
    TColorDrop drop;
    ASSERT_EQ(drop.count(), 18);
    EXPECT_EQ(drop.itemText(0), "Black");
    EXPECT_EQ(drop.itemText(15), "Light Gray");
    EXPECT_EQ(drop.itemText(17), "White");
    EXPECT_EQ(drop.currentIndex(), 0);
    EXPECT_EQ(drop.SelectedColor(), clBlack);

    // "Light Gray", entry 15, has this same value, yet setting the colour selects "Silver".
    drop.SetSelectedColor(0xC0C0C0);
    EXPECT_EQ(drop.currentText(), "Silver");
    drop.SetSelectedColor(0x808080);
    EXPECT_EQ(drop.currentText(), "Gray");
    // A colour without an entry changes nothing: both the shown entry and SelectedColor stay at
    // the previous gray.
    drop.SetSelectedColor(0x123456);
    EXPECT_EQ(drop.currentText(), "Gray");
    EXPECT_EQ(drop.SelectedColor(), 0x808080);
}

TEST(ColorDrop, PickingAnEntrySetsTheColourBeforeOnChange)
{
    TColorDrop drop;
    std::vector<TColor> seen;
    // Reads the colour inside the callback, so a drop-down that notified first and stored
    // afterwards would record the old value.
    drop.OnChange = [&] { seen.push_back(drop.SelectedColor()); };
    // Setting the colour from code is silent; only a user's pick calls OnChange.
    drop.SetSelectedColor(clRed);
    EXPECT_TRUE(seen.empty());
    UserPicks(&drop, 15);
    UserPicks(&drop, 14);
    // Picking the entry already shown is a pick as well.
    UserPicks(&drop, 14);
    EXPECT_EQ(seen, (std::vector<TColor> { 0xC0C0C0, 0xFFFF00, 0xFFFF00 }));
}

TEST(ColorDrop, ItemHeightFollowsTheFont)
{
    TColorDrop drop;
    // QFontInfo gives the pixel size really in use, also when the font was specified in points.
    // With the 20 pixels set below, the height is 20 + 4 = 24.
    EXPECT_EQ(drop.ItemHeight(), 4 + QFontInfo(drop.font()).pixelSize());
    QFont f = drop.font();
    f.setPixelSize(20);
    drop.setFont(f);
    EXPECT_EQ(drop.ItemHeight(), 24);
    // An entry draws its swatch in its own colour, outlined, a square of side h - 4.
    QImage img(120, 24, QImage::Format_RGB32);
    // A white ground lets the checks tell painted pixels from untouched ones.
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter p(&img);
        drop.DrawEntry(p, QRect(0, 0, 120, 24), 9, false);
    }
    EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0xFF0000u); // "Red" in Qt's RGB order
    // With a height of 24 the swatch has side 20: columns 4 to 23 and rows 2 to 21. These two
    // points are its opposite corners, and (24, 22) lies just outside.
    EXPECT_EQ(QColor(img.pixel(4, 2)), drop.palette().color(QPalette::Text));
    EXPECT_EQ(QColor(img.pixel(23, 21)), drop.palette().color(QPalette::Text));
    EXPECT_NE(img.pixel(24, 22) & 0xFFFFFF, 0xFF0000u);
}

} // namespace
