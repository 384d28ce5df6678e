// The server's front against clients that break the rules: oversized or malformed requests,
// requests that never finish, idle and surplus connections. Each case uses small limits so that
// it shows in a moment.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CloudRig.h"
#include "localcloud/AnswerCompressor.h"

namespace cloud_testing {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Talks to the server over raw loopback sockets, since the cases need bytes and timings that an
// ordinary HTTP client would not produce. This constant is a complete, valid request that leaves
// its connection open; tests append it to others or cut its last two bytes, the blank line's CRLF,
// to leave the header unfinished or add a field. Tests that need tight limits call RestartWith
// before they connect. Answers are read until the server closes or a time limit passes, then
// judged by their status codes. The last two tests turn to compressed answers and the header
// parsing behind them.
const std::string kCatalogRequest = "GET /api/v1/env/catalog HTTP/1.1\r\nHost: h\r\nX-Api-Key: " + kKey + "\r\n\r\n";

class BoundedFrontTest : public CloudRig {
protected:
    // The file is written first, so "legal" is there when the base class brings up the server.
    void SetUp() override {
        WriteConfig("legal", R"({"a": 1})");
        CloudRig::SetUp();
    }

    // Limits are handed over as the server starts, so connect after this call.
    void RestartWith(const std::function<void(localcloud::HttpLimits&)>& adjust) {
        StartServer([&](localcloud::CloudServerOptions& o) { adjust(o.limits); });
    }
};

TEST_F(BoundedFrontTest, ABadRequestGetsOneErrorAnswerAndTheConnectionCloses) {
    struct BadCase {
        std::string label;
        std::string bytes;
        std::string status;
    };
    std::string flood = "GET /api/v1/env/catalog HTTP/1.1\r\n";
    // 8000 fields of 8 bytes make 64,000 bytes of header, though no single line is long.
    for (int i = 0; i < 8000; ++i) {
        flood += "X-a: b\r\n";
    }
    // The large body is declared but not sent, so the 413 has to come from Content-Length alone.
    // The chunked body is well formed and still refused with 411, because the server wants a
    // length.
    const std::vector<BadCase> cases = {
        {"garbage request line", "hello there\r\n\r\n", "400"},
        {"header field without a colon", "GET /api/v1/env/catalog HTTP/1.1\r\nno colon here\r\n\r\n", "400"},
        {"request line too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", "414"},
        {"header flood", flood + "\r\n", "431"},
        {"body too large", "POST /api/v1/config/legal/dynamic HTTP/1.1\r\nContent-Length: 100000\r\n\r\n", "413"},
        {"chunked body", "POST /api/v1/config/legal/dynamic HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         "411"},
        {"unknown method", "BREW /pot HTTP/1.1\r\n\r\n", "501"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A valid request follows on the same connection: it must not be answered.
        const std::string answers = RawExchange(server->Port(), {c.bytes + kCatalogRequest});
        // Comparing the whole list proves two things: the right error came, and the valid request
        // behind it got no answer.
        EXPECT_EQ(StatusCodes(answers), std::vector<std::string>{c.status}) << answers.substr(0, 300);
        EXPECT_NE(answers.find("Connection: close\r\n"), std::string::npos);
        EXPECT_NE(answers.find("\"status\":" + c.status), std::string::npos) << answers.substr(0, 300);
    }
    // The server goes on serving.
    EXPECT_EQ(StatusCodes(RawExchange(server->Port(), {kCatalogRequest + "GET /x HTTP/1.1\r\nConnection: close\r\n\r\n"})),
              (std::vector<std::string>{"200", "404"}));
}

TEST_F(BoundedFrontTest, ARequestThatTricklesInIsCutOffAtItsDeadline) {
    // Far shorter than the time the whole request needs at one byte per 20 ms.
    RestartWith([](localcloud::HttpLimits& l) { l.requestTimeout = milliseconds(400); });
    const int fd = ConnectLoopback(server->Port());
    ASSERT_GE(fd, 0);
    const auto start = Clock::now();
    // The loop below stops two bytes short, so the blank line that ends the header is not sent and
    // the request cannot complete. Its 3 s cap keeps the test from running on if the server does
    // not cut in.
    std::string answer;
    // One byte every 20 ms, each of which would reset a per-read timeout.
    for (size_t i = 0; i < kCatalogRequest.size() - 2 && Clock::now() - start < std::chrono::seconds(3); ++i) {
        // Sending fails once the server has closed; MSG_NOSIGNAL turns that into a return value
        // instead of a SIGPIPE that would end the test program.
        if (::send(fd, &kCatalogRequest[i], 1, MSG_NOSIGNAL) != 1) {
            break;
        }
        // Sets the pace and at the same time picks up an answer that arrives early.
        answer += ReadUntilClosed(fd, milliseconds(20));
        if (!answer.empty()) {
            break;
        }
    }
    answer += ReadUntilClosed(fd, milliseconds(2000));
    const auto elapsed = Clock::now() - start;
    ::close(fd);
    EXPECT_EQ(StatusCodes(answer), std::vector<std::string>{"408"}) << answer;
    // The lower bound sits a little under the 400 ms deadline because the two clocks do not start
    // at the same instant; the upper one leaves room for a slow machine.
    EXPECT_GE(elapsed, milliseconds(350));
    EXPECT_LT(elapsed, milliseconds(2000));
}

TEST_F(BoundedFrontTest, IdleConnectionsCloseAndOneConnectionCarriesABoundedNumberOfRequests) {
    RestartWith([](localcloud::HttpLimits& l) {
        l.idleTimeout = milliseconds(300);
        l.maxRequestsPerConnection = 2;
    });
    const int idle = ConnectLoopback(server->Port());
    ASSERT_GE(idle, 0);
    const auto start = Clock::now();
    // A connection that sent nothing is closed without a word, unlike the unfinished request
    // above, which gets a 408.
    EXPECT_EQ(ReadUntilClosed(idle, milliseconds(3000)), "");
    EXPECT_LT(Clock::now() - start, milliseconds(2000));
    ::close(idle);

    // Three requests go out together against a limit of two, so the third stays unanswered.
    const std::string answers = RawExchange(server->Port(), {kCatalogRequest + kCatalogRequest + kCatalogRequest});
    EXPECT_EQ(StatusCodes(answers), (std::vector<std::string>{"200", "200"}));
    // Equal first and last positions mean the header does not occur twice. The search from index 1
    // in the next check skips the first status line and finds the second, so the header belongs to
    // the last answer.
    EXPECT_EQ(answers.find("Connection: close\r\n"), answers.rfind("Connection: close\r\n"));
    EXPECT_GT(answers.find("Connection: close\r\n"), answers.find("HTTP/1.1 200", 1));
}

TEST_F(BoundedFrontTest, ClientsBeyondTheConnectionLimitWaitForAFreeSlot) {
    RestartWith([](localcloud::HttpLimits& l) { l.maxConnections = 2; });
    const int first = ConnectLoopback(server->Port());
    const int second = ConnectLoopback(server->Port());
    const int third = ConnectLoopback(server->Port());  // accepted by the system, waits in the backlog
    ASSERT_TRUE(first >= 0 && second >= 0 && third >= 0);
    // Cuts the blank line off, adds a field and puts the blank line back. With Connection: close
    // the server ends the connection after the answer, which ends the read below early.
    const std::string request = kCatalogRequest.substr(0, kCatalogRequest.size() - 2) + "Connection: close\r\n\r\n";
    // This works without the server having accepted: the system completes the connection and
    // buffers the bytes.
    ASSERT_EQ(::send(third, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    // Silence while the first two connections, which send nothing, hold both slots. Closing one of
    // them then lets the waiting request through.
    EXPECT_EQ(ReadUntilClosed(third, milliseconds(300)), "");
    ::close(first);
    EXPECT_EQ(StatusCodes(ReadUntilClosed(third, milliseconds(3000))), std::vector<std::string>{"200"});
    ::close(second);
    ::close(third);
}

TEST_F(BoundedFrontTest, AClientThatDoesNotReadItsAnswersHoldsNoWorker) {
    // With one worker, a blocked write would stop the whole server. The 30 s write timeout is long
    // enough that it cannot free the worker within the test.
    RestartWith([](localcloud::HttpLimits& l) {
        l.workers = 1;
        l.writeTimeout = std::chrono::seconds(30);
    });
    WriteConfig("large", R"({"text": ")" + std::string(1'000'000, 'x') + R"("})");
    std::filesystem::last_write_time(ContentDir() / "large.json",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    const std::string request = "POST /api/v1/config/large/dynamic HTTP/1.1\r\nX-Api-Key: " + kKey +
                                "\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += request;  // 40 MB of answers, far more than the socket buffers hold
    }
    const int greedy = ConnectLoopback(server->Port());
    ASSERT_GE(greedy, 0);
    // A small receive buffer holds little on the client's side, so the server's writes stall
    // early.
    const int small = 4096;
    ::setsockopt(greedy, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_EQ(::send(greedy, many.data(), many.size(), MSG_NOSIGNAL), static_cast<ssize_t>(many.size()));
    // Gives the server time to start answering and fill the buffers before the second client
    // arrives.
    std::this_thread::sleep_for(milliseconds(1000));
    const std::string answer = RawExchange(server->Port(), {kCatalogRequest.substr(0, kCatalogRequest.size() - 2) +
                                                            "Connection: close\r\n\r\n"});
    // The greedy connection is still open and unread here, so the one worker must have been free
    // to serve this client.
    EXPECT_EQ(StatusCodes(answer), std::vector<std::string>{"200"});
    ::close(greedy);
}

TEST_F(BoundedFrontTest, AClientThatExpectsContinueGetsItOnceAndThenItsAnswer) {
    // The header announces the body but holds it back, so the server has to speak first.
    const std::string head = "POST /api/v1/config/legal/dynamic HTTP/1.1\r\nX-Api-Key: " + kKey +
                             "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\nConnection: close\r\n"
                             "Content-Length: " + std::to_string(kBody.size()) + "\r\n\r\n";
    const int fd = ConnectLoopback(server->Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    char interim[64] = {};
    // Reads at most 63 bytes into a zeroed array of 64, which keeps the text terminated for the
    // string comparison.
    ASSERT_GT(::recv(fd, interim, sizeof interim - 1, 0), 0);
    EXPECT_STREQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_EQ(::send(fd, kBody.data(), kBody.size(), MSG_NOSIGNAL), static_cast<ssize_t>(kBody.size()));
    const std::string answer = ReadUntilClosed(fd, milliseconds(3000));
    ::close(fd);
    // The interim answer was read above; a second 100 would show up in this list beside the 200.
    EXPECT_EQ(StatusCodes(answer), std::vector<std::string>{"200"}) << answer;
    EXPECT_NE(answer.find("\"data\":{\"a\":1}"), std::string::npos);
}

TEST_F(BoundedFrontTest, TextAnswersAreBrotliForClientsThatTakeIt) {
    // Long, repetitive text that is well worth compressing; the "end" member below closes the list
    // after the last comma.
    std::string big = "{";
    for (int i = 0; i < 200; ++i) {
        big += "\"key" + std::to_string(i) + "\": \"some repeated text\",";
    }
    WriteConfig("big", big + "\"end\": 1}");
    // No encoding is negotiated here, so this body is the reference for the cases below.
    const httplib::Result plain = PostConfig("big");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    struct EncodingCase {
        std::string accept;
        std::string encoding;
    };
    // Brotli is chosen wherever it stands in the list, and a weight of zero rules it out, so
    // "gzip, br;q=0" falls back to gzip. For "identity" the header is missing and get_header_value
    // returns an empty string.
    for (const EncodingCase& c : std::vector<EncodingCase>{{"br", "br"}, {"gzip, deflate, br", "br"},
                                                            {"gzip", "gzip"}, {"gzip, br;q=0", "gzip"}, {"identity", ""}}) {
        SCOPED_TRACE(c.accept);
        const httplib::Result answer = Client()->Post(ConfigPath("big"), {{"X-Api-Key", kKey}, {"Accept-Encoding", c.accept}},
                                                      kBody, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), c.encoding);
        EXPECT_EQ(answer->body, plain->body);  // the client unpacks it
    }
}

TEST(AnswerCompressorTest, ReadsWhetherBrotliIsAccepted) {
    using localcloud::AnswerCompressor;
    // Letter case, spaces around the name and a weight above zero make no difference.
    for (const std::string accept : {"br", "BR", "gzip, br", " br ;q=0.5", "deflate,br;q=1"}) {
        EXPECT_TRUE(AnswerCompressor::AcceptsBrotli(accept)) << accept;
    }
    // "q=0.000" is zero just like "q=0". "brotli" and "xbr" contain the letters br, but the name
    // must match as a whole.
    for (const std::string accept : {"", "gzip", "br;q=0", "br;q=0.000", "brotli", "xbr"}) {
        EXPECT_FALSE(AnswerCompressor::AcceptsBrotli(accept)) << accept;
    }
    EXPECT_TRUE(AnswerCompressor::IsCompressible("application/json"));
    // The parameter after the semicolon must not hide the text type.
    EXPECT_TRUE(AnswerCompressor::IsCompressible("text/html; charset=utf-8"));
    // PNG data is already compressed, so packing it again would cost time for little gain.
    EXPECT_FALSE(AnswerCompressor::IsCompressible("image/png"));
}

}  // namespace
}  // namespace cloud_testing
