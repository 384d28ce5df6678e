/*
 * Holds two lists of key name strings, reachable through a static reference claimed by the first
 * component to awake.
 */
#pragma once
// Name tables of the on-screen keys.
#include <string>
#include <vector>

#include "app/core/session/SingleInstance.h"

class KeysName : public engine::Component {
public:
    static inline engine::Ref<KeysName> instance;

    std::vector<std::string> whiteKeyName;
    std::vector<std::string> blackKeyName;

    void Awake() override {
        if (!instance) instance = this;
    }
};
