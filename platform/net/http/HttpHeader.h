#pragma once
// One header line of a request or an answer.
#include <string>

namespace net {

struct HttpHeader {
    std::string name;
    std::string value;
};

}  // namespace net
