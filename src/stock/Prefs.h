// Prefs: the preferences file MQ2.INI (printer nudges, default font, window placement).
#pragma once

#include "platform/types.h"

#include <cstdint>

class TFont;

// The printer fine-tuning values in 1/32 inch, one copy for the whole program: read by print
// preparation, changed by the fine-tuning dialog, kept in section "Printer".
extern int32_t TopMarginNudge;
extern int32_t LeftMarginNudge;
extern int32_t VerticalSpacing;
extern int32_t HorizontalSpacing;

// Section "FormPos": window state (0 normal, 2 maximised), size, position, centre flag.
struct TFormPos {
    int32_t LFS = 0;
    int32_t LFW = 610;
    int32_t LFH = 450;
    int32_t LFT = 0;
    int32_t LFL = 0;
    bool DC = true;
    friend bool operator==(const TFormPos&, const TFormPos&) = default;
};

enum class TFormShowState { Normal, Minimized, Maximized };

// "MQ2.INI" in the program folder; the recent-files list uses the same file.
AnsiString PreferencesFileName();

// Reads the nudges into the process-wide variables, the default font into Font (name, size and
// the bold, italic and underline styles; strike-out is left as it is) and the window placement.
// Missing or unreadable entries give the defaults.
void LoadPreferences(const AnsiString& IniName, TFont& Font, TFormPos& Pos);
// Writes the nudges, the font and the placement; a minimised window is stored as a normal
// 610 x 450 window centred on the screen. All in one replacement of the file, so a kill keeps
// the old values or the new ones; a file that cannot be written raises EWriteError with the
// reason ("Cannot create file %s" for a folder that cannot be written) and keeps the old one.
void SavePreferences(const AnsiString& IniName, const TFont& Font, TFormShowState State, int Width,
    int Height, int Top, int Left);
