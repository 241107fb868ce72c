// The counter dialog of a counter label.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Help context of the dialog's "Help" button.
constexpr int GetCounterHelpContext = 40006;

// What the counter dialog edits.
struct TCounterSettings {
    AnsiString TextBefore;
    AnsiString TextAfter;
    int32_t StartingNumber = 1;
    // The dialog keeps it within 1 .. 999.
    int32_t RepeatFor = 1;
};

// Shows TGetCounter (through Application's modal seam) preset with Settings; on "Ok" Settings
// takes the dialog's values and the result is true. Cancel leaves Settings alone.
bool EditCounterSettings(TCounterSettings& Settings);
