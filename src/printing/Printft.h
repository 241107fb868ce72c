// Printft: TPrintFineTune, the printer fine-tuning dialog for the four nudges in 1/32 inch.
#pragma once

#include "platform/types.h"

class QWidget;

// Help topic of the dialog's "Help" button.
constexpr int PrintFineTuneHelpContext = 1092;

// The text a nudge value shows: "Decrease by 3/32"", "None", "Increase by 5/32"".
AnsiString NudgeText(int Value);

// Shows "PrintFineTune" modally (through the modal seam) on a copy of the process-wide nudges;
// on OK the copy is written back and the result is true. Cancel leaves the nudges alone.
bool RunPrinterFineTuning(QWidget* Parent);
