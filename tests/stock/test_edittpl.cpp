// User-defined layout dialog driven live: the six rules, millimetres and their rounding, the
// pitch following the label size, unit round trips and the paper size handed in.
#include "stock/Edittpl.h"

#include "platform/application.h"
#include "platform/numedit.h"
#include "platform/whatsthis.h"
#include "support/designglobals.h"

#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// These values pass each rule the dialog checks: the pitches 2.765 and 1.01 are just above the
// label's 2.65 by 1.0 inches. A test can therefore break one rule by changing one field and know
// which message to expect.
TUserLayoutValues DefaultValues()
{
    TUserLayoutValues v;
    v.LabelHeight = 1.0f;
    v.LabelWidth = 2.65f;
    v.NumberAcross = 3;
    v.NumberDown = 10;
    v.TopMargin = 0.5f;
    v.LeftMargin = 0.188f;
    v.HorizontalPitch = 2.765f;
    v.VerticalPitch = 1.01f;
    v.PageWidth = 8.5f;
    v.PageHeight = 11.0f;
    v.PaperSize = "LTR";
    v.LabelShape = "RR";
    return v;
}

// The dialog runs inside Run(): the modal handler gets it in place of a user, calls Drive, and the
// number Drive returns becomes the modal result. Field checks therefore belong in Drive, and
// checks of the stored values come after Run().
class UserLayout : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        // Answering IDOK at once keeps a message box from waiting for a click. The caption is
        // stored in front of the text, so one comparison covers both, as in "Information: Label
        // Height must be ...".
        Application->SetMessageBoxHandler([this](const AnsiString& t, const AnsiString& c, int) {
            Shown.push_back(c + ": " + t);
            return IDOK;
        });
        // With no Drive set, the dialog is cancelled at once instead of staying open.
        Application->SetModalHandler([this](QDialog& d) { return Drive ? Drive(d) : mrCancel; });
    }
    bool Run() { return EditUserDefinedLayout(Values, "User Defined Label Layout"); }

    static TNumEdit* Edit(QDialog& d, const char* Name)
    {
        auto* e = d.findChild<TNumEdit*>(QString::fromLatin1(Name));
        EXPECT_NE(e, nullptr) << Name;
        return e;
    }
    // Selecting everything first makes the keys replace the old number rather than add to it. The
    // field is not left, so whatever hangs on leaving it still needs Leave().
    static void Type(QDialog& d, const char* Name, const char* Text)
    {
        TNumEdit* e = Edit(d, Name);
        e->selectAll();
        QTest::keyClicks(e, Text);
    }
    // The event is sent straight to the field, so the result does not depend on which widget
    // really has the keyboard focus.
    static void Leave(QDialog& d, const char* Name)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(d, Name), &out);
    }
    // Looking for the common button base lets the same helper press push buttons and the unit
    // radio buttons.
    static void Click(QDialog& d, const char* Name)
    {
        d.findChild<QAbstractButton*>(QString::fromLatin1(Name))->click();
    }
    static QSpinBox* Spin(QDialog& d, const char* Name)
    {
        return d.findChild<QSpinBox*>(QString::fromLatin1(Name));
    }

    // Both input and output of the dialog: an accepted run writes here, so a second Run() in the
    // same test starts from the first one's result.
    TUserLayoutValues Values = DefaultValues();
    std::function<int(QDialog&)> Drive;
    std::vector<AnsiString> Shown;
};

} // namespace

TEST_F(UserLayout, EachRuleStopsOkWithItsMessage)
{
    // Across and Down matter to the pitch rules only, which apply from two labels upwards. The
    // rows with tall or wide labels use 1 by 1, because a 25 inch height would otherwise break the
    // rule against the 1.01 pitch.
    struct Row {
        const char* What;
        const char* Field;
        const char* Typed;
        int Across, Down;
        Single PageWidth, PageHeight;
        const char* Message; // empty: accepted
    } rows[] = {
        { "height .29", "elblHeight", "0.29", 3, 10, 8.5f, 11,
            "Label Height must be at least .3 inches (or 7mm)" },
        { "height .3 typed passes", "elblHeight", "0.3", 3, 10, 8.5f, 11, "" },
        { "width .49", "elblwidth", "0.49", 3, 10, 8.5f, 11,
            "Label Width must be at least .5 inch (or 13mm)" },
        { "pitch below width", "eHorizPitch", "2", 2, 10, 8.5f, 11,
            "Horizontal Pitch must be at least = Label Width" },
        { "one across ignores rule 3", "eHorizPitch", "2", 1, 10, 8.5f, 11, "" },
        { "pitch below height", "eVertPitch", "0.9", 3, 2, 8.5f, 11,
            "Vertical Pitch must be at least = Label Height" },
        { "one down ignores rule 4", "eVertPitch", "0.9", 3, 1, 8.5f, 11, "" },
        { "page width", "etopmarg", "0", 3, 10, 0.29f, 11, "Page Width must be at least .3 inch" },
        { "page height", "etopmarg", "0", 3, 10, 8.5f, 0.29f,
            "Page Height must be at least .3 inches" },
        // A design file holds labels up to 25 inches and measures up to 1000: a layout beyond
        // them saved a design that never opened again.
        { "height 25 passes", "elblHeight", "25", 1, 1, 8.5f, 11, "" },
        { "height 26", "elblHeight", "26", 1, 1, 8.5f, 11,
            "Label Height must be at most 25 inches (or 635mm)" },
        { "height 109", "elblHeight", "109", 1, 1, 8.5f, 11,
            "Label Height must be at most 25 inches (or 635mm)" },
        { "width 25.5", "elblwidth", "25.5", 1, 1, 8.5f, 11,
            "Label Width must be at most 25 inches (or 635mm)" },
        { "page width 1500", "etopmarg", "0", 3, 10, 1500, 11,
            "Page Width must be between -1000 and 1000 inches" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        Values = DefaultValues();
        // The page size is handed in and not typed. The page rows type a harmless 0 into the top
        // margin just to fill the Field column.
        Values.PageWidth = r.PageWidth;
        Values.PageHeight = r.PageHeight;
        Shown.clear();
        Drive = [&r](QDialog& d) {
            Spin(d, "enbracross")->setValue(r.Across);
            Spin(d, "enbrdown")->setValue(r.Down);
            Type(d, r.Field, r.Typed);
            Click(d, "OKButton");
            // A refused OK leaves the dialog's result at 0, which is reported as a cancel. Had OK
            // gone through despite the broken rule, mrOk would make Run() return true and the
            // check below would fail.
            return *r.Message ? (d.result() == 0 ? mrCancel : mrOk) : ModalResultOf(d);
        };
        const bool ok = Run();
        EXPECT_EQ(ok, !*r.Message);
        if (*r.Message) {
            // Exactly one message means that the checks stop at the first broken rule.
            ASSERT_EQ(Shown.size(), 1u);
            EXPECT_EQ(Shown[0], AnsiString("Information: ") + r.Message);
        } else {
            EXPECT_TRUE(Shown.empty());
        }
    }
}

TEST_F(UserLayout, MillimetresAreRoundedToThousandthsOfAnInch)
{
    // 7 mm is 0.276 inch and falls below the .3 limit. 8 mm is 0.31496, stored as 0.315, and 12.7
    // mm is exactly 0.5, the smallest width allowed.
    struct Row {
        const char* Field;
        const char* Typed;
        bool Accepted;
        Single Stored;
    } rows[] = {
        { "elblHeight", "7", false, 0 },
        { "elblHeight", "8", true, 0.315f },
        { "elblwidth", "12.7", true, 0.5f },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.Field) + " " + r.Typed);
        Values = DefaultValues();
        // One label each way takes the pitch rules out, so only the size limits can refuse the
        // value.
        Values.NumberAcross = 1;
        Values.NumberDown = 1;
        Shown.clear();
        Drive = [&r](QDialog& d) {
            // The unit has to be chosen before typing: a 7 typed first would count as inches and
            // be converted by the switch.
            Click(d, "MMButton");
            Type(d, r.Field, r.Typed);
            Click(d, "OKButton");
            return d.result() == 0 ? mrCancel : ModalResultOf(d);
        };
        EXPECT_EQ(Run(), r.Accepted);
        if (r.Accepted)
            EXPECT_EQ(std::string(r.Field) == "elblHeight" ? Values.LabelHeight : Values.LabelWidth,
                r.Stored);
        else
            EXPECT_EQ(Shown.at(0), "Information: Label Height must be at least .3 inches (or 7mm)");
    }
}

// The pitch follows its size field only upwards and only on leaving. The old horizontal pitch of
// 2.765 inches shows as 70 mm, so a width of 100 lifts it, while a height of 20 stays under the
// vertical 25.654, shown as 26.
TEST_F(UserLayout, LeavingTheSizeFieldsRaisesThePitches)
{
    Drive = [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "User Defined Label Layout");
        Click(d, "MMButton");
        Type(d, "elblwidth", "100");
        EXPECT_EQ(Edit(d, "eHorizPitch")->text(), "70") << "not before leaving the field";
        Leave(d, "elblwidth");
        EXPECT_EQ(Edit(d, "eHorizPitch")->text(), "100");
        Type(d, "elblHeight", "20");
        Leave(d, "elblHeight");
        EXPECT_EQ(Edit(d, "eVertPitch")->text(), "26") << "a smaller height keeps the pitch";
        Click(d, "OKButton");
        return ModalResultOf(d);
    };
    ASSERT_TRUE(Run());
    // 100 mm is 3.93701 inches and 20 mm is 0.78740, both cut to three decimals. The vertical
    // pitch was never raised and comes back as the number handed in, not as the 26 mm on show.
    EXPECT_EQ(Values.LabelWidth, 3.937f);
    EXPECT_EQ(Values.HorizontalPitch, 3.937f);
    EXPECT_EQ(Values.LabelHeight, 0.787f);
    EXPECT_EQ(Values.VerticalPitch, 1.01f);
}

TEST_F(UserLayout, UnitsSwitchBackAndForthWithoutLoss)
{
    Drive = [](QDialog& d) {
        TNumEdit* width = Edit(d, "elblwidth");
        EXPECT_EQ(width->text(), "2.65") << "opens in inches";
        Click(d, "MMButton");
        EXPECT_EQ(width->text(), "67");
        EXPECT_EQ(Edit(d, "esheetdepth")->text(), "279");
        // The field shows 67 but holds about 67.31. This fuller value is what the later switches
        // are compared with; going back from the shown 67 would give 2.638 inches.
        const Extended mm = width->Value();
        // If a second click converted again, the 67.31 would grow to about 1710.
        Click(d, "MMButton");
        EXPECT_EQ(width->Value(), mm) << "the chosen unit again does nothing";
        Click(d, "Inchesbutton");
        EXPECT_EQ(width->Value(), static_cast<Extended>(2.65f));
        EXPECT_EQ(width->text(), "2.65");
        EXPECT_EQ(Edit(d, "elblHeight")->text(), "1.0") << "the inch mask after a switch";
        Click(d, "MMButton");
        EXPECT_EQ(width->Value(), mm);
        Click(d, "Inchesbutton");
        Click(d, "OKButton");
        return ModalResultOf(d);
    };
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values.LabelWidth, 2.65f);
    EXPECT_EQ(Values.LeftMargin, 0.188f);
    EXPECT_EQ(Values.PageHeight, 11.0f);
}

TEST_F(UserLayout, HandedInPaperSizeStaysUntilAPaperIsPicked)
{
    Values.PaperSize = "A4L";
    // 11.5 by 8.0 is deliberately not the true size of the sheet named, 297 x 210 mm or about
    // 11.69 by 8.27. A dialog that filled in the paper's own size on opening would be noticed.
    Values.PageWidth = 11.5f;
    Values.PageHeight = 8.0f;
    Values.LabelShape = "EL";
    Drive = [](QDialog& d) {
        auto* paper = d.findChild<QComboBox*>("epapersize");
        EXPECT_EQ(paper->currentText(), "A4 Landscape ( 297 x 210mm)");
        EXPECT_EQ(d.findChild<QComboBox*>("eLabelShape")->currentText(), "Round");
        EXPECT_EQ(Edit(d, "esheetwidth")->text(), "11.5");
        Click(d, "OKButton");
        return ModalResultOf(d);
    };
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values.PaperSize, "A4L");
    EXPECT_EQ(Values.PageWidth, 11.5f);
    EXPECT_EQ(Values.LabelShape, "EL");

    Drive = [](QDialog& d) {
        auto* paper = d.findChild<QComboBox*>("epapersize");
        Click(d, "MMButton");
        paper->setCurrentIndex(2);
        // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is raised by hand.
        emit paper->activated(2);
        // The paper's 8.27 inches are converted to the unit in use: 8.27 x 25.4 = 210.058.
        EXPECT_EQ(Edit(d, "esheetwidth")->Value(), 210.058L);
        d.findChild<QComboBox*>("eLabelShape")->setCurrentIndex(1);
        Click(d, "OKButton");
        return ModalResultOf(d);
    };
    ASSERT_TRUE(Run());
    EXPECT_EQ(Values.PaperSize, "A4");
    EXPECT_EQ(Values.PageWidth, 8.27f);
    EXPECT_EQ(Values.PageHeight, 11.69f);
    EXPECT_EQ(Values.LabelShape, "SR");
}

// Typed numbers stay in the dialog until OK, so the 4 is dropped and the width handed in remains.
TEST_F(UserLayout, CancelLeavesTheValuesAlone)
{
    Drive = [](QDialog& d) {
        Type(d, "elblwidth", "4");
        Click(d, "Cancelbutton");
        return ModalResultOf(d);
    };
    EXPECT_FALSE(Run());
    EXPECT_EQ(Values.LabelWidth, 2.65f);
}

TEST_F(UserLayout, HelpTopicAndWhatsThisTexts)
{
    int context = 0;
    Application->SetHelpHandler([&](int, int Context) { context = Context; });
    Drive = [](QDialog& d) {
        auto* help = d.findChild<TWhatsThisHelp*>();
        EXPECT_NE(help, nullptr);
        // ASSERT macros return without a value and cannot be used in a lambda that returns int, so
        // the test guards against a null pointer itself.
        if (help) {
            auto text = [&](const char* Name) {
                return help->Text(d.findChild<QWidget*>(QString::fromLatin1(Name)));
            };
            EXPECT_EQ(text("elblHeight"), "This is the height of one physical label.");
            EXPECT_EQ(text("elblHeightLabel"), text("elblHeight"))
                << "a label shows its edit's text";
            EXPECT_EQ(text("Cancelbutton"),
                "Clcik here to cancel changes and return to the previous screen");
            EXPECT_EQ(text("esheetdepth"),
                "This is the height of the paper of one page of the labels.  (information "
                "only)\r\n");
            EXPECT_TRUE(text("epapersize").contains("\"Other (User Defined)\""));
            EXPECT_TRUE(text("eLabelShapeLabel").isEmpty());
        }
        Click(d, "Helpbutton");
        return mrCancel;
    };
    Run();
    // The handler refers to the local variable context and must be gone before this function
    // returns.
    Application->SetHelpHandler(nullptr);
    EXPECT_EQ(context, 1050);
}
