#pragma once
// Deployment settings: service addresses and keys. Keys never live in the code: they come
// from the environment (or the settings file shipped beside the program).
#include <string>

class ExternalLinks {
public:
    // Analytics API key (CLAVORA_AMPLITUDE_API_KEY); empty when none is configured.
    static std::string amplitudeApiKey();
};
