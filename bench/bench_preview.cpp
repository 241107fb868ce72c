// A 1000-page preview job (30 000 labels of a text and a counter, through the label loop on
// the default sheet, recorded for a 600 dpi printer): time to record it, to open the first
// page and to page through to the last, in the preview component and in the real window, with
// the memory it takes. Run from the build folder.
#include "sheetjob.h"

#include "platform/application.h"
#include "platform/filepreview.h"
#include "platform/fonts.h"
#include "printing/Prevue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

// Resident memory now and at its peak, in MB.
double RssMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct TTimes {
    double First = 0;
    std::vector<double> Pages;
    double ImageMB = 0;
    void Print(const char* What) const
    {
        std::vector<double> s = Pages;
        std::sort(s.begin(), s.end());
        double sum = 0;
        for (double t : s)
            sum += t;
        std::printf("%-34s first page %7.2f ms; next %zu pages: mean %.2f ms, median %.2f ms, "
                    "max %.2f ms, total %.0f ms\n",
            What, First, s.size(), sum / double(s.size()), s[s.size() / 2], s.back(), sum);
    }
};

// The component alone: open at Zoom, then ask for every page's image in turn.
TTimes PageThrough(const std::shared_ptr<TPageStream>& Stream, double Zoom)
{
    TTimes t;
    auto start = TClock::now();
    TFilePreview preview(96);
    preview.SetStream(Stream);
    preview.Start();
    preview.SetZoomFactor(Zoom);
    preview.Image();
    t.First = MsSince(start);
    for (int i = 1; i < preview.Pages(); ++i) {
        start = TClock::now();
        preview.NextPage();
        preview.Image();
        t.Pages.push_back(MsSince(start));
    }
    t.ImageMB = double(preview.Image().sizeInBytes()) / (1024.0 * 1024.0);
    return t;
}

// The real window: opened through the modal seam, every page shown by its Next button and
// painted before the next click.
TTimes WindowThrough(const std::shared_ptr<TPageStream>& Stream, int Zoom, int& Pages)
{
    TTimes t;
    TClock::time_point start;
    Application->SetModalHandler([&](QDialog& D) {
        D.show();
        D.repaint();
        QApplication::processEvents();
        t.First = MsSince(start);
        auto* next = D.findChild<QAbstractButton*>("sbNextPage");
        auto* page = D.findChild<QWidget*>("PreviewImage");
        Pages = 1;
        while (next && next->isVisible()) {
            const QString before = D.windowTitle();
            auto s = TClock::now();
            next->click();
            page->repaint();
            QApplication::processEvents();
            if (D.windowTitle() == before)
                break;
            t.Pages.push_back(MsSince(s));
            ++Pages;
        }
        return mrOk;
    });
    start = TClock::now();
    ShowPreviewForm(Stream, Zoom);
    Application->SetModalHandler(nullptr);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPlatformFonts();
    const int pages = 1000;
    const double rssStart = RssMB();

    std::shared_ptr<TPageStream> stream;
    {
        TSheetJob job;
        auto start = TClock::now();
        stream = job.Record(pages * 30, LetterDevice(600, 75));
        std::printf("recorded %d pages (%d labels) in %.0f ms\n", stream->PageCount(), pages * 30,
            MsSince(start));
    }
    const double rssStream = RssMB();
    std::printf("page stream: %.1f MB resident (%.1f MB as bytes)\n", rssStream - rssStart,
        double(stream->SaveToBytes().size()) / (1024.0 * 1024.0));

    for (double zoom : { 100.0, 200.0 }) {
        TTimes t = PageThrough(stream, zoom);
        char what[64];
        std::snprintf(what, sizeof what, "component at %.0f %%:", zoom);
        t.Print(what);
        std::printf("%-34s peak so far %.1f MB = stream + %.1f MB (its page image: %.1f MB)\n", "",
            PeakMB(), PeakMB() - rssStream, t.ImageMB);
    }

    int shown = 0;
    TTimes w = WindowThrough(stream, 100, shown);
    w.Print("window at 100 % (click + paint):");
    std::printf("window showed %d pages\n", shown);
    std::printf("peak resident memory of the process: %.1f MB (%.1f MB at start, %.1f MB with "
                "the stream)\n",
        PeakMB(), rssStart, rssStream);
    return 0;
}
