// Mqundo: the main window's Undo and Redo.
#include "app/Mqundo.h"

#include "app/Main.h"
#include "app/Splash.h"
#include "platform/menus.h"
#include "surface/Gmqpanel.h"

#include <QToolButton>

// Ties the window's change tracking to an undo history. Changes and saves arrive through
// ChangesMadeSet, and CurrentDesign and RestoreDesign turn the design into bytes and back. Step
// runs an undo or redo and then sets the window's changed flag from the history.
TDesignUndo::TDesignUndo(TMQMainScreen& Window)
    : History(*this)
    , W(Window)
{
    History.OnChange = [this] { UpdateItems(); };
}

void TDesignUndo::UndoClick() { Step(true); }

void TDesignUndo::RedoClick() { Step(false); }

void TDesignUndo::Step(bool Back)
{
    bool done = false;
    try {
        done = Back ? History.Undo() : History.Redo();
    } catch (const std::exception& e) {
        Inform(AnsiString(Back ? "Unable to undo: " : "Unable to redo: ") + e.what()
            + ". The design is unchanged.");
        return;
    }
    if (!done)
        return;
    // SetChangesMade reports back through ChangesMadeSet. Without this flag, an undo would be
    // recorded as a new change or taken for a save.
    FSettingChanges = true;
    W.SetChangesMade(History.DiffersFromSaved());
    FSettingChanges = false;
}

void TDesignUndo::ChangesMadeSet(bool Value)
{
    if (FSettingChanges)
        return;
    if (Value)
        History.DesignChanged();
    else
        History.MarkSaved();
}

void TDesignUndo::UpdateItems()
{
    if (W.mnuUndo)
        W.mnuUndo->SetEnabled(History.CanUndo());
    if (W.mnuRedo)
        W.mnuRedo->SetEnabled(History.CanRedo());
}

TDesignBytes TDesignUndo::CurrentDesign()
{
    return EncodeDesign(*W.LabelPanel, W.Layout.ToLayout());
}

void TDesignUndo::RestoreDesign(const TDesignBytes& Bytes)
{
    const bool loading = W.Loading;
    W.Loading = true;
    try {
        TLabelLayout layout;
        RestoreDesignObjects(Bytes, W.Form(), *W.LabelPanel, layout);
        // Compared before Assign overwrites the old name. With the same art, the button keeps the
        // state the user gave it.
        const bool newArt = layout.ArtName != W.Layout.ArtName;
        W.Layout.Assign(layout);
        W.SetLabelSizeFromInches(W.Layout.LabelShape, W.Layout.LabelHeight, W.Layout.LabelWidth);
        W.UpdateTemplateCaption();
        if (newArt) {
            W.SetArtButton();
            W.ShowArt->setChecked(W.ShowArt->isEnabled());
            W.DoDrawArt();
        }
    } catch (...) {
        // The earlier Loading value is put back on failure too, and the exception goes on to the
        // caller.
        W.Loading = loading;
        throw;
    }
    W.Loading = loading;
    W.LabelPanel->Repaint();
}
