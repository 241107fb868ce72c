// Tests of the platform's font dialog answered through the modal seam.
#include "platform/application.h"
#include "platform/fontdialog.h"
#include "platform/graphics.h"

#include <QFontDialog>
#include <gtest/gtest.h>

namespace {

class FontDialog : public ::testing::Test {
protected:
    void TearDown() override { Application->SetModalHandler(nullptr); }
};

TEST_F(FontDialog, OkWithoutPickingAFamilyKeepsAnAliasedName)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    Application->SetModalHandler([](QDialog& D) {
        auto* fd = dynamic_cast<QFontDialog*>(&D);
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

    Application->SetModalHandler([](QDialog& D) {
        auto& fd = dynamic_cast<QFontDialog&>(D);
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
