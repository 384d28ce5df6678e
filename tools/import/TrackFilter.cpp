/*
 * Turns a comma-separated list of track numbers and names into one keep flag per track. Each entry
 * is trimmed, then taken as an index if it is all digits and compared with the track names
 * otherwise. The first entry that is empty or matches nothing stops the work, and flags set by
 * earlier entries stay set, so ok() has to be checked before keep is used.
 */
#include "tools/import/TrackFilter.h"

#include <algorithm>
#include <cctype>

namespace songimport {

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

TrackFilter::Result TrackFilter::Resolve(const std::string& list, const MidiFile& file) {
    Result r;
    const size_t count = file.tracks.size();
    r.keep.assign(count, list.empty());
    if (list.empty()) return r;
    size_t start = 0;
    // The bound is inclusive so that a trailing comma is noticed: with "1," start becomes 2, the
    // size of the list, and the empty entry found there is an error.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string entry = Trim(list.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) {
            r.error = "empty entry in the track list '" + list + "'";
            return r;
        }
        bool found = false;
        // Digits are not tried as a name, so a track named "2" can be picked by its index but not
        // by that name.
        if (AllDigits(entry)) {
            // Long digit strings are no index of any file; compare as text length first.
            if (entry.size() <= 9) {
                const size_t index = std::stoul(entry);
                if (index < count) r.keep[index] = found = true;
            }
            if (!found) {
                r.error = "no track " + entry + " (the file has " + std::to_string(count) + " track" +
                          (count == 1 ? "" : "s") + ", numbered from 0)";
                return r;
            }
            continue;
        }
        for (size_t i = 0; i < count; ++i)
            if (SameName(Trim(file.tracks[i].name), entry)) r.keep[i] = found = true;
        if (!found) {
            r.error = "no track named '" + entry + "'";
            return r;
        }
    }
    return r;
}

}  // namespace songimport
