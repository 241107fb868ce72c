// Full repaint of a design panel holding 200 text labels with 3D effects, at 100 % and 150 %.
#include "objects/text/Gplabel.h"

#include "platform/application.h"
#include "platform/fonts.h"
#include "surface/Gmqpanel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A panel the size of a 4 x 3 inch label with Count labels on a 10 x 20 grid, each with a shadow
// and a highlight; the first paint lays them out, so the timed paints use the cached layout.
struct TDesign {
    TDesign(Single Zoom, int Count)
    {
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 384, 288);
        for (int i = 0; i < Count; ++i) {
            auto* l = new TGPLabel(Owner.get());
            l->SetParent(Panel);
            l->SetBounds((i % 10) * 36, (i / 10) * 14, 90, 20);
            l->Loaded();
            l->SetCaption("Label " + std::to_string(i));
            l->SetDepthShadow(2);
            l->SetDepthHighlight(1);
            l->SetTransparent(i % 4 != 0);
        }
        Panel->SetZoom(Zoom);
        Repaint();
        Application->ProcessMessages();
    }

    void Repaint()
    {
        Panel->Invalidate();
        Panel->Update();
    }

    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
};

void FullRepaint(benchmark::State& State)
{
    TDesign design(static_cast<Single>(State.range(0)) / 100.0f, static_cast<int>(State.range(1)));
    for (auto _ : State) {
        design.Repaint();
        benchmark::DoNotOptimize(design.Panel->Store()->constBits());
    }
    State.SetLabel(
        std::to_string(State.range(1)) + " labels at " + std::to_string(State.range(0)) + " %");
}

} // namespace

// The empty panel is the baseline: what the labels add is the difference.
BENCHMARK(FullRepaint)
    ->Args({ 100, 200 })
    ->Args({ 150, 200 })
    ->Args({ 100, 0 })
    ->Args({ 150, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPlatformFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
