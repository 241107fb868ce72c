// The platform's font dialog, shown through the modal seam.
#pragma once

class TFont;

// Shows a font dialog preset with Font; on OK copies the chosen name, size, style and colour
// back into Font and returns true. Tests answer it through Application's modal handler: the
// dialog is a QFontDialog whose current font they set before accepting.
bool ExecuteFontDialog(TFont& Font);
