// Undo: the steps of a design's undo and redo, kept in the design-file encoding.
#pragma once

#include "platform/types.h"
#include "stock/Labellay.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TComponent;
class TGBasePanel;

// A design in the encoding of a design file: the object list, then the layout list.
using TDesignBytes = std::vector<uint8_t>;

// The bytes a save at 100 % would write for Panel's objects and Layout, taken without moving
// anything on the screen (objects at another zoom are written with their 100 % geometry).
// Raises the writer's errors.
TDesignBytes EncodeDesign(TGBasePanel& Panel, const TLabelLayout& Layout);

// Replaces Panel's objects (owned by Owner) with those of Bytes, under their stored names and at
// the panel's zoom, and gives the layout of Bytes in Layout. The objects selected before that
// exist again by name are selected. Bytes are first read on a scratch panel: bytes that cannot
// be read raise the reading error with the design untouched.
void RestoreDesignObjects(
    const TDesignBytes& Bytes, TComponent* Owner, TGBasePanel& Panel, TLabelLayout& Layout);

// What a history works on: the design of a window.
class TUndoDesign {
public:
    virtual ~TUndoDesign() = default;
    // The design now; raises when it cannot be written.
    virtual TDesignBytes CurrentDesign() = 0;
    // Makes Bytes the design; raises with the design as it was when that fails.
    virtual void RestoreDesign(const TDesignBytes& Bytes) = 0;
};

// The kind of the user input that starts an action.
enum class TUndoInput { Other, Nudge };

// The design as it stood before each of the user's last actions, and as it stood before each
// undo since. A step is taken when the first change of an action arrives: the design as it was
// when the action's input arrived (its encoding is taken then, once per changed action). Nudges
// less than NudgeRunTicks apart make one step; an action that ends where it began leaves none.
class TUndoHistory {
public:
    static constexpr size_t MaxSteps = 100;
    static constexpr uint32_t NudgeRunTicks = 500;

    explicit TUndoHistory(TUndoDesign& Design);

    // A key or mouse button was pressed in the window: the action before it is over.
    void InputArrives(TUndoInput Kind);
    // The design changed (ignored while a step is being restored).
    void DesignChanged();
    // The design is what the last save or open holds: the measure of ChangesMade.
    void MarkSaved();
    // A design was opened (Saved) or created: no steps are kept.
    void Clear(bool Saved);

    bool CanUndo() const { return !FUndo.empty(); }
    // Nothing can be redone once an action changed the design (unless it ends where it began).
    bool CanRedo() const { return !FRedo.empty() && !FActionStep; }
    size_t UndoCount() const { return FUndo.size(); }
    size_t RedoCount() const { return FRedo.size(); }
    // Restore the step; false when there was none. A failing restore raises its error and
    // keeps every step.
    bool Undo();
    bool Redo();
    // The design differs from the last saved or opened one (true while that is unknown).
    bool DiffersFromSaved() const;
    bool Restoring() const { return FRestoring; }
    // Counts DesignChanged calls that were taken in.
    unsigned ChangeCount() const { return FChangeCount; }

    // Raised after the steps changed, for the menu.
    std::function<void()> OnChange;

private:
    void Settle();
    // Takes the design now as the end of the running action.
    void EndAction(std::optional<TDesignBytes> Now);
    std::optional<TDesignBytes> Capture();
    bool Restore(std::deque<TDesignBytes>& From, std::deque<TDesignBytes>& To);
    void Changed();

    TUndoDesign& FDesign;
    std::deque<TDesignBytes> FUndo;
    std::deque<TDesignBytes> FRedo;
    // The design at the last input (valid while FActionChanged is false), and at the last save.
    std::optional<TDesignBytes> FSettled;
    std::optional<TDesignBytes> FSaved;
    TUndoInput FInput = TUndoInput::Other;
    // The running action changed the design; it took (or extended) the newest step.
    bool FActionChanged = false;
    bool FActionStep = false;
    // The newest step belongs to a run of nudges that may still grow.
    bool FRunOpen = false;
    // The oldest step, dropped for the running action's one; back if that action changes nothing.
    std::optional<TDesignBytes> FDropped;
    uint32_t FLastNudgeTick = 0;
    bool FRestoring = false;
    unsigned FChangeCount = 0;
};
