// The text dialog of a plain text label.
#pragma once

#include "platform/types.h"

// Help context of the dialog's "Help" button.
constexpr int GetLabelTextHelpContext = 40004;

// Shows TGetLabelText (through Application's modal seam) with its edit field preset to Text;
// on "Ok" Text takes the field's text and the result is true. Cancel leaves Text alone.
bool EditLabelText(AnsiString& Text);
