// The command-line printer in process: its arguments, exit statuses and messages, and its jobs
// against those of print preparation on the fake printers.
#include "printfixture.h"

#include "objects/text/Gpclabel.h"
#include "platform/ansi.h"
#include "platform/inifile.h"
#include "printing/Cmdprint.h"
#include "printing/Sheetmap.h"
#include "stock/Gfiler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>

namespace {

// Runs the command-line printer's functions inside the test process and checks exit statuses,
// messages, files and recorded jobs. The argument tests call the two parsers directly; CommandLine
// saves a design of two texts and a counter to a temporary folder and hands it to RunPrintCommand
// through Run. Jobs for a queue land in the fixture's fake provider, which lets a job from the
// print dialog be compared with one from the command. Run empties both streams first, so their
// text must be checked before the next call.
struct TArgCase {
    std::vector<std::string> Args;
    // Empty: the list is good.
    std::string Error;
};

TEST(PrintArguments, GoodAndBadListsAreToldApart)
{
    const std::vector<TArgCase> cases = {
        { { "a.mq" }, "" },
        { { "a.mq", "--pdf", "o.pdf", "--labels", "45", "--positions", "1,2,5-9", "--nudge",
              "-8,0,3,+8", "--quiet" },
            "" },
        { { "--printer", "Office", "a.mq" }, "" },
        { { "--help" }, "" },
        { { "--list-printers" }, "" },
        { {}, "no design file given" },
        { { "--quiet" }, "no design file given" },
        { { "a.mq", "--frobnicate" }, "unknown option --frobnicate" },
        { { "a.mq", "b.mq" }, "one design file only: a.mq and b.mq" },
        { { "a.mq", "--pdf" }, "option --pdf needs a value" },
        { { "a.mq", "--pdf", "" }, "--pdf needs a file name" },
        { { "a.mq", "--pdf", "o.pdf", "--printer", "P" },
            "--pdf and --printer exclude each other" },
        { { "a.mq", "--labels", "0" }, "--labels wants a number" },
        { { "a.mq", "--labels", "12x" }, "--labels wants a number" },
        { { "a.mq", "--labels", "-3" }, "--labels wants a number" },
        { { "a.mq", "--labels", "5", "--labels", "6" }, "option --labels given twice" },
        { { "a.mq", "--nudge", "1,2,3" }, "--nudge wants four numbers" },
        { { "a.mq", "--nudge", "1,2,3,9" }, "--nudge wants four numbers" },
        { { "a.mq", "--nudge", "1,2,,3" }, "--nudge wants four numbers" },
        { { "a.mq", "--positions", "1,,2" }, "\"\" is not a position" },
        { { "a.mq", "--positions", "0" }, "\"0\" is not a position" },
        { { "a.mq", "--positions", "3-" }, "\"3-\" is not a position" },
        { { "a.mq", "--positions", "1-2-3" }, "\"1-2-3\" is not a position" },
        { { "a.mq", "--positions", "9-5" }, "the range 9-5 runs backwards" },
        // Whether a position lies on the sheet is known once the design is read.
        { { "a.mq", "--positions", "1-5000000" }, "" },
    };
    for (const TArgCase& c : cases) {
        // Fresh for each list, so nothing from an earlier one can carry over.
        TPrintOptions options;
        std::string error;
        const bool good = ParsePrintArguments(c.Args, options, error);
        // The brackets make an empty argument visible in a failure, as [].
        std::string shown;
        for (const std::string& a : c.Args)
            shown += "[" + a + "] ";
        EXPECT_EQ(good, c.Error.empty()) << shown << error;
        if (!c.Error.empty()) {
            // Error is only a part of the message, which may say more around it.
            EXPECT_NE(error.find(c.Error), std::string::npos) << shown << error;
        }
    }
    TPrintOptions o;
    std::string error;
    ASSERT_TRUE(ParsePrintArguments(
        { "x.mq", "--labels", "45", "--nudge", "-8,0,3,+8", "--printer", "Q" }, o, error));
    EXPECT_EQ(o.Design, "x.mq");
    EXPECT_EQ(o.Labels, 45);
    EXPECT_EQ(o.Printer, "Q");
    EXPECT_TRUE(o.HasNudges);
    // The list is in the order given, with the plus sign of +8 accepted. The outer parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ(o.Nudges, (std::array<int, 4> { -8, 0, 3, 8 }));
}

TEST(PrintArguments, PositionListsOnASheetOfThirty)
{
    // Returns the selected positions counted from 1, or a lone -1 for a refused list, which no
    // good list can produce.
    auto on = [](const std::string& List) {
        std::vector<bool> selected;
        std::string error;
        std::vector<int> positions;
        if (!ParsePositionList(List, 30, selected, error))
            return std::vector<int> { -1 };
        for (size_t i = 0; i < selected.size(); ++i)
            if (selected[i])
                positions.push_back(int(i) + 1);
        return positions;
    };
    EXPECT_EQ(on("1,2,5-9"), (std::vector<int> { 1, 2, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(on("30"), (std::vector<int> { 30 }));
    // The result is one flag per position, so repeats merge and the order of the list is lost:
    // 4-4,2,4 gives 2 and 4.
    EXPECT_EQ(on("4-4,2,4"), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(on("28-30"), (std::vector<int> { 28, 29, 30 }));
    std::vector<bool> selected;
    std::string error;
    // Two of the three positions exist, but one off the sheet refuses the whole list, and the
    // message names that position and not the range.
    EXPECT_FALSE(ParsePositionList("29-31", 30, selected, error));
    EXPECT_EQ(error, "--positions: position 31 is not on the sheet, which has positions 1-30");
}

// Adds a saved design and captured output to the printing fixture. The panel stays alive, so the
// same design can be printed from the dialog and from its file.
class CommandLine : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        AddLabel("Alpha", 10, 8);
        AddLabel("Beta", 120, 8);
        // Unlike the texts from AddLabel, the counter is not made opaque. It adds no background
        // rectangle, which is why Origins finds two entries per label and not three.
        auto* counter = new TGCounterLabel(Owner.get());
        counter->SetParent(Panel);
        counter->Loaded();
        counter->SetBounds(10, 50, counter->Width(), counter->Height());
        counter->SetTextBefore("No. ");
        counter->SetStartingnumber(1000);
        Panel->HookObject(counter);
        Design = Dir.filePath(QStringLiteral("three.mq"));
        // RunPrep passes this name to the dialog, so both ways of printing name the same design.
        DesignFile = QStringToAnsi(Design);
        TGLabelObjectFiler().WriteDesign(Panel, DesignFile, Layout.ToLayout());
    }

    // DelayMs is how long a job runs before progress is shown. The default of a second keeps short
    // jobs silent; 0 shows progress from the start.
    int Run(std::vector<std::string> Args, int DelayMs = 1000)
    {
        Out.str("");
        Err.str("");
        return RunPrintCommand(Args, Out, Err, DelayMs);
    }

    std::string Path(const char* Name) const
    {
        return Dir.filePath(QLatin1String(Name)).toStdString();
    }

    // Hidden files are included so that a leftover temporary file would show up. Names come
    // sorted, and the expected lists rely on that.
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir Dir;
    QString Design;
    std::ostringstream Out, Err;
};

TEST_F(CommandLine, UsageHelpAndVersion)
{
    EXPECT_EQ(Run({}), PrintExitUsage);
    // A match at position 0 means the text starts with this: the error first, then the usage.
    EXPECT_EQ(
        Err.str().rfind("marquetel-print: no design file given\nusage: marquetel-print", 0), 0u)
        << Err.str();
    EXPECT_EQ(Run({ Design.toStdString(), "--frobnicate" }), PrintExitUsage);
    EXPECT_NE(Err.str().find("unknown option --frobnicate\nusage:"), std::string::npos);
    EXPECT_EQ(Run({ "--help" }), PrintExitOk);
    EXPECT_EQ(Out.str(), PrintCommandUsage());
    EXPECT_TRUE(Err.str().empty());
    EXPECT_EQ(Run({ "--version" }), PrintExitOk);
    EXPECT_EQ(Out.str(), "marquetel-print 2.0.0\n");
    // The PDF entry is in the provider's list but must be missing from the printed one.
    Fake->Names = { "Office", "Lab", PdfPrinterName };
    EXPECT_EQ(Run({ "--list-printers" }), PrintExitOk);
    EXPECT_EQ(Out.str(), "Office\nLab\n");
    EXPECT_TRUE(Fake->Jobs.empty());
}

// The window prints the three-label design on positions 2, 5 and 6, five labels, with nudges;
// the command line, told the same, makes exactly the same report calls on the same printer.
TEST_F(CommandLine, SameReportCallsAsPrintPreparation)
{
    // The dialog takes its nudges from these globals. The four values differ, so a mix-up in their
    // order would change the job.
    TopMarginNudge = 2;
    LeftMarginNudge = -1;
    VerticalSpacing = 1;
    HorizontalSpacing = 3;
    const std::vector<TRect> rects = DetermineRectangles(TPrintSheet::FromLayout(Layout));
    RunPrep([&](QDialog& D) {
        // Clears the selection first, so that the clicks below select exactly the three positions.
        Press(D, "Selectnone");
        // The indexes count from 0, so 1, 4 and 5 are positions 2, 5 and 6. Each click lands in
        // the middle of its rectangle.
        for (int index : { 1, 4, 5 })
            ClickMap(D, (rects[index].Left + rects[index].Right) / 2,
                (rects[index].Top + rects[index].Bottom) / 2);
        SetCount(D, 5);
        Press(D, "PrintNow");
    });
    ASSERT_EQ(FinalStatus, "\nLabel Print Completed!");
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    // Back to zero, so the command can get the values only from --nudge, whose order is top, left,
    // vertical, horizontal.
    TopMarginNudge = LeftMarginNudge = VerticalSpacing = HorizontalSpacing = 0;
    ASSERT_EQ(Run({ Design.toStdString(), "--printer", "Fake Printer", "--positions", "2,5-6",
                  "--labels", "5", "--nudge", "2,-1,1,3" }),
        PrintExitOk)
        << Err.str();
    EXPECT_TRUE(Err.str().empty()) << Err.str();
    ASSERT_EQ(Fake->Jobs.size(), 2u);
    const TPageStream& window = Job(0);
    const TPageStream& command = Job(1);
    // Five labels on three positions a sheet need two pages.
    ASSERT_EQ(window.PageCount(), 2);
    // Three labels on the first page, two on the second (two opaque texts each), the counter
    // running on.
    EXPECT_EQ(Origins(window)[0].size(), 3u * 2u);
    EXPECT_EQ(Origins(window)[1].size(), 2u * 2u);
    // The counter starts at 1000, so the fifth label, on the second page, reads 1004.
    bool last = false;
    for (const TReportCall& c : window.Pages[1].Calls)
        last |= c.Text == "No. 1004";
    EXPECT_TRUE(last);
    // Compares the whole recorded streams, which also catches differences the counts above would
    // miss.
    EXPECT_EQ(command.SaveToBytes(), window.SaveToBytes());
}

TEST_F(CommandLine, NudgesComeFromThePreferencesFileUnlessGiven)
{
    // Points the program at the temporary folder, so it reads the MQ2.INI written below and not a
    // real one.
    SetProgramFolderOverride(QStringToAnsi(Dir.path()));
    {
        // The block ends this object's life before the command opens the same file.
        TIniFile ini(QStringToAnsi(Dir.filePath(QStringLiteral("MQ2.INI"))));
        ini.WriteInteger("Printer", "TopMarginNudge", 3);
        ini.WriteInteger("Printer", "LeftMarginNudge", -2);
        ini.WriteInteger("Printer", "VerticalSpacing", 1);
        ini.WriteInteger("Printer", "HorizontalSpacing", 4);
    }
    const std::string design = Design.toStdString();
    EXPECT_EQ(Run({ design, "--printer", "Fake Printer" }), PrintExitOk) << Err.str();
    EXPECT_EQ(Run({ design, "--printer", "Fake Printer", "--nudge", "3,-2,1,4" }), PrintExitOk);
    EXPECT_EQ(Run({ design, "--printer", "Fake Printer", "--nudge", "0,0,0,0" }), PrintExitOk);
    // Undone before the assertions below, since a failing ASSERT would leave the test with the
    // override still set.
    SetProgramFolderOverride("");
    // The process-wide nudges stay as they were.
    EXPECT_EQ(TopMarginNudge, 0);
    ASSERT_EQ(Fake->Jobs.size(), 3u);
    // One full sheet by default.
    EXPECT_EQ(Origins(Job(0))[0].size(), 30u * 2u);
    // Job 0 took its nudges from the file and job 1 was given the same four, so the two must be
    // identical.
    EXPECT_EQ(Job(0).SaveToBytes(), Job(1).SaveToBytes());
    // Zeros that are given count as given: they replace the file's values and move the labels.
    EXPECT_NE(Job(0).SaveToBytes(), Job(2).SaveToBytes());
}

TEST_F(CommandLine, ExitStatusesAndMessagesOfFailures)
{
    const std::string design = Design.toStdString();
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    };
    QFile damaged(Dir.filePath(QStringLiteral("damaged.mq")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\x01\x07TGPLa", 7));
    // Closing writes the buffered bytes out, so the command finds the damaged content and not an
    // empty file.
    damaged.close();
    // Message may be any part of the error text. The list has bad designs, a position off the
    // sheet, unknown queues and a folder that does not exist, each with the exit status of its
    // kind.
    const std::vector<TCase> cases = {
        { { Path("missing.mq"), "--pdf", Path("out.pdf") }, PrintExitDesign,
            "marquetel-print: Cannot open file " + Path("missing.mq") + "\n" },
        { { Path("damaged.mq"), "--pdf", Path("out.pdf") }, PrintExitDesign,
            "marquetel-print: " + Path("damaged.mq") + ": " },
        { { design, "--positions", "2,31", "--pdf", Path("out.pdf") }, PrintExitUsage,
            "position 31 is not on the sheet, which has positions 1-30" },
        { { design, "--printer", "No Such Queue" }, PrintExitOutput,
            "marquetel-print: printer \"No Such Queue\" not found (see --list-printers)\n" },
        { { design, "--printer", PdfPrinterName }, PrintExitOutput,
            "printer \"Print to PDF\" not found" },
        { { design, "--pdf", Path("no/such/folder/out.pdf") }, PrintExitOutput,
            "marquetel-print: Cannot create file " + Path("no/such/folder/out.pdf") + "\n" },
    };
    for (const TCase& c : cases) {
        // The trace prints the first two arguments, so each case needs at least two.
        EXPECT_EQ(Run(c.Args), c.Status) << c.Args[0] << " " << c.Args[1];
        EXPECT_NE(Err.str().find(c.Message), std::string::npos) << Err.str();
        EXPECT_TRUE(Out.str().empty());
    }
    // Nothing went to a printer, and no PDF (finished or not) was left behind.
    EXPECT_TRUE(Fake->Jobs.empty());
    // Checked once after all the cases, so a file left by any of them fails here.
    EXPECT_EQ(Files(), QStringList({ "damaged.mq", "three.mq" }));

    // Without a queue to fall back on, only --pdf works.
    Fake->Names = { PdfPrinterName };
    // Even as the provider's default, the PDF entry does not count as a printer to fall back on,
    // so a run without --printer or --pdf fails.
    Fake->Default = PdfPrinterName;
    EXPECT_EQ(Run({ design }), PrintExitOutput);
    EXPECT_NE(Err.str().find("there is no default printer"), std::string::npos);
    EXPECT_TRUE(Fake->Jobs.empty());
}

TEST_F(CommandLine, PdfReplacesTheFileWholeAndShowsProgressUnlessQuiet)
{
    const std::string design = Design.toStdString();
    const std::string out = Path("out.pdf");
    {
        // An earlier file under the output name. The block closes it before the command writes
        // there.
        QFile old(QString::fromStdString(out));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Progress from the start: three pages of 90 labels.
    ASSERT_EQ(Run({ design, "--pdf", out, "--labels", "90" }, 0), PrintExitOk) << Err.str();
    // The carriage return lets each progress text overwrite the one before, and the line break
    // comes after the last page: 90 labels at 30 a sheet make 3.
    EXPECT_NE(Err.str().find("\rmarquetel-print: page 3 of 3\n"), std::string::npos) << Err.str();
    QFile pdf(QString::fromStdString(out));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The file started with "old", so this header shows that the content was replaced.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // The new file stands alone beside the design, with no temporary file left, hidden or not.
    EXPECT_EQ(Files(), QStringList({ "out.pdf", "three.mq" }));
    // With a delay of 0 progress would appear at once, so the silence here comes from --quiet
    // alone.
    EXPECT_EQ(Run({ design, "--pdf", out, "--quiet" }, 0), PrintExitOk);
    EXPECT_TRUE(Err.str().empty()) << Err.str();
    // Jobs shorter than the delay show nothing either.
    EXPECT_EQ(Run({ design, "--pdf", out }), PrintExitOk);
    EXPECT_TRUE(Err.str().empty()) << Err.str();
}

} // namespace
