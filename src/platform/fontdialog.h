// The platform's font dialog, shown through the modal seam.
#pragma once

class TFont;

// Shows the font dialog (TFontDialogForm) preset with Font; on OK copies the chosen name as
// shown, size and style back into Font and returns true. Tests answer it through Application's
// modal handler, setting the dialog's current font before accepting.
bool ExecuteFontDialog(TFont& Font);
