// Writes the benchmark's design file: the default stock (Avery 5160, 30 labels per Letter sheet)
// with, per label, a rectangle outline, an ellipse, a text line and a counter "No. 1000",
// "No. 1001", ... (the same job the peer renders).  With --barcode the counter is a serial
// Code 128 "SN-1000", "SN-1001", ... instead.  usage: bench_mkjob [--barcode] OUT.mq
#include "objects/Objkinds.h"
#include "objects/barcode/Gbarcode.h"
#include "objects/shapes/Glshapes.h"
#include "objects/text/Gpclabel.h"
#include "objects/text/Gplabel.h"
#include "platform/ansi.h"
#include "platform/fonts.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "surface/Gmqpanel.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

// 1 pt = 96/72 pixels at 100 %; the peer's objects are given in points.
int Px(double Points) { return static_cast<int>(Points * 96.0 / 72.0 + 0.5); }

template <typename T> T* Place(TComponent* Owner, TGMarquetelPanel* Panel, double X, double Y)
{
    auto* o = new T(Owner);
    o->SetParent(Panel);
    o->Loaded();
    o->SetBounds(Px(X), Px(Y), o->Width(), o->Height());
    return o;
}

void Shape(TComponent* Owner, TGMarquetelPanel* Panel, TShapeType Kind, double X, double Y,
    double W, double H)
{
    auto* s = Place<TGLabelShapes>(Owner, Panel, X, Y);
    s->SetShape(Kind);
    s->SetTransparent(true);
    s->Pen()->SetWidth(1);
    s->SetBounds(Px(X), Px(Y), Px(W), Px(H));
}

void Text(TGBaseLabel* Label)
{
    Label->Font()->SetName("Arial");
    Label->Font()->SetSize(10);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool barcode = argc == 3 && std::string(argv[1]) == "--barcode";
    if (argc != 2 && !barcode) {
        std::fputs("usage: bench_mkjob [--barcode] OUT.mq\n", stderr);
        return 2;
    }
    const char* out = argv[argc - 1];
    InitPlatformFonts();
    RegisterObjectKinds();
    try {
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* panel = new TGMarquetelPanel(owner.get());
        panel->SetBounds(0, 0, 254, 96);
        Shape(owner.get(), panel, stRectangle, 6, 6, 177, 60);
        Shape(owner.get(), panel, stEllipse, 138, 14, 38, 44);
        auto* text = Place<TGPLabel>(owner.get(), panel, 12, 14);
        Text(text);
        text->SetCaption("Sample Label Text");
        if (barcode) {
            auto* code = Place<TGBarcodeLabel>(owner.get(), panel, 12, 28);
            code->SetSymbology(bcCode128);
            code->SetData("SN-{N}");
            code->SetSerial(true);
            code->SetStartingnumber(1000);
            code->SetBounds(Px(12), Px(28), Px(115), Px(36));
        } else {
            auto* serial = Place<TGCounterLabel>(owner.get(), panel, 12, 42);
            Text(serial);
            serial->SetTextBefore("No. ");
            serial->SetStartingnumber(1000);
        }
        const AnsiString file
            = QStringToAnsi(QFileInfo(QString::fromLocal8Bit(out)).absoluteFilePath());
        TGLabelObjectFiler().WriteDesign(panel, file, DefaultLabelLayout());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_mkjob: %s\n", e.what());
        return 1;
    }
    return 0;
}
