/*
 * Drives CHttpResponseParser with whole responses and with the same bytes split into 1-, 3- and
 * 7-byte pieces, so framing must not depend on where a read ends. A table covers Content-Length,
 * chunked bodies, folded header lines and inputs the parser must refuse. Further tests check that
 * header names are lower-cased and repeated ones joined, that the SLimits sizes are enforced, and
 * that a body sink set before feeding receives the body instead of body(). Per these tests, a sink
 * that returns true turns the result into Failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/http_response_parser.h"

namespace velmora {
namespace {

using EResult = CHttpResponseParser::EResult;

// One table row; `body` is compared only when `result` is not Failed.
struct SResponseCase {
  const char* name;
  std::string bytes;
  EResult result;
  int status;
  std::string body;
};

// Feeds `bytes` in pieces of `piece` bytes and returns the last result.
EResult feedInPieces(CHttpResponseParser& parser, const std::string& bytes, std::size_t piece) {
  // Also what an empty input gives back, since the loop body never runs then.
  EResult result = EResult::NeedMore;
  // Stops at the first result other than NeedMore, so nothing is fed after Complete or Failed;
  // with 10 bytes and pieces of 3 it feeds 3, 3, 3 and 1 bytes.
  for (std::size_t at = 0; at < bytes.size() && result == EResult::NeedMore; at += piece)
    result = parser.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
  return result;
}

TEST(HttpResponseParser, ReadsResponsesSplitAnywhere) {
  // In "chunked", the size line "A;ext=1" is hex A, that is 10, with its extension ignored,
  // matching the 10 bytes of ", chunked!". The binary body's length 41 is 17 bytes of status line,
  // 19 of Content-Length line, 2 of blank line and 3 body bytes, so the NUL is kept.
  const SResponseCase cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", EResult::Complete, 200,
       "hello"},
      {"empty", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", EResult::Complete, 404, ""},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
       "5\r\nhello\r\nA;ext=1\r\n, chunked!\r\n0\r\n\r\n",
       EResult::Complete, 200, "hello, chunked!"},
      {"continued header",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n",
       EResult::Complete, 200, "x"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", EResult::Complete, 204, ""},
      {"bytes past the body ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcdef",
       EResult::Complete, 200, "ab"},
      {"binary body", std::string("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\na\0b", 41),
       EResult::Complete, 200, std::string("a\0b", 3)},
      {"short body waits", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", EResult::NeedMore,
       200, "abc"},
      {"neither length nor chunked", "HTTP/1.1 200 OK\r\n\r\nabc", EResult::Failed, 200, ""},
      {"other encoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", EResult::Failed, 200,
       ""},
      {"bare LF", "HTTP/1.1 200 OK\nContent-Length: 0\n\n", EResult::Failed, 0, ""},
      {"not HTTP", "SSH-2.0-x\r\n\r\n", EResult::Failed, 0, ""},
      {"bad status", "HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n", EResult::Failed, 0, ""},
      {"empty header name", "HTTP/1.1 200 OK\r\n: v\r\nContent-Length: 0\r\n\r\n", EResult::Failed,
       200, ""},
      {"continuation first", "HTTP/1.1 200 OK\r\n v\r\n\r\n", EResult::Failed, 200, ""},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", EResult::Failed, 200,
       ""},
      {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       EResult::Failed, 200, ""},
      {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       EResult::Failed, 200, ""},
      {"chunk longer than said",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
       EResult::Failed, 200, ""},
      {"huge chunk size",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\n", EResult::Failed,
       200, ""},
  };
  for (const SResponseCase& c : cases) {
    // Pieces of 1 byte split every CRLF and every chunk-size line; the last size feeds the whole
    // response at once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, c.bytes.size()}) {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      CHttpResponseParser parser;
      ASSERT_EQ(feedInPieces(parser, c.bytes, piece), c.result);
      // Checked even on failure: 0 when the status line itself is refused, the parsed code when a
      // later header or body step fails.
      EXPECT_EQ(parser.status(), c.status);
      if (c.result != EResult::Failed) {
        EXPECT_EQ(parser.body(), c.body);
      }
    }
  }
}

TEST(HttpResponseParser, LowerCasesHeaderNames) {
  CHttpResponseParser parser;
  // Names are stored lower-cased and values trimmed: "  /next " gives "/next", and "X-A: 1" with
  // "x-a: 2" gives "1, 2" in arrival order.
  ASSERT_EQ(parser.feed("HTTP/1.1 302 Found\r\nLocation:  /next \r\nX-A: 1\r\nx-a: 2\r\n"
                        "Content-Length: 0\r\n\r\n"),
            EResult::Complete);
  EXPECT_EQ(parser.header("location"), "/next");
  EXPECT_EQ(parser.header("x-a"), "1, 2");
}

TEST(HttpResponseParser, EnforcesItsLimits) {
  CHttpResponseParser::SLimits limits;
  limits.maxHeaderLine = 64;
  limits.maxHeaderBytes = 256;
  limits.maxHeaderCount = 4;
  limits.maxBody = 100;
  const std::string status = "HTTP/1.1 200 OK\r\n";
  const std::string many = "A: 1\r\nB: 1\r\nC: 1\r\nD: 1\r\nE: 1\r\n";
  // In order, these break the header line limit (83 bytes before CRLF), the header count (5
  // headers), the body limit by Content-Length 101, by a single chunk of hex 65 (101 bytes), and
  // by two chunks of hex 40 (64 bytes each, 128 in all).
  const std::string cases[] = {
      status + "X: " + std::string(80, 'v') + "\r\n\r\n",
      status + many + "\r\n",
      status + "Content-Length: 101\r\n\r\n",
      status + "Transfer-Encoding: chunked\r\n\r\n65\r\n",
      status + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') + "\r\n40\r\n" +
          std::string(64, 'x'),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 60));
    CHttpResponseParser parser(limits);
    // Failed must come from this one feed, although the third to fifth inputs stop before their
    // bodies are complete.
    EXPECT_EQ(parser.feed(bytes), EResult::Failed);
  }
}

TEST(HttpResponseParser, HandsTheBodyToItsSink) {
  CHttpResponseParser parser;
  std::string sunk;
  parser.setBodySink([&sunk](const char* data, std::size_t size) {
    sunk.append(data, size);
    // The sink's return value is an error flag: false keeps the parse going, true makes it fail.
    return sunk.size() > 4;  // the "disk" is full after four bytes
  });
  EXPECT_EQ(parser.feed("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"), EResult::Complete);
  EXPECT_EQ(sunk, "abcd");
  // With a sink set, the body does not also collect in body().
  EXPECT_EQ(parser.body(), "");

  CHttpResponseParser full;
  full.setBodySink([](const char*, std::size_t) { return true; });
  // A sink that always reports an error makes a complete response give Failed.
  EXPECT_EQ(full.feed("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"), EResult::Failed);
}

}  // namespace
}  // namespace velmora
