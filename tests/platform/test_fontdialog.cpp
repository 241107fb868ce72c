// Tests of the platform's font dialog answered through the modal seam.
#include "platform/application.h"
#include "platform/fontdialog.h"
#include "platform/fontform.h"
#include "platform/graphics.h"
#include "support/globals.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Drives the font dialog without a user. A modal handler installed beforehand receives the form
// that ExecuteFontDialog opens, edits it as a user would and returns the button pressed; the test
// then reads what reached the TFont. One test builds the form directly instead, to inspect its
// lists and sample. The handler is global, so it is cleared after each fixture test.
class FontDialog : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TPlatformGlobalsGuard Globals;
    void TearDown() override { Application->SetModalHandler(nullptr); }
};

TEST_F(FontDialog, OkWithoutPickingAFamilyKeepsAnAliasedName)
{
    // Only the size is changed on the form's own font, so the family goes back in as it came out
    // and the stored name has to remain Arial.
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    Application->SetModalHandler([](QDialog& D) {
        auto* fd = dynamic_cast<TFontDialogForm*>(&D);
        // ASSERT_NE would return without a value, which a lambda returning mrOk cannot do. A wrong
        // form is therefore recorded here and the block below skipped.
        EXPECT_NE(fd, nullptr);
        if (fd) {
            QFont f = fd->currentFont();
            f.setPointSize(12);
            fd->setCurrentFont(f);
        }
        return mrOk;
    });
    ASSERT_TRUE(ExecuteFontDialog(font));
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 12);
}

TEST_F(FontDialog, AnotherFamilyReplacesTheNameAndCancelChangesNothing)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    Application->SetModalHandler([](QDialog&) { return mrCancel; });
    EXPECT_FALSE(ExecuteFontDialog(font));
    EXPECT_EQ(font.Name(), "Arial");

    // Replaces the cancelling handler; the font still holds Arial at this point, so the new name
    // can only come from this second run.
    Application->SetModalHandler([](QDialog& D) {
        // A cast to a reference throws std::bad_cast if another dialog arrives, so no null check
        // is needed.
        auto& fd = dynamic_cast<TFontDialogForm&>(D);
        QFont f("Liberation Serif");
        f.setPointSize(20);
        fd.setCurrentFont(f);
        return mrOk;
    });
    ASSERT_TRUE(ExecuteFontDialog(font));
    EXPECT_EQ(font.Name(), "Liberation Serif");
    EXPECT_EQ(font.Size(), 20);
}

} // namespace

namespace {

// The dialog showed "Sans Serif" for Arial with Normal/Italic/Oblique only, and OK stored the
// family picked to reach Bold instead of "Arial".
TEST(FontDialogForm, ShowsTheDesignsNameAndTheStylesOfItsStandIn)
{
    for (const char* name : { "Arial", "Times New Roman", "Courier New", "Liberation Sans" }) {
        // Adds the family to each failure message, since the same checks run for four names.
        SCOPED_TRACE(name);
        QFont preset(name);
        preset.setPointSize(12);
        TFontDialogForm d(preset);
        auto* family = d.findChild<QLineEdit*>("FamilyEdit");
        auto* families = d.findChild<QListWidget*>("FamilyList");
        auto* styles = d.findChild<QListWidget*>("StyleList");
        auto* size = d.findChild<QLineEdit*>("SizeEdit");
        auto* sample = d.findChild<QLabel*>("SampleLabel");
        // findChild gives null when no child has that object name and type, so this has to hold
        // before the pointers are used.
        ASSERT_TRUE(family && families && styles && size && sample);
        EXPECT_EQ(family->text(), name);
        ASSERT_NE(families->currentItem(), nullptr);
        EXPECT_EQ(families->currentItem()->text(), name);
        EXPECT_EQ(size->text(), "12");
        EXPECT_TRUE(d.StandInFamily().startsWith("Liberation")) << d.StandInFamily().toStdString();
        EXPECT_EQ(QFontInfo(sample->font()).family(), d.StandInFamily());

        QStringList shown;
        for (int i = 0; i < styles->count(); ++i)
            shown << styles->item(i)->text();
        // The order matters as well as the content: the tests pick styles by row, 2 for Bold and 3
        // for Bold Italic.
        EXPECT_EQ(shown, QStringList({ "Regular", "Italic", "Bold", "Bold Italic" }));

        styles->setCurrentRow(3);
        d.findChild<QCheckBox*>("UnderlineBox")->setChecked(true);
        size->setText("36");
        const QFont chosen = d.currentFont();
        EXPECT_EQ(chosen.family(), name);
        EXPECT_TRUE(chosen.bold());
        EXPECT_TRUE(chosen.italic());
        EXPECT_TRUE(chosen.underline());
        EXPECT_FALSE(chosen.strikeOut());
        EXPECT_EQ(chosen.pointSize(), 36);
        EXPECT_TRUE(QFontInfo(sample->font()).bold());
    }
}

TEST_F(FontDialog, OkStoresTheNameAsShownWithTheStyleAndSizeChosen)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    Application->SetModalHandler([](QDialog& D) {
        auto& d = dynamic_cast<TFontDialogForm&>(D);
        d.findChild<QListWidget*>("StyleList")->setCurrentRow(2); // Bold
        d.findChild<QLineEdit*>("SizeEdit")->setText("513"); // refused: the size stays
        d.findChild<QCheckBox*>("StrikeOutBox")->setChecked(true);
        return mrOk;
    });
    ASSERT_TRUE(ExecuteFontDialog(font));
    EXPECT_EQ(font.Name(), "Arial");
    // Still the 10 set at the start, although the other edits made in the same dialog are taken
    // over.
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Style(), TFontStyles({ fsBold, fsStrikeOut }));

    // A name this machine has no font for is listed and kept as it is.
    font.SetName("Frutiger Light");
    // Changes nothing and confirms, so pressing OK alone must not swap the unknown name for a
    // substitute.
    Application->SetModalHandler([](QDialog& D) {
        auto& d = dynamic_cast<TFontDialogForm&>(D);
        EXPECT_EQ(d.findChild<QLineEdit*>("FamilyEdit")->text(), "Frutiger Light");
        return mrOk;
    });
    ASSERT_TRUE(ExecuteFontDialog(font));
    EXPECT_EQ(font.Name(), "Frutiger Light");
}

} // namespace
