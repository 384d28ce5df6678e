/*
 * Writes a key's name into its text element and reads it back, giving an empty name when no text
 * is set.
 */
#pragma once
// The label of an on-screen key.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class KeyCanvasScript : public engine::Component {
public:
    engine::Ref<engine::Text> _keyTxt;

    [[nodiscard]] std::string KeyName() const { return _keyTxt ? _keyTxt->text : std::string(); }
    void SetUp(const std::string& keyName) {
        if (_keyTxt) _keyTxt->text = keyName;
    }
};
