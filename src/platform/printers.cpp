// The printer providers: the system's queues plus the PDF printer, and the test fake.
#include "platform/printers.h"

#include "platform/ansi.h"
#include "platform/pagerecorder.h"
#include "platform/painterreport.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Holds the provider slot itself, so both callers below can replace its content. As a
// function-local static it is built on the first call, which makes it usable during static
// initialisation.
std::unique_ptr<PrinterProvider>& Current()
{
    static std::unique_ptr<PrinterProvider> provider;
    return provider;
}

} // namespace

// The provider is created on the first request. The returned reference stays valid only until
// SetPrinterProvider replaces the object behind it.
PrinterProvider& Printers()
{
    auto& p = Current();
    if (!p)
        p = std::make_unique<TSystemPrinterProvider>();
    return *p;
}

void SetPrinterProvider(std::unique_ptr<PrinterProvider> Provider)
{
    Current() = std::move(Provider);
}

std::vector<AnsiString> TSystemPrinterProvider::PrinterNames() const
{
    std::vector<AnsiString> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(QStringToAnsi(name));
    // Appended unconditionally, so the list has an entry even on a system without queues.
    names.push_back(PdfPrinterName);
    return names;
}

AnsiString TSystemPrinterProvider::DefaultPrinterName() const
{
    QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return QStringToAnsi(name);
    return PdfPrinterName;
}

std::unique_ptr<TBaseReport> TSystemPrinterProvider::CreateReport(const AnsiString& PrinterName)
{
    // Tested before the queue list, so this name selects the PDF writer without consulting the
    // system.
    if (PrinterName == PdfPrinterName) {
        AnsiString file = PdfFileName;
        // The fallback path is worked out for this report and not stored: PdfFileName stays empty,
        // and a later call looks up the folder again.
        if (file.empty()) {
            QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (dir.isEmpty())
                dir = QDir::homePath();
            file = QStringToAnsi(QDir(dir).filePath("Labels.pdf"));
        }
        return std::make_unique<TPdfReport>(file);
    }
    // The queues are listed afresh here. One that vanishes after this check makes the
    // TPrinterReport constructor throw instead of giving nullptr.
    std::vector<AnsiString> names = PrinterNames();
    if (std::find(names.begin(), names.end(), PrinterName) == names.end())
        return nullptr;
    return std::make_unique<TPrinterReport>(PrinterName);
}

std::unique_ptr<TBaseReport> TFakePrinterProvider::CreateReport(const AnsiString& PrinterName)
{
    if (std::find(Names.begin(), Names.end(), PrinterName) == Names.end())
        return nullptr;
    auto recorder = std::make_unique<TPageRecorder>(Metrics);
    // Stored at creation, so Jobs follows the order of the CreateReport calls and also holds
    // reports that are never run.
    Jobs.push_back(recorder->SharedStream());
    return recorder;
}

// --- the report on a system printer (TPrinterReport, declared in painterreport.h)

namespace {

// Both rectangles are taken at the same resolution, so their differences are device pixels. At 600
// dpi, a quarter-inch left margin gives a LeftWaste of 150.
TDeviceMetrics PrinterMetrics(QPrinter& Printer)
{
    TDeviceMetrics m;
    int res = Printer.resolution() > 0 ? Printer.resolution() : 600;
    m.XDPI = m.YDPI = res;
    QRect full = Printer.pageLayout().fullRectPixels(res);
    QRect paint = Printer.pageLayout().paintRectPixels(res);
    m.PageWidth = full.width();
    m.PageHeight = full.height();
    m.LeftWaste = paint.left() - full.left();
    m.TopWaste = paint.top() - full.top();
    return m;
}

} // namespace

TPrinterReport::TPrinterReport(const AnsiString& PrinterName)
{
    QPrinterInfo info = QPrinterInfo::printerInfo(AnsiToQString(PrinterName));
    // Qt silently keeps another printer for a name it does not know; the job must not go there.
    if (info.isNull())
        throw EReportError(Format("The printer %s is not available", PrinterName));
    FPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (FPrinter->printerName() != info.printerName())
        throw EReportError(Format("The printer %s is not available", PrinterName));
    FPrinterName = PrinterName;
    // Puts the painter's origin at the printable area's corner, which is why StartPainter gets an
    // identity transform below.
    FPrinter->setFullPage(false);
    SetMetrics(PrinterMetrics(*FPrinter));
}

TPrinterReport::~TPrinterReport()
{
    // A painter that still exists means the run was neither ended nor aborted.
    if (FPainter)
        DoAbortDoc();
}

void TPrinterReport::DoPaperChanged()
{
    // Codes the printer does not know leave its paper as it is.
    if (Paper() == dmPaperLetter || Paper() == dmPaperA4 || Paper() == dmPaperA5)
        FPrinter->setPageSize(PageSizeFor(Paper()));
    if (Orientation() != poDefault)
        FPrinter->setPageOrientation(
            Orientation() == poLandScape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Read after both setters, since size and orientation each change the page rectangles.
    SetMetrics(PrinterMetrics(*FPrinter));
}

void TPrinterReport::DoBeginDoc()
{
    TPainterReport::DoBeginDoc();
    // Must come before begin(), which starts the job under this name.
    FPrinter->setDocName(AnsiToQString(Title));
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FPrinter.get())) {
        // Clears the painter before throwing, so that the destructor and DoNewPage see no open
        // job.
        FPainter.reset();
        throw EReportError(Format("The printer %s did not accept the job", FPrinterName));
    }
    SetMetrics(PrinterMetrics(*FPrinter));
    StartPainter(*FPainter, QTransform());
}

void TPrinterReport::DoEndDoc()
{
    if (FPainter)
        FPainter->end();
    FPainter.reset();
}

void TPrinterReport::DoAbortDoc()
{
    if (FPainter) {
        // The abort comes before end(), because ending the painter first would complete the job.
        FPrinter->abort();
        FPainter->end();
        FPainter.reset();
    }
}

void TPrinterReport::DoNewPage()
{
    if (!FPainter)
        return;
    // The painter stays active across pages; StartPainter then renews its transform and clears the
    // previous page's clip.
    FPrinter->newPage();
    StartPainter(*FPainter, QTransform());
}
