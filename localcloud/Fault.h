#pragma once
// One way of failing a request on purpose: an error status (with a JSON error body), a connection
// that closes after the status line and before the promised body, or a 200 answer whose body is
// not JSON.
namespace localcloud {

struct Fault {
    enum class Kind { Status, DropConnection, Garbage };

    Kind kind = Kind::Status;
    int status = 503;

    [[nodiscard]] static Fault WithStatus(int code) { return {Kind::Status, code}; }
    [[nodiscard]] static Fault Drop() { return {Kind::DropConnection, 0}; }
    [[nodiscard]] static Fault Garbage() { return {Kind::Garbage, 200}; }
};

}  // namespace localcloud
