#pragma once
// A one-line text entry. With `password` set it shows one '*' per character; a character limit
// above 0 cuts longer texts. Changes run onValueChanged; finishing the edit runs onEndEdit.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class InputField : public Selectable {
public:
    bool password = false;
    int characterLimit = 0;
    std::string placeholder;
    bool focused = false;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Typed text at the end of the field (UTF-8), and one character removed from the end.
    void Append(const std::string& typed);
    void Backspace();
    void EndEdit();
    // What the field shows: the text, masked for passwords, or the placeholder when empty.
    [[nodiscard]] std::string DisplayText() const;

    void OnPointerClick(const PointerEventData&) override {
        if (IsInteractable()) focused = true;
    }

private:
    [[nodiscard]] std::string Limit(std::string value) const;
    std::string text_;
};

}  // namespace engine
