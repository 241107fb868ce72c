// Prelpr: TLabelPrintPrep, print preparation: printer, sheet positions, number of labels.
#pragma once

#include "platform/types.h"

#include <memory>

class QWidget;
class TGBasePanel;
class TPageStream;
struct TLayoutWorkingCopy;

// Help topic of the dialog's "Help" button.
constexpr int LabelPrintPrepHelpContext = 1019;

// Copies the design on MainPanel (through a temporary design file at 100 % zoom) and shows the
// print preparation dialog "LabelPrintPrep" for Layout modally, through the modal seam.
// DesignFileName proposes the PDF file's name; empty for a design never saved. The caller has
// checked that printers exist. A copy that cannot be written or read is shown as an error and
// no dialog opens.
void RunLabelPrintPrep(TGBasePanel* MainPanel, const TLayoutWorkingCopy& Layout,
    const AnsiString& DesignFileName, QWidget* Parent);

// Where a finished (or stopped) preview job's pages go: the preview window, captioned
// "Preview Labels", at 100 %.
void OpenPreviewWindow(std::shared_ptr<TPageStream> Stream);

// The PDF file proposed for a design: its file name with ".pdf", else "labels.pdf" in the
// documents folder.
AnsiString ProposedPdfName(const AnsiString& DesignFileName);
