// The "Load Image File (BMP/WMF)" chooser of the clip-art picture object.
#pragma once

#include "platform/types.h"

// Help context of the chooser's "Help" button.
constexpr int ImageBrowserHelpContext = 40003;

// Shows TGImageBrowser (through Application's modal seam) in StartFolder, or in the home
// folder when StartFolder is empty or gone, with its "Stretch" and "AutoSize" boxes set from
// Stretch and AutoSize. On "Ok" the result is true, FileName is the full path of the selected
// file (empty when none is selected) and Stretch and AutoSize take the boxes; Cancel changes
// nothing. The preview reports files it cannot read with "Error loading file!".
bool BrowseClipArt(
    const AnsiString& StartFolder, bool& Stretch, bool& AutoSize, AnsiString& FileName);
