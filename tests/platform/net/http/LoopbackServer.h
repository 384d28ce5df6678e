#pragma once
// A real HTTP server on an ephemeral 127.0.0.1 port, run on its own thread for the length of a
// test. Register routes on Routes() before Start(). Handlers that must hold an answer back wait
// on the gate, which the destructor opens so the server can always stop.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace http_test {

class LoopbackServer {
  public:
    LoopbackServer() {
        server_.set_keep_alive_timeout(1);
        server_.set_tcp_nodelay(true);  // else small answers wait out delayed ACKs
    }
    ~LoopbackServer() {
        OpenGate();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Routes() { return server_; }

    // Binds, starts serving and waits until the server accepts. False when no port was had.
    [[nodiscard]] bool Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server_.is_running();
    }

    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // For handlers: waits until the test opens the gate or `limit` passes; true when opened.
    bool WaitForGate(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return gateCv_.wait_for(lock, limit, [this] { return gateOpen_; });
    }
    void OpenGate() {
        {
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gateCv_.notify_all();
    }

    // Later handlers wait again (the destructor still opens it).
    void CloseGate() {
        std::lock_guard lock(mutex_);
        gateOpen_ = false;
    }

    // A loopback port nothing listens on: bound once by the kernel's choice, then closed.
    [[nodiscard]] static int ClosedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return 1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof(addr);
        int port = 1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable gateCv_;
    bool gateOpen_ = false;
};

}  // namespace http_test
