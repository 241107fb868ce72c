// Guards that put back every process-wide setting a test may change, whatever the test did:
// make one a member of the fixture (first, so it is destroyed last) instead of resetting
// handlers by hand in TearDown.
#pragma once

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/menus.h"
#include "platform/printers.h"

// The platform's seams: Application's handlers, title and help file, the input sources, the
// popup handler, the program folder, the printers, the screen cursor, text antialiasing.
class TPlatformGlobalsGuard {
public:
    TPlatformGlobalsGuard()
        : FHelpFile(Application->HelpFile())
    {
    }
    ~TPlatformGlobalsGuard()
    {
        Application->SetMessageBoxHandler(nullptr);
        Application->SetModalHandler(nullptr);
        Application->SetBeepHandler(nullptr);
        Application->SetHelpHandler(nullptr);
        Application->SetHelpFile(FHelpFile);
        Application->SetTitle("");
        SetTickSource(nullptr);
        SetKeyboardStateSource(nullptr);
        SetCursorPosSource(nullptr);
        TPopupMenu::SetPopupHandler(nullptr);
        SetProgramFolderOverride("");
        SetPrinterProvider(nullptr);
        Screen->SetCursor(crDefault);
        TCanvas::SetDefaultTextAntialias(true);
    }
    TPlatformGlobalsGuard(const TPlatformGlobalsGuard&) = delete;
    TPlatformGlobalsGuard& operator=(const TPlatformGlobalsGuard&) = delete;

private:
    AnsiString FHelpFile;
};
