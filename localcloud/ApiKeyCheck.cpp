#include "localcloud/ApiKeyCheck.h"

namespace localcloud {

bool ApiKeyCheck::Accepts(const httplib::Request& req) const {
    // A repeated header is refused: which copy a proxy would forward is not defined.
    if (req.get_header_value_count(kHeader) != 1) {
        return false;
    }
    return Matches(req.get_header_value(kHeader));
}

bool ApiKeyCheck::Matches(const std::string& candidate) const {
    if (key_.empty() || candidate.size() != key_.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (size_t i = 0; i < key_.size(); ++i) {
        difference |= static_cast<unsigned char>(key_[i] ^ candidate[i]);
    }
    return difference == 0;
}

}  // namespace localcloud
