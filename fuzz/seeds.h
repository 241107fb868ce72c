// The seed inputs of each fuzz target, made from the program's own writers and the test
// fixtures, so no seed is an unexplained binary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TFuzzSeed {
    std::string Name;
    std::vector<uint8_t> Data;
};

// BuildFolder is a build's program folder (MQ2TPL.dat, bmbrush/ and art/ made by the build
// tools), SourceFolder the source tree (tests/data). Needs what FuzzInitialise sets up.
std::vector<TFuzzSeed> FuzzSeeds(
    const std::string& Target, const std::string& BuildFolder, const std::string& SourceFolder);
