// SurfaceHost: the Qt widget that shows a windowed control tree and feeds it the user's input.
#pragma once

#include "platform/controls.h"

#include <QWidget>

// Blits the backing store of its root control, forwards mouse, keys and focus to the tree in
// the root's client coordinates, shows the cursor of the control under the mouse (the
// application-wide cursor overrides it) and keeps the root's size.
class SurfaceHost : public QWidget {
    Q_OBJECT
public:
    // The host does not own Root; Root must outlive it or be detached with SetRoot(nullptr).
    explicit SurfaceHost(TWinControl* Root, QWidget* Parent = nullptr);
    ~SurfaceHost() override;

    TWinControl* Root() const { return FRoot; }
    void SetRoot(TWinControl* Root);
    // Also follow the root's Left and Top inside the parent widget (off by default).
    void SetFollowPosition(bool Value);
    // False: keys reach the tree only when one of its controls can take them (focused, visible,
    // enabled), for a root that
    // its window hands every key itself (the main window's key preview to the design panel), so
    // that the root does not get each key twice.
    void SetRootTakesKeys(bool Value) { FRootTakesKeys = Value; }

    QSize sizeHint() const override;

    static TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
    // The original platform's virtual key code of a Qt key; 0 when there is none.
    static uint16_t VirtualKeyOf(int QtKey, Qt::KeyboardModifiers Modifiers);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;

private:
    void SyncGeometry();
    void SurfaceChanged();
    void UpdateCursor();

    TWinControl* FRoot = nullptr;
    bool FFollowPosition = false;
    bool FRootTakesKeys = true;
    bool TakesKeys() const;
};
