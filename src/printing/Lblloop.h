// Lblloop: the label loop that places the design on every selected position of every sheet.
#pragma once

#include "platform/types.h"

#include <functional>
#include <vector>

class TBaseReport;
class TGBasePanel;

// The job title the reports carry (shown in the printer queue and the PDF's properties).
inline constexpr const char* LabelJobTitle = "Marquetel labels";

// The layout of a job in 64-bit inches, margins and pitches already including the nudges.
struct TLabelLoopSettings {
    int32_t LabelsToPrint = 0;
    Double LabelHeight = 0;
    Double LabelWidth = 0;
    int32_t NumberAcross = 0;
    int32_t NumberDown = 0;
    Double TopMargin = 0;
    Double LeftMargin = 0;
    Double HorizontalPitch = 0;
    Double VerticalPitch = 0;
    Double HorizontalGutter = 0;
    Double VerticalGutter = 0;
    // One flag per position of a sheet, index row x NumberAcross + column; a position beyond
    // the table counts as not selected.
    std::vector<bool> Selected;
    // True for print, false for preview.
    bool PrintMode = true;
};

// Runs one print or preview job: hooks itself into a report's events, walks the positions
// and lets every object of Panel draw itself at each selected one. No window of its own: the
// status dialog, the command line and the benchmark drive it alike.
class TLabelLoop {
public:
    TLabelLoop(TGBasePanel* Panel, TBaseReport* Report, TLabelLoopSettings Settings);

    const TLabelLoopSettings& Settings() const { return FSettings; }
    TBaseReport* Report() const { return FReport; }

    // Runs the report (BeforePrintLabels, then PrintLabels). Errors of the report propagate
    // with the report aborted.
    void Run();
    bool Running() const { return FRunning; }
    bool Finished() const { return FFinished; }

    // A preview ends before the next position.
    void Stop() { FStopped = true; }
    bool Stopped() const { return FStopped; }
    // Ends a print: the report drops every further call, the loop runs on to its count.
    void Cancel();
    bool Aborted() const;

    int SelectedCount() const;
    // Pages the job fills: the labels asked for over the selected positions, rounded up.
    int PagesNeeded() const;
    int PagesDone() const { return FPagesDone; }

    // Runs after every label so that buttons and repaints work during the job.
    std::function<void()> ProcessPending;
    // After every label and at the end: pages finished so far and pages needed.
    std::function<void(int PagesDone, int PagesNeeded)> OnProgress;

    // The report's events.
    void BeforePrintLabels(TBaseReport& Sender);
    void PrintLabels(TBaseReport& Report);

    // The status format after the run: cancelled, stopped, completed print; a finished preview
    // keeps the report's format.
    AnsiString FinalStatusFormat() const;

    int HalfAcross = 0;
    int HalfDown = 0;

private:
    bool IsSelected(int Row, int Col) const;

    TGBasePanel* FPanel;
    TBaseReport* FReport;
    TLabelLoopSettings FSettings;
    bool FStopped = false;
    bool FRunning = false;
    bool FFinished = false;
    int FPagesDone = 0;
};

// The printer print preparation offers first; the choice holds until the program ends. Falls
// back to the provider's default when the remembered printer is no longer listed.
AnsiString CurrentPrinterName();
void SetCurrentPrinterName(const AnsiString& Name);
