#pragma once
// The bounded front of the HTTP server: its own listening socket (with the system's backlog), one
// thread that accepts and reads every connection without blocking, and a fixed pool of workers
// that only ever get a request that has arrived whole and within HttpLimits. A client that sends
// slowly, or not at all, costs a connection slot and a small buffer, never a worker, and loses
// both at its deadline; a request over a limit is answered with its error status and the
// connection closes.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "localcloud/HttpConnection.h"
#include "localcloud/HttpLimits.h"

namespace httplib {
class ThreadPool;
}

namespace localcloud {

class HttpFront {
public:
    // Runs on a worker: answers the complete request of `requestLength` bytes at the start of
    // connection.received, removes it from there, and sets connection.close when the connection
    // must not carry another request.
    using Answer = std::function<void(HttpConnection&)>;
    // Told of every request the front refuses itself (status and reason).
    using RefusalLog = std::function<void(int status, const std::string& reason)>;

    HttpFront(Answer answer, RefusalLog log);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Only before Bind().
    void SetLimits(const HttpLimits& limits) { limits_ = limits; }
    [[nodiscard]] const HttpLimits& Limits() const { return limits_; }

    // Listens on host:port (0 picks a free port). Returns the port, or -1 when it cannot listen.
    [[nodiscard]] int Bind(const std::string& host, int port);
    // Starts the threads; false when not bound or started before.
    [[nodiscard]] bool Start();
    // Stops accepting, lets the workers finish the answers they are writing and closes every
    // connection. Safe to call more than once.
    void Stop();
    [[nodiscard]] bool Running() const { return running_; }
    [[nodiscard]] bool Stopping() const { return stopping_; }
    // The listening socket, -1 before Bind() and after Stop().
    [[nodiscard]] int Listener() const { return listener_; }

private:
    using ConnectionPtr = std::shared_ptr<HttpConnection>;

    void Loop();
    void AcceptAll();
    void OnReadable(const ConnectionPtr& connection);
    void Progress(const ConnectionPtr& connection);
    void Dispatch(const ConnectionPtr& connection);
    void Refuse(const ConnectionPtr& connection, int status, const std::string& reason);
    void TakeBack();
    void Sweep();
    void Watch(const ConnectionPtr& connection);
    void Close(const ConnectionPtr& connection);
    void WatchListener(bool on);

    Answer answer_;
    RefusalLog log_;
    HttpLimits limits_;
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    bool listenerWatched_ = false;
    std::unordered_map<int, ConnectionPtr> watched_;
    size_t open_ = 0;  // loop thread only
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::thread loop_;
    std::mutex returnedMutex_;
    std::vector<ConnectionPtr> returned_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    bool started_ = false;
};

}  // namespace localcloud
