// JSON reading costs on a catalogue-sized document: parsing, copying nodes, lookups, and mapping
// onto records; plus mail-address parsing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net/JsonMapper.h"
#include "net/JsonNode.h"
#include "net/MailAddress.h"

namespace {

// Builds one catalogue of 50,000 songs as JSON text and times the steps that turn it into usable
// data. Parsing runs on the raw text. Copying, field lookup and record mapping each parse it once
// before their timed loop, so only their own step is measured. The record type lists its JSON keys
// next to its members in Fields, through which a visitor can reach each of them by name.
// Mail-address parsing is timed apart, on a few fixed inputs.
struct Song {
    std::string id;
    std::string title;
    float difficulty = 1;
    bool premium = false;
    std::vector<std::string> tags;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("title", title);
        v("difficulty", difficulty);
        v("premium", premium);
        v("tags", tags);
    }
};

std::string Catalogue(int songs) {
    std::string text = R"({"songs":[)";
    for (int i = 0; i < songs; ++i) {
        text.append(i ? "," : "")
            .append(R"({"id":"song-)")
            .append(std::to_string(i))
            .append(R"(","title":"Etude no. )")
            .append(std::to_string(i))
            .append(R"(","difficulty":)")
            .append(std::to_string(i % 10))
            .append(R"(.5,"premium":)")
            .append(i % 3 ? "false" : "true")
            .append(R"(,"tags":["classical","etude"]})");
    }
    return text.append("]}");
}

const std::string& Catalogue50k() {
    // Built on first use and then shared; callers ask for it before their timed loop, so building
    // it is not measured.
    static const std::string text = Catalogue(50000);
    return text;
}

void BM_Parse(benchmark::State& state) {
    const std::string& text = Catalogue50k();
    for (auto _ : state) {
        auto result = net::JsonNode::Parse(text);
        benchmark::DoNotOptimize(result.ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_CopyNode(benchmark::State& state) {
    const net::JsonNode songs = net::JsonNode::Parse(Catalogue50k()).node["songs"];
    for (auto _ : state) {
        net::JsonNode copy = songs;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyNode);

void BM_ReadFieldsOfEveryElement(benchmark::State& state) {
    const net::JsonNode songs = net::JsonNode::Parse(Catalogue50k()).node["songs"];
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < songs.Count(); ++i) {
            total += songs[i]["difficulty"].AsFloat();
        }
        // Handing over the sum keeps the compiler from dropping the lookups as unused work.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * songs.Count());
}
BENCHMARK(BM_ReadFieldsOfEveryElement)->Unit(benchmark::kMillisecond);

void BM_MapList(benchmark::State& state) {
    const net::JsonNode songs = net::JsonNode::Parse(Catalogue50k()).node["songs"];
    for (auto _ : state) {
        auto records = net::JsonMapper::ListFromJson<Song>(songs);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * songs.Count());
}
BENCHMARK(BM_MapList)->Unit(benchmark::kMillisecond);

void BM_MailAddress(benchmark::State& state) {
    // Covers a plus tag, a display name with angle brackets, a quoted local part with an IP
    // literal, and text that has no address in it.
    const std::vector<std::string> inputs = {"first.last+piano@mail.example.co.uk", "Jane Doe <jane@example.com>",
                                             "\"john doe\"@[192.168.0.1]", "not an address"};
    for (auto _ : state) {
        for (const std::string& input : inputs) {
            auto parsed = net::MailAddress::Parse(input);
            benchmark::DoNotOptimize(parsed);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_MailAddress);

}  // namespace

BENCHMARK_MAIN();
