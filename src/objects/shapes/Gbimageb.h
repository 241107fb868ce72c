// The "Load Texture Bitmap" chooser of the super shape properties dialog.
#pragma once

#include "platform/types.h"

class TBitmap;

// Help context of the chooser's "Help" button.
constexpr int BrushImageBrowserHelpContext = 40012;
// Shown when a chosen file cannot be read as a bitmap.
constexpr const char* ErrorLoadingFileMessage = "Error loading file!";

// Shows TGBrushImageBrowser (through Application's modal seam). When StartFile names an existing
// file, the chooser opens in its folder with it selected; otherwise it opens in StartFolder, or
// in the program folder when StartFolder does not exist. The tiled preview starts with a copy of
// Preview. On "Ok", Preview takes the preview's bitmap (empty when nothing could be read) and
// FileName the full path of the selected file (empty when none is selected), and the result is
// true; Cancel leaves both alone.
bool BrowseTextureBitmap(const AnsiString& StartFile, const AnsiString& StartFolder,
    TBitmap& Preview, AnsiString& FileName);
