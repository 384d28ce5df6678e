/*
 * Holds the installed share service for the whole process; Current returns a desktop one while
 * none is set.
 */
#include "sdk/device/ShareService.h"

#include "sdk/device/DesktopShareService.h"

namespace sdk {
namespace {

ShareService* g_current = nullptr;

}  // namespace

ShareService& ShareService::Current() {
    static DesktopShareService fallback;
    return g_current ? *g_current : fallback;
}

void ShareService::SetCurrent(ShareService* service) { g_current = service; }

}  // namespace sdk
