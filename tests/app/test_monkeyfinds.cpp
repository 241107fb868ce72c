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
