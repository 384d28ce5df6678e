#pragma once
// One configuration as read from the content directory.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace localcloud {

struct ConfigDocument {
    std::string name;
    nlohmann::json data;
    std::string hash;      // ContentHash of data
    int32_t uid = 0;       // stable id derived from the name
    int32_t modified = 0;  // file modification time, seconds since 1970 (clamped to 32 bits)
};

}  // namespace localcloud
