// The printer providers: the system's queues plus the PDF printer, and the test fake.
#include "platform/printers.h"

#include "platform/ansi.h"
#include "platform/pagerecorder.h"
#include "platform/painterreport.h"

#include <QDir>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

std::unique_ptr<PrinterProvider>& Current()
{
    static std::unique_ptr<PrinterProvider> provider;
    return provider;
}

} // namespace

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
    if (PrinterName == PdfPrinterName) {
        AnsiString file = PdfFileName;
        if (file.empty()) {
            QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (dir.isEmpty())
                dir = QDir::homePath();
            file = QStringToAnsi(QDir(dir).filePath("Labels.pdf"));
        }
        return std::make_unique<TPdfReport>(file);
    }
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
    Jobs.push_back(recorder->SharedStream());
    return recorder;
}
