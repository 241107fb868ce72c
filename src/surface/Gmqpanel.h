// TGMarquetelPanel: the design panel with tool states and the creation of new objects.
#pragma once

#include "surface/Gbasepnl.h"

#include <functional>

class TGMarquetelPanel;

enum TLPanelState {
    psPointing = 0,
    psLabel = 1,
    psSymbolLabel = 2,
    psCounterLabel = 3,
    psMultiLineLabel = 4,
    psRectangle = 5,
    psEllipse = 6,
    psRoundRectangle = 7,
    psLine = 8,
    psImage = 9,
    psSuperShape = 10,
    psBarcode = 11,
};

// How a drawing state makes its object: Create constructs and prepares it (owner given, Loaded
// already run by Create), AfterPlaced runs the kind's step once it is on the panel (a dialog).
struct TObjectKind {
    std::function<TGGraphicControl*(TGMarquetelPanel& Panel, TComponent* Owner)> Create;
    std::function<void(TGGraphicControl* Object)> AfterPlaced;
};

// The panel of the main window and of print preparation: PanelState chooses the tool, and a
// rubber band in a drawing state creates the object of that state.
class TGMarquetelPanel : public TGBasePanel {
public:
    explicit TGMarquetelPanel(TComponent* AOwner);
    ~TGMarquetelPanel() override;

    TLPanelState PanelState() const { return FPanelState; }
    // Pointing follows; the application cursor becomes crDrag in a drawing state.
    void SetPanelState(TLPanelState Value);

    void CreateObject(TRect Band) override;
    // Names, sizes, hooks and shows a newly constructed object.
    void PlaceObject(TGGraphicControl* Obj, TRect R);
    // "Special" + the smallest free N in 1..1000 among the owner's components; empty when all
    // are taken.
    AnsiString NewObjectName() const;

    // Each object kind enters itself for its drawing state; a state without a kind creates
    // nothing. Entering a kind again replaces it; an empty Create removes it.
    static void RegisterObjectKind(TLPanelState State, TObjectKind Kind);
    static const TObjectKind* ObjectKind(TLPanelState State);

protected:
    void Paint() override;

private:
    TLPanelState FPanelState = psPointing;
};
