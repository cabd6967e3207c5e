/*
 * Checks the bytes that buildHttpRequest writes for a URL, a header map and a body, and the
 * multipart form bodies that CMimeMultiPart assembles. Going by these expectations,
 * buildHttpRequest returns false on success and puts fixed lines (Host, User-Agent, Connection,
 * Cache-Control) before the caller's headers. It returns true, leaving the output string as it
 * was, when a header could break the request into extra lines. For CMimeMultiPart, bodyWith
 * renders the parts around a given boundary, and build picks a boundary that boundaryFree accepts.
 */
#include <gtest/gtest.h>

#include "net/http_request.h"
#include "net/mime_multipart.h"

namespace velmora {
namespace {

TEST(HttpRequest, GetAndPostText) {
  CUrl url;
  ASSERT_FALSE(url.parse("http://h.test:8080/p q?x=1#f"));
  std::string request;
  // The header map is a std::map, so "A" is written before "X-B" whatever the order here; the
  // space in the path becomes %20 and the "#f" fragment is not sent.
  ASSERT_FALSE(buildHttpRequest(false, url, {{"X-B", "2"}, {"A", "1"}}, "", request));
  EXPECT_EQ(request,
            "GET /p%20q?x=1 HTTP/1.1\r\nHost: h.test:8080\r\n"
            "User-Agent: CHttpSocket/1.0 (Windows) Velmora Framework\r\n"
            "Connection: Keep-Alive\r\nCache-Control: no-cache\r\nA: 1\r\nX-B: 2\r\n\r\n");

  ASSERT_FALSE(url.parse("http://h.test/"));
  // With true the method is POST; "a=b c&d" is 7 bytes, hence Content-Length: 7, and the body is
  // sent as given, not encoded.
  ASSERT_FALSE(buildHttpRequest(true, url, {}, "a=b c&d", request));
  EXPECT_EQ(request,
            "POST / HTTP/1.1\r\nHost: h.test\r\n"
            "User-Agent: CHttpSocket/1.0 (Windows) Velmora Framework\r\n"
            "Connection: Keep-Alive\r\nCache-Control: no-cache\r\nContent-Length: 7\r\n\r\n"
            "a=b c&d");
}

TEST(HttpRequest, RefusesHeadersThatWouldInjectLines) {
  CUrl url;
  ASSERT_FALSE(url.parse("http://h/"));
  // Each map holds one refused header: CR or LF in a value or a name, a space or colon in a name,
  // or an empty name.
  const std::map<std::string, std::string> bad[] = {
      {{"X", "a\r\nEvil: 1"}}, {{"X", "a\nb"}}, {{"X\r\nEvil", "1"}},
      {{"X Y", "1"}},          {{"X:Y", "1"}},  {{"", "1"}},
  };
  for (const auto& headers : bad) {
    // Preset so the check below shows that a refused header leaves the output as it was.
    std::string request = "untouched";
    EXPECT_TRUE(buildHttpRequest(false, url, headers, "", request));
    EXPECT_EQ(request, "untouched");
  }
  std::string request;
  // A tab inside a value is accepted, unlike CR and LF.
  EXPECT_FALSE(buildHttpRequest(false, url, {{"X", "tab\tok"}}, "", request));
}

TEST(MimeMultiPart, BuildsPartsWithABoundaryFoundInNone) {
  CMimeMultiPart body;
  body.addField("name", "value");
  // Expected below: only the last path part is used as the filename, and the quote inside it
  // becomes %22.
  body.addFile("upload", "dir/sub/a\"b.txt", "line\r\n");
  EXPECT_EQ(body.bodyWith("B"),
            "--B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nvalue\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"a%22b.txt\"\r\n"
            "\r\nline\r\n\r\n--B--\r\n");
  // "valu" occurs in a field value and "filename" in a part header line, so boundaryFree searches
  // the whole rendered part text, headers included.
  EXPECT_FALSE(body.boundaryFree("valu"));
  EXPECT_FALSE(body.boundaryFree("filename"));

  // build chooses its own boundary; the three checks after it tie that choice to boundaryFree,
  // bodyWith and contentType.
  const std::string built = body.build();
  EXPECT_TRUE(body.boundaryFree(body.boundary()));
  EXPECT_EQ(built, body.bodyWith(body.boundary()));
  EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=" + body.boundary());
  CMimeMultiPart other;
  other.addField("a", "b");
  other.build();
  EXPECT_NE(other.boundary(), body.boundary());
}

}  // namespace
}  // namespace velmora
