/*
 * Keeps the process-wide pointer to the installed service and falls back to a default built on
 * first use.
 */
#include "sdk/device/ScreenshotService.h"

#include "sdk/device/RasterScreenshotService.h"

namespace sdk {
namespace {

ScreenshotService* g_current = nullptr;

}  // namespace

ScreenshotService& ScreenshotService::Current() {
    static RasterScreenshotService fallback;
    return g_current ? *g_current : fallback;
}

void ScreenshotService::SetCurrent(ScreenshotService* service) { g_current = service; }

}  // namespace sdk
