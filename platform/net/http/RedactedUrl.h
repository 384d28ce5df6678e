#pragma once
// A URL fit for logs: scheme://host[:port]/path. User name, password, query and fragment are
// dropped, since keys and tokens travel there. Text that is not an absolute URL gives
// "<invalid url>" rather than any part of it.
#include <string>
#include <string_view>

namespace net {

[[nodiscard]] std::string RedactedUrl(std::string_view url);

}  // namespace net
