#pragma once
// What to send. Unset limits take the client's HttpSettings. Header values and the query string
// may carry keys and tokens: the client never logs them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/http/HttpHeader.h"
#include "net/http/HttpMethod.h"

namespace net {

struct HttpResponse;

struct HttpRequest {
    // Looks at a successful answer's body; returns why it is unusable, or "" to accept it.
    // A refusal turns the answer into a DataProcessingError carrying that text.
    using BodyCheck = std::function<std::string(const HttpResponse&)>;

    HttpMethod method = HttpMethod::Get;
    std::string url;  // http:// or https:// only
    std::vector<HttpHeader> headers;
    std::string body;  // sent as is; set a Content-Type header to match

    std::optional<double> connectTimeout;  // seconds; <= 0: no limit
    std::optional<double> totalTimeout;    // seconds for the whole exchange; <= 0: no limit
    std::optional<int> maxRedirects;       // clamped to 0..HttpSettings::kMaxRedirectsCeiling
    std::optional<size_t> maxAnswerBytes;  // body bytes; more aborts the transfer
    BodyCheck bodyCheck;

    [[nodiscard]] static HttpRequest Get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }
    [[nodiscard]] static HttpRequest Post(std::string url, std::string body,
                                          std::string contentType) {
        HttpRequest r;
        r.method = HttpMethod::Post;
        r.url = std::move(url);
        r.body = std::move(body);
        r.headers.push_back({"Content-Type", std::move(contentType)});
        return r;
    }
};

}  // namespace net
