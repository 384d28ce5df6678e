#include "app/core/notes/NotefallController.h"

#include "app/content/JoystickConfigs.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/core/session/SingleInstance.h"
#include "engine/log/Log.h"

void NotefallController::Start() {
    ClaimInstance(instance, this);
}

void NotefallController::FillPartition(const net::JsonNode& document) {
    const net::JsonNode items = document["data"]["Items"];
    notesCount = items.Count();
    MidiPartition.clear();
    MidiPartition.reserve(static_cast<size_t>(notesCount));
    for (int i = 0; i < notesCount; ++i) {
        const net::JsonNode item = items[i];
        MidiPartition.emplace_back(item["StartTime"].AsFloat(), item["Channel"].AsInt(), item["Note"].AsString(),
                                   item["Length"].AsFloat(), item["Velocity"].AsInt(), item["Tempo"].AsFloat());
    }
}

engine::Task NotefallController::ReadPartition() {
    auto it = JoystickConfigs::dicoSongs.find(JoystickConfigs::currentSongId);
    if (it == JoystickConfigs::dicoSongs.end()) {
        // Nothing to play: the start-up sequence ends here, no bars are built.
        partitionLoaded = false;
        engine::Log::Error("ReadPartition : no notes loaded for song '" + JoystickConfigs::currentSongId + "'");
        co_return;
    }
    FillPartition(it->second);
    partitionLoaded = true;
    if (auto* score = ScreenPiano_ScoreManager::Instance.Get())
        score->TotalScore = TotalPoints + static_cast<float>(MidiPartition.size());
    co_await engine::NextFrame();
}
