// The selection handle: the selected objects of a design panel, moved and resized with the mouse
// or the arrow keys.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"

#include <unordered_set>
#include <vector>

class TGBasePanel;
class TGGraphicControl;
class TPopupMenu;

// A snapping step in pixels, 1..32; 1 means no snapping.
using GridValues = uint8_t;

// What a drag of the handle does: move the selection, or resize the one selected object by a
// corner or an edge (the system's numbers 0..8).
enum TGrabPoint : uint8_t {
    gpMove = 0,
    gpTopLeft = 1,
    gpTopRight = 2,
    gpBottomLeft = 3,
    gpBottomRight = 4,
    gpTop = 5,
    gpLeft = 6,
    gpBottom = 7,
    gpRight = 8,
};

// Cursor number of the grab hand ("HANDGRAB"); "HANDPOINT" replaces crUpArrow.
constexpr TCursor crHandGrab = 6;

// A transparent windowed control laid over the union of the selected objects, so that it gets
// the mouse there. It draws no frame: the objects show their grab squares and drags are
// previewed with the panel's XOR rectangle.
class TGHandle : public TCustomControl {
public:
    explicit TGHandle(TComponent* AOwner);
    ~TGHandle() override;

    // Grab-square colour for a single selected object; setting it repaints.
    void SetColor(TColor Value);
    // Grab-square colour for two or more selected objects.
    TColor SecondaryColor() const { return FSecondaryColor; }
    void SetSecondaryColor(TColor Value);
    // While set, no drag starts and bring-to-front / send-to-back do nothing.
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    // The effective snapping steps.
    GridValues GridX() const { return FGridX; }
    GridValues GridY() const { return FGridY; }
    void SetGridX(GridValues Value);
    void SetGridY(GridValues Value);
    bool SnapToGrid() const { return FGridX > 1 || FGridY > 1; }
    void SetSnapToGrid(bool Value);
    GridValues ConfiguredGridX() const { return FConfiguredGridX; }
    GridValues ConfiguredGridY() const { return FConfiguredGridY; }
    // The panel's menu, shown on a right click that does not hit the single selected object.
    TPopupMenu* PanelMenu() const { return FPanelMenu; }
    void SetPanelMenu(TPopupMenu* Value) { FPanelMenu = Value; }

    void Select(TGGraphicControl* Obj);
    // Select for each object of List in order, in one pass: the same selection, bounds and state.
    void SelectObjects(const std::vector<TGGraphicControl*>& List);
    // Obj may be nullptr.
    void Deselect(TGGraphicControl* Obj);
    // Deselect for an object being freed, together with every selected object whose owner is
    // being destroyed (they are freed next): one fit for all of them.
    void DeselectFreed(TGGraphicControl* Obj);
    void ClearSelection();
    int SelectedCount() const { return static_cast<int>(FSelection.size()); }
    // nullptr when Index is out of range.
    TGGraphicControl* SelectedObject(int Index) const;
    int IndexOfSelected(const TGGraphicControl* Obj) const;
    bool IsSelected(const TGGraphicControl* Obj) const { return FSelected.count(Obj) != 0; }
    bool HasSelection() const { return !FSelection.empty(); }
    // Fits the handle around the selection (margins 2 left/top, 4 right/bottom) without moving
    // objects; the panel runs it on WM_REFITHANDLE.
    void Refit();
    // The union of the selected objects' bounds (panel coordinates); empty without a selection.
    TRect SelectionExtent() const;
    void BringSelectionToFront();
    void SendSelectionToBack();

    // Moves and resizes every unlocked selected object by the change of the handle's bounds.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // Target bounds (as Bounds(left, top, width, height)) of a drag to handle-relative (X, Y).
    TRect ComputeDragBounds(int X, int Y) const;
    // Erases the previewed rectangle; with Draw, previews the target of (X, Y).
    void UpdateDragFeedback(int X, int Y, bool Draw);

    uint32_t MouseDownTick() const { return FMouseDownTick; }
    TPoint DragStart() const { return FDragStart; }
    // 0 move, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right, 5 top, 6 left, 7 bottom,
    // 8 right.
    TGrabPoint GrabPoint() const { return FGrabPoint; }
    bool Dragging() const { return FDragging; }
    bool Nudging() const { return FNudging; }
    TRect NudgeRect() const { return FNudgeRect; }
    // Handle bounds last previewed, as Bounds(left, top, width, height); zero when none.
    TRect FeedbackRect() const { return FFeedbackRect; }
    bool DblClicked() const { return FDblClicked; }
    // The panel marks a double-click it handled; the next mouse move cancels any drag.
    void SetDblClicked(bool Value) { FDblClicked = Value; }

protected:
    void Paint() override;
    // Never erases: the objects below show through.
    void EraseBackground(TCanvas& ACanvas) override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void MouseLeave() override;

private:
    TGBasePanel* Panel() const;
    // Sets the handle's own bounds without moving any object.
    void FitBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // After objects left the selection: hides the empty handle, else fits it around the rest.
    void FitAfterDeselect();
    void FocusIfPossible();
    bool HitsSelected(TPoint PanelPoint) const;
    TGrabPoint DetectGrabPoint(int X, int Y, TCursor& Cursor) const;
    void ClampToPanel(int& X, int& Y) const;
    // Sends a press or release at handle-relative (X, Y) to what lies below the handle.
    void PassThrough(TMouseButton Button, bool Press, int X, int Y);
    void DrawNudgeRect();

    std::vector<TGGraphicControl*> FSelection;
    // The same objects, for membership tests.
    std::unordered_set<const TGGraphicControl*> FSelected;
    TPopupMenu* FPanelMenu = nullptr;
    TColor FSecondaryColor = 0x808080;
    bool FLocked = false;
    GridValues FGridX = 1;
    GridValues FGridY = 1;
    GridValues FConfiguredGridX = 8;
    GridValues FConfiguredGridY = 8;
    uint32_t FMouseDownTick = 0;
    TPoint FDragStart;
    TGrabPoint FGrabPoint = gpMove;
    bool FDragging = false;
    bool FNudging = false;
    TRect FNudgeRect;
    TRect FFeedbackRect;
    bool FDblClicked = false;
    // Set while SetBounds only fits the handle.
    bool FFitting = false;
};
