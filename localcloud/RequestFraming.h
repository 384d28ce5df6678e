#pragma once
// Finds where the first request in a connection's received bytes ends, checking its request line,
// header fields and body framing against HttpLimits on the way. Nothing is parsed beyond what
// framing needs: the routes get the request only once it is complete and within bounds. A body
// must come with a Content-Length (the clients always send one); chunked bodies are refused (411).
#include <cstddef>
#include <string>
#include <string_view>

#include "localcloud/HttpLimits.h"

namespace localcloud {

class RequestFraming {
public:
    enum class Outcome { Incomplete, Complete, Refused };

    struct Result {
        Outcome outcome = Outcome::Incomplete;
        // Complete: the request's length in bytes (head and body).
        size_t length = 0;
        // Incomplete: nothing can change before the bytes reach this size, unless a line ends
        // first while the head is incomplete. Lets a caller skip looking again at every byte.
        size_t needed = 0;
        bool headComplete = false;
        // Incomplete: the head is complete, the body is not, and the client waits for
        // "100 Continue" before sending it.
        bool waitsForContinue = false;
        // Refused: the status to answer and why.
        int status = 0;
        std::string reason;
    };

    [[nodiscard]] static Result Inspect(std::string_view bytes, const HttpLimits& limits);
    // Bytes of empty lines before a request, which clients may send after a body and which are skipped.
    [[nodiscard]] static size_t LeadingEmptyLines(std::string_view bytes);
};

}  // namespace localcloud
