/*
 * Plain byte-by-byte text handling that folds only A to Z, so results do not depend on the locale.
 */
#include "localcloud/HttpText.h"

namespace localcloud {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The result points into the caller's characters and must not outlive them; text of nothing but
// blanks comes back empty.
std::string_view HttpText::Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string HttpText::Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = Lower(c);
    }
    return lower;
}

bool HttpText::EqualsNoCase(std::string_view a, std::string_view b) {
    // Equal lengths let the loop below index b by a's size.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace localcloud
