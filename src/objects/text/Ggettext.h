// The text dialog of a plain text label.
#pragma once

#include "platform/types.h"

// Help context of the dialog's "Help" button.
constexpr int GetLabelTextHelpContext = 40004;

// Asked on "Ok" when the text holds characters Windows-1252 cannot store (OK goes on, Cancel
// goes back to the dialog).
constexpr const char* LostCharactersMessage
    = "Some characters of this text cannot be stored and will be saved as \"?\".\n\n"
      "Click OK to keep the text this way, or Cancel to change it.";

// Shows TGetLabelText (through Application's modal seam) with its edit field preset to Text;
// on "Ok" Text takes the field's text and the result is true. Cancel leaves Text alone. Characters
// Windows-1252 cannot hold are stored as "?" once the user has agreed to it.
bool EditLabelText(AnsiString& Text);
