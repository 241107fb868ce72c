// Cmdprint: marquetel-print's arguments and its one job.
#include "printing/Cmdprint.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/painterreport.h"
#include "platform/printers.h"
#include "printing/Lblloop.h"
#include "printing/Sheetmap.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "stock/Prefs.h"
#include "surface/Gmqpanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>

namespace {

// A whole decimal number within [Min, Max].
bool ParseInt(const std::string& Text, int Min, int Max, int& Value)
{
    // std::from_chars takes a minus sign but neither a plus sign nor leading blanks, so one plus
    // is skipped by hand and a blank makes the text invalid.
    const char* first = Text.data();
    const char* last = first + Text.size();
    if (first != last && *first == '+')
        ++first;
    int v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // The test on end rejects trailing characters as in "12x", and ec reports text without digits
    // or a number too large for int. Value is written only on success, so a caller's default
    // survives a bad text.
    if (ec != std::errc() || end != last || first == last || v < Min || v > Max)
        return false;
    Value = v;
    return true;
}

// Keeps empty parts: "1,,3" gives "1", "" and "3", and an empty text gives one empty part. Callers
// rely on this, since ParseInt then refuses the empty part and a stray comma becomes an error.
std::vector<std::string> Split(const std::string& Text, char Separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = Text.find(Separator, start);
        parts.push_back(
            Text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// File names arrive in the locale's encoding; the program keeps them as Windows-1252 bytes.
bool ToAnsiName(const std::string& Arg, AnsiString& Name)
{
    bool lossy = false;
    // The path is made absolute before the conversion, so characters in the current folder's name
    // count too. A false result means Name no longer spells the same file and must not be opened.
    Name = QStringToAnsi(QFileInfo(QString::fromLocal8Bit(Arg)).absoluteFilePath(), &lossy);
    return !lossy;
}

class TMessages {
public:
    explicit TMessages(std::ostream& Err)
        : FErr(Err)
    {
    }
    // Hands Status back so that a caller can report and leave in one return statement. Usage
    // errors also get the usage text, which brings its own final line break.
    int Fail(int Status, const std::string& Text)
    {
        FErr << PrintCommandName << ": " << Text << "\n";
        if (Status == PrintExitUsage)
            FErr << PrintCommandUsage();
        FErr.flush();
        return Status;
    }

private:
    std::ostream& FErr;
};

// Pages done of pages needed on one line of Err, rewritten in place, once the job has run
// DelayMs; the line is ended when the job ends.
class TProgressLine {
public:
    TProgressLine(std::ostream& Err, int DelayMs, bool Quiet)
        : FErr(Err)
        , FDelay(DelayMs)
        , FQuiet(Quiet)
        , FStart(std::chrono::steady_clock::now())
    {
    }
    ~TProgressLine()
    {
        // Ends the line only if one was written, so a short or quiet job leaves Err untouched.
        if (FShown) {
            FErr << "\n";
            FErr.flush();
        }
    }
    // Called after every label but writes only when the page count changes. The carriage return
    // overwrites the previous text without clearing it, which works because the count does not
    // fall during a job and so the text never gets shorter.
    void Show(int Done, int Needed)
    {
        if (FQuiet || Done == FLastDone)
            return;
        if (!FShown) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - FStart);
            // FLastDone stays as it was on this return, so the same page is tried again at the
            // next label. With a delay of 1000 ms, a call for page 0 at 900 ms is dropped and the
            // next one at 1050 ms shows page 0.
            if (ms.count() < FDelay)
                return;
            FShown = true;
        }
        FLastDone = Done;
        FErr << "\r" << PrintCommandName << ": page " << Done << " of " << Needed;
        FErr.flush();
    }

private:
    std::ostream& FErr;
    std::chrono::milliseconds::rep FDelay;
    bool FQuiet;
    std::chrono::steady_clock::time_point FStart;
    bool FShown = false;
    int FLastDone = -1;
};

// The nudges the window prints with: those of its preferences file.
std::array<int, 4> PreferenceNudges()
{
    // LoadPreferences delivers the nudges through global variables. Their values are saved here
    // and put back after the read, so the call leaves the nudges of the running process as they
    // were; font and pos only satisfy the signature.
    const std::array<int32_t, 4> kept
        = { TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing };
    TFont font;
    TFormPos pos;
    LoadPreferences(PreferencesFileName(), font, pos);
    const std::array<int, 4> read
        = { TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing };
    TopMarginNudge = kept[0];
    LeftMarginNudge = kept[1];
    VerticalSpacing = kept[2];
    HorizontalSpacing = kept[3];
    return read;
}

bool IsListedQueue(const AnsiString& Name)
{
    // The PDF entry shares the printer list but is no queue; on the command line a PDF is made
    // through --pdf alone.
    if (Name == PdfPrinterName)
        return false;
    const std::vector<AnsiString> names = Printers().PrinterNames();
    return std::find(names.begin(), names.end(), Name) != names.end();
}

// Where a PDF goes until it is complete: a hidden file beside it, renamed over it at the end.
class TPdfTarget {
public:
    bool Open(const AnsiString& FileName)
    {
        const QFileInfo target(AnsiToQString(FileName));
        // Only the folder has to exist. An existing file is accepted and stays untouched until
        // Commit replaces it.
        if (!target.absoluteDir().exists() || target.isDir())
            return false;
        // The temporary file must lie in the target's own folder, because rename() cannot move a
        // file between file systems. For labels.pdf the name starts with ".labels.pdf." and Qt
        // fills in the six X characters.
        FTemp = std::make_unique<QTemporaryFile>(
            target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + ".XXXXXX"));
        if (!FTemp->open())
            return false;
        // Closed but not removed: the report opens the file again by its name, and the
        // QTemporaryFile object still deletes it if the job fails before Commit.
        FTemp->close();
        FTarget = target.absoluteFilePath();
        return true;
    }
    AnsiString TempName() const { return QStringToAnsi(FTemp->fileName()); }
    // The finished file takes the usual permissions and the target's name; empty on success,
    // else the reason.
    std::string Commit()
    {
        const QByteArray temp = QFile::encodeName(FTemp->fileName());
        const QByteArray target = QFile::encodeName(FTarget);
        // umask() can only be read by setting it, so it is set to 0 and restored at once.
        // QTemporaryFile creates files for the owner alone; with a mask of 022, the chmod gives
        // 0666 & ~022 = 0644, as for a file created the ordinary way.
        const mode_t mask = umask(0);
        umask(mask);
        if (chmod(temp.constData(), 0666 & ~mask) != 0 || std::rename(temp, target) != 0)
            return std::strerror(errno);
        // Reached only after the rename. On the failure return above, automatic removal is still
        // on and the temporary file goes with this object.
        FTemp->setAutoRemove(false);
        return {};
    }

private:
    std::unique_ptr<QTemporaryFile> FTemp;
    QString FTarget;
};

} // namespace

std::string PrintCommandUsage()
{
    // The limits and exit statuses in this text repeat those of ParsePrintArguments and the
    // PrintExit constants, so a change there has to be made here as well.
    return "usage: marquetel-print DESIGN.mq [--pdf OUT.pdf | --printer NAME] [--labels N]\n"
           "                       [--positions LIST] [--nudge TOP,LEFT,VSPACE,HSPACE] [--quiet]\n"
           "       marquetel-print --list-printers | --help | --version\n"
           "Prints the design on a printer (the default one unless --printer names a queue) or\n"
           "writes it to a PDF file.\n"
           "  --pdf FILE         write the labels to FILE instead of printing them\n"
           "  --printer NAME     print on the queue NAME (see --list-printers)\n"
           "  --labels N         number of labels (default: one sheet of the chosen positions)\n"
           "  --positions LIST   sheet positions to print on, 1-based in row order: 1,2,5-9\n"
           "                     (default: all)\n"
           "  --nudge T,L,V,H    fine tuning in 1/32 inch, -8..8 each: top margin, left margin,\n"
           "                     vertical and horizontal spacing (default: the preferences file)\n"
           "  --quiet            no progress line\n"
           "  --list-printers    list the print queues\n"
           "Exit status: 0 done, 2 bad arguments, 3 design file unreadable, 4 printer or output\n"
           "file failed.\n";
}

bool ParsePrintArguments(
    const std::vector<std::string>& Args, TPrintOptions& Options, std::string& Error)
{
    Options = TPrintOptions();
    bool hasLabels = false, hasPositions = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        // Takes the next argument whatever it looks like, which lets "--nudge -1,0,0,0" work
        // although the value starts with a dash. Advancing i here keeps the loop from reading the
        // value again as an argument.
        auto value = [&](std::string& Out) {
            if (i + 1 >= Args.size()) {
                Error = "option " + arg + " needs a value";
                return false;
            }
            Out = Args[++i];
            return true;
        };
        // For --pdf and --printer a non-empty string serves as the seen flag. That holds because
        // an empty value is refused right after it is read.
        auto once = [&](bool Seen) {
            if (Seen)
                Error = "option " + arg + " given twice";
            return !Seen;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            Options.Help = true;
        } else if (arg == "--version") {
            Options.Version = true;
        } else if (arg == "--list-printers") {
            Options.ListPrinters = true;
        } else if (arg == "--quiet" || arg == "-q") {
            Options.Quiet = true;
        } else if (arg == "--pdf") {
            if (!once(!Options.PdfFile.empty()) || !value(Options.PdfFile))
                return false;
            if (Options.PdfFile.empty()) {
                Error = "--pdf needs a file name";
                return false;
            }
        } else if (arg == "--printer") {
            if (!once(!Options.Printer.empty()) || !value(Options.Printer))
                return false;
            if (Options.Printer.empty()) {
                Error = "--printer needs a printer name";
                return false;
            }
        } else if (arg == "--labels") {
            if (!once(hasLabels) || !value(text))
                return false;
            hasLabels = true;
            if (!ParseInt(text, 1, 10000000, Options.Labels)) {
                Error
                    = "--labels wants a number of labels from 1 to 10000000, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--positions") {
            if (!once(hasPositions) || !value(Options.Positions))
                return false;
            hasPositions = true;
            // The syntax now; whether the positions lie on the sheet once the design is read.
            std::vector<bool> ignored;
            if (!ParsePositionList(Options.Positions, -1, ignored, Error))
                return false;
        } else if (arg == "--nudge") {
            if (!once(Options.HasNudges) || !value(text))
                return false;
            Options.HasNudges = true;
            const std::vector<std::string> parts = Split(text, ',');
            bool good = parts.size() == 4;
            // good starts false unless there are exactly four parts, so parts[k] stays in range.
            // The loop stops at the first bad number; for "1,0,9,0" that is the 9, and the numbers
            // before it are already stored in Options.
            for (size_t k = 0; good && k < 4; ++k)
                good = ParseInt(parts[k], -8, 8, Options.Nudges[k]);
            if (!good) {
                Error = "--nudge wants four numbers from -8 to 8 (1/32 inch) as "
                        "TOP,LEFT,VSPACE,HSPACE, not \""
                    + text + "\"";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Only arguments longer than one character count as options, so a lone "-" is taken as
            // a design file name.
            Error = "unknown option " + arg;
            return false;
        } else if (Options.Design.empty()) {
            Options.Design = arg;
        } else {
            Error = "one design file only: " + Options.Design + " and " + arg;
            return false;
        }
    }
    // Checked after the loop because the options may come in any order. A --help or --version
    // lifts the need for a design, but the rest of the list must still parse.
    if (!Options.PdfFile.empty() && !Options.Printer.empty()) {
        Error = "--pdf and --printer exclude each other";
        return false;
    }
    if (Options.Design.empty() && !Options.Help && !Options.Version && !Options.ListPrinters) {
        Error = "no design file given";
        return false;
    }
    return true;
}

bool ParsePositionList(
    const std::string& List, int Count, std::vector<bool>& Selected, std::string& Error)
{
    // A negative Count gives an empty table; the loop then skips the range check and the marking,
    // and only the syntax is tested.
    Selected.assign(static_cast<size_t>(std::max(0, Count)), false);
    for (const std::string& part : Split(List, ',')) {
        const size_t dash = part.find('-');
        int first = 0, last = 0;
        // A single position is parsed into both ends, so "7" is handled as the range 7-7.
        // Splitting at the first dash makes "1-3-5" fail, since "3-5" is not a number, and "-5"
        // fails on its empty first half.
        const bool good = dash == std::string::npos
            ? ParseInt(part, 1, 1 << 30, first) && ParseInt(part, 1, 1 << 30, last)
            : ParseInt(part.substr(0, dash), 1, 1 << 30, first)
                && ParseInt(part.substr(dash + 1), 1, 1 << 30, last);
        // ParseInt allows a leading plus for the nudges; positions do not, so it is refused here.
        if (!good || part.find('+') != std::string::npos) {
            Error = "--positions: \"" + part + "\" is not a position or a range such as 5-9";
            return false;
        }
        if (first > last) {
            Error = "--positions: the range " + part + " runs backwards";
            return false;
        }
        if (Count < 0)
            continue;
        if (last > Count) {
            Error = "--positions: position " + std::to_string(last)
                + " is not on the sheet, which has positions 1-" + std::to_string(Count);
            return false;
        }
        // The list is 1-based and the table 0-based: "2-4" sets entries 1 to 3. Overlapping ranges
        // and repeated positions just set a flag again, so a position is never printed twice on a
        // sheet.
        for (int p = first; p <= last; ++p)
            Selected[static_cast<size_t>(p - 1)] = true;
    }
    return true;
}

// Works in stages that each have their own exit status: arguments, then the design, then the
// output, then the job. A stage that fails returns through TMessages::Fail before the next one
// starts, so a bad design or position list is found before a PDF file or a print job is created.
int RunPrintCommand(
    const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, int ProgressDelayMs)
{
    TMessages messages(Err);
    TPrintOptions opt;
    std::string error;
    if (!ParsePrintArguments(Args, opt, error))
        return messages.Fail(PrintExitUsage, error);
    if (opt.Help) {
        Out << PrintCommandUsage();
        return PrintExitOk;
    }
    if (opt.Version) {
        Out << PrintCommandName << " " << PrintCommandVersion << "\n";
        return PrintExitOk;
    }
    if (opt.ListPrinters) {
        for (const AnsiString& name : Printers().PrinterNames())
            if (name != PdfPrinterName)
                Out << AnsiToQString(name).toLocal8Bit().toStdString() << "\n";
        return PrintExitOk;
    }

    // The design, read as print preparation reads its copy: onto a panel nobody sees.
    AnsiString designName;
    if (!ToAnsiName(opt.Design, designName))
        return messages.Fail(PrintExitDesign,
            "Cannot open file " + opt.Design
                + ": its name holds characters the program cannot store");
    auto owner = std::make_unique<TComponent>(nullptr);
    // The panel belongs to owner, as do the objects read from the design, so destroying owner
    // frees them all. The report and the loop hold only plain pointers to their partners.
    auto* panel = new TGMarquetelPanel(owner.get());
    panel->SetName("LabelPanel");
    panel->SetVisible(false);
    TLabelLayout layout;
    try {
        if (!TGLabelObjectFiler().ReadDesign(owner.get(), panel, layout, designName))
            return messages.Fail(PrintExitDesign, "Cannot open file " + opt.Design);
    } catch (const std::exception& e) {
        return messages.Fail(PrintExitDesign, opt.Design + ": " + e.what());
    }
    TLayoutWorkingCopy copy;
    copy.Assign(layout);
    const TPrintSheet sheet = TPrintSheet::FromLayout(copy);

    std::vector<bool> selected(static_cast<size_t>(sheet.PositionCount()), true);
    if (!opt.Positions.empty()
        && !ParsePositionList(opt.Positions, sheet.PositionCount(), selected, error))
        return messages.Fail(PrintExitUsage, error);
    const int perSheet = static_cast<int>(std::count(selected.begin(), selected.end(), true));
    // A valid --positions list selects at least one position, so zero can only mean that the sheet
    // itself has none.
    if (perSheet == 0)
        return messages.Fail(PrintExitUsage, "the design's sheet has no label positions");
    // Without --labels one sheet is filled: "--positions 1,2,5-9" selects 7 positions and so
    // prints 7 labels.
    const int labels = opt.Labels > 0 ? opt.Labels : perSheet;
    const std::array<int, 4> nudges = opt.HasNudges ? opt.Nudges : PreferenceNudges();

    // The report: a PDF file or a queue; nothing goes anywhere else.
    std::unique_ptr<TBaseReport> report;
    TPdfTarget pdf;
    AnsiString pdfName;
    if (!opt.PdfFile.empty()) {
        if (!ToAnsiName(opt.PdfFile, pdfName) || !pdf.Open(pdfName))
            return messages.Fail(PrintExitOutput, "Cannot create file " + opt.PdfFile);
        report = std::make_unique<TPdfReport>(pdf.TempName());
    } else {
        const AnsiString printer = opt.Printer.empty()
            ? Printers().DefaultPrinterName()
            : QStringToAnsi(QString::fromLocal8Bit(opt.Printer));
        // Two messages for one test: here the user named no printer and the default is missing or
        // is the PDF entry, while below the given name is not in the list.
        if (opt.Printer.empty() && !IsListedQueue(printer))
            return messages.Fail(PrintExitOutput,
                "there is no default printer: name one with --printer or write a PDF with --pdf");
        if (!IsListedQueue(printer))
            return messages.Fail(
                PrintExitOutput, "printer \"" + opt.Printer + "\" not found (see --list-printers)");
        try {
            report = Printers().CreateReport(printer);
        } catch (const std::exception& e) {
            return messages.Fail(PrintExitOutput, e.what());
        }
        if (!report)
            return messages.Fail(PrintExitOutput, "printer \"" + opt.Printer + "\" not found");
    }
    report->Title = LabelJobTitle;
    // A code of 0 means that the paper size has none, and the report then keeps the paper it
    // already has.
    if (const int code = PaperCodeFor(sheet.PaperSize))
        report->SetPaper(code);
    report->SetOrientation(IsLandscapePaper(sheet.PaperSize) ? poLandScape : poPortrait);

    panel->SetPrinting(true);
    // TLabelLoop only calls NextLabel after each label, so the panel has to be set to the first
    // label before Run.
    panel->FirstLabel();
    TLabelLoop loop(panel, report.get(),
        MakeLoopSettings(
            sheet, labels, selected, true, nudges[0], nudges[1], nudges[2], nudges[3]));
    loop.ProcessPending = [] { Application->ProcessMessages(); };
    {
        TProgressLine progress(Err, ProgressDelayMs, opt.Quiet);
        // The callback refers to progress, which lives only in this block, while loop lives on. It
        // is therefore cleared on both ways out.
        loop.OnProgress = [&progress](int Done, int Needed) { progress.Show(Done, Needed); };
        try {
            loop.Run();
        } catch (const std::exception& e) {
            loop.OnProgress = nullptr;
            // Locals are destroyed in reverse order, which would remove the temporary PDF while
            // its report still existed. Resetting here makes the report go first.
            report.reset();
            return messages.Fail(PrintExitOutput, e.what());
        }
        loop.OnProgress = nullptr;
    }
    // Aborted() asks the report, so the answer must be fetched before the report is destroyed.
    const bool aborted = loop.Aborted();
    report.reset();
    if (aborted)
        return messages.Fail(PrintExitOutput, "the print job was aborted");
    if (!opt.PdfFile.empty()) {
        // The PDF gets its final name only now, after the report has gone and the job is known to
        // be complete; an aborted job leaves an earlier file of that name in place.
        const std::string why = pdf.Commit();
        if (!why.empty())
            return messages.Fail(PrintExitOutput, "Cannot create file " + opt.PdfFile + ": " + why);
    }
    return PrintExitOk;
}
