// A label job on any report: the label loop over the default stock (Avery 5160: 3 x 10 per
// Letter page) with a design of a text label and a counter, for tests and benchmarks.
#pragma once

#include "objects/text/Gpclabel.h"
#include "objects/text/Gplabel.h"
#include "platform/pagerecorder.h"
#include "platform/report.h"
#include "printing/Lblloop.h"
#include "printing/Sheetmap.h"
#include "stock/Labellay.h"
#include "surface/Gmqpanel.h"

#include <memory>
#include <vector>

// The design sits on a hidden panel; the counter's text changes on every label.
class TSheetJob {
public:
    TSheetJob()
    {
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 254, 96);
        auto* name = new TGPLabel(Owner.get());
        Place(name, 12, 10);
        name->SetCaption("Marquetel labels");
        Counter = new TGCounterLabel(Owner.get());
        Place(Counter, 12, 48);
        Counter->SetTextBefore("Label ");
    }

    // Runs a preview job of Labels labels on every position of the default sheet on Report.
    void Run(TBaseReport& Report, int Labels)
    {
        TLayoutWorkingCopy layout;
        layout.Assign(DefaultLabelLayout());
        const TPrintSheet sheet = TPrintSheet::FromLayout(layout);
        const std::vector<bool> all(size_t(sheet.NumberAcross * sheet.NumberDown), true);
        Report.SetPaper(dmPaperLetter);
        Report.SetOrientation(poPortrait);
        Panel->FirstLabel();
        TLabelLoop loop(Panel, &Report, MakeLoopSettings(sheet, Labels, all, false, 0, 0, 0, 0));
        loop.Run();
    }

    // The job recorded on a device like Metrics.
    std::shared_ptr<TPageStream> Record(int Labels, const TDeviceMetrics& Metrics = {})
    {
        TPageRecorder rec(Metrics);
        Run(rec, Labels);
        return rec.SharedStream();
    }

    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    TGCounterLabel* Counter = nullptr;

private:
    void Place(TGBaseLabel* Label, int L, int T)
    {
        Label->SetParent(Panel);
        Label->Loaded();
        Label->SetBounds(L, T, Label->Width(), Label->Height());
        Panel->HookObject(Label);
    }
};

// Metrics of a Letter device at Dpi with an unprintable corner of Waste pixels.
inline TDeviceMetrics LetterDevice(int Dpi, int Waste = 0)
{
    TDeviceMetrics m;
    m.XDPI = m.YDPI = Dpi;
    m.LeftWaste = m.TopWaste = Waste;
    m.PageWidth = Dpi * 17 / 2;
    m.PageHeight = Dpi * 11;
    return m;
}
