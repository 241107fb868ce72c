// Mqprint: print preparation and printer fine tuning started from the main window.
#include "app/Mqprint.h"

#include "app/Main.h"
#include "app/Splash.h"
#include "platform/application.h"
#include "printing/Prelpr.h"
#include "printing/Printft.h"
#include "surface/Gmqpanel.h"

#include <exception>
#include <functional>

// Starts printing and printer tuning from the main window, through two command hooks that run each
// call inside Guarded.
void mnuPrintClick(TMQMainScreen& W)
{
    // CheckPrinters has already told the user the reason when it returns false, so nothing is
    // added here.
    if (!CheckPrinters())
        return;
    RunLabelPrintPrep(W.LabelPanel, W.Layout, W.CurrentFileName, &W);
}

void PrinterFineTuning1Click(TMQMainScreen& W)
{
    if (RunPrinterFineTuning(&W))
        W.SavePreferences();
}

void InstallPrintCommands()
{
    TMainScreenHooks& hooks = TMQMainScreen::Hooks();
    hooks.Commands["mnuPrint"] = [](TMQMainScreen& W) { Guarded([&W] { mnuPrintClick(W); }); };
    hooks.Commands["PrinterFineTuning1"]
        = [](TMQMainScreen& W) { Guarded([&W] { PrinterFineTuning1Click(W); }); };
}
