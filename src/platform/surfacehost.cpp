// Qt host widget of a control tree: blit, input forwarding, cursor and size.
#include "platform/surfacehost.h"

#include "platform/ansi.h"
#include "platform/application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Maps a Qt button to the tree's own and reports whether there is one. Extra buttons such as back
// and forward give false and leave Out unset, so callers must test the result before they read it.
bool ButtonOf(Qt::MouseButton Button, TMouseButton& Out)
{
    switch (Button) {
    case Qt::LeftButton:
        Out = mbLeft;
        return true;
    case Qt::RightButton:
        Out = mbRight;
        return true;
    case Qt::MiddleButton:
        Out = mbMiddle;
        return true;
    default:
        return false;
    }
}

// The event position is fractional and is rounded to the nearest pixel: (10.6, 4.2) becomes (11,
// 4). It is relative to this widget, whose top left corner is the root's client origin.
TPoint PointOf(const QMouseEvent* Event)
{
    QPoint p = Event->position().toPoint();
    return TPoint(p.x(), p.y());
}

} // namespace

SurfaceHost::SurfaceHost(TWinControl* Root, QWidget* Parent)
    : QWidget(Parent)
{
    // Without tracking Qt sends moves only while a button is down, and the cursor could not follow
    // the control under the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paintEvent has to cover the widget itself, even
    // without a root.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetRoot(Root);
}

// Detaching clears the callbacks in the root, which capture this host and would otherwise dangle,
// since the root outlives it.
SurfaceHost::~SurfaceHost() { SetRoot(nullptr); }

void SurfaceHost::SetRoot(TWinControl* Root)
{
    // The old root is released before the new one is hooked up, so passing the same root again
    // ends with its callbacks set.
    if (FRoot) {
        FRoot->MapToScreen = nullptr;
        FRoot->OnSurfaceChanged = nullptr;
    }
    FRoot = Root;
    if (FRoot) {
        FRoot->MapToScreen = [this](TPoint P) {
            QPoint g = mapToGlobal(QPoint(P.X, P.Y));
            return TPoint(g.x(), g.y());
        };
        FRoot->OnSurfaceChanged = [this] { SurfaceChanged(); };
        FRoot->Invalidate();
    }
    // With a null root this returns at once and the widget keeps its last size.
    SyncGeometry();
    update();
}

void SurfaceHost::SetFollowPosition(bool Value)
{
    FFollowPosition = Value;
    SyncGeometry();
}

QSize SurfaceHost::sizeHint() const
{
    return FRoot ? QSize(FRoot->Width(), FRoot->Height()) : QSize(0, 0);
}

void SurfaceHost::SyncGeometry()
{
    if (!FRoot)
        return;
    // A negative size counts as zero: a 300 by -5 root gives a 300 by 0 widget.
    QSize want(std::max(FRoot->Width(), 0), std::max(FRoot->Height(), 0));
    // The minimum is compared too, because a widget that happens to have the right size may not be
    // fixed to it yet. When nothing differs no resize is issued, which lets paintEvent call this
    // on every paint.
    if (size() != want || minimumSize() != want)
        setFixedSize(want);
    if (FFollowPosition && pos() != QPoint(FRoot->Left(), FRoot->Top()))
        move(FRoot->Left(), FRoot->Top());
}

void SurfaceHost::SurfaceChanged()
{
    SyncGeometry();
    update();
}

void SurfaceHost::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        QPainter p(this);
        if (!FRoot) {
            p.fillRect(rect(), palette().window());
            return;
        }
        // Size first, then repaint what is dirty, then copy: the image drawn must be the store as
        // PaintDirty left it.
        SyncGeometry();
        FRoot->PaintDirty();
        p.drawImage(0, 0, *FRoot->Store());
    });
}

TShiftState SurfaceHost::ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (Modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (Modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (Buttons & Qt::LeftButton)
        s |= ssLeft;
    if (Buttons & Qt::RightButton)
        s |= ssRight;
    if (Buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

uint16_t SurfaceHost::VirtualKeyOf(int QtKey, Qt::KeyboardModifiers Modifiers)
{
    // Qt's codes for letters and digits are their ASCII values, which are also the virtual key
    // codes: Key_A is 0x41 with or without Shift.
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return static_cast<uint16_t>(QtKey);
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
    // Only plus, equal and minus depend on this.
    bool keypad = Modifiers & Qt::KeypadModifier;
    switch (QtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab. Both give VK_TAB, and the direction travels as ssShift in
    // the shift state.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    // The main keyboard's plus and minus keys have their own codes (VK_OEM_PLUS, VK_OEM_MINUS).
    case Qt::Key_Plus:
    // Plus and equal share a key on common layouts, so both give one code; on the keypad they give
    // VK_ADD.
    case Qt::Key_Equal:
        return keypad ? VK_ADD : 0xBB;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : 0xBD;
    default:
        return 0;
    }
}

void SurfaceHost::mousePressEvent(QMouseEvent* Event)
{
    Guarded([&] {
        TMouseButton b;
        if (FRoot && ButtonOf(Event->button(), b)) {
            FRoot->MouseDownAt(
                b, ShiftStateOf(Event->modifiers(), Event->buttons()), PointOf(Event));
            UpdateCursor();
            update();
        }
    });
}

void SurfaceHost::mouseReleaseEvent(QMouseEvent* Event)
{
    Guarded([&] {
        TMouseButton b;
        if (FRoot && ButtonOf(Event->button(), b)) {
            // Qt has already dropped the released button from buttons(), so releasing left alone
            // passes mbLeft without ssLeft.
            FRoot->MouseUpAt(b, ShiftStateOf(Event->modifiers(), Event->buttons()), PointOf(Event));
            UpdateCursor();
            update();
        }
    });
}

// Qt sends this in place of the second press, so a double click reaches the tree as down, up,
// double click, up.
void SurfaceHost::mouseDoubleClickEvent(QMouseEvent* Event)
{
    Guarded([&] {
        TMouseButton b;
        if (FRoot && ButtonOf(Event->button(), b)) {
            FRoot->DblClickAt(
                b, ShiftStateOf(Event->modifiers(), Event->buttons()), PointOf(Event));
            update();
        }
    });
}

void SurfaceHost::mouseMoveEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (!FRoot)
            return;
        FRoot->MouseMoveAt(ShiftStateOf(Event->modifiers(), Event->buttons()), PointOf(Event));
        UpdateCursor();
        update();
    });
}

void SurfaceHost::leaveEvent(QEvent*)
{
    Guarded([&] {
        if (FRoot)
            FRoot->MouseLeaveRoot();
        update();
    });
}

void SurfaceHost::keyPressEvent(QKeyEvent* Event)
{
    Guarded([&] {
        // TakesKeys dereferences FRoot, so the null test must come first.
        if (!FRoot || !TakesKeys())
            return;
        TShiftState shift = ShiftStateOf(Event->modifiers(), Qt::NoButton);
        if (uint16_t vk = VirtualKeyOf(Event->key(), Event->modifiers()))
            FRoot->KeyDownAt(vk, shift);
        // The key down goes out before the character. A key without a virtual code can still
        // deliver its character, while arrows and other keys without text deliver none.
        AnsiString text = QStringToAnsi(Event->text());
        if (text.size() == 1)
            FRoot->KeyPressAt(text[0]);
        update();
    });
}

void SurfaceHost::keyReleaseEvent(QKeyEvent* Event)
{
    Guarded([&] {
        // Auto-repeat sends key downs only, as the original platform does.
        if (!FRoot || Event->isAutoRepeat() || !TakesKeys())
            return;
        if (uint16_t vk = VirtualKeyOf(Event->key(), Event->modifiers()))
            FRoot->KeyUpAt(vk, ShiftStateOf(Event->modifiers(), Qt::NoButton));
        update();
    });
}

// Qt asks here before it turns Tab into a key press. Returning false keeps the focus and lets Tab
// go on to keyPressEvent. The focused control is asked, or the root when none has the focus.
bool SurfaceHost::focusNextPrevChild(bool Next)
{
    // A control that wants every key keeps Tab.
    bool wantsTab = false;
    Guarded([&] {
        if (FRoot) {
            TControl* target
                = FRoot->FocusedControl() ? static_cast<TControl*>(FRoot->FocusedControl()) : FRoot;
            wantsTab = target->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS;
        }
    });
    if (wantsTab)
        return false;
    return QWidget::focusNextPrevChild(Next);
}

bool SurfaceHost::TakesKeys() const
{
    if (FRootTakesKeys)
        return true;
    // A hidden or disabled control that still holds the focus takes no keys either.
    const TWinControl* focused = FRoot->FocusedControl();
    // The root itself does not count as a taker, since in this mode its window already hands it
    // the keys.
    return focused && focused != FRoot && focused->CanFocus();
}

void SurfaceHost::UpdateCursor()
{
    // The application-wide cursor is an override cursor; this is the control's own.
    TControl* c = FRoot ? FRoot->MouseControl() : nullptr;
    TCursor own = c ? c->Cursor() : crDefault;
    if (own == crDefault)
        unsetCursor();
    else
        setCursor(Screen->Cursors(own));
}
