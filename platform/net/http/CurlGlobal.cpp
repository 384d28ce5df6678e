#include "net/http/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

namespace net {

void EnsureCurlInitialized() {
    static std::once_flag once;
    // Never undone: curl_global_cleanup at exit would race handles still owned by statics.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace net
