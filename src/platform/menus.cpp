// Menu model: items, submenus, radio groups, popups through a replaceable seam.
#include "platform/menus.h"

#include "platform/application.h"

#include <algorithm>

namespace {

// Holds the menu tree and runs popups. A parent owns its items through raw pointers, and Insert
// and Remove keep FItems and FParent in step. An item's destructor takes it out of its parent,
// which is what lets the loops that delete FItems.back() end. Popup shows the menu through one of
// the two handlers kept here, then posts the click of the chosen item.
TPopupMenu::TPopupHandler PopupHandler;
TPopupMenu::TPopupHandler DefaultPopupHandler;

} // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    // The key is cut to its low byte so it cannot spill into the modifier bits: 'C' with ssCtrl
    // gives 0x43 | 0x4000 = 0x4043.
    TShortCut s = Key & 0xFF;
    if (Shift.Contains(ssShift))
        s |= scShift;
    if (Shift.Contains(ssCtrl))
        s |= scCtrl;
    if (Shift.Contains(ssAlt))
        s |= scAlt;
    return s;
}

AnsiString StripHotkey(const AnsiString& Caption)
{
    AnsiString out;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            // A doubled mark gives one "&" and skips its partner; a single or trailing mark is
            // dropped. "Save && E&xit" becomes "Save & Exit".
            if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += Caption[i];
    }
    return out;
}

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TMenuItem::~TMenuItem()
{
    // Popup may have posted a click for this item; it has to leave the queue before the item is
    // gone.
    Application->RemoveMessagesFor(this);
    while (!FItems.empty())
        delete FItems.back();
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    // Siblings are changed directly, not through SetChecked. Unchecking touches no sibling, so a
    // group can end up with nothing checked.
    if (Value && FRadioItem && FParent)
        for (TMenuItem* other : FParent->FItems)
            if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex)
                other->FChecked = false;
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item || Item == this)
        return;
    // Detached before the index is clamped, because a move within one parent shortens the list:
    // with three items, moving the first to 3 clamps to 2.
    if (Item->FParent)
        Item->FParent->Remove(Item);
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Delete(int Index)
{
    // A bad index throws in Items, before the list has changed.
    TMenuItem* item = Items(Index);
    Remove(item);
    delete item;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Item->FParent = nullptr;
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}

TMenuItem* TMenuItem::Find(const AnsiString& Caption) const
{
    for (TMenuItem* item : FItems)
        if (item->FCaption == Caption || StripHotkey(item->FCaption) == Caption)
            return item;
    return nullptr;
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner)
    , FItems(new TMenuItem(nullptr))
{
}

TMenu::~TMenu() { delete FItems; }

void TPopupMenu::Popup(int X, int Y)
{
    // Stored before OnPopup so the handler can read PopupPoint and still change the items before
    // they are shown.
    FPopupPoint = TPoint(X, Y);
    if (OnPopup)
        OnPopup(this);
    // A menu takes the mouse from whatever control held it.
    ReleaseCapture();
    TPopupHandler& show = PopupHandler ? PopupHandler : DefaultPopupHandler;
    TMenuItem* chosen = show ? show(*this, FPopupPoint) : nullptr;
    // The click is posted under the chosen item, so its destructor can withdraw it. Click tests
    // Enabled again when it runs.
    if (chosen && chosen->Enabled() && !chosen->IsLine())
        Application->PostCall(chosen, [chosen] { chosen->Click(); });
}

void TPopupMenu::SetPopupHandler(TPopupHandler Handler) { PopupHandler = std::move(Handler); }

void TPopupMenu::SetDefaultPopupHandler(TPopupHandler Handler)
{
    DefaultPopupHandler = std::move(Handler);
}

TMenuItem* FindItemByCaption(const TMenuItem* Root, const AnsiString& Caption)
{
    if (!Root)
        return nullptr;
    for (int i = 0; i < Root->Count(); ++i) {
        TMenuItem* item = Root->Items(i);
        if (item->Caption() == Caption || StripHotkey(item->Caption()) == Caption)
            return item;
        // A submenu is searched before the next sibling, so the first match in display order wins.
        if (TMenuItem* below = FindItemByCaption(item, Caption))
            return below;
    }
    return nullptr;
}

TMenuItem* FindItemByCaption(const TMenu& Menu, const AnsiString& Caption)
{
    return FindItemByCaption(Menu.Items(), Caption);
}
