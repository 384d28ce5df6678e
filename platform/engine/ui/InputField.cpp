/*
 * Keeps a UTF-8 text measured in code points, so the limit, deletion and masking count characters
 * rather than bytes. Typing and deleting go through SetText, which limits the text and notifies
 * only on a real change.
 */
#include "engine/ui/InputField.h"

namespace engine {
namespace {

// Number of UTF-8 code points; continuation bytes (10xxxxxx) do not start one.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the first `count` code points.
size_t PrefixBytes(const std::string& s, size_t count) {
    size_t points = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the start byte of the next code point, so the last one kept retains its
            // continuation bytes: a 1-byte then a 2-byte character with count 1 returns 1.
            if (points == count) return i;
            ++points;
        }
    }
    return s.size();
}

}  // namespace

std::string InputField::Limit(std::string value) const {
    if (characterLimit > 0 && CodePoints(value) > static_cast<size_t>(characterLimit))
        value.resize(PrefixBytes(value, static_cast<size_t>(characterLimit)));
    return value;
}

void InputField::SetText(std::string value) {
    value = Limit(std::move(value));
    // Typing into a full field is cut back to the same text and raises no event.
    if (value == text_) return;
    text_ = std::move(value);
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string value) { text_ = Limit(std::move(value)); }

void InputField::Append(const std::string& typed) {
    if (IsInteractable()) SetText(text_ + typed);
}

void InputField::Backspace() {
    if (!IsInteractable() || text_.empty()) return;
    const size_t points = CodePoints(text_);
    SetText(text_.substr(0, PrefixBytes(text_, points - 1)));
}

void InputField::EndEdit() {
    focused = false;
    onEndEdit.Invoke(text_);
}

std::string InputField::DisplayText() const {
    if (text_.empty()) return placeholder;
    if (!password) return text_;
    return std::string(CodePoints(text_), '*');
}

}  // namespace engine
