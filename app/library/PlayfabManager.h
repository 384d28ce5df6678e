#pragma once
// The learner's balance of the app's virtual currency, the Clavora Dollar. For now it records
// every credit (and logs it), so the play report and tests can read what was earned; the
// backend account is reached later.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

class PlayfabManager : public engine::Component {
  public:
    static inline engine::Ref<PlayfabManager> instance;

    void Awake() override {
        if (!instance) instance = this;
    }

    // Credits `value` Clavora Dollars. A negative amount is not a credit: refused with a warning.
    static void AddClavoraDollar(int32_t value);

    // Every credit of this run, in order, and their sum.
    [[nodiscard]] static const std::vector<int32_t>& Credits() { return credits_; }
    [[nodiscard]] static int64_t CreditedTotal() { return creditedTotal_; }
    static void ClearCredits();

  private:
    static inline std::vector<int32_t> credits_;
    static inline int64_t creditedTotal_ = 0;
};
