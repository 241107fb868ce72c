// Undo: design snapshots in the design-file encoding and the history of steps built on them.
#include "stock/Undo.h"

#include "platform/application.h"
#include "platform/component.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <memory>

namespace {

// New bounds without the notifications of a move: the object is not really going anywhere.
void SetQuietBounds(TControl& Object, const TRect& R)
{
    const bool reading = Object.Reading();
    Object.SetState(TComponentStateFlag::csReading, true);
    Object.SetBounds(R.Left, R.Top, R.Width(), R.Height());
    Object.SetState(TComponentStateFlag::csReading, reading);
}

std::vector<TControl*> DesignObjects(TGBasePanel& Panel)
{
    std::vector<TControl*> objects;
    for (int i = 0; i < Panel.ControlCount(); ++i)
        if (Panel.Controls(i) != static_cast<TControl*>(Panel.SelectionHandle()))
            objects.push_back(Panel.Controls(i));
    return objects;
}

TDesignBytes ObjectListOf(TGBasePanel& Panel)
{
    TDesignBytes data;
    {
        TValueWriter writer(data);
        TGLabelObjectFiler().WriteObjectList(writer, DesignObjects(Panel));
    }
    return data;
}

// Read objects arrive at 100 %: they take the panel's zoom and its mouse handlers.
void AdoptObjects(TGBasePanel& Panel)
{
    const Single z = Panel.Zoom();
    for (int i = 0; i < Panel.ObjectCount(); ++i)
        Panel.Objects(i)->SetZoom(z);
    Panel.HookAllObjects();
}

// Sets a flag for the life of the scope.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

} // namespace

TDesignBytes EncodeDesign(TGBasePanel& Panel, const TLabelLayout& Layout)
{
    const std::vector<TControl*> objects = DesignObjects(Panel);
    // Objects shown at another zoom lend their 100 % geometry to the writer and get their shown
    // bounds back afterwards.
    struct TShown {
        TControl* Object;
        TRect Bounds;
    };
    std::vector<TShown> shown;
    auto putBack = [&shown] {
        for (const TShown& s : shown)
            SetQuietBounds(*s.Object, s.Bounds);
    };
    for (TControl* c : objects) {
        auto* obj = dynamic_cast<TGGraphicControl*>(c);
        if (!obj || obj->Zoom == 1.0f)
            continue;
        const TRect base = obj->BaseBounds();
        if (base != obj->BoundsRect()) {
            shown.push_back({ obj, obj->BoundsRect() });
            SetQuietBounds(*obj, base);
        }
    }
    TDesignBytes data;
    try {
        TValueWriter writer(data);
        TGLabelObjectFiler().WriteObjectList(writer, objects);
        WriteLayoutList(writer, Layout);
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
    return data;
}

void RestoreDesignObjects(
    const TDesignBytes& Bytes, TComponent* Owner, TGBasePanel& Panel, TLabelLayout& Layout)
{
    {
        // A step that cannot be read must not cost the design: it is read aside first.
        TComponent scratchOwner(nullptr);
        auto* scratch = new TGMarquetelPanel(&scratchOwner);
        TValueReader reader(Bytes);
        TLabelLayout ignored;
        TGLabelObjectFiler filer;
        filer.KeepStoredNames = true;
        filer.ReadDesignFrom(reader, &scratchOwner, scratch, ignored);
    }
    std::vector<AnsiString> selected;
    if (TGHandle* h = Panel.SelectionHandle())
        for (int i = 0; i < h->SelectedCount(); ++i)
            if (!h->SelectedObject(i)->Name().empty())
                selected.push_back(h->SelectedObject(i)->Name());
    const TDesignBytes before = ObjectListOf(Panel);

    Panel.ClearObjects();
    TGLabelObjectFiler filer;
    filer.KeepStoredNames = true;
    try {
        TValueReader reader(Bytes);
        filer.ReadDesignFrom(reader, Owner, &Panel, Layout);
    } catch (...) {
        // What read aside cannot fail here short of memory; the objects of before come back.
        Panel.ClearObjects();
        TValueReader reader(before);
        TGLabelObjectFiler back;
        back.KeepStoredNames = true;
        back.NameOwner = Owner;
        back.ReadObjectList(reader, Owner, &Panel);
        AdoptObjects(Panel);
        throw;
    }
    AdoptObjects(Panel);
    std::vector<TGGraphicControl*> again;
    for (const AnsiString& name : selected) {
        auto* obj = dynamic_cast<TGGraphicControl*>(Owner->FindComponent(name));
        if (obj && obj->Parent() == &Panel)
            again.push_back(obj);
    }
    if (!again.empty())
        Panel.SelectionHandle()->SelectObjects(again);
}

TUndoHistory::TUndoHistory(TUndoDesign& Design)
    : FDesign(Design)
{
}

std::optional<TDesignBytes> TUndoHistory::Capture()
{
    try {
        return FDesign.CurrentDesign();
    } catch (const std::exception&) {
        // A design that cannot be written cannot be saved either (the save says why); the
        // actions around it get no steps.
        return std::nullopt;
    }
}

void TUndoHistory::Changed()
{
    if (OnChange)
        OnChange();
}

void TUndoHistory::InputArrives(TUndoInput Kind)
{
    Settle();
    FInput = Kind;
}

void TUndoHistory::Settle()
{
    if (FActionChanged)
        EndAction(Capture());
}

void TUndoHistory::EndAction(std::optional<TDesignBytes> Now)
{
    const bool step = FActionStep;
    FActionChanged = false;
    FActionStep = false;
    FSettled = std::move(Now);
    if (!step)
        return;
    if (FSettled && !FUndo.empty() && FUndo.back() == *FSettled) {
        // Back where it began: no step, and what could be redone still can.
        FUndo.pop_back();
        if (FDropped)
            FUndo.push_front(std::move(*FDropped));
        FRunOpen = false;
    } else {
        FRedo.clear();
    }
    FDropped.reset();
    Changed();
}

void TUndoHistory::DesignChanged()
{
    if (FRestoring)
        return;
    ++FChangeCount;
    const uint32_t now = GetTickCount();
    const bool nudge = FInput == TUndoInput::Nudge;
    if (!FActionChanged) {
        FActionChanged = true;
        if (FSettled) {
            const bool runGoesOn
                = nudge && FRunOpen && !FUndo.empty() && now - FLastNudgeTick <= NudgeRunTicks;
            if (!runGoesOn) {
                FUndo.push_back(*FSettled);
                if (FUndo.size() > MaxSteps) {
                    FDropped = std::move(FUndo.front());
                    FUndo.pop_front();
                }
            }
            FActionStep = true;
            FRunOpen = nudge;
            Changed();
        } else {
            FRunOpen = false;
        }
    }
    if (nudge)
        FLastNudgeTick = now;
}

void TUndoHistory::MarkSaved()
{
    if (FRestoring)
        return;
    EndAction(Capture());
    FSaved = FSettled;
    FRunOpen = false;
}

void TUndoHistory::Clear(bool Saved)
{
    FUndo.clear();
    FRedo.clear();
    FDropped.reset();
    FActionChanged = false;
    FActionStep = false;
    FRunOpen = false;
    FSettled = Capture();
    if (Saved)
        FSaved = FSettled;
    Changed();
}

bool TUndoHistory::Undo() { return Restore(FUndo, FRedo); }

bool TUndoHistory::Redo() { return Restore(FRedo, FUndo); }

bool TUndoHistory::Restore(std::deque<TDesignBytes>& From, std::deque<TDesignBytes>& To)
{
    Settle();
    if (From.empty())
        return false;
    // The way back; a design that cannot be written raises the writer's error here.
    TDesignBytes now = FSettled ? *FSettled : FDesign.CurrentDesign();
    {
        TFlagScope restoring(FRestoring);
        FDesign.RestoreDesign(From.back());
    }
    From.pop_back();
    To.push_back(std::move(now));
    FActionChanged = false;
    FActionStep = false;
    FRunOpen = false;
    FSettled = Capture();
    Changed();
    return true;
}

bool TUndoHistory::DiffersFromSaved() const { return !FSaved || !FSettled || *FSaved != *FSettled; }
