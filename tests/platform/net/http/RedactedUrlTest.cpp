// Log-safe URLs: scheme, host, port and path survive; credentials, query and fragment never do,
// and text that is no absolute URL gives nothing of itself away.
#include <gtest/gtest.h>

#include <string>

#include "net/http/RedactedUrl.h"

namespace {

struct RedactCase {
    std::string url;
    std::string expected;
};

TEST(RedactedUrlTest, KeepsOnlySchemeHostPortAndPath) {
    const RedactCase cases[] = {
        {"https://api.example.com/v1/lessons?api_key=SECRET#SECRET",
         "https://api.example.com/v1/lessons"},
        {"http://user:SECRET@songs.example:8080/a/b?token=SECRET", "http://songs.example:8080/a/b"},
        {"http://SECRET@songs.example/a", "http://songs.example/a"},
        {"https://songs.example", "https://songs.example/"},
        {"https://songs.example?token=SECRET", "https://songs.example/"},
        {"https://songs.example#SECRET", "https://songs.example/"},
        {"http://songs.example/path#frag?SECRET", "http://songs.example/path"},
        {"http://songs.example/a%20b/c?x=SECRET", "http://songs.example/a%20b/c"},
        {"http://[::1]:9000/x?SECRET", "http://[::1]:9000/x"},
        {"http://127.0.0.1:5000/echo?n=SECRET&m=SECRET", "http://127.0.0.1:5000/echo"},
        {"HTTPS://Songs.Example/Path?SECRET", "https://Songs.Example/Path"},
        {"ftp://files.example/pub?SECRET", "ftp://files.example/pub"},
    };
    for (const RedactCase& c : cases) EXPECT_EQ(net::RedactedUrl(c.url), c.expected) << c.url;
}

TEST(RedactedUrlTest, TextThatIsNoAbsoluteUrlIsNotEchoed) {
    const std::string cases[] = {
        "",
        "SECRET",
        "songs.example/path?key=SECRET",
        "://SECRET",
        "http://",
        "http://SECRET host/",
        std::string("http://songs.example/\0SECRET", 27),
        "http://songs.example:99999999/SECRET",
    };
    for (const std::string& url : cases) EXPECT_EQ(net::RedactedUrl(url), "<invalid url>") << url;
}

}  // namespace
