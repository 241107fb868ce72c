// How the design operations grow with the number of objects: a panel with N text labels
// (N = 100, 1000, 10 000 unless other counts are given), each phase timed once per N (repaint
// and save as the median of five), then the growth factor between the last two counts.
// Usage: bench_scale [-rK] [N...]; -rK reports the median of K runs of every N.
#include "objects/text/Gplabel.h"

#include "platform/application.h"
#include "platform/fonts.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const PhaseNames[] = { "build (text tool)", "first paint", "repaint", "save", "read",
    "Select All", "drag of the selection", "nudge (arrow key)", "clear with all selected",
    "close with all selected" };
constexpr int PhaseCount = static_cast<int>(std::size(PhaseNames));

uint32_t Tick = 1000;

double Millis(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(const std::function<void()>& Work, int Runs)
{
    std::vector<double> t;
    for (int i = 0; i < Runs; ++i)
        t.push_back(Millis(Work));
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// A dense design of constant density: labels of 40 x 16 pixels in 80 columns 12 pixels apart and
// rows 8 pixels apart on a 1000 x 1000 panel (125 rows hold 10 000), so that every point of
// the design lies under some six labels whatever N; every fourth label opaque.
TRect Place(int I) { return Bounds((I % 80) * 12, (I / 80 % 125) * 8, 40, 16); }

struct TResult {
    int Count = 0;
    double Phase[PhaseCount] = {};
    double BytesPerLabel = 0;
};

void Repaint(TGBasePanel* Panel)
{
    Panel->Invalidate();
    Panel->Update();
}

TResult Run(int Count, const AnsiString& File)
{
    TResult r;
    r.Count = Count;
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* panel = new TGMarquetelPanel(owner.get());
    panel->SetBounds(0, 0, 1000, 1000);
    Repaint(panel);
    Application->ProcessMessages();
    const TObjectKind* kind = TGMarquetelPanel::ObjectKind(psLabel);

    const size_t heapBefore = HeapInUse();
    // What the text tool does for each label, without its text dialog.
    r.Phase[0] = Millis([&] {
        for (int i = 0; i < Count; ++i) {
            auto* label = static_cast<TGPLabel*>(kind->Create(*panel, owner.get()));
            panel->PlaceObject(label, Place(i));
            label->SetCaption("Label " + std::to_string(i));
            if (i % 4 == 0)
                label->SetTransparent(false);
        }
        Application->ProcessMessages();
    });
    r.BytesPerLabel = double(HeapInUse() - heapBefore) / Count;
    r.Phase[1] = Millis([&] { Repaint(panel); });
    r.Phase[2] = Median([&] { Repaint(panel); }, 5);
    const TLabelLayout layout = DefaultLabelLayout();
    r.Phase[3] = Median([&] { TGLabelObjectFiler().WriteDesign(panel, File, layout); }, 5);

    // Reading goes into a fresh window's panel, as opening a design does.
    auto owner2 = std::make_unique<TComponent>(nullptr);
    auto* panel2 = new TGMarquetelPanel(owner2.get());
    panel2->SetBounds(0, 0, 1000, 1000);
    Repaint(panel2);
    r.Phase[4] = Millis([&] {
        TLabelLayout read;
        TGLabelObjectFiler().ReadDesign(owner2.get(), panel2, read, File);
        panel2->HookAllObjects();
        Application->ProcessMessages();
    });
    if (panel2->ObjectCount() != Count)
        std::fprintf(stderr, "read %d of %d objects\n", panel2->ObjectCount(), Count);
    // New, Cancel and Undo empty the panel of a design whose objects may all be selected.
    panel2->SelectAllClick(nullptr);
    Application->ProcessMessages();
    r.Phase[8] = Millis([&] {
        panel2->ClearObjects();
        Application->ProcessMessages();
    });
    owner2.reset();

    r.Phase[5] = Millis([&] {
        panel->SelectAllClick(nullptr);
        Application->ProcessMessages();
    });
    TGHandle* h = panel->SelectionHandle();
    if (h->SelectedCount() != Count)
        std::fprintf(stderr, "Select All took %d of %d\n", h->SelectedCount(), Count);
    // Press inside the first label, move 30 pixels right and 8 down, release: the drop and the
    // work it leaves pending.
    const TPoint from(5, 5), to(35, 13);
    r.Phase[6] = Millis([&] {
        panel->MouseDownAt(mbLeft, TShiftState(), from);
        Tick += 200;
        panel->MouseMoveAt(TShiftState(ssLeft), to);
        Tick += 200;
        panel->MouseUpAt(mbLeft, TShiftState(), to);
        Application->ProcessMessages();
    });
    const int dropped = panel->Objects(0)->Left();
    r.Phase[7] = Millis([&] {
        panel->KeyDownAt(VK_LEFT, TShiftState());
        panel->KeyUpAt(VK_LEFT, TShiftState());
        Application->ProcessMessages();
    });
    std::fprintf(stderr, "first label: left 0, after the drop %d, after the nudge %d\n", dropped,
        panel->Objects(0)->Left());
    // Closing the window frees the objects it owns, all still selected, before the panel.
    r.Phase[9] = Millis([&] {
        owner.reset();
        Application->ProcessMessages();
    });
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPlatformFonts();
    RegisterTextLabel();
    SetTickSource([] { return Tick; });
    QTemporaryDir dir;
    SetProgramFolderOverride(dir.path().toStdString());
    const AnsiString file = QDir(dir.path()).filePath("scale.mq").toStdString();

    std::vector<int> counts;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] == 'r')
            runs = std::max(1, std::atoi(argv[i] + 2));
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = { 100, 1000, 10000 };

    // With -rK every cell is the median of K runs (the machine may be shared). The runs take the
    // counts in turn, so that a busy spell of the machine weighs on every count alike.
    std::vector<std::vector<TResult>> tries(counts.size());
    for (int k = 0; k < runs; ++k)
        for (size_t c = 0; c < counts.size(); ++c) {
            std::fprintf(stderr, "N = %d, run %d ...\n", counts[c], k + 1);
            tries[c].push_back(Run(counts[c], file));
        }
    std::vector<TResult> results;
    for (const std::vector<TResult>& t : tries) {
        TResult median = t.front();
        for (int p = 0; p < PhaseCount; ++p) {
            std::vector<double> v;
            for (const TResult& r : t)
                v.push_back(r.Phase[p]);
            std::sort(v.begin(), v.end());
            median.Phase[p] = v[v.size() / 2];
        }
        results.push_back(median);
    }

    std::printf("| phase (ms) |");
    for (const TResult& r : results)
        std::printf(" %d |", r.Count);
    const bool growth = results.size() >= 2;
    if (growth)
        std::printf(" growth %d -> %d |", results[results.size() - 2].Count, results.back().Count);
    std::printf("\n|---|");
    for (size_t i = 0; i < results.size() + (growth ? 1 : 0); ++i)
        std::printf("---|");
    std::printf("\n");
    for (int p = 0; p < PhaseCount; ++p) {
        std::printf("| %s |", PhaseNames[p]);
        for (const TResult& r : results)
            std::printf(" %.2f |", r.Phase[p]);
        if (growth) {
            const double a = results[results.size() - 2].Phase[p];
            std::printf(" %.1f |", a > 0 ? results.back().Phase[p] / a : 0.0);
        }
        std::printf("\n");
    }
    std::printf("| heap per label (bytes) |");
    for (const TResult& r : results)
        std::printf(" %.0f |", r.BytesPerLabel);
    std::printf("\n");

    // One label's heap without and with its object menu, which is built when first opened.
    {
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* panel = new TGMarquetelPanel(owner.get());
        constexpr int n = 1000;
        std::vector<TGPLabel*> labels;
        const size_t before = HeapInUse();
        for (int i = 0; i < n; ++i) {
            labels.push_back(new TGPLabel(owner.get()));
            labels.back()->SetParent(panel);
            labels.back()->Loaded();
        }
        const size_t idle = HeapInUse();
        for (TGPLabel* l : labels)
            l->ObjectMenu.Get();
        const size_t opened = HeapInUse();
        std::printf("| object menu once opened (bytes) | %.0f, label without it %.0f |\n",
            double(opened - idle) / n, double(idle - before) / n);
    }
    SetProgramFolderOverride("");
    return 0;
}
