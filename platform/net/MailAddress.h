#pragma once
// Parser for a single mail address in the forms mail clients accept:
//   local@domain             local part as dot-atom or "quoted string", domain as dot-atom or [literal]
//   <local@domain>
//   Display Name <local@domain>
//   "Quoted Name" <local@domain>
// Blanks around the whole text are tolerated; UTF-8 is allowed in atoms, quoted strings and
// display names. Anything else (no '@', empty parts, misplaced dots, control characters,
// unbalanced quotes or brackets, malformed UTF-8, trailing text) is refused.
#include <optional>
#include <string_view>

#include "net/ParsedMailAddress.h"

namespace net {

class MailAddress {
public:
    // Never throws and never reads outside the text.
    [[nodiscard]] static std::optional<ParsedMailAddress> Parse(std::string_view text);
};

}  // namespace net
