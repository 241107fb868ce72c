// The readers of outside bytes, each behind one entry function that the fuzz targets and the
// replay test of the normal suite share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What an entry made of its input: read and used, or refused with the reader's own error.
enum class TFuzzResult { Accepted, Refused };

// A fault of the program that the input showed (a damaged file that half-opened, a save that
// does not open again, a paint that never settles). Sanitizer reports and crashes need no such
// check: they end the process.
class EFuzzDefect : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct TFuzzTarget {
    const char* Name;
    TFuzzResult (*Entry)(const uint8_t* Data, size_t Size);
};

// Every target, in the order the scripts list them.
const std::vector<TFuzzTarget>& FuzzTargets();
// Null when no target has that name.
const TFuzzTarget* FindFuzzTarget(std::string_view Name);

// What every entry needs once per process: Qt on the offscreen platform, the fonts, the widget
// defaults, the object kinds, a scratch program folder of its own and no modal dialogs.
// The test main does the same for the replay test, which points the program folder itself.
void FuzzInitialise(int* Argc, char*** Argv);
// FuzzInitialise without the application, for a program that makes its own.
void FuzzSetUp();
// A folder of this process for the files some readers need (ends in "/").
std::string FuzzScratchFolder();

// Runs the target's entry as the fuzz target does: an EFuzzDefect or any other exception that
// leaves the entry is printed and aborts.
void RunFuzzEntry(const TFuzzTarget& Target, const uint8_t* Data, size_t Size);
