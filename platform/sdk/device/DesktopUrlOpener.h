#pragma once
// Desktop: opens web addresses in the system browser by starting `xdg-open <address>` (an
// argument list, never a shell), and reaps the launcher in the background. Only absolute http
// and https addresses open; anything else is refused with a warning. The phone store's link
// to an app ("market://details?id=<app id>") has no desktop handler, so it opens the app's
// store web page instead, when one is configured.
#include <string>

#include "sdk/device/UrlOpener.h"

namespace sdk {

class DesktopUrlOpener : public UrlOpener {
  public:
    struct Options {
        std::string program = "xdg-open";  // looked up on PATH unless it contains a '/'
        std::string storeWebPage;          // http(s) page opened for a store link; empty: refused
    };

    DesktopUrlOpener() = default;
    explicit DesktopUrlOpener(Options options) : options_(std::move(options)) {}

    [[nodiscard]] UrlOpenResult Open(std::string_view url) override;

    // True for "market://details?id=<id>" with an id of letters, digits, '.' and '_'.
    [[nodiscard]] static bool IsStoreLink(std::string_view url);

  private:
    [[nodiscard]] UrlOpenResult Launch(const std::string& url) const;

    Options options_;
};

}  // namespace sdk
