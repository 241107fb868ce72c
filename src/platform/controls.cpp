// Control tree: bounds, stacking, hit testing, capture, focus, message routing and painting.
#include "platform/controls.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/graphics.h"
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace {

// The control that receives mouse input wherever the pointer is. One pointer serves all control
// trees and owns nothing, so it is cleared when its control is destroyed, hidden, disabled or
// removed.
TControl* CaptureControl = nullptr;

// Relies on the move and button messages having consecutive numbers.
bool IsMouseMessage(uint32_t Msg) { return Msg >= WM_MOUSEMOVE && Msg <= WM_MBUTTONDBLCLK; }

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// QRect's right() and bottom() name the last pixel inside, while TRect's edges lie one past it. A
// QRect at 0 with width 10 has right() 9 but must give Right 10, hence left plus width.
TRect FromQRect(const QRect& r)
{
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

bool IsWinControl(const TControl* c) { return c->IsWindowed(); }

// True when c is Ancestor or lies inside it.
bool IsInside(const TControl* c, const TControl* Ancestor)
{
    for (; c; c = c->Parent())
        if (c == Ancestor)
            return true;
    return false;
}

// Where drawing of controls outside any tree goes: nowhere visible.
QImage* OrphanImage()
{
    // One shared pixel is enough, because the callers pair this image with an empty clip.
    static QImage image(1, 1, QImage::Format_RGB32);
    return &image;
}

// Run at each Canvas() call, since the store, the control's position and the clip may have changed
// since the last one.
void AimCanvas(TCanvas& Canvas, QImage* Image, TPoint Origin, const TRect& Clip)
{
    Canvas.SetImage(Image);
    Canvas.SetOrigin(Origin);
    Canvas.SetBaseClip(Clip);
}

} // namespace

// Carries five flags; ShiftStateToKeys is its inverse for the same five. Other members of a shift
// state, such as ssDouble, do not survive the trip through WParam.
TShiftState KeysToShiftState(uintptr_t Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT)
        s |= ssShift;
    if (Keys & MK_CONTROL)
        s |= ssCtrl;
    if (Keys & MK_LBUTTON)
        s |= ssLeft;
    if (Keys & MK_RBUTTON)
        s |= ssRight;
    if (Keys & MK_MBUTTON)
        s |= ssMiddle;
    return s;
}

uintptr_t ShiftStateToKeys(TShiftState Shift)
{
    uintptr_t k = 0;
    if (Shift.Contains(ssShift))
        k |= MK_SHIFT;
    if (Shift.Contains(ssCtrl))
        k |= MK_CONTROL;
    if (Shift.Contains(ssLeft))
        k |= MK_LBUTTON;
    if (Shift.Contains(ssRight))
        k |= MK_RBUTTON;
    if (Shift.Contains(ssMiddle))
        k |= MK_MBUTTON;
    return k;
}

// Packs X into the low and Y into the high 16 bits, so each must fit -32768..32767. The point (-1,
// 2) gives 0x0002FFFF.
intptr_t PointToLParam(TPoint P)
{
    // Going through uint16_t stops the sign bits of a negative X from spilling into Y's half.
    uint32_t lo = static_cast<uint16_t>(static_cast<int16_t>(P.X));
    uint32_t hi = static_cast<uint16_t>(static_cast<int16_t>(P.Y));
    return static_cast<intptr_t>(lo | (hi << 16));
}

// The int16_t casts bring the sign back: 0x0002FFFF gives (-1, 2). Negative values occur when a
// captured mouse is left of or above the control.
TPoint LParamToPoint(intptr_t LParam)
{
    auto v = static_cast<uint32_t>(LParam);
    return TPoint(static_cast<int16_t>(v & 0xFFFF), static_cast<int16_t>(v >> 16));
}

TControl* GetCaptureControl() { return CaptureControl; }

void SetCaptureControl(TControl* Control) { CaptureControl = Control; }

void ReleaseCapture() { CaptureControl = nullptr; }

// ---- TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
    , FColor(clWindow)
    , FFont(std::make_unique<TFont>())
{
    // Any change made directly to the font object reaches the control this way, not just those
    // made through SetFont.
    FFont->OnChange = [this] { FontOnChange(); };
}

// Repeats the clean-up for capture and parent here because a control can be deleted directly,
// without its parent or owner taking part.
TControl::~TControl()
{
    // Set first, so that Invalidate does nothing for a control that is going away.
    SetState(TComponentStateFlag::csDestroying, true);
    if (FParent)
        FParent->RemoveControl(this);
    if (CaptureControl == this)
        CaptureControl = nullptr;
    Application->RemoveMessagesFor(this);
}

// Marks both the old and the new area for painting, then tells the control through
// WM_WINDOWPOSCHANGED. Setting the same bounds again does neither.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // Must come before the fields change, as it works from the current bounds.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // PaintTree reads this copy instead of asking the child; left stale, it would skip or paint
    // the wrong children.
    if (FParent && FIndex >= 0)
        FParent->FChildBounds[static_cast<size_t>(FIndex)] = BoundsRect();
    Invalidate();
    // While a component is being read, its bounds change without the message.
    if (!Loading() && !Reading())
        Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

// Hiding also takes hover, focus and capture away from the control and everything inside it,
// through the root's ChildGone.
void TControl::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    // Invalidation ignores hidden controls, so the area is marked before hiding but after showing.
    if (!Value)
        Invalidate();
    FVisible = Value;
    if (Value)
        Invalidate();
    else if (TWinControl* root = Root())
        root->ChildGone(this);
}

// The control and its ancestors must all be visible. Having no parent does not count as hidden.
bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    if (!Value && CaptureControl == this)
        CaptureControl = nullptr;
    Invalidate();
}

void TControl::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Invalidate();
}

// Copies the contents into the control's own font, so the caller keeps Value. Null leaves the font
// alone.
void TControl::SetFont(const TFont* Value)
{
    if (Value)
        FFont->Assign(*Value);
}

// Turning this on takes the parent's font at once; turning it off keeps the font last copied.
void TControl::SetParentFont(bool Value)
{
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    if (Value)
        ParentFontChanged();
}

// Runs on a change to this control's font and offers the new font to the children, which take it
// if they still follow their parent.
void TControl::FontOnChange()
{
    // A change from outside ends the following of the parent. FUpdatingFont marks the copy made by
    // ParentFontChanged, which must not end it.
    if (!FUpdatingFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->FControls)
            c->ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    FUpdatingFont = true;
    FFont->Assign(*FParent->Font());
    FUpdatingFont = false;
}

void TControl::FontChanged() { Invalidate(); }

// Climbs to the topmost control, which may be this one. The result is null if that is not a
// TWinControl, as for a graphic control without a parent.
TWinControl* TControl::Root() const
{
    const TControl* c = this;
    while (c->FParent)
        c = c->FParent;
    return dynamic_cast<TWinControl*>(const_cast<TControl*>(c));
}

// Adds up positions below the root and leaves out the root's own Left and Top. A button at (5, 6)
// in a panel at (10, 20) gives (15, 26).
TPoint TControl::RootOffset() const
{
    TPoint p;
    for (const TControl* c = this; c->FParent; c = c->FParent) {
        p.X += c->FLeft;
        p.Y += c->FTop;
    }
    return p;
}

void TControl::Invalidate()
{
    if (Destroying())
        return;
    InvalidateShownArea();
}

// Does the work of Invalidate without its test for a dying control, which lets RemoveControl clear
// the pixels of a control being destroyed.
void TControl::InvalidateShownArea()
{
    if (!Showing())
        return;
    TWinControl* root = Root();
    if (!root || root->Destroying())
        return;
    if (root == this) {
        root->InvalidateRootRect(ClientRect());
        return;
    }
    TRect r = ClientRect().Moved(RootOffset());
    // Cuts the area down to what the ancestors let through; the root's own edge is applied in
    // InvalidateRootRect. A child 30 wide at Left 90 in a panel 100 wide marks just 10 pixels
    // across.
    for (const TWinControl* p = FParent; p && p->FParent; p = p->FParent)
        r = r.Intersected(p->ClientRect().Moved(p->RootOffset()));
    root->InvalidateRootRect(r);
}

// Paints whatever is dirty in the whole tree, not just this control.
void TControl::Update()
{
    if (TWinControl* root = Root())
        root->PaintDirty();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

// A graphic control rises above the other graphic ones but stays below the windowed ones, as
// InsertPosition decides.
void TControl::BringToFront()
{
    if (!FParent)
        return;
    TWinControl* p = FParent;
    auto& list = p->FControls;
    const size_t from = static_cast<size_t>(FIndex);
    list.erase(list.begin() + FIndex);
    // Computed after the erase, so the control does not count itself.
    const size_t to = p->InsertPosition(this);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), this);
    // Positions from the lower of the two places onward may have shifted. Moving the first of
    // three to the end gives from 0 and to 2, so all three are numbered again.
    p->ReindexFrom(std::min(from, to));
    Invalidate();
}

void TControl::SendToBack()
{
    if (!FParent)
        return;
    TWinControl* p = FParent;
    auto& list = p->FControls;
    const size_t from = static_cast<size_t>(FIndex);
    list.erase(list.begin() + FIndex);
    size_t to = 0;
    // A windowed control goes to the lowest windowed place, just above the graphic ones: sending
    // w2 back in g1, g2, w1, w2 gives g1, g2, w2, w1.
    if (IsWinControl(this))
        for (to = list.size(); to > 0 && IsWinControl(list[to - 1]);)
            --to;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), this);
    p->ReindexFrom(std::min(from, to));
    Invalidate();
}

// Without a MapToScreen on the root, root coordinates stand for screen coordinates.
TPoint TControl::ClientToScreen(TPoint P) const
{
    TPoint o = RootOffset();
    TPoint r(P.X + o.X, P.Y + o.Y);
    TWinControl* root = Root();
    if (root && root->MapToScreen)
        return root->MapToScreen(r);
    return r;
}

// Subtracts the screen position of the control's corner, which is the inverse as long as
// MapToScreen just shifts points. With the corner at (100, 50), (130, 70) gives (30, 20).
TPoint TControl::ScreenToClient(TPoint P) const
{
    TPoint zero = ClientToScreen(TPoint(0, 0));
    return TPoint(P.X - zero.X, P.Y - zero.Y);
}

bool TControl::MouseCapture() const { return CaptureControl == this; }

// Giving up the capture has no effect if another control holds it.
void TControl::SetMouseCapture(bool Value)
{
    if (Value)
        CaptureControl = this;
    else if (CaptureControl == this)
        CaptureControl = nullptr;
}

// Delivers the message at once and returns its result. The shift state is rebuilt from WParam for
// mouse messages alone; code that has to pass one with a key calls WndProc directly.
intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam)
{
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    if (IsMouseMessage(Msg))
        m.Shift = KeysToShiftState(WParam);
    WndProc(m);
    return m.Result;
}

// Turns messages into the virtual handlers. Messages not listed here are ignored and leave Result
// as it was.
void TControl::WndProc(TMessage& Message)
{
    if (IsMouseMessage(Message.Msg)) {
        HandleMouseMessage(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_KEYDOWN: {
        auto key = static_cast<uint16_t>(Message.WParam);
        KeyDown(key, Message.Shift);
        // The handler may have changed the key; writing it back shows the change to whoever sent
        // the message.
        Message.WParam = key;
        break;
    }
    case WM_KEYUP: {
        auto key = static_cast<uint16_t>(Message.WParam);
        KeyUp(key, Message.Shift);
        Message.WParam = key;
        break;
    }
    case WM_CHAR: {
        char key = static_cast<char>(Message.WParam);
        KeyPress(key);
        // The unsigned cast keeps a character above 0x7F from being sign-extended: 0xE9 stays
        // 0xE9.
        Message.WParam = static_cast<unsigned char>(key);
        break;
    }
    case WM_WINDOWPOSCHANGED:
        WindowPosChanged();
        break;
    case CM_MOUSEENTER:
        MouseEnter();
        break;
    case CM_MOUSELEAVE:
        MouseLeave();
        break;
    case CM_FONTCHANGED:
        FontChanged();
        break;
    default:
        break;
    }
}

// First sorts the message into button and kind, then raises the events. Coordinates are the
// control's own and may lie outside it during capture.
void TControl::HandleMouseMessage(TMessage& Message)
{
    TPoint p = LParamToPoint(Message.LParam);
    TShiftState shift = Message.Shift;
    TMouseButton button = mbLeft;
    bool down = false;
    bool up = false;
    bool dbl = false;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        down = true;
        break;
    case WM_LBUTTONDBLCLK:
        dbl = true;
        break;
    case WM_LBUTTONUP:
        up = true;
        break;
    case WM_RBUTTONDOWN:
        button = mbRight;
        down = true;
        break;
    case WM_RBUTTONDBLCLK:
        button = mbRight;
        dbl = true;
        break;
    case WM_RBUTTONUP:
        button = mbRight;
        up = true;
        break;
    case WM_MBUTTONDOWN:
        button = mbMiddle;
        down = true;
        break;
    case WM_MBUTTONDBLCLK:
        button = mbMiddle;
        dbl = true;
        break;
    case WM_MBUTTONUP:
        button = mbMiddle;
        up = true;
        break;
    default:
        break;
    }
    if (down || dbl) {
        if (CaptureOnPress)
            SetMouseCapture(true);
        // Remembers that the left press began here; the release looks at it to decide on a click.
        if (button == mbLeft)
            FClicked = true;
        if (dbl) {
            // The original platform raises the double click before the second press.
            if (button == mbLeft)
                DblClick();
            // Added after DblClick, so the MouseDown that follows can tell a second press from a
            // first.
            shift |= ssDouble;
        }
        MouseDown(button, shift, p.X, p.Y);
    } else if (up) {
        // The capture is gone before Click and MouseUp run, so a handler may take it again without
        // losing it here.
        if (CaptureOnPress)
            SetMouseCapture(false);
        // A click needs the press on this control and the release inside it. The flag is dropped
        // even if the release lies outside, and Click comes before MouseUp.
        if (button == mbLeft && FClicked) {
            FClicked = false;
            if (ClientRect().Contains(p))
                Click();
        }
        MouseUp(button, shift, p.X, p.Y);
    } else {
        MouseMove(shift, p.X, p.Y);
    }
}

void TControl::Loaded() { TComponent::Loaded(); }

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// Key is a reference, so what the handler stores in it travels back through WndProc into the
// message.
void TControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TControl::KeyPress(char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

// ---- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner)
    , FCanvas(std::make_unique<TCanvas>())
{
}

TGraphicControl::~TGraphicControl() = default;

// The control has no pixels of its own: its canvas draws into the root's store, shifted and
// clipped to its visible part. Fetch it again after a move or a change of parent, as it is aimed
// in this call.
TCanvas* TGraphicControl::Canvas()
{
    TWinControl* root = Root();
    if (!root) {
        AimCanvas(*FCanvas, OrphanImage(), TPoint(), TRect());
        return FCanvas.get();
    }
    TRect clip = ClientRect().Moved(RootOffset());
    // Parent() is not null here, because Root() gives null for a graphic control without one.
    clip = clip.Intersected(Parent()->VisibleRootRect());
    // During a paint nothing may be drawn outside the paint box, since PaintDirty saves and
    // restores pixels just within it.
    if (root->Painting())
        clip = clip.Intersected(root->PaintClip());
    AimCanvas(*FCanvas, root->Store(), RootOffset(), clip);
    return FCanvas.get();
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner)
    , FCanvas(std::make_unique<TCanvas>())
{
    FIsWinControl = true;
    SetColor(clBtnFace);
}

TWinControl::~TWinControl()
{
    // Set before the children go, so that removing them does not mark areas on a root that is
    // being destroyed.
    SetState(TComponentStateFlag::csDestroying, true);
    // A windowed control frees its children, whoever owns them, as the original platform does.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        // Unlinked before the delete, so the child's destructor finds no parent and does not come
        // back to this list.
        RemoveControl(c);
        delete c;
    }
    if (CaptureControl && IsInside(CaptureControl, this))
        CaptureControl = nullptr;
    Application->RootGone(this);
}

// Answers from the index stored in the child, without a search. Null or another parent's child
// gives -1.
int TWinControl::IndexOfControl(const TControl* Control) const
{
    return Control && Control->FParent == this ? Control->FIndex : -1;
}

size_t TWinControl::InsertPosition(const TControl* Control) const
{
    // Windowed children always stack above the graphic ones; they are few and at the end.
    size_t i = FControls.size();
    // A graphic control goes just below the first windowed one: with g, g, w the place is 2.
    if (!IsWinControl(Control))
        while (i > 0 && IsWinControl(FControls[i - 1]))
            --i;
    return i;
}

// Renews the indexes and the copied bounds from Index to the end. Index must be the lowest place
// that changed, as entries before it are kept.
void TWinControl::ReindexFrom(size_t Index)
{
    FChildBounds.resize(FControls.size());
    for (size_t i = Index; i < FControls.size(); ++i) {
        FControls[i]->FIndex = static_cast<int>(i);
        FChildBounds[i] = FControls[i]->BoundsRect();
    }
    // Tells a PaintTree in progress that its copy of the list no longer matches.
    ++FControlListVersion;
}

// Takes the control from its old parent, links it, then lets it pick up the font and mark its
// area; both of those need FParent to be set.
void TWinControl::InsertControl(TControl* Control)
{
    // Done before the position is computed, since the control may already be in this very list.
    if (Control->FParent)
        Control->FParent->RemoveControl(Control);
    const size_t at = InsertPosition(Control);
    FControls.insert(FControls.begin() + static_cast<std::ptrdiff_t>(at), Control);
    Control->FParent = this;
    ReindexFrom(at);
    // A former root no longer paints on its own.
    if (auto* w = dynamic_cast<TWinControl*>(Control))
        Application->RootGone(w);
    Control->ParentFontChanged();
    Control->Invalidate();
}

void TWinControl::RemoveControl(TControl* Control)
{
    // A control that is not a child here is left untouched.
    if (IndexOfControl(Control) < 0)
        return;
    // Also while the control is being destroyed: its pixels must not stay on the parent.
    Control->InvalidateShownArea();
    // The root keeps the hover and focus pointers for the whole tree, so it has to drop those that
    // point into the removed branch.
    if (TWinControl* root = Root())
        root->ChildGone(Control);
    const auto at = static_cast<size_t>(Control->FIndex);
    FControls.erase(FControls.begin() + static_cast<std::ptrdiff_t>(at));
    Control->FParent = nullptr;
    Control->FIndex = -1;
    ReindexFrom(at);
}

// Meant for the root. Clears the pointers to Control or to anything inside it, without sending
// CM_MOUSELEAVE.
void TWinControl::ChildGone(TControl* Control)
{
    if (FMouseControl && IsInside(FMouseControl, Control))
        FMouseControl = nullptr;
    if (FFocusedControl && IsInside(FFocusedControl, Control))
        FFocusedControl = nullptr;
    if (CaptureControl && IsInside(CaptureControl, Control))
        CaptureControl = nullptr;
}

// P is in this control's coordinates. The search goes from the top of the stack down, windowed
// children first. Without AllowWinControls a graphic child is found even where a windowed one
// covers it.
TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const
{
    auto hit = [&](const TControl* c) {
        return c->FVisible && (AllowDisabled || c->FEnabled) && c->BoundsRect().Contains(P);
    };
    if (AllowWinControls)
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
            if (IsWinControl(*it) && hit(*it))
                return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (!IsWinControl(*it) && hit(*it))
            return *it;
    return nullptr;
}

// Goes down to the deepest control under P. Where no child is hit the control itself is the
// answer, so null means P lies outside it.
TControl* TWinControl::FindControlAt(TPoint P, bool AllowDisabled) const
{
    if (!ClientRect().Contains(P))
        return nullptr;
    TControl* c = ControlAtPos(P, AllowDisabled, true);
    if (!c)
        return const_cast<TWinControl*>(this);
    // Each level works in its own coordinates: (30, 40) over a child at (10, 15) becomes (20, 25).
    if (auto* w = dynamic_cast<TWinControl*>(c))
        return w->FindControlAt(TPoint(P.X - c->Left(), P.Y - c->Top()), AllowDisabled);
    return c;
}

bool TWinControl::Focused() const
{
    TWinControl* root = Root();
    return root && root->FFocusedControl == this;
}

// One hidden or disabled ancestor is enough to refuse the focus.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

// Focus is a single pointer in the root, read by the key methods. A request that cannot be met is
// ignored and the old focus stays.
void TWinControl::SetFocus()
{
    if (TWinControl* root = Root(); root && CanFocus())
        root->FFocusedControl = this;
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Compared before the base call, which overwrites the old size.
    bool resized = AWidth != Width() || AHeight != Height();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Children draw into the root's store, so just a root that already has one needs a new
    // picture.
    if (resized && !Parent() && FStore) {
        // The store follows the root's size; the old picture stays until the repaint.
        auto grown = std::make_unique<QImage>(
            std::max(AWidth, 1), std::max(AHeight, 1), QImage::Format_RGB32);
        grown->setDotsPerMeterX(FStore->dotsPerMeterX());
        grown->setDotsPerMeterY(FStore->dotsPerMeterY());
        grown->fill(Qt::white);
        int w = std::min(grown->width(), FStore->width());
        // Copies the part common to both sizes row by row, at 4 bytes for an RGB32 pixel; the rest
        // stays white.
        for (int y = 0; y < std::min(grown->height(), FStore->height()); ++y)
            std::memcpy(grown->scanLine(y), FStore->constScanLine(y), size_t(w) * 4);
        FStore = std::move(grown);
        InvalidateRootRect(ClientRect());
    }
}

// A child passes the request up, so one picture serves the tree. It is made on first use, at least
// 1 by 1 because a QImage with a zero side is null.
QImage* TWinControl::Store()
{
    if (Parent())
        return Root()->Store();
    if (!FStore) {
        FStore = std::make_unique<QImage>(
            std::max(Width(), 1), std::max(Height(), 1), QImage::Format_RGB32);
        // Dots per inch to dots per metre: 96 / 0.0254 is about 3779.5, stored as 3780.
        int dpm = static_cast<int>(Round(::PixelsPerInch() / 0.0254L));
        FStore->setDotsPerMeterX(dpm);
        FStore->setDotsPerMeterY(dpm);
        FStore->fill(Qt::white);
        // A new store is blank, so the whole client area has to be painted.
        InvalidateRootRect(ClientRect());
    }
    return FStore.get();
}

// R is in root coordinates and is cut to the client area. Rectangles are just collected here;
// DirtyRegion merges them when they are needed.
void TWinControl::InvalidateRootRect(const TRect& R)
{
    TRect r = R.Intersected(ClientRect());
    if (r.IsEmpty())
        return;
    FDirtyRects.push_back(ToQRect(r));
    Application->RootDirty(this);
}

// Folds the collected rectangles into FDirty. After it returns, FDirty holds the whole dirty area
// and the list is empty, which PaintDirty relies on.
const QRegion& TWinControl::DirtyRegion() const
{
    if (FDirtyRects.empty())
        return FDirty;
    // Pairwise unions: each rectangle takes part in a logarithmic number of merges.
    std::vector<QRegion> parts;
    parts.reserve(FDirtyRects.size() + 1);
    parts.emplace_back(FDirty);
    for (const QRect& r : FDirtyRects)
        parts.emplace_back(r);
    FDirtyRects.clear();
    while (parts.size() > 1) {
        // Results are written over the front of the same array. That works because n does not get
        // ahead of i, and an odd last part moves down unchanged: 5 parts become 3, then 2, then 1.
        size_t n = 0;
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            parts[n++] = parts[i].united(parts[i + 1]);
        if (parts.size() % 2 == 1)
            parts[n++] = std::move(parts.back());
        parts.resize(n);
    }
    FDirty = std::move(parts.front());
    return FDirty;
}

// The part of the control that its ancestors do not cut off, in root coordinates. Siblings lying
// on top are not taken out.
TRect TWinControl::VisibleRootRect() const
{
    if (!Parent())
        return ClientRect();
    return ClientRect().Moved(RootOffset()).Intersected(Parent()->VisibleRootRect());
}

TCanvas* TWinControl::Canvas()
{
    TWinControl* root = Root();
    if (!root) {
        AimCanvas(*FCanvas, OrphanImage(), TPoint(), TRect());
        return FCanvas.get();
    }
    TRect clip = VisibleRootRect();
    if (root->Painting())
        clip = clip.Intersected(root->PaintClip());
    AimCanvas(*FCanvas, root->Store(), RootOffset(), clip);
    return FCanvas.get();
}

// Brings the root's store up to date: takes the dirty region, paints the tree within its bounding
// box, restores the pixels that were not dirty and reports the change. A child passes the call to
// its root.
void TWinControl::PaintDirty()
{
    if (Parent()) {
        Root()->PaintDirty();
        return;
    }
    Application->RootGone(this);
    // A Paint that calls Update gets back here and must not start a second paint inside the first.
    if (DirtyRegion().isEmpty() || FPainting)
        return;
    QImage* store = Store();
    QRegion region = FDirty;
    // Cleared before painting, so what a Paint invalidates is kept for the next round.
    FDirty = QRegion();
    TRect box = FromQRect(region.boundingRect()).Intersected(ClientRect());
    if (box.IsEmpty())
        return;
    // Paint the bounding box, then put back what lies outside the dirty region, so the paint
    // touches exactly the invalidated area; a dirty rectangle has nothing to put back.
    QRegion outside = QRegion(ToQRect(box)) - region;
    QImage saved = outside.isEmpty() ? QImage() : store->copy(ToQRect(box));
    // A paint that fails (the error boundary goes on) must not leave the tree marked as
    // painting, or it would never paint again.
    struct TPaintScope {
        TWinControl& Root;
        ~TPaintScope()
        {
            Root.FPainting = false;
            Root.FPaintClip = TRect();
        }
    };
    FPainting = true;
    // Canvas() reads this and FPainting to hold drawing within the box.
    FPaintClip = box;
    {
        TPaintScope scope { *this };
        PaintTree(box);
    }
    // The saved copy starts at the box corner, so its rows and columns are shifted. With the box
    // at (10, 20), the pixel (15, 22) lies in saved row 2 at byte 20 and in store row 22 at byte
    // 60.
    for (const QRect& r : outside) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(store->scanLine(y) + r.left() * 4,
                saved.constScanLine(y - box.Top) + (r.left() - box.Left) * 4,
                size_t(r.width()) * 4);
    }
    // Raised after the restore, when the store is complete and FPainting is off again.
    if (OnSurfaceChanged)
        OnSurfaceChanged();
}

// Paints from back to front: background, own Paint, graphic children, then windowed children with
// their own subtrees. A hidden or fully clipped control ends its whole branch here.
void TWinControl::PaintTree(const TRect& Clip)
{
    if (!Visible() || VisibleRootRect().Intersected(Clip).IsEmpty())
        return;
    Canvas()->RemoveClipRgn();
    Perform(WM_ERASEBKGND, 0, 0);
    // The erase may have left a clip region on the canvas, which would cut off Paint.
    Canvas()->RemoveClipRgn();
    Paint();
    // Copy: a Paint may reorder or remove children.
    std::vector<TControl*> children = FControls;
    // Windowed children stack above all graphic ones.
    size_t graphicEnd = children.size();
    while (graphicEnd > 0 && IsWinControl(children[graphicEnd - 1]))
        --graphicEnd;
    // Read after this control's own Paint, so it matches the copy of the list taken above.
    const uint64_t version = FControlListVersion;
    const TPoint origin = RootOffset();
    for (size_t i = 0; i < graphicEnd; ++i) {
        TControl* c = children[i];
        if (FControlListVersion == version) {
            // The list is as copied: the bounds array answers without touching the child.
            if (FChildBounds[i].Moved(origin).Intersected(Clip).IsEmpty() || !c->Visible())
                continue;
        } else {
            // The list has changed, so positions in the copy no longer match FChildBounds and the
            // child has to be asked itself.
            if (!c->Visible() || IndexOfControl(c) < 0)
                continue;
            if (c->ClientRect().Moved(c->RootOffset()).Intersected(Clip).IsEmpty())
                continue;
        }
        // Relies on children that are not windowed being TGraphicControl objects.
        auto* g = static_cast<TGraphicControl*>(c);
        g->Canvas()->RemoveClipRgn();
        TTextBatch batch(*g->Canvas());
        g->Paint();
    }
    for (size_t i = graphicEnd; i < children.size(); ++i)
        if (IndexOfControl(children[i]) >= 0)
            static_cast<TWinControl*>(children[i])->PaintTree(Clip);
}

// Leaves the brush solid and in the control's colour for the Paint that follows.
void TWinControl::EraseBackground(TCanvas& ACanvas)
{
    ACanvas.Brush()->SetStyle(bsSolid);
    ACanvas.Brush()->SetColor(Color());
    ACanvas.FillRect(ClientRect());
}

void TWinControl::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_ERASEBKGND) {
        EraseBackground(*Canvas());
        // Reports the background as erased.
        Message.Result = 1;
        return;
    }
    if (IsMouseMessage(Message.Msg)) {
        // A graphic child gets the mouse messages of its area, or all of them while it holds
        // the capture.
        TControl* target = nullptr;
        // With the capture on this control, target stays null and the message is handled here.
        // With it on a graphic child, that child gets it; without capture, the enabled graphic
        // child under the point does.
        if (CaptureControl && CaptureControl != this) {
            if (CaptureControl->Parent() == this && !IsWinControl(CaptureControl))
                target = CaptureControl;
        } else if (!CaptureControl) {
            target = ControlAtPos(LParamToPoint(Message.LParam), false, false);
        }
        if (target) {
            TPoint p = LParamToPoint(Message.LParam);
            // A copy, so the caller's message keeps its coordinates. It goes straight to WndProc
            // because Perform would rebuild the shift state and lose flags that WParam does not
            // carry.
            TMessage forwarded = Message;
            forwarded.LParam = PointToLParam(TPoint(p.X - target->Left(), p.Y - target->Top()));
            target->WndProc(forwarded);
            Message.Result = forwarded.Result;
            return;
        }
    }
    TControl::WndProc(Message);
}

// Compares the control under the pointer with the last one and sends leave, then enter, if they
// differ.
void TWinControl::TrackMouse(TPoint RootPoint)
{
    TControl* now = FindControlAt(RootPoint);
    if (now == FMouseControl)
        return;
    TControl* before = FMouseControl;
    // Stored before the messages go out. If the leave handler removes or hides the new control,
    // ChildGone clears the pointer and the test below drops the enter message.
    FMouseControl = now;
    if (before)
        before->Perform(CM_MOUSELEAVE, 0, 0);
    if (now && FMouseControl == now)
        now->Perform(CM_MOUSEENTER, 0, 0);
}

// Takes a point in root coordinates, picks the receiving window and sends it the message in its
// own coordinates. Graphic children get theirs from that window's WndProc.
void TWinControl::RouteMouse(uint32_t Msg, TShiftState Shift, TPoint RootPoint)
{
    NoteCursorPos(ClientToScreen(RootPoint));
    if (Msg == WM_MOUSEMOVE || Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN
        || Msg == WM_MBUTTONDOWN)
        TrackMouse(RootPoint);
    // The window that gets the message: the capture's window, else the deepest windowed
    // control under the point.
    TWinControl* window = nullptr;
    // A capture held in another tree does not count, and the point is then looked up as usual.
    if (CaptureControl && IsInside(CaptureControl, this)) {
        // A graphic control cannot be the receiver itself; its parent's WndProc passes the message
        // on to it.
        window = IsWinControl(CaptureControl) ? static_cast<TWinControl*>(CaptureControl)
                                              : CaptureControl->Parent();
    } else {
        if (!ClientRect().Contains(RootPoint))
            return;
        window = this;
        TPoint local = RootPoint;
        for (;;) {
            // Disabled children are not hit, so their mouse input goes to the window that contains
            // them.
            TControl* c = window->ControlAtPos(local, false, true);
            auto* w = dynamic_cast<TWinControl*>(c);
            if (!w)
                break;
            local = TPoint(local.X - w->Left(), local.Y - w->Top());
            window = w;
        }
    }
    if (!window)
        return;
    // During capture the difference may be negative, which PointToLParam preserves.
    TPoint o = window->RootOffset();
    TMessage m;
    m.Msg = Msg;
    m.WParam = ShiftStateToKeys(Shift);
    m.LParam = PointToLParam(TPoint(RootPoint.X - o.X, RootPoint.Y - o.Y));
    m.Shift = Shift;
    window->WndProc(m);
}

namespace {

// Down, up and double-click messages follow one another for each button, so the same kind lies 3
// further for the right button and 6 for the middle one: 0x201 gives 0x204 and 0x207.
uint32_t ButtonMessage(TMouseButton Button, uint32_t Left)
{
    switch (Button) {
    case mbRight:
        return Left + 3;
    case mbMiddle:
        return Left + 6;
    default:
        return Left;
    }
}

} // namespace

// P is in the root's client coordinates, as in the other mouse entry points, so these are to be
// called on the root.
void TWinControl::MouseDownAt(TMouseButton Button, TShiftState Shift, TPoint P)
{
    RouteMouse(ButtonMessage(Button, WM_LBUTTONDOWN), Shift, P);
}

void TWinControl::MouseMoveAt(TShiftState Shift, TPoint P) { RouteMouse(WM_MOUSEMOVE, Shift, P); }

void TWinControl::MouseUpAt(TMouseButton Button, TShiftState Shift, TPoint P)
{
    RouteMouse(ButtonMessage(Button, WM_LBUTTONUP), Shift, P);
}

// Stands for the second press itself: HandleMouseMessage raises both DblClick and MouseDown for
// it.
void TWinControl::DblClickAt(TMouseButton Button, TShiftState Shift, TPoint P)
{
    RouteMouse(ButtonMessage(Button, WM_LBUTTONDBLCLK), Shift, P);
}

// Cleared before the message, so a handler that looks at the tree again finds no hovered control.
void TWinControl::MouseLeaveRoot()
{
    TControl* before = FMouseControl;
    FMouseControl = nullptr;
    if (before)
        before->Perform(CM_MOUSELEAVE, 0, 0);
}

// Keys go to the focused control, or to the root if there is none. The message is built here and
// not sent through Perform, which would leave out the shift state.
void TWinControl::KeyDownAt(uint16_t Key, TShiftState Shift)
{
    TMessage m;
    m.Msg = WM_KEYDOWN;
    m.WParam = Key;
    m.Shift = Shift;
    (FFocusedControl ? FFocusedControl : this)->WndProc(m);
}

void TWinControl::KeyUpAt(uint16_t Key, TShiftState Shift)
{
    TMessage m;
    m.Msg = WM_KEYUP;
    m.WParam = Key;
    m.Shift = Shift;
    (FFocusedControl ? FFocusedControl : this)->WndProc(m);
}

void TWinControl::KeyPressAt(char Key)
{
    TMessage m;
    m.Msg = WM_CHAR;
    // Unsigned for the same reason as in WndProc: a character above 0x7F must not be
    // sign-extended.
    m.WParam = static_cast<unsigned char>(Key);
    (FFocusedControl ? FFocusedControl : this)->WndProc(m);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner)
{
}

TPanel::TPanel(TComponent* AOwner)
    : TCustomControl(AOwner)
{
}
