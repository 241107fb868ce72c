// Mqundo: Undo and Redo of the main window's design.
#pragma once

#include "stock/Undo.h"

class TMQMainScreen;

// The main window's history of its design (the panel's objects and the working layout) and the
// Edit menu's Undo and Redo commands. The window reports its inputs and change tracking here.
class TDesignUndo : public TUndoDesign {
public:
    explicit TDesignUndo(TMQMainScreen& W);

    // Restore the newest step: the zoom stays, the objects that still exist stay selected, and
    // ChangesMade tells whether the design now differs from the last saved or opened one. A
    // failure leaves the design as it was and says so.
    void UndoClick();
    void RedoClick();
    // SetChangesMade's news: True is a change, False a save or open of what is shown.
    void ChangesMadeSet(bool Value);
    // Undo and Redo are enabled exactly when there is a step.
    void UpdateItems();

    TDesignBytes CurrentDesign() override;
    void RestoreDesign(const TDesignBytes& Bytes) override;

    TUndoHistory History;

private:
    void Step(bool Back);

    TMQMainScreen& W;
    bool FSettingChanges = false;
};
