// TGHandle: selecting, dragging, resizing and nudging the selected label objects.
#include "surface/GHandle.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/menus.h"
#include "surface/GGraphc.h"
#include "surface/Gbasepnl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The selection's extent inside handle bounds given as Bounds(left, top, width, height).
TRect InnerOf(const TRect& B) { return TRect(B.Left + 2, B.Top + 2, B.Right - 3, B.Bottom - 3); }

// The default branch serves mbLeft and also catches any other button value, so the result is
// always one of the six messages.
uint32_t ButtonMessage(TMouseButton Button, bool Press)
{
    switch (Button) {
    case mbRight:
        return Press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case mbMiddle:
        return Press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return Press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

} // namespace

TGHandle::TGHandle(TComponent* AOwner)
    : TCustomControl(AOwner)
{
    // FFitting makes SetBounds place the handle alone, without its loop over the selection.
    FFitting = true;
    SetBounds(Left(), Top(), 24, 24);
    FFitting = false;
    // The inherited setter is called directly because the handle's own SetColor would also
    // repaint.
    TCustomControl::SetColor(0);
    // An empty handle takes no input; the first object that Select or SelectObjects adds enables
    // it.
    SetEnabled(false);
    Show();
    Screen->LoadCursorResource(crHandGrab, "HANDGRAB");
    // Every request for crUpArrow then shows the pointing hand.
    Screen->LoadCursorResource(crUpArrow, "HANDPOINT");
}

TGHandle::~TGHandle() = default;

// Gives nullptr without a parent or when the parent is no design panel, so callers test the
// result.
TGBasePanel* TGHandle::Panel() const { return dynamic_cast<TGBasePanel*>(Parent()); }

void TGHandle::SetColor(TColor Value)
{
    if (Value == Color())
        return;
    TCustomControl::SetColor(Value);
    Repaint();
}

void TGHandle::SetSecondaryColor(TColor Value)
{
    if (Value == FSecondaryColor)
        return;
    FSecondaryColor = Value;
    Repaint();
}

// The clamp keeps the step at 1 or more, which ComputeDragBounds needs because it divides by it.
// The early return compares with the configured step, not the effective one: with 8 configured and
// snapping off, SetGridX(8) leaves the effective step at 1, while SetGridX(4) makes both 4.
void TGHandle::SetGridX(GridValues Value)
{
    Value = std::clamp<GridValues>(Value, 1, 32);
    if (Value == FConfiguredGridX)
        return;
    FConfiguredGridX = Value;
    FGridX = Value;
    Repaint();
}

void TGHandle::SetGridY(GridValues Value)
{
    Value = std::clamp<GridValues>(Value, 1, 32);
    if (Value == FConfiguredGridY)
        return;
    FConfiguredGridY = Value;
    FGridY = Value;
    Repaint();
}

// Only the effective steps change; the configured ones survive, so turning snapping on again
// restores them. With both configured steps at 1, SnapToGrid() stays false even after
// SetSnapToGrid(true).
void TGHandle::SetSnapToGrid(bool Value)
{
    FGridX = Value ? FConfiguredGridX : 1;
    FGridY = Value ? FConfiguredGridY : 1;
}

TGGraphicControl* TGHandle::SelectedObject(int Index) const
{
    if (Index < 0 || Index >= SelectedCount())
        return nullptr;
    return FSelection[static_cast<size_t>(Index)];
}

int TGHandle::IndexOfSelected(const TGGraphicControl* Obj) const
{
    // The set answers first, so the linear search through the vector runs just for objects that
    // are selected.
    if (!IsSelected(Obj))
        return -1;
    auto it = std::find(FSelection.begin(), FSelection.end(), Obj);
    return it == FSelection.end() ? -1 : static_cast<int>(it - FSelection.begin());
}

void TGHandle::FitBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FFitting = true;
    SetBounds(ALeft, ATop, AWidth, AHeight);
    FFitting = false;
}

void TGHandle::FocusIfPossible()
{
    if (Visible() && Enabled() && CanFocus())
        SetFocus();
}

void TGHandle::Select(TGGraphicControl* Obj)
{
    if (Obj && Obj->Unselectable)
        return;
    // Stamped for nullptr and for an object already selected too, because MouseMove measures from
    // this tick when it decides whether a held button has become a drag.
    FMouseDownTick = GetTickCount();
    if (!Obj || IsSelected(Obj))
        return;
    Screen->SetCursor(crHandGrab);
    // The squares of the objects already selected may change colour.
    Invalidate();
    if (FSelection.empty()) {
        FFeedbackRect = TRect();
        SetEnabled(true);
        Show();
        // Margins are 2 at the left and top and 3 at the right and bottom. An object at (10, 20)
        // of 100 x 50 gives a handle at (8, 18) of 105 x 55, from which InnerOf gets back (10, 20,
        // 110, 70).
        FitBounds(Obj->Left() - 2, Obj->Top() - 2, Obj->Width() + 5, Obj->Height() + 5);
    } else {
        int newLeft = std::min(Left(), Obj->Left() - 2);
        int newTop = std::min(Top(), Obj->Top() - 2);
        // Taking 3 off the handle's right edge gives the right edge of the selection so far. With
        // the handle at 8, 105 wide, that is 110; adding an object from 150 to 180 makes right 180
        // and the new width 180 - 8 + 3 = 175.
        int right = std::max(Left() + Width() - 3, Obj->Left() + Obj->Width());
        int bottom = std::max(Top() + Height() - 3, Obj->Top() + Obj->Height());
        FitBounds(newLeft, newTop, right - newLeft + 3, bottom - newTop + 3);
    }
    // The vector keeps the order of selection and the set serves IsSelected; every change must
    // reach both. The pointers are not owned, so an object has to leave both before it is freed.
    FSelection.push_back(Obj);
    FSelected.insert(Obj);
    FGrabPoint = gpMove;
    Invalidate();
    BringToFront();
    // With the capture the handle receives the mouse moves that follow, even though the press may
    // have gone to another control; MouseMove can then turn them into a drag. It lets the capture
    // go once the left button is up.
    SetMouseCapture(true);
    FocusIfPossible();
}

void TGHandle::SelectObjects(const std::vector<TGGraphicControl*>& List)
{
    // Records whether a one-by-one Select would have stamped the tick, which it does for nullptr
    // and for objects already selected as well.
    bool touched = false;
    // Tells whether l, t, w and h already surround something. If not, the first added object
    // replaces them instead of being merged with the bounds of an empty handle.
    bool any = !FSelection.empty();
    int l = Left(), t = Top(), w = Width(), h = Height();
    std::vector<TGGraphicControl*> added;
    for (TGGraphicControl* obj : List) {
        if (obj && obj->Unselectable)
            continue;
        touched = true;
        if (!obj || IsSelected(obj))
            continue;
        // Select's fitting, object by object.
        if (!any) {
            l = obj->Left() - 2;
            t = obj->Top() - 2;
            w = obj->Width() + 5;
            h = obj->Height() + 5;
            any = true;
        } else {
            const int nl = std::min(l, obj->Left() - 2);
            const int nt = std::min(t, obj->Top() - 2);
            const int right = std::max(l + w - 3, obj->Left() + obj->Width());
            const int bottom = std::max(t + h - 3, obj->Top() + obj->Height());
            l = nl;
            t = nt;
            w = right - nl + 3;
            h = bottom - nt + 3;
        }
        // Entered inside the loop so that a second occurrence of the same object in List is
        // skipped by IsSelected. FSelection is extended only after the loop, so until then its
        // emptiness still tells whether the handle was idle before the call.
        FSelected.insert(obj);
        added.push_back(obj);
    }
    if (touched)
        FMouseDownTick = GetTickCount();
    if (added.empty())
        return;
    Screen->SetCursor(crHandGrab);
    Invalidate();
    if (FSelection.empty()) {
        FFeedbackRect = TRect();
        SetEnabled(true);
        Show();
    }
    FitBounds(l, t, w, h);
    FSelection.insert(FSelection.end(), added.begin(), added.end());
    FGrabPoint = gpMove;
    Invalidate();
    BringToFront();
    SetMouseCapture(true);
    FocusIfPossible();
}

// With nullptr, or an object that is not selected, nothing is removed but the handle is still
// fitted again.
void TGHandle::Deselect(TGGraphicControl* Obj)
{
    Invalidate();
    if (Obj) {
        auto it = std::find(FSelection.begin(), FSelection.end(), Obj);
        if (it != FSelection.end())
            FSelection.erase(it);
        FSelected.erase(Obj);
    }
    FitAfterDeselect();
}

void TGHandle::DeselectFreed(TGGraphicControl* Obj)
{
    Invalidate();
    // An owner being destroyed frees all its objects one after the other; those still selected
    // go with this one, so that the handle is fitted once rather than once per object.
    std::erase_if(FSelection, [this, Obj](const TGGraphicControl* o) {
        const TComponent* owner = o->Owner();
        if (o != Obj && !(owner && owner->Destroying()))
            return false;
        FSelected.erase(o);
        return true;
    });
    FSelected.erase(Obj);
    FitAfterDeselect();
}

// The lock ends with the last selected object and does not carry over to the next selection. The
// bounds of the hidden handle are left as they are, since selecting into an empty selection
// computes them anew.
void TGHandle::FitAfterDeselect()
{
    if (FSelection.empty()) {
        FLocked = false;
        SetEnabled(false);
        Hide();
        FFeedbackRect = TRect();
        return;
    }
    // The old handle bounds cannot tell how far to shrink, so the extent is taken again from the
    // objects that remain.
    const TRect e = SelectionExtent();
    FitBounds(e.Left - 2, e.Top - 2, e.Width() + 5, e.Height() + 5);
    Invalidate();
}

TRect TGHandle::SelectionExtent() const
{
    if (FSelection.empty())
        return TRect();
    // Starts from the first object rather than from an empty rectangle, whose zero corner would
    // pull the union to the panel's origin.
    TRect e = FSelection.front()->BoundsRect();
    for (const TGGraphicControl* o : FSelection) {
        const TRect b = o->BoundsRect();
        e = TRect(std::min(e.Left, b.Left), std::min(e.Top, b.Top), std::max(e.Right, b.Right),
            std::max(e.Bottom, b.Bottom));
    }
    return e;
}

void TGHandle::ClearSelection()
{
    Invalidate();
    FSelection.clear();
    FSelected.clear();
    FLocked = false;
    Hide();
    SetEnabled(false);
    FitBounds(Left(), Top(), 24, 24);
    FFeedbackRect = TRect();
}

void TGHandle::Refit()
{
    if (FSelection.empty())
        return;
    BringToFront();
    // One pixel wider and higher than Select and Deselect make it.
    const TRect e = SelectionExtent();
    FitBounds(e.Left - 2, e.Top - 2, e.Width() + 6, e.Height() + 6);
    // Refits run from the message queue, whose processing paints next: one paint however many
    // messages and moves came before.
    Invalidate();
}

void TGHandle::BringSelectionToFront()
{
    if (FSelection.empty() || FLocked)
        return;
    for (TGGraphicControl* o : FSelection)
        o->BringToFront();
    // The handle goes last so that it ends above the objects it covers and keeps getting the mouse
    // there.
    BringToFront();
    FocusIfPossible();
}

void TGHandle::SendSelectionToBack()
{
    if (FSelection.empty() || FLocked)
        return;
    // Each object goes below the one before it, so the object selected last ends up lowest.
    for (TGGraphicControl* o : FSelection)
        o->SendToBack();
    BringToFront();
    FocusIfPossible();
}

void TGHandle::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!FFitting) {
        // The differences are taken before the inherited call replaces the old bounds. Every
        // unlocked object gets the same change in pixels, not a proportional one: pulling the left
        // edge out by 10 gives dl = -10 and dw = 10, so the object starts 10 further left and its
        // right edge stays.
        int dl = ALeft - Left();
        int dt = ATop - Top();
        int dw = AWidth - Width();
        int dh = AHeight - Height();
        // A copy: moving an object may post, never change, the selection; stay safe anyway.
        std::vector<TGGraphicControl*> objects = FSelection;
        // The handle never gets below 5 x 5, but its margins could take an object below zero.
        for (TGGraphicControl* o : objects)
            if (!o->Locked)
                o->SetBounds(o->Left() + dl, o->Top() + dt, std::max(0, o->Width() + dw),
                    std::max(0, o->Height() + dh));
    }
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TRect TGHandle::ComputeDragBounds(int X, int Y) const
{
    int l = Left();
    int t = Top();
    int w = Width();
    int h = Height();
    // Both points are relative to the handle, which keeps its place during a mouse drag because
    // only the preview moves; the difference is therefore the full distance dragged.
    int dx = X - FDragStart.X;
    int dy = Y - FDragStart.Y;
    // Integer division cuts towards zero: with a step of 8, 21 becomes 16 and -5 becomes 0.
    auto snapX = [this](int v) { return FGridX * (v / FGridX); };
    auto snapY = [this](int v) { return FGridY * (v / FGridY); };
    int nl = l;
    int nt = t;
    int nw = w;
    int nh = h;
    switch (FGrabPoint) {
    case gpMove:
        // The margin comes off after snapping so that the object, not the handle, lands on the
        // grid. With step 8, l = 8 and dx = 13, 21 snaps to 16 and nl is 14, which puts the
        // object's left edge at 16.
        nl = snapX(l + dx) - 2;
        nt = snapY(t + dy) - 2;
        break;
    case gpTopLeft:
        nl = snapX(l + dx) - 2;
        nt = snapY(t + dy) - 2;
        // The width takes up what the left edge moved, which holds the right edge: l = 8, w = 105
        // and nl = 14 give 99, and 14 + 99 is again 113.
        nw = w - (nl - l);
        nh = h - (nt - t);
        break;
    case gpTopRight:
        nt = snapY(t + dy) - 2;
        nw = snapX(w + dx) - 3;
        nh = h - (nt - t);
        break;
    case gpBottomLeft:
        nl = snapX(l + dx) - 2;
        nw = w - (nl - l);
        nh = snapY(h + dy) - 3;
        break;
    case gpBottomRight:
        nw = snapX(w + dx) - 3;
        nh = snapY(h + dy) - 3;
        break;
    case gpTop:
        nt = snapY(t + dy) - 2;
        nh = h - (nt - t);
        break;
    case gpLeft:
        nl = snapX(l + dx) - 2;
        nw = w - (nl - l);
        break;
    case gpBottom:
        nh = snapY(h + dy) - 3;
        break;
    case gpRight:
        // Here the size is snapped, not the position of the edge: w = 105 and dx = 10 give 115,
        // which snaps to 112 and leaves 109.
        nw = snapX(w + dx) - 3;
        break;
    default:
        break;
    }
    // 5 is the sum of the two margins, so at this limit the object inside has size zero.
    nw = std::max(nw, 5);
    nh = std::max(nh, 5);
    return Bounds(nl, nt, nw, nh);
}

void TGHandle::UpdateDragFeedback(int X, int Y, bool Draw)
{
    TGBasePanel* p = Panel();
    // Drawing the same XOR rectangle again removes it, so the old one must be drawn exactly as
    // stored, and before the new one. A zero FFeedbackRect means that nothing is on the panel.
    if (FFeedbackRect != TRect()) {
        if (p)
            p->DrawDragRect(InnerOf(FFeedbackRect));
        FFeedbackRect = TRect();
    }
    if (Draw) {
        TRect b = ComputeDragBounds(X, Y);
        if (p)
            p->DrawDragRect(InnerOf(b));
        FFeedbackRect = b;
    }
}

// Tests each object grown by 2 pixels rather than the whole handle, so the gaps between objects do
// not count. With objects spanning 10 to 110 and 150 to 180, a point at 130 misses both.
bool TGHandle::HitsSelected(TPoint PanelPoint) const
{
    for (const TGGraphicControl* o : FSelection) {
        TRect r(
            o->Left() - 2, o->Top() - 2, o->Left() + o->Width() + 2, o->Top() + o->Height() + 2);
        if (r.Contains(PanelPoint))
            return true;
    }
    return false;
}

// Cursor is written only when a corner or an edge is found; for gpMove the caller's value stays.
// Later tests override earlier ones, so on a small handle the edges win over the corners: at 24 x
// 24, the point (7, 0) is near the top left corner but also within 6 of the middle, 12, and gives
// gpTop.
TGrabPoint TGHandle::DetectGrabPoint(int X, int Y, TCursor& Cursor) const
{
    const TRect r = ClientRect();
    // The half is kept as a fraction so that the zone stays symmetrical for odd sizes: a width of
    // 105 has its middle at 52.5 and accepts X from 47 to 58.
    const Extended halfWidth = (r.Right - r.Left) * 0.5L;
    const Extended halfHeight = (r.Bottom - r.Top) * 0.5L;
    TGrabPoint grab = gpMove;
    auto near = [](int a, int b) { return std::abs(a - b) < 8; };
    if (near(X, r.Left) && near(Y, r.Top)) {
        grab = gpTopLeft;
        Cursor = crSizeNWSE;
    }
    if (near(X, r.Right) && near(Y, r.Bottom)) {
        grab = gpBottomRight;
        Cursor = crSizeNWSE;
    }
    if (near(X, r.Right) && near(Y, r.Top)) {
        grab = gpTopRight;
        Cursor = crSizeNESW;
    }
    if (near(X, r.Left) && near(Y, r.Bottom)) {
        grab = gpBottomLeft;
        Cursor = crSizeNESW;
    }
    if (std::fabs(X - halfWidth) < 6.0L && near(Y, r.Top)) {
        grab = gpTop;
        Cursor = crSizeNS;
    }
    if (std::fabs(X - halfWidth) < 6.0L && near(Y, r.Bottom)) {
        grab = gpBottom;
        Cursor = crSizeNS;
    }
    if (std::fabs(Y - halfHeight) < 6.0L && near(X, r.Left)) {
        grab = gpLeft;
        Cursor = crSizeWE;
    }
    if (std::fabs(Y - halfHeight) < 6.0L && near(X, r.Right)) {
        grab = gpRight;
        Cursor = crSizeWE;
    }
    return grab;
}

void TGHandle::ClampToPanel(int& X, int& Y) const
{
    TGBasePanel* p = Panel();
    if (!p)
        return;
    // Clamps in panel coordinates and converts back: with Left() at 50, X = -80 lies at -30 on the
    // panel, becomes 0 and returns as -50. The inner max keeps the upper limit from falling below
    // the lower one, which std::clamp requires.
    X = std::clamp(Left() + X, 0, std::max(0, p->Width())) - Left();
    Y = std::clamp(Top() + Y, 0, std::max(0, p->Height())) - Top();
}

void TGHandle::PassThrough(TMouseButton Button, bool Press, int X, int Y)
{
    TGBasePanel* p = Panel();
    if (!p)
        return;
    TPoint pt(Left() + X, Top() + Y);
    uint32_t msg = ButtonMessage(Button, Press);
    // Only windowed children are candidates, and handles are skipped so that the message cannot
    // come back here. The first match in control order gets it in its own coordinates; failing
    // that, the panel gets it in panel coordinates.
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (!dynamic_cast<TWinControl*>(c) || dynamic_cast<TGHandle*>(c))
            continue;
        if (c->BoundsRect().Contains(pt)) {
            c->Perform(msg, 0, PointToLParam(TPoint(pt.X - c->Left(), pt.Y - c->Top())));
            return;
        }
    }
    p->Perform(msg, 0, PointToLParam(pt));
}

void TGHandle::Paint()
{
    // Each object draws its squares on the panel's canvas; the handle itself adds nothing.
    for (TGGraphicControl* o : FSelection)
        o->DrawGrabSquares();
}

void TGHandle::EraseBackground(TCanvas&) { }

void TGHandle::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // A result of 1 tells the system that the background is dealt with, so it does not erase
        // it.
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // Without this answer a dialog could take the arrow keys for moving the focus, and KeyDown
        // would not see them for nudging.
        Message.Result = DLGC_WANTARROWS;
        return;
    default:
        TCustomControl::WndProc(Message);
    }
}

void TGHandle::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // MouseMove and MouseUp both measure from this tick: a drag picked up on the way needs more
    // than 10 ms, and a release within 150 ms counts as a click.
    FMouseDownTick = GetTickCount();
    TGBasePanel* p = Panel();
    TPoint pt(Left() + X, Top() + Y);
    if (p && p->Pointing() && Button == mbLeft) {
        if ((HitsSelected(pt) || !FSelection.empty()) && !FLocked) {
            FDragStart = TPoint(X, Y);
            FDragging = true;
        }
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (Button == mbRight) {
        TPoint screen = ClientToScreen(TPoint(X, Y));
        // The object's menu opens only when the click hits the one selected object; reaching
        // ObjectMenu builds it if needed. It is nullptr before the object is loaded, and then no
        // menu opens at all.
        if (HitsSelected(pt) && SelectedCount() == 1) {
            if (TPopupMenu* m = FSelection.front()->ObjectMenu)
                m->Popup(screen.X, screen.Y);
        } else if (FPanelMenu) {
            FPanelMenu->Popup(screen.X, screen.Y);
        }
        return;
    }
    Screen->SetCursor(crDefault);
    PassThrough(Button, true, X, Y);
}

void TGHandle::MouseMove(TShiftState Shift, int X, int Y)
{
    // The second press of a double-click may have started a drag; the first move after it cancels
    // that drag and clears the flag.
    if (FDblClicked)
        FDragging = false;
    FDblClicked = false;
    TGBasePanel* p = Panel();
    if (!p || !p->Pointing()) {
        Screen->SetCursor(crDrag);
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    bool leftDown = Shift.Contains(ssLeft);
    // Reached when the press did not start a drag here, as when it selected the object and Select
    // took the capture. The drag begins at the current point, and this move only records it; the
    // preview starts with the next one.
    if (leftDown && !FDragging && !FLocked) {
        // Ticks wrap at 32 bits; the unsigned difference stays right across the wrap.
        if (FMouseDownTick > 0 && GetTickCount() - FMouseDownTick > 10) {
            FDragStart = TPoint(X, Y);
            FDragging = true;
        }
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    if (!leftDown) {
        SetMouseCapture(false);
        // The release went elsewhere (it was handled while the press let pending messages
        // run): the drag is over, and drawing feedback now would leave it on the panel.
        if (FDragging) {
            UpdateDragFeedback(0, 0, false);
            FDragging = false;
        }
    }
    if (!FDragging)
        Screen->SetCursor(crHandGrab);
    TGrabPoint detected = gpMove;
    // Only a single object can be resized; with several, detected stays gpMove.
    if (SelectedCount() == 1) {
        TCursor cursor = crHandGrab;
        detected = DetectGrabPoint(X, Y, cursor);
        if (detected != gpMove)
            Screen->SetCursor(cursor);
    }
    if (FLocked)
        Screen->SetCursor(crNoDrop);
    if (FDragging) {
        // MouseUp clamps in the same way before it computes the bounds, so the preview shows where
        // the drag will end.
        ClampToPanel(X, Y);
        UpdateDragFeedback(X, Y, true);
    } else {
        // Updated only while no drag runs, so the grab point found on hovering holds for the whole
        // drag.
        FGrabPoint = detected;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TGHandle::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A quick click never moves anything.
    if (FDragging && GetTickCount() - FMouseDownTick < 150)
        FDragStart = TPoint(X, Y);
    // Zero means that no press is pending, which keeps MouseMove from starting a drag from an old
    // tick.
    FMouseDownTick = 0;
    if (FDragging && Button == mbLeft) {
        ClampToPanel(X, Y);
        // A drag of no distance must be left out because ComputeDragBounds would still shift it:
        // with l = 8, dx = 0 and step 8 it returns 8 - 2 = 6.
        if (TPoint(X, Y) != FDragStart) {
            Invalidate();
            TRect b = ComputeDragBounds(X, Y);
            SetBounds(b.Left, b.Top, b.Width(), b.Height());
        }
        UpdateDragFeedback(0, 0, false);
        FocusIfPossible();
        FDragging = false;
        Screen->SetCursor(crDefault);
        SetMouseCapture(false);
        TCustomControl::MouseUp(Button, Shift, X, Y);
    } else {
        // Any release that does not end a drag belongs to the control below, as its press did in
        // MouseDown.
        PassThrough(Button, false, X, Y);
    }
    Repaint();
}

void TGHandle::DblClick()
{
    FDblClicked = true;
    TCustomControl::DblClick();
}

void TGHandle::DrawNudgeRect()
{
    if (TGBasePanel* p = Panel())
        p->DrawDragRect(FNudgeRect);
}

// Arrow keys move or resize only the previewed rectangle; the objects follow in KeyUp. A rectangle
// already shown is drawn once more first, which removes it, and is drawn again at the end in its
// new place.
void TGHandle::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (FNudging)
        DrawNudgeRect();
    // The four arrow codes are consecutive: left, up, right, down.
    bool arrow = Key >= VK_LEFT && Key <= VK_DOWN;
    if (arrow && !FNudging) {
        FNudging = true;
        FNudgeRect = TRect(Left() + 2, Top() + 2, Left() + Width() - 3, Top() + Height() - 3);
    }
    if (arrow) {
        TGBasePanel* p = Panel();
        int panelWidth = p ? p->Width() : 0;
        int panelHeight = p ? p->Height() : 0;
        // w and h are one more than the rectangle's width and height, so the test w > 10 lets the
        // width shrink to 9 and no further.
        int w = FNudgeRect.Right - FNudgeRect.Left + 1;
        int h = FNudgeRect.Bottom - FNudgeRect.Top + 1;
        bool resize = Shift.Contains(ssShift) && SelectedCount() == 1;
        TRect& r = FNudgeRect;
        switch (Key) {
        case VK_LEFT:
            if (resize) {
                if (w > 10)
                    r.Right -= 1;
            } else if (r.Left > 0) {
                r.Left -= 1;
                r.Right -= 1;
            }
            break;
        case VK_UP:
            if (resize) {
                if (h > 10)
                    r.Bottom -= 1;
            } else if (r.Top > 0) {
                r.Top -= 1;
                r.Bottom -= 1;
            }
            break;
        case VK_RIGHT:
            // r.Left + w equals r.Right + 1, so the right edge may reach the panel width but not
            // pass it: at a width of 400, an edge at 399 moves to 400 and then stops. Without a
            // panel the limit is 0.
            if (r.Left + w <= panelWidth) {
                if (!resize)
                    r.Left += 1;
                r.Right += 1;
            }
            break;
        case VK_DOWN:
            if (r.Top + h <= panelHeight) {
                if (!resize)
                    r.Top += 1;
                r.Bottom += 1;
            }
            break;
        default:
            break;
        }
    }
    TCustomControl::KeyDown(Key, Shift);
    if (FNudging)
        DrawNudgeRect();
}

void TGHandle::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // The release of any key ends a nudge, not just that of the arrow which began it.
    if (!FNudging)
        return;
    TGBasePanel* p = Panel();
    if (p)
        p->Canvas()->DrawFocusRect(FNudgeRect);
    FNudging = false;
    const TRect r = FNudgeRect;
    // Undoes the inset KeyDown took and goes through SetBounds so that the objects follow. A
    // handle at (8, 18) of 105 x 55 gave (10, 20, 110, 70); one step right makes it (11, 20, 111,
    // 70), hence (9, 18) at the same size, and the objects move by 1.
    SetBounds(r.Left - 2, r.Top - 2, r.Width() + 5, r.Height() + 5);
    // The panel's repaint covers the handle: one paint for both.
    Invalidate();
    if (p)
        p->Repaint();
    else
        Update();
}

void TGHandle::MouseLeave()
{
    TCustomControl::MouseLeave();
    // A drag goes on outside the handle, so its cursor is kept.
    if (FDragging)
        return;
    TGBasePanel* p = Panel();
    Screen->SetCursor(p && !p->Pointing() ? crDrag : crDefault);
}
