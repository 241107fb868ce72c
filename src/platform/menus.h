// Menu model: items with submenus, popup and main menus; Qt menus are built only to show them.
#pragma once

#include "platform/component.h"
#include "platform/controls.h"
#include "platform/types.h"

#include <functional>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

// Key code in the low byte, modifiers in the high bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(uint16_t Key, TShiftState Shift);

// The caption without its accelerator marks ("&File" -> "File", "&&" -> "&").
AnsiString StripHotkey(const AnsiString& Caption);

// One entry of a menu; its submenu items are freed with it. A caption of "-" is a separator.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { FCaption = Value; }
    bool IsLine() const { return FCaption == "-"; }
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the other radio items of its group under the same parent.
    void SetChecked(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t Value) { FGroupIndex = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& Value) { FHint = Value; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    TMenuItem* Parent() const { return FParent; }
    int IndexOf(const TMenuItem* Item) const;
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item out of this menu and frees it.
    void Delete(int Index);
    // Takes the item out of this menu without freeing it.
    void Remove(TMenuItem* Item);
    // Frees every submenu item.
    void Clear();
    // The direct submenu item whose caption is Caption, as written or as shown.
    TMenuItem* Find(const AnsiString& Caption) const;

    // Runs OnClick when the item is enabled.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    AnsiString FCaption;
    AnsiString FHint;
    bool FChecked = false;
    bool FRadioItem = false;
    uint8_t FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

// A menu: a root item whose submenu items are the menu's entries.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* Items() const { return FItems; }

private:
    TMenuItem* FItems;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
};

// A context menu. Popup raises OnPopup, shows the menu and, when the user picks an enabled
// item, runs its click from the message queue (after the caller has returned, as on the
// original platform).
class TPopupMenu : public TMenu {
public:
    using TPopupHandler = std::function<TMenuItem*(TPopupMenu& Menu, TPoint ScreenPoint)>;

    using TMenu::TMenu;

    // X and Y are screen coordinates.
    void Popup(int X, int Y);
    TPoint PopupPoint() const { return FPopupPoint; }
    TComponent* PopupComponent = nullptr;
    TNotifyEvent OnPopup;

    // Replaces the Qt menu: tests record the popup and answer with the item to pick (or nullptr).
    static void SetPopupHandler(TPopupHandler Handler);
    // What shows the menu without a test handler: the Qt adapter (ShowPopupMenu), installed by
    // InstallWidgetDefaults. Without it no menu shows and nothing is picked.
    static void SetDefaultPopupHandler(TPopupHandler Handler);

private:
    TPoint FPopupPoint;
};

// Depth-first search below Root for the item whose caption is Caption, as written ("&Paste")
// or as shown ("Paste").
TMenuItem* FindItemByCaption(const TMenuItem* Root, const AnsiString& Caption);
TMenuItem* FindItemByCaption(const TMenu& Menu, const AnsiString& Caption);

// The adapter (menuadapter.cpp, platform widgets): shows the model as a QMenu at a screen point and
// returns the picked item, or nullptr when the menu was closed.
TMenuItem* ShowPopupMenu(TPopupMenu& Menu, TPoint ScreenPoint);
// Fills Menu with the visible items below Item; submenus refill themselves each time they open.
void FillQMenu(QMenu* Menu, TMenuItem* Item);
// A menu bar for Parent whose menus follow the model each time they open.
QMenuBar* BuildMenuBar(TMainMenu& Menu, QWidget* Parent);
