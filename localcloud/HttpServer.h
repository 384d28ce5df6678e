#pragma once
// httplib's server with its own connection loop. Two things differ from the stock loop:
// - the read buffer lasts for the whole connection, so requests sent back to back are all answered;
// - a body sent with GET (or another method httplib reads no body for) is read into req.body
//   instead of being taken for the next request. A body that cannot be read that way (chunked,
//   or larger than the payload limit) is ignored and the connection closes after the answer.
// The listening socket reuses addresses but not ports, so a busy port is refused.
#include <httplib.h>

#include "localcloud/BufferedSocketStream.h"

namespace localcloud {

class HttpServer : public httplib::Server {
public:
    HttpServer();

private:
    bool process_and_close_socket(socket_t sock) override;

    [[nodiscard]] bool WaitForRequest(const BufferedSocketStream& stream) const;
    void ReadBodyOfBodilessMethod(BufferedSocketStream& stream, httplib::Request& req, bool& closeAfter) const;
};

}  // namespace localcloud
