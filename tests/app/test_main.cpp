// Tests of the main window: start-up, zoom, read-out, keys, change tracking, Save/Cancel/Exit,
// layout sizing, menus, tools and help.
#include "app/Main.h"

#include "app/Splash.h"
#include "objects/shapes/Glines.h"
#include "objects/shapes/Glshapes.h"
#include "objects/text/Gplabel.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/fontform.h"
#include "platform/graphics.h"
#include "platform/helpviewer.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/surfacehost.h"
#include "platform/whatsthis.h"
#include "support/windowfixture.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives a real main window through its button, menu and key handlers and checks the window, its
// label panel and the message boxes it raised. Most tests call Start, act on W, and compare Texts
// or Boxes with the questions expected; entries in Answers decide the replies. Command and file
// work is replaced through TMQMainScreen::Hooks, and entries in its Commands are made before Start
// because the menu items take their enabled state from them. TBoxObject is a bare label object
// that AddObject puts on the panel wherever a test needs something to select, scale or delete.
class TBoxObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
};

// A started main window with recorded message boxes, scripted answers and a fake printer.
class MainScreen : public TMainWindowTest {
protected:
    // Puts an object on the panel without going through PlaceObject, so the bounds stay exactly as
    // given: no minimum size is applied, no name is set and DoLabelChanged is not called here.
    // Tests can therefore add objects and still expect ChangesMade to be false.
    TBoxObject* AddObject(int L, int T, int Wd, int H)
    {
        auto* obj = new TBoxObject(W->Form());
        obj->Loaded();
        obj->SetParent(W->LabelPanel);
        obj->SetBounds(L, T, Wd, H);
        W->LabelPanel->HookObject(obj);
        return obj;
    }
};

using Strings = std::vector<AnsiString>;

} // namespace

TEST_F(MainScreen, StartUpLeavesAnUnchangedDefaultLabel)
{
    Start();
    EXPECT_FALSE(W->Loading);
    EXPECT_FALSE(W->ChangesMade());
    EXPECT_TRUE(W->SaveButton->isHidden());
    EXPECT_TRUE(W->CancelButton->isHidden());
    // The default layout is 2.65 inches wide; at 96 pixels per inch that is 254.4, which the panel
    // holds as 254.
    EXPECT_EQ(W->LabelPanel->Width(), 254);
    EXPECT_EQ(W->LabelPanel->Height(), 96);
    EXPECT_EQ(W->LabelPanel->Shape(), lsRoundRect);
    EXPECT_EQ(W->LastShapeCode, "RR");
    EXPECT_EQ(W->TemplateType->text(), "Avery 5160 Address");
    EXPECT_EQ(W->ZoomCaption->text(), "100%");
    EXPECT_EQ(W->LabelPanel->PanelState(), psPointing);
    // The panel already points, yet the pointer button is not checked either; it becomes checked
    // only once a tool has been used.
    EXPECT_EQ(W->ToolGroup->checkedButton(), nullptr) << "no tool is pressed at start";
    EXPECT_TRUE(W->LabelPanel->DrawOutline());
    EXPECT_FALSE(W->ShowArt->isEnabled()) << "the default stock has no art";
    EXPECT_TRUE(Boxes.empty()) << "a usable default printer gives no message";
    EXPECT_EQ(W->windowTitle(), "Marquetel II");
    EXPECT_EQ(W->LabelPanelHost->size(), QSize(254, 96));
    EXPECT_EQ(W->LabelPanelHost->pos(), QPoint(21, 20));
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(MainScreen, StartUpFreesTheSplashAndReportsAMissingDefaultPrinterOnce)
{
    // The default printer is removed before the window exists, and the window is built by hand
    // instead of through Start, because the splash has to be handed over before the first
    // activation.
    Printer->Default.clear();
    W = std::make_unique<TMQMainScreen>();
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // activation deleted the splash.
    QPointer<TSplashform> splash = new TSplashform;
    W->SetSplash(splash);
    W->FormActivate();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(Texts(),
        Strings { "There is no default printer selected.\r\n"
                  "Unable to perform printer related operations" });
    EXPECT_FALSE(W->Loading);
    W->FormActivate();
    EXPECT_EQ(Boxes.size(), 1u) << "only the first activation starts up";
}

TEST_F(MainScreen, ZoomStepsFrom50To150AndRefusesBeyond)
{
    Start();
    // The last entry repeats 50% because the sixth click is refused and must leave the caption
    // alone; the table for zooming in ends the same way at 150%.
    const char* down[] = { "90%", "80%", "70%", "60%", "50%", "50%" };
    for (const char* caption : down) {
        W->ZoomSpinnerDownClick();
        EXPECT_EQ(W->ZoomCaption->text(), caption);
    }
    // Steps of a tenth gather rounding error in single precision, so five of them from 1.0 end
    // just under one half. The exact value is compared, since 0.5f would not match.
    EXPECT_EQ(W->LabelPanel->Zoom(), static_cast<Single>(0.49999991L));
    for (int i = 0; i < 5; ++i)
        W->ZoomSpinnerUpClick();
    EXPECT_EQ(W->ZoomCaption->text(), "100%");
    const char* up[] = { "110%", "120%", "130%", "140%", "150%", "150%" };
    for (const char* caption : up) {
        W->ZoomSpinnerUpClick();
        EXPECT_EQ(W->ZoomCaption->text(), caption);
    }
    // The same rounding error leaves the upper end slightly above 1.5, so a limit test against
    // exactly 1.5 has to allow for it.
    EXPECT_GT(W->LabelPanel->Zoom(), 1.5f);
    EXPECT_FALSE(W->ChangesMade());
}

TEST_F(MainScreen, ZoomStepClearsTheSelectionWithoutMarkingTheDesignChanged)
{
    Start();
    TBoxObject* obj = AddObject(10, 10, 40, 20);
    W->LabelPanel->SelectionHandle()->Select(obj);
    ASSERT_EQ(W->LabelPanel->SelectionHandle()->SelectedCount(), 1);
    W->ZoomSpinnerUpClick();
    EXPECT_EQ(W->LabelPanel->SelectionHandle()->SelectedCount(), 0);
    // One step up from 100% scales the 40 pixel width by 1.1, which gives 44.
    EXPECT_EQ(obj->Width(), 44);
    EXPECT_FALSE(W->ChangesMade());
    // A step must not leave Loading set, because label changes are ignored while it is on and
    // later edits would never show Save and Cancel.
    EXPECT_FALSE(W->Loading);
}

TEST_F(MainScreen, CoordinateReadOutDividesBy96)
{
    Start();
    // The handler is called directly with panel coordinates: 96 / 96 reads 1.00 and 48 / 96 reads
    // 0.50.
    W->LabelPanelMouseMove(W->LabelPanel, TShiftState(), 96, 48);
    EXPECT_EQ(W->CoordinateLeft->text(), "Left: 1.00");
    EXPECT_EQ(W->CoordinateTop->text(), "Top: 0.50");
    // The zoom is not taken out: at 150 % one label inch reads 1.50.
    for (int i = 0; i < 5; ++i)
        W->ZoomSpinnerUpClick();
    W->LabelPanelMouseMove(W->LabelPanel, TShiftState(), 144, 0);
    EXPECT_EQ(W->CoordinateLeft->text(), "Left: 1.50");

    // With a selection the read-out stays on the handle whatever the mouse does.
    TBoxObject* obj = AddObject(50, 26, 20, 20);
    W->LabelPanel->SelectionHandle()->Select(obj);
    W->LabelPanelMouseMove(W->LabelPanel, TShiftState(), 200, 90);
    TGHandle* h = W->LabelPanel->SelectionHandle();
    EXPECT_EQ(W->CoordinateLeft->text(), "Left: " + QString::number(h->Left() / 96.0, 'f', 2));
    EXPECT_EQ(h->Left(), 48);
    EXPECT_EQ(W->CoordinateTop->text(), "Top: 0.25");
}

TEST_F(MainScreen, ChangesShowSaveAndCancelUnlessLoading)
{
    Start();
    // Raises the panel's event as a real edit does, so the whole path from LabelChangedEvent to
    // the buttons is covered.
    W->LabelPanel->DoLabelChanged();
    EXPECT_TRUE(W->ChangesMade());
    // isHidden reads the button's own state; isVisible would also depend on the window being on
    // screen.
    EXPECT_FALSE(W->SaveButton->isHidden());
    EXPECT_FALSE(W->CancelButton->isHidden());
    EXPECT_EQ(W->SaveButton->text(), "&Save As");
    EXPECT_FALSE(W->mnuSave->Enabled());

    // Assigning the name alone refreshes nothing, so SetChangesMade and SetButtons are called
    // afterwards to bring the button, the menu item and the title up to date. The title shows only
    // the last part of the path.
    W->CurrentFileName = "/tmp/designs/card.mq";
    W->SetChangesMade(true);
    EXPECT_EQ(W->SaveButton->text(), "&Save");
    EXPECT_TRUE(W->mnuSave->Enabled());
    W->SetButtons();
    EXPECT_EQ(W->windowTitle(), "Marquetel - card.mq");

    W->SetChangesMade(false);
    // While Loading is set the same event must not count as an edit; otherwise filling the panel
    // from a file would mark the design changed at once.
    W->Loading = true;
    W->LabelPanel->DoLabelChanged();
    EXPECT_FALSE(W->ChangesMade());
    EXPECT_TRUE(W->SaveButton->isHidden());
    W->Loading = false;

    W->CurrentFileName.clear();
    W->SetButtons();
    EXPECT_EQ(W->windowTitle(), "Marquetel");
    EXPECT_FALSE(W->mnuSave->Enabled());
}

TEST_F(MainScreen, CancelOnAnUntitledDesignRemovesTheObjectsAndKeepsTheLayout)
{
    Start();
    AddObject(10, 10, 40, 20);
    AddObject(60, 10, 40, 20);
    W->SetChangesMade(true);

    // Answers has no entry for this question yet, and the reply then counts as No, so the objects
    // and the pending changes must both survive.
    W->CancelButtonClick();
    EXPECT_EQ(Texts(), Strings { "Cancel all changes?" });
    EXPECT_EQ(Boxes[0].Caption, "CANCEL");
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 2) << "No keeps everything";
    EXPECT_TRUE(W->ChangesMade());

    Answers["Cancel all changes?"] = IDYES;
    W->CancelButtonClick();
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
    EXPECT_FALSE(W->ChangesMade());
    EXPECT_TRUE(W->CancelButton->isHidden());
    // Cancelling an untitled design empties the label but does not go back to another stock: size
    // and template name stay as they were.
    EXPECT_EQ(W->LabelPanel->Width(), 254);
    EXPECT_EQ(W->Layout.TemplateName, "Avery 5160 Address");
}

TEST_F(MainScreen, CancelOnATitledDesignReopensItsFile)
{
    // The hook only records the name it was given, so the test needs no file on disk and shows
    // that a titled design is restored by opening it again.
    AnsiString reopened;
    TMQMainScreen::Hooks().OpenLabelFile
        = [&](TMQMainScreen&, const AnsiString& f) { reopened = f; };
    Start();
    W->CurrentFileName = "/tmp/card.mq";
    W->SetChangesMade(true);
    Answers["Cancel all changes?"] = IDYES;
    W->CancelButtonClick();
    EXPECT_EQ(reopened, "/tmp/card.mq");
    EXPECT_FALSE(W->ChangesMade());
}

TEST_F(MainScreen, ExitAsksToSaveOnlyWithPendingChanges)
{
    Start();
    W->show();
    // The exit question gets the default No, so the window stays and the same window can be used
    // for the next two rounds.
    W->CloseButtonClick();
    EXPECT_EQ(Texts(), Strings { "Exit Marquetel?" });
    EXPECT_EQ(Boxes[0].Caption, "EXIT");
    EXPECT_TRUE(W->isVisible()) << "No keeps the program running";

    Boxes.clear();
    W->SetChangesMade(true);
    // The menu item takes the same route as the button. No to the save question leaves the changes
    // pending, which is why the third round below is asked about them again.
    W->Exit1->Click();
    EXPECT_EQ(Texts(), (Strings { "Save changes?", "Exit Marquetel?" }));
    EXPECT_EQ(Boxes[0].Caption, "Save");

    // Installed only now, after the two refused exits, so the count covers just the close that
    // goes through.
    int saved = 0;
    TMQMainScreen::Hooks().SavePreferences = [&](TMQMainScreen&) { ++saved; };
    Boxes.clear();
    Answers["Exit Marquetel?"] = IDYES;
    W->CloseButtonClick();
    EXPECT_EQ(Texts(), (Strings { "Save changes?", "Exit Marquetel?" }))
        << "a close through Exit is not asked twice";
    EXPECT_FALSE(W->isVisible());
    EXPECT_EQ(saved, 1) << "FormClose saves the preferences";
}

TEST_F(MainScreen, TitleBarCloseOffersToSavePendingChanges)
{
    AnsiString savedTo;
    TMQMainScreen::Hooks().SaveLabelFile = [&](TMQMainScreen&, const AnsiString& f) {
        savedTo = f;
        return true;
    };
    Start();
    W->show();
    W->CurrentFileName = "/tmp/card.mq";
    W->SetChangesMade(true);
    Answers["Save changes?"] = IDYES;
    // Unlike the Exit button, the title bar asks no exit question; only the save question stands
    // between the user and the close.
    W->close();
    EXPECT_EQ(Texts(), Strings { "Save changes?" });
    // The design has a name, so Yes writes straight to that file without Save As. The hook's true
    // result reports success, and the changes are then cleared.
    EXPECT_EQ(savedTo, "/tmp/card.mq");
    EXPECT_FALSE(W->ChangesMade());

    // Without pending changes nothing is asked.
    Boxes.clear();
    W->show();
    W->close();
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(MainScreen, CancelledSaveAsKeepsTheChangesPending)
{
    bool giveName = false;
    int saveAsRuns = 0;
    // Plays the Save As command in two ways: with giveName false it returns without touching
    // anything, as a cancelled dialog does, and with true it acts as a completed save.
    TMQMainScreen::Hooks().Commands["mnuSaveAs"] = [&](TMQMainScreen& w) {
        ++saveAsRuns;
        // As the real command: a written file clears the changes.
        if (giveName) {
            w.CurrentFileName = "/tmp/new.mq";
            w.SetChangesMade(false);
        }
    };
    Start();
    EXPECT_TRUE(W->mnuSaveAs->Enabled()) << "enabled once its work is installed";
    W->SetChangesMade(true);
    Answers["Save changes?"] = IDYES;
    // The design is untitled, so Yes leads to Save As. As that run clears nothing, the changes
    // must still be pending and the Save button still shown.
    W->CheckSaveNeeded();
    EXPECT_EQ(saveAsRuns, 1);
    EXPECT_TRUE(W->ChangesMade());
    EXPECT_FALSE(W->SaveButton->isHidden());

    giveName = true;
    W->CheckSaveNeeded();
    EXPECT_EQ(saveAsRuns, 2);
    EXPECT_FALSE(W->ChangesMade());

    // No changes: nothing is asked and nothing saved.
    Boxes.clear();
    W->CheckSaveNeeded();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(saveAsRuns, 2);
}

// Yes to "Save changes?" and then Cancel in Save As went on to "Exit Marquetel?", whose Yes
// quit and lost the design.
TEST_F(MainScreen, CancelledSaveAsCancelsTheExitAndTheTitleBarClose)
{
    TMQMainScreen::Hooks().Commands["mnuSaveAs"] = [](TMQMainScreen&) {}; // the dialog cancelled
    Start();
    W->show();
    W->SetChangesMade(true);
    Answers["Save changes?"] = IDYES;
    // Yes is scripted for the exit question too, so if that question were asked by mistake the
    // window would close and the visibility check would fail.
    Answers["Exit Marquetel?"] = IDYES;
    W->CloseButtonClick();
    EXPECT_EQ(Texts(), Strings { "Save changes?" });
    EXPECT_TRUE(W->isVisible());
    EXPECT_TRUE(W->ChangesMade());

    Boxes.clear();
    W->close();
    EXPECT_EQ(Texts(), Strings { "Save changes?" });
    EXPECT_TRUE(W->isVisible()) << "the title-bar close is cancelled alike";
    EXPECT_TRUE(W->ChangesMade());

    // No to the save question still exits.
    Boxes.clear();
    // No means the changes are given up on purpose, so here the exit question does follow, and its
    // Yes closes the window.
    Answers["Save changes?"] = IDNO;
    W->CloseButtonClick();
    EXPECT_EQ(Texts(), (Strings { "Save changes?", "Exit Marquetel?" }));
    EXPECT_FALSE(W->isVisible());
}

TEST_F(MainScreen, SetLabelSizeFromInchesResizesAndNotifiesOnlyOnARealChange)
{
    Start();
    int notified = 0;
    // The window's own handler is kept and called from the counting one. Without that call the
    // count would work but ChangesMade would never be set.
    TNotifyEvent inner = W->LabelPanel->LabelChangedEvent;
    W->LabelPanel->LabelChangedEvent = [&](TComponent* s) {
        ++notified;
        inner(s);
    };
    // Shape, height and width equal the current layout, so nothing may be raised: applying an
    // unchanged layout must not turn a clean design into a changed one.
    W->SetLabelSizeFromInches(W->Layout.LabelShape, W->Layout.LabelHeight, W->Layout.LabelWidth);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(W->ChangesMade());
    EXPECT_EQ(W->LabelPanel->Width(), 254);

    // Same size, new shape code: a change.
    W->SetLabelSizeFromInches("EL", W->Layout.LabelHeight, W->Layout.LabelWidth);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(W->LabelPanel->Shape(), lsEllipse);
    EXPECT_TRUE(W->ChangesMade());

    // An unknown code keeps the shape but applies the size.
    W->SetLabelSizeFromInches("XX", 2.0, 3.0);
    // The arguments are height, then width: 2.0 inches give 192 pixels and 3.0 give 288.
    // LastShapeCode takes the unknown code although the panel's shape stays an ellipse.
    EXPECT_EQ(W->LabelPanel->Shape(), lsEllipse);
    EXPECT_EQ(W->LabelPanel->Height(), 192);
    EXPECT_EQ(W->LabelPanel->Width(), 288);
    EXPECT_EQ(W->LastShapeCode, "XX");
    EXPECT_EQ(notified, 2);
}

TEST_F(MainScreen, NewLayoutAt150PercentIsSizedAt100AndZoomedBack)
{
    Start();
    TBoxObject* obj = AddObject(20, 10, 40, 30);
    for (int i = 0; i < 5; ++i)
        W->ZoomSpinnerUpClick();
    // The accumulated zoom is not exactly 1.5, so the value reached is remembered and compared for
    // equality after the resize.
    const Single zoom = W->LabelPanel->Zoom();
    W->SetLabelSizeFromInches("SR", 2.0, 3.0);
    EXPECT_EQ(W->LabelPanel->Zoom(), zoom);
    EXPECT_EQ(W->LabelPanel->Shape(), lsRectangle);
    // At 100% the label is 192 by 288 pixels; zoomed back by 1.5 it becomes 288 by 432. Sizing it
    // directly in zoomed pixels would leave it too small, at 192 by 288.
    EXPECT_EQ(W->LabelPanel->Height(), 288);
    EXPECT_EQ(W->LabelPanel->Width(), 432);
    EXPECT_EQ(obj->Width(), 60) << "objects are scaled with the panel";
}

TEST_F(MainScreen, LayoutCaptionShowsUserDefinedOnlyForTheExactName)
{
    Start();
    const std::pair<const char*, const char*> rows[] = {
        { "USER DEFINED", "User Defined Label Layout" },
        { "User Defined", "User Defined" },
        { "Avery 5163 Shipping", "Avery 5163 Shipping" },
    };
    for (auto [name, caption] : rows) {
        W->Layout.TemplateName = name;
        W->UpdateTemplateCaption();
        EXPECT_EQ(W->TemplateType->text(), caption);
    }
    W->LoadDefaultTemplateValues();
    EXPECT_EQ(W->Layout.LabelWidth, 2.65f);
    EXPECT_EQ(W->Layout.NumberAcross, 3);
}

TEST_F(MainScreen, KeysScrollTheWorkAreaByLinesAndKeypadKeysZoom)
{
    Start();
    W->resize(610, 450);
    W->show();
    // Nine inches are 864 pixels, more than the 450 pixel window can show, so the vertical scroll
    // bar gets a range to move in.
    W->SetLabelSizeFromInches("SR", 9.0, 2.0);
    // The panel's queued placement messages run first, then Qt's events let the scroll area work
    // out its range. Reading the bar earlier could find a maximum of 0.
    Application->ProcessMessages();
    QApplication::processEvents();
    QScrollBar* bar = W->ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    uint16_t key = VK_NEXT;
    W->FormKeyDown(nullptr, key, TShiftState());
    // Page Down moves by one line step, not by a page, and Page Up below moves back by the same
    // amount.
    EXPECT_EQ(bar->value(), bar->singleStep());
    key = VK_END;
    W->FormKeyDown(nullptr, key, TShiftState());
    EXPECT_EQ(bar->value(), bar->maximum());
    key = VK_PRIOR;
    W->FormKeyDown(nullptr, key, TShiftState());
    EXPECT_EQ(bar->value(), bar->maximum() - bar->singleStep());
    key = VK_HOME;
    W->FormKeyDown(nullptr, key, TShiftState());
    EXPECT_EQ(bar->value(), 0);

    // Real key events on the focused work area reach the window first.
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(W->ZoomCaption->text(), "110%");
    // From 110%, two presses give 100% and then 90%.
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(W->ZoomCaption->text(), "90%");
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Minus);
    EXPECT_EQ(W->ZoomCaption->text(), "90%") << "the main keyboard's minus does not zoom";
}

TEST_F(MainScreen, DeleteKeyIsForwardedToThePanel)
{
    Start();
    TBoxObject* a = AddObject(10, 10, 20, 20);
    AddObject(40, 10, 20, 20);
    W->LabelPanel->SelectionHandle()->Select(a);
    uint16_t key = VK_DELETE;
    // The window's handler gets the key first and passes it on; the panel deletes only the
    // selected object, so one of the two remains.
    W->FormKeyDown(nullptr, key, TShiftState());
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 1);
}

// Tools of kinds not built yet looked like enabled ones.
TEST_F(MainScreen, DisabledToolButtonsAreDrawnGrey)
{
    // An entry with an empty Create takes the kind out of the registry. This comes before Start,
    // so the window finds no kind for the star tool and disables its button.
    TGMarquetelPanel::RegisterObjectKind(psSuperShape, {});
    Start();
    // Counts pixels whose strongest and weakest colour channels differ by more than 40. A grey
    // such as 200, 200, 200 differs by 0 and is not counted, while 255, 200, 0 differs by 255.
    auto colourful = [](QToolButton* B) {
        const QImage img = B->grab().toImage();
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                count += std::max({ c.red(), c.green(), c.blue() })
                        - std::min({ c.red(), c.green(), c.blue() })
                    > 40;
            }
        return count;
    };
    ASSERT_FALSE(W->DrawSupershape->isEnabled());
    EXPECT_EQ(colourful(W->DrawSupershape), 0);
    // Enabled directly, with the kind still absent, because only the drawing of the icon is
    // compared here.
    W->DrawSupershape->setEnabled(true);
    EXPECT_GT(colourful(W->DrawSupershape), 20) << "the enabled star is coloured";
}

TEST_F(MainScreen, ToolButtonsSetThePanelStateAndADropReturnsToSelection)
{
    Start();
    // The pointer comes last, so the loop ends in the selection state whatever tools were
    // available before it.
    const std::pair<QToolButton*, TLPanelState> rows[] = {
        { W->DrawLabelButton, psLabel },
        { W->DrawMLTextButton, psMultiLineLabel },
        { W->DrawCounterbutton, psCounterLabel },
        { W->DrawSymbolButton, psSymbolLabel },
        { W->DrawRectanglebutton, psRectangle },
        { W->DrawEllipseButton, psEllipse },
        { W->DrawRoundrectbutton, psRoundRectangle },
        { W->DrawLinebutton, psLine },
        { W->DrawImageButton, psImage },
        { W->DrawSupershape, psSuperShape },
        { W->Pointerbutton, psPointing },
    };
    for (auto [button, state] : rows) {
        // A tool whose object kind the program does not have yet is disabled and does nothing.
        const bool built = state == psPointing || TGMarquetelPanel::ObjectKind(state);
        const TLPanelState before = W->LabelPanel->PanelState();
        EXPECT_EQ(button->isEnabled(), built) << button->objectName().toStdString();
        // A disabled button ignores the click, so the panel must keep the state noted in before.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(W->LabelPanel->PanelState(), built ? state : before)
            << button->objectName().toStdString();
        if (built) {
            EXPECT_EQ(W->ToolGroup->checkedButton(), button);
        }
    }
    EXPECT_TRUE(W->DrawLabelButton->isEnabled());
    QTest::mouseClick(W->DrawLabelButton, Qt::LeftButton);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    // The event is raised by hand in place of a real drag. No object is made; only the window's
    // reaction is tested, which puts the panel and the buttons back to selection.
    W->LabelPanel->DroppedObjectEvent(W->LabelPanel, TRect(1, 1, 2, 2));
    EXPECT_EQ(W->LabelPanel->PanelState(), psPointing);
    EXPECT_TRUE(W->Pointerbutton->isChecked());
    EXPECT_FALSE(W->DrawLabelButton->isChecked());
}

TEST_F(MainScreen, GridAndSnapTogglesReachThePanel)
{
    Start();
    QTest::mouseClick(W->ShowGrid, Qt::LeftButton);
    EXPECT_TRUE(W->LabelPanel->ShowGrid());
    QTest::mouseClick(W->SnapToGrid, Qt::LeftButton);
    EXPECT_TRUE(W->LabelPanel->SnapToGrid());
    QTest::mouseClick(W->ShowGrid, Qt::LeftButton);
    EXPECT_FALSE(W->LabelPanel->ShowGrid());
    EXPECT_TRUE(W->SnapToGrid->isChecked()) << "the toggles are independent";
    // Grid and snapping are aids for working on the label and no part of the design, so toggling
    // them must not offer a save.
    EXPECT_FALSE(W->ChangesMade());
}

TEST_F(MainScreen, MenusHaveTheirCaptionsShortcutsAndNamedItems)
{
    Start();
    const std::pair<const char*, const char*> rows[] = {
        { "FileMenu", "&File" },
        { "New1", "&New" },
        { "mnuNewFromTemplate", "From Template" },
        { "mnuNewUserDefinedLayout", "User Defined Layout" },
        { "Open1", "&Open" },
        { "Delete1", "&Delete" },
        { "N2", "-" },
        { "mnuSave", "Save" },
        { "mnuSaveAs", "Save &As..." },
        { "N4", "-" },
        { "mnuPrint", "&Print or Preview" },
        { "PrinterFineTuning1", "Printer Fine &Tuning" },
        { "N3", "-" },
        { "Exit1", "E&xit" },
        { "Edit1", "&Edit" },
        { "ChangeLabelLayout1", "Change Label Layout" },
        { "mnuChangeFromTemplate", "From Template" },
        { "mnuChangeUserDefinedLayout", "User Defined Layout" },
        { "Help1", "&Help" },
        { "Contents1", "&Contents" },
        { "About1", "&About" },
    };
    for (auto [name, caption] : rows) {
        // Items are looked up by component name, not through the window's fields, so a renamed
        // item fails here even when its caption is right. The caption "-" marks a separator line.
        auto* item = dynamic_cast<TMenuItem*>(W->Form()->FindComponent(name));
        // A fatal check, because the next line dereferences the item.
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->Caption(), caption) << name;
    }
    EXPECT_EQ(W->FileMenu->Items(0), W->New1);
    EXPECT_EQ(W->FileMenu->Items(W->FileMenu->Count() - 1), W->Exit1);
    EXPECT_EQ(W->mnuSave->ShortCut(), ShortCut('S', ssCtrl));
    // The size text ends in a space even when no style follows; style names are appended after it,
    // as in "10 pt , bold".
    EXPECT_EQ(W->mnuDefaultFont->Caption(), "Default Font: Arial, 10 pt ");
    // Work that other units bring is disabled until it is installed.
    for (TMenuItem* item : { W->Open1, W->Delete1, W->mnuSave, W->mnuSaveAs, W->mnuPrint,
             W->PrinterFineTuning1, W->mnuNewFromTemplate, W->mnuChangeUserDefinedLayout })
        EXPECT_FALSE(item->Enabled()) << item->Name();
    EXPECT_FALSE(W->PrintNow->isEnabled());
    EXPECT_TRUE(W->Exit1->Enabled());
    EXPECT_NE(W->menuBar(), nullptr);
}

TEST_F(MainScreen, CtrlSEnterAndEscapeWorkWhileTheMenuIsClosed)
{
    int saves = 0;
    TMQMainScreen::Hooks().Commands["mnuSave"] = [&](TMQMainScreen&) { ++saves; };
    Start();
    W->show();
    W->activateWindow();
    // Qt runs shortcuts only in the active window, so the key presses below would do nothing if
    // sent before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
    QTest::keyClick(W->LabelPanelHost, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0) << "Save is disabled while the design is untitled";

    W->CurrentFileName = "/tmp/card.mq";
    W->SetChangesMade(true);
    // The hook counts but does not clear the changes, so the Save button stays shown and Enter can
    // press it next.
    QTest::keyClick(W->LabelPanelHost, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Return);
    EXPECT_EQ(saves, 2) << "Enter presses the shown default button Save";

    // The cancel question gets the default No, so the changes remain until SetChangesMade(false)
    // hides both buttons.
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Escape);
    EXPECT_EQ(Texts(), Strings { "Cancel all changes?" });
    W->SetChangesMade(false);
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Escape);
    EXPECT_EQ(Texts().size(), 1u) << "a hidden Cancel button ignores Escape";
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Return);
    EXPECT_EQ(saves, 2) << "a hidden Save button ignores Enter";
}

TEST_F(MainScreen, DefaultFontCaptionNamesSizeAndStyles)
{
    Start();
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    font.SetStyle(TFontStyles { fsBold });
    W->LabelPanel->SetFont(&font);
    // The font is set on the panel directly, not through the menu command, so the caption has to
    // be rebuilt by an explicit call.
    W->SetDefaultFontCaption();
    EXPECT_EQ(W->mnuDefaultFont->Caption(), "Default Font: Arial, 10 pt , bold");
    font.SetName("Times New Roman");
    font.SetSize(12);
    font.SetStyle(TFontStyles { fsBold, fsItalic });
    W->LabelPanel->SetFont(&font);
    W->SetDefaultFontCaption();
    EXPECT_EQ(W->mnuDefaultFont->Caption(), "Default Font: Times New Roman, 12 pt , bold, italic");
}

TEST_F(MainScreen, ArtShowsInLightGreyOnlyWhileShowArtIsPressed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramFolderOverride(dir.path().toStdString());
    // Clears the override on every way out, including a failed ASSERT that returns early. Declared
    // after dir, it is destroyed first, so the program folder never points at a deleted directory.
    struct TRestoreFolder {
        ~TRestoreFolder() { SetProgramFolderOverride(""); }
    } restore;
    ASSERT_TRUE(QDir(dir.path()).mkdir("art"));
    // A 16-colour stock picture: white ground, a black and a red mark.
    QImage art(254, 96, QImage::Format_Indexed8);
    // The pixel values are indexes into this table: fill(0) makes the ground white, 1 is black and
    // 2 is red.
    art.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0) });
    art.fill(0);
    art.setPixel(10, 10, 1);
    art.setPixel(20, 10, 2);
    ASSERT_TRUE(art.save(dir.path() + "/art/AV5305.bmp"));
    Start();

    // The resource name is the part before the first "." in upper case.
    W->Layout.ArtName = "av5305.bmp";
    W->SetArtButton();
    EXPECT_TRUE(W->ShowArt->isEnabled());
    W->DoDrawArt();
    EXPECT_EQ(W->LabelPanel->Picture()->Graphic(), nullptr) << "not pressed: no art";

    QTest::mouseClick(W->ShowArt, Qt::LeftButton);
    // The cast gives null both for an empty picture and for a graphic of another type, so one
    // check covers the two cases.
    auto* shown = dynamic_cast<TBitmap*>(W->LabelPanel->Picture()->Graphic());
    ASSERT_NE(shown, nullptr);
    const QImage& grey = shown->Image();
    // Black and red both turn into the same light grey while white stays white. The mask drops the
    // alpha byte, so only the colour is compared.
    EXPECT_EQ(grey.pixel(10, 10) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(grey.pixel(20, 10) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(grey.pixel(15, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(W->ChangesMade()) << "the art is no part of the design";

    QTest::mouseClick(W->ShowArt, Qt::LeftButton);
    EXPECT_EQ(W->LabelPanel->Picture()->Graphic(), nullptr);
    W->Layout.ArtName.clear();
    W->SetArtButton();
    EXPECT_FALSE(W->ShowArt->isEnabled());
}

TEST_F(MainScreen, AboutShowsTheSplashWithOk)
{
    Start();
    // Stays false if no dialog opens at all, so the final check also proves that the handler ran.
    bool sawOk = false;
    Application->SetModalHandler([&](QDialog& d) {
        auto* splash = dynamic_cast<TSplashform*>(&d);
        EXPECT_NE(splash, nullptr);
        if (splash)
            sawOk = !splash->Okbutton->isHidden();
        return mrOk;
    });
    W->About1->Click();
    // The handler holds references to this test's locals and the Application object outlives the
    // test, so it is removed before they go out of scope.
    Application->SetModalHandler(nullptr);
    EXPECT_TRUE(sawOk);
}

TEST_F(MainScreen, HelpOpensTheProgramsHelpWindow)
{
    Start();
    Application->SetHelpFile(MQ_BUILD_DIR "/help");
    W->HelpbuttonClick();
    ASSERT_NE(THelpWindow::Instance(), nullptr);
    // The button opens one particular topic, while the Contents item opens the index in the same
    // help window.
    EXPECT_TRUE(THelpWindow::Instance()->Browser()->source().toString().endsWith("1073.html"));
    W->Contents1->Click();
    EXPECT_TRUE(THelpWindow::Instance()->Browser()->source().toString().endsWith("index.html"));
    // The help window is reached through a global instance and does not belong to W, so it is
    // closed here to keep it out of later tests.
    CloseHelp();
}

TEST_F(MainScreen, WhatsThisTextsAndMenu)
{
    Start();
    EXPECT_EQ(W->ODSHelp1->Text(W->DrawLinebutton),
        "Click here to draw a line object on the label. You can change the line to "
        "horizontal, vertical or angled by right clicking on it and selecting the Style "
        "option from the menu.");
    // The spinner and its percentage share one text, so help is the same wherever in the zoom
    // control the user asks.
    EXPECT_EQ(W->ODSHelp1->Text(W->ZoomSpinner), W->ODSHelp1->Text(W->ZoomCaption));
    EXPECT_TRUE(W->ODSHelp1->Text(W->ZoomSpinner)
                    .endsWith("\r\n\r\nNOTE: WYSIWYG Accuracy is best at 100%"));
    EXPECT_TRUE(W->ODSHelp1->Text(W->MouseHelpButton).isEmpty());
    EXPECT_TRUE(W->ODSHelp1->Text(W->PrintNow).isEmpty());
    EXPECT_EQ(W->ODSHelp1->WhatsthisAction()->text(), "What's this?");

    // The menu is opened for a particular control first; WhatsthisClick takes no argument and
    // shows the text of that control.
    W->ODSHelp1->PopupMenu(W->CloseButton, QPoint(10, 10));
    W->WhatsthisClick();
    EXPECT_TRUE(W->ODSHelp1->LastShownText().startsWith("Click here to exit Marquetel"));
    W->ODSHelp1->Menu()->close();
}

TEST_F(MainScreen, DefaultFontCommandTakesTheDialogsFontOnlyOnOk)
{
    int saved = 0;
    TMQMainScreen::Hooks().SavePreferences = [&](TMQMainScreen&) { ++saved; };
    Start();
    // The handler captures this by reference, so changing it between the two clicks turns the same
    // dialog script from Cancel into OK.
    int answer = mrCancel;
    Application->SetModalHandler([&](QDialog& d) {
        auto* dialog = dynamic_cast<TFontDialogForm*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            QFont f = dialog->currentFont();
            // Checked on both runs: the second dialog starts at 10 points again, which shows that
            // the cancelled change to 14 never reached the panel.
            EXPECT_EQ(f.pointSize(), 10) << "the dialog starts from the panel's font";
            f.setPointSize(14);
            f.setItalic(true);
            dialog->setCurrentFont(f);
        }
        return answer;
    });
    W->mnuDefaultFont->Click();
    EXPECT_EQ(W->LabelPanel->Font()->Size(), 10);
    EXPECT_EQ(W->mnuDefaultFont->Caption(), "Default Font: Arial, 10 pt ");
    answer = mrOk;
    W->mnuDefaultFont->Click();
    Application->SetModalHandler(nullptr);
    EXPECT_EQ(W->LabelPanel->Font()->Size(), 14);
    EXPECT_TRUE(W->LabelPanel->Font()->Style().Contains(fsItalic));
    // The family name is read back from the panel, so the check does not depend on which family
    // the dialog returned.
    EXPECT_EQ(W->mnuDefaultFont->Caption(),
        QStringToAnsi("Default Font: " + AnsiToQString(W->LabelPanel->Font()->Name()))
            + ", 14 pt , italic");
    EXPECT_EQ(saved, 2) << "the preferences are saved after either answer";
}

TEST_F(MainScreen, CommandItemsRunTheirInstalledCommandAndStayDisabledWithoutOne)
{
    int opened = 0;
    // Installed before Start, so the item is enabled from the beginning; the command receives the
    // window it was called from.
    TMQMainScreen::Hooks().Commands["Open1"] = [&](TMQMainScreen& Window) {
        EXPECT_EQ(&Window, W.get());
        ++opened;
    };
    Start();
    EXPECT_TRUE(W->Open1->Enabled());
    for (TMenuItem* item : { W->Delete1, W->mnuSaveAs, W->mnuPrint, W->PrinterFineTuning1,
             W->mnuNewFromTemplate, W->mnuChangeUserDefinedLayout })
        EXPECT_FALSE(item->Enabled()) << item->Name();
    EXPECT_FALSE(W->PrintNow->isEnabled());
    W->Open1->Click();
    // The menu item and the window's method lead to the same command, which makes two runs in all.
    W->Open1Click();
    W->mnuPrintClick(); // no command: nothing happens
    EXPECT_EQ(opened, 2);
}
