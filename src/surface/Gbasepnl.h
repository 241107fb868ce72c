// TGBasePanel: the design panel that draws the label, holds its objects and the selection handle.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"
#include "surface/Lblshape.h"

#include <functional>
#include <memory>
#include <vector>

// The clipboard commands of the panel and of an object's menu (the system's codes).
enum TClipboardCommand { ccCut = 0, ccCopy = 1, ccPaste = 2, ccDelete = 3 };

class TBaseReport;
class TComponent;
class TGBasePanel;
class TGGraphicControl;
class TGHandle;
class TWinControl;

// What the panel needs of the design-file unit: the clipboard file and copies of objects. The
// object filer implements it (stock/Gfiler.h); tests give the panel a fake.
class TObjectFiling {
public:
    virtual ~TObjectFiling() = default;
    // The selected objects in selection order; nothing is written when none is selected.
    virtual void WriteSelection(TGHandle* Handle, const AnsiString& FileName) = 0;
    virtual void WriteObject(TGGraphicControl* Object, const AnsiString& FileName) = 0;
    // Every object of the file as a new object of Panel, 15 pixels right and down.
    virtual void PasteObjects(TComponent* Owner, TGBasePanel* Panel, const AnsiString& FileName)
        = 0;
    // A copy of Object (same bounds, new name) as a child of Parent.
    virtual void DuplicateObject(TGGraphicControl* Object, TComponent* Owner, TWinControl* Parent)
        = 0;
};
class TFont;
class TGGraphicControl;
class TGHandle;
class TMenuItem;
class TPicture;
class TPopupMenu;

enum TGridSize { gs4x4 = 0, gs8x8 = 1 };

// Raised after an object was created from a rubber band; r is the band.
using TDroppedObjectEvent = std::function<void(TComponent* Sender, const TRect& r)>;

// The white surface one label is designed on: outline, dot grid and art, the parent of every
// label object and of the one selection handle, the rubber band and the commands on all objects.
class TGBasePanel : public TPanel {
public:
    explicit TGBasePanel(TComponent* AOwner);
    ~TGBasePanel() override;

    // Published properties.
    bool Pointing() const { return FPointing; }
    void SetPointing(bool Value) { FPointing = Value; }
    bool DrawOutline() const { return FDrawOutline; }
    void SetDrawOutline(bool Value);
    TPicture* Picture() const { return FPicture.get(); }
    // Assigns into the owned picture.
    void SetPicture(const TPicture* Value);
    TPicture* ColorPicture() const { return FColorPicture.get(); }
    void SetColorPicture(const TPicture* Value);
    bool Printing() const { return FPrinting; }
    void SetPrinting(bool Value) { FPrinting = Value; }
    TLabelShapeType Shape() const { return FShape; }
    void SetShape(TLabelShapeType Value);
    TGridSize GridSize() const { return FGridSize; }
    void SetGridSize(TGridSize Value);
    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool Value);
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool Value);

    TDroppedObjectEvent DroppedObjectEvent;
    TNotifyEvent LabelChangedEvent;
    // OnDblClick, OnMouseDown, OnMouseMove, OnMouseUp, OnKeyDown, OnKeyPress, OnKeyUp: TControl's.

    // State.
    Single Zoom() const { return FZoom; }
    // Scales the panel and every label object; DoLabelChanged stays silent meanwhile.
    void SetZoom(Single Value);
    bool Zooming() const { return FZooming; }
    bool Banding() const { return FBanding; }
    const TRect& BandRect() const { return FBandRect; }
    TGHandle* SelectionHandle() const { return FSelectionHandle; }
    // Null in a form designer only; never null in the program.
    TPopupMenu* PanelMenu() const { return FPanelMenu; }
    uint32_t LastPasteTick() const { return FLastPasteTick; }
    void SetLastPasteTick(uint32_t Value) { FLastPasteTick = Value; }
    const AnsiString& ClipboardFile() const { return FClipboardFile; }
    const AnsiString& TempFile() const { return FTempFile; }
    // A WM_REFITHANDLE is queued and not yet handled.
    bool RefitPending() const { return FRefitPending; }
    void SetRefitPending(bool Value) { FRefitPending = Value; }
    bool PreviewRendering() const { return FPreviewRendering; }
    void SetPreviewRendering(bool Value) { FPreviewRendering = Value; }

    // The program folder (the platform's ProgramFolder), always ending in one "/".
    static AnsiString ProgramFolder();

    // Raises LabelChangedEvent unless zooming.
    void DoLabelChanged();
    // Gives a child (not the handle) the panel's object mouse handlers.
    void HookObject(TControl* Control);
    // HookObject on every child and the panel's zoom copied into every object (no rescaling).
    void HookAllObjects();
    // Clears the selection and frees every label object.
    void ClearObjects();
    void FirstLabel();
    void NextLabel();
    // XOR dotted rectangle; drawing the same rectangle twice removes it.
    void DrawDragRect(const TRect& R);

    // Label objects among the children, back to front.
    int ObjectCount() const;
    TGGraphicControl* Objects(int Index) const;

    // Virtual operations of the panel.
    // The end of a rubber band in a drawing state; the base creates nothing.
    virtual void CreateObject(TRect Band);
    // Mouse-down handler given to every object.
    virtual void ObjectMouseDown(
        TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Called after an object has been cloned; nothing overrides it.
    virtual void ObjectCloned() { }
    // Origins in inches: the label's top-left corner on the page.
    virtual void PrintObjects(TBaseReport* Report, Double XOrigin, Double YOrigin);
    virtual void KeepObjectsInside();
    virtual void RemoveObjectsOutside();

    // Selection and placement.
    void SelectInRect(TRect Band);
    // Other codes do nothing.
    void ClipboardCommand(TClipboardCommand Code);
    // For the menu of one object: the whole selection when Obj is selected, else Obj alone.
    void ObjectClipboardCommand(TGGraphicControl* Obj, TClipboardCommand Code);

    // Handlers the panel gives to the objects and to the selection handle.
    void ObjectMouseMove(TComponent* Sender, TShiftState Shift, int X, int Y);
    void ObjectMouseUp(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ObjectDblClick(TComponent* Sender);
    void HandleMouseDown(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void HandleKeyDown(TComponent* Sender, uint16_t& Key, TShiftState Shift);

    // The panel menu's popup event.
    void UpdatePanelMenu(TComponent* Sender);
    void BringToFrontClick(TComponent* Sender);
    void SendToBackClick(TComponent* Sender);
    void CutClick(TComponent* Sender);
    void CopyClick(TComponent* Sender);
    void PasteClick(TComponent* Sender);
    void DeleteClick(TComponent* Sender);
    void AlignLeftClick(TComponent* Sender);
    void AlignRightClick(TComponent* Sender);
    void AlignTopsClick(TComponent* Sender);
    void AlignBottomsClick(TComponent* Sender);
    void CenterVerticallyClick(TComponent* Sender);
    void CenterHorizontallyClick(TComponent* Sender);
    void LockAllClick(TComponent* Sender);
    void UnlockAllClick(TComponent* Sender);
    void MarkAllSelectableClick(TComponent* Sender);
    void MarkAllUnselectableClick(TComponent* Sender);
    void SelectAllClick(TComponent* Sender);
    void FontClick(TComponent* Sender);

    // The panel's key handler; the main window forwards every key to it as well.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

    // The design-file unit the clipboard commands and Clone go through (not owned). Without one
    // they do nothing (cut then only deletes).
    TObjectFiling* ObjectFiling() const { return FObjectFiling; }
    void SetObjectFiling(TObjectFiling* Value) { FObjectFiling = Value; }

protected:
    void Paint() override;
    void EraseBackground(TCanvas& ACanvas) override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;

    // Pending messages run here (placement, zoom, paste); the platform's ProcessMessages.
    static void ProcessPending();

private:
    void BuildPanelMenu();
    TMenuItem* AddMenuItem(const AnsiString& Caption, void (TGBasePanel::*Handler)(TComponent*));
    void RefitHandle();
    void ShowMenuAtCursor(TPopupMenu* Menu);
    // Writes the clipboard file through a hook, remembering that this panel made it.
    void WriteClipboard(const std::function<void()>& Write);
    void DeleteSelectedObjects();

    Single FZoom = 1.0f;
    bool FZooming = false;
    // The size at 100 %, valid for FBaseZoom, and the size it last gave at that zoom.
    int FBaseWidth = 0;
    int FBaseHeight = 0;
    int FBaseShownWidth = 0;
    int FBaseShownHeight = 0;
    Single FBaseZoom = 0.0f;
    bool FPointing = true;
    bool FDrawOutline = false;
    bool FPrinting = false;
    bool FPreviewRendering = false;
    bool FRefitPending = false;
    TLabelShapeType FShape = lsRoundRect;
    TGridSize FGridSize = gs4x4;
    bool FShowGrid = false;
    bool FSnapToGrid = false;
    bool FBanding = false;
    TRect FBandRect;
    // Set while the press that follows a double click belongs to a menu the double click opened.
    bool FDblClickMenuShown = false;
    uint32_t FLastPasteTick = 0;
    AnsiString FClipboardFile;
    TObjectFiling* FObjectFiling = nullptr;
    AnsiString FTempFile;
    // Only the panel that wrote the clipboard file deletes it.
    bool FWroteClipboard = false;
    std::unique_ptr<TPicture> FPicture;
    std::unique_ptr<TPicture> FColorPicture;
    TGHandle* FSelectionHandle = nullptr;
    TPopupMenu* FPanelMenu = nullptr;
    // The label objects among the children, rebuilt when the child list changed.
    const std::vector<TGGraphicControl*>& ObjectList() const;
    mutable std::vector<TGGraphicControl*> FObjects;
    mutable uint64_t FObjectsVersion = ~uint64_t(0);

public:
    // The panel menu's items, kept so that UpdatePanelMenu can enable them.
    TMenuItem* BringToFrontItem = nullptr;
    TMenuItem* SendToBackItem = nullptr;
    TMenuItem* CutItem = nullptr;
    TMenuItem* CopyItem = nullptr;
    TMenuItem* PasteItem = nullptr;
    TMenuItem* DeleteItem = nullptr;
    TMenuItem* AlignLeftItem = nullptr;
    TMenuItem* AlignRightItem = nullptr;
    TMenuItem* AlignTopsItem = nullptr;
    TMenuItem* AlignBottomsItem = nullptr;
    TMenuItem* CenterVerticallyItem = nullptr;
    TMenuItem* CenterHorizontallyItem = nullptr;
    TMenuItem* LockAllItem = nullptr;
    TMenuItem* UnlockAllItem = nullptr;
    TMenuItem* MarkAllSelectableItem = nullptr;
    TMenuItem* MarkAllUnselectableItem = nullptr;
    TMenuItem* SelectAllItem = nullptr;
    TMenuItem* FontItem = nullptr;
};

// The design panel a control belongs to, or null when its parent is not one.
TGBasePanel* DesignPanelOf(const TControl* Control);
