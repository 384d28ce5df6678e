#pragma once
// The platform's share sheet as a service: hands a picture with a title, a subject, a text
// and a link to whatever the learner shares with. Game code calls
// ShareService::Current().Share(request); a shell installs its platform's implementation with
// SetCurrent. With none installed, the desktop one is used (files in the data directory).
#include <filesystem>
#include <string>

namespace sdk {

struct ShareRequest {
    std::filesystem::path file;  // the picture to share; its file name is what the receiver sees
    std::string title;
    std::string subject;
    std::string text;
    std::string url;
};

struct ShareResult {
    std::filesystem::path imageFile;  // where the picture went (desktop)
    std::filesystem::path textFile;   // where the title, subject, text and link went (desktop)
    std::string error;                // empty on success
    [[nodiscard]] bool Ok() const { return error.empty(); }
};

class ShareService {
  public:
    virtual ~ShareService() = default;
    [[nodiscard]] virtual ShareResult Share(const ShareRequest& request) = 0;

    // The installed service, or the desktop one on the data directory.
    [[nodiscard]] static ShareService& Current();
    // Installs `service` (not owned; it must outlive its use); null restores the default.
    static void SetCurrent(ShareService* service);
};

}  // namespace sdk
