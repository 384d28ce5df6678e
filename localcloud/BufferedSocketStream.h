#pragma once
// httplib's Stream for answering one request that has already arrived whole: reads hand out the
// request's bytes (and then report the end), writes go to the connection's socket. Writing one
// answer may take at most the write timeout in all, however slowly the client reads; writes
// never raise SIGPIPE.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include <httplib.h>

namespace localcloud {

class BufferedSocketStream : public httplib::Stream {
public:
    BufferedSocketStream(socket_t sock, std::string_view request, std::chrono::milliseconds writeTimeout);

    bool is_readable() const override { return HasBuffered(); }
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

    // Bytes of the request not yet handed out.
    [[nodiscard]] bool HasBuffered() const { return offset_ < request_.size(); }
    // Reads exactly `size` bytes into `out`; false when the request ends first.
    [[nodiscard]] bool ReadExactly(size_t size, std::string& out);

private:
    socket_t sock_;
    std::string_view request_;
    size_t offset_ = 0;
    std::chrono::steady_clock::time_point writeDeadline_;
};

}  // namespace localcloud
