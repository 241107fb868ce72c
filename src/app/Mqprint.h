// Mqprint: the main window's print commands (Print or Preview, Printer Fine Tuning).
#pragma once

class TMQMainScreen;

// Fills the main window's Print and PrinterFineTuning hooks. Call before the window is created.
void InstallPrintCommands();

// File > Print or Preview and the Print/Preview button: the printer check, then print
// preparation on a copy of the design.
void mnuPrintClick(TMQMainScreen& W);
// File > Printer Fine Tuning; OK saves the preferences.
void PrinterFineTuning1Click(TMQMainScreen& W);
