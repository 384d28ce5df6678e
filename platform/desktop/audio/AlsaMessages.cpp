/*
 * Hands libasound a callback that turns each of its errors into one log line; without ALSA in the
 * build the function is empty.
 */
#include "desktop/audio/AlsaMessages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"

#ifdef CLAVORA_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace desktop {

#ifdef CLAVORA_HAVE_ALSA
namespace {

void ToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Longer text is cut to 511 characters and still terminated.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = std::string("alsa: ") + text + " (" + (file ? file : "?") + ":" +
                          std::to_string(line) + " " + (function ? function : "?") + ")";
    if (err != 0) message += std::string(": ") + snd_strerror(err);
    engine::Log::Info(message);
}

}  // namespace

void RouteAlsaMessagesToLog() {
    // A static local is initialized once, even when threads make the first call together.
    static const bool installed = [] {
        snd_lib_error_set_handler(&ToLog);
        return true;
    }();
    (void)installed;
}
#else
void RouteAlsaMessagesToLog() {}
#endif

}  // namespace desktop
