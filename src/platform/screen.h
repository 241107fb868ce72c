// The screen's logical resolution, the one fact the graphics objects need of the screen.
#pragma once

// Logical pixels per inch of the primary screen; 96 when no screen says otherwise.
int PixelsPerInch();
// Makes PixelsPerInch answer Value (tests of other resolutions); 0 goes back to the screen's.
void SetPixelsPerInchOverride(int Value);
