#pragma once
// Desktop sharing: there is no share sheet, so the picture and a text file with the title,
// subject, text and link are written where the learner can pick them up:
//   <folder>/<picture's file name>   a copy of the picture
//   <folder>/share.txt               "title: ...", "subject: ...", "text: ...", "link: ..."
// The folder is DataDirectory::Path()/shared ($XDG_DATA_HOME/clavora/shared by default)
// unless one is given. Only plain picture names are written (letters, digits, '.', '-', '_',
// ending in ".png"), so nothing lands outside the folder.
#include <cstdint>

#include "sdk/device/ShareService.h"

namespace sdk {

class DesktopShareService : public ShareService {
  public:
    static constexpr const char* kTextFileName = "share.txt";
    static constexpr std::uintmax_t kMaxPictureBytes = 64u << 20;

    // An empty folder means DataDirectory::Path()/shared, looked up at each share.
    explicit DesktopShareService(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    [[nodiscard]] ShareResult Share(const ShareRequest& request) override;

    // The folder shares go to.
    [[nodiscard]] std::filesystem::path Folder() const;
    // True for a name the desktop share writes: a plain PNG file name.
    [[nodiscard]] static bool IsPlainPictureName(const std::string& name);

  private:
    std::filesystem::path folder_;
};

}  // namespace sdk
