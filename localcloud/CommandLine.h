#pragma once
// Arguments of clavora-cloud:
//   --content DIR  (required)  --port N  --api-key KEY  --bind ADDR  --log  --help
// Values may also be given as --name=value.
#include <optional>
#include <string>
#include <vector>

#include "localcloud/CloudServerOptions.h"

namespace localcloud {

struct CommandLine {
    struct ParseResult;

    CloudServerOptions options;  // apiKey empty when none was given
    bool help = false;
    bool logRequests = false;

    [[nodiscard]] static ParseResult Parse(const std::vector<std::string>& args);
    [[nodiscard]] static std::string Usage();
};

struct CommandLine::ParseResult {
    std::optional<CommandLine> commandLine;
    std::string error;
};

}  // namespace localcloud
