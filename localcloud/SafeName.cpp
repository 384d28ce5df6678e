/*
 * Accepts a name only if all its characters are on a short list, so slashes, spaces and non-ASCII
 * bytes fail.
 */
#include "localcloud/SafeName.h"

namespace localcloud {

bool SafeName::IsValid(std::string_view name) {
    if (name.empty() || name.size() > kMaxLength || name.front() == '.') {
        return false;
    }
    // Single dots pass the loop below, so "a..b" must be caught here.
    if (name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '.' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

}  // namespace localcloud
