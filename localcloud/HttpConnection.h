#pragma once
// One accepted client connection as the HTTP front keeps it: the bytes received and not yet
// answered, and when the connection must have made progress.
#include <chrono>
#include <cstddef>
#include <string>

namespace localcloud {

struct HttpConnection {
    using Clock = std::chrono::steady_clock;

    enum class State {
        Reading,    // waiting for (the rest of) a request
        Answering,  // a worker answers the complete request at the start of `received`
        Lingering,  // refused: the answer is out, what still arrives is read and dropped until closing
    };

    explicit HttpConnection(int socket) : fd(socket) {}

    int fd;
    State state = State::Reading;
    std::string received;
    // Reading: length of the complete request at the start of `received` (0 while incomplete).
    size_t requestLength = 0;
    // Reading: the framing need not be looked at again before `received` has this many bytes,
    // unless a line ends while the head is incomplete.
    size_t needed = 0;
    bool headComplete = false;
    Clock::time_point deadline;
    bool requestBegun = false;   // bytes of the next request have arrived
    bool continueSent = false;   // "100 Continue" went out for the request being received
    size_t answered = 0;
    size_t lingerBytes = 0;
    bool close = false;          // set by the worker: no further request on this connection
};

}  // namespace localcloud
