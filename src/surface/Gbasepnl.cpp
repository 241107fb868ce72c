// TGBasePanel: painting the label, the rubber band, selection and the commands on all objects.
#include "surface/Gbasepnl.h"

#include "surface/GGraphc.h"
#include "surface/GHandle.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/fontdialog.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/region.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr TColor GridDotColor = 0x008000;
// Both the clip region and the outline in Paint use this value, so that the picture's rounded
// corners follow the drawn line.
constexpr int OutlineCorner = 24;

// The 8 x 8 dot pattern of the grid: a 0 bit paints the text colour (bit 7 = leftmost pixel).
void MakeGridPattern(TBitmap& Pattern)
{
    static const uint8_t Rows[8] = { 0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF };
    QImage mono(8, 8, QImage::Format_Mono);
    mono.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    // Eight pixels of one bit each fit in a single byte, so writing the first byte of a scan line
    // fills the whole row.
    for (int y = 0; y < 8; ++y)
        *mono.scanLine(y) = Rows[y];
    Pattern.SetImage(mono);
}

} // namespace

// Looks at the direct parent alone: a control nested deeper, one without a parent, a null pointer
// or a parent of another class all give nullptr.
TGBasePanel* DesignPanelOf(const TControl* Control)
{
    return Control ? dynamic_cast<TGBasePanel*>(Control->Parent()) : nullptr;
}

TGBasePanel::TGBasePanel(TComponent* AOwner)
    : TPanel(AOwner)
    , FPicture(std::make_unique<TPicture>())
    , FColorPicture(std::make_unique<TPicture>())
{
    SetColor(clWhite);

    // The handle has to exist before BuildPanelMenu and before any property setter runs, since
    // these use it without a null check. Its mouse positions are relative to itself, so the
    // handlers hooked here add its Left and Top to get panel coordinates.
    FSelectionHandle = new TGHandle(this);
    FSelectionHandle->SetParent(this);
    FSelectionHandle->OnMouseDown = [this](TComponent* S, TMouseButton B, TShiftState Sh, int X,
                                        int Y) { HandleMouseDown(S, B, Sh, X, Y); };
    FSelectionHandle->OnMouseUp = [this](TComponent* S, TMouseButton B, TShiftState Sh, int X,
                                      int Y) { ObjectMouseUp(S, B, Sh, X, Y); };
    FSelectionHandle->OnMouseMove
        = [this](TComponent* S, TShiftState Sh, int X, int Y) { ObjectMouseMove(S, Sh, X, Y); };
    FSelectionHandle->OnDblClick = [this](TComponent* S) { ObjectDblClick(S); };
    FSelectionHandle->OnKeyDown
        = [this](TComponent* S, uint16_t& Key, TShiftState Sh) { HandleKeyDown(S, Key, Sh); };
    FSelectionHandle->SetSnapToGrid(false);
    // An empty handle stays hidden and disabled, as after every later ClearSelection, so that it
    // does not swallow presses in the panel's top-left corner.
    FSelectionHandle->ClearSelection();

    // The name is the same for each panel that shares the settings folder, which is how objects
    // copied in one panel can be pasted into another.
    FClipboardFile = SettingsFolder() + "Clipbrd.tmp";
    FTempFile = SettingsFolder() + "TempFile.tmp";

    BuildPanelMenu();
}

TGBasePanel::~TGBasePanel()
{
    FPicture.reset();
    FColorPicture.reset();
    // Another panel (print preparation's hidden one) uses the same file name: only the panel
    // that wrote the clipboard deletes it.
    if (FWroteClipboard)
        DeleteFileQuietly(FClipboardFile);
    DeleteFileQuietly(FTempFile);
    // The selection is emptied while the objects still exist. The member is then set to null
    // before the delete, so that a RefitHandle call arriving during destruction finds no handle
    // and does nothing.
    if (FSelectionHandle)
        FSelectionHandle->ClearSelection();
    TGHandle* handle = FSelectionHandle;
    FSelectionHandle = nullptr;
    delete handle;
}

// The leading :: picks the global function; without it the method would call itself.
AnsiString TGBasePanel::ProgramFolder() { return ::ProgramFolder(); }

// ---- Properties

void TGBasePanel::SetDrawOutline(bool Value)
{
    if (Value == FDrawOutline)
        return;
    FDrawOutline = Value;
    Invalidate();
}

// There is no check for an equal value as in the other setters: each call assigns the content and
// repaints.
void TGBasePanel::SetPicture(const TPicture* Value)
{
    FPicture->Assign(Value);
    Invalidate();
}

void TGBasePanel::SetColorPicture(const TPicture* Value)
{
    FColorPicture->Assign(Value);
    Invalidate();
}

void TGBasePanel::SetShape(TLabelShapeType Value)
{
    if (Value == FShape)
        return;
    FShape = Value;
    Invalidate();
}

void TGBasePanel::SetShowGrid(bool Value)
{
    if (Value == FShowGrid)
        return;
    FShowGrid = Value;
    Invalidate();
}

// The grid step reaches the handle only when snapping is switched on. Switching it off leaves the
// step to SetSnapToGrid(false) on the handle.
void TGBasePanel::SetSnapToGrid(bool Value)
{
    if (Value == FSnapToGrid)
        return;
    FSnapToGrid = Value;
    FSelectionHandle->SetSnapToGrid(Value);
    if (Value) {
        GridValues step = FGridSize == gs8x8 ? 8 : 4;
        FSelectionHandle->SetGridX(step);
        FSelectionHandle->SetGridY(step);
    }
}

// The step goes to the handle even while snapping is off, which is why the handle has to be told
// again afterwards that it does not snap.
void TGBasePanel::SetGridSize(TGridSize Value)
{
    if (Value == FGridSize)
        return;
    FGridSize = Value;
    GridValues step = Value == gs8x8 ? 8 : 4;
    FSelectionHandle->SetGridX(step);
    FSelectionHandle->SetGridY(step);
    // The handle takes a new step as its effective one; without snapping it stays at 1.
    if (!FSnapToGrid)
        FSelectionHandle->SetSnapToGrid(false);
    Invalidate();
}

// Resizes the panel and then its objects. A panel 333 wide at zoom 1 shows 166 or 167 pixels at
// 0.5; calculating back from these would give 332 or 334, while the kept FBaseWidth gives 333
// again. Setting the current zoom once more does nothing.
void TGBasePanel::SetZoom(Single Value)
{
    if (Value == FZoom)
        return;
    // While this is set, DoLabelChanged stays silent, so that a change of view is not reported as
    // a change to the label.
    FZooming = true;
    // The size comes from the 100 % size every time, so that zooming back restores it exactly.
    const Extended z = FZoom;
    // The stored base size belongs to another zoom than the current one, so both dimensions are
    // derived anew from what is shown.
    if (FBaseZoom != FZoom) {
        FBaseWidth = int(Round(Width() / z));
        FBaseHeight = int(Round(Height() / z));
    } else {
        // The base size is for the current zoom, and only a dimension that was changed since the
        // last SetZoom is derived again. A new width therefore does not cost the height its exact
        // value.
        if (Width() != FBaseShownWidth)
            FBaseWidth = int(Round(Width() / z));
        if (Height() != FBaseShownHeight)
            FBaseHeight = int(Round(Height() / z));
    }
    const Extended v = Value;
    SetBounds(Left(), Top(), int(Round(FBaseWidth * v)), int(Round(FBaseHeight * v)));
    FZoom = Value;
    FBaseZoom = Value;
    // Read back from the control rather than taken from the calculation, so that the next
    // comparison is with the size that SetBounds really produced.
    FBaseShownWidth = Width();
    FBaseShownHeight = Height();
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->SetZoom(Value);
    // Messages caused by the resizing are handled while FZooming is still set; handled later, they
    // could raise the change event.
    ProcessPending();
    FZooming = false;
}

// ---- Operations on all objects

void TGBasePanel::DoLabelChanged()
{
    if (LabelChangedEvent && !FZooming)
        LabelChangedEvent(this);
}

// Routes the mouse events of a child to the panel. Assigning replaces the former handler, so
// hooking a control twice does not make it report twice. The handle is left out because the
// constructor gave it its own set, with a different mouse-down and a key handler.
void TGBasePanel::HookObject(TControl* Control)
{
    if (!Control || Control == FSelectionHandle)
        return;
    Control->OnMouseDown = [this](TComponent* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        ObjectMouseDown(S, B, Sh, X, Y);
    };
    Control->OnMouseUp = [this](TComponent* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        ObjectMouseUp(S, B, Sh, X, Y);
    };
    Control->OnMouseMove
        = [this](TComponent* S, TShiftState Sh, int X, int Y) { ObjectMouseMove(S, Sh, X, Y); };
    Control->OnDblClick = [this](TComponent* S) { ObjectDblClick(S); };
}

// Called after a paste, when the new children have neither handlers nor the panel's zoom. Children
// that were there before are simply set again.
void TGBasePanel::HookAllObjects()
{
    for (int i = ControlCount() - 1; i >= 0; --i) {
        TControl* c = Controls(i);
        HookObject(c);
        if (auto* obj = dynamic_cast<TGGraphicControl*>(c))
            obj->Zoom = FZoom;
    }
}

// Returns the cached list of label objects in child order and rebuilds it only when the version of
// the child list has changed. The reference is to the cache itself: after a child is added or
// removed, the next call changes the contents under a caller that still holds it.
const std::vector<TGGraphicControl*>& TGBasePanel::ObjectList() const
{
    if (FObjectsVersion != ControlListVersion()) {
        FObjects.clear();
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* obj = dynamic_cast<TGGraphicControl*>(Controls(i)))
                FObjects.push_back(obj);
        FObjectsVersion = ControlListVersion();
    }
    return FObjects;
}

int TGBasePanel::ObjectCount() const { return static_cast<int>(ObjectList().size()); }

// An index out of range gives nullptr, not an error. Each call goes through ObjectList, so an
// index is only good until the children change.
TGGraphicControl* TGBasePanel::Objects(int Index) const
{
    const std::vector<TGGraphicControl*>& list = ObjectList();
    return Index >= 0 && Index < int(list.size()) ? list[size_t(Index)] : nullptr;
}

void TGBasePanel::ClearObjects()
{
    // Emptied first, so that the handle does not hold pointers to objects that are about to be
    // deleted.
    FSelectionHandle->ClearSelection();
    // Runs downwards because a deleted object leaves the child list: going up, the next one would
    // slip into the freed index and be skipped.
    for (int i = ControlCount() - 1; i >= 0; --i)
        if (auto* obj = dynamic_cast<TGGraphicControl*>(Controls(i)))
            delete obj;
}

void TGBasePanel::FirstLabel()
{
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->FirstLabel();
}

void TGBasePanel::NextLabel()
{
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->NextLabel();
}

// Goes through the objects in child order, so that a later one is printed over an earlier one.
void TGBasePanel::PrintObjects(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->PrintTo(Report, XOrigin, YOrigin);
}

// Pulls back objects whose top-left corner lies too far down or to the right. On a panel 400 wide
// and 300 high, an object at Left 395, Top 350 moves to 380, 290. Only that corner counts: the
// size stays, and positions above or left of the panel are not touched.
void TGBasePanel::KeepObjectsInside()
{
    FSelectionHandle->ClearSelection();
    for (int i = 0; i < ObjectCount(); ++i) {
        TGGraphicControl* obj = Objects(i);
        if (obj->Top() > Height() - 10)
            obj->SetTop(Height() - 10);
        if (obj->Left() > Width() - 20)
            obj->SetLeft(Width() - 20);
    }
}

void TGBasePanel::RemoveObjectsOutside()
{
    FSelectionHandle->ClearSelection();
    // Decided on the 100 % geometry: a save shown at another zoom removes what one at 100 %
    // does, no more (an object in the bottom 10 pixels at 50 %, a line rounded to no width).
    int width = Width(), height = Height();
    // At 100 % the shown size is the real one. At 50 %, a panel showing 150 pixels of height is
    // judged by its base height of 300, so an object with base Top 290 stays and one with 291
    // goes.
    if (FZoom != 1.0f) {
        const Extended z = FZoom;
        // The kept base size may be used only if it was taken at the current zoom, and for each
        // dimension only if that has not changed since. Otherwise the size is calculated from what
        // is shown.
        const bool valid = FBaseZoom == FZoom;
        width = valid && Width() == FBaseShownWidth ? FBaseWidth : int(Round(Width() / z));
        height = valid && Height() == FBaseShownHeight ? FBaseHeight : int(Round(Height() / z));
    }
    for (int i = ControlCount() - 1; i >= 0; --i) {
        auto* obj = dynamic_cast<TGGraphicControl*>(Controls(i));
        if (!obj)
            continue;
        // Tests the zoom of the object, not of the panel, since it is the object's own zoom that
        // makes its shown bounds differ from its base bounds.
        const TRect r = obj->Zoom != 1.0f ? obj->BaseBounds() : obj->BoundsRect();
        if (r.Top > height - 10 || r.Left > width - 10 || r.Width() < 1 || r.Height() < 1)
            delete obj;
    }
}

// Does nothing in this class. MouseUp calls it with the finished band when the panel is not in
// pointing mode, just before DroppedObjectEvent.
void TGBasePanel::CreateObject(TRect) { }

// ---- Painting

void TGBasePanel::EraseBackground(TCanvas&)
{
    // Not opaque: Paint covers the whole client area itself.
}

// Everything is drawn into a bitmap in memory and copied to the screen in one step, which avoids
// flicker. The order matters: white ground, picture, colour picture over it, outline, and the grid
// last so that it shows on top of them.
void TGBasePanel::Paint()
{
    const int w = Width();
    const int h = Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap bitmap(w, h);
    TCanvas* c = bitmap.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, w, h));

    // One pixel larger than the panel, because region shapes leave out their right and bottom
    // edge; at the plain size the last column and row would be clipped away.
    const TRect span(0, 0, w + 1, h + 1);
    TRegion clip;
    switch (FShape) {
    case lsRectangle:
        clip = TRegion::FromRect(span);
        break;
    case lsRoundRect:
        clip = TRegion::RoundRect(span, OutlineCorner, OutlineCorner);
        break;
    case lsEllipse:
        clip = TRegion::Ellipse(span);
        break;
    }

    bool pictureDrawn = false;
    if (FPicture->Graphic() && !FPicture->Graphic()->Empty()) {
        c->SelectClipRgn(&clip);
        c->StretchDraw(TRect(0, 0, w, h), *FPicture->Graphic());
        // From here on shapes are drawn without a fill. A solid brush would make the outline below
        // cover the picture it is meant to frame.
        c->Brush()->SetStyle(bsClear);
        pictureDrawn = true;
    }
    if (FColorPicture->Graphic() && !FColorPicture->Graphic()->Empty()) {
        c->SelectClipRgn(&clip);
        c->StretchDraw(ClientRect(), *FColorPicture->Graphic());
        c->Brush()->SetStyle(bsClear);
        pictureDrawn = true;
    }

    if (FDrawOutline) {
        // Without a picture the shape is filled with white. With one, the clear brush set above
        // has to stay.
        if (!pictureDrawn) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(clWhite);
        }
        switch (FShape) {
        case lsRectangle:
            c->Rectangle(0, 0, w, h);
            break;
        case lsRoundRect:
            c->RoundRect(0, 0, w, h, OutlineCorner, OutlineCorner);
            break;
        case lsEllipse:
            c->Ellipse(0, 0, w, h);
            break;
        }
    }

    if (FShowGrid) {
        c->SelectClipRgn(&clip);
        TBitmap pattern;
        MakeGridPattern(pattern);
        // The pattern is combined with the image by AND. White pattern pixels leave the image as
        // it is, while a dot on a white ground gives 0xFFFFFF AND 0x008000 = 0x008000, and a dot
        // on black stays black.
        c->Brush()->SetBitmap(&pattern);
        c->SetTextColor(GridDotColor);
        c->SetBkColor(clWhite);
        c->PatBlt(TRect(0, 0, w, h), PATAND);
    }

    Canvas()->Draw(0, 0, bitmap);
}

// Draws in XOR mode, so that a second call with the same rectangle removes the first. MouseMove
// depends on this. The rectangle has to be normalized and identical both times.
void TGBasePanel::DrawDragRect(const TRect& R)
{
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetStyle(psDot);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(R);
    // Puts the pen back to plain black, as the same canvas is used for other drawing, which would
    // otherwise come out dotted and inverted.
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetStyle(psSolid);
    // This drawing happens outside a normal paint, so the root has to be told that its surface has
    // new content.
    if (TWinControl* root = Root(); root && root->OnSurfaceChanged)
        root->OnSurfaceChanged();
}

// ---- Messages and the rubber band

void TGBasePanel::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks for all keys; otherwise dialog navigation could take keys such as Tab, Enter and
        // the arrows before the panel sees them.
        Message.Result = DLGC_WANTALLKEYS;
        return;
    case WM_REFITHANDLE:
        // Cleared before the refit, so that code running inside it already sees that no refit is
        // pending.
        FRefitPending = false;
        RefitHandle();
        return;
    default:
        TPanel::WndProc(Message);
    }
}

void TGBasePanel::RefitHandle()
{
    if (FSelectionHandle)
        FSelectionHandle->Refit();
}

// Runs the waiting messages at once, so handlers of this panel can be entered again before it
// returns. Callers must have their state in order first and must not rely on values read earlier,
// such as the state of the Shift key.
void TGBasePanel::ProcessPending() { Application->ProcessMessages(); }

void TGBasePanel::ShowMenuAtCursor(TPopupMenu* Menu)
{
    if (!Menu)
        return;
    TPoint p = GetCursorPos();
    Menu->PopupComponent = this;
    Menu->Popup(p.X, p.Y);
}

// Takes panel coordinates; the handlers for objects and for the handle convert theirs before
// calling it. The left button starts a band of zero size, any other button opens the panel menu.
void TGBasePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FBandRect = TRect(X, Y, X, Y);
    if (Button == mbLeft) {
        FBanding = true;
        Screen->SetCursor(crUpArrow);
    } else {
        ShowMenuAtCursor(FPanelMenu);
    }
    TPanel::MouseDown(Button, Shift, X, Y);
}

void TGBasePanel::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FBanding) {
        Screen->SetCursor(crUpArrow);
        // The first call removes the rectangle drawn by the previous move, so it has to come
        // before the corner is changed; the second draws the new one.
        DrawDragRect(FBandRect.Normalized());
        FBandRect.Right = X;
        FBandRect.Bottom = Y;
        DrawDragRect(FBandRect.Normalized());
    }
    TPanel::MouseMove(Shift, X, Y);
}

void TGBasePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FBanding) {
        // The rectangle as it stands on the screen, kept apart because the release point used
        // below can differ from the last move.
        const TRect drawn = FBandRect.Normalized();
        TRect band = FBandRect;
        // A drag to the left is turned round. Pressed at 200 and released at 120, the band gets
        // Left 120 and Right 200; the next test does the same for a drag upwards.
        if (band.Left > band.Right) {
            band.Right = band.Left;
            band.Left = X;
        }
        if (band.Top > band.Bottom) {
            band.Bottom = band.Top;
            band.Top = Y;
        }
        FBandRect = band;
        // The next paint of these areas removes the XOR rectangle.
        if (TWinControl* root = Root()) {
            TPoint o = RootOffset();
            for (TRect r : { drawn, band.Normalized() })
                root->InvalidateRootRect(
                    TRect(r.Left + o.X, r.Top + o.Y, r.Right + o.X + 1, r.Bottom + o.Y + 1));
        }
        // Ended before the selection or the drop handler runs, so that mouse moves arriving during
        // these no longer draw a band.
        FBanding = false;
        // Only a left press starts a band: a right click that opened the menu neither selects
        // nor creates anything on its release.
        if (FPointing) {
            SelectInRect(band);
            FSelectionHandle->Repaint();
        } else {
            CreateObject(band);
            if (DroppedObjectEvent)
                DroppedObjectEvent(this, band);
        }
        // FPointing is read again, because the drop handler may have changed it. As long as
        // objects are being placed, the cursor stays as it is.
        if (FPointing)
            Screen->SetCursor(crDefault);
    }
    TPanel::MouseUp(Button, Shift, X, Y);
}

void TGBasePanel::DblClick() { TPanel::DblClick(); }

// The letters are compared as virtual key codes, which are the same for small and capital letters.
// The key is not consumed: it goes on to TPanel in each case.
void TGBasePanel::KeyDown(uint16_t& Key, TShiftState Shift)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    if (ctrl && Key == 'C')
        ClipboardCommand(ccCopy);
    else if (ctrl && Key == 'V')
        ClipboardCommand(ccPaste);
    else if (ctrl && Key == 'X')
        ClipboardCommand(ccCut);
    else if (Key == VK_DELETE)
        ClipboardCommand(ccDelete);
    TPanel::KeyDown(Key, Shift);
}

// ---- Selection with the mouse

void TGBasePanel::ObjectMouseDown(
    TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    auto* obj = dynamic_cast<TGGraphicControl*>(Sender);
    if (!control)
        return;
    // The release of a press that opened a menu went to the menu: a band or a capture begun now
    // would follow the pointer.
    const bool afterMenu = std::exchange(FDblClickMenuShown, false) && Shift.Contains(ssDouble);
    if (afterMenu)
        control->SetMouseCapture(false);
    // A press that cannot select is treated as a press on the panel itself, so that a band can
    // start on top of an object that is unselectable or while new objects are being placed.
    if (!FPointing || (obj && obj->Unselectable) || !obj) {
        if (!afterMenu)
            MouseDown(Button, Shift, control->Left() + X, control->Top() + Y);
        return;
    }
    // A plain press replaces the selection; with Shift held, the object is added to it.
    if (!IsShiftDown())
        FSelectionHandle->ClearSelection();
    FSelectionHandle->Select(obj);
    FSelectionHandle->Repaint();
    // The object's own menu opens only if it is the single selected object; with several selected,
    // a right press on an object opens none here.
    if (FSelectionHandle->SelectedCount() == 1 && Button == mbRight && obj->ObjectMenu) {
        TPoint p = GetCursorPos();
        obj->ObjectMenu->PopupComponent = obj;
        obj->ObjectMenu->Popup(p.X, p.Y);
    }
}

// Takes objects out of the selection: a Shift press on the handle drops each selected object under
// the pointer. A press without Shift leaves the selection alone, and outside pointing mode the
// press goes to the panel to start a band.
void TGBasePanel::HandleMouseDown(TComponent*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGHandle* h = FSelectionHandle;
    if (!FPointing) {
        MouseDown(Button, Shift, h->Left() + X, h->Top() + Y);
        return;
    }
    if (!IsShiftDown())
        return;
    const TPoint p(h->Left() + X, h->Top() + Y);
    std::vector<TGGraphicControl*> list;
    for (int i = 0; i < h->SelectedCount(); ++i)
        list.push_back(h->SelectedObject(i));
    h->ClearSelection();
    ProcessPending();
    // Read again, since messages ran in between. If Shift was released meanwhile, nothing is
    // dropped and the whole list is selected again.
    const bool shift = IsShiftDown();
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (shift && list[size_t(i)]->BoundsRect().Contains(p))
            list.erase(list.begin() + i);
    h->SelectObjects(list);
    ProcessPending();
}

void TGBasePanel::ObjectMouseMove(TComponent* Sender, TShiftState Shift, int X, int Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control)
        return;
    // Only label objects change the cursor here; moves over the handle come through this method
    // too and leave it alone.
    if (dynamic_cast<TGGraphicControl*>(Sender) && FPointing)
        Screen->SetCursor(crUpArrow);
    MouseMove(Shift, control->Left() + X, control->Top() + Y);
}

void TGBasePanel::ObjectMouseUp(
    TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control)
        return;
    MouseUp(Button, Shift, control->Left() + X, control->Top() + Y);
}

void TGBasePanel::ObjectDblClick(TComponent* Sender)
{
    const TPoint screen = GetCursorPos();
    TGGraphicControl* target = nullptr;
    if (Sender == FSelectionHandle) {
        // With several objects selected it would not be clear whose menu is meant, so none opens.
        if (FSelectionHandle->SelectedCount() > 1)
            return;
        const TPoint p = ScreenToClient(screen);
        for (int i = 0; i < FSelectionHandle->SelectedCount() && !target; ++i) {
            TGGraphicControl* obj = FSelectionHandle->SelectedObject(i);
            // Two pixels of margin on each side make thin objects easier to hit: a line from y 50
            // to 51 reacts from 48 to 53.
            if (obj->BoundsRect().Inflated(2).Contains(p))
                target = obj;
        }
    } else {
        target = dynamic_cast<TGGraphicControl*>(Sender);
    }
    if (target && target->ObjectMenu) {
        target->ObjectMenu->PopupComponent = target;
        target->ObjectMenu->Popup(screen.X, screen.Y);
        // Left for the next ObjectMouseDown, which reads and resets it. A double click on the
        // handle does not set it, because presses there go to HandleMouseDown, which never looks
        // at it.
        FDblClickMenuShown = Sender != FSelectionHandle;
    }
    FSelectionHandle->SetDblClicked(true);
}

void TGBasePanel::HandleKeyDown(TComponent*, uint16_t& Key, TShiftState Shift)
{
    KeyDown(Key, Shift);
}

// Without Shift, the objects touched by the band become the selection. With Shift each touched
// object is toggled: if A and B are selected and the band touches B and C, the result is A and C.
void TGBasePanel::SelectInRect(TRect Band)
{
    const bool shift = IsShiftDown();
    TGHandle* h = FSelectionHandle;
    std::vector<TGGraphicControl*> list;
    if (shift)
        for (int i = 0; i < h->SelectedCount(); ++i)
            list.push_back(h->SelectedObject(i));
    h->ClearSelection();
    // Holds the same objects as the list, for a quick lookup; the list keeps the order. Both have
    // to be changed together.
    std::unordered_set<const TGGraphicControl*> listed(list.begin(), list.end());
    for (int i = ControlCount() - 1; i >= 0; --i) {
        auto* obj = dynamic_cast<TGGraphicControl*>(Controls(i));
        if (!obj || !obj->BoundsRect().Overlaps(Band))
            continue;
        if (listed.count(obj) == 0) {
            list.push_back(obj);
            listed.insert(obj);
        } else if (shift) {
            list.erase(std::find(list.begin(), list.end(), obj));
            listed.erase(obj);
        }
    }
    h->SelectObjects(list);
}

// ---- Clipboard

void TGBasePanel::WriteClipboard(const std::function<void()>& Write)
{
    Write();
    // Once set, the flag stays set for the life of the panel and makes the destructor delete the
    // file. The file is checked because writing may have produced none.
    FWroteClipboard = FWroteClipboard || FileExists(FClipboardFile);
}

void TGBasePanel::DeleteSelectedObjects()
{
    TGHandle* h = FSelectionHandle;
    // The selection empties at once rather than object by object, each of which would fit the
    // handle around all the others still selected.
    std::vector<TGGraphicControl*> list;
    for (int i = 0; i < h->SelectedCount(); ++i)
        list.push_back(h->SelectedObject(i));
    h->ClearSelection();
    // Works on the copied list, as the handle's selection is already empty. The change event is
    // raised once per object, after it is gone.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!*it)
            continue;
        delete *it;
        DoLabelChanged();
    }
}

void TGBasePanel::ClipboardCommand(TClipboardCommand Code)
{
    switch (Code) {
    case ccCut:
    case ccCopy:
        if (FObjectFiling && FSelectionHandle->HasSelection())
            WriteClipboard(
                [this] { FObjectFiling->WriteSelection(FSelectionHandle, FClipboardFile); });
        if (Code == ccCut)
            DeleteSelectedObjects();
        break;
    case ccDelete:
        DeleteSelectedObjects();
        break;
    case ccPaste: {
        if (!FObjectFiling)
            return;
        const uint32_t now = GetTickCount();
        // Zero means that nothing has been pasted yet, so the first paste always goes through.
        if (FLastPasteTick == 0)
            FLastPasteTick = now;
        else if (now - FLastPasteTick < 1000)
            return;
        FObjectFiling->PasteObjects(Owner(), this, FClipboardFile);
        HookAllObjects();
        DoLabelChanged();
        ProcessPending();
        // Counted from the end of the paste, so that even a slow one is followed by a full
        // second's pause.
        FLastPasteTick = GetTickCount();
        break;
    }
    default:
        break;
    }
}

void TGBasePanel::ObjectClipboardCommand(TGGraphicControl* Obj, TClipboardCommand Code)
{
    if (!Obj)
        return;
    // A command on an object that belongs to the selection applies to the whole selection.
    // Otherwise it concerns this object alone and the selection stays as it is.
    if (FSelectionHandle->IsSelected(Obj)) {
        ClipboardCommand(Code);
        return;
    }
    switch (Code) {
    case ccCut:
    case ccCopy:
        if (FObjectFiling)
            WriteClipboard([this, Obj] { FObjectFiling->WriteObject(Obj, FClipboardFile); });
        if (Code == ccCopy)
            break;
        [[fallthrough]];
    case ccDelete:
        // Raised while the object still exists, unlike in DeleteSelectedObjects. After a cut or
        // delete the caller must not use Obj any more.
        DoLabelChanged();
        FSelectionHandle->Deselect(Obj);
        delete Obj;
        break;
    default:
        break;
    }
}

// ---- The panel menu

TMenuItem* TGBasePanel::AddMenuItem(
    const AnsiString& Caption, void (TGBasePanel::*Handler)(TComponent*))
{
    // The menu owns the item, so FPanelMenu has to be created before the first call.
    auto* item = new TMenuItem(FPanelMenu);
    item->SetCaption(Caption);
    // Separators come with a null handler and stay without a click event.
    if (Handler)
        item->OnClick = [this, Handler](TComponent* Sender) { (this->*Handler)(Sender); };
    FPanelMenu->Items()->Add(item);
    return item;
}

void TGBasePanel::BuildPanelMenu()
{
    FPanelMenu = new TPopupMenu(this);
    BringToFrontItem = AddMenuItem("Bring To Front", &TGBasePanel::BringToFrontClick);
    SendToBackItem = AddMenuItem("Send To Back", &TGBasePanel::SendToBackClick);
    AddMenuItem("-", nullptr);
    CutItem = AddMenuItem("Cut", &TGBasePanel::CutClick);
    CopyItem = AddMenuItem("Copy", &TGBasePanel::CopyClick);
    PasteItem = AddMenuItem("Paste", &TGBasePanel::PasteClick);
    AddMenuItem("-", nullptr);
    DeleteItem = AddMenuItem("Delete", &TGBasePanel::DeleteClick);
    AddMenuItem("-", nullptr);
    AlignLeftItem = AddMenuItem("Align Left", &TGBasePanel::AlignLeftClick);
    AlignRightItem = AddMenuItem("Align Right", &TGBasePanel::AlignRightClick);
    AlignTopsItem = AddMenuItem("Align Tops", &TGBasePanel::AlignTopsClick);
    AlignBottomsItem = AddMenuItem("Align Bottoms", &TGBasePanel::AlignBottomsClick);
    AddMenuItem("-", nullptr);
    CenterVerticallyItem = AddMenuItem("Center Vertically", &TGBasePanel::CenterVerticallyClick);
    CenterHorizontallyItem
        = AddMenuItem("Center Horizontally", &TGBasePanel::CenterHorizontallyClick);
    AddMenuItem("-", nullptr);
    LockAllItem = AddMenuItem("Lock All", &TGBasePanel::LockAllClick);
    UnlockAllItem = AddMenuItem("Unlock All", &TGBasePanel::UnlockAllClick);
    AddMenuItem("-", nullptr);
    MarkAllSelectableItem
        = AddMenuItem("Mark All Selectable", &TGBasePanel::MarkAllSelectableClick);
    MarkAllUnselectableItem
        = AddMenuItem("Mark All Unselectable", &TGBasePanel::MarkAllUnselectableClick);
    SelectAllItem = AddMenuItem("Select All", &TGBasePanel::SelectAllClick);
    AddMenuItem("-", nullptr);
    FontItem = AddMenuItem("Font", &TGBasePanel::FontClick);
    // The enabled states are worked out afresh each time the menu opens, so the commands need not
    // keep them up to date.
    FPanelMenu->OnPopup = [this](TComponent* Sender) { UpdatePanelMenu(Sender); };
    FSelectionHandle->SetPanelMenu(FPanelMenu);
}

void TGBasePanel::UpdatePanelMenu(TComponent*)
{
    const bool selected = FSelectionHandle->HasSelection();
    for (TMenuItem* item : { BringToFrontItem, SendToBackItem, CutItem, CopyItem, DeleteItem,
             AlignLeftItem, AlignRightItem, AlignTopsItem, AlignBottomsItem, CenterVerticallyItem,
             CenterHorizontallyItem, FontItem })
        item->SetEnabled(selected);
    // Depends on the file alone, so Paste is also available after a copy made in another panel.
    PasteItem->SetEnabled(FileExists(FClipboardFile));
    // The selection handle is itself a child of the panel, so there has to be more than one child
    // for anything to lock.
    LockAllItem->SetEnabled(ControlCount() > 1);
    UnlockAllItem->SetEnabled(ControlCount() > 1);
}

void TGBasePanel::BringToFrontClick(TComponent*)
{
    if (!FSelectionHandle->HasSelection())
        return;
    FSelectionHandle->BringSelectionToFront();
    DoLabelChanged();
}

void TGBasePanel::SendToBackClick(TComponent*)
{
    if (!FSelectionHandle->HasSelection())
        return;
    FSelectionHandle->SendSelectionToBack();
    // The selection is given up after sending to the back, whereas bringing to the front keeps it.
    FSelectionHandle->ClearSelection();
    DoLabelChanged();
}

void TGBasePanel::CutClick(TComponent*) { ClipboardCommand(ccCut); }
void TGBasePanel::CopyClick(TComponent*) { ClipboardCommand(ccCopy); }
void TGBasePanel::PasteClick(TComponent*) { ClipboardCommand(ccPaste); }
void TGBasePanel::DeleteClick(TComponent*) { ClipboardCommand(ccDelete); }

namespace {

// The four Align commands: Target folds the selection into one edge, Apply moves each object
// onto it. Nothing happens without a selection.
template <class TTarget, class TApply>
void AlignSelection(TGBasePanel& Panel, int Start, TTarget Target, TApply Apply)
{
    TGHandle* h = Panel.SelectionHandle();
    if (!h->HasSelection())
        return;
    Panel.DoLabelChanged();
    // Start has to be a value that the fold can replace: the panel's size when looking for a
    // minimum, 0 for a maximum. With a width of 400 and objects at Left 40, 25 and 60, m goes 40,
    // 25, 25 and all move to 25.
    int m = Start;
    for (int i = 0; i < h->SelectedCount(); ++i)
        m = Target(m, h->SelectedObject(i));
    // A second pass, because the common edge is known only after all objects have been seen.
    for (int i = 0; i < h->SelectedCount(); ++i)
        Apply(m, h->SelectedObject(i));
    Panel.Repaint();
}

} // namespace

void TGBasePanel::AlignLeftClick(TComponent*)
{
    AlignSelection(
        *this, Width(), [](int m, TGGraphicControl* o) { return std::min(m, o->Left()); },
        [](int m, TGGraphicControl* o) { o->SetLeft(m); });
}

void TGBasePanel::AlignRightClick(TComponent*)
{
    // Aligns right edges and keeps the widths: objects from 30 to 80 and from 100 to 120 give m =
    // 120 and move to Left 70 and 100.
    AlignSelection(
        *this, 0, [](int m, TGGraphicControl* o) { return std::max(m, o->Left() + o->Width()); },
        [](int m, TGGraphicControl* o) { o->SetLeft(m - o->Width()); });
}

void TGBasePanel::AlignTopsClick(TComponent*)
{
    AlignSelection(
        *this, Height(), [](int m, TGGraphicControl* o) { return std::min(m, o->Top()); },
        [](int m, TGGraphicControl* o) { o->SetTop(m); });
}

void TGBasePanel::AlignBottomsClick(TComponent*)
{
    // The lowest bottom edge wins; each object is placed its own height above it.
    AlignSelection(
        *this, 0, [](int m, TGGraphicControl* o) { return std::max(m, o->Top() + o->Height()); },
        [](int m, TGGraphicControl* o) { o->SetTop(m - o->Height()); });
}

void TGBasePanel::CenterVerticallyClick(TComponent*)
{
    TGHandle* h = FSelectionHandle;
    if (!h->HasSelection())
        return;
    for (int i = 0; i < h->SelectedCount(); ++i)
        h->SelectedObject(i)->CenterVertically();
    Repaint();
}

void TGBasePanel::CenterHorizontallyClick(TComponent*)
{
    TGHandle* h = FSelectionHandle;
    if (!h->HasSelection())
        return;
    for (int i = 0; i < h->SelectedCount(); ++i)
        h->SelectedObject(i)->CenterHorizontally();
    Repaint();
}

void TGBasePanel::LockAllClick(TComponent*)
{
    if (ControlCount() < 1)
        return;
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->Locked = true;
}

void TGBasePanel::UnlockAllClick(TComponent*)
{
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->Locked = false;
}

void TGBasePanel::MarkAllSelectableClick(TComponent*)
{
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->SetUnselectable(false);
}

// ObjectMouseDown tests this mark and passes presses on such objects to the panel.
void TGBasePanel::MarkAllUnselectableClick(TComponent*)
{
    for (int i = 0; i < ObjectCount(); ++i)
        Objects(i)->SetUnselectable(true);
}

void TGBasePanel::SelectAllClick(TComponent*)
{
    if (ControlCount() == 0)
        return;
    FSelectionHandle->ClearSelection();
    FSelectionHandle->SelectObjects(ObjectList());
}

void TGBasePanel::FontClick(TComponent*)
{
    TGHandle* h = FSelectionHandle;
    if (!h->HasSelection())
        return;
    // The dialog starts from the panel's font, not from that of a selected object. If it is
    // cancelled, the objects keep their fonts.
    TFont chosen;
    chosen.Assign(*Font());
    if (ExecuteFontDialog(chosen))
        for (int i = 0; i < h->SelectedCount(); ++i)
            h->SelectedObject(i)->ApplyFont(&chosen);
    Repaint();
}
