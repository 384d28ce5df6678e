// Fuzz target for the MIDI importer: any bytes must read to a file or to an error inside the
// input, and a file that reads must convert under every hand mode.
//
// libFuzzer, from this folder (one command line):
//   clang++ -std=c++20 -g -fsanitize=fuzzer,address,undefined -I../.. MidiImportFuzz.cpp
//     ../../tools/import/{ByteCursor,MidiError,MidiReader,MidiTrack,TrackParser,TempoMap,HandAssigner,TrackFilter,SongConverter}.cpp
//   ./a.out corpus/
// Without libFuzzer (g++): add -DMIDI_FUZZ_MAIN and run it on files: ./a.out corpus/*.mid
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tools/import/MidiReader.h"
#include "tools/import/SongConverter.h"
#include "tools/import/TrackFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace songimport;
    const MidiReader::Result r = MidiReader::Read(std::span<const uint8_t>(data, size));
    if (!r.ok()) {
        if (r.error->offset > size) std::abort();
        return 0;
    }
    const TrackFilter::Result keep = TrackFilter::Resolve("", r.file);
    for (HandMode mode : {HandMode::Auto, HandMode::Tracks, HandMode::Channels, HandMode::Split}) {
        const ImportedSong song = SongConverter::Convert(r.file, keep.keep, mode);
        for (size_t i = 1; i < song.notes.size(); ++i)
            if (song.notes[i].start < song.notes[i - 1].start) std::abort();
        for (const auto& n : song.notes)
            if (n.pitch < SongConverter::kLowestKey || n.pitch > SongConverter::kHighestKey || n.length < 0 ||
                (n.channel != 1 && n.channel != 2))
                std::abort();
    }
    return 0;
}

#ifdef MIDI_FUZZ_MAIN
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::cout << "ran " << argc - 1 << " input(s)\n";
    return 0;
}
#endif
