// Cmdprint: the command-line printer marquetel-print. A design file is printed on a queue or
// written to PDF by the same sheet maths, label loop, objects and report back ends as print
// preparation, without a window.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

inline constexpr const char* PrintCommandName = "marquetel-print";
inline constexpr const char* PrintCommandVersion = "2.0.0";

// Exit statuses.
constexpr int PrintExitOk = 0;
constexpr int PrintExitUsage = 2;
constexpr int PrintExitDesign = 3;
constexpr int PrintExitOutput = 4;

struct TPrintOptions {
    std::string Design;
    std::string PdfFile;
    std::string Printer;
    // 0: one full sheet of the selected positions.
    int Labels = 0;
    // Empty: every position of the sheet.
    std::string Positions;
    bool HasNudges = false;
    // Top, left, vertical spacing, horizontal spacing in 1/32 inch.
    std::array<int, 4> Nudges {};
    bool ListPrinters = false;
    bool Help = false;
    bool Version = false;
    bool Quiet = false;
};

// The usage text (ends with a line break).
std::string PrintCommandUsage();

// Reads the arguments after the program name. False with Error set for a bad list; checks that
// need the design (positions on its sheet) come later.
bool ParsePrintArguments(
    const std::vector<std::string>& Args, TPrintOptions& Options, std::string& Error);

// A list of 1-based sheet positions in row order, "1,2,5-9", as one flag per position of a sheet
// of Count positions. False with Error set for a malformed list or a position off the sheet. A
// negative Count checks the syntax only.
bool ParsePositionList(
    const std::string& List, int Count, std::vector<bool>& Selected, std::string& Error);

// Runs marquetel-print with Args (without the program name): results on Out, messages and the
// progress line on Err. Returns the exit status. The progress line shows once the job has run
// ProgressDelayMs milliseconds.
int RunPrintCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
    int ProgressDelayMs = 1000);
