// libFuzzer target for the catalogue parser; the checks live in CatalogueFuzz.h.
// Build and run: see fuzz/README.md.
#include "fuzz/catalogue/CatalogueFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = fuzzing::CheckCatalogue({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "catalogue: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

#ifdef FUZZ_REPLAY_MAIN
#include "fuzz/common/ReplayMain.h"
#endif
