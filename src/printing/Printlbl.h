// Printlbl: TLabelPrinter, the status dialog that runs one print or preview job.
#pragma once

#include "platform/types.h"
#include "printing/Lblloop.h"

class QWidget;
class TBaseReport;
class TGBasePanel;

// How a job ended.
struct TLabelJobOutcome {
    // The report was aborted: a cancelled print, or an error during the run.
    bool Aborted = false;
    // The user stopped a preview.
    bool Stopped = false;
    // An error ended the run; it has been shown to the user.
    bool Failed = false;
};

// Shows the status dialog "LabelPrinter" modally (through the modal seam). It runs the job when
// it is first shown: the label loop on Report with the design of Panel, the progress text and
// a bar of pages done, Cancel (print, asks first) or Stop (preview). After the run the button
// reads "Ok"; a preview that ran to its end closes the dialog by itself.
TLabelJobOutcome RunLabelPrinter(
    TGBasePanel* Panel, TBaseReport* Report, const TLabelLoopSettings& Settings, QWidget* Parent);
