// TGGraphicControl: the label object base with its menu, change notification and grab squares.
#include "surface/GGraphc.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "surface/GHandle.h"
#include "surface/Gbasepnl.h"

#include <string>
#include <typeinfo>

TGGraphicControl::TGGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
}

TGGraphicControl::~TGGraphicControl()
{
    // A selected object that is freed must not stay in the selection as a dangling entry.
    if (TGBasePanel* p = Panel(); p && !p->Destroying())
        if (TGHandle* h = p->SelectionHandle(); h && h->IsSelected(this))
            h->DeselectFreed(this);
}

TGBasePanel* TGGraphicControl::Panel() const { return dynamic_cast<TGBasePanel*>(Parent()); }

TPopupMenu* TObjectMenuRef::Get() const
{
    if (!FMenu && FLoaded)
        FOwner->MakeObjectMenu();
    return FMenu;
}

void TGGraphicControl::Loaded()
{
    TGraphicControl::Loaded();
    ObjectMenu.FLoaded = true;
    // Loaded may run twice (after construction and after reading): a menu that was already built
    // starts afresh, as building it then would have.
    if (ObjectMenu.FMenu)
        MakeObjectMenu();
}

void TGGraphicControl::MakeObjectMenu()
{
    delete ObjectMenu.FMenu;
    LockedMenuItem = nullptr;
    // Owned by the object, so that the menu and its items go with it. Set before the kinds fill
    // it, which reach it through ObjectMenu.
    ObjectMenu.FMenu = new TPopupMenu(this);
    BuildObjectMenu();
}

void TGGraphicControl::BuildObjectMenu()
{
    auto add = [this](const char* Caption, void (TGGraphicControl::*Handler)(TComponent*)) {
        auto* item = new TMenuItem(this);
        item->SetCaption(Caption);
        if (Handler)
            item->OnClick = [this, Handler](TComponent* Sender) { (this->*Handler)(Sender); };
        ObjectMenu->Items()->Add(item);
        return item;
    };
    add("Bring To Front", &TGGraphicControl::BringToFrontClick);
    add("Send To Back", &TGGraphicControl::SendToBackClick);
    add("Cut", &TGGraphicControl::CutClick);
    add("Copy", &TGGraphicControl::CopyClick);
    add("Delete", &TGGraphicControl::DeleteClick);
    add("Clone", &TGGraphicControl::CloneClick);
    add("-", nullptr);
    LockedMenuItem = add("Locked", &TGGraphicControl::LockedClick);
    add("Unselectable", &TGGraphicControl::UnselectableClick);
    add("-", nullptr);
    add("Center Vertically", &TGGraphicControl::CenterVerticallyClick);
    add("Center Horizontally", &TGGraphicControl::CenterHorizontallyClick);
}

void TGGraphicControl::BoundsChanged()
{
    TRect now = BoundsRect();
    if (LastBounds == TRect()) {
        LastBounds = now;
        return;
    }
    if (now == LastBounds)
        return;
    NotifyLabelChanged();
    LastBounds = now;
    RequestHandleRefit();
}

void TGGraphicControl::MenuPopup(TComponent*) { }

void TGGraphicControl::ApplyFont(const TFont*) { }

void TGGraphicControl::FontChangeHook() { }

void TGGraphicControl::NextLabel() { }

void TGGraphicControl::FirstLabel() { }

void TGGraphicControl::PrintTo(TBaseReport*, Double, Double) { }

void TGGraphicControl::NotifyLabelChanged()
{
    if (TGBasePanel* p = Panel())
        p->DoLabelChanged();
}

void TGGraphicControl::RequestHandleRefit()
{
    // One refit serves every object moved before it runs (a drop or nudge of the selection).
    if (TGBasePanel* p = Panel(); p && !p->RefitPending()) {
        p->SetRefitPending(true);
        Application->PostMessage(p, WM_REFITHANDLE, 0, reinterpret_cast<intptr_t>(p));
    }
}

void TGGraphicControl::DrawGrabSquares()
{
    TGBasePanel* p = Panel();
    if (!p)
        return;
    TGHandle* h = p->SelectionHandle();
    if (!h || !h->IsSelected(this))
        return;
    bool single = h->SelectedCount() == 1;
    TCanvas* c = p->Canvas();
    TBrushStyle oldStyle = c->Brush()->Style();
    TColor oldColor = c->Brush()->Color();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(single ? h->Color() : h->SecondaryColor());
    TRect r(Left() - 2, Top() - 2, Left() + Width() + 2, Top() + Height() + 2);
    c->FillRect(TRect(r.Left, r.Top, r.Left + 5, r.Top + 5));
    c->FillRect(TRect(r.Right - 5, r.Top, r.Right, r.Top + 5));
    c->FillRect(TRect(r.Right - 5, r.Bottom - 5, r.Right, r.Bottom));
    c->FillRect(TRect(r.Left, r.Bottom - 5, r.Left + 5, r.Bottom));
    if (single) {
        int mx = r.Left + static_cast<int>(Trunc((r.Right - r.Left) * 0.5L));
        int my = r.Top + static_cast<int>(Trunc((r.Bottom - r.Top) * 0.5L));
        c->FillRect(TRect(mx - 2, r.Top, mx + 3, r.Top + 5));
        c->FillRect(TRect(mx - 2, r.Bottom - 5, mx + 3, r.Bottom));
        c->FillRect(TRect(r.Left, my - 2, r.Left + 5, my + 3));
        c->FillRect(TRect(r.Right - 5, my - 2, r.Right, my + 3));
    }
    c->Brush()->SetColor(oldColor);
    c->Brush()->SetStyle(oldStyle);
}

TRect TGGraphicControl::BaseBounds()
{
    const TRect now = BoundsRect();
    const Extended z = Zoom;
    auto unzoom = [z](int V) { return static_cast<int>(Round(V / z)); };
    if (FBaseZoom != Zoom) {
        // Bounds that were set or read at this zoom without a geometry of their own (a new, read
        // or pasted object, or a plain assignment of Zoom).
        FBase
            = Bounds(unzoom(now.Left), unzoom(now.Top), unzoom(now.Width()), unzoom(now.Height()));
    } else if (now != FBaseShown) {
        // Only the sides that changed: a move keeps the 100 % size as it is.
        int l = FBase.Left, t = FBase.Top, w = FBase.Width(), h = FBase.Height();
        if (now.Left != FBaseShown.Left)
            l = unzoom(now.Left);
        if (now.Top != FBaseShown.Top)
            t = unzoom(now.Top);
        if (now.Width() != FBaseShown.Width())
            w = unzoom(now.Width());
        if (now.Height() != FBaseShown.Height())
            h = unzoom(now.Height());
        FBase = Bounds(l, t, w, h);
    }
    // A size fitted to the zoomed content, divided by the zoom, is not the size it fits at 100 %.
    if (Zoom != 1.0f) {
        int w = FBase.Width(), h = FBase.Height();
        FitBaseSize(w, h);
        FBase = Bounds(FBase.Left, FBase.Top, w, h);
    }
    FBaseZoom = Zoom;
    FBaseShown = now;
    return FBase;
}

void TGGraphicControl::FitBaseSize(int&, int&) { }

void TGGraphicControl::SetZoom(Single Value)
{
    if (Value == Zoom)
        return;
    const TRect base = BaseBounds();
    const Extended z = Value;
    auto zoom = [z](int V) { return static_cast<int>(Round(V * z)); };
    // The new zoom is in force while the new bounds arrive: objects that fit or wrap to their
    // box in BoundsChanged measure in the font of the zoom these bounds belong to.
    Zoom = Value;
    SetBounds(zoom(base.Left), zoom(base.Top), zoom(base.Width()), zoom(base.Height()));
    // What the object fits to its box in answer to the new bounds belongs to the view.
    FBaseZoom = Value;
    FBaseShown = BoundsRect();
}

TViewFit::TViewFit(TGGraphicControl& Object)
    : FObject(Object)
{
    FObject.BaseBounds();
}

TViewFit::~TViewFit()
{
    if (FObject.Zoom != 1.0f && FObject.FBaseZoom == FObject.Zoom)
        FObject.FBaseShown = FObject.BoundsRect();
}

void TGGraphicControl::SetUnselectable(bool Value)
{
    if (Value == Unselectable)
        return;
    Unselectable = Value;
    if (Value)
        if (TGBasePanel* p = Panel())
            if (TGHandle* h = p->SelectionHandle())
                h->Deselect(this);
}

void TGGraphicControl::CenterVertically()
{
    TGBasePanel* p = Panel();
    if (!p)
        return;
    SetTop(p->Height() / 2 - Height() / 2);
    NotifyLabelChanged();
    Application->ProcessMessages();
    p->Repaint();
}

void TGGraphicControl::CenterHorizontally()
{
    TGBasePanel* p = Panel();
    if (!p)
        return;
    SetLeft(p->Width() / 2 - Width() / 2);
    NotifyLabelChanged();
    Application->ProcessMessages();
    p->Repaint();
}

void TGGraphicControl::CloneObject()
{
    // The copy goes through the design-file unit the panel was given; without one, nothing.
    TWinControl* parent = Parent();
    TGBasePanel* panel = Panel();
    TObjectFiling* filing = panel ? panel->ObjectFiling() : nullptr;
    if (!filing || !parent)
        return;
    filing->DuplicateObject(this, Owner(), parent);
    Application->ProcessMessages();
    // The copy is the frontmost control of the same class; the source itself never counts.
    TGGraphicControl* copy = nullptr;
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
        TControl* c = parent->Controls(i);
        if (c != this && typeid(*c) == typeid(*this)) {
            copy = static_cast<TGGraphicControl*>(c);
            break;
        }
    }
    if (!copy)
        return;
    copy->SetTop(Top() + 25);
    copy->BringToFront();
    if (TGBasePanel* p = Panel()) {
        if (TGHandle* h = p->SelectionHandle(); h && h->IsSelected(this)) {
            h->Deselect(this);
            h->Select(copy);
        }
        p->HookAllObjects();
    }
    NotifyLabelChanged();
}

AnsiString TGGraphicControl::TrimLeadingSpaces(const AnsiString& S)
{
    size_t i = S.find_first_not_of(' ');
    return i == AnsiString::npos ? AnsiString() : S.substr(i);
}

AnsiString TGGraphicControl::TrimTrailingSpaces(const AnsiString& S)
{
    size_t i = S.find_last_not_of(' ');
    return i == AnsiString::npos ? AnsiString() : S.substr(0, i + 1);
}

AnsiString TGGraphicControl::TrimSpaces(const AnsiString& S)
{
    return TrimLeadingSpaces(TrimTrailingSpaces(S));
}

TMenuItem* TGGraphicControl::AddMenuItem(
    const AnsiString& Caption, std::function<void()> Handler, TMenuItem* Parent)
{
    auto* item = new TMenuItem(this);
    item->SetCaption(Caption);
    if (Handler)
        item->OnClick = [Handler](TComponent*) { Handler(); };
    (Parent ? Parent : ObjectMenu->Items())->Add(item);
    return item;
}

void TGGraphicControl::AddLineThicknessMenu(TPen& Pen, std::array<TMenuItem*, 10>& Items)
{
    TMenuItem* thickness = AddMenuItem("Line Thickness", nullptr);
    for (int n = 1; n <= 10; ++n) {
        TMenuItem* item = AddMenuItem(
            std::to_string(n) + " Point",
            [this, &Pen, n] {
                Pen.SetWidth(n);
                NotifyLabelChanged();
            },
            thickness);
        item->Tag = n;
        Items[size_t(n - 1)] = item;
    }
}

void TGGraphicControl::TickLineThickness(const TPen& Pen, const std::array<TMenuItem*, 10>& Items)
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i])
            Items[i]->SetChecked(Pen.Width() == int(i) + 1);
}

void TGGraphicControl::Paint() { DrawGrabSquares(); }

void TGGraphicControl::WindowPosChanged()
{
    if (!Loading() && !Reading())
        BoundsChanged();
}

void TGGraphicControl::FontChanged()
{
    TGraphicControl::FontChanged();
    NotifyLabelChanged();
}

void TGGraphicControl::MouseLeave()
{
    TGraphicControl::MouseLeave();
    TGBasePanel* p = Panel();
    Screen->SetCursor(p && !p->Pointing() ? crDrag : crDefault);
}

void TGGraphicControl::BringToFrontClick(TComponent*)
{
    NotifyLabelChanged();
    BringToFront();
}

void TGGraphicControl::SendToBackClick(TComponent*)
{
    NotifyLabelChanged();
    SendToBack();
    if (TGBasePanel* p = Panel())
        if (TGHandle* h = p->SelectionHandle())
            h->ClearSelection();
}

void TGGraphicControl::CutClick(TComponent*)
{
    if (TGBasePanel* p = Panel()) {
        NotifyLabelChanged();
        p->ObjectClipboardCommand(this, ccCut);
    }
}

void TGGraphicControl::CopyClick(TComponent*)
{
    if (TGBasePanel* p = Panel())
        p->ObjectClipboardCommand(this, ccCopy);
}

void TGGraphicControl::DeleteClick(TComponent*)
{
    if (TGBasePanel* p = Panel()) {
        NotifyLabelChanged();
        p->ObjectClipboardCommand(this, ccDelete);
    }
}

void TGGraphicControl::CloneClick(TComponent*) { CloneObject(); }

void TGGraphicControl::LockedClick(TComponent*)
{
    Locked = !Locked;
    if (LockedMenuItem)
        LockedMenuItem->SetChecked(Locked);
}

void TGGraphicControl::UnselectableClick(TComponent*) { SetUnselectable(true); }

void TGGraphicControl::CenterVerticallyClick(TComponent*) { CenterVertically(); }

void TGGraphicControl::CenterHorizontallyClick(TComponent*) { CenterHorizontally(); }
