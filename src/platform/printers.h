// The installed printers: names, the default one, and reports that print on them.
#pragma once

#include "platform/report.h"
#include "platform/types.h"

#include <memory>
#include <vector>

class TPageStream;

// The built-in printer that writes a PDF file, listed after the system's queues.
inline constexpr const char* PdfPrinterName = "Print to PDF";

// Lists the printers and makes a report for one of them. The program reaches the current
// provider through Printers(); tests install a fake with SetPrinterProvider.
class PrinterProvider {
public:
    virtual ~PrinterProvider() = default;
    virtual std::vector<AnsiString> PrinterNames() const = 0;
    // Empty when there is no printer at all.
    virtual AnsiString DefaultPrinterName() const = 0;
    // A report printing on the named printer; nullptr for a name that is not listed.
    virtual std::unique_ptr<TBaseReport> CreateReport(const AnsiString& PrinterName) = 0;
};

PrinterProvider& Printers();
// Installs Provider as the current one; nullptr brings back the system's provider.
void SetPrinterProvider(std::unique_ptr<PrinterProvider> Provider);

// The system's print queues (CUPS, through Qt) and the PDF printer. Without a default queue
// the PDF printer is the default.
class TSystemPrinterProvider : public PrinterProvider {
public:
    std::vector<AnsiString> PrinterNames() const override;
    AnsiString DefaultPrinterName() const override;
    std::unique_ptr<TBaseReport> CreateReport(const AnsiString& PrinterName) override;

    // Where the PDF printer writes; a file in the user's documents folder by default.
    AnsiString PdfFileName;
};

// A provider for tests: fixed names, and page recorders whose page streams stay readable in
// Jobs after the report has been freed.
class TFakePrinterProvider : public PrinterProvider {
public:
    std::vector<AnsiString> Names = { "Fake Printer" };
    AnsiString Default = "Fake Printer";
    TDeviceMetrics Metrics;
    std::vector<std::shared_ptr<TPageStream>> Jobs;

    std::vector<AnsiString> PrinterNames() const override { return Names; }
    AnsiString DefaultPrinterName() const override { return Default; }
    std::unique_ptr<TBaseReport> CreateReport(const AnsiString& PrinterName) override;
};
