#pragma once
// Names that come from request paths (configuration names, cover file names) and become file
// names inside the content directory. Only [A-Za-z0-9_.-] is allowed, no "..", no leading dot and
// at most kMaxLength characters, so a name can never leave its directory or pick a hidden file.
#include <cstddef>
#include <string_view>

namespace localcloud {

class SafeName {
public:
    static constexpr std::size_t kMaxLength = 200;

    [[nodiscard]] static bool IsValid(std::string_view name);
};

}  // namespace localcloud
