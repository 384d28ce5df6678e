/*
 * Keeps the credits and their sum in static members, so crediting works without an instance. The
 * list and the 64-bit total change together.
 */
#include "app/library/PlayfabManager.h"

#include <string>

#include "engine/log/Log.h"

void PlayfabManager::AddClavoraDollar(int32_t value) {
    if (value < 0) {
        engine::Log::Warning("AddClavoraDollar: refused a negative credit of " +
                             std::to_string(value));
        return;
    }
    // Zero passes the check above and is recorded as an entry.
    credits_.push_back(value);
    creditedTotal_ += value;
    engine::Log::Info("Clavora Dollar credited: " + std::to_string(value) + " (this run " +
                      std::to_string(creditedTotal_) + ")");
}

void PlayfabManager::ClearCredits() {
    credits_.clear();
    creditedTotal_ = 0;
}
