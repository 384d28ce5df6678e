#pragma once
// The web address of a song cover: the storage base followed by the cover's file name as one
// path segment. The name comes from the remote song list, so everything but letters, digits and
// "-._~" is percent-encoded, and a name that would leave the covers folder ("/" inside, or "."
// or "..") is refused.
#include <optional>
#include <string>
#include <string_view>

class CoverAddress {
  public:
    [[nodiscard]] static std::optional<std::string> For(std::string_view storageBase,
                                                        std::string_view fileName);
    // The name as one percent-encoded path segment, or none when it is refused.
    [[nodiscard]] static std::optional<std::string> EncodeSegment(std::string_view fileName);
};
