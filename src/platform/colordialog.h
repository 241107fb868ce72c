// The platform's colour dialog, shown through the modal seam.
#pragma once

#include "platform/types.h"

// Shows a colour dialog preset with Color; on OK stores the chosen colour ($00BBGGRR) in Color
// and returns true. Tests answer it through Application's modal handler: the dialog is a
// QColorDialog whose current colour they set before accepting.
bool ExecuteColorDialog(TColor& Color);
