#pragma once
// Resolves a --tracks list ("1,3" or "Piano RH,Piano LH", or a mix) against a file's tracks.
#include <string>
#include <vector>

#include "tools/import/MidiFile.h"

namespace songimport {

class TrackFilter {
public:
    struct Result {
        std::vector<bool> keep;  // one flag per track of the file
        std::string error;       // names the entry of the list that matches no track
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    // An empty list keeps every track. Entries of digits are indices (from 0); any other entry
    // is a track name, matched whole and case-insensitively (every track of that name is kept).
    [[nodiscard]] static Result Resolve(const std::string& list, const MidiFile& file);
};

}  // namespace songimport
