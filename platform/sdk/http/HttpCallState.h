#pragma once
// What an HttpCall, the client's callback and the HttpSystem share about one request.
#include <memory>

#include "net/http/HttpClient.h"

namespace sdk {

struct HttpCallState {
    net::HttpRequestId id = 0;
    // The client still holding the request; null once answered or once the system has gone.
    net::HttpClient* client = nullptr;
    bool done = false;
    net::HttpResponse response;
};

}  // namespace sdk
