// Tests of the shared routines: program folder, message boxes, centring, cursor, printer checks,
// and the splash/About window.
#include "app/Splash.h"

#include "platform/application.h"
#include "platform/printers.h"
#include "support/designglobals.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks small helper routines by watching what they leave behind: the returned string or flag,
// the message boxes raised, a widget's position, the screen cursor. The message box tests share a
// fixture whose handler stands in for the real box. It stores text, caption and flags in Shown and
// returns Answer, so a test sets Answer, calls the routine and then reads Shown. The other tests
// are plain ones and undo by hand the main form, cursor or modal handler they set.
struct TShownBox {
    AnsiString Text;
    AnsiString Caption;
    int Flags;
};

// Records every message box and answers with a fixed button.
class MessageBoxes : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        Application->SetMessageBoxHandler([this](const AnsiString& t, const AnsiString& c, int f) {
            Shown.push_back({ t, c, f });
            return Answer;
        });
    }
    std::vector<TShownBox> Shown;
    // Read anew for each box, so a test can change the reply between two calls without installing
    // another handler.
    int Answer = IDOK;
};

} // namespace

TEST(ProgramFolder, EndsInExactlyOneSlash)
{
    // The folder is what stands before the last slash or drive colon, closed with one slash.
    // "C:marquetel" has a colon but no slash and gives "C:/"; a bare name gives "/".
    struct {
        const char* Path;
        const char* Folder;
    } rows[] = {
        { "/usr/lib/marquetel/marquetel", "/usr/lib/marquetel/" },
        { "/marquetel", "/" },
        { "C:marquetel", "C:/" },
        { "marquetel", "/" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(ProgramFolderOf(r.Path), r.Folder) << r.Path;
    const AnsiString folder = ProgramFolder();
    // Without two characters the index size() - 2 below would wrap round, so a shorter folder has
    // to end the test here.
    ASSERT_GE(folder.size(), 2u);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder[folder.size() - 2], '/');
}

TEST_F(MessageBoxes, ConfirmIsYesNoQuestionAndTrueOnlyForYes)
{
    const std::pair<int, bool> rows[]
        = { { IDYES, true }, { IDNO, false }, { IDCANCEL, false }, { IDOK, false } };
    for (auto [answer, result] : rows) {
        Answer = answer;
        EXPECT_EQ(Confirm("Save changes?", "Save"), result) << answer;
    }
    ASSERT_EQ(Shown.size(), 4u);
    EXPECT_EQ(Shown[0].Flags, 36);
    EXPECT_EQ(Shown[0].Caption, "Save");
    EXPECT_EQ(Shown[0].Text, "Save changes?");
}

TEST_F(MessageBoxes, InformAndLongTextsAreCutTo255)
{
    Inform("Done");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Caption, "Information");
    EXPECT_EQ(Shown[0].Flags, MB_ICONINFORMATION);

    const AnsiString longText(300, 'x');
    const AnsiString longCaption(256, 'c');
    EXPECT_EQ(ShowMessageBox(longText, longCaption, MB_OK), IDOK);
    // The 300 characters lose 45 and the 256 of the caption lose one; the text of exactly 255
    // further down stays whole.
    EXPECT_EQ(Shown[1].Text, AnsiString(255, 'x'));
    EXPECT_EQ(Shown[1].Caption, AnsiString(255, 'c'));
    ShowMessageBox(AnsiString(255, 'y'), "c", MB_OK);
    EXPECT_EQ(Shown[2].Text.size(), 255u);
}

TEST_F(MessageBoxes, CheckPrintersGivesOneMessageForEachFault)
{
    struct {
        const char* Case;
        std::vector<AnsiString> Names;
        AnsiString Default;
        bool Result;
        const char* Message;
    } rows[] = {
        { "no printers", {}, "", false,
            "There are no installed printers.\r\nUnable to perform printer related operations" },
        { "no default", { "Laser", "Print to PDF" }, "", false,
            "There is no default printer selected.\r\nUnable to perform printer related "
            "operations" },
        { "default not listed", { "Laser" }, "Gone", false,
            "There is no default printer selected.\r\nUnable to perform printer related "
            "operations" },
        { "usable default", { "Laser", "Print to PDF" }, "Laser", true, nullptr },
    };
    for (const auto& r : rows) {
        // The boxes of the row before must go, because each row looks at Shown[0] and expects a
        // count of one or none.
        Shown.clear();
        auto fake = std::make_unique<TFakePrinterProvider>();
        fake->Names = r.Names;
        fake->Default = r.Default;
        SetPrinterProvider(std::move(fake));
        EXPECT_EQ(CheckPrinters(), r.Result) << r.Case;
        if (r.Message) {
            ASSERT_EQ(Shown.size(), 1u) << r.Case;
            EXPECT_EQ(Shown[0].Text, r.Message) << r.Case;
            EXPECT_EQ(Shown[0].Caption, "Information");
        } else {
            EXPECT_TRUE(Shown.empty()) << r.Case;
        }
    }
}

TEST(CommonRoutines, CenterOverMainFormAndCursors)
{
    QWidget main;
    main.setGeometry(100, 80, 610, 450);
    QWidget dialog;
    dialog.resize(300, 201);
    SetMainForm(&main);
    CenterOverMainForm(&dialog);
    // The left edge is 155 to the right of the main form's. The height difference of 249 is odd,
    // so the integer division gives 124 below its top.
    EXPECT_EQ(dialog.x(), (610 - 300) / 2 + main.x());
    EXPECT_EQ(dialog.y(), (450 - 201) / 2 + main.y());
    // The main form is a local widget here; the global pointer to it must be cleared before it is
    // destroyed.
    SetMainForm(nullptr);

    BusyCursor();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    NormalCursor();
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Splashform, StartUpHasNoOkButtonAndAboutClosesWithOk)
{
    TSplashform splash;
    EXPECT_EQ(splash.size(), QSize(334, 226));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.Label2->text(), "Marquetel");
    EXPECT_FALSE(splash.Label32->isHidden()) << "FormCreate shows the 32-bit line";
    EXPECT_TRUE(splash.Okbutton->isHidden());

    // The constructor leaves the button hidden, and a hidden button could not be clicked as the
    // About window's is.
    splash.Okbutton->setVisible(true);
    int result = -1;
    Application->SetModalHandler([&](QDialog& d) {
        auto* ok = d.findChild<QPushButton*>("Okbutton");
        EXPECT_NE(ok, nullptr);
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        return ModalResultOf(d);
    });
    result = Application->RunModal(splash);
    // No fixture restores this global, so without the reset later modal windows would still be
    // answered by this handler.
    Application->SetModalHandler(nullptr);
    EXPECT_EQ(result, mrOk);
}
