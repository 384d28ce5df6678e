#pragma once
// Text from a file or the network made safe to print on a terminal: valid UTF-8 passes, every
// other byte and every control character (escape sequences could rewrite the screen) is shown
// as \xNN.
#include <string>
#include <string_view>

namespace engine {

class TerminalText {
public:
    [[nodiscard]] static std::string Escape(std::string_view text);
};

}  // namespace engine
