// Undo and Redo of the main window, driven by synthetic mouse and key input: every kind of
// action undone and redone byte for byte, ChangesMade against the saved design, zoom and
// selection, nudge runs, the 100-step limit, Open and New, and a restore that fails.
#include "app/Mqundo.h"

#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Mqlayout.h"
#include "app/Splash.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/fontform.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/published.h"
#include "platform/registry.h"
#include "platform/surfacehost.h"
#include "stock/Loadtpl.h"
#include "stock/Undo.h"
#include "support/objectkinds.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the real main window with mouse, key and menu events and compares the encoded design
// before and after Undo and Redo. The fixture replaces the outside world: time is the Tick
// counter, dialogs and popup menus are answered from ChosenFile, PickedStock and MenuPick, and
// message boxes are recorded in Shown. A test calls Start first, sets those answers before the
// input that opens a dialog, and then compares Bytes, the object positions and the state of the
// two menu items. One test swaps in an object class whose reading can be made to throw.
const QString BuildDir = QStringLiteral(MQ_BUILD_DIR);

using Strings = std::vector<AnsiString>;

// A started, active main window with the file and layout commands, a program folder of its own,
// the tick and keyboard sources, scripted dialogs and menus, and recorded message boxes.
class UndoRedo : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on the
    // folder and the template file.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SetProgramFolderOverride(Dir.path().toStdString() + "/");
        ASSERT_TRUE(QFile::copy(BuildDir + "/MQ2TPL.dat", Dir.filePath(TemplateFileName)));
        SetPrinterProvider(std::make_unique<TFakePrinterProvider>());
        // Time moves only when a helper adds to Tick. How long a button is held or how far apart
        // two nudges lie thus does not depend on the speed of the machine.
        SetTickSource([this] { return Tick; });
        SetKeyboardStateSource([] { return TShiftState(); });
        Application->SetMessageBoxHandler([this](const AnsiString& t, const AnsiString&, int) {
            Shown.push_back(t);
            return IDNO;
        });
        Application->SetModalHandler([this](QDialog& d) { return AnswerDialog(d); });
        TPopupMenu::SetPopupHandler([this](TPopupMenu& Menu, TPoint) {
            TMenuItem* item = MenuPick.empty() ? nullptr : FindItemByCaption(Menu, MenuPick);
            // Cleared whether or not the item was found: one pick serves one menu, and an empty
            // MenuPick tells RightClickPick that a menu did open.
            MenuPick.clear();
            return item;
        });
        // The hooks are static and outlive a window, so they are emptied before the two install
        // calls fill them for this test.
        TMQMainScreen::Hooks() = TMainScreenHooks();
        InstallFileCommands();
        InstallLayoutCommands();
    }
    void TearDown() override
    {
        // The window goes first, while the handlers and sources it may still call are in place.
        // Those capture this fixture, so they are removed before it is destroyed.
        W.reset();
        TMQMainScreen::Hooks() = TMainScreenHooks();
        TPopupMenu::SetPopupHandler(nullptr);
        Application->SetModalHandler(nullptr);
        Application->SetMessageBoxHandler(nullptr);
        SetKeyboardStateSource(nullptr);
        SetTickSource(nullptr);
        SetPrinterProvider(nullptr);
        SetProgramFolderOverride("");
        Screen->SetCursor(crDefault);
    }
    // Kept apart from SetUp so that a test can prepare things before the window exists, as the
    // failed-restore test does with its own object class.
    void Start()
    {
        W = std::make_unique<TMQMainScreen>();
        W->FormActivate();
        W->show();
        W->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W->windowHandle()));
    }

    // Stands in for the modal loop: it sets the dialog up and returns the result the caller would
    // get from a user. A dialog it has no answer for is cancelled.
    int AnswerDialog(QDialog& D)
    {
        if (auto* files = qobject_cast<QFileDialog*>(&D)) {
            // An empty ChosenFile means the user cancels. The name is not cleared after use, so
            // one setting can serve a Save As and the Open that follows it.
            if (ChosenFile.empty())
                return mrCancel;
            files->selectFile(AnsiToQString(ChosenFile));
            return mrOk;
        }
        if (auto* font = dynamic_cast<TFontDialogForm*>(&D)) {
            font->setCurrentFont(QFont(QStringLiteral("Times New Roman"), 14));
            return mrOk;
        }
        if (D.objectName() == "SelectTemplate" && !PickedStock.empty()) {
            D.findChild<QAbstractButton*>("rProductType6")->click();
            D.findChild<QLineEdit*>("TypeAhead")->setText(AnsiToQString(PickedStock));
            D.findChild<QPushButton*>("OKButton")->click();
            // The result comes from the dialog itself, so a stock number it did not accept does
            // not pass for OK.
            return ModalResultOf(D);
        }
        return mrCancel; // the text dialog of a new label keeps "<text>"
    }

    SurfaceHost* Host() const { return W->LabelPanelHost; }
    // Lets both Qt's queue and the application's own run, so that what an input set going is
    // finished before the test looks at the design.
    static void Settle()
    {
        QApplication::processEvents();
        Application->ProcessMessages();
    }
    // A left-button drag on the panel, held long enough to move what it grabs.
    void Drag(QPoint From, QPoint To)
    {
        QTest::mousePress(Host(), Qt::LeftButton, Qt::NoModifier, From);
        // Time has to pass between the press and the first move, otherwise the drag would not
        // count as held.
        Tick += 100;
        // The pointer travels by way of the midpoint: a drag from (40, 30) to (70, 40) passes (55,
        // 35) before it arrives.
        QTest::mouseMove(Host(), (From + To) / 2);
        QTest::mouseMove(Host(), To);
        Tick += 100;
        QTest::mouseRelease(Host(), Qt::LeftButton, Qt::NoModifier, To);
        Tick += 100;
        Settle();
    }
    // Held for 20 ticks without a move, far shorter than a Drag. The 300 ticks afterwards keep the
    // next click apart from this one.
    void Click(QPoint At)
    {
        QTest::mousePress(Host(), Qt::LeftButton, Qt::NoModifier, At);
        Tick += 20;
        QTest::mouseRelease(Host(), Qt::LeftButton, Qt::NoModifier, At);
        Tick += 300;
        Settle();
    }
    // A right click that picks Caption from the menu it opens.
    void RightClickPick(QPoint At, const AnsiString& Caption)
    {
        // Must be set before the press, because the popup handler reads it while the events of the
        // click are handled.
        MenuPick = Caption;
        QTest::mousePress(Host(), Qt::RightButton, Qt::NoModifier, At);
        Tick += 20;
        QTest::mouseRelease(Host(), Qt::RightButton, Qt::NoModifier, At);
        Tick += 300;
        Settle();
        EXPECT_TRUE(MenuPick.empty()) << "no menu opened for " << Caption;
    }
    // Each key takes 100 ticks, so keys sent straight after one another fall within the half
    // second that joins nudges into one step.
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::keyClick(Host(), K, Mods);
        Tick += 100;
        Settle();
    }
    // Picks the tool by its button first; the drag then spans the new object, so (20, 20) to (60,
    // 40) gives one 40 wide and 20 high.
    void Draw(QToolButton* Tool, QPoint From, QPoint To)
    {
        QTest::mouseClick(Tool, Qt::LeftButton);
        Drag(From, To);
    }
    // Clicks through the menu bar: the menu, then each item of Path, as a user does.
    void Choose(std::initializer_list<QString> Path)
    {
        // Compares only what stands before the tab, since a menu text may carry its shortcut after
        // one. The ampersands count, so a caller writes "&Edit".
        auto find = [](QWidget* Menu, const QString& Text) -> QAction* {
            for (QAction* a : Menu->actions())
                if (a->text().section(QLatin1Char('\t'), 0, 0) == Text)
                    return a;
            return nullptr;
        };
        QMenuBar* bar = W->menuBar();
        auto it = Path.begin();
        QAction* top = find(bar, *it);
        ASSERT_NE(top, nullptr) << it->toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        for (++it; it != Path.end(); ++it) {
            // The popup that is active now is the one the click before opened, so each round goes
            // one level deeper into Path.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << it->toStdString();
            QAction* item = find(menu, *it);
            ASSERT_NE(item, nullptr) << it->toStdString();
            ASSERT_TRUE(item->isEnabled()) << it->toStdString();
            QTest::mouseClick(
                menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
            // A submenu opens after a short delay.
            for (int i = 0; item->menu() && i < 100 && !item->menu()->isVisible(); ++i)
                QTest::qWait(10);
        }
        Tick += 300;
        Settle();
        // The offscreen platform leaves the closed menu active; a desktop gives the window back.
        W->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W->windowHandle()));
    }

    // The measure of every comparison here: the live objects together with the window's current
    // layout, encoded as a design file would be.
    TDesignBytes Bytes() const { return EncodeDesign(*W->LabelPanel, W->Layout.ToLayout()); }
    TDesignBytes FileBytes(const AnsiString& Path) const
    {
        QFile f(AnsiToQString(Path));
        // EXPECT and not ASSERT, because the function returns a value. A file that does not open
        // is reported and gives no bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        return TDesignBytes(b.begin(), b.end());
    }
    // Null when no component has the name or when it is no graphic object, so a test can also ask
    // whether an object is gone.
    TGGraphicControl* Object(const char* Name) const
    {
        return dynamic_cast<TGGraphicControl*>(W->Form()->FindComponent(Name));
    }
    bool Selected(const char* Name) const
    {
        TGGraphicControl* obj = Object(Name);
        return obj && W->LabelPanel->SelectionHandle()->IsSelected(obj);
    }
    AnsiString PathOf(const char* Name) const { return Dir.filePath(Name).toStdString(); }

    QTemporaryDir Dir;
    std::unique_ptr<TMQMainScreen> W;
    // Milliseconds as the window sees them; the pauses of 600 in the tests are meant to pass the
    // half second.
    uint32_t Tick = 500000;
    Strings Shown;
    AnsiString MenuPick;
    AnsiString ChosenFile;
    // The stock number typed into the template dialog; when it is empty the dialog is cancelled.
    AnsiString PickedStock;
};

// A registered label object whose reading can be made to fail.
class TFragileObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
    // Static, so that it holds for whichever object of the class is being read, also one a restore
    // makes and the test has no pointer to.
    static inline bool FailReads = false;
    int Mark = 0;

    static const TPropertyTable& Properties()
    {
        using T = TFragileObject;
        static const TPropertyTable table
            = TPropertyBuilder<T, TControl>(ControlProperties())
                  .Integer(
                      "Mark", [](const T& o) { return o.Mark; },
                      [](T& o, int v) {
                          // Only the setter throws. Writing uses the getter, so the design can
                          // still be encoded while every read of Mark fails.
                          if (FailReads)
                              throw EReadError("Invalid property value");
                          o.Mark = v;
                      },
                      0)
                  .Table();
        return table;
    }
};

} // namespace

TEST_F(UndoRedo, UndoAndRedoHeadTheEditMenuAndAreEnabledOnlyWithAStep)
{
    Start();
    // Fatal, because the lines below index the first three items.
    ASSERT_GE(W->Edit1->Count(), 3);
    EXPECT_EQ(W->Edit1->Items(0), W->mnuUndo);
    EXPECT_EQ(W->Edit1->Items(1), W->mnuRedo);
    EXPECT_TRUE(W->Edit1->Items(2)->IsLine());
    EXPECT_EQ(W->mnuUndo->Caption(), "&Undo");
    EXPECT_EQ(W->mnuRedo->Caption(), "&Redo");
    EXPECT_EQ(W->mnuUndo->ShortCut(), ShortCut('Z', ssCtrl));
    EXPECT_EQ(W->mnuRedo->ShortCut(), ShortCut('Y', ssCtrl));
    EXPECT_FALSE(W->mnuUndo->Enabled());
    EXPECT_FALSE(W->mnuRedo->Enabled());

    // Taken before the first action, so that the undone design can be compared with the untouched
    // one byte for byte.
    const TDesignBytes empty = Bytes();
    Draw(W->DrawRectanglebutton, QPoint(20, 20), QPoint(80, 50));
    ASSERT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_TRUE(W->mnuUndo->Enabled());
    EXPECT_FALSE(W->mnuRedo->Enabled());

    // Through the menu bar.
    Choose({ "&Edit", "&Undo" });
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
    EXPECT_EQ(Bytes(), empty);
    EXPECT_FALSE(W->mnuUndo->Enabled());
    EXPECT_TRUE(W->mnuRedo->Enabled());
    EXPECT_FALSE(W->ChangesMade()) << "back at the start-up design";
    Choose({ "&Edit", "&Redo" });
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_TRUE(W->ChangesMade());
    // After a menu item with a shortcut the offscreen platform passes the next key shortcut by;
    // a click on the design hands the keys back (a desktop needs none).
    Click(QPoint(200, 80));

    // A new action takes the place of what could be redone.
    Key(Qt::Key_Z, Qt::ControlModifier);
    // The rectangle was just undone and could be redone; drawing the ellipse drops that step. The
    // count of one further down is the ellipse alone.
    Draw(W->DrawEllipseButton, QPoint(100, 20), QPoint(140, 50));
    EXPECT_FALSE(W->mnuRedo->Enabled());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 1) << "nothing to redo";

    // Actions that end where they began leave no step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(W->mnuUndo->Enabled());
    Draw(W->DrawRectanglebutton, QPoint(20, 20), QPoint(80, 50));
    Click(QPoint(40, 30));
    ASSERT_TRUE(Selected("Special1"));
    EXPECT_EQ(W->Undo().History.UndoCount(), 1u) << "the click changed nothing";
    // A nudge made and taken back leaves a redo step, the thing a wrongly recorded empty action
    // would wipe out.
    Key(Qt::Key_Down);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(W->mnuRedo->Enabled());
    // Align Left on one object reports a change and moves nothing.
    RightClickPick(QPoint(200, 80), "Align Left");
    // The rectangle spans (20, 20) to (80, 50), so this point lies beside it.
    Click(QPoint(200, 80));
    EXPECT_TRUE(W->mnuRedo->Enabled()) << "the empty action kept the redo step";
    EXPECT_EQ(W->Undo().History.UndoCount(), 1u);
}

TEST_F(UndoRedo, EveryKindOfActionUndoesAndRedoesToTheSameBytes)
{
    Start();
    struct TAction {
        const char* Name;
        std::function<void()> Run;
    };
    // The order matters, since each action works on the design the one before left. The rectangle
    // drawn at (20, 20) moves by (30, 10) to (50, 30), and later clicks at (60, 40) rely on
    // finding it there.
    const TAction actions[] = {
        { "place a rectangle",
            [&] { Draw(W->DrawRectanglebutton, QPoint(20, 20), QPoint(80, 50)); } },
        { "move it by a drag", [&] { Drag(QPoint(40, 30), QPoint(70, 40)); } },
        // Now at (50, 30), 60 x 30: its bottom-right grab square.
        { "resize it by its corner", [&] { Drag(QPoint(109, 59), QPoint(129, 69)); } },
        { "a run of nudges",
            [&] {
                // Five keys 100 ticks apart form one run, so they count as one action and one undo
                // must take all five back.
                for (int i = 0; i < 5; ++i)
                    Key(Qt::Key_Right);
            } },
        { "a line thickness from its menu", [&] { RightClickPick(QPoint(60, 40), "3 Point"); } },
        { "clone it from its menu", [&] { RightClickPick(QPoint(60, 40), "Clone"); } },
        { "place a text", [&] { Draw(W->DrawLabelButton, QPoint(10, 70), QPoint(60, 85)); } },
        { "align tops from the panel menu",
            [&] {
                // Selecting is no step of its own: the single undo in the loop has to lead back to
                // the bytes before both picks, which the alignment alone changed.
                RightClickPick(QPoint(240, 90), "Select All");
                RightClickPick(QPoint(240, 90), "Align Tops");
            } },
        { "a font from the panel menu's dialog", [&] { RightClickPick(QPoint(240, 90), "Font"); } },
        { "change the layout from the Edit menu",
            [&] {
                PickedStock = "5167";
                Choose({ "&Edit", "Change Label Layout", "From Template" });
            } },
        { "cut with Ctrl+X",
            [&] {
                RightClickPick(QPoint(160, 45), "Select All");
                Key(Qt::Key_X, Qt::ControlModifier);
            } },
        { "paste with Ctrl+V", [&] { Key(Qt::Key_V, Qt::ControlModifier); } },
        { "delete with the Delete key",
            [&] {
                RightClickPick(QPoint(160, 45), "Select All");
                Key(Qt::Key_Delete);
            } },
    };
    const TDesignBytes start = Bytes();
    bool shiftZ = false;
    for (const TAction& a : actions) {
        SCOPED_TRACE(a.Name);
        const TDesignBytes before = Bytes();
        a.Run();
        const TDesignBytes after = Bytes();
        // Fatal, because an action that missed its target would make the undo and redo checks
        // below compare equal designs and prove nothing.
        ASSERT_NE(after, before) << "the action changed the design";
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Bytes(), before) << "one undo takes the whole action back";
        // Redo answers to both of its keys.
        shiftZ ? Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)
               : Key(Qt::Key_Y, Qt::ControlModifier);
        // The key changes with every action, so both shortcuts are tried and a failure of either
        // shows up under some action's name.
        shiftZ = !shiftZ;
        EXPECT_EQ(Bytes(), after);
        EXPECT_TRUE(W->ChangesMade());
        EXPECT_FALSE(W->mnuRedo->Enabled());
    }
    EXPECT_EQ(W->TemplateType->text(), "Avery 5167 Return Address");

    // Back through every step to the start-up design.
    size_t undos = 0;
    // The limit ends the loop should Undo stay enabled without using up its steps.
    while (W->mnuUndo->Enabled() && undos < 100) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        ++undos;
    }
    // Thirteen actions, thirteen steps: no action left two steps, and none was lost on the way.
    EXPECT_EQ(undos, std::size(actions));
    EXPECT_EQ(Bytes(), start);
    EXPECT_EQ(W->TemplateType->text(), "Avery 5160 Address");
    EXPECT_EQ(W->LabelPanel->Width(), 254) << "the panel follows the layout back";
    EXPECT_FALSE(W->ChangesMade());
}

TEST_F(UndoRedo, UndoToTheSavedDesignClearsChangesMadeAndKeepsZoomAndSelection)
{
    Start();
    Draw(W->DrawRectanglebutton, QPoint(20, 20), QPoint(60, 40));
    Draw(W->DrawRectanglebutton, QPoint(100, 20), QPoint(140, 40));
    ChosenFile = PathOf("two.mq");
    QTest::mouseClick(W->SaveButton, Qt::LeftButton); // Save As for an untitled design
    Settle();
    ASSERT_EQ(W->CurrentFileName, ChosenFile);
    ASSERT_FALSE(W->ChangesMade());
    // Read from the disk and not from the window, so the later comparisons are against what was
    // really saved.
    const TDesignBytes saved = FileBytes(ChosenFile);

    QTest::keyClick(Host(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(W->ZoomCaption->text(), "110%");
    EXPECT_FALSE(W->mnuRedo->Enabled());
    EXPECT_EQ(Bytes(), saved) << "the history's bytes at 110 % are those of the file";
    RightClickPick(QPoint(240, 90), "Select All");
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_TRUE(W->ChangesMade());
    // The rectangle at 20 is shown at 22 at 110 %, and each of the two nudges moves it by one
    // screen pixel.
    ASSERT_EQ(Object("Special1")->Top(), 24);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(W->ChangesMade()) << "the design is the saved one again";
    EXPECT_TRUE(W->SaveButton->isHidden());
    EXPECT_EQ(Bytes(), saved);
    EXPECT_EQ(W->ZoomCaption->text(), "110%");
    EXPECT_EQ(W->LabelPanel->Zoom(), 1.1f);
    // The design holds 20, 20, 40, 20; each value times 1.1 gives what the restored object must
    // show at the zoom that was kept.
    EXPECT_EQ(Object("Special1")->BoundsRect(), Bounds(22, 22, 44, 22)) << "shown at 110 %";
    EXPECT_TRUE(Selected("Special1"));
    EXPECT_TRUE(Selected("Special2"));

    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(W->ChangesMade());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(W->ChangesMade());
    // Past the save: the design before it differs from the file.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(W->ChangesMade());
    EXPECT_EQ(Object("Special2"), nullptr);
    EXPECT_TRUE(Selected("Special1")) << "the object that still exists stays selected";
    // Undo went back to before the second rectangle was drawn, so of the two that were selected
    // only the first can remain.
    EXPECT_EQ(W->LabelPanel->SelectionHandle()->SelectedCount(), 1);
}

TEST_F(UndoRedo, NudgesWithinHalfASecondAreOneStepAndAHundredStepsAreKept)
{
    Start();
    Draw(W->DrawRectanglebutton, QPoint(20, 20), QPoint(60, 40));
    Click(QPoint(30, 30));
    const TDesignBytes placed = Bytes();
    // Three quick nudges, a pause, two more.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    const TDesignBytes firstRun = Bytes();
    // Together with the 100 ticks after the last key this makes 700, more than the half second
    // that joins nudges, so the next key starts a new step.
    Tick += 600;
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Object("Special1")->Left(), 25);
    Key(Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes back the pair after the pause and the next one the run of three, which
    // ends at the placed rectangle.
    EXPECT_EQ(Bytes(), firstRun);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), placed);

    // 101 separate nudges (Shift + arrow resizes, which is a nudge too).
    for (int i = 0; i < 101; ++i) {
        Tick += 600;
        // Even rounds move and odd rounds widen. Of the 101 rounds 51 are even, so Left goes from
        // 20 to 71 while the width grows by 50.
        Key(Qt::Key_Right, i % 2 ? Qt::ShiftModifier : Qt::NoModifier);
    }
    EXPECT_EQ(Object("Special1")->Left(), 20 + 51);
    EXPECT_EQ(W->Undo().History.UndoCount(), TUndoHistory::MaxSteps);
    int undos = 0;
    // The bound is twice the step limit, so a history that kept too many steps would show in the
    // count and not be cut off by the loop.
    while (W->mnuUndo->Enabled() && undos < 200) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        ++undos;
    }
    EXPECT_EQ(undos, 100);
    // The oldest steps (the placement and the first nudge's start) are gone: the design is as
    // the first of the 101 nudges left it.
    EXPECT_EQ(Object("Special1")->Left(), 21);
    // The first widening came in the second round, which has been undone, so the width is still
    // the one drawn.
    EXPECT_EQ(Object("Special1")->Width(), 40);
    // One undo more than there are steps must change neither the design nor the redo steps.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Object("Special1")->Left(), 21);
    EXPECT_EQ(W->Undo().History.RedoCount(), 100u);
}

TEST_F(UndoRedo, OpenAndNewLeaveNothingToUndoOrRedo)
{
    Start();
    Draw(W->DrawRectanglebutton, QPoint(20, 20), QPoint(60, 40));
    ChosenFile = PathOf("one.mq");
    Choose({ "&File", "Save &As..." });
    ASSERT_FALSE(W->ChangesMade());
    Draw(W->DrawEllipseButton, QPoint(100, 20), QPoint(140, 40));
    // Undoing the ellipse leaves a step on either side, so the checks after Open show that both
    // lists were emptied.
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(W->mnuUndo->Enabled());
    ASSERT_TRUE(W->mnuRedo->Enabled());

    Choose({ "&File", "&Open" });
    ASSERT_EQ(W->CurrentFileName, ChosenFile);
    EXPECT_FALSE(W->mnuUndo->Enabled());
    EXPECT_FALSE(W->mnuRedo->Enabled());
    const TDesignBytes opened = Bytes();
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), opened);
    EXPECT_FALSE(W->ChangesMade());

    // After Open, the opened design is the measure of ChangesMade.
    Click(QPoint(30, 30));
    // The click before it selects the rectangle that was read back; without a selection the arrow
    // key would move nothing.
    Key(Qt::Key_Down);
    EXPECT_TRUE(W->ChangesMade());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(W->ChangesMade());

    Draw(W->DrawEllipseButton, QPoint(100, 20), QPoint(140, 40));
    PickedStock = "5160";
    Choose({ "&File", "&New", "From Template" });
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
    EXPECT_FALSE(W->mnuUndo->Enabled());
    EXPECT_FALSE(W->mnuRedo->Enabled());
    // A New the user cancels keeps the steps.
    Draw(W->DrawEllipseButton, QPoint(100, 20), QPoint(140, 40));
    // With no stock number the template dialog is cancelled, and the ellipse with its step must
    // survive.
    PickedStock.clear();
    Choose({ "&File", "&New", "From Template" });
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_TRUE(W->mnuUndo->Enabled());
}

TEST_F(UndoRedo, AFailedRestoreLeavesTheDesignAsItWasAndSaysSo)
{
    // A local object, so the class is unregistered again however the test body ends. It is
    // declared before the kinds guard and therefore outlives it.
    struct TRegistered {
        TRegistered()
        {
            TClassRegistry::Instance().RegisterClass<TFragileObject>(
                "TFragileObject", TFragileObject::Properties());
        }
        ~TRegistered() { TClassRegistry::Instance().UnRegisterClass("TFragileObject"); }
    } registered;
    TObjectKindsGuard kinds;
    // Takes the place of the image kind, so the ordinary image button now creates the fragile
    // object and no private way into the panel is needed.
    TGMarquetelPanel::RegisterObjectKind(psImage,
        { [](TGMarquetelPanel&, TComponent* Owner) {
             auto* obj = new TFragileObject(Owner);
             // Any value that can be recognised again will do; the last check finds it in the
             // object the successful undo rebuilt.
             obj->Mark = 7;
             obj->Loaded();
             return obj;
         },
            nullptr });
    Start();
    Draw(W->DrawImageButton, QPoint(20, 20), QPoint(60, 40));
    Drag(QPoint(30, 30), QPoint(50, 50));
    const TDesignBytes moved = Bytes();
    ASSERT_TRUE(W->ChangesMade());

    TFragileObject::FailReads = true;
    Key(Qt::Key_Z, Qt::ControlModifier);
    // Switched back at once, so only that one undo fails and the later one can read the same step.
    TFragileObject::FailReads = false;
    EXPECT_EQ(
        Shown, Strings { "Unable to undo: Invalid property value. The design is unchanged." });
    EXPECT_EQ(Bytes(), moved);
    EXPECT_NE(Object("Special1"), nullptr) << "the object was never rebuilt";
    EXPECT_TRUE(W->ChangesMade());
    EXPECT_TRUE(W->mnuUndo->Enabled()) << "the step is kept";
    // The failed undo did not move through the history: the step stays on the undo side and
    // nothing appears on the redo side.
    EXPECT_FALSE(W->mnuRedo->Enabled());

    Key(Qt::Key_Z, Qt::ControlModifier);
    // The same step, tried again with reading in order, brings the object back from 40 to the 20
    // it was drawn at.
    EXPECT_EQ(Object("Special1")->Left(), 20);
    EXPECT_EQ(dynamic_cast<TFragileObject*>(Object("Special1"))->Mark, 7);
    // The window and its fragile objects must go while the class is still registered; TearDown
    // runs only after the locals of this test are gone.
    W.reset();
}
