#pragma once
// A choice among option texts; a change runs the listeners with the new index.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    UiEvent<int> onValueChanged;
    bool expanded = false;  // the option list is open

    [[nodiscard]] int value() const { return value_; }
    [[nodiscard]] std::string CaptionText() const {
        return value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : std::string();
    }
    // Out-of-range indices are clamped to the options.
    void SetValue(int index) {
        const int next = Clamp(index);
        if (next == value_) return;
        value_ = next;
        onValueChanged.Invoke(value_);
    }
    void SetValueWithoutNotify(int index) { value_ = Clamp(index); }
    void OnPointerClick(const PointerEventData&) override {
        if (IsInteractable()) expanded = !expanded;
    }

private:
    [[nodiscard]] int Clamp(int index) const {
        if (options.empty()) return 0;
        if (index < 0) return 0;
        const int last = static_cast<int>(options.size()) - 1;
        return index > last ? last : index;
    }
    int value_ = 0;
};

}  // namespace engine
