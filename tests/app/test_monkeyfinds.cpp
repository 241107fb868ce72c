// Defects the monkey test found, each on its own.
#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Splash.h"
#include "objects/text/Gplabel.h"
#include "objects/text/Gpslabel.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "stock/Undo.h"
#include "support/windowfixture.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class MonkeyFinds : public TMainWindowTest {
protected:
    std::vector<uint8_t> FileBytes(const AnsiString& Path) const
    {
        QFile f(AnsiToQString(Path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        return std::vector<uint8_t>(b.begin(), b.end());
    }
};

} // namespace

// A symbol sizes itself to its glyph. At another zoom the glyph's shown size was divided by the
// zoom to give the 100 % size, which is not the glyph's size at 100 %: the undo history's copy of
// the design (and so ChangesMade) differed from what Save wrote. Placed, resized, given another
// font or cloned at that zoom. A text label's box fitted to its text at 100 % likewise.
TEST_F(MonkeyFinds, ALabelSizedAtAnotherZoomKeepsTheSizeASaveWrites)
{
    UseOwnFolder();
    InstallFileCommands();
    Start();
    for (int steps : { -5, -1, 1, 3, 5 }) {
        SCOPED_TRACE(steps);
        while (W->LabelPanel->ObjectCount() > 0)
            delete W->LabelPanel->Objects(0);
        for (int i = 0; i < 5; ++i)
            W->ZoomSpinnerDownClick();
        for (int i = 0; i < 5 + steps; ++i)
            W->ZoomSpinnerUpClick();
        ASSERT_NE(W->LabelPanel->Zoom(), 1.0f);
        auto* sym = new TGSymbolLabel(W->Form());
        sym->Loaded();
        sym->SetName("Special1");
        sym->SetParent(W->LabelPanel);
        sym->SetZoom(W->LabelPanel->Zoom());
        sym->SetBounds(150, 20, 60, 60); // sized to its glyph at once
        W->LabelPanel->HookObject(sym);
        sym->Font()->SetSize(41);
        sym->SetBounds(100, 10, 60, 60);
        sym->CloneObject();
        auto* text = new TGPLabel(W->Form());
        text->Loaded();
        text->SetName("Special3");
        text->SetParent(W->LabelPanel);
        text->SetZoom(W->LabelPanel->Zoom());
        text->SetBounds(10, 40, 150, 45); // taller than its text
        W->LabelPanel->HookObject(text);
        Application->ProcessMessages();
        ASSERT_EQ(W->LabelPanel->ObjectCount(), 3);
        const TDesignBytes encoded = EncodeDesign(*W->LabelPanel, W->Layout.ToLayout());
        SaveLabelFile(*W, PathOf("symbol.mq"));
        EXPECT_EQ(FileBytes(PathOf("symbol.mq")), encoded);
    }
}

// Save and Save As remove the objects outside the label by their shown pixels: at 50 % an object
// in the bottom or right 20 pixels (10 shown) went at every save, while a save at 100 % kept it.
TEST_F(MonkeyFinds, SaveAtAnotherZoomRemovesOnlyWhatASaveAt100Removes)
{
    UseOwnFolder();
    InstallFileCommands();
    Start();
    struct TRow {
        const char* What;
        TRect At100;
        bool Kept;
    } rows[] = {
        { "near the bottom", Bounds(20, 96 - 12, 40, 10), true },
        { "near the right", Bounds(254 - 12, 20, 10, 10), true },
        { "below the label", Bounds(20, 96 - 9, 40, 10), false },
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.What);
        while (W->LabelPanel->ObjectCount() > 0)
            delete W->LabelPanel->Objects(0);
        auto* obj = new TGPLabel(W->Form());
        obj->Loaded();
        obj->SetName("Special1");
        obj->SetParent(W->LabelPanel);
        obj->SetBounds(r.At100.Left, r.At100.Top, r.At100.Width(), r.At100.Height());
        W->LabelPanel->HookObject(obj);
        for (int i = 0; i < 5; ++i)
            W->ZoomSpinnerDownClick();
        ASSERT_EQ(W->LabelPanel->Zoom(), static_cast<Single>(0.49999991L));
        W->CurrentFileName = PathOf("edge.mq");
        W->SetChangesMade(true);
        W->mnuSaveClick();
        ASSERT_FALSE(W->ChangesMade()) << "saved";
        EXPECT_EQ(W->LabelPanel->ObjectCount(), r.Kept ? 1 : 0);
        for (int i = 0; i < 5; ++i)
            W->ZoomSpinnerUpClick();
    }
}

// An Open that fails gives the default layout; the label shown kept the size and shape of the
// design before, so the next save wrote a layout the user never saw.
TEST_F(MonkeyFinds, AFailedOpenShowsTheDefaultLabel)
{
    UseOwnFolder();
    InstallFileCommands();
    Start();
    W->ZoomSpinnerDownClick();
    W->Layout.LabelHeight = 3;
    W->Layout.LabelWidth = 4;
    W->Layout.LabelShape = "EL";
    W->SetLabelSizeFromInches("EL", 3, 4);
    ASSERT_EQ(W->LabelPanel->Height(), int(Round(288 * 0.9L)));
    W->OpenLabelFile(PathOf("missing.mq"));
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(W->Layout.TemplateName, "Avery 5160 Address");
    EXPECT_EQ(W->LabelPanel->Width(), int(Round(254 * 0.9L)));
    EXPECT_EQ(W->LabelPanel->Height(), int(Round(96 * 0.9L)));
    EXPECT_EQ(W->LabelPanel->Shape(), lsRoundRect);
}
