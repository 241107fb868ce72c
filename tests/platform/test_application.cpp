// Application services: posted messages, modal seam, help routing, input sources, cursors.
#include "platform/application.h"

#include "platform/errors.h"
#include "support/globals.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Logs the posted messages it receives.
class TReceiver : public TCustomControl {
public:
    // The log is held by reference and can be shared by several receivers, so one list shows the
    // order across them. The vector must outlive each receiver that writes to it.
    TReceiver(std::vector<std::string>& ALog, std::string AName)
        : TCustomControl(nullptr)
        , Log(ALog)
        , Label(std::move(AName))
    {
    }
    // Messages from WM_USER up are logged as label, offset from WM_USER, WParam and LParam, and go
    // no further; lower ones keep the base class's handling. WM_USER + 42 with 0 and 7 sent to "a"
    // gives "a 42 0 7".
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg >= WM_USER) {
            Log.push_back(Label + " " + std::to_string(Message.Msg - WM_USER) + " "
                + std::to_string(Message.WParam) + " " + std::to_string(Message.LParam));
            // Offset 1 posts offset 9 while the queue is being drained, to test that messages
            // added during the drain are delivered too. Offset 9 posts nothing itself, so the
            // chain ends there.
            if (Message.Msg == WM_USER + 1 && Repost)
                Application->PostMessage(this, WM_USER + 9, 0, 0);
            return;
        }
        TCustomControl::WndProc(Message);
    }
    std::vector<std::string>& Log;
    std::string Label;
    bool Repost = false;
};

// Restores every seam a test replaced.
class ApplicationSeams : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TPlatformGlobalsGuard Globals;
};

TEST_F(ApplicationSeams, PostedMessagesRunInOrderOnlyInProcessMessages)
{
    std::vector<std::string> log;
    TReceiver a(log, "a");
    // This one lives on the heap so that it can be deleted while its two messages still wait, with
    // a's messages queued around them.
    auto* b = new TReceiver(log, "b");
    a.Repost = true;
    Application->PostMessage(&a, WM_USER + 42, 0, 7);
    Application->PostMessage(b, WM_USER + 2, 3, 4);
    Application->PostMessage(&a, WM_USER + 1, 5, 6);
    Application->PostMessage(b, WM_USER + 3, 0, 0);
    // Calls and messages share one queue: "call" must come after message 1, posted before it, and
    // ahead of message 9, which is posted only once the drain has begun.
    Application->PostCall(&a, [&] { log.push_back("call"); });
    EXPECT_TRUE(log.empty()) << "posting runs nothing";
    delete b; // its queued messages go with it
    Application->ProcessMessages();
    EXPECT_EQ(log, (std::vector<std::string> { "a 42 0 7", "a 1 5 6", "call", "a 9 0 0" }));
    // The count also covers the deleted receiver's messages, which must not linger as pending
    // entries.
    EXPECT_EQ(Application->PendingMessageCount(), 0u);
}

TEST_F(ApplicationSeams, MessageBoxAndDialogAreAnsweredThroughTheSeam)
{
    struct Shown {
        AnsiString Text, Caption;
        int Flags;
    };
    std::vector<Shown> shown;
    // The answer depends on the caption, so getting IDYES for one box and IDNO for the other shows
    // that the handler's own return value reaches the caller.
    Application->SetMessageBoxHandler(
        [&](const AnsiString& Text, const AnsiString& Caption, int Flags) {
            shown.push_back({ Text, Caption, Flags });
            return Caption == "EXIT" ? IDYES : IDNO;
        });
    EXPECT_EQ(
        Application->ShowMessageBox("Exit Marquetel?", "EXIT", MB_YESNO + MB_ICONQUESTION), IDYES);
    EXPECT_EQ(Application->ShowMessageBox("Save changes?", "Save", MB_YESNOCANCEL), IDNO);
    // An assertion rather than an expectation, because the lines below index into the vector.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, "Exit Marquetel?");
    // MB_YESNO is 4 and MB_ICONQUESTION is 32, so the flags arrive unchanged as 36.
    EXPECT_EQ(shown[0].Flags, 36);

    // A live dialog: the handler fills a control by its object name and presses OK.
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("Edit1");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The button box only emits signals. Without these two connections a click on OK would neither
    // close the dialog nor set its result.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The handler takes the place of the user while RunModal runs, sending key and mouse events to
    // the real widgets. The edit is cleared first so that it ends up holding just the typed text.
    Application->SetModalHandler([](QDialog& d) {
        auto* e = d.findChild<QLineEdit*>("Edit1");
        e->clear();
        QTest::keyClicks(e, "Avery 5160");
        QTest::mouseClick(
            d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Read after the click, since it is the click that accepts the dialog and so sets the
        // result.
        return ModalResultOf(d);
    });
    EXPECT_EQ(Application->RunModal(dialog), mrOk);
    EXPECT_EQ(edit->text(), "Avery 5160");

    // The same dialog runs a second time, so its earlier accepted result must give way to the
    // rejection.
    Application->SetModalHandler([](QDialog& d) {
        d.reject();
        return ModalResultOf(d);
    });
    EXPECT_EQ(Application->RunModal(dialog), mrCancel);
}

TEST_F(ApplicationSeams, ErrorsOfQueuedWorkAndSignalsAreShownAndTheRestRuns)
{
    std::vector<std::string> shown;
    Application->SetTitle("Designer");
    Application->SetMessageBoxHandler([&](const AnsiString& t, const AnsiString& c, int f) {
        // Wrong flags are written into the logged string, so the single comparison below checks
        // caption, text and flags together.
        shown.push_back(c + ": " + t + (f == (MB_OK | MB_ICONERROR) ? "" : " (wrong flags)"));
        return IDOK;
    });
    std::vector<int> ran;
    // Throwing calls are mixed with recording ones: an exception may end its own call but not the
    // drain, so both 1 and 2 are still recorded. This message has no final stop and the
    // runtime_error has one, yet both must be shown with exactly one.
    Application->PostCall(this, [&] { throw EReadError("Invalid stream format"); });
    Application->PostCall(this, [&] { ran.push_back(1); });
    Application->PostCall(this, [&] { throw std::runtime_error("ends in a stop."); });
    // An int carries no message text, so the box falls back to "Unknown error."
    Application->PostCall(this, [&] { throw 42; });
    Application->PostCall(this, [&] { ran.push_back(2); });
    Application->ProcessMessages();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));

    // A signal connected through Guard takes as many arguments as its body does.
    QPushButton button;
    // Starts at -1 so that a slot that never ran can be told from one that received false.
    int got = -1;
    // The clicked signal carries a bool, but this body takes no argument; the toggled body below
    // takes one. Guard has to fit both.
    QObject::connect(&button, &QPushButton::clicked, &button,
        Guard([&] { throw EFCreateError("Cannot create file x"); }));
    QObject::connect(&button, &QPushButton::toggled, &button, Guard([&](bool on) { got = on; }));
    // Must come before the click, because a button that is not checkable never emits toggled.
    button.setCheckable(true);
    button.click();
    EXPECT_EQ(got, 1);
    EXPECT_EQ(shown,
        (std::vector<std::string> { "Designer: Invalid stream format.", "Designer: ends in a stop.",
            "Designer: Unknown error.", "Designer: Cannot create file x." }));
    Application->SetTitle("");
}

TEST_F(ApplicationSeams, HelpAndBeepAreRoutedToTheirHandlers)
{
    Application->HelpContext(1073); // no handler: nothing happens
    std::vector<std::pair<int, int>> calls;
    Application->SetHelpHandler([&](int Command, int Context) {
        calls.push_back({ Command, Context });
    });
    Application->HelpContext(1073);
    Application->HelpContents();
    // The contents page has no topic number, so the handler receives 0 as its context.
    EXPECT_EQ(
        calls, (std::vector<std::pair<int, int>> { { HELP_CONTEXT, 1073 }, { HELP_CONTENTS, 0 } }));
    int beeps = 0;
    Application->SetBeepHandler([&] { ++beeps; });
    Application->Beep();
    EXPECT_EQ(beeps, 1);
}

TEST_F(ApplicationSeams, TickKeyboardAndCursorPositionSourcesAreReplaceable)
{
    // The source reads this variable by reference, so changing it moves the clock. 0xFFFFFFF0 +
    // 0x20 overflows 32 bits and leaves 0x10.
    uint32_t now = 0xFFFFFFF0u;
    SetTickSource([&] { return now; });
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    now += 0x20; // wraps as the 32-bit tick does
    EXPECT_EQ(GetTickCount(), 0x10u);
    // A null source brings back the built-in tick. The unsigned difference below stays right even
    // if that tick wraps between the two readings.
    SetTickSource(nullptr);
    uint32_t t1 = GetTickCount();
    EXPECT_LE(GetTickCount() - t1, 1000u);

    TShiftState keys;
    SetKeyboardStateSource([&] { return keys; });
    EXPECT_FALSE(IsShiftDown());
    keys = ssShift | ssCtrl;
    EXPECT_TRUE(IsShiftDown());
    EXPECT_TRUE(GetKeyboardShiftState().Contains(ssCtrl));

    // Without a source the mouse position is where input was last delivered.
    TCustomControl root(nullptr);
    root.SetBounds(0, 0, 50, 50);
    // The mapping adds (100, 200), so a move at (7, 8) inside the control must be reported as
    // (107, 208) on the screen.
    root.MapToScreen = [](TPoint P) { return TPoint(P.X + 100, P.Y + 200); };
    root.MouseMoveAt(TShiftState(), TPoint(7, 8));
    EXPECT_EQ(GetCursorPos(), TPoint(107, 208));
    // Once set, a source takes precedence over the position remembered from the last mouse input.
    SetCursorPosSource([] { return TPoint(1, 2); });
    EXPECT_EQ(GetCursorPos(), TPoint(1, 2));
}

TEST_F(ApplicationSeams, ScreenFactsAndCursors)
{
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_GT(Screen->Height(), 0);

    EXPECT_EQ(Screen->Cursors(crHourGlass).shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen->Cursors(crSizeNWSE).shape(), Qt::SizeFDiagCursor);
    // Has to run before slot 6 is loaded further down, while the number is still unregistered.
    EXPECT_EQ(Screen->Cursors(6).shape(), Qt::ArrowCursor) << "unregistered numbers show the arrow";
    for (const char* name : { "HANDGRAB", "HANDPOINT", "MAGNIFY" }) {
        // Starts false here and true in the failing lookup below, so in both cases the function
        // must write the flag itself for the test to pass.
        bool found = false;
        QCursor c = CursorResource(name, &found);
        EXPECT_TRUE(found) << name;
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << name;
        EXPECT_FALSE(c.pixmap().toImage().isNull()) << name;
    }
    bool found = true;
    CursorResource("NOSUCH", &found);
    EXPECT_FALSE(found);

    Screen->LoadCursorResource(6, "HANDGRAB");
    Screen->LoadCursorResource(crUpArrow, "HANDPOINT");
    EXPECT_EQ(Screen->Cursors(6).shape(), Qt::BitmapCursor);
    EXPECT_EQ(Screen->Cursors(crUpArrow).shape(), Qt::BitmapCursor)
        << "a resource replaces a built-in cursor";
    // Loading the same resource again (every selection handle does) keeps the drawn cursor; a
    // slot set to another cursor in between is loaded afresh.
    const qint64 drawn = Screen->Cursors(6).pixmap().cacheKey();
    Screen->LoadCursorResource(6, "HANDGRAB");
    // A pixmap's cache key changes when its content is made anew, so an equal key means the image
    // was not built again.
    EXPECT_EQ(Screen->Cursors(6).pixmap().cacheKey(), drawn);
    Screen->SetCursors(6, QCursor(Qt::CrossCursor));
    Screen->LoadCursorResource(6, "HANDGRAB");
    EXPECT_EQ(Screen->Cursors(6).shape(), Qt::BitmapCursor);

    // Three SetCursor calls follow but two changes are expected, because setting crDrag a second
    // time changes nothing.
    int changes = 0;
    Screen->OnCursorChanged = [&] { ++changes; };
    Screen->SetCursor(crDrag);
    Screen->SetCursor(crDrag);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    Screen->SetCursor(crDefault);
    // The default cursor must remove the override altogether; an arrow left as override would hide
    // the cursors of individual widgets.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(changes, 2);
    // The callback captures a local variable by reference, so it has to be dropped before the test
    // returns.
    Screen->OnCursorChanged = nullptr;
}

// An installed program (<prefix>/bin) reads its data from <prefix>/share/marquetel; one built in
// place keeps it beside the executable, and so does a copy without installed data.
TEST(ProgramFolders, InstalledDataIsFoundBesideTheBinFolderOnlyWithoutDataBesideTheProgram)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString root = prefix.path();
    ASSERT_TRUE(QDir().mkpath(root + "/bin"));
    // The program folder is passed with its trailing slash, and a folder that is found comes back
    // with one as well.
    const AnsiString bin = root.toStdString() + "/bin/";
    EXPECT_EQ(InstalledDataFolder(bin), "") << "no installed data yet";

    ASSERT_TRUE(QDir().mkpath(root + "/share/marquetel/help"));
    EXPECT_EQ(InstalledDataFolder(bin), root.toStdString() + "/share/marquetel/");

    // The installed folder still exists at this point, so the changed answer is due to the new
    // folder beside the program alone.
    ASSERT_TRUE(QDir().mkpath(root + "/bin/help"));
    EXPECT_EQ(InstalledDataFolder(bin), "") << "data beside the program wins";
}

TEST(ProgramFolders, SettingsGoWithAnOverriddenProgramFolder)
{
    SetProgramFolderOverride("/tmp/mq-settings-test");
    // The override was given without a trailing slash; SettingsFolder must add it.
    EXPECT_EQ(SettingsFolder(), "/tmp/mq-settings-test/");
    // A plain TEST has no fixture to restore globals, so the override is set again by hand before
    // other tests run.
    SetProgramFolderOverride("");
}

} // namespace
