/*
 * Carries one request through curl. Prepare() checks the URL, creates the easy handle and sets its
 * options, method and headers; while the transfer runs, curl calls OnHeader and OnBody to collect
 * the answer; Finish() then reads the closing facts from the handle and settles the result. Those
 * callbacks can abort by returning a short count, so they leave a flag that lets Finish() tell a
 * size cap from a network failure. curl holds raw pointers to this object, its error buffer,
 * header list and request body, so all of them must stay in place while the handle is in use.
 */
#include "net/http/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

#include "net/http/AsciiCase.h"

namespace net {
namespace {

// Headers of one answer beyond this are not a real server's: the transfer is aborted.
constexpr size_t kMaxHeaderBytes = size_t{256} << 10;

// Takes unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 127 can be.
bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool ValidHeaderName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return IsTokenChar(static_cast<unsigned char>(c));
    });
}

// No line breaks or NULs: a value must not be able to start a header or request of its own.
bool ValidHeaderValue(std::string_view value) {
    // The explicit length 3 keeps the NUL in the search set; a view built from the literal alone
    // would end before it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsHttps(std::string_view url) { return StartsWithIgnoringCase(url, "https://"); }

bool HasAllowedScheme(std::string_view url) {
    return StartsWithIgnoringCase(url, "http://") || IsHttps(url);
}

// Seconds to curl's milliseconds; anything not above zero means no limit.
long ToMillis(double seconds) {
    // Written as a negated comparison so that NaN takes this exit too.
    if (!(seconds > 0)) return 0;
    // Rounded up so that a tiny limit does not turn into 0: 0.0004 s is 0.4 ms and becomes 1. The
    // cap of 1e9 ms, about 11.6 days, keeps the cast in range where long has 32 bits.
    double ms = std::ceil(seconds * 1000.0);
    return ms > 1e9 ? 1000000000L : static_cast<long>(ms);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Header lines arrive from curl with their line ending, so it is stripped along with the
    // blanks: " 42\r\n" becomes "42".
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

HttpTransfer::HttpTransfer(HttpRequestId id, HttpRequest request, HttpCallback callback)
    : id_(id), request_(std::move(request)), callback_(std::move(callback)) {}

// The handle goes before the list, because curl refers to the header list without copying it. A
// transfer refused early may have neither.
HttpTransfer::~HttpTransfer() {
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

// Starts from a fresh response, so status stays 0 and nothing collected earlier leaks into the
// refusal. The URL is the requested one, as no answer came from anywhere.
void HttpTransfer::Refuse(std::string why) {
    response_ = {};
    response_.result = HttpResult::ConnectionError;
    response_.error = std::move(why);
    response_.url = request_.url;
}

bool HttpTransfer::Prepare(const HttpSettings& settings) {
    // c_str() below would end at an embedded NUL, and curl would then request a different URL from
    // the one stored here.
    if (request_.url.find('\0') != std::string::npos || !HasAllowedScheme(request_.url)) {
        Refuse("only http and https URLs are allowed");
        return false;
    }
    easy_ = curl_easy_init();
    if (!easy_) {
        Refuse("could not create a transfer");
        return false;
    }
    maxAnswerBytes_ = request_.maxAnswerBytes.value_or(settings.maxAnswerBytes);
    // A request for 50 redirects gets 20. A negative count becomes 0, since curl reads -1 as
    // unlimited.
    const int redirects = std::clamp(request_.maxRedirects.value_or(settings.maxRedirects), 0,
                                     HttpSettings::kMaxRedirectsCeiling);
    // Braced initializers run in order, so every option is attempted and the loop below reports
    // the first failure. curl copies these strings but keeps `this` and errorBuffer_ as pointers.
    // NOSIGNAL stops curl from using signals for timeouts, which would disturb a multi-threaded
    // process, and PRIVATE lets a finished handle be traced back to its transfer.
    const CURLcode results[] = {
        curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str()),
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https"),
        // An https request never follows a redirect to plain http, where its headers would travel
        // in the clear.
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR,
                         IsHttps(request_.url) ? "https" : "http,https"),
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, static_cast<long>(redirects)),
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L),
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                         ToMillis(request_.connectTimeout.value_or(settings.connectTimeout))),
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                         ToMillis(request_.totalTimeout.value_or(settings.totalTimeout))),
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_),
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody),
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this),
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader),
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this),
        // A declared length over the cap is refused before any of the body is read.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<size_t>(maxAnswerBytes_, INT64_MAX))),
        // Compressed answers are unpacked; the cap counts the unpacked bytes.
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, ""),
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, settings.userAgent.c_str()),
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this),
    };
    for (CURLcode r : results) {
        if (r != CURLE_OK) {
            Refuse(std::string("could not set up the transfer: ") + curl_easy_strerror(r));
            return false;
        }
    }
    // Short-circuits, so the reason given by a failed SetMethod() is not overwritten by
    // SetHeaders().
    return SetMethod() && SetHeaders();
}

bool HttpTransfer::SetMethod() {
    const HttpMethod m = request_.method;
    CURLcode r = CURLE_OK;
    if (m == HttpMethod::Get) {
        r = curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else if (m == HttpMethod::Head) {
        r = curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else {
        // POST needs no custom verb, because setting POSTFIELDS already selects it; for PUT, PATCH
        // and DELETE just the verb is replaced.
        if (m != HttpMethod::Post)
            r = curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, HttpMethodName(m).data());
        // DELETE goes without a body unless it has one; the others always send theirs, even empty.
        if (r == CURLE_OK && (m != HttpMethod::Delete || !request_.body.empty())) {
            // The size is given explicitly because curl would otherwise use strlen and cut a
            // binary body at its first NUL. POSTFIELDS is not copied, so request_.body must not
            // change until the transfer ends.
            r = curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request_.body.size()));
            if (r == CURLE_OK)
                r = curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
        }
    }
    if (r != CURLE_OK)
        Refuse(std::string("could not set up the transfer: ") + curl_easy_strerror(r));
    return r == CURLE_OK;
}

bool HttpTransfer::SetHeaders() {
    bool hasExpect = false;
    auto append = [this](const std::string& line) {
        // A failed append returns null and leaves the old list intact, so headerList_ moves on
        // only after success and the destructor can still free it. The line itself is copied, so a
        // temporary will do.
        curl_slist* next = curl_slist_append(headerList_, line.c_str());
        if (next) headerList_ = next;
        return next != nullptr;
    };
    for (const HttpHeader& h : request_.headers) {
        // The message names the header but never repeats its value.
        if (!ValidHeaderName(h.name) || !ValidHeaderValue(h.value)) {
            // An invalid name is shown as "?", since it may hold line breaks itself.
            Refuse("invalid request header '" +
                   (ValidHeaderName(h.name) ? h.name : std::string("?")) + "'");
            return false;
        }
        // A caller's own Expect header takes precedence over the suppression below.
        if (EqualsIgnoringCase(h.name, "Expect")) hasExpect = true;
        // curl drops "Name:" lines; "Name;" is its way to send a header with an empty value.
        if (!append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value)) {
            Refuse("out of memory for request headers");
            return false;
        }
    }
    // No "Expect: 100-continue" round trip before large bodies.
    if (!hasExpect && !append("Expect:")) {
        Refuse("out of memory for request headers");
        return false;
    }
    if (curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_) != CURLE_OK) {
        Refuse("could not set request headers");
        return false;
    }
    return true;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    // Compares with the room left, so no sum can overflow, and the min keeps the subtraction from
    // wrapping. With a cap of 100 and 90 bytes stored, 10 more fit and 20 abort. This catches
    // answers whose length was not declared or grows when unpacked.
    if (n > t.maxAnswerBytes_ - std::min(t.maxAnswerBytes_, t.response_.body.size())) {
        t.tooLarge_ = true;
        return 0;  // anything but n aborts the transfer
    }
    t.response_.body.append(data, n);
    return n;
}

// curl passes one complete header line per call, without a terminating NUL, hence the view with a
// length.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    std::string_view line(data, n);
    // A status line starts the headers of a new answer (after a redirect or a 100 Continue).
    if (line.starts_with("HTTP/")) {
        t.response_.headers.clear();
        t.headerBytes_ = 0;
    }
    // Counts whole lines, including the status line and line endings, so even lines that are not
    // stored use up the limit.
    t.headerBytes_ += n;
    if (t.headerBytes_ > kMaxHeaderBytes) {
        t.headersTooLarge_ = true;
        return 0;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && !line.starts_with("HTTP/")) {
        std::string_view name = Trim(line.substr(0, colon));
        if (!name.empty())
            t.response_.headers.push_back(
                {std::string(name), std::string(Trim(line.substr(colon + 1)))});
    }
    return n;
}

void HttpTransfer::Finish(CURLcode code) {
    long status = 0;
    long redirects = 0;
    char* effective = nullptr;
    char* contentType = nullptr;
    curl_off_t micros = 0;
    // The strings returned here belong to the handle and are copied below. A query that fails
    // leaves its zero or null default in place.
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &contentType);
    curl_easy_getinfo(easy_, CURLINFO_TOTAL_TIME_T, &micros);
    response_.status = static_cast<int>(status);
    response_.redirects = static_cast<int>(redirects);
    response_.url = effective ? effective : request_.url;
    response_.contentType = contentType ? contentType : "";
    elapsedMicros_ = static_cast<int64_t>(micros);

    // The caps are tested before the curl code, because an abort from a callback reaches here as a
    // plain write error and would pass for a ConnectionError. The status is kept, so an oversized
    // 200 still reports 200.
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        response_.result = HttpResult::DataProcessingError;
        response_.error = "answer larger than " + std::to_string(maxAnswerBytes_) + " bytes";
        response_.body.clear();
    } else if (headersTooLarge_) {
        response_.result = HttpResult::DataProcessingError;
        response_.error =
            "answer headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
        response_.body.clear();
    } else if (code != CURLE_OK) {
        response_.result = HttpResult::ConnectionError;
        response_.error =
            errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
        response_.body.clear();  // a cut-off body is no answer
    } else if (status >= 400) {
        // The body stays available here, as error pages often explain the failure; the body check
        // is not run.
        response_.result = HttpResult::ProtocolError;
        response_.error = "HTTP " + std::to_string(status);
    } else {
        // Set before the check runs, so that it sees a complete, successful response. An exception
        // counts as a refusal, and a refused body is kept.
        response_.result = HttpResult::Success;
        response_.error.clear();
        if (request_.bodyCheck) {
            std::string refusal;
            try {
                refusal = request_.bodyCheck(response_);
            } catch (const std::exception& e) {
                refusal = std::string("body check failed: ") + e.what();
            } catch (...) {
                refusal = "body check failed";
            }
            if (!refusal.empty()) {
                response_.result = HttpResult::DataProcessingError;
                response_.error = std::move(refusal);
            }
        }
    }
}

}  // namespace net
