// TGMarquetelPanel: tool states, and the creation and placement of new objects.
#include "surface/Gmqpanel.h"

#include "surface/GGraphc.h"

#include "platform/application.h"

#include <map>

namespace {

// Turns a finished rubber band into a label object for the current tool. One process-wide map,
// filled through RegisterObjectKind, ties each drawing state to its construction steps.
// CreateObject looks up the panel's state there, builds the object and passes it to PlaceObject,
// which must finish before an AfterPlaced step runs. The map is a function-local static, so it
// exists at first use even when an entry is made during static initialisation.
std::map<TLPanelState, TObjectKind>& ObjectKinds()
{
    static std::map<TLPanelState, TObjectKind> Kinds;
    return Kinds;
}

} // namespace

TGMarquetelPanel::TGMarquetelPanel(TComponent* AOwner)
    : TGBasePanel(AOwner)
{
    // Each object kind enters its class into the class registry (for the design-file reader)
    // and itself into ObjectKinds from its own unit.
}

TGMarquetelPanel::~TGMarquetelPanel() = default;

void TGMarquetelPanel::RegisterObjectKind(TLPanelState State, TObjectKind Kind)
{
    if (!Kind.Create)
        ObjectKinds().erase(State);
    else
        ObjectKinds()[State] = std::move(Kind);
}

const TObjectKind* TGMarquetelPanel::ObjectKind(TLPanelState State)
{
    auto it = ObjectKinds().find(State);
    return it == ObjectKinds().end() ? nullptr : &it->second;
}

void TGMarquetelPanel::SetPanelState(TLPanelState Value)
{
    if (Value == FPanelState)
        return;
    FPanelState = Value;
    SetPointing(Value == psPointing);
    Screen->SetCursor(Value == psPointing ? crDefault : crDrag);
}

void TGMarquetelPanel::Paint() { TGBasePanel::Paint(); }

void TGMarquetelPanel::CreateObject(TRect Band)
{
    // A band under 25 wide becomes 50, so Left 10, Right 20 gives Right 60, while a width of 30 is
    // kept.
    if (Band.Right - Band.Left < 25)
        Band.Right = Band.Left + 50;
    if (Band.Bottom - Band.Top < 15)
        Band.Bottom = Band.Top + 15;
    if (FPanelState == psPointing)
        return;
    const TObjectKind* kind = ObjectKind(FPanelState);
    if (!kind)
        return;
    // Copied: the kind's steps may open dialogs during which the registry could change.
    TObjectKind steps = *kind;
    TGGraphicControl* obj = steps.Create(*this, Owner());
    if (!obj)
        return;
    PlaceObject(obj, Band);
    if (steps.AfterPlaced)
        steps.AfterPlaced(obj);
}

AnsiString TGMarquetelPanel::NewObjectName() const
{
    const TComponent* names = Owner() ? Owner() : static_cast<const TComponent*>(this);
    const int n = names->FirstFreeNumberedName("Special", 1, 1000);
    return n >= 0 ? "Special" + std::to_string(n) : AnsiString();
}

void TGMarquetelPanel::PlaceObject(TGGraphicControl* Obj, TRect R)
{
    if (!Obj)
        return;
    // Hidden until parent, name and bounds are set, so no half-placed object is drawn.
    Obj->Hide();
    Obj->SetParent(this);
    Obj->SetName(NewObjectName());
    Obj->SetTop(R.Top);
    Obj->SetLeft(R.Left);
    Obj->SetWidth(R.Right - R.Left);
    Obj->SetHeight(R.Bottom - R.Top);
    if (Obj->Width() < 10)
        Obj->SetWidth(10);
    if (Obj->Height() < 15)
        Obj->SetHeight(15);
    HookObject(Obj);
    // Only the factor is copied: the band is already in the panel's zoomed pixels and must not be
    // scaled again.
    Obj->Zoom = Zoom();
    Obj->Show();
    DoLabelChanged();
    ProcessPending();
}
