// Super shapes with gradient surfaces: a full repaint of a panel holding 50 of them, and moving
// one of them as a drag step does (its gradient is rebuilt, the panel repaints what changed).
#include "objects/shapes/Gsshape.h"

#include "platform/application.h"
#include "platform/fonts.h"
#include "surface/Gmqpanel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A 4 x 3 inch panel with 50 gradient shapes of about an inch, overlapping, half of them stars
// with shadows, half rectangles and ellipses.
struct TDesign {
    TDesign()
    {
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 384, 288);
        for (int i = 0; i < 50; ++i) {
            auto* s = new TSuperShape(Owner.get());
            s->SetParent(Panel);
            s->SetBounds((i % 10) * 30, (i / 10) * 45, 96, 80);
            s->Loaded();
            s->SetShape(i % 2 ? gstStar : (i % 4 ? gstEllipse : gstRectangle));
            s->SetBackColor(0x0000FF + i * 0x040000);
            s->SetGradientToColor(0xFFFF00);
            s->SetFillDirection(static_cast<TFillDirection>(i % 4));
            s->SetSurfaceType(stGradientFill);
            if (i % 2)
                s->SetShadowOrient(soLowerRight);
            Shapes.push_back(s);
        }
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
    std::vector<TSuperShape*> Shapes;
};

void FullRepaint(benchmark::State& State)
{
    TDesign design;
    for (auto _ : State) {
        design.Repaint();
        benchmark::DoNotOptimize(design.Panel->Store()->constBits());
    }
    State.SetLabel("50 gradient super shapes");
}

// One drag step: the shape moves by a pixel (bounds change -> gradient rebuilt), then the panel
// paints the old and new area, as the handle's move does.
void MoveOne(benchmark::State& State)
{
    TDesign design;
    TSuperShape* s = design.Shapes[25];
    int dx = 1;
    for (auto _ : State) {
        s->SetBounds(s->Left() + dx, s->Top(), s->Width(), s->Height());
        dx = -dx;
        design.Panel->Update();
        benchmark::DoNotOptimize(design.Panel->Store()->constBits());
    }
    State.SetLabel("move one of 50 (rebuilds its gradient)");
}

} // namespace

BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MoveOne)->Unit(benchmark::kMillisecond)->UseRealTime();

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
