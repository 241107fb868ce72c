// The guard of the design layer's globals on top of the platform's: object kinds, the panel's
// clipboard hooks, the duplicate hook, the print nudges and the chosen printer.
#pragma once

#include "printing/Lblloop.h"
#include "stock/Prefs.h"
#include "support/globals.h"
#include "support/objectkinds.h"
#include "surface/GGraphc.h"
#include "surface/Gbasepnl.h"

class TDesignGlobalsGuard : public TPlatformGlobalsGuard {
public:
    TDesignGlobalsGuard()
        : FWriteSelection(TGBasePanel::WriteSelectionHook)
        , FWriteObject(TGBasePanel::WriteObjectHook)
        , FPasteObjects(TGBasePanel::PasteObjectsHook)
        , FDuplicate(TGGraphicControl::DuplicateObject)
        , FNudges { TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing }
    {
    }
    ~TDesignGlobalsGuard()
    {
        TGBasePanel::WriteSelectionHook = FWriteSelection;
        TGBasePanel::WriteObjectHook = FWriteObject;
        TGBasePanel::PasteObjectsHook = FPasteObjects;
        TGGraphicControl::DuplicateObject = FDuplicate;
        TopMarginNudge = FNudges[0];
        LeftMarginNudge = FNudges[1];
        VerticalSpacing = FNudges[2];
        HorizontalSpacing = FNudges[3];
        SetCurrentPrinterName("");
    }

private:
    TObjectKindsGuard FKinds;
    decltype(TGBasePanel::WriteSelectionHook) FWriteSelection;
    decltype(TGBasePanel::WriteObjectHook) FWriteObject;
    decltype(TGBasePanel::PasteObjectsHook) FPasteObjects;
    decltype(TGGraphicControl::DuplicateObject) FDuplicate;
    int32_t FNudges[4];
};
