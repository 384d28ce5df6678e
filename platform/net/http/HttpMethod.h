/*
 * Maps each request method to its upper-case HTTP token. The views wrap string literals, so their
 * data() is NUL-terminated and can go straight to a C API.
 */
#pragma once
// Request methods the client sends.
#include <string_view>

namespace net {

enum class HttpMethod { Get, Head, Post, Put, Patch, Delete };

[[nodiscard]] constexpr std::string_view HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Head:
            return "HEAD";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Patch:
            return "PATCH";
        case HttpMethod::Delete:
            return "DELETE";
    }
    return "GET";
}

}  // namespace net
