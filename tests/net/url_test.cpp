/*
 * Tests CUrl by itself. parse returns false on success, and must split a URL into a lower-cased
 * host, a port that defaults by scheme, a secure flag, a request target without fragment and with
 * spaces and non-ASCII bytes percent-encoded, and a Host line. That Host line leaves out a default
 * port and brackets an IPv6 address. resolve builds the URL for a redirect Location against a
 * parsed base and, like parse, returns true for what it refuses.
 */
#include <gtest/gtest.h>

#include "net/url.h"

namespace velmora {
namespace {

// host to hostLine are compared only when `fails` is false.
struct SUrlCase {
  const char* text;
  bool fails;
  const char* host;
  int port;
  bool secure;
  const char* target;
  const char* hostLine;
};

TEST(Url, SplitsAndBuildsTheTarget) {
  // A missing scheme is read as http, a query without a path gets "/" in front, "[::1]" gives the
  // host "::1" but keeps the brackets in the Host line, and UTF-8 bytes become %XX each.
  const SUrlCase cases[] = {
      {"http://example.com/a/b?x=1#frag", false, "example.com", 80, false, "/a/b?x=1",
       "example.com"},
      {"http://Example.COM:8080", false, "example.com", 8080, false, "/", "example.com:8080"},
      {"https://h.test/p", false, "h.test", 443, true, "/p", "h.test"},
      {"https://h.test:443/p", false, "h.test", 443, true, "/p", "h.test"},
      {"http://h:80/p", false, "h", 80, false, "/p", "h"},
      {"h.test/x", false, "h.test", 80, false, "/x", "h.test"},
      {"http://h?q", false, "h", 80, false, "/?q", "h"},
      {"http://h/a b?c d", false, "h", 80, false, "/a%20b?c%20d", "h"},
      {"http://[::1]:9/x", false, "::1", 9, false, "/x", "[::1]:9"},
      {"http://h/\xE3\x81\x82", false, "h", 80, false, "/%E3%81%82", "h"},
      // Refused: injection into the request, hosts and ports that are not ones, other schemes.
      {"http://h/a\r\nX-Evil: 1", true, "", 0, false, "", ""},
      {"http://h\n/", true, "", 0, false, "", ""},
      {"http://h:0/", true, "", 0, false, "", ""},
      {"http://h:65536/", true, "", 0, false, "", ""},
      {"http://h:8x/", true, "", 0, false, "", ""},
      {"http://h:/", true, "", 0, false, "", ""},
      {"http:///path", true, "", 0, false, "", ""},
      {"http://user@h/", true, "", 0, false, "", ""},
      {"http://h h/", true, "", 0, false, "", ""},
      {"ftp://h/", true, "", 0, false, "", ""},
      {"http://[::1/", true, "", 0, false, "", ""},
      {"", true, "", 0, false, "", ""},
  };
  for (const SUrlCase& c : cases) {
    SCOPED_TRACE(c.text);
    CUrl url;
    // ASSERT, so a wrong accept or refusal stops the test at that row.
    ASSERT_EQ(url.parse(c.text), c.fails);
    if (c.fails) continue;
    EXPECT_EQ(url.host(), c.host);
    EXPECT_EQ(url.port(), c.port);
    EXPECT_EQ(url.secure(), c.secure);
    EXPECT_EQ(url.target(), c.target);
    EXPECT_EQ(url.hostLine(), c.hostLine);
  }
}

TEST(Url, ResolvesRedirectLocations) {
  const struct {
    const char* location;
    const char* expected;  // host line and target
  } cases[] = {
      {"http://other:81/z", "other:81 /z"},
      {"https://other/z", "other /z"},
      {"//other/z", "other /z"},
      {"/root?q", "base:8080 /root?q"},
      {"next", "base:8080 /dir/next"},
      {"../up", "base:8080 /dir/../up"},
      {"?only", "base:8080 /dir/page?only"},
  };
  // The base's port 8080 carries into relative results; "../up" stays "/dir/../up", so dot
  // segments are kept, and "?only" replaces only the query of "/dir/page".
  CUrl base;
  ASSERT_FALSE(base.parse("http://base:8080/dir/page?old"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    CUrl result;
    ASSERT_FALSE(base.resolve(c.location, result));
    EXPECT_EQ(result.hostLine() + " " + result.target(), c.expected);
  }
  CUrl result;
  // Other schemes and CR or LF in a Location are refused, as in parse.
  EXPECT_TRUE(base.resolve("ftp://x/", result));
  EXPECT_TRUE(base.resolve("/a\r\nb", result));
}

}  // namespace
}  // namespace velmora
