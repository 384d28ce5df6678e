/*
 * Logs share requests and reports success for each, whether or not the picture exists.
 */
#include "sdk/device/RecordingShareService.h"

#include <system_error>

namespace sdk {

ShareResult RecordingShareService::Share(const ShareRequest& request) {
    std::error_code ec;
    requests_.push_back({request, std::filesystem::is_regular_file(request.file, ec)});
    return {request.file, {}, {}};
}

}  // namespace sdk
