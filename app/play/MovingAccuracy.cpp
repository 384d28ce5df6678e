/*
 * Polls the score manager each frame and turns its accuracy into a whole percentage, a label text
 * and a height between two bounds.
 */
#include "app/play/MovingAccuracy.h"

#include <algorithm>
#include <cmath>

#include "app/play/ScreenPiano_ScoreManager.h"

void MovingAccuracy::Update() {
    ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get();
    if (!score) return;
    float acc = score->currentAccuracy;
    if (std::isnan(acc)) acc = 0;  // no total yet
    // The cast drops the fraction: 0.756 gives 75.
    const int p = static_cast<int>(std::clamp(acc, 0.0f, 1.0f) * 100);
    percentageValue = static_cast<float>(p);
    if (movingAcuuracyTxt) movingAcuuracyTxt->text = std::to_string(p) + "%";
    pos = {-50, lowerBound + (upperBound - lowerBound) * static_cast<float>(p) / 100};
}
