#pragma once
// One request in flight: its curl easy handle, the request it sends (curl reads the body and
// header strings from here, so they live as long as the handle) and the answer being collected.
// Used by HttpClient only.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/http/HttpRequest.h"
#include "net/http/HttpResponse.h"
#include "net/http/HttpSettings.h"

namespace net {

using HttpRequestId = uint64_t;

class HttpTransfer {
  public:
    HttpTransfer(HttpRequestId id, HttpRequest request, HttpCallback callback);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Builds the easy handle. On false the request can't go out and the response already says
    // why (a ConnectionError); nothing was sent.
    [[nodiscard]] bool Prepare(const HttpSettings& settings);
    // Fills in the response once curl reports the transfer done with `code`.
    void Finish(CURLcode code);
    // Answers with a ConnectionError without sending anything.
    void Refuse(std::string why);

    [[nodiscard]] HttpRequestId Id() const { return id_; }
    [[nodiscard]] CURL* Easy() const { return easy_; }
    [[nodiscard]] const HttpRequest& Request() const { return request_; }
    [[nodiscard]] const HttpResponse& Response() const { return response_; }
    // Microseconds curl spent on the transfer; 0 when it never started.
    [[nodiscard]] int64_t ElapsedMicros() const { return elapsedMicros_; }

    HttpResponse TakeResponse() { return std::move(response_); }
    HttpCallback TakeCallback() { return std::move(callback_); }

  private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    [[nodiscard]] bool SetMethod();
    [[nodiscard]] bool SetHeaders();

    HttpRequestId id_;
    HttpRequest request_;
    HttpCallback callback_;
    HttpResponse response_;

    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    size_t maxAnswerBytes_ = 0;
    size_t headerBytes_ = 0;
    bool tooLarge_ = false;
    bool headersTooLarge_ = false;
    int64_t elapsedMicros_ = 0;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace net
