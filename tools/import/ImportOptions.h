#pragma once
// Command-line options of the MIDI importer.
#include <cstddef>
#include <string>
#include <vector>

namespace songimport {

// How notes are given to the right hand (channel 1) and the left hand (channel 2).
enum class HandMode {
    Auto,      // tracks named for a hand, else a two-track piano file by track, else split
    Tracks,    // first track with notes right, every later one left
    Channels,  // lowest MIDI channel with notes right, every other channel left
    Split,     // middle C (MIDI 60) and above right, below left
};

struct ImportOptions {
    std::string input;    // the .mid file
    std::string output;   // song document; empty: standard output
    std::string catalog;  // catalogue entry; empty: not written
    HandMode hands = HandMode::Auto;
    std::string tracks;   // comma-separated track indices or names to keep; empty: all
    bool info = false;    // list the tracks and stop
    bool help = false;
    // Catalogue entry values; empty: derived from the file name.
    std::string id, title, artist, category;
    float noteGap = 0;    // seconds of rest that end a note batch
    size_t maxNotes = kDefaultMaxNotes;  // a file with more notes is refused
    static constexpr size_t kDefaultMaxNotes = 2000000;
    static constexpr size_t kLargestMaxNotes = 50000000;

    struct ParseResult;
    // Arguments after the program name.
    [[nodiscard]] static ParseResult Parse(const std::vector<std::string>& args);
    [[nodiscard]] static std::string Usage();
    [[nodiscard]] static const char* HandModeName(HandMode mode);
};

struct ImportOptions::ParseResult {
    ImportOptions options;
    std::string error;  // empty when the arguments are usable
    [[nodiscard]] bool ok() const { return error.empty(); }
};

}  // namespace songimport
