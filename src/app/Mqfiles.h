// Mqfiles: the main window's design-file commands, its recent-files list and its preferences.
#pragma once

#include "platform/types.h"

class TMQMainScreen;
class TMRUFileList;

// Fills the main window's hooks (Open, Delete, Save, Save As, the recent files, the most recent
// file at start-up, the preferences) and the object filer's hooks. Call before the window is
// created: commands without a hook stay disabled.
void InstallFileCommands();

// Replaces the design and layout with the file's, at the panel's current zoom. Any failure
// leaves an empty design with the default layout and tells the user.
void OpenLabelFile(TMQMainScreen& W, const AnsiString& FileName);
// Writes the design at 100 % zoom; raises the platform's errors (the old file stays intact).
void SaveLabelFile(TMQMainScreen& W, const AnsiString& FileName);
void mnuSaveClick(TMQMainScreen& W);
void mnuSaveAsClick(TMQMainScreen& W);
void Open1Click(TMQMainScreen& W);
void Delete1Click(TMQMainScreen& W);
void LoadMainPreferences(TMQMainScreen& W);
void SaveMainPreferences(TMQMainScreen& W);

// The window's recent-files list ("MRUList"), or nullptr before it is created.
TMRUFileList* MRUListOf(const TMQMainScreen& W);

// The extension, upper-cased, is exactly ".MQ".
bool IsDesignFileName(const AnsiString& FileName);
// "MQ0001.MQ", "MQ0002.MQ", ...: the first name no file in Folder has.
AnsiString ProposedDesignName(const AnsiString& Folder);
