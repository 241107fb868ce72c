// The control tree: windowless and windowed controls, messages, painting through a backing store.
#pragma once

#include "platform/component.h"
#include "platform/types.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TFont;
class TWinControl;

// Window messages the system sends, posts or handles (the original platform's numbers).
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_GETDLGCODE = 0x0087;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;

// Answers to WM_GETDLGCODE.
constexpr intptr_t DLGC_WANTARROWS = 1;
constexpr intptr_t DLGC_WANTALLKEYS = 4;

// Mouse-key flags of a mouse message's wParam.
constexpr uintptr_t MK_LBUTTON = 0x01;
constexpr uintptr_t MK_RBUTTON = 0x02;
constexpr uintptr_t MK_SHIFT = 0x04;
constexpr uintptr_t MK_CONTROL = 0x08;
constexpr uintptr_t MK_MBUTTON = 0x10;

// Virtual key codes used by the system.
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SHIFT = 16;
constexpr uint16_t VK_CONTROL = 17;
constexpr uint16_t VK_MENU = 18;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33;
constexpr uint16_t VK_NEXT = 34;
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_F1 = 112;
constexpr uint16_t VK_ADD = 107;
constexpr uint16_t VK_SUBTRACT = 109;

// Cursor numbers: built-in cursors are negative, the program registers positive ones.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

enum TShiftStateItem : uint8_t {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

// Set of modifier keys and mouse buttons held during an input event.
struct TShiftState {
    uint8_t Bits = 0;
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftStateItem Item)
        : Bits(Item)
    {
    }
    constexpr bool Contains(TShiftStateItem Item) const { return (Bits & Item) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr TShiftState& operator|=(TShiftState Other)
    {
        Bits = uint8_t(Bits | Other.Bits);
        return *this;
    }
    friend constexpr TShiftState operator|(TShiftState a, TShiftState b) { return a |= b; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;
};
constexpr TShiftState operator|(TShiftStateItem a, TShiftStateItem b)
{
    return TShiftState(a) | TShiftState(b);
}

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The mouse-key flags of wParam as a shift state (Alt is not part of a mouse message).
TShiftState KeysToShiftState(uintptr_t Keys);
uintptr_t ShiftStateToKeys(TShiftState Shift);
// Packs a client point into a mouse message's lParam: x low 16 bits, y high 16 bits, signed.
intptr_t PointToLParam(TPoint P);
TPoint LParamToPoint(intptr_t LParam);

// A message as the controls receive it. Shift is filled for mouse and key messages; a message
// built by Perform takes it from wParam.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
    TShiftState Shift;
};

using TMouseEvent
    = std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TComponent* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TComponent* Sender, char& Key)>;

// Anything placed on a windowed parent: bounds, visibility, input virtuals and events.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // The one way bounds change; sends WM_WINDOWPOSCHANGED after a change unless the control is
    // loading or being read.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    TRect ClientRect() const { return TRect(0, 0, FWidth, FHeight); }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    // A windowed control (TWinControl), without a cast.
    bool IsWindowed() const { return FIsWinControl; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent up to the root.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& Value) { FHint = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The control's font; follows the parent's while ParentFont is set.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    // Marks the control's area dirty; it is painted at the next update.
    void Invalidate();
    // Paints all pending dirty areas of the control's tree now.
    void Update();
    void Repaint();
    void Refresh() { Repaint(); }

    // Index 0 of the parent's list is at the back.
    void BringToFront();
    void SendToBack();

    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;
    // The client origin in the coordinates of the tree's root.
    TPoint RootOffset() const;
    TWinControl* Root() const;

    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    // Sends a message now, as SendMessage does; returns its Result.
    intptr_t Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam);
    // Every message goes through here; overrides handle theirs and pass the rest on.
    virtual void WndProc(TMessage& Message);

    void Loaded() override;
    virtual void Click();

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

protected:
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    // WM_WINDOWPOSCHANGED: the bounds were set.
    virtual void WindowPosChanged() { }
    // CM_MOUSEENTER / CM_MOUSELEAVE, raised by the tree's mouse tracking.
    virtual void MouseEnter() { }
    virtual void MouseLeave() { }
    // CM_FONTCHANGED.
    virtual void FontChanged();

    // A press captures the mouse until the release, as the original controls do.
    bool CaptureOnPress = true;

    friend class TWinControl;

private:
    // Invalidate without the destroying check, for the parent removing the control.
    void InvalidateShownArea();
    void HandleMouseMessage(TMessage& Message);
    void FontOnChange();
    void ParentFontChanged();

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FClicked = false;
    bool FUpdatingFont = false;
    TCursor FCursor = crDefault;
    AnsiString FHint;
    TColor FColor;
    std::unique_ptr<TFont> FFont;
    // Kept by the parent: the position in its list, and whether this is a windowed control.
    int FIndex = -1;
    bool FIsWinControl = false;
};

// A windowless control: it paints on its parent's backing store, through its own canvas whose
// origin is its top-left corner and whose base clip is its bounds.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    // Valid until the next call; re-aimed at the store, origin and clip on every call.
    TCanvas* Canvas();

protected:
    virtual void Paint() { }
    friend class TWinControl;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control: owns children (index 0 at the back), takes focus and posted messages.
// The root of a tree (no parent) owns the backing store every control of the tree paints on.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    int IndexOfControl(const TControl* Control) const;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // Changes with every insertion, removal or reordering of the children.
    uint64_t ControlListVersion() const { return FControlListVersion; }

    // The child at client point P: windowed children front first, then graphic ones front first.
    TControl* ControlAtPos(
        TPoint P, bool AllowDisabled = false, bool AllowWinControls = true) const;

    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // Root only: the store, its pending dirty region (root coordinates), painting it.
    QImage* Store();
    const QRegion& DirtyRegion() const;
    void InvalidateRootRect(const TRect& R);
    // Paints the dirty region of this tree now: each windowed control's background and Paint,
    // its graphic children back to front, then its windowed children.
    void PaintDirty();
    bool Painting() const { return FPainting; }
    // Clip of the paint in progress in root coordinates (the whole store outside a paint).
    TRect PaintClip() const { return FPaintClip; }

    // Input from the host (or a test) in this root's client coordinates: the event goes to the
    // capturing control, else to the deepest enabled control under the point.
    void MouseDownAt(TMouseButton Button, TShiftState Shift, TPoint P);
    void MouseMoveAt(TShiftState Shift, TPoint P);
    void MouseUpAt(TMouseButton Button, TShiftState Shift, TPoint P);
    // A second press within the double-click time (instead of MouseDownAt).
    void DblClickAt(TMouseButton Button, TShiftState Shift, TPoint P);
    void MouseLeaveRoot();
    // Keys go to the focused control of the tree, else to the root.
    void KeyDownAt(uint16_t Key, TShiftState Shift);
    void KeyUpAt(uint16_t Key, TShiftState Shift);
    void KeyPressAt(char Key);
    // The deepest control under P, enabled or not judged by AllowDisabled; nullptr outside.
    TControl* FindControlAt(TPoint P, bool AllowDisabled = false) const;
    TControl* MouseControl() const { return FMouseControl; }
    TWinControl* FocusedControl() const { return FFocusedControl; }

    // Set by the host: root client point -> screen point, and a call after the store changed.
    std::function<TPoint(TPoint)> MapToScreen;
    std::function<void()> OnSurfaceChanged;

    // The part of this control not cut off by its parents, in root coordinates.
    TRect VisibleRootRect() const;

    // Canvas over this control's area of the store (origin = its client top-left).
    TCanvas* Canvas();

protected:
    virtual void Paint() { }
    // WM_ERASEBKGND: fills the client area with Color; transparent controls override it.
    virtual void EraseBackground(TCanvas& ACanvas);
    void WndProc(TMessage& Message) override;
    friend class TControl;

private:
    void PaintTree(const TRect& Clip);
    void RouteMouse(uint32_t Msg, TShiftState Shift, TPoint RootPoint);
    void TrackMouse(TPoint RootPoint);
    void ChildGone(TControl* Control);
    // Where a new child goes: windowed children after all graphic ones.
    size_t InsertPosition(const TControl* Control) const;
    void ReindexFrom(size_t Index);

    std::vector<TControl*> FControls;
    // The children's bounds by position, so that a paint finds what it touches without
    // visiting every child.
    std::vector<TRect> FChildBounds;
    uint64_t FControlListVersion = 0;
    std::unique_ptr<TCanvas> FCanvas;
    // Root only.
    std::unique_ptr<QImage> FStore;
    // Dirty rectangles not yet merged into FDirty: merged in a balanced way when needed, as
    // adding one rectangle at a time to a region of many costs the region's size each time.
    mutable QRegion FDirty;
    mutable std::vector<QRect> FDirtyRects;
    bool FPainting = false;
    TRect FPaintClip;
    TControl* FMouseControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
};

// The base of panels: a windowed control holding other controls.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
};

// The control holding the mouse capture, if any (one for the application).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
void ReleaseCapture();
