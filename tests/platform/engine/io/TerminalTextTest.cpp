// Text from outside made safe for a terminal.
#include "engine/io/TerminalText.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalTextTest, KeepsValidTextAndEscapesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain 'text' {1}", "plain 'text' {1}"},
        {"caf\xc3\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb9", "caf\xc3\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb9"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"line\nbreak\ttab\x7f", "line\\x0abreak\\x09tab\\x7f"},
        {"\xc3", "\\xc3"},                          // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                 // overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xc2\x9b", "\\xc2\\x9b"},                 // C1 control (CSI)
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::TerminalText::Escape(in), out) << out;
}

}  // namespace
