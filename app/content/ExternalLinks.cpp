#include "app/content/ExternalLinks.h"

#include <cstdlib>

std::string ExternalLinks::amplitudeApiKey() {
    const char* key = std::getenv("CLAVORA_AMPLITUDE_API_KEY");
    return key ? key : "";
}
