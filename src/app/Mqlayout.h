// Mqlayout: the main window's layout commands, New and Change Label Layout, each From Template
// or as a User Defined Layout.
#pragma once

class TMQMainScreen;

// Fills the main window's four layout hooks. Call before the window is created: commands
// without a hook stay disabled.
void InstallLayoutCommands();

// Lets the user pick a stock of the template database; true when the layout was replaced.
// NewDesign: the New command (the picker keeps its default filters).
bool GetLayoutFromTemplate(TMQMainScreen& W, bool NewDesign);
// Lets the user type a layout in; true when the layout was replaced.
bool GetUserDefinedLayout(TMQMainScreen& W);

// New deletes every object and makes the design untitled; Change keeps the objects, pulled
// inside the new label, and the file name. Both mark the design changed; Cancel changes nothing.
void mnuNewFromTemplateClick(TMQMainScreen& W);
void mnuNewUserDefinedLayoutClick(TMQMainScreen& W);
void mnuChangeFromTemplateClick(TMQMainScreen& W);
void mnuChangeUserDefinedLayoutClick(TMQMainScreen& W);
