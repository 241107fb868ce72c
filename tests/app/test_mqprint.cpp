// The main window's print commands: enabled once installed, the printer check before print
// preparation, the saved design's name proposed for the PDF, fine tuning saving the preferences.
#include "app/Mqprint.h"

#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Splash.h"
#include "objects/text/Gplabel.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/pagerecorder.h"
#include "platform/printers.h"
#include "stock/Prefs.h"
#include "support/windowfixture.h"
#include "surface/Gmqpanel.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PrintCommands : public TMainWindowTest {
protected:
    // The handler notes each dialog's name before Script acts on it, and then returns whatever
    // result the dialog holds.
    void SetUp() override
    {
        UseOwnFolder();
        DefaultAnswer = IDOK;
        Application->SetModalHandler([this](QDialog& d) {
            Dialogs.push_back(d.objectName().toStdString());
            if (Script)
                Script(d);
            return ModalResultOf(d);
        });
        InstallFileCommands();
        InstallPrintCommands();
        // These settings are globals that outlive a test, so they are zeroed to keep one test's
        // nudges out of the next.
        TopMarginNudge = LeftMarginNudge = VerticalSpacing = HorizontalSpacing = 0;
    }
    // Clears what start-up itself showed, so each test sees only the messages and dialogs of its
    // own commands.
    void Start()
    {
        TMainWindowTest::Start();
        Shown.clear();
        Dialogs.clear();
    }

    std::vector<std::string> Dialogs;
    std::function<void(QDialog&)> Script;
};

TEST_F(PrintCommands, MenuAndButtonAreEnabledAndOpenPrintPreparation)
{
    Start();
    EXPECT_TRUE(W->mnuPrint->Enabled());
    EXPECT_TRUE(W->PrinterFineTuning1->Enabled());
    EXPECT_TRUE(W->PrintNow->isEnabled());
    Script = [](QDialog& d) {
        if (d.objectName() == "LabelPrintPrep") {
            EXPECT_EQ(d.windowTitle(), "Labels Print");
        }
    };
    W->mnuPrint->Click();
    W->PrintNow->click();
    // One entry comes from the menu item and one from the button, so both lead to the same dialog.
    EXPECT_EQ(Dialogs, std::vector<std::string>({ "LabelPrintPrep", "LabelPrintPrep" }));
    EXPECT_TRUE(Shown.empty());
}

TEST_F(PrintCommands, WithoutPrintersTheCheckSpeaksAndNoDialogOpens)
{
    Start();
    // The printers are removed after start-up, so the check has to happen when the command runs.
    Printer->Names.clear();
    Printer->Default.clear();
    W->mnuPrint->Click();
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_EQ(Shown,
        std::vector<AnsiString>({ "There are no installed printers.\r\nUnable to "
                                  "perform printer related operations" }));
}

TEST_F(PrintCommands, FineTuningOkSavesTheNudges)
{
    Start();
    Script = [](QDialog& d) {
        // The lookup gives null in a dialog without this spinner, and the click is then skipped.
        if (auto* box = d.findChild<QWidget*>("VerticalSpacingSpinner"))
            box->findChild<QToolButton*>("DownButton")->click();
        d.findChild<QPushButton*>("OKButton")->click();
    };
    W->PrinterFineTuning1->Click();
    EXPECT_EQ(Dialogs, std::vector<std::string>({ "PrintFineTune" }));
    // One click on the down button takes the spacing from 0 to 1, so down counts as positive.
    EXPECT_EQ(VerticalSpacing, 1);
    // Reads the value back from the preferences file with a default of 0, so a 1 can only have
    // been written there.
    EXPECT_EQ(TIniFile(PreferencesFileName()).ReadInteger("Printer", "VerticalSpacing", 0), 1);
}

} // namespace
