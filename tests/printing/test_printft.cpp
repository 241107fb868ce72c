// The printer fine-tuning dialog: texts, spinner directions and limits, Default, Cancel, OK.
#include "printing/Printft.h"

#include "platform/application.h"
#include "stock/Prefs.h"
#include "support/designglobals.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Works the fine-tuning dialog through the modal handler and checks the four global nudges around
// it. A test sets the globals, Run opens the dialog and hands it to the script, and the button the
// script presses decides the result. Labels show the pending values, while the globals are checked
// after the dialog has closed.
class FineTune : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        // The guard is a member and so is built before SetUp runs, which lets it see the globals
        // before they are zeroed here.
        TopMarginNudge = LeftMarginNudge = VerticalSpacing = HorizontalSpacing = 0;
    }

    // Runs the dialog with Script working it; returns RunPrinterFineTuning's result.
    bool Run(const std::function<void(QDialog&)>& Script)
    {
        Application->SetModalHandler([&](QDialog& D) {
            EXPECT_EQ(D.objectName(), "PrintFineTune");
            EXPECT_EQ(D.windowTitle(), "Printer Fine-Tuning");
            D.show();
            Script(D);
            // Turns the script's last press into the dialog's result, so a script has to end with
            // OK or Cancel.
            return ModalResultOf(D);
        });
        return RunPrinterFineTuning(nullptr);
    }

    static void Spin(QDialog& D, const char* Spinner, const char* Half, int Times)
    {
        auto* box = D.findChild<QWidget*>(QString::fromLatin1(Spinner));
        ASSERT_NE(box, nullptr) << Spinner;
        // The button is looked up inside its spinner, because the halves have the same names in
        // each spinner used here.
        auto* b = box->findChild<QToolButton*>(QString::fromLatin1(Half));
        ASSERT_NE(b, nullptr) << Half;
        for (int i = 0; i < Times; ++i)
            b->click();
    }

    static QString Text(QDialog& D, const char* Name)
    {
        // A missing label gives a text no check expects, so it shows up as a plain mismatch and
        // not as a crash.
        auto* l = D.findChild<QLabel*>(QString::fromLatin1(Name));
        return l ? l->text() : QStringLiteral("<missing>");
    }

    static void Press(QDialog& D, const char* Name)
    {
        auto* b = D.findChild<QPushButton*>(QString::fromLatin1(Name));
        ASSERT_NE(b, nullptr) << Name;
        b->click();
    }
};

TEST(NudgeTexts, EveryValueOfTheRange)
{
    EXPECT_EQ(NudgeText(0), "None");
    EXPECT_EQ(NudgeText(7), "Increase by 7/32\"");
    // The fraction isn't reduced: 8/32 stays as it is and doesn't become 1/4.
    EXPECT_EQ(NudgeText(8), "Increase by 8/32\"");
    EXPECT_EQ(NudgeText(-1), "Decrease by 1/32\"");
    EXPECT_EQ(NudgeText(-8), "Decrease by 8/32\"");
}

TEST_F(FineTune, DownHalfIncreasesUpToEightAndOkWritesBack)
{
    std::vector<QString> seen;
    const bool ok = Run([&](QDialog& D) {
        seen.push_back(Text(D, "lTopMarginNudge"));
        Spin(D, "TopMarginSpinner", "DownButton", 7);
        seen.push_back(Text(D, "lTopMarginNudge"));
        Spin(D, "TopMarginSpinner", "DownButton", 1);
        seen.push_back(Text(D, "lTopMarginNudge"));
        // The ninth click: the value is already at the limit of 8, so the text repeats.
        Spin(D, "TopMarginSpinner", "DownButton", 1);
        seen.push_back(Text(D, "lTopMarginNudge"));
        // The up half goes the other way, down to -8.
        Spin(D, "HorizontalSpacingSpinner", "UpButton", 10);
        // Ten clicks from 0 would give -10, but the value stops at -8.
        seen.push_back(Text(D, "LHorizontalSpacing"));
        Spin(D, "LeftMarginSpinner", "UpButton", 2);
        Press(D, "OKButton");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen,
        std::vector<QString>({ "None", "Increase by 7/32\"", "Increase by 8/32\"",
            "Increase by 8/32\"", "Decrease by 8/32\"" }));
    EXPECT_EQ(TopMarginNudge, 8);
    EXPECT_EQ(HorizontalSpacing, -8);
    EXPECT_EQ(LeftMarginNudge, -2);
    EXPECT_EQ(VerticalSpacing, 0);
}

TEST_F(FineTune, DefaultThenCancelKeepsTheStoredNudges)
{
    // Set before Run, as the dialog takes its starting values from the globals.
    TopMarginNudge = 3;
    VerticalSpacing = -5;
    QString shown, afterDefault;
    const bool ok = Run([&](QDialog& D) {
        shown = Text(D, "LVerticalSpacing");
        // Default resets only the values held by the dialog. The globals keep 3 and -5 because
        // Cancel doesn't write back.
        Press(D, "DefaultButton");
        afterDefault = Text(D, "LVerticalSpacing");
        Press(D, "Cancelbutton");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown, "Decrease by 5/32\"");
    EXPECT_EQ(afterDefault, "None");
    EXPECT_EQ(TopMarginNudge, 3);
    EXPECT_EQ(VerticalSpacing, -5);
}

} // namespace
