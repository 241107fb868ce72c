// One libFuzzer target: MQ_FUZZ_TARGET names the entry (fuzz/entries.cpp) it runs.
#include "fuzz/entries.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Set once by LLVMFuzzerInitialize, which libFuzzer calls before the first input. A name that is
// not found aborts there, so LLVMFuzzerTestOneInput uses the pointer without a test.
const TFuzzTarget* gTarget = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInitialise(argc, argv);
    gTarget = FindFuzzTarget(MQ_FUZZ_TARGET);
    if (!gTarget) {
        std::fprintf(stderr, "no fuzz target %s\n", MQ_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    RunFuzzEntry(*gTarget, Data, Size);
    return 0;
}
