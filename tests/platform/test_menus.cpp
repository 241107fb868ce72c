// Menu model: finding and clicking items by caption, popups through the seam, the Qt adapter.
#include "platform/application.h"
#include "platform/menus.h"
#include "support/globals.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a small popup menu tree for each test and checks how it is searched, clicked, edited,
// popped up and turned into Qt menus. Clicks write captions to one shared log, so a test sees
// which handlers ran and in what order. The fixture's form owns the menu and its items, so the
// form's component count shows whether items were freed. In the popup test a handler takes the
// place of the shown menu and returns the picked item, whose click then waits for ProcessMessages.
TMenuItem* AddItem(TComponent* Owner, TMenuItem* Parent, const AnsiString& Caption,
    std::vector<AnsiString>* Log = nullptr)
{
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    // The handler copies the caption, because the argument may be a temporary, but holds only a
    // pointer to the log, which must outlive the clicks.
    if (Log)
        item->OnClick = [Log, Caption](TComponent*) { Log->push_back(Caption); };
    Parent->Add(item);
    return item;
}

// Members are destroyed in reverse order, so Globals, declared first, restores the globals after
// Form is gone.
class Menus : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TPlatformGlobalsGuard Globals;
    void SetUp() override
    {
        // The root positions are 0 Bring To Front, 1 the line, 2 Paste and 3 Align; later index
        // checks rely on them.
        Menu = new TPopupMenu(&Form);
        TMenuItem* root = Menu->Items();
        AddItem(&Form, root, "Bring To Front", &Log);
        AddItem(&Form, root, "-");
        Paste = AddItem(&Form, root, "&Paste", &Log);
        TMenuItem* align = AddItem(&Form, root, "Align");
        AddItem(&Form, align, "Align &Left", &Log);
        AddItem(&Form, align, "Align && Size", &Log);
    }
    // The popup test's handler captures that test's locals by reference, so it must not stay
    // installed.
    void TearDown() override { TPopupMenu::SetPopupHandler(nullptr); }

    TComponent Form { nullptr };
    TPopupMenu* Menu = nullptr;
    TMenuItem* Paste = nullptr;
    std::vector<AnsiString> Log;
};

TEST_F(Menus, ItemsAreFoundAndClickedByCaption)
{
    EXPECT_EQ(FindItemByCaption(*Menu, "Paste"), Paste);
    EXPECT_EQ(FindItemByCaption(*Menu, "&Paste"), Paste);
    ASSERT_NE(FindItemByCaption(*Menu, "Align Left"), nullptr) << "submenus are searched";
    // A doubled ampersand is a literal one: the search matches "Align & Size" while the stored
    // caption keeps both.
    TMenuItem* amp = FindItemByCaption(*Menu, "Align & Size");
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->Caption(), "Align && Size");
    EXPECT_EQ(FindItemByCaption(*Menu, "paste"), nullptr) << "captions match exactly";
    EXPECT_EQ(StripHotkey("E&xit"), "Exit");

    FindItemByCaption(*Menu, "Align Left")->Click();
    Paste->SetEnabled(false);
    Paste->Click();
    EXPECT_EQ(Log, (std::vector<AnsiString> { "Align &Left" })) << "a disabled item does not run";
    EXPECT_TRUE(Menu->Items()->Items(1)->IsLine());
}

TEST_F(Menus, PopupRaisesOnPopupAndRunsThePickedItemFromTheQueue)
{
    std::vector<TPoint> shownAt;
    bool popupRan = false;
    Menu->OnPopup = [&](TComponent* Sender) {
        popupRan = Sender == Menu;
        Paste->SetEnabled(false);
    };
    TMenuItem* pick = nullptr;
    // pick is captured by reference, so each Popup call returns the value assigned just before it.
    TPopupMenu::SetPopupHandler([&](TPopupMenu& M, TPoint P) {
        EXPECT_TRUE(popupRan) << "OnPopup runs before the menu shows";
        EXPECT_EQ(&M, Menu);
        shownAt.push_back(P);
        return pick;
    });

    pick = FindItemByCaption(*Menu, "Bring To Front");
    Menu->Popup(120, 340);
    EXPECT_TRUE(Log.empty()) << "the click runs after the caller returns";
    Application->ProcessMessages();
    EXPECT_EQ(Log, (std::vector<AnsiString> { "Bring To Front" }));
    EXPECT_EQ(Menu->PopupPoint(), TPoint(120, 340));

    pick = Paste; // disabled by OnPopup
    Menu->Popup(1, 2);
    pick = FindItemByCaption(*Menu, "Align Left");
    Menu->Popup(3, 4);
    // Two clicks are now queued, one for a disabled item and one for a freed item; neither may add
    // to the log.
    delete pick; // freed before its click could run
    Application->ProcessMessages();
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_EQ(shownAt.size(), 3u);
}

TEST_F(Menus, RadioItemsOfAGroupExcludeEachOtherAndDeleteFreesItems)
{
    TMenuItem* root = Menu->Items();
    TMenuItem* r1 = AddItem(&Form, root, "Horizontal");
    TMenuItem* r2 = AddItem(&Form, root, "Vertical");
    TMenuItem* other = AddItem(&Form, root, "Other group");
    for (TMenuItem* r : { r1, r2, other })
        r->SetRadioItem(true);
    // r1 and r2 stay in the default group, so checking r2 clears r1 and leaves this item checked.
    other->SetGroupIndex(2);
    r1->SetChecked(true);
    other->SetChecked(true);
    r2->SetChecked(true);
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());
    EXPECT_TRUE(other->Checked());

    int components = Form.ComponentCount();
    root->Delete(root->IndexOf(r1));
    EXPECT_EQ(Form.ComponentCount(), components - 1);
    // r1 held position 4 and r2 position 5; the deletion moves r2 up.
    EXPECT_EQ(root->IndexOf(r2), 4);
    root->Insert(0, r2);
    EXPECT_EQ(root->IndexOf(r2), 0);
    EXPECT_EQ(r2->MenuIndex(), 0);
    // The items under Align belong to the form too, so the count below reaches 1 only if Clear
    // frees submenus.
    root->Clear();
    EXPECT_EQ(root->Count(), 0);
    EXPECT_EQ(Form.ComponentCount(), 1) << "only the popup menu is left";
    EXPECT_EQ(ShortCut('C', ssCtrl), TShortCut(0x4043));
}

TEST_F(Menus, AdapterBuildsQtMenusThatFollowTheModel)
{
    QMenu qmenu;
    FindItemByCaption(*Menu, "Bring To Front")->SetShortCut(ShortCut(VK_DELETE, ssShift));
    Paste->SetEnabled(false);
    Paste->SetChecked(true);
    FillQMenu(&qmenu, Menu->Items());
    QList<QAction*> actions = qmenu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Bring To Front");
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[2]->isChecked());
    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_EQ(actions[3]->menu()->actions().size(), 2);
    // Triggering the Qt action runs the model item's OnClick at once, without the message queue.
    actions[3]->menu()->actions()[0]->trigger();
    EXPECT_EQ(Log, (std::vector<AnsiString> { "Align &Left" }));

    TMainMenu main(&Form);
    TMenuItem* file = AddItem(&Form, main.Items(), "&File");
    AddItem(&Form, file, "&New", &Log);
    QWidget window;
    QMenuBar* bar = BuildMenuBar(main, &window);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    AddItem(&Form, file, "E&xit", &Log);
    QMenu* fileMenu = bar->actions()[0]->menu();
    // Emitting the signal refreshes the menu without opening it on screen.
    emit fileMenu->aboutToShow();
    EXPECT_EQ(fileMenu->actions().size(), 2) << "an item added later shows when the menu opens";
}

} // namespace
