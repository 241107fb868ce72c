// Layout commands of the main window: New and Change, From Template and User Defined Layout,
// with their effects on objects, file name, changes, art and caption; the built art bitmaps.
#include "app/Mqlayout.h"

#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Splash.h"
#include "objects/text/Gplabel.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "stock/Loadtpl.h"
#include "stock/Tpltable.h"
#include "support/windowfixture.h"
#include "surface/Gmqpanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

// MQ_BUILD_DIR must be defined as a string literal by the build. The template catalogue and the
// art bitmaps are both taken from this directory.
const QString BuildDir = QStringLiteral(MQ_BUILD_DIR);

// These names are checked as bitmap files on their own, whether or not a catalogue entry refers to
// them. The list is longer than the eight entries that carry art.
const char* const ArtNames[]
    = { "AV12295", "AV12297", "AV2180", "AV4160", "AV4161", "AV4168", "AV4169", "AV4266", "AV5097",
          "AV5196", "AV5198", "AV5305", "AV5385", "AV5386", "AV5391", "AV5766", "AV5776", "AV5824",
          "AV5895", "AV5896", "AV8166", "AVWSD5", "AVWSD8", "AVWSI13", "AVWSI15" };

// A started main window with the file and layout commands, the built database and art in a
// program folder of its own, and the two layout dialogs answered by Pick and Type.
class LayoutCommands : public TMainWindowTest {
protected:
    // Start comes last, so the window starts with the catalogue and art already in its folder, the
    // dialog answers ready and the commands installed. A failed ASSERT_TRUE leaves SetUp early,
    // and GoogleTest then skips the test body.
    void SetUp() override
    {
        UseOwnFolder();
        ASSERT_TRUE(QFile::copy(BuildDir + "/MQ2TPL.dat", Dir.filePath(TemplateFileName)));
        ASSERT_TRUE(QDir(Dir.path()).mkdir("art"));
        ASSERT_TRUE(QFile::copy(BuildDir + "/art/AV5196.bmp", Dir.filePath("art/AV5196.bmp")));
        // Every modal dialog ends up here and is counted, even one that is not expected. With Pick
        // or Type unset the answer is cancel, which is what the cancel test relies on.
        Application->SetModalHandler([this](QDialog& d) {
            ++Dialogs;
            if (d.objectName() == "SelectTemplate")
                return Pick ? Pick(d) : mrCancel;
            if (d.objectName() == "UserEditLabelLayout")
                return Type ? Type(d) : mrCancel;
            return mrCancel;
        });
        InstallFileCommands();
        InstallLayoutCommands();
        Start();
    }
    // The picker answers OK on the stock the type-ahead finds for Typed among all products.
    void PickStock(const char* Typed)
    {
        // The lambda outlives PickStock and captures only the pointer, so Typed has to stay valid
        // until the dialog opens. The callers pass string literals, which do.
        Pick = [Typed](QDialog& d) {
            // The product filter is clicked before the text is entered, so the search runs over
            // the list that the filter leaves.
            d.findChild<QAbstractButton*>("rProductType6")->click();
            d.findChild<QLineEdit*>("TypeAhead")->setText(Typed);
            d.findChild<QPushButton*>("OKButton")->click();
            return ModalResultOf(d);
        };
    }
    // Gives a 40 by 20 pixel label at the given position. HookObject comes last, once the parent,
    // name, caption and bounds are set; tests then expect the panel's ObjectCount to include it.
    TGPLabel* AddLabel(int L, int T)
    {
        auto* l = new TGPLabel(W->Form());
        l->Loaded();
        l->SetParent(W->LabelPanel);
        l->SetName(W->LabelPanel->NewObjectName());
        l->SetCaption("Hello");
        l->SetBounds(L, T, 40, 20);
        W->LabelPanel->HookObject(l);
        return l;
    }
    // Resets the flag after the set-up edits, so that a later true value must come from the
    // command under test.
    void Unchanged() { W->SetChangesMade(false); }

    std::function<int(QDialog&)> Pick;
    std::function<int(QDialog&)> Type;
    int Dialogs = 0;
};

// Uses EXPECT_TRUE because the fatal ASSERT macros only work in functions returning void. If the
// file cannot be opened the result is empty, and the caller's comparison fails as well.
std::vector<uint8_t> FileBytes(const QString& Path)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // Each char becomes an unsigned byte modulo 256, so 0xFF stays 0xFF even where char is signed.
    return std::vector<uint8_t>(b.begin(), b.end());
}

} // namespace

TEST_F(LayoutCommands, MenuItemsAreEnabled)
{
    EXPECT_TRUE(W->mnuNewFromTemplate->Enabled());
    EXPECT_TRUE(W->mnuNewUserDefinedLayout->Enabled());
    EXPECT_TRUE(W->mnuChangeFromTemplate->Enabled());
    EXPECT_TRUE(W->mnuChangeUserDefinedLayout->Enabled());
}

TEST_F(LayoutCommands, NewFromTemplateClearsTheDesignAndSavesTheDefaultLayoutList)
{
    AddLabel(10, 10);
    // A label and a file name are put in place first, so the empty panel, empty name and bare
    // caption below show that the command cleared them.
    W->CurrentFileName = Dir.filePath("old.mq").toStdString();
    W->SetButtons();
    Unchanged();
    PickStock("5160");
    W->mnuNewFromTemplate->Click();
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
    EXPECT_TRUE(W->CurrentFileName.empty());
    EXPECT_TRUE(W->ChangesMade());
    EXPECT_EQ(W->windowTitle(), "Marquetel");
    EXPECT_EQ(W->TemplateType->text(), "Avery 5160 Address");
    EXPECT_EQ(W->LabelPanel->Width(), 254);

    const QString path = Dir.filePath("empty.mq");
    ASSERT_TRUE(W->SaveLabelFile(path.toStdString()));
    // The empty object list, then the layout list with the measures narrowed to 32 bits.
    const std::vector<uint8_t> expected = { 0x01, 0x00, 0x01, 0x06, 0x12, 'A', 'v', 'e', 'r', 'y',
        ' ', '5', '1', '6', '0', ' ', 'A', 'd', 'd', 'r', 'e', 's', 's', 0x05, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x3F, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9A, 0x99,
        0xA9, 0x00, 0x40, 0x02, 0x03, 0x02, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x80, 0xFE, 0x3F, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x83, 0xC0, 0xFC, 0x3F, 0x05,
        0x00, 0x00, 0x00, 0x00, 0x00, 0xC3, 0xF5, 0xB0, 0x00, 0x40, 0x05, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xAE, 0x47, 0x81, 0xFF, 0x3F, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88,
        0x02, 0x40, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB0, 0x02, 0x40, 0x05, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x02, 'L', 'J', 0x06, 0x03, 'L', 'T', 'R', 0x06, 0x02,
        'R', 'R', 0x06, 0x17, 'A', 'D', 'D', 'R', 'E', 'S', 'S', '/', 'S', 'H', 'I', 'P', 'P', 'I',
        'N', 'G', ' ', 'L', 'A', 'B', 'E', 'L', 'S', 0x06, 0x00, 0x00 };
    // Compares the whole file, so a difference in length, order or a single byte fails the test.
    EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(LayoutCommands, ChangeFromTemplateKeepsTheObjectsPulledInsideAndTheFileName)
{
    // One label starts beyond the coming 168 by 48 panel and the other lies well inside it, so the
    // test covers both the moved and the untouched case.
    TGPLabel* far = AddLabel(200, 80);
    TGPLabel* near = AddLabel(5, 5);
    W->CurrentFileName = Dir.filePath("kept.mq").toStdString();
    W->SetButtons();
    Unchanged();
    // 1.75 x 0.5 in: 168 x 48 pixels.
    PickStock("5167");
    W->mnuChangeFromTemplate->Click();
    EXPECT_EQ(W->LabelPanel->Width(), 168);
    EXPECT_EQ(W->LabelPanel->Height(), 48);
    ASSERT_EQ(W->LabelPanel->ObjectCount(), 2);
    // The panel is 168 wide, and 168 - 20 = 148. The label is 40 wide and so still reaches to 188:
    // only its corner is brought inside, not the whole object.
    EXPECT_EQ(far->Left(), 148) << "20 pixels left of the right edge";
    // Likewise 48 - 10 = 38, although the label is 20 high and ends at 58.
    EXPECT_EQ(far->Top(), 38) << "10 pixels above the bottom";
    EXPECT_EQ(near->Left(), 5);
    EXPECT_EQ(near->Top(), 5);
    EXPECT_EQ(W->CurrentFileName, Dir.filePath("kept.mq").toStdString());
    EXPECT_TRUE(W->ChangesMade());
    EXPECT_EQ(W->windowTitle(), "Marquetel - kept.mq");
    EXPECT_EQ(W->TemplateType->text(), "Avery 5167 Return Address");
    EXPECT_EQ(W->Layout.LabelWidth, 1.75f);
}

TEST_F(LayoutCommands, StockWithArtShowsItAndAUserDefinedLayoutRemovesIt)
{
    PickStock("5196");
    W->mnuNewFromTemplate->Click();
    EXPECT_EQ(W->Layout.ArtName, "AV5196.BMP");
    EXPECT_TRUE(W->ShowArt->isEnabled());
    EXPECT_TRUE(W->ShowArt->isChecked());
    // The cast gives null both for no graphic and for a graphic of another kind. The fatal
    // assertion then stops the test before art is dereferenced.
    auto* art = dynamic_cast<TBitmap*>(W->LabelPanel->Picture()->Graphic());
    ASSERT_NE(art, nullptr) << "the art shows at once";
    // The label is 2.75 inches wide, and 2.75 * 96 = 264 pixels.
    EXPECT_EQ(art->Width(), 264);
    EXPECT_EQ(art->Height(), 264);
    // The scan stops at the first pixel of exactly C0C0C0. The mask drops the alpha byte, so only
    // the colour counts.
    bool grey = false;
    for (int y = 0; y < art->Height() && !grey; ++y)
        for (int x = 0; x < art->Width() && !grey; ++x)
            grey = (art->Image().pixel(x, y) & 0xFFFFFF) == 0xC0C0C0u;
    EXPECT_TRUE(grey) << "the art is drawn in light grey";

    // Non-zero gutters are planted so that the zeros expected below prove a reset, not values that
    // were zero all along.
    W->Layout.HorizontalGutter = 0.5;
    W->Layout.VerticalGutter = 0.25;
    // OK is pressed without editing anything, so the resulting measures are those the dialog was
    // opened with.
    Type = [](QDialog& d) {
        d.findChild<QPushButton*>("OKButton")->click();
        return ModalResultOf(d);
    };
    W->mnuChangeUserDefinedLayout->Click();
    EXPECT_EQ(W->Layout.TemplateName, "USER DEFINED");
    EXPECT_EQ(W->TemplateType->text(), "User Defined Label Layout");
    EXPECT_TRUE(W->Layout.ArtName.empty());
    EXPECT_TRUE(W->Layout.PrinterType.empty());
    EXPECT_TRUE(W->Layout.ProductType.empty());
    EXPECT_EQ(W->Layout.HorizontalGutter, 0.0);
    EXPECT_EQ(W->Layout.VerticalGutter, 0.0);
    EXPECT_FALSE(W->ShowArt->isEnabled());
    EXPECT_FALSE(W->ShowArt->isChecked());
    EXPECT_EQ(W->LabelPanel->Picture()->Graphic(), nullptr);
    EXPECT_EQ(W->Layout.LabelWidth, 2.75f) << "the dialog was filled from the layout";
}

TEST_F(LayoutCommands, NewUserDefinedLayoutInMillimetresSizesTheLabel)
{
    AddLabel(10, 10);
    W->CurrentFileName = Dir.filePath("old.mq").toStdString();
    Type = [](QDialog& d) {
        // Millimetres are chosen before any number is typed, so that 70 is taken as 70 mm and not
        // as inches.
        d.findChild<QAbstractButton*>("MMButton")->click();
        auto* paper = d.findChild<QComboBox*>("epapersize");
        paper->setCurrentIndex(2);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit paper->activated(2);
        d.findChild<QComboBox*>("eLabelShape")->setCurrentIndex(1);
        d.findChild<QSpinBox*>("enbracross")->setValue(3);
        d.findChild<QSpinBox*>("enbrdown")->setValue(7);
        // The pitches equal the label size and the margins are zero, so the labels touch. Three
        // across take 210 mm and seven down take 296.1 mm, which fits A4 at 210 by 297 mm.
        for (auto [name, text] :
            { std::pair { "elblwidth", "70" }, { "elblHeight", "42.3" }, { "eHorizPitch", "70" },
                { "eVertPitch", "42.3" }, { "etopmarg", "0" }, { "eleftmarg", "0" } }) {
            auto* e = d.findChild<QLineEdit*>(name);
            // Selecting all makes the typed keys replace the old value instead of adding to it.
            // Key clicks also go through the field's normal input handling, as a user's typing
            // would.
            e->selectAll();
            QTest::keyClicks(e, text);
        }
        d.findChild<QPushButton*>("OKButton")->click();
        return ModalResultOf(d);
    };
    W->mnuNewUserDefinedLayout->Click();
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
    EXPECT_TRUE(W->CurrentFileName.empty());
    EXPECT_TRUE(W->ChangesMade());
    // 70 / 25.4 = 2.7559 and 42.3 / 25.4 = 1.66535, so the stored inches are rounded to three
    // decimals.
    EXPECT_EQ(W->Layout.LabelWidth, 2.756f);
    EXPECT_EQ(W->Layout.LabelHeight, 1.665f);
    EXPECT_EQ(W->Layout.NumberAcross, 3);
    EXPECT_EQ(W->Layout.NumberDown, 7);
    EXPECT_EQ(W->Layout.PaperSize, "A4");
    EXPECT_EQ(W->Layout.PageWidth, 8.27f);
    EXPECT_EQ(W->Layout.LabelShape, "SR");
    // The pixels follow from the rounded inches: 2.756 * 96 = 264.6 gives 265, and 1.665 * 96 =
    // 159.8 gives 160.
    EXPECT_EQ(W->LabelPanel->Width(), 265);
    EXPECT_EQ(W->LabelPanel->Height(), 160);
    EXPECT_EQ(W->LabelPanel->Shape(), lsRectangle);
}

// Pick and Type stay unset, so the fixture's handler cancels each dialog.
TEST_F(LayoutCommands, CancelInAnyDialogChangesNothing)
{
    TGPLabel* obj = AddLabel(200, 80);
    const AnsiString file = Dir.filePath("kept.mq").toStdString();
    W->CurrentFileName = file;
    W->SetButtons();
    Unchanged();
    const TLabelLayout before = W->Layout.ToLayout();
    // All four commands run on the same window without a reset between them, so a change made by
    // one would also show in the later rounds. The trace names the menu item at fault.
    for (TMenuItem* item : { W->mnuNewFromTemplate, W->mnuNewUserDefinedLayout,
             W->mnuChangeFromTemplate, W->mnuChangeUserDefinedLayout }) {
        SCOPED_TRACE(item->Name());
        item->Click();
        EXPECT_EQ(W->Layout.ToLayout(), before);
        EXPECT_EQ(W->LabelPanel->ObjectCount(), 1);
        EXPECT_EQ(obj->Left(), 200);
        EXPECT_EQ(W->CurrentFileName, file);
        EXPECT_FALSE(W->ChangesMade());
        EXPECT_EQ(W->LabelPanel->Width(), 254);
    }
    // One dialog per command. Without this count, a command that did nothing at all would pass the
    // checks above.
    EXPECT_EQ(Dialogs, 4);
}

// Needs no window: the catalogue and bitmaps are read straight from the build directory.
TEST(ArtBitmaps, EveryStockPictureIsBuiltAtItsLabelSize)
{
    TTemplateTable table;
    ReadTemplateFile((BuildDir + "/MQ2TPL.dat").toStdString(), table);
    for (const char* name : ArtNames) {
        SCOPED_TRACE(name);
        QImage art(BuildDir + "/art/" + name + ".bmp");
        ASSERT_FALSE(art.isNull());
        EXPECT_LE(art.colorCount(), 16) << "16-colour or monochrome";
        // QImage reports a colour count of 0 for an image without a colour table, so this requires
        // an indexed bitmap.
        EXPECT_GT(art.colorCount(), 0);
        // A single pixel other than white is enough; an entirely blank picture fails.
        bool marked = false;
        for (int y = 0; y < art.height() && !marked; ++y)
            for (int x = 0; x < art.width() && !marked; ++x)
                marked = (art.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
        EXPECT_TRUE(marked) << "shows some art";
    }
    int withArt = 0;
    for (const TLabelLayout& t : table.Slots) {
        if (t.ArtName.empty())
            continue;
        ++withArt;
        // Cuts the extension and adds a lower-case one, turning AV5196.BMP into AV5196.bmp, which
        // matters where file names are case-sensitive. A name without a dot is kept whole, since
        // find then returns npos.
        const AnsiString file = t.ArtName.str().substr(0, t.ArtName.str().find('.'));
        QImage art(BuildDir + "/art/" + QString::fromStdString(file) + ".bmp");
        // A bitmap that fails to load has width 0, so a missing file is caught here too.
        EXPECT_EQ(art.width(), qRound(t.LabelWidth * 96)) << t.TemplateName.str();
        EXPECT_EQ(art.height(), qRound(t.LabelHeight * 96)) << t.TemplateName.str();
    }
    // Guards the loop itself: if no entry had an art name, the size checks would never run.
    EXPECT_EQ(withArt, 8);
}
