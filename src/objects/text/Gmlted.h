// The editor of a multi-line text label's lines.
#pragma once

#include "platform/types.h"

#include <vector>

class TFont;

// Help context of the editor's "Help" button.
constexpr int MultiLineTextEditorHelpContext = 40001;
// The memo takes at most this many characters, line breaks included.
constexpr int MultiLineTextMaxLength = 254;

// Shows TMultiLineTextEditor (through Application's modal seam) with its memo in Font and
// holding Lines; on "Ok" Lines takes the memo's lines and the result is true. Cancel leaves
// Lines alone. Characters Windows-1252 cannot hold are stored as "?".
bool EditMultiLineText(std::vector<AnsiString>& Lines, const TFont& Font);
