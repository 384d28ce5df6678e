#include "app/play/LetsClavoraCountDown.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"

void LetsClavoraCountDown::ShowControls(bool show) {
    if (burgerMenu) burgerMenu->SetActive(show);
    if (playPause) playPause->SetActive(show);
}

void LetsClavoraCountDown::Start() {
    if (image) image->SetEnabled(false);
    ShowControls(false);
}

void LetsClavoraCountDown::Play321UI() {
    engine::Log::Info("LetsClavoraCountDown : 3-2-1");
    if (audioSource) {
        if (audi321) audioSource->SetClip(audi321);
        audioSource->Play();
    }
    StartTask(Play321(), "Play321");
}

engine::Task LetsClavoraCountDown::Play321() {
    ShowControls(false);
    if (image) image->SetEnabled(true);
    isPlay321 = true;
    co_await engine::Seconds(kShowSeconds);
    isPlay321 = false;
    index = 0;
    if (image) image->SetEnabled(false);
    ShowControls(true);
}

void LetsClavoraCountDown::Update() {
    if (!isPlay321 || sprites.empty()) return;
    timer += engine::Time::deltaTime;
    if (timer < duration / static_cast<float>(sprites.size())) return;
    timer = 0;
    if (index < 0 || index >= static_cast<int>(sprites.size())) index = 0;
    if (image) image->sprite = sprites[static_cast<size_t>(index)];
    index = (index + 1) % static_cast<int>(sprites.size());
}
