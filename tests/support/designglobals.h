// The guard of the design layer's globals on top of the platform's: object kinds, the print
// nudges and the chosen printer.
#pragma once

#include "printing/Lblloop.h"
#include "stock/Prefs.h"
#include "support/globals.h"
#include "support/objectkinds.h"

class TDesignGlobalsGuard : public TPlatformGlobalsGuard {
public:
    TDesignGlobalsGuard()
        : FNudges { TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing }
    {
    }
    ~TDesignGlobalsGuard()
    {
        TopMarginNudge = FNudges[0];
        LeftMarginNudge = FNudges[1];
        VerticalSpacing = FNudges[2];
        HorizontalSpacing = FNudges[3];
        SetCurrentPrinterName("");
    }

private:
    TObjectKindsGuard FKinds;
    int32_t FNudges[4];
};
