#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Animation state parameters (bool parameters drive the scene's state machines).
class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    [[nodiscard]] bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }

private:
    std::map<std::string, bool> bools_;
};

}  // namespace engine
