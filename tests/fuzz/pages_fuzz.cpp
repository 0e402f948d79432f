// libFuzzer target for the page decoders and the Reading's JSON reader.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/pages_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem = kw_fuzz::pages_entry(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
