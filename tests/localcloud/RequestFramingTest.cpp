/*
 * Checks how RequestFraming judges a buffer that may hold part of an HTTP request, one whole
 * request, or more. Inspect gets the bytes received so far and the limits, and reports Complete
 * with the request's length, Incomplete with the size worth waiting for, or Refused with a status
 * and a reason. No sockets are involved: a slow or endless sender is imitated by passing longer
 * and longer prefixes of a request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localcloud/RequestFraming.h"

namespace {

using localcloud::HttpLimits;
using localcloud::RequestFraming;
using Outcome = RequestFraming::Outcome;

// One buffer and the verdict expected for it. Incomplete rows carry 0 in the last field, which is
// then not compared.
struct FramingCase {
    std::string label;
    std::string bytes;
    Outcome outcome;
    size_t lengthOrStatus;  // Complete: request length; Refused: status
};

// Limits small enough for short strings to pass them one at a time. In the "head too large" row
// each field line has 43 characters, under the 48 allowed, but three of them with their line ends
// make 135 bytes, over the 128 for the head.
HttpLimits SmallLimits() {
    HttpLimits limits;
    limits.maxRequestLineBytes = 64;
    limits.maxHeaderLineBytes = 48;
    limits.maxHeaderBytes = 128;
    limits.maxHeaderCount = 4;
    limits.maxBodyBytes = 16;
    return limits;
}

const std::string kGet = "GET /a HTTP/1.1\r\nHost: h\r\n\r\n";

TEST(RequestFramingTest, FramesOrRefusesEachRequest) {
    const std::string post = "POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    const std::string chunked = "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Literal lengths include the line ends. "GET with a body" is 17 for the request line, 19 for
    // the field, 2 for the empty line and 2 for the body: 40. "Repeated equal length" is 18 + 19 +
    // 19 + 2 + 1 = 59. With a pipelined request behind it, the length must cover the first request
    // alone, since it tells where the next begins.
    const std::vector<FramingCase> cases = {
        {"plain GET", kGet, Outcome::Complete, kGet.size()},
        {"GET with pipelined next", kGet + "GET /b", Outcome::Complete, kGet.size()},
        {"request line in part", "GET /a HT", Outcome::Incomplete, 0},
        {"head in part", "GET /a HTTP/1.1\r\nHost: h\r\n", Outcome::Incomplete, 0},
        {"body in part", post + "abc", Outcome::Incomplete, 0},
        {"body whole", post + "abcde", Outcome::Complete, post.size() + 5},
        {"GET with a body", "GET /a HTTP/1.1\r\ncontent-length: 2\r\n\r\n{}", Outcome::Complete, 40},
        {"repeated equal length", "POST /p HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
         Outcome::Complete, 59},
        {"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", Outcome::Complete, 18},

        {"garbage line", "hello\r\n\r\n", Outcome::Refused, 400},
        {"no version", "GET /a\r\n\r\n", Outcome::Refused, 400},
        {"target not a path", "GET a HTTP/1.1\r\n\r\n", Outcome::Refused, 400},
        {"two spaces", "GET  /a HTTP/1.1\r\n\r\n", Outcome::Refused, 400},
        {"bare line feed", "GET /a HTTP/1.1\nHost: h\n\n", Outcome::Refused, 400},
        {"control char in target", std::string("GET /a\x01 HTTP/1.1\r\n\r\n"), Outcome::Refused, 400},
        {"HTTP/2.0", "GET /a HTTP/2.0\r\n\r\n", Outcome::Refused, 505},
        {"unknown method", "BREW /pot HTTP/1.1\r\n\r\n", Outcome::Refused, 501},
        {"request line too long", "GET /" + std::string(70, 'a'), Outcome::Refused, 414},
        {"header without colon", "GET /a HTTP/1.1\r\nBadheader\r\n\r\n", Outcome::Refused, 400},
        {"space before colon", "GET /a HTTP/1.1\r\nHost : h\r\n\r\n", Outcome::Refused, 400},
        {"folded header", "GET /a HTTP/1.1\r\nA: b\r\n c\r\n\r\n", Outcome::Refused, 400},
        {"lone CR in value", "GET /a HTTP/1.1\r\nA: b\rc\r\n\r\n", Outcome::Refused, 400},
        {"header line too long", "GET /a HTTP/1.1\r\nA: " + std::string(60, 'b') + "\r\n\r\n", Outcome::Refused, 431},
        {"header line too long, in part", "GET /a HTTP/1.1\r\nA: " + std::string(60, 'b'), Outcome::Refused, 431},
        {"too many fields", "GET /a HTTP/1.1\r\nA: 1\r\nA: 2\r\nA: 3\r\nA: 4\r\nA: 5\r\n\r\n", Outcome::Refused, 431},
        {"head too large", "GET /a HTTP/1.1\r\nA: " + std::string(40, 'b') + "\r\nB: " + std::string(40, 'b') +
                               "\r\nC: " + std::string(40, 'b') + "\r\n",
         Outcome::Refused, 431},
        {"body too large", "POST /p HTTP/1.1\r\nContent-Length: 17\r\n\r\n", Outcome::Refused, 413},
        {"length not a number", "POST /p HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", Outcome::Refused, 400},
        {"negative length", "POST /p HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Outcome::Refused, 400},
        {"huge length", "POST /p HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", Outcome::Refused,
         400},
        {"differing lengths", "POST /p HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nx", Outcome::Refused,
         400},
        {"chunked body", chunked + "3\r\nabc\r\n0\r\n\r\n", Outcome::Refused, 411},
        {"length and chunked", "POST /p HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\nx",
         Outcome::Refused, 411},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.label);
        const RequestFraming::Result result = RequestFraming::Inspect(c.bytes, SmallLimits());
        EXPECT_EQ(result.outcome, c.outcome) << result.reason;
        if (c.outcome == Outcome::Complete) {
            EXPECT_EQ(result.length, c.lengthOrStatus);
        } else if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(result.status, static_cast<int>(c.lengthOrStatus));
            // A refusal must also say why; the text itself is left open.
            EXPECT_FALSE(result.reason.empty());
        }
    }
}

TEST(RequestFramingTest, AnEndlessHeadIsRefusedAsSoonAsItPassesTheLimit) {
    // Many small fields, as in a flood: refused once the count or the size is exceeded, whatever follows.
    std::string flood = "GET /a HTTP/1.1\r\n";
    HttpLimits limits;
    while (RequestFraming::Inspect(flood, limits).outcome == Outcome::Incomplete) {
        // Each round adds 8 bytes. This bound ends the loop with a failure if no limit ever trips,
        // instead of letting it run forever.
        ASSERT_LT(flood.size(), limits.maxHeaderBytes + 64);
        flood += "X-a: b\r\n";
    }
    EXPECT_EQ(RequestFraming::Inspect(flood, limits).status, 431);
}

TEST(RequestFramingTest, SaysHowManyBytesAreWorthWaitingFor) {
    const HttpLimits limits = SmallLimits();
    const std::string head = "POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    const RequestFraming::Result body = RequestFraming::Inspect(head + "ab", limits);
    EXPECT_TRUE(body.headComplete);
    // The figure is the total buffer size counted from the start of the request, not the bytes
    // still to come: with "ab" present only 3 are outstanding, yet the head plus 5 is reported.
    EXPECT_EQ(body.needed, head.size() + 5);
    const RequestFraming::Result line = RequestFraming::Inspect("GET /a", limits);
    EXPECT_FALSE(line.headComplete);
    // Without a line end the length is unknown, so the answer is one byte past the limit, here 65.
    // By then the line has either ended or is too long.
    EXPECT_EQ(line.needed, limits.maxRequestLineBytes + 1);
    // Inside the head the next size limit to trip: this line's or the whole head's.
    const std::string field = "GET /a HTTP/1.1\r\nA: b";
    // 17 is the request line with its line end. The current field line may reach 48, so 17 + 48 +
    // 1 = 66 comes before the whole head's limit of 128.
    EXPECT_EQ(RequestFraming::Inspect(field, limits).needed, 17 + limits.maxHeaderLineBytes + 1);
    for (const RequestFraming::Result& result : {body, line}) {
        EXPECT_EQ(result.outcome, Outcome::Incomplete);
    }
}

TEST(RequestFramingTest, WaitingForContinueOnlyWhileTheBodyIsMissing) {
    const std::string head = "POST /p HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n";
    EXPECT_TRUE(RequestFraming::Inspect(head, HttpLimits{}).waitsForContinue);
    EXPECT_FALSE(RequestFraming::Inspect(head + "{}", HttpLimits{}).waitsForContinue);
    // The first 30 bytes are the request line (18) and "Expect: 100-", so the head is still
    // unfinished and nobody is to be told to continue.
    EXPECT_FALSE(RequestFraming::Inspect(head.substr(0, 30), HttpLimits{}).waitsForContinue);
}

TEST(RequestFramingTest, SkipsOnlyEmptyLinesBeforeARequest) {
    // The result counts bytes, not lines: two empty lines are 4.
    EXPECT_EQ(RequestFraming::LeadingEmptyLines("\r\n\r\n" + kGet), 4u);
    EXPECT_EQ(RequestFraming::LeadingEmptyLines(kGet), 0u);
    // A lone carriage return may be the first half of a line end, so it isn't counted yet.
    EXPECT_EQ(RequestFraming::LeadingEmptyLines("\r"), 0u);
}

}  // namespace
