/*
 * Runs a timed count-in: a task brackets it, and Update refreshes the number and the image while
 * the shared isPlay321 flag is up. Play321UI starts the sound and then the task, which hides the
 * controls, waits kShowSeconds, lowers the flag and brings the controls back.
 */
#include "app/play/LetsClavoraCountDown.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/log/Log.h"

void LetsClavoraCountDown::ShowControls(bool show) {
    if (burgerMenu) burgerMenu->SetActive(show);
    if (playPause) playPause->SetActive(show);
}

int LetsClavoraCountDown::NumberAt(float elapsed, float seconds, int steps) {
    if (steps < 1) return 0;
    // The negated comparisons also catch not-a-number, which would otherwise reach the integer
    // cast.
    if (!(seconds > 0) || !(elapsed > 0)) return steps;
    // Three steps over 3 s last 1 s each: at 1.5 s step is 1 and 2 shows. At 3.05 s step is 3, and
    // the floor of 1 keeps 0 off the screen.
    const int step = static_cast<int>(elapsed / (seconds / static_cast<float>(steps)));
    return std::max(1, steps - step);
}

void LetsClavoraCountDown::Start() {
    if (image) image->SetEnabled(false);
    if (label) label->gameObject().SetActive(false);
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
    elapsed_ = 0;
    if (label) {
        label->text = std::to_string(NumberAt(0, duration, 3));
        label->gameObject().SetActive(true);
    }
    isPlay321 = true;
    co_await engine::Seconds(kShowSeconds);
    isPlay321 = false;
    index = 0;
    if (image) image->SetEnabled(false);
    if (label) label->gameObject().SetActive(false);
    ShowControls(true);
}

void LetsClavoraCountDown::Update() {
    if (!isPlay321) return;
    elapsed_ += engine::Time::deltaTime;
    if (label) label->text = std::to_string(NumberAt(elapsed_, duration, 3));
    if (sprites.empty()) return;
    timer += engine::Time::deltaTime;
    if (timer < duration / static_cast<float>(sprites.size())) return;
    timer = 0;
    if (index < 0 || index >= static_cast<int>(sprites.size())) index = 0;
    if (image) image->sprite = sprites[static_cast<size_t>(index)];
    index = (index + 1) % static_cast<int>(sprites.size());
}
