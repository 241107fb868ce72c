// The common base of every object that can be placed on a label.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"

#include <array>
#include <functional>

class TBaseReport;
class TFont;
class TGBasePanel;
class TGHandle;
class TMenuItem;
class TPen;
class TPopupMenu;

class TGGraphicControl;

// The object menu as its users reach it, like a pointer: nullptr until the object is loaded, then
// the menu, which is built the first time it is reached, so that an object whose menu was never
// opened holds no menu items.
class TObjectMenuRef {
public:
    explicit TObjectMenuRef(TGGraphicControl* Owner)
        : FOwner(Owner)
    {
    }
    TObjectMenuRef(const TObjectMenuRef&) = delete;
    TObjectMenuRef& operator=(const TObjectMenuRef&) = delete;

    TPopupMenu* Get() const;
    // The menu if it has been built, without building it.
    TPopupMenu* Built() const { return FMenu; }
    TPopupMenu* operator->() const { return Get(); }
    TPopupMenu& operator*() const { return *Get(); }
    operator TPopupMenu*() const { return Get(); }

private:
    friend class TGGraphicControl;
    TGGraphicControl* FOwner;
    TPopupMenu* FMenu = nullptr;
    bool FLoaded = false;
};

// An item of the object menu that the object keeps for its ticks; reaching it builds the menu.
class TObjectMenuItem {
public:
    explicit TObjectMenuItem(const TObjectMenuRef& Menu)
        : FMenu(Menu)
    {
    }
    TObjectMenuItem(const TObjectMenuItem&) = delete;
    TObjectMenuItem& operator=(const TObjectMenuItem&) = delete;
    TObjectMenuItem& operator=(TMenuItem* Item)
    {
        FItem = Item;
        return *this;
    }

    TMenuItem* Get() const
    {
        FMenu.Get();
        return FItem;
    }
    TMenuItem* operator->() const { return Get(); }
    operator TMenuItem*() const { return Get(); }

private:
    const TObjectMenuRef& FMenu;
    TMenuItem* FItem = nullptr;
};

// Message an object posts to its panel after its bounds changed; the panel re-fits the handle.
constexpr uint32_t WM_REFITHANDLE = WM_USER + 42;

// A windowless label object on the design panel: bounds in panel pixels at the current zoom,
// its zoom factor, its right-click menu, the lock and unselectable flags, change notification
// and the grab squares of a selected object.
class TGGraphicControl : public TGraphicControl {
public:
    explicit TGGraphicControl(TComponent* AOwner);
    ~TGGraphicControl() override;

    // Makes ObjectMenu available; a menu already built is built afresh.
    void Loaded() override;
    // Runs after every bounds change unless the object is loading or being read.
    virtual void BoundsChanged();
    // ObjectMenu's popup event in the kinds: refresh the Checked state of their own items.
    virtual void MenuPopup(TComponent* Sender);
    // The panel's "Font" command hands every selected object the chosen font.
    virtual void ApplyFont(const TFont* Font);
    virtual void FontChangeHook();
    // After each printed label (counters step).
    virtual void NextLabel();
    // Before a print run (counters restart).
    virtual void FirstLabel();
    // Draws the object on a report page; the origins are the label's top-left corner in inches.
    virtual void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin);
    // For an object that fits its box to its content when shown: turns a 100 % size into the
    // one that fit gives at 100 % (what a save, which shows the design at 100 %, writes). The
    // base leaves the size as it is.
    virtual void FitBaseSize(int& Width, int& Height);

    // Tells the panel (when the parent is one) that the design changed.
    void NotifyLabelChanged();
    // Posts WM_REFITHANDLE (wParam 0, lParam = the panel) to the panel.
    void RequestHandleRefit();
    // Draws the grab squares on the panel canvas when the object is selected.
    void DrawGrabSquares();
    // Sets the bounds to the 100 % geometry times Value, rounding halves to even, so that
    // zooming never changes the design.
    void SetZoom(Single Value);
    // The geometry at 100 % (Left, Top, Width, Height): bounds changed at a zoom since the last
    // call are taken in as Round(value / Zoom), side by side.
    TRect BaseBounds();
    // Becoming unselectable removes the object from the selection.
    void SetUnselectable(bool Value);
    void CenterVertically();
    void CenterHorizontally();
    // Makes a copy 25 pixels lower, in front, replacing the source in the selection.
    void CloneObject();

    // The design panel that is the parent, or nullptr.
    TGBasePanel* Panel() const;

    // Only blanks (code 32) count.
    static AnsiString TrimLeadingSpaces(const AnsiString& S);
    static AnsiString TrimTrailingSpaces(const AnsiString& S);
    static AnsiString TrimSpaces(const AnsiString& S);

    // Built by BuildObjectMenu when first reached after Loaded; owned by the object together with
    // its items.
    TObjectMenuRef ObjectMenu { this };
    // The "Locked" item of ObjectMenu; its Checked state shows Locked as this item last set it.
    TObjectMenuItem LockedMenuItem { ObjectMenu };
    // The zoom the current bounds belong to.
    Single Zoom = 1.0f;
    // Bounds last seen by BoundsChanged; all zero before its first call.
    TRect LastBounds;
    // Not moved or resized when the handle moves or resizes the selection.
    bool Locked = false;
    // Read only; change it through SetUnselectable.
    bool Unselectable = false;

protected:
    // Kinds paint themselves, then call this to add the grab squares.
    void Paint() override;
    void WindowPosChanged() override;
    void FontChanged() override;
    void MouseLeave() override;
    // Fills the new, empty ObjectMenu with the common items; kinds call it first and append their
    // own items and keep the ones they tick.
    virtual void BuildObjectMenu();
    // Appends an item to the object menu (or under Parent) whose click runs Handler; "-" makes a
    // separator.
    TMenuItem* AddMenuItem(
        const AnsiString& Caption, std::function<void()> Handler, TMenuItem* Parent = nullptr);
    // The "Line Thickness" submenu of 1 to 10 point pens that shapes and lines share; Items
    // keeps its entries for the ticks TickLineThickness sets when the menu opens.
    void AddLineThicknessMenu(TPen& Pen, std::array<TMenuItem*, 10>& Items);
    static void TickLineThickness(const TPen& Pen, const std::array<TMenuItem*, 10>& Items);

private:
    friend class TObjectMenuRef;
    // Frees the menu built so far and builds it again.
    void MakeObjectMenu();
    void BringToFrontClick(TComponent* Sender);
    void SendToBackClick(TComponent* Sender);
    void CutClick(TComponent* Sender);
    void CopyClick(TComponent* Sender);
    void DeleteClick(TComponent* Sender);
    void CloneClick(TComponent* Sender);
    void LockedClick(TComponent* Sender);
    void UnselectableClick(TComponent* Sender);
    void CenterVerticallyClick(TComponent* Sender);
    void CenterHorizontallyClick(TComponent* Sender);

    // The 100 % geometry, valid for FBaseZoom, and the bounds it last gave at that zoom.
    TRect FBase;
    TRect FBaseShown;
    Single FBaseZoom = 0.0f;

    friend class TViewFit;
};

// Around a fit that an object makes to its own box for the screen (a layout from the zoomed
// font): at a zoom other than 100 % the fit is not taken into the 100 % geometry.
class TViewFit {
public:
    explicit TViewFit(TGGraphicControl& Object);
    ~TViewFit();
    TViewFit(const TViewFit&) = delete;
    TViewFit& operator=(const TViewFit&) = delete;

private:
    TGGraphicControl& FObject;
};
