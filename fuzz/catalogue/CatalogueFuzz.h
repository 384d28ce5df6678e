#pragma once
// Fuzz body for the catalogue parser: the song library's JSON mapped onto catalogue entries
// (Joystick::PianoSong) by net::JsonMapper, both as the content file holds it ({"songs": [...]})
// and as the service answers it ({"data": {"songs": [...]}}). Any bytes must map without a
// fault, give one entry per array element, and every entry must read back unchanged from what
// the mapper writes for it. Shared by the libFuzzer target and the corpus replay test.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/session/PianoSong.h"
#include "net/JsonMapper.h"
#include "net/JsonNode.h"

namespace fuzzing {

namespace catalogue_detail {

// The song list answer: {"data": {"songs": [entry, ...]}}.
struct SongsData {
    std::vector<Joystick::PianoSong> songs;
    template <class V>
    void Fields(V& v) {
        v("songs", songs);
    }
};
struct SongsAnswer {
    SongsData data;
    template <class V>
    void Fields(V& v) {
        v("data", data);
    }
};

// True when every number of the entry is finite (JSON text has no infinity or NaN, so only
// those entries can be written and read back exactly).
struct AllFinite {
    bool finite = true;
    template <class F>
    void operator()(std::string_view, const F& field) {
        if constexpr (std::is_floating_point_v<F>) finite = finite && std::isfinite(field);
    }
};

inline std::string Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

inline std::string CheckEntries(const std::vector<Joystick::PianoSong>& entries,
                                const net::JsonNode& array, const char* form) {
    const size_t expected = array.IsArray() ? static_cast<size_t>(array.Count()) : 0;
    if (entries.size() != expected)
        return std::string(form) + ": " + std::to_string(entries.size()) + " entries for " +
               std::to_string(expected) + " elements";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Joystick::PianoSong copy = entries[i];  // the library's items keep copies
        AllFinite check;
        const_cast<Joystick::PianoSong&>(copy).Fields(check);
        if (!check.finite) continue;
        const std::string written = Dump(net::JsonMapper::ToJson(copy));
        const auto reread = net::JsonNode::Parse(written);
        if (!reread.ok)
            return std::string(form) + ": entry " + std::to_string(i) +
                   " writes invalid JSON: " + written;
        const std::string again = Dump(
            net::JsonMapper::ToJson(net::JsonMapper::FromJson<Joystick::PianoSong>(reread.node)));
        if (again != written)
            return std::string(form) + ": entry " + std::to_string(i) +
                   " does not read back: " + written + " -> " + again;
    }
    return {};
}

}  // namespace catalogue_detail

// Empty when the mapper handled the bytes as it should; otherwise what went wrong.
[[nodiscard]] inline std::string CheckCatalogue(std::span<const uint8_t> bytes) {
    using namespace catalogue_detail;
    const auto parsed = net::JsonNode::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed.ok) return {};
    const net::JsonNode& root = parsed.node;
    const auto library = net::JsonMapper::ListFromJson<Joystick::PianoSong>(root["songs"]);
    if (std::string problem = CheckEntries(library, root["songs"], "song library");
        !problem.empty())
        return problem;
    const auto answer = net::JsonMapper::FromJson<SongsAnswer>(root);
    return CheckEntries(answer.data.songs, root["data"]["songs"], "song list answer");
}

}  // namespace fuzzing
