// The one place the menu model becomes Qt menus: popups at a screen point and menu bars.
#include "platform/menus.h"

#include "platform/ansi.h"
#include "platform/application.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// Turns the menu model into QMenu and QMenuBar objects. ShowPopupMenu, FillQMenu and BuildMenuBar
// walk the visible children of an item and give them to AddEntry, which adds a separator, a
// submenu or an action and calls itself for the entries of a submenu. The handlers keep raw
// pointers to the model items, so those items must outlive the Qt menus. A popup passes a slot
// that records the pick; a menu bar passes null, and the action clicks its item directly.
int QtKeyOf(uint16_t Key)
{
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        return Key;
    // Both key ranges are consecutive, so the offset carries over: VK_F1 + 4 becomes Qt::Key_F1 +
    // 4, which is F5.
    if (Key >= VK_F1 && Key < VK_F1 + 24)
        return Qt::Key_F1 + (Key - VK_F1);
    switch (Key) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    default:
        return 0;
    }
}

QKeySequence KeySequenceOf(TShortCut Value)
{
    // The key sits in the low byte. A key QtKeyOf does not know gives an empty sequence, even when
    // modifier bits are set.
    int key = QtKeyOf(Value & 0xFF);
    if (!key)
        return QKeySequence();
    int mods = 0;
    if (Value & scShift)
        mods |= Qt::SHIFT;
    if (Value & scCtrl)
        mods |= Qt::CTRL;
    if (Value & scAlt)
        mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

// Builds one entry; Picked (when given) records the item instead of clicking it.
void AddEntry(QMenu* Menu, TMenuItem* Item, TMenuItem** Picked)
{
    if (Item->IsLine()) {
        Menu->addSeparator();
        return;
    }
    if (Item->Count() > 0) {
        QMenu* sub = Menu->addMenu(AnsiToQString(Item->Caption()));
        sub->setEnabled(Item->Enabled());
        // Submenus follow the model each time they open.
        QObject::connect(sub, &QMenu::aboutToShow, sub, Guard([sub, Item, Picked] {
            // Without the clear, a second opening would append the same entries again.
            sub->clear();
            for (int i = 0; i < Item->Count(); ++i)
                if (Item->Items(i)->Visible())
                    AddEntry(sub, Item->Items(i), Picked);
        }));
        // Filled at once as well, so the submenu has its entries before aboutToShow runs for the
        // first time.
        for (int i = 0; i < Item->Count(); ++i)
            if (Item->Items(i)->Visible())
                AddEntry(sub, Item->Items(i), Picked);
        return;
    }
    QAction* action = Menu->addAction(AnsiToQString(Item->Caption()));
    action->setEnabled(Item->Enabled());
    // An unchecked radio item is still checkable. The state is copied from the model when the
    // entry is built.
    if (Item->Checked() || Item->RadioItem()) {
        action->setCheckable(true);
        action->setChecked(Item->Checked());
    }
    if (Item->ShortCut()) {
        // Shown in the menu and live only while it is open: the owning window handles the key
        // itself, so a second live copy would make the shortcut ambiguous and dead.
        action->setShortcut(KeySequenceOf(Item->ShortCut()));
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    QObject::connect(action, &QAction::triggered, action, Guard([Item, Picked] {
        if (Picked)
            *Picked = Item;
        else
            Item->Click();
    }));
}

} // namespace

void FillQMenu(QMenu* Menu, TMenuItem* Item)
{
    Menu->clear();
    for (int i = 0; i < Item->Count(); ++i)
        if (Item->Items(i)->Visible())
            AddEntry(Menu, Item->Items(i), nullptr);
}

TMenuItem* ShowPopupMenu(TPopupMenu& Menu, TPoint ScreenPoint)
{
    // The handlers write through this address while exec runs, so it must outlive the menu. It
    // stays null when the menu closes without a pick.
    TMenuItem* picked = nullptr;
    QMenu menu;
    for (int i = 0; i < Menu.Items()->Count(); ++i)
        if (Menu.Items()->Items(i)->Visible())
            AddEntry(&menu, Menu.Items()->Items(i), &picked);
    if (menu.isEmpty())
        return nullptr;
    menu.exec(QPoint(ScreenPoint.X, ScreenPoint.Y));
    return picked;
}

QMenuBar* BuildMenuBar(TMainMenu& Menu, QWidget* Parent)
{
    auto* bar = new QMenuBar(Parent);
    TMenuItem* root = Menu.Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* top = root->Items(i);
        // A separator or hidden item gets no place on the bar.
        if (!top->Visible() || top->IsLine())
            continue;
        QMenu* sub = bar->addMenu(AnsiToQString(top->Caption()));
        FillQMenu(sub, top);
        QObject::connect(sub, &QMenu::aboutToShow, sub, Guard([sub, top] { FillQMenu(sub, top); }));
    }
    return bar;
}
