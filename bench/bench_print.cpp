// Sheets of the default stock through the label loop to the PDF back end: wall time, peak memory
// (max RSS) and PDF size. Each label holds a fixed text and a text that changes per label.
// usage: bench_print [sheets] [output.pdf]   (default 1000 sheets = 30 000 labels)
#include "objects/text/Gplabel.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/painterreport.h"
#include "printing/Lblloop.h"
#include "printing/Sheetmap.h"
#include "surface/Gmqpanel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Numbers the labels of a run, as a counter does: "No. 1", "No. 2", ...
class TNumberLabel : public TGPLabel {
public:
    using TGPLabel::TGPLabel;
    void FirstLabel() override
    {
        FNumber = 1;
        SetCaption("No. 1");
    }
    void NextLabel() override { SetCaption("No. " + std::to_string(++FNumber)); }

private:
    int FNumber = 1;
};

long MaxRssKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct TRunResult {
    double Seconds = 0;
    long MaxRssKb = 0;
    qint64 PdfBytes = 0;
    int Pages = 0;
};

TRunResult PrintSheets(int Sheets, const QString& File)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* panel = new TGMarquetelPanel(owner.get());
    panel->SetBounds(0, 0, 254, 96);
    panel->SetVisible(false);
    auto* fixed = new TGPLabel(owner.get());
    fixed->SetParent(panel);
    fixed->SetBounds(10, 8, fixed->Width(), fixed->Height());
    fixed->Loaded();
    fixed->SetCaption("Sample text");
    auto* number = new TNumberLabel(owner.get());
    number->SetParent(panel);
    number->SetBounds(10, 50, number->Width(), number->Height());
    number->Loaded();
    panel->SetPrinting(true);
    panel->FirstLabel();

    TLayoutWorkingCopy layout;
    layout.Assign(DefaultLabelLayout());
    const TPrintSheet sheet = TPrintSheet::FromLayout(layout);
    const std::vector<bool> all(static_cast<size_t>(sheet.PositionCount()), true);
    const TLabelLoopSettings settings
        = MakeLoopSettings(sheet, Sheets * sheet.PositionCount(), all, true, 0, 0, 0, 0);

    TPdfReport report(QStringToAnsi(File));
    report.Title = LabelJobTitle;
    report.SetPaper(PaperCodeFor(layout.PaperSize));
    report.SetOrientation(poPortrait);
    TLabelLoop loop(panel, &report, settings);
    // As in the status dialog: pending messages run after every label.
    loop.ProcessPending = [] { Application->ProcessMessages(); };

    const auto start = std::chrono::steady_clock::now();
    loop.Run();
    const auto end = std::chrono::steady_clock::now();
    TRunResult r;
    r.Seconds = std::chrono::duration<double>(end - start).count();
    r.MaxRssKb = MaxRssKilobytes();
    r.PdfBytes = QFileInfo(File).size();
    r.Pages = report.CurrentPage();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPlatformFonts();
    RegisterTextLabel();
    const int sheets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QDir::temp().filePath(QStringLiteral("bench_print.pdf"));
    // A short run first: a flat peak memory stays where the short run left it.
    const TRunResult warm = PrintSheets(std::max(1, sheets / 10), file);
    const TRunResult run = PrintSheets(sheets, file);
    std::printf("%d sheets (%d labels, %d pages): %.3f s wall, max RSS %.1f MB "
                "(%.1f MB after %d sheets), PDF %.2f MB\n",
        sheets, sheets * 30, run.Pages, run.Seconds, run.MaxRssKb / 1024.0, warm.MaxRssKb / 1024.0,
        std::max(1, sheets / 10), run.PdfBytes / (1024.0 * 1024.0));
    // A file named on the command line is kept for a look at it.
    if (argc <= 2)
        QFile::remove(file);
    return 0;
}
