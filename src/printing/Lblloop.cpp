// Lblloop: the label loop and the printer choice of print preparation.
#include "printing/Lblloop.h"

#include "platform/printers.h"
#include "platform/report.h"
#include "surface/Gbasepnl.h"

#include <algorithm>

// Places labels on sheets by reacting to a report's events. Run connects the two handlers and
// starts the report, which calls back into PrintLabels; that walks the positions row by row, has
// the panel draw at each selected one and starts new pages. Stop is a flag of the loop, whereas
// Cancel and Aborted go straight to the report. Panel and report are not owned and must outlive
// the run.
TLabelLoop::TLabelLoop(TGBasePanel* Panel, TBaseReport* Report, TLabelLoopSettings Settings)
    : FPanel(Panel)
    , FReport(Report)
    , FSettings(std::move(Settings))
{
}

void TLabelLoop::Run()
{
    HalfAcross = FSettings.NumberAcross / 2;
    HalfDown = FSettings.NumberDown / 2;
    // Both handlers capture this and stay connected after Run, so the report must not be executed
    // again once the loop is gone.
    FReport->OnBeforePrint = [this](TBaseReport& Sender) { BeforePrintLabels(Sender); };
    FReport->OnPrint = [this](TBaseReport& Sender) { PrintLabels(Sender); };
    FRunning = true;
    try {
        FReport->Execute();
    } catch (...) {
        FRunning = false;
        FFinished = true;
        throw;
    }
    FRunning = false;
    FFinished = true;
}

void TLabelLoop::Cancel() { FReport->Abort(); }

bool TLabelLoop::Aborted() const { return FReport->Aborted(); }

int TLabelLoop::SelectedCount() const
{
    const int positions = std::max(0, FSettings.NumberAcross) * std::max(0, FSettings.NumberDown);
    const int table = static_cast<int>(FSettings.Selected.size());
    const auto last = FSettings.Selected.begin() + std::min(positions, table);
    return static_cast<int>(std::count(FSettings.Selected.begin(), last, true));
}

int TLabelLoop::PagesNeeded() const
{
    const int perPage = SelectedCount();
    if (perPage == 0 || FSettings.LabelsToPrint <= 0)
        return 0;
    // Rounds up in whole numbers: 25 labels at 10 per page give (25 + 9) / 10 = 3.
    return (FSettings.LabelsToPrint + perPage - 1) / perPage;
}

bool TLabelLoop::IsSelected(int Row, int Col) const
{
    const size_t index = static_cast<size_t>(Row) * static_cast<size_t>(FSettings.NumberAcross)
        + static_cast<size_t>(Col);
    return index < FSettings.Selected.size() && FSettings.Selected[index];
}

void TLabelLoop::BeforePrintLabels(TBaseReport& Sender)
{
    Sender.StatusFormat
        = FSettings.PrintMode ? "Printing Page %p\r%0\r%1" : "Preparing Preview Page %p\r%0\r%1";
    Sender.StatusText.push_back("");
    Sender.StatusText.push_back("");
}

void TLabelLoop::PrintLabels(TBaseReport& Report)
{
    const TLabelLoopSettings& s = FSettings;
    const int needed = PagesNeeded();
    const int perPage = SelectedCount();
    FPagesDone = 0;
    // Without a selected position the walk would start page after page and never place one.
    if (perPage == 0)
        return;
    int count = 0;
    int row = 0;
    // Starts one before the first column because the walk advances first.
    int col = -1;
    while (!FStopped && count < s.LabelsToPrint) {
        ++col;
        if (col + 1 > s.NumberAcross) {
            col = 0;
            ++row;
        }
        if (row + 1 > s.NumberDown) {
            row = 0;
            col = 0;
            // A page is started only when a further label needs it. With 10 positions and 10
            // labels the loop ends at the tenth, so no blank page follows.
            Report.NewPage();
        }
        if (!IsSelected(row, col))
            continue;
        Double x = col * s.HorizontalPitch + s.LeftMargin;
        Double y = row * s.VerticalPitch + s.TopMargin;
        // The gutter widens the gap in the middle of the sheet: with 4 across, HalfAcross is 2 and
        // columns 2 and 3 move right. Rows do the same with HalfDown.
        if (col + 1 > HalfAcross && s.HorizontalGutter > 0)
            x += s.HorizontalGutter;
        if (row + 1 > HalfDown && s.VerticalGutter > 0)
            y += s.VerticalGutter;
        // Every label starts from the same tools, whatever the one before left behind.
        Report.SetBrush(clBlack, bsClear, static_cast<const TBitmap*>(nullptr));
        Report.SetPen(clBlack, psSolid, -1, pmCopy);
        Report.SetFont("Arial", 8);
        FPanel->PrintObjects(&Report, x, y);
        FPanel->NextLabel();
        ++count;
        // Counts full pages only; the last page, perhaps partly filled, is added after the loop
        // unless the job was stopped.
        FPagesDone = count / perPage;
        if (OnProgress)
            OnProgress(FPagesDone, needed);
        if (ProcessPending)
            ProcessPending();
    }
    if (!FStopped)
        FPagesDone = needed;
    if (OnProgress)
        OnProgress(FPagesDone, needed);
}

AnsiString TLabelLoop::FinalStatusFormat() const
{
    if (FReport->Aborted())
        return FSettings.PrintMode ? "\rLabel Print Canceled!" : "\rLabel Preview Canceled!";
    if (FStopped)
        return "\rPreview Stopped at page %p!";
    if (FSettings.PrintMode)
        return "\rLabel Print Completed!";
    return FReport->StatusFormat;
}

namespace {

AnsiString& ChosenPrinter()
{
    static AnsiString name;
    return name;
}

} // namespace

AnsiString CurrentPrinterName()
{
    const std::vector<AnsiString> names = Printers().PrinterNames();
    // The remembered name is checked at each call and kept even while its printer is missing, so
    // it applies again once the printer is listed.
    const AnsiString& chosen = ChosenPrinter();
    if (!chosen.empty() && std::find(names.begin(), names.end(), chosen) != names.end())
        return chosen;
    return Printers().DefaultPrinterName();
}

void SetCurrentPrinterName(const AnsiString& Name) { ChosenPrinter() = Name; }
