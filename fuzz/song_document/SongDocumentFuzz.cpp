// libFuzzer target for the song document reader; the checks live in SongDocumentFuzz.h.
// Build and run: see fuzz/README.md.
#include "fuzz/song_document/SongDocumentFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = fuzzing::CheckSongDocument({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "song document: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

#ifdef FUZZ_REPLAY_MAIN
#include "fuzz/common/ReplayMain.h"
#endif
