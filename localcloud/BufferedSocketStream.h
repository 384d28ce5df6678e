#pragma once
// httplib's Stream over one accepted socket, with a read buffer that lives as long as the
// connection (httplib's own stream is made afresh for every request, which loses any bytes read
// ahead). Reads and writes wait at most their timeouts; writes never raise SIGPIPE.
#include <sys/types.h>

#include <string>
#include <vector>

#include <httplib.h>

namespace localcloud {

class BufferedSocketStream : public httplib::Stream {
public:
    struct Timeouts {
        time_t readSec = 5;
        time_t readUsec = 0;
        time_t writeSec = 5;
        time_t writeUsec = 0;
    };

    BufferedSocketStream(socket_t sock, Timeouts timeouts);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

    // Bytes already read from the socket and not yet handed out.
    [[nodiscard]] bool HasBuffered() const { return offset_ < buffer_.size(); }
    // Reads exactly `size` bytes into `out`; false when the peer stops sending first.
    [[nodiscard]] bool ReadExactly(size_t size, std::string& out);

private:
    [[nodiscard]] bool WaitFor(short events, time_t sec, time_t usec) const;

    socket_t sock_;
    Timeouts timeouts_;
    std::vector<char> buffer_;
    size_t offset_ = 0;
};

}  // namespace localcloud
