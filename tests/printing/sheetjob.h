// A label job on any report: text labels on the default sheet (Avery 5160: 3 x 10 per Letter
// page, origins 0.188 + col * 2.75 and 0.5 + row * 1.0 inch), for tests and benchmarks.
#pragma once

#include "objects/text/Gplabel.h"
#include "platform/pagerecorder.h"
#include "platform/report.h"
#include "surface/Gmqpanel.h"

#include <memory>
#include <string>

// A design of two text labels on a hidden panel; the second one's text changes per label.
class TSheetJob {
public:
    TSheetJob()
    {
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 254, 96);
        Name = AddLabel(12, 10, "Marquetel labels");
        Number = AddLabel(12, 48, "Label 1");
    }

    // Runs the job on Report: Labels labels, a new page after every 30.
    void Run(TBaseReport& Report, int Labels)
    {
        Report.SetPaper(dmPaperLetter);
        Report.SetOrientation(poPortrait);
        Report.OnPrint = [this, Labels](TBaseReport& R) {
            for (int i = 0; i < Labels; ++i) {
                if (i > 0 && i % 30 == 0)
                    R.NewPage();
                const int col = i % 3, row = (i / 3) % 10;
                Number->SetCaption("Label " + std::to_string(i + 1));
                Panel->PrintObjects(&R, 0.188 + col * 2.75, 0.5 + row * 1.0);
            }
        };
        Report.Execute();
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
    TGPLabel* Name = nullptr;
    TGPLabel* Number = nullptr;

private:
    TGPLabel* AddLabel(int L, int T, const char* Caption)
    {
        auto* l = new TGPLabel(Owner.get());
        l->SetParent(Panel);
        l->Loaded();
        l->SetCaption(Caption);
        l->SetBounds(L, T, l->Width(), l->Height());
        Panel->HookObject(l);
        return l;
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
